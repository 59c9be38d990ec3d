/*
 * Reads songs for a HOG file and keeps its song records in step with its entry list when a song is
 * replaced or deleted. The two lists are linked by name alone, and the last entry of a name counts
 * as the song's.
 */
#include "SongEdit.h"

#include <algorithm>

#include "Midi.h"
#include "Paths.h"
#include "ResourceNames.h"

namespace yax {

namespace {
// From the last entry to the first, as the entry of a song record is found everywhere.
HogEntryList::iterator lastEntryNamed(HogEntryList& entries, const std::string& name) {
    auto found =
        std::find_if(entries.rbegin(), entries.rend(), [&](const auto& e) { return e->Name == name; });
    // base() points one past the element a reverse iterator refers to, hence the step back.
    return found == entries.rend() ? entries.end() : std::prev(found.base());
}
}  // namespace

std::unique_ptr<THMPFile> readSongFile(const std::string& path, bool midi) {
    return midi ? ReadMIDIFileAsSong(path) : THMPFile::CreateFromFile(path, 0);
}

void replaceSong(TMusic& music, HogEntryList& entries, std::unique_ptr<THMPFile> song, bool entryTakesSize) {
    // Must come first, since the entry takes its size from the updated record below.
    music.holdSong(std::move(song));
    auto entry = lastEntryNamed(entries, music.Name);
    if (entry == entries.end()) return;
    if (entryTakesSize) (*entry)->Size = music.Size;
    (*entry)->DataPos = 0;
    (*entry)->SourcePath = THogDirEntry::kSongInMemory;
}

std::string proposedSongFileName(const TMusic& music, const std::string& extension) {
    const std::string name = plainFileName(songFileName(music, extension));
    return isSafeFileName(name) ? name : "song" + extension;
}

void deleteSong(MusicList& songs, HogEntryList& entries, const TMusic* music) {
    // Matched by address, not by name; a pointer that is not in the list changes nothing.
    auto record = std::find_if(songs.begin(), songs.end(), [&](const auto& s) { return s.get() == music; });
    if (record == songs.end()) return;
    auto entry = lastEntryNamed(entries, music->Name);
    if (entry != entries.end()) entries.erase(entry);
    // Erased last, because music points to this record and its Name is needed for the entry
    // search.
    songs.erase(record);
}

}  // namespace yax

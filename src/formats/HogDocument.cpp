/*
 * Edits the lists of a HOG document and moves data between them and the disk. Adding a file
 * records only its path and size, plus the parsed song for a song file; the bytes are copied when
 * the HOG is saved. Entries, song records and mission levels are changed together, since they are
 * matched by name. A save prepares the HOG and its mission file side by side, then renames the HOG
 * first and the mission file second.
 */
#include "HogDocument.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "FileError.h"
#include "Paths.h"
#include "TextUtil.h"

namespace yax {

std::string hogEntryNameForFile(const std::string& path) { return lowerCase(fileNamePart(path)); }

void saveHogEntryToFile(const THogDirEntry& entry, const MusicList& songs, const std::string& hogPath,
                        const std::string& target) {
    HogEntrySaver(hogPath, songs).save(entry, target);
}

// Tries to open the HOG once and remembers the attempt, so a missing file is not tried again for
// each entry. A failure leaves hog_ closed and the result false.
bool HogEntrySaver::openHog() {
    if (!tried_ && !hogPath_.empty()) {
        tried_ = true;
        try {
            hog_ = BinaryFile::openRead(hogPath_);
            hogStamp_ = hog_.stamp();
        } catch (const FileError&) {
            // Reported only when an entry needs data from it.
        }
    }
    return hog_.isOpen();
}

// Takes the data from the first source that applies: the song in memory, the replacement file,
// then the HOG. The same order decides what a HOG save writes for the first entry of a name.
void HogEntrySaver::save(const THogDirEntry& entry, const std::string& target) {
    // Checked before the temporary file is made, as the replacement file is still needed for later
    // saves.
    if (entry.isReplaced() && entry.SourcePath != THogDirEntry::kSongInMemory)
        refuseToReplaceSource(target, entry.SourcePath);
    // The HOG is opened even when the entry's bytes come from elsewhere, because its stamp is
    // passed on with the target. Without an open HOG an empty stamp is used.
    AtomicFile atomic(target, openHog() ? hogStamp_ : Stamp{});
    BinaryFile& out = atomic.file();
    const TMusic* song = entry.isSong() ? FindSong(songs_, entry.Name) : nullptr;
    if (song && song->Song) {
        // A song held in memory has no file to copy from: it is written as a HOG save writes it.
        song->Song->writeTo(out);
    } else if (entry.isReplaced() && entry.SourcePath != THogDirEntry::kSongInMemory) {
        BinaryFile source = BinaryFile::openRead(entry.SourcePath);
        copyBytes(source, out, entry.Size);
        source.requireEnd();
    } else {
        // Such an entry is refused rather than given whatever the HOG holds at its DataPos.
        if (entry.SourcePath == THogDirEntry::kSongInMemory)
            throw FileError(target, "save", "entry \"" + entry.Name + "\" has no song in memory");
        // openHog swallowed the first error, so the file is opened again here to let that error
        // reach the caller.
        if (!openHog()) hog_ = BinaryFile::openRead(hogPath_);  // throws the reason it cannot be read
        out.copyFrom(hog_, entry.DataPos, entry.Size);
    }
    atomic.commit();
}

namespace {

// The first entry and the first song record of each name, for adding many files in one go.
struct HogNameIndex {
    std::unordered_map<std::string, THogDirEntry*> entries;
    std::unordered_map<std::string, TMusic*> songs;

    // emplace keeps the first entry of a repeated name, which is also the one the linear search in
    // findEntry returns. The pointers stay valid while the lists grow, since the lists own their
    // records through unique_ptr.
    HogNameIndex(const HogEntryList& entryList, const MusicList& songList) : songs(songsByName(songList)) {
        for (const auto& e : entryList) entries.emplace(e->Name, e.get());
    }
};

// Without an index the list is searched from the front, which is enough for a single file; a batch
// passes an index to avoid a scan per file.
THogDirEntry* findEntry(const HogEntryList& entries, const std::string& name, HogNameIndex* index) {
    if (index) {
        auto found = index->entries.find(name);
        return found == index->entries.end() ? nullptr : found->second;
    }
    auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->Name == name; });
    return found == entries.end() ? nullptr : found->get();
}

// Everything that can refuse the file is done first and the lists are changed afterwards. With an
// index, each new entry or song must be entered there too, or a later file of the same name in the
// batch would be added twice.
HogAddResult addOrReplace(HogEntryList& entries, MusicList& songs, const std::string& path,
                          std::vector<std::string>* levels, HogNameIndex* index) {
    const std::int64_t size = fileSize(path);
    // The size field of an entry is a signed 32-bit number, so a larger size would not survive the
    // casts below.
    if (size > INT32_MAX) throw FileError(path, "add", "the file is too large for a HOG entry");
    const std::string name = hogEntryNameForFile(path);
    // A cut name would be an entry the game never looks for.
    if (name.size() > kMaxHogEntryName)
        throw FileError(path, "add",
                        "its name \"" + fileNamePart(path) + "\" is longer than the " +
                            std::to_string(kMaxHogEntryName) + " characters a HOG entry name can hold");
    // A line break would break the mission file's lines, and any control character the lists.
    if (hasControlCharacter(name))
        throw FileError(path, "add", "its name \"" + fileNamePart(path) + "\" holds a control character");
    // The song is read before anything changes, so that a bad song file leaves the lists alone.
    std::unique_ptr<THMPFile> song;
    if (isSongName(name)) song = THMPFile::CreateFromFile(path, 0);

    HogAddResult result;
    // A replaced entry keeps its place in the list, and its level name, if any, is already in the
    // mission. DataPos has no meaning until the next save, as the bytes come from SourcePath.
    if (THogDirEntry* found = findEntry(entries, name, index)) {
        result.entry = found;
        result.entry->Size = static_cast<std::int32_t>(size);
        result.entry->DataPos = 0;
        result.entry->SourcePath = path;
    } else {
        entries.push_back(std::make_unique<THogDirEntry>(name, static_cast<std::int32_t>(size), 0));
        result.entry = entries.back().get();
        result.entry->SourcePath = path;
        result.added = true;
        if (index) index->entries.emplace(name, result.entry);
        if (levels && result.entry->type() == "RDL") levels->push_back(name);
    }
    if (song) {
        TMusic* record = nullptr;
        if (index) {
            auto found = index->songs.find(name);
            record = found == index->songs.end() ? nullptr : found->second;
        } else {
            record = FindSong(songs, name);
        }
        // A song entry needs a record to hold its song; without one the save would not find the
        // song by name.
        if (!record) {
            songs.push_back(std::make_unique<TMusic>());
            record = songs.back().get();
            record->DiskName = name;
            record->Name = name;
            if (index) index->songs.emplace(name, record);
        }
        record->holdSong(std::move(song));
    }
    return result;
}

}  // namespace

HogAddResult addOrReplaceHogEntry(HogEntryList& entries, MusicList& songs, const std::string& path,
                                  std::vector<std::string>* levels) {
    return addOrReplace(entries, songs, path, levels, nullptr);
}

void deleteHogEntry(HogEntryList& entries, MusicList& songs, std::size_t index,
                    std::vector<std::string>* levels) {
    if (index >= entries.size()) return;
    // The entry is taken out of the list but kept alive, because its name and type are needed for
    // the two searches below.
    std::unique_ptr<THogDirEntry> entry = std::move(entries[index]);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    for (auto it = songs.rbegin(); it != songs.rend(); ++it) {
        if ((*it)->Name == entry->Name) {
            // A reverse iterator's base is one past its element, so it is advanced by one first:
            // for the last song, base gives the end and the advanced one gives the song itself.
            songs.erase(std::next(it).base());
            break;
        }
    }
    if (levels && entry->type() == "RDL") {
        auto level = std::find_if(levels->begin(), levels->end(),
                                  [&](const std::string& l) { return equalsIgnoreCase(l, entry->Name); });
        if (level != levels->end()) levels->erase(level);
    }
}

namespace {

// A file an added entry takes its data from is read while the new HOG is written: neither the
// HOG nor its mission file may replace it.
void refuseEntrySourcesAsTargets(const HogEntryList& entries, const std::vector<std::string>& targets) {
    std::vector<std::pair<std::string, struct stat>> existing;
    for (const std::string& target : targets) {
        struct stat st {};
        // A target that does not exist yet cannot be the source of an entry, so only existing ones
        // are compared.
        if (::stat(target.c_str(), &st) == 0) existing.emplace_back(target, st);
    }
    if (existing.empty()) return;
    for (const auto& entry : entries) {
        if (!entry->isReplaced() || entry->SourcePath == THogDirEntry::kSongInMemory) continue;
        struct stat source {};
        // A source that cannot be examined is passed over here; it is opened only when its data is
        // copied.
        if (::stat(entry->SourcePath.c_str(), &source) != 0) continue;
        // Device and inode identify the file itself, so another spelling of the path or a link to
        // it is recognised as well.
        for (const auto& [target, st] : existing)
            if (st.st_dev == source.st_dev && st.st_ino == source.st_ino)
                throw FileError(target, "replace", "it is the file being read");
    }
}

}  // namespace

HogDocument openHogDocument(const std::string& path) {
    if (!IsHogFile(path)) throw FileError(path, "open", "not a HOG file");
    HogDocument doc;
    HogDirectory dir = ReadHogDirectory(path);
    doc.FileName = path;
    doc.Entries = std::move(dir.entries);
    doc.Songs = std::move(dir.songs);
    doc.FileStamp = dir.stamp;
    doc.Damage = std::move(dir.damage);
    // The entries have been moved into the document by now, so the mission is read against
    // doc.Entries and not the emptied list.
    doc.Mission = ReadMissionFile(path, doc.Entries);
    return doc;
}

HogDocument openMainHogDocument(const std::string& path) {
    if (!IsHogFile(path)) throw FileError(path, "open", "not a HOG file");
    HogDocument doc;
    doc.main = true;
    // 160 only reserves room in the list; it does not limit the number of entries.
    HogDirectory dir = ReadHogDirectory(path, 160);
    doc.FileName = path;
    doc.Entries = std::move(dir.entries);
    doc.Songs = std::move(dir.songs);
    doc.FileStamp = dir.stamp;
    doc.Damage = std::move(dir.damage);
    return doc;
}

namespace {

// Only a document has a mission whose levels follow the entries.
std::vector<std::string>* missionLevels(HogDocument& doc) { return doc.main ? nullptr : &doc.Mission.Levels; }

void saveMainHog(HogDocument& doc, const std::string& target, Progress* progress) {
    const ProgressScope gauge(progress, "Saving main HOG file", static_cast<int>(doc.Entries.size()));
    WriteHogFile(target, doc.Entries, doc.Songs, doc.FileName, progress, 5, doc.FileStamp);
    doc.FileName = target;
    // The stamp is taken from the new file, or the next save would take this save's own result for
    // an outside change.
    doc.FileStamp = BinaryFile::openRead(target).stamp();
    doc.HogModified = false;
}

}  // namespace

HogAddResult addToHogDocument(HogDocument& doc, const std::string& path) {
    HogAddResult result = addOrReplaceHogEntry(doc.Entries, doc.Songs, path, missionLevels(doc));
    // Set after the call, so a refused file does not mark the document modified.
    doc.HogModified = true;
    return result;
}

void addFilesToHogDocument(HogDocument& doc, const std::vector<std::string>& paths) {
    HogNameIndex index(doc.Entries, doc.Songs);
    for (const std::string& path : paths) {
        addOrReplace(doc.Entries, doc.Songs, path, missionLevels(doc), &index);
        // Set for each file: if the third of five is refused, the first two stay added and the
        // document is already marked.
        doc.HogModified = true;
    }
}

void deleteFromHogDocument(HogDocument& doc, std::size_t index) {
    deleteHogEntry(doc.Entries, doc.Songs, index, missionLevels(doc));
    doc.HogModified = true;
}

// The mission's AtomicFile outlives the call that writes the HOG, so its temporary file is ready
// when the callbacks need it.
void saveHogDocument(HogDocument& doc, const std::string& target, Progress* progress) {
    if (doc.main) return saveMainHog(doc, target, progress);
    // The mission file is written on every save, changed or not. Both new files are complete on
    // disk before either takes its name, so that a save that fails anywhere before the end
    // leaves both files and the document as they were.
    const std::string missionPath = MissionFileNameFor(target);
    if (sameFile(missionPath, target) || resolveWriteTarget(missionPath) == resolveWriteTarget(target))
        throw FileError(target, "save", "it would be its own mission file");
    refuseEntrySourcesAsTargets(doc.Entries, {target, missionPath});
    AtomicFile mission(missionPath);
    const std::string text = missionFileText(doc.Mission);
    mission.file().write(text.data(), text.size());
    WriteHogFile(
        target, doc.Entries, doc.Songs, doc.untitled() ? std::string() : doc.FileName, nullptr, 5,
        doc.FileStamp, [&] { mission.prepare(); },
        [&] {
            // From here the records point into the new HOG, so the document takes its name and
            // stamp before the mission file is renamed. If that rename fails, the document still
            // matches the HOG on disk and MsnModified keeps its value.
            doc.FileName = target;
            doc.FileStamp = BinaryFile::openRead(target).stamp();
            doc.HogModified = false;
            doc.Mission.MsnFileName = missionPath;
            mission.commit();
            doc.Mission.MsnModified = false;
        });
}

}  // namespace yax

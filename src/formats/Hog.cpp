/*
 * Turns a HOG file into entry and song records by walking it from head to head, and writes such
 * records back out as a new file. While writing, the new positions and sizes are kept apart from
 * the records, which still describe the old file and are needed to copy from it. They are taken
 * over only once the new file has replaced the target, so a failure before that leaves the records
 * usable.
 */
#include "Hog.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "ByteIO.h"
#include "FileError.h"

namespace yax {

bool IsHogFile(const std::string& path) {
    try {
        BinaryFile file = BinaryFile::openRead(path);
        char signature[kHogSignatureSize];
        // A file shorter than the signature gives a short read and so counts as no HOG file,
        // without an exception.
        return file.readSome(signature, sizeof signature) == sizeof signature &&
               std::memcmp(signature, "DHF", 3) == 0;
    } catch (const FileError&) {
        return false;
    }
}

std::string hogFileProblem(const std::string& path) {
    // The reason the file cannot be read comes first, because IsHogFile answers false for an
    // unreadable file too.
    if (std::string problem = readProblem(path); !problem.empty()) return problem;
    return IsHogFile(path) ? std::string() : "is not a HOG file";
}

HogDirectory ReadHogDirectory(const std::string& path, std::size_t capacityHint) {
    HogDirectory dir;
    dir.entries.reserve(capacityHint);
    BinaryFile file = BinaryFile::openRead(path);
    dir.stamp = file.stamp();
    const std::int64_t size = file.size();
    // Each head is read where it is: one read per entry, no seek.
    std::int64_t at = kHogSignatureSize;
    // The first head is at 3 and its data at 20; with a length of 100 the next head is at 120.
    // Positions are 64-bit, so adding a large length does not overflow.
    while (at < size) {
        if (dir.entries.size() == kMaxHogEntries)
            throw FileError(
                path, "read the directory of",
                "it holds more than the " + std::to_string(kMaxHogEntries) + " entries a HOG file may have");
        std::uint8_t head[kHogEntryHeadSize];
        if (file.readSomeAt(at, head, sizeof head) != sizeof head)
            throw FileError(path, "read", "unexpected end of file");
        HogNameField name{};
        std::memcpy(name.data(), head, kHogNameSize);
        const std::int32_t length = getInt32(head + kHogNameSize);
        const std::int64_t dataPos = at + static_cast<std::int64_t>(sizeof head);
        auto entry = std::make_unique<THogDirEntry>(name, length, dataPos);
        // A negative length would move the walk backwards: -17 would lead to the same head again
        // without end.
        if (length < 0)
            throw FileError(path, "read the directory of",
                            "entry \"" + entry->Name + "\" has a negative length");
        if (entry->isSong()) {
            // Its Seconds come from the song header, so a file that ends before the header is whole
            // cannot be read; said with the entry's name rather than as a bare end of file.
            if (size - dataPos < static_cast<std::int64_t>(kHmpHeaderSize))
                throw FileError(path, "read the directory of",
                                "the file ends inside the header of song entry \"" + entry->Name + "\"");
            // The head was read by position, so the file is placed at the song's data before
            // TMusic reads from it.
            file.seek(dataPos);
            dir.songs.push_back(std::make_unique<TMusic>(file, name, length));
        }
        // Data that ends exactly at the end of the file is whole. Damage does not stop the read:
        // the entry is still listed, with the length it claims.
        if (length > size - dataPos && dir.damage.empty())
            dir.damage = "ends inside entry " + std::to_string(dir.entries.size() + 1) + "'s data (\"" +
                         entry->Name +
                         "\"): that entry cannot be extracted, and the file cannot be saved until it is "
                         "replaced or deleted";
        dir.entries.push_back(std::move(entry));
        // An entry that claims more than the file holds ends the walk here.
        at = dataPos + length;
    }
    return dir;
}

namespace {

// Where an entry's data went in the new file, and whether it came from the song in memory. Element
// i belongs to entry i.
struct WrittenEntry {
    std::int64_t dataPos = 0;
    std::int32_t size = 0;
    bool songWritten = false;
};

// The first song record of each name, as FindSong finds it, without a scan per entry.
class SongIndex {
public:
    explicit SongIndex(const MusicList& songs) : first_(songsByName(songs)) {}
    TMusic* find(const THogDirEntry& entry) const {
        if (!entry.isSong()) return nullptr;
        auto found = first_.find(entry.Name);
        return found == first_.end() ? nullptr : found->second;
    }

private:
    std::unordered_map<std::string, TMusic*> first_;
};

void adoptWrittenEntries(HogEntryList& entries, const SongIndex& songs,
                         const std::vector<WrittenEntry>& written) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        THogDirEntry& entry = *entries[i];
        TMusic* song = songs.find(entry);
        entry.DataPos = written[i].dataPos;
        entry.Size = written[i].size;
        // With no SourcePath left, the next save copies this entry from the HOG at DataPos.
        entry.SourcePath.clear();
        if (song) {
            song->DataPos = written[i].dataPos;
            // The song in memory is released only if its bytes are now in the file; otherwise it
            // would be lost.
            if (written[i].songWritten) {
                song->Song.reset();
                song->Size = written[i].size;
            }
        }
    }
}

}  // namespace

// Opens and checks the source first, then writes head and data for each entry in list order, and
// finally swaps the file in. Each length is written ahead of its data, so the data must have
// exactly that many bytes or a later walk would miss the next head.
void WriteHogFile(const std::string& target, HogEntryList& entries, MusicList& songs,
                  const std::string& sourcePath, Progress* progress, int progressEvery,
                  const Stamp& sourceStamp, const std::function<void()>& beforeRename,
                  const std::function<void()>& afterRename) {
    BinaryFile source;
    if (!sourcePath.empty()) {
        source = BinaryFile::openRead(sourcePath);
        requireUnchanged(source, sourceStamp);
    }

    std::vector<WrittenEntry> written(entries.size());
    // A song in memory is written for the first entry of its name only; a later entry of the
    // same name keeps its own stored bytes, as it would once the song had been released.
    std::unordered_set<const TMusic*> songsWritten;
    const SongIndex songIndex(songs);
    {
        AtomicFile atomic(target);
        BinaryFile& out = atomic.file();
        out.write("DHF", 3);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            THogDirEntry& entry = *entries[i];
            TMusic* song = songIndex.find(entry);
            WrittenEntry& w = written[i];
            out.write(entry.DiskName.data(), kHogNameSize);
            // The insert runs only for a song that is in memory, and fails for the second entry of
            // the same name, which then takes the other branch.
            if (song && song->Song && songsWritten.insert(song).second) {
                const std::int32_t length =
                    song->Song->TotalLength + static_cast<std::int32_t>(kHmpTrailerSize);
                std::uint8_t lengthBytes[4];
                putInt32(lengthBytes, length);
                out.write(lengthBytes, 4);
                w.dataPos = out.position();
                song->Song->writeTo(out);
                w.size = length;
                w.songWritten = true;
            } else {
                std::uint8_t lengthBytes[4];
                putInt32(lengthBytes, entry.Size);
                out.write(lengthBytes, 4);
                w.dataPos = out.position();
                w.size = entry.Size;
                // kSongInMemory is a marker and not a path, so it must not be opened as a file.
                if (!entry.SourcePath.empty() && entry.SourcePath != THogDirEntry::kSongInMemory) {
                    BinaryFile replacement = BinaryFile::openRead(entry.SourcePath);
                    // The size is already in the head, so it is compared before copying, and the
                    // end of the file is checked once more after it.
                    if (replacement.size() != entry.Size)
                        throw FileError(entry.SourcePath, "copy data from",
                                        "it changed on disk since it was read");
                    copyBytes(replacement, out, entry.Size);
                    replacement.requireEnd();
                } else {
                    if (!source.isOpen())
                        throw FileError(target, "write", "entry \"" + entry.Name + "\" has no data to copy");
                    // Entries may have been deleted or replaced since the source was read, so its
                    // data is not necessarily taken in one run.
                    source.seek(entry.DataPos);
                    copyBytes(source, out, entry.Size);
                }
            }
            if (progress && progressEvery > 0 && i % static_cast<std::size_t>(progressEvery) == 0)
                progress->step(static_cast<int>(i));
        }
        // The target may be the file being read, so the source is closed before the new file takes
        // its place.
        source.close();
        // The new file is in place: only now do the records point into it.
        atomic.commit(beforeRename, [&] {
            // The records are updated ahead of afterRename, so the callback finds them already
            // pointing into the new file.
            adoptWrittenEntries(entries, songIndex, written);
            if (afterRename) afterRename();
        });
    }
}

}  // namespace yax

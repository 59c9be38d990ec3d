// HOG archives.
//
// Layout (little-endian):
//   0   3   "DHF"
//   3   ... entries back to back up to the end of the file:
//           name  13  at most 12 characters, zero-terminated, zero-filled
//           size   4  signed 32-bit data length
//           data  size
// There is no directory and no count: entries are found by walking from offset 3.
// An entry's data position is its start + 17. Entries whose type (last three characters of
// the name, upper-cased) is HMP or HMQ are songs; each also gets a TMusic record.
#pragma once

#include <functional>
#include <string>

#include "BinaryFile.h"
#include "Progress.h"
#include "Records.h"

namespace yax {

constexpr std::size_t kHogSignatureSize = 3;
constexpr std::size_t kHogEntryHeadSize = 17;
// Far more entries than any game or mission HOG holds; a file that claims more (a large file of
// zeros reads as entries of 17 bytes each) is refused before its directory fills the memory.
constexpr std::size_t kMaxHogEntries = 65536;

bool IsHogFile(const std::string& path);
// Why `path` cannot be opened as a HOG file ("does not exist", "is not a HOG file", ...), or "".
std::string hogFileProblem(const std::string& path);

struct HogDirectory {
    HogEntryList entries;
    MusicList songs;
    Stamp stamp;  // of the file as it was read
    // What is wrong with a file that could still be read ("" for none): the user is told once, at
    // open, after the file's name.
    std::string damage;
};

// Walks a HOG file (which has passed IsHogFile) into its entry and song lists.
HogDirectory ReadHogDirectory(const std::string& path, std::size_t capacityHint = 10);

// Writes a complete HOG file to `target` from the entry list, taking each entry's bytes from
// its song in memory, its replacement file, or the source HOG (`sourcePath`, "" for none).
// The new file replaces the target in one step; only then do the records point into it and
// drop their new data. On failure the target and the records are as they were.
// `progress`, when given, is stepped to i after entry i (from 0) whenever i is a multiple of
// `progressEvery`. With a known `sourceStamp` (the source as it was read), a source that
// changed on disk since is refused before anything is copied from it; so is a replacement
// file whose size is no longer the entry's. A file that changes together with the HOG (its
// mission file) is completed in `beforeRename`, once the new HOG is complete on disk, and
// renamed into place in `afterRename`, right after the HOG and its records took the new file.
void WriteHogFile(const std::string& target, HogEntryList& entries, MusicList& songs,
                  const std::string& sourcePath, Progress* progress = nullptr, int progressEvery = 5,
                  const Stamp& sourceStamp = {}, const std::function<void()>& beforeRename = {},
                  const std::function<void()>& afterRename = {});

}  // namespace yax

// What the HOG Manager does to a HOG file's lists: saving one entry to disk, Add/Replace of
// an entry from a file, Delete; and the HOG document that a window (or a script) edits.
// Nothing here writes the HOG file itself except saveHogDocument, which goes through
// WriteHogFile (temporary file, one-step rename) together with the mission file.
#pragma once

#include <string>
#include <vector>

#include "Hog.h"
#include "Mission.h"
#include "Progress.h"
#include "Records.h"

namespace yax {

// The longest name the 13-byte name field holds with its terminating zero.
inline constexpr std::size_t kMaxHogEntryName = 12;

// The name an added file gets: its file-name part, lower-cased.
std::string hogEntryNameForFile(const std::string& path);

// Writes one entry's data to `target` (temporary file beside it, then renamed): from its
// replacement file, from its song in memory (entries pasted or re-levelled), or from the HOG
// file at `hogPath`. The HOG file itself is never the target ("it is the file being read").
void saveHogEntryToFile(const THogDirEntry& entry, const MusicList& songs, const std::string& hogPath,
                        const std::string& target);

// saveHogEntryToFile for many entries of one HOG file (an extraction, a multiple Save): the
// HOG file is opened once, when the first entry needs it, and kept open.
class HogEntrySaver {
public:
    HogEntrySaver(std::string hogPath, const MusicList& songs)
        : hogPath_(std::move(hogPath)), songs_(songs) {}
    void save(const THogDirEntry& entry, const std::string& target);

private:
    bool openHog();
    std::string hogPath_;
    const MusicList& songs_;
    BinaryFile hog_;
    Stamp hogStamp_;
    bool tried_ = false;
};

struct HogAddResult {
    THogDirEntry* entry = nullptr;
    bool added = false;  // false: an entry of that name was replaced in place
};

// Add/Replace: the entry named after the file takes the file's whole content on the next save;
// an HMP/HMQ file also becomes the song in memory of its song record. A new level entry is
// appended to `levels` when the HOG is a document with a mission (levels not null). A file
// whose name is longer than kMaxHogEntryName is refused (FileError) and nothing changes.
HogAddResult addOrReplaceHogEntry(HogEntryList& entries, MusicList& songs, const std::string& path,
                                  std::vector<std::string>* levels);

// Delete: removes the entry at `index`, its song record (the last one of that name) and, for
// a level, its name in `levels` (compared without regard to case).
void deleteHogEntry(HogEntryList& entries, MusicList& songs, std::size_t index,
                    std::vector<std::string>* levels);

// A HOG document: a HOG file opened (or created) for editing, with its mission; or the game's
// main HOG, which has no mission of its own.
struct HogDocument {
    static constexpr const char* kUntitled = "untitled";
    std::string FileName = kUntitled;
    bool main = false;  // the main HOG: no mission is read or written, saves show their progress
    HogEntryList Entries;
    MusicList Songs;
    bool HogModified = false;
    MissionFields Mission;  // its Levels are kept in step by Add and Delete
    Stamp FileStamp;        // the HOG file as read or last saved: a save refuses a changed one
    std::string Damage;     // what was found wrong with the file as read ("" for nothing)

    bool untitled() const { return FileName == kUntitled; }
};

// Reads a HOG file (which must pass IsHogFile) and its mission file.
HogDocument openHogDocument(const std::string& path);
// Reads the game's main HOG (which must pass IsHogFile): its entries and songs only.
HogDocument openMainHogDocument(const std::string& path);
// The HOG Manager's Add/Replace and Delete on a document; both mark it modified.
HogAddResult addToHogDocument(HogDocument& doc, const std::string& path);
// Add/Replace of each file in turn, as addToHogDocument would, in time linear in their number.
void addFilesToHogDocument(HogDocument& doc, const std::vector<std::string>& paths);
void deleteFromHogDocument(HogDocument& doc, std::size_t index);
// Save: writes the HOG file (from the document's current file unless untitled) and the mission
// file beside it, both complete on disk before either is renamed into place (a main HOG has no
// mission file, and shows its progress as "Saving main HOG file"); afterwards the document is
// named `target` and unmodified. On a failure before the HOG's rename the document and both
// files on disk are as they were.
void saveHogDocument(HogDocument& doc, const std::string& target, Progress* progress = nullptr);

}  // namespace yax

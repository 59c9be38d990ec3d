// Applying a PIG patch file to a main PIG file.
//
// Both files have the layouts of Pig.h. Every image of the main file whose key (name and
// frame byte) matches an image of the patch, and every sound whose name matches a sound of
// the patch, takes the patch's header and data; everything else is copied unchanged. The
// order and number of the main file's resources never change; its bytes before the header
// block (layout 1.4) are kept. The new main file is written beside the old one and takes its
// name in one step; the old file can be kept under a backup name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Pig.h"

namespace yax {

// The main file's folder and name with the extension ".PI~".
std::string patchBackupPath(const std::string& mainPath);

// Patching needs room for a second main file and some to spare on the main file's disk.
constexpr std::int64_t kPatchSpareSpace = 2000000;
inline bool enoughSpaceToPatch(std::int64_t freeSpace, std::int64_t mainSize) {
    return freeSpace >= mainSize + kPatchSpareSpace;
}
// The same, asked of the disk that holds the main file.
bool enoughSpaceToPatch(const std::string& mainPath);

class PigPatcher {
public:
    PigPatcher(std::string mainPath, std::string patchPath);

    // Reads the patch file's headers, then the main file's, and matches them.
    void readDirectories();
    int imagePatches() const { return imagePatches_; }
    int soundPatches() const { return soundPatches_; }
    const PigContents& merged() const { return main_; }

    // Writes the new main file and puts it at the main path. With a backup path the old file
    // stays there (an older backup is replaced), as a hard link or, without those, a copy; the
    // main path always holds a complete old or new file. On failure the main file is untouched.
    // A main or patch file that changed on disk since readDirectories() is refused.
    void writeNewMain(const std::string& backupPath, Progress* progress = nullptr);

private:
    std::string mainPath_, patchPath_;
    PigContents main_, patch_;
    std::vector<bool> imageFromPatch_, soundFromPatch_;
    int imagePatches_ = 0, soundPatches_ = 0;
};

// What applying a patch did, or why it did nothing.
struct PatchOutcome {
    enum class Refusal { None, MainNotPig, PatchNotPig, NotEnoughSpace };
    Refusal refusal = Refusal::None;
    std::string backupPath;  // where the old main file stays
    int imagePatches = 0;
    int soundPatches = 0;
};

// The stages of applyPatch, for callers that tell the user where it is.
class PatchSteps {
public:
    virtual ~PatchSteps() = default;
    virtual void checked() {}  // both files are PIG files; the space check comes next
    virtual void reading() {}
    virtual void writing() {}
};

// Applies the patch file to the main file as a whole operation: both files are locked until
// the new main file is in place, both must be PIG files and the main file's disk must have room
// (otherwise nothing is touched and the outcome says why), the old main file stays at
// patchBackupPath(). Throws FileError when reading or writing fails.
PatchOutcome applyPatch(const std::string& mainPath, const std::string& patchPath,
                        PatchSteps* steps = nullptr, Progress* progress = nullptr);

}  // namespace yax

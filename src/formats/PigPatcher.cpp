#include "PigPatcher.h"

#include <unistd.h>

#include <cerrno>
#include <unordered_map>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "FileError.h"
#include "FileFaults.h"
#include "FileLock.h"
#include "Paths.h"

namespace yax {

std::string patchBackupPath(const std::string& mainPath) { return changeExtension(mainPath, ".PI~"); }

bool enoughSpaceToPatch(const std::string& mainPath) {
    const std::string folder = directoryPart(mainPath);
    return enoughSpaceToPatch(freeDiskSpace(folder.empty() ? "." : folder), fileSize(mainPath));
}

PigPatcher::PigPatcher(std::string mainPath, std::string patchPath)
    : mainPath_(std::move(mainPath)), patchPath_(std::move(patchPath)) {}

namespace {

// Each matched place gets a copy of its own, so no two places share offsets or state.
template <class Record>
int takePatches(RecordList<Record>& main, const RecordList<Record>& patch, std::vector<bool>& fromPatch) {
    std::unordered_map<std::string, const Record*> firstByKey;
    for (const auto& record : patch) firstByKey.emplace(record->key(), record.get());
    fromPatch.assign(main.size(), false);
    int count = 0;
    for (std::size_t i = 0; i < main.size(); ++i) {
        auto found = firstByKey.find(main[i]->key());
        if (found == firstByKey.end()) continue;
        main[i] = std::make_unique<Record>(*found->second);
        fromPatch[i] = true;
        ++count;
    }
    return count;
}

// Keeps the old file at `backup` without the main path ever being empty: a hard link, or
// where the file system has none, a copy; the new file then takes the main name in one step.
void makeBackup(BinaryFile& mainFile, const std::string& backup) {
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) throwSystemError(backup, "delete");
    if (faultableLink(mainFile.path().c_str(), backup.c_str()) == 0) return;
    AtomicFile copy(backup);
    copy.file().copyFrom(mainFile, 0, mainFile.size());
    copy.commit();
}

}  // namespace

void PigPatcher::readDirectories() {
    patch_ = ReadPatchFile(patchPath_);
    main_ = ReadMainPig(mainPath_);
    imagePatches_ = takePatches(main_.images, patch_.images, imageFromPatch_);
    soundPatches_ = takePatches(main_.sounds, patch_.sounds, soundFromPatch_);
}

void PigPatcher::writeNewMain(const std::string& backupPath, Progress* progress) {
    if (!backupPath.empty() && absolutePath(backupPath) == absolutePath(mainPath_))
        throw FileError(mainPath_, "back up", "the backup would take the main file's own name");
    BinaryFile mainFile = BinaryFile::openRead(mainPath_);
    BinaryFile patchFile = BinaryFile::openRead(patchPath_);
    requireUnchanged(mainFile, main_.stamp);
    requireUnchanged(patchFile, patch_.stamp);
    const PigDataSource mainSource{&mainFile, main_.dataStart};
    const PigDataSource patchSource{&patchFile, patch_.dataStart};

    PigWriteJob job;
    job.target = mainPath_;
    job.pig = &main_;
    job.headerOffset = main_.headerOffset;
    job.prefixSource = &mainFile;
    job.imageSource = [&](std::size_t i) { return imageFromPatch_[i] ? &patchSource : &mainSource; };
    job.soundSource = [&](std::size_t j) { return soundFromPatch_[j] ? &patchSource : &mainSource; };
    job.progress = progress;
    job.caption = "Writing new main PIG file";
    if (!backupPath.empty()) job.beforeRename = [&] { makeBackup(mainFile, backupPath); };
    writePigFile(job);
}

PatchOutcome applyPatch(const std::string& mainPath, const std::string& patchPath, PatchSteps* steps,
                        Progress* progress) {
    PatchSteps silent;
    if (!steps) steps = &silent;
    PatchOutcome outcome;
    if (!IsPigFile(mainPath))
        outcome.refusal = PatchOutcome::Refusal::MainNotPig;
    else if (!IsPigFile(patchPath))
        outcome.refusal = PatchOutcome::Refusal::PatchNotPig;
    if (outcome.refusal != PatchOutcome::Refusal::None) return outcome;
    steps->checked();
    // Held until the new file is in place: a second patcher waits, then says the file is in use.
    // The directories are read again under the locks, so a file changed since the check is refused.
    const FileLocks locks({mainPath, patchPath});
    if (!enoughSpaceToPatch(mainPath)) {
        outcome.refusal = PatchOutcome::Refusal::NotEnoughSpace;
        return outcome;
    }
    steps->reading();
    PigPatcher patcher(mainPath, patchPath);
    patcher.readDirectories();
    steps->writing();
    outcome.backupPath = patchBackupPath(mainPath);
    patcher.writeNewMain(outcome.backupPath, progress);
    outcome.imagePatches = patcher.imagePatches();
    outcome.soundPatches = patcher.soundPatches();
    return outcome;
}

}  // namespace yax

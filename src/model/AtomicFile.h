// Writes a whole new file beside its target and swaps it in at the end.
// The temporary file is created exclusively under a unique name beginning "$$$" in the
// target's folder; commit() flushes it to disk and renames it over the target in one step,
// so the target is never missing and never half-written. Destroying an AtomicFile that was
// not committed removes the temporary file and leaves the target as it was.
#pragma once

#include <functional>
#include <string>

#include "BinaryFile.h"

namespace yax {

class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    BinaryFile& file() { return file_; }
    const std::string& temporaryPath() const { return tempPath_; }
    const std::string& target() const { return target_; }

    void commit();
    // As commit(), running `beforeRename` once the temporary file is complete on disk and
    // just before it takes the target's name (the patcher makes its backup there).
    void commit(const std::function<void()>& beforeRename);

private:
    std::string target_;
    std::string tempPath_;
    BinaryFile file_;
    bool committed_ = false;
};

// Flushes the folder holding `path` so that a rename in it survives a crash.
void syncDirectoryOf(const std::string& path);

}  // namespace yax

// Writes a whole new file beside its target and swaps it in at the end.
// The target is resolved first: a symbolic link is followed to its final file (only a link
// of this user's, or one in a folder no one else may write to), so a link stays a link and its
// file gets the new bytes. A target whose owner may not write it ("is write-protected") or that
// is not a regular file is refused before anything is written. The temporary file is created
// exclusively under a unique name beginning "$$$" beside the final file (with the process
// number and machine that made it, so that a later save there can remove it when that process
// was killed), and is registered so that SIGINT/SIGTERM/SIGHUP/SIGXFSZ remove it. While it is
// written only its owner may open it; once complete it takes the old file's owner and group
// (where the process may set them) and its permission bits, set-id bits included: a mode that
// cannot be kept fails the save. commit() flushes it to disk and renames it over the final
// file in one step, so the target is never missing and never half-written. Where the target
// does not exist yet, the new file is made without a name (O_TMPFILE, where the file system has
// it) and linked in under the target's name at commit(): nothing is ever seen under that name
// but the whole file, nothing is left behind by a crash or a signal, and it takes the usual
// mode of a new file; a name that appeared meanwhile is replaced as above. A target
// with more than one hard link becomes a new file under this name; its other names keep the
// old contents. Destroying an AtomicFile that was not committed removes the temporary file.
// Every message names the target, never the temporary file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "BinaryFile.h"
#include "LiveTempFiles.h"

namespace yax {

// The reason of the FileError for a target its owner may not write.
inline constexpr const char* kWriteProtected = "it is write-protected";

class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    // As above for data read from an open file (`source` is its stamp), which the new file never
    // replaces: a target that is that file (after links) is refused as "it is the file being read"
    // before anything is made.
    AtomicFile(std::string target, const Stamp& source);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    BinaryFile& file() { return file_; }
    // "" while the new file has no name.
    const std::string& temporaryPath() const { return tempPath_; }
    const std::string& target() const { return target_; }
    // The file that is replaced: the target after its symbolic links.
    const std::string& finalPath() const { return finalPath_; }

    // Completes the new file (its mode, on disk, closed) without renaming it yet; a failure
    // here leaves the target untouched. commit() does this first if it was not done; two files
    // that change together are both prepared before either is committed.
    void prepare();
    void commit();
    // As commit(), running `beforeRename` once the temporary file is complete on disk and
    // just before it takes the target's name (the patcher makes its backup there), and
    // `afterRename` as soon as it has (records adopt the new file there, so that they follow
    // it even when flushing the folder fails afterwards).
    void commit(const std::function<void()>& beforeRename, const std::function<void()>& afterRename = {});

private:
    void keepPermissions();
    bool openUnnamed(const std::string& dir);
    void openNamed(const std::string& dir, bool exists);
    // Links the unnamed file in under the final name; false when that name is taken by now.
    bool linkIn();

    std::string target_;
    std::string finalPath_;
    std::string tempPath_;
    BinaryFile file_;
    LiveTempFile registered_;
    bool committed_ = false;
    bool prepared_ = false;
    bool unnamed_ = false;    // made with O_TMPFILE, open until it is linked in
    bool keepOwner_ = false;  // the target exists: its owner, group and mode are kept
    unsigned mode_ = 0;
    unsigned owner_ = 0, group_ = 0;
};

// Removes, once per process, the temporary files that processes of this machine which no
// longer run left in folder `dir` (killed in the middle of a save): only plain files of this
// user's under the names AtomicFile makes, never anything else.
void removeStaleTemporaryFiles(const std::string& dir);

// The file a write to `path` must replace: symbolic links followed to the final name, with
// links planted by another user in a folder others may write to refused.
std::string resolveWriteTarget(const std::string& path);

// The same rule for every folder on the way to `folder` (which need not exist yet), for a
// command that writes many files there: a link planted by another user in a folder others may
// write to is refused before anything is made or written through it.
void refuseForeignFolderLinks(const std::string& folder);

// Writes `bytes` as the whole new content of `target` through an AtomicFile.
void writeFileAtomically(const std::string& target, const void* bytes, std::size_t count);
inline void writeFileAtomically(const std::string& target, const std::vector<std::uint8_t>& bytes) {
    writeFileAtomically(target, bytes.data(), bytes.size());
}

// A write whose data comes from `source` never replaces that file itself (same device and
// inode, after links): refused as "it is the file being read".
void refuseToReplaceSource(const std::string& target, const std::string& source);
// The same for a source whose stamp was taken once (stampOf) for many targets.
void refuseToReplaceSource(const std::string& target, const Stamp& source);

// Flushes the folder holding `path` so that a rename in it survives a crash.
void syncDirectoryOf(const std::string& path);

// Many files written in one go (an extraction, a save of several resources): while one of these
// is alive on this thread, AtomicFile::commit still renames each complete temporary file over
// its target but flushes neither the file nor its folder; finish() then flushes each file
// system written to once. One flush at the end costs about what one file's flush costs, not
// one per file. A DeferredSync destroyed unfinished flushes quietly.
class DeferredSync {
public:
    DeferredSync();
    DeferredSync(const DeferredSync&) = delete;
    DeferredSync& operator=(const DeferredSync&) = delete;
    ~DeferredSync();

    // Throws FileError naming the first folder whose file system could not be flushed.
    void finish();
    // The innermost live one of this thread, or null.
    static DeferredSync* active();
    void add(const std::string& finalPath);

private:
    void flush(bool quietly);
    DeferredSync* outer_;
    std::vector<std::string> folders_;
    bool finished_ = false;
};

}  // namespace yax

// A test seam in the file layer: the n-th write, fsync, rename, link or fchmod from now fails with a
// chosen error, so tests can show what a full disk or a failing device does to every writer
// without timing or special file systems. Nothing is injected unless a test asks.
#pragma once

namespace yax {

enum class FileOp { Write, Sync, Rename, Link, Chmod };

// The `nth` call (counting from 1) of `op` after this one fails with errno `error`.
void injectFileFault(FileOp op, int nth, int error);
void clearFileFaults();

// The file layer's system calls, failing where a fault was injected.
long faultableWrite(int fd, const void* buffer, unsigned long count);
int faultableFsync(int fd);
// syncfs of the file system holding fd; a Sync fault as fsync.
int faultableSyncfs(int fd);
int faultableRename(const char* from, const char* to);
int faultableLink(const char* from, const char* to);
// Gives the unnamed file open as `fd` (O_TMPFILE) the name `to`; fails with EEXIST when the
// name is taken. A Rename fault, as it is the step that puts a new file under its name.
int faultableLinkIn(int fd, const char* to);
int faultableFchmod(int fd, unsigned mode);
// True (errno set) when the next write-like call must fail; for calls that copy in the system.
bool writeFaultDue();

}  // namespace yax

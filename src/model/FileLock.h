// An advisory lock (flock) on a file for the whole of a read-modify-write, so that two
// programs saving the same file one after the other never lose each other's work. A second
// writer waits a little for the first, then gives up with "is in use by another program".
// The lock is taken on the file the path names at the moment it is granted. A writer holding
// it that replaces the file (AtomicFile renaming a new one over it) locks the new file too
// before it takes the name, so the lock holds across the whole operation: a second writer
// never finds the new file free while the first is still at work (a HOG and then its mission file).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace yax {

class FileLock {
public:
    static constexpr std::chrono::milliseconds kDefaultWait{5000};

    FileLock() = default;
    // Locks `path`; a path that names no file yet is not locked (there is nothing to lose).
    // Throws FileError when another holder keeps it longer than `wait`.
    explicit FileLock(const std::string& path, std::chrono::milliseconds wait = kDefaultWait);
    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { release(); }

    bool locked() const { return fd_ >= 0; }
    void release() noexcept;

    // Before `replacement` is renamed over `path`: every lock of this process on the file
    // `path` names now also takes `replacement` (which only this process knows yet).
    static void carryOver(const std::string& path, const std::string& replacement);

private:
    int fd_ = -1;
};

// The locks of one operation: every file it reads from or writes to, each locked once (a
// second lock on a file this process holds would wait for itself). Empty paths are passed over.
class FileLocks {
public:
    FileLocks() = default;
    explicit FileLocks(const std::vector<std::string>& paths);

private:
    std::vector<FileLock> locks_;
};

}  // namespace yax

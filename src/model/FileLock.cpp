/*
 * Takes flock locks by path and keeps them valid while files are renamed over one another. The
 * constructor opens, locks and then checks that the path still names the locked file, starting
 * over if it does not. Each granted descriptor is entered in `held`, where carryOver adds the
 * locked descriptors of replacement files and release closes them all. heldMutex guards that map,
 * as it is shared by every FileLock of the process.
 */
#include "FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "BinaryFile.h"
#include "FileError.h"

namespace yax {

namespace {

// Device and inode together identify a file, whatever its path. A path that cannot be examined
// counts as different.
bool sameFile(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Every lock this process holds, by the descriptor it was granted on, with the descriptors of
// the files that replaced its file since (closed with it).
std::mutex heldMutex;
std::map<int, std::vector<int>> held;

}  // namespace

void FileLock::carryOver(const std::string& path, const std::string& replacement) {
    const std::lock_guard<std::mutex> guard(heldMutex);
    struct stat named {};
    if (held.empty() || ::stat(path.c_str(), &named) != 0) return;
    for (auto& [fd, replacements] : held) {
        bool same = false;
        struct stat st {};
        // The replacements are compared too: after a first carried-over rename the path names the
        // newest of them, no longer the file on `fd`, and a second rename must still find this
        // lock.
        for (int other : replacements)
            same =
                same || (::fstat(other, &st) == 0 && st.st_dev == named.st_dev && st.st_ino == named.st_ino);
        same = same || (::fstat(fd, &st) == 0 && st.st_dev == named.st_dev && st.st_ino == named.st_ino);
        if (!same) continue;
        const int next = ::open(replacement.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (next < 0) continue;
        // Nobody else can hold a file that has no name of its own yet but this process's.
        if (::flock(next, LOCK_EX | LOCK_NB) != 0) {
            ::close(next);
            continue;
        }
        replacements.push_back(next);
    }
}

FileLock::FileLock(const std::string& path, std::chrono::milliseconds wait) {
    // One deadline covers all rounds, so a file replaced again and again does not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return;
            throwSystemError(path, "lock");
        }
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
            // A busy lock or an interrupting signal leads to another try after 20 ms; other errors
            // end the attempt.
            if (errno != EWOULDBLOCK && errno != EINTR) {
                // Kept across close, which may set errno itself, because throwSystemError reads
                // it.
                const int error = errno;
                ::close(fd);
                errno = error;
                throwSystemError(path, "lock");
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(fd);
                throw FileError(path, "lock", "it is in use by another program");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The lock belongs to the open file, not to its name, so it protects the path only if both
        // still agree. If the path has vanished, the next round finds ENOENT and returns unlocked.
        if (sameFile(fd, path)) {
            fd_ = fd;
            const std::lock_guard<std::mutex> guard(heldMutex);
            held[fd];
            return;
        }
        ::close(fd);  // replaced while we waited: lock the file that is there now
    }
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FileLock::release() noexcept {
    if (fd_ < 0) return;
    {
        // The entry goes before fd_ is closed: once closed, its number may be given to another
        // thread's lock, whose entry would then be erased here.
        const std::lock_guard<std::mutex> guard(heldMutex);
        const auto it = held.find(fd_);
        if (it != held.end()) {
            for (int replacement : it->second) ::close(replacement);
            held.erase(it);
        }
    }
    ::close(fd_);  // closing the only descriptor ends the flock
    fd_ = -1;
}

FileLocks::FileLocks(const std::vector<std::string>& paths) {
    std::vector<std::string> locked;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        bool held = false;
        // Different spellings or links can name one file, so equal strings alone would not reveal
        // a duplicate.
        for (const std::string& other : locked) held = held || other == path || yax::sameFile(other, path);
        if (held) continue;
        // If this throws, the locks already in locks_ are released as the member is destroyed.
        locks_.emplace_back(path);
        locked.push_back(path);
    }
}

}  // namespace yax

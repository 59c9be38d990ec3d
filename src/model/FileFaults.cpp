/*
 * Puts a countdown in front of each wrapped system call: injectFileFault fills the slot of an
 * operation, due() takes one count per call, and the call that takes the last one fails with the
 * chosen errno without reaching the system. With no count pending, the real call runs and its
 * result is returned as it is.
 */
#include "FileFaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace yax {

namespace {

struct Fault {
    std::atomic<int> countdown{0};  // 0: none pending
    std::atomic<int> error{0};
};

// One slot per FileOp, indexed by its value; a new enumerator needs a longer array.
Fault faults[5];

bool due(FileOp op) {
    Fault& f = faults[static_cast<int>(op)];
    int left = f.countdown.load(std::memory_order_relaxed);
    while (left > 0) {
        // A failed exchange reloads `left`, so threads racing here each take a different count.
        // With nth = 3 the calls see 3, 2 and 1; the third fails and leaves 0, so a fault fires
        // once.
        if (f.countdown.compare_exchange_weak(left, left - 1)) {
            if (left != 1) return false;
            errno = f.error.load();
            return true;
        }
    }
    return false;
}

}  // namespace

void injectFileFault(FileOp op, int nth, int error) {
    Fault& f = faults[static_cast<int>(op)];
    // Stored before the countdown, so a thread that sees the new count also finds its errno.
    f.error = error;
    f.countdown = nth;
}

void clearFileFaults() {
    for (Fault& f : faults) f.countdown = 0;
}

bool writeFaultDue() { return due(FileOp::Write); }

long faultableWrite(int fd, const void* buffer, unsigned long count) {
    if (due(FileOp::Write)) return -1;
    return ::write(fd, buffer, count);
}

int faultableFsync(int fd) {
    if (due(FileOp::Sync)) return -1;
    return ::fsync(fd);
}

int faultableSyncfs(int fd) {
    if (due(FileOp::Sync)) return -1;
    return ::syncfs(fd);
}

int faultableRename(const char* from, const char* to) {
    if (due(FileOp::Rename)) return -1;
    return std::rename(from, to);
}

int faultableLink(const char* from, const char* to) {
    if (due(FileOp::Link)) return -1;
    // A link's own file is what gets the second name, never the link itself.
    return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

int faultableLinkIn(int fd, const char* to) {
    if (due(FileOp::Rename)) return -1;
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

int faultableFchmod(int fd, unsigned mode) {
    if (due(FileOp::Chmod)) return -1;
    return ::fchmod(fd, static_cast<mode_t>(mode));
}

}  // namespace yax

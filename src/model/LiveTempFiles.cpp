#include "LiveTempFiles.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace yax {

namespace {

enum SlotState : int { kFree = 0, kFilling = 1, kFile = 2, kFolder = 3 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

constexpr int kSlots = 64;
Slot slots[kSlots];

// SIGXFSZ: a write past the file size limit (ulimit -f) ends the process as SIGTERM would.
const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

void cleanupSignalSet(sigset_t& set) {
    sigemptyset(&set);
    for (int s : kCleanupSignals) sigaddset(&set, s);
}

extern "C" void onCleanupSignal(int signal) {
    removeLiveTempFiles();
    // The handler was installed with SA_RESETHAND: raised again, the signal ends the process
    // as soon as the handler returns.
    ::raise(signal);
}

}  // namespace

LiveTempFile::LiveTempFile(const std::string& path, bool folder) {
    if (path.size() >= PATH_MAX) return;  // not tracked; the owner still removes it
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(folder ? kFolder : kFile);
        slot_ = i;
        return;
    }
}

LiveTempFile& LiveTempFile::operator=(LiveTempFile&& other) noexcept {
    if (this != &other) {
        forget();
        slot_ = other.slot_;
        other.slot_ = -1;
    }
    return *this;
}

void LiveTempFile::forget() noexcept {
    if (slot_ < 0) return;
    slots[slot_].state.store(kFree);
    slot_ = -1;
}

void removeLiveTempFiles() noexcept {
    for (Slot& s : slots)
        if (s.state.load() == kFile) ::unlink(s.path);
    for (Slot& s : slots)
        if (s.state.load() == kFolder) ::rmdir(s.path);
}

void installTempFileCleanup() {
    for (int s : kCleanupSignals) {
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onCleanupSignal;
        action.sa_flags = SA_RESETHAND;
        cleanupSignalSet(action.sa_mask);
        ::sigaction(s, &action, nullptr);
    }
}

SignalsHeld::SignalsHeld() {
    sigset_t set;
    cleanupSignalSet(set);
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace yax

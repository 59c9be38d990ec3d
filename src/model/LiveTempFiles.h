// Temporary files that exist only while a write is under way, and their removal when the
// process is told to stop (SIGINT, SIGTERM, SIGHUP) or exceeds its file size limit (SIGXFSZ) in the middle of
// one. The registry is a fixed table that the signal handler walks with async-signal-safe calls only.
#pragma once

#include <csignal>
#include <string>

namespace yax {

// Registers `path` for the time the object lives (or until forget()).
class LiveTempFile {
public:
    LiveTempFile() = default;
    explicit LiveTempFile(const std::string& path, bool folder = false);
    LiveTempFile(LiveTempFile&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
    LiveTempFile& operator=(LiveTempFile&& other) noexcept;
    LiveTempFile(const LiveTempFile&) = delete;
    LiveTempFile& operator=(const LiveTempFile&) = delete;
    ~LiveTempFile() { forget(); }

    // The file is no longer temporary (renamed into place) or was removed by its owner.
    void forget() noexcept;

private:
    int slot_ = -1;
};

// Removes every registered file (then every registered folder). Async-signal-safe.
void removeLiveTempFiles() noexcept;

// Makes SIGINT, SIGTERM, SIGHUP and SIGXFSZ remove the live temporary files and then end the process
// as the signal would have. A signal the process ignores (nohup) stays ignored.
void installTempFileCleanup();

// Holds back the clean-up signals in this thread for its lifetime, so that a file is never
// created but not yet registered, or renamed into place but still registered.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace yax

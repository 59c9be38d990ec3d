#include "AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "FileError.h"
#include "Paths.h"

namespace yax {

namespace {
// The new file goes to disk while it is being written, so commit() has little to wait for.
constexpr std::int64_t kEarlyWriteback = 8 * 1024 * 1024;

std::string uniqueSuffix() {
    static std::mt19937_64 generator{std::random_device{}() ^ static_cast<unsigned long>(::getpid())};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (int i = 0; i < 8; ++i) s += digits[generator() % 36];
    return s;
}
}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
    const std::string dir = directoryPart(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = dir + "$$$" + uniqueSuffix() + ".$$$";
        file_ = BinaryFile::createExclusive(candidate);
        if (file_.isOpen()) {
            tempPath_ = candidate;
            file_.setEarlyWriteback(kEarlyWriteback);
            return;
        }
    }
    throw FileError(dir + "$$$.$$$", "create", "no unique temporary name is free");
}

AtomicFile::~AtomicFile() {
    if (committed_) return;
    try {
        file_.close();
    } catch (...) {
    }
    ::unlink(tempPath_.c_str());
}

void AtomicFile::commit() { commit({}); }

void AtomicFile::commit(const std::function<void()>& beforeRename) {
    file_.sync();
    file_.close();
    if (beforeRename) beforeRename();
    if (std::rename(tempPath_.c_str(), target_.c_str()) != 0) throwSystemError(target_, "replace");
    committed_ = true;
    syncDirectoryOf(target_);
}

void syncDirectoryOf(const std::string& path) {
    std::string dir = directoryPart(path);
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace yax

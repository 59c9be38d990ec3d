#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "FileError.h"
#include "FileFaults.h"
#include "Paths.h"

namespace yax {

namespace {
// The new file goes to disk while it is being written, so commit() has little to wait for.
constexpr std::int64_t kEarlyWriteback = 8 * 1024 * 1024;
constexpr int kMaxLinks = 40;

std::string uniqueSuffix() {
    static std::mt19937_64 generator{std::random_device{}() ^ static_cast<unsigned long>(::getpid())};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (int i = 0; i < 8; ++i) s += digits[generator() % 36];
    return s;
}

std::string readLink(const std::string& path, const std::string& target) {
    std::string buffer(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buffer.size()) throwSystemError(target, "follow the link");
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

// A link someone else put in a folder others may write to could point anywhere.
void refuseForeignLink(const std::string& link, const struct stat& st, const std::string& target) {
    if (st.st_uid == ::geteuid()) return;
    std::string dir = directoryPart(link);
    struct stat folder {};
    if (::stat(dir.empty() ? "." : dir.c_str(), &folder) != 0) throwSystemError(target, "follow the link");
    if (folder.st_mode & (S_IWGRP | S_IWOTH))
        throw FileError(target, "replace",
                        "it is a symbolic link of another user in a folder others may write to");
}

}  // namespace

std::string resolveWriteTarget(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT) return current;
            throwSystemError(path, "replace");
        }
        if (!S_ISLNK(st.st_mode)) return current;
        refuseForeignLink(current, st, path);
        const std::string next = readLink(current, path);
        current = !next.empty() && next[0] == '/' ? next : directoryPart(current) + next;
    }
    throw FileError(path, "replace", "it is a chain of too many symbolic links");
}

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
    finalPath_ = resolveWriteTarget(target_);
    struct stat old {};
    const bool exists = ::stat(finalPath_.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) throw FileError(target_, "replace", "it is a directory");
        if (!S_ISREG(old.st_mode)) throw FileError(target_, "replace", "it is not a regular file");
        if (!(old.st_mode & S_IWUSR)) throw FileError(target_, "replace", kWriteProtected);
    }
    const std::string dir = directoryPart(finalPath_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = dir + "$$$" + uniqueSuffix() + ".$$$";
        int fd;
        {
            SignalsHeld held;
            fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) registered_ = LiveTempFile(candidate);
        }
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throwSystemError(target_, "create");
        }
        tempPath_ = candidate;
        file_ = BinaryFile::fromDescriptor(fd, target_);
        if (exists) {
            // Owner first: a change of owner clears set-id bits that fchmod then puts back.
            if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
            (void)::fchmod(fd, old.st_mode & 07777);
        }
        file_.setEarlyWriteback(kEarlyWriteback);
        return;
    }
    throw FileError(target_, "create", "no unique temporary name is free");
}

AtomicFile::~AtomicFile() {
    if (committed_) return;
    try {
        file_.close();
    } catch (...) {
    }
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    registered_.forget();
}

void AtomicFile::commit() { commit({}, {}); }

void AtomicFile::commit(const std::function<void()>& beforeRename, const std::function<void()>& afterRename) {
    DeferredSync* deferred = DeferredSync::active();
    if (!deferred) file_.sync();
    file_.close();
    if (beforeRename) beforeRename();
    {
        SignalsHeld held;
        if (faultableRename(tempPath_.c_str(), finalPath_.c_str()) != 0) throwSystemError(target_, "replace");
        committed_ = true;
        registered_.forget();
    }
    if (afterRename) afterRename();
    if (deferred)
        deferred->add(finalPath_);
    else
        syncDirectoryOf(finalPath_);
}

void writeFileAtomically(const std::string& target, const void* bytes, std::size_t count) {
    AtomicFile atomic(target);
    atomic.file().write(bytes, count);
    atomic.commit();
}

void refuseToReplaceSource(const std::string& target, const std::string& source) {
    if (!source.empty() && sameFile(target, source))
        throw FileError(target, "replace", "it is the file being read");
}

void refuseToReplaceSource(const std::string& target, const Stamp& source) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && st.st_dev == source.device && st.st_ino == source.inode)
        throw FileError(target, "replace", "it is the file being read");
}

void syncDirectoryOf(const std::string& path) {
    std::string dir = directoryPart(path);
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // a folder we may not read cannot be flushed by us; the rename stands
    const int result = faultableFsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder at all; that is no failure of this write.
    if (result != 0 && error != EINVAL && error != ENOTSUP) {
        errno = error;
        throwSystemError(path, "write");
    }
}

namespace {
thread_local DeferredSync* innermost = nullptr;
}

DeferredSync::DeferredSync() : outer_(innermost) { innermost = this; }

DeferredSync::~DeferredSync() {
    innermost = outer_;
    if (!finished_) flush(true);
}

DeferredSync* DeferredSync::active() { return innermost; }

void DeferredSync::add(const std::string& finalPath) {
    std::string dir = directoryPart(finalPath);
    if (dir.empty()) dir = ".";
    if (folders_.empty() || folders_.back() != dir) folders_.push_back(dir);
}

void DeferredSync::finish() {
    finished_ = true;
    flush(false);
}

void DeferredSync::flush(bool quietly) {
    std::vector<dev_t> flushed;
    std::vector<std::string> folders = std::move(folders_);
    folders_.clear();
    for (const std::string& dir : folders) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0) continue;
        if (std::find(flushed.begin(), flushed.end(), st.st_dev) != flushed.end()) continue;
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;  // as syncDirectoryOf: a folder we may not read is not ours to flush
        // syncfs puts every file of that file system on disk, the folders' renames included.
        const int result = faultableSyncfs(fd);
        const int error = errno;
        ::close(fd);
        flushed.push_back(st.st_dev);
        if (result != 0 && !quietly) {
            errno = error;
            throwSystemError(dir, "write");
        }
    }
}

}  // namespace yax

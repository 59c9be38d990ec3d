#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "FileError.h"
#include "FileFaults.h"
#include "FileLock.h"
#include "Paths.h"

namespace yax {

namespace {
// The new file goes to disk while it is being written, so commit() has little to wait for.
constexpr std::int64_t kEarlyWriteback = 8 * 1024 * 1024;
constexpr int kMaxLinks = 40;
constexpr const char* kTempPrefix = "$$$";
constexpr const char* kTempSuffix = ".$$$";

std::string uniqueSuffix() {
    static std::mt19937_64 generator{std::random_device{}() ^ static_cast<unsigned long>(::getpid())};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (int i = 0; i < 8; ++i) s += digits[generator() % 36];
    return s;
}

std::string octal(unsigned mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", mode);
    return text;
}

std::string hexHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char out[9];
    std::snprintf(out, sizeof out, "%08x", hash);
    return out;
}

// Which machine (and PID namespace), and which boot of it, made a temporary file: its process
// number means something only there.
struct Origin {
    std::string host, boot;
};

const Origin& thisOrigin() {
    static const Origin origin = [] {
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        std::string boot;
        if (std::FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "r")) {
            char line[64] = {};
            if (std::fgets(line, sizeof line, f)) boot = line;
            std::fclose(f);
        }
        // Process numbers are those of one PID namespace: a container sharing the folder counts
        // as another machine.
        char space[64] = {};
        const ssize_t n = ::readlink("/proc/self/ns/pid", space, sizeof space - 1);
        return Origin{
            hexHash(std::string(host) + (n > 0 ? std::string(space, static_cast<std::size_t>(n)) : "")),
            hexHash(boot)};
    }();
    return origin;
}

// "$$$" RANDOM "." PID "." HOST "." BOOT ".$$$": unique, and telling whose it is.
std::string temporaryName() {
    const Origin& o = thisOrigin();
    return std::string(kTempPrefix) + uniqueSuffix() + "." + std::to_string(::getpid()) + "." + o.host + "." +
           o.boot + kTempSuffix;
}

// Whether `name` is a temporary file's that a process of this machine left behind and that no
// longer runs (or ran before the machine last started).
bool isStaleTemporaryName(const std::string& name) {
    const std::size_t prefix = std::strlen(kTempPrefix), suffix = std::strlen(kTempSuffix);
    if (name.size() <= prefix + suffix || name.compare(0, prefix, kTempPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kTempSuffix) != 0)
        return false;
    const std::string middle = name.substr(prefix, name.size() - prefix - suffix);
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = middle.find('.', start);
        parts.push_back(middle.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() != 4 || parts[0].size() != 8 || parts[1].empty() || parts[1].size() > 9 ||
        parts[2].size() != 8 || parts[3].size() != 8)
        return false;
    for (const char c : parts[1])
        if (c < '0' || c > '9') return false;
    const Origin& o = thisOrigin();
    if (parts[2] != o.host) return false;  // another machine's, on a shared folder: not ours to judge
    if (parts[3] != o.boot) return true;   // made before the last start of this machine
    const long pid = std::strtol(parts[1].c_str(), nullptr, 10);
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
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

namespace {
// As resolveWriteTarget, telling whether the final file exists and, if so, its state.
std::string resolveWriteTarget(const std::string& path, struct stat& found, bool& exists) {
    std::string current = path;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        if (::lstat(current.c_str(), &found) != 0) {
            if (errno != ENOENT) throwSystemError(path, "replace");
            exists = false;
            return current;
        }
        if (!S_ISLNK(found.st_mode)) {
            exists = true;
            return current;
        }
        refuseForeignLink(current, found, path);
        const std::string next = readLink(current, path);
        current = !next.empty() && next[0] == '/' ? next : directoryPart(current) + next;
    }
    throw FileError(path, "replace", "it is a chain of too many symbolic links");
}
}  // namespace

std::string resolveWriteTarget(const std::string& path) {
    struct stat found {};
    bool exists = false;
    return resolveWriteTarget(path, found, exists);
}

void refuseForeignFolderLinks(const std::string& folder) {
    std::string prefix;
    std::size_t start = 0;
    while (start < folder.size()) {
        const std::size_t slash = folder.find('/', start);
        const std::size_t end = slash == std::string::npos ? folder.size() : slash;
        prefix = folder.substr(0, end);
        start = end + 1;
        if (prefix.empty() || prefix.back() == '/') continue;
        struct stat st {};
        if (::lstat(prefix.c_str(), &st) != 0) {
            if (errno == ENOENT) return;  // the rest is made by us
            throwSystemError(folder, "write into");
        }
        if (S_ISLNK(st.st_mode)) refuseForeignLink(prefix, st, folder);
    }
}

void removeStaleTemporaryFiles(const std::string& dir) {
    const std::string folder = dir.empty() ? std::string(".") : dir;
    {
        // Once per folder and process: a folder of many files written in one go is read once.
        static std::mutex mutex;
        static std::string lastFolder;
        static std::set<std::pair<dev_t, ino_t>> done;
        const std::lock_guard<std::mutex> guard(mutex);
        if (folder == lastFolder) return;
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) return;
        lastFolder = folder;
        if (!done.insert({st.st_dev, st.st_ino}).second) return;
    }
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    const int dirFd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
        if (!isStaleTemporaryName(e->d_name)) continue;
        struct stat file {};
        // Only a plain file of this user's, never a link or a folder.
        if (::fstatat(dirFd, e->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode) ||
            file.st_uid != ::geteuid() || file.st_nlink != 1)
            continue;
        ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(d);
}

AtomicFile::AtomicFile(std::string target) : AtomicFile(std::move(target), Stamp{}) {}

AtomicFile::AtomicFile(std::string target, const Stamp& source) : target_(std::move(target)) {
    struct stat old {};
    bool exists = false;
    finalPath_ = resolveWriteTarget(target_, old, exists);
    if (exists && source.known() && old.st_dev == source.device && old.st_ino == source.inode)
        throw FileError(target_, "replace", "it is the file being read");
    if (exists) {
        if (S_ISDIR(old.st_mode)) throw FileError(target_, "replace", "it is a directory");
        if (!S_ISREG(old.st_mode)) throw FileError(target_, "replace", "it is not a regular file");
        if (!(old.st_mode & S_IWUSR)) throw FileError(target_, "replace", kWriteProtected);
        keepOwner_ = true;
        mode_ = old.st_mode & 07777;
        owner_ = old.st_uid;
        group_ = old.st_gid;
    }
    const std::string dir = directoryPart(finalPath_);
    removeStaleTemporaryFiles(dir);
    if (!exists && openUnnamed(dir)) return;
    openNamed(dir, exists);
}

namespace {
// An unnamed file can be linked in only through its /proc/self/fd entry.
bool canLinkUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}
}  // namespace

bool AtomicFile::openUnnamed(const std::string& dir) {
    if (!canLinkUnnamedFiles()) return false;
    // No one can open a file that has no name, so it takes a new file's usual mode at once.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // Where the file system or the kernel has no unnamed files (or the folder cannot be written:
    // the named way says why), a named temporary file it is.
    if (fd < 0) return false;
    unnamed_ = true;
    file_ = BinaryFile::fromDescriptor(fd, target_);
    file_.setEarlyWriteback(kEarlyWriteback);
    return true;
}

void AtomicFile::openNamed(const std::string& dir, bool exists) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = dir + temporaryName();
        int fd;
        {
            SignalsHeld held;
            // Only its owner may open it until it is complete: it gets the old file's mode then. A
            // new name gets the usual mode at once, which is all the finished file will have.
            fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        exists ? 0600 : 0666);
            if (fd >= 0) registered_ = LiveTempFile(candidate);
        }
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throwSystemError(target_, "create");
        }
        tempPath_ = candidate;
        file_ = BinaryFile::fromDescriptor(fd, target_);
        file_.setEarlyWriteback(kEarlyWriteback);
        return;
    }
    throw FileError(target_, "create", "no unique temporary name is free");
}

bool AtomicFile::linkIn() {
    const int fd = file_.descriptor();
    if (faultableLinkIn(fd, finalPath_.c_str()) == 0) return true;
    if (errno != EEXIST) throwSystemError(target_, "create");
    // Someone made the name meanwhile: the file takes a temporary name and replaces it.
    const std::string dir = directoryPart(finalPath_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = dir + temporaryName();
        SignalsHeld held;
        if (faultableLinkIn(fd, candidate.c_str()) == 0) {
            registered_ = LiveTempFile(candidate);
            tempPath_ = candidate;
            return false;
        }
        if (errno != EEXIST) throwSystemError(target_, "create");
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

void AtomicFile::keepPermissions() {
    if (!keepOwner_) return;
    const int fd = file_.descriptor();
    // After the last write (a write by an unprivileged process clears the set-id bits), and the
    // owner before the mode (a change of owner clears them too).
    if (::fchown(fd, owner_, group_) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), group_);
    if (faultableFchmod(fd, mode_) != 0) throwSystemError(target_, "keep the permissions of");
    struct stat st {};
    if (::fstat(fd, &st) != 0) throwSystemError(target_, "keep the permissions of");
    // A set-id bit means something only with the owner or group it came with.
    const bool setIdMoved =
        ((mode_ & S_ISUID) && st.st_uid != owner_) || ((mode_ & S_ISGID) && st.st_gid != group_);
    if ((st.st_mode & 07777) != mode_ || setIdMoved)
        throw FileError(target_, "keep the permissions of",
                        "the new file cannot have them (mode " + octal(mode_) + " of user " +
                            std::to_string(owner_) + ", group " + std::to_string(group_) + ")");
}

void AtomicFile::prepare() {
    if (prepared_) return;
    file_.flush();
    keepPermissions();
    if (!DeferredSync::active()) file_.sync();
    if (!unnamed_) file_.close();  // an unnamed file is linked in through its descriptor
    prepared_ = true;
}

void AtomicFile::commit() { commit({}, {}); }

void AtomicFile::commit(const std::function<void()>& beforeRename, const std::function<void()>& afterRename) {
    prepare();
    if (beforeRename) beforeRename();
    if (unnamed_ && linkIn()) {
        committed_ = true;
    } else {
        file_.close();
        SignalsHeld held;
        FileLock::carryOver(finalPath_, tempPath_);
        if (faultableRename(tempPath_.c_str(), finalPath_.c_str()) != 0) throwSystemError(target_, "replace");
        committed_ = true;
        registered_.forget();
    }
    if (afterRename) afterRename();
    file_.close();
    if (DeferredSync* deferred = DeferredSync::active())
        deferred->add(finalPath_);
    else
        syncDirectoryOf(finalPath_);
}

void writeFileAtomically(const std::string& target, const void* bytes, std::size_t count) {
    AtomicFile atomic(target);
    atomic.file().writeThrough(bytes, count);
    atomic.commit();
}

void refuseToReplaceSource(const std::string& target, const std::string& source) {
    if (!source.empty()) refuseToReplaceSource(target, stampOf(source));
}

void refuseToReplaceSource(const std::string& target, const Stamp& source) {
    struct stat st {};
    if (source.known() && ::stat(target.c_str(), &st) == 0 && st.st_dev == source.device &&
        st.st_ino == source.inode)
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

#include "BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "FileError.h"
#include "FileFaults.h"

namespace yax {

namespace {
// The write buffer's size, and the boundaries of the file it is written at: whole pages of the
// page cache filled at once cost the kernel's write path far less than many partial ones.
constexpr std::size_t kGatherSize = 1024 * 1024;
constexpr std::size_t kCopyStep = 1024 * 1024;
constexpr std::int64_t kPageSize = 4096;
// The system copies aligned ranges in steps that end on multiples of this size, so that the
// early writeback starts after each step instead of after the whole range, the final flush has
// little left to do (measured: 32 MiB steps about 15% faster for a 150 MB file than one call for
// all of it), and no step straddles the page cache's large pages.
constexpr std::int64_t kSystemCopyStep = 32 * 1024 * 1024;
// Shorter ranges are gathered even when aligned: one system call per small range costs more.
constexpr std::int64_t kSystemCopyMinimum = 1024 * 1024;
// The most one write call hands the page cache. A longer call makes it take folios as large as
// the write (1 MiB), which comes slowly from memory whose large free blocks are fragmented or
// were handed back to the host of a virtual machine (free page reporting): each page is then
// faulted in again while it is cleared. Measured: 1 MiB writes of a new 150 MB file now and then
// stalled at 3 ms each (four times a copy's time); 256 KiB writes, just as fast otherwise, never.
constexpr std::size_t kWriteStep = 256 * 1024;

struct Free {
    void operator()(void* p) const { std::free(p); }
};
// One spare buffer per thread, so that writing many small files one after another does not
// map and unmap a buffer for each.
thread_local std::unique_ptr<std::uint8_t, Free> spareBuffer;

std::uint8_t* takeBuffer() {
    if (spareBuffer) return spareBuffer.release();
    return static_cast<std::uint8_t*>(std::aligned_alloc(kPageSize, kGatherSize));
}

void giveBack(std::uint8_t* buffer) {
    if (!buffer) return;
    if (spareBuffer)
        std::free(buffer);
    else
        spareBuffer.reset(buffer);
}
}  // namespace

namespace {

// /proc and /sys show "regular" files whose size says nothing about what a read gives.
bool onPseudoFileSystem(int fd) {
    constexpr long kProcMagic = 0x9fa0, kSysfsMagic = 0x62656572;
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && (fs.f_type == kProcMagic || fs.f_type == kSysfsMagic);
}

}  // namespace

std::string readProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return "does not exist";
    try {
        BinaryFile::openRead(path);
        return {};
    } catch (const FileError& error) {
        return "cannot be read (" + error.reason() + ")";
    }
}

BinaryFile BinaryFile::openRead(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throwSystemError(path, "open");
    BinaryFile file(fd, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) throwSystemError(path, "open");
    if (S_ISDIR(st.st_mode)) throw FileError(path, "open", "it is a directory");
    if (!S_ISREG(st.st_mode) || onPseudoFileSystem(fd))
        throw FileError(path, "open", "it is not a regular file");
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(other.fd_),
      path_(std::move(other.path_)),
      position_(other.position_),
      buffer_(other.buffer_),
      buffered_(other.buffered_),
      writebackStep_(other.writebackStep_),
      writebackFrom_(other.writebackFrom_) {
    other.fd_ = -1;
    other.buffer_ = nullptr;
    other.buffered_ = 0;
}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        closeQuietly();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        position_ = other.position_;
        buffer_ = other.buffer_;
        buffered_ = other.buffered_;
        writebackStep_ = other.writebackStep_;
        writebackFrom_ = other.writebackFrom_;
        other.fd_ = -1;
        other.buffer_ = nullptr;
        other.buffered_ = 0;
    }
    return *this;
}

BinaryFile::~BinaryFile() { closeQuietly(); }

void BinaryFile::releaseBuffer() noexcept {
    giveBack(buffer_);
    buffer_ = nullptr;
    buffered_ = 0;
}

void BinaryFile::closeQuietly() noexcept {
    if (fd_ >= 0) {
        try {
            flushBuffer();
        } catch (...) {
        }
        ::close(fd_);
        fd_ = -1;
    }
    releaseBuffer();
}

void BinaryFile::close() {
    if (fd_ < 0) return;
    try {
        flushBuffer();
    } catch (...) {
        closeQuietly();
        throw;
    }
    releaseBuffer();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throwSystemError(path_, "close");
}

void BinaryFile::writeAll(const std::uint8_t* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = faultableWrite(fd_, bytes + done, std::min(count - done, kWriteStep));
        if (n < 0) {
            if (errno == EINTR) continue;
            throwSystemError(path_, "write");
        }
        done += static_cast<std::size_t>(n);
    }
}

void BinaryFile::flushBuffer() {
    if (buffered_ == 0) return;
    const std::size_t count = buffered_;
    buffered_ = 0;  // a failed write leaves nothing to write again
    writeAll(buffer_, count);
    startWriteback();
}

std::size_t BinaryFile::bufferRoom() {
    if (!buffer_) {
        buffer_ = takeBuffer();
        if (!buffer_) throw FileError(path_, "write", "out of memory");
    }
    const auto start = static_cast<std::size_t>(position_) - buffered_;
    return kGatherSize - start % kGatherSize - buffered_;
}

void BinaryFile::startWriteback() {
    // Only a hint: the bytes before the position are handed to the disk now, not at sync().
    if (writebackStep_ <= 0 || position_ - writebackFrom_ < writebackStep_) return;
    ::sync_file_range(fd_, writebackFrom_, position_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = position_;
}

std::size_t BinaryFile::readSome(void* buffer, std::size_t count) {
    if (fd_ < 0) throw FileError(path_, "read", "file is not open");
    flushBuffer();
    std::size_t done = 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::read(fd_, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwSystemError(path_, "read");
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
}

void BinaryFile::requireEnd() {
    std::uint8_t extra;
    if (readSome(&extra, 1) != 0)
        throw FileError(path_, "read",
                        "it holds more than the " + std::to_string(position_ - 1) + " bytes its size gives");
}

void BinaryFile::read(void* buffer, std::size_t count) {
    if (readSome(buffer, count) != count) throw FileError(path_, "read", "unexpected end of file");
}

namespace {
// Room for `count` bytes of a file that holds `left` more: never more than it can deliver.
std::vector<std::uint8_t> roomToRead(const std::string& path, std::size_t count, std::int64_t left) {
    if (static_cast<std::int64_t>(count) > left) throw FileError(path, "read", "unexpected end of file");
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(count);
    } catch (const std::bad_alloc&) {
        throw FileError(path, "read", "out of memory");
    }
    return bytes;
}
}  // namespace

std::vector<std::uint8_t> BinaryFile::read(std::size_t count) {
    std::vector<std::uint8_t> bytes = roomToRead(path_, count, remaining());
    read(bytes.data(), count);
    return bytes;
}

std::size_t BinaryFile::readSomeAt(std::int64_t at, void* buffer, std::size_t count) const {
    if (fd_ < 0) throw FileError(path_, "read", "file is not open");
    std::size_t done = 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (done < count) {
        ssize_t n =
            ::pread(fd_, out + done, count - done, static_cast<off_t>(at + static_cast<std::int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            throwSystemError(path_, "read");
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::vector<std::uint8_t> BinaryFile::readAt(std::int64_t at, std::size_t count) const {
    std::vector<std::uint8_t> bytes = roomToRead(path_, count, readableSize() - at);
    if (readSomeAt(at, bytes.data(), count) != count)
        throw FileError(path_, "read", "unexpected end of file");
    return bytes;
}

std::int64_t BinaryFile::readableSize() const {
    if (fd_ < 0) throw FileError(path_, "read the size of", "file is not open");
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwSystemError(path_, "read the size of");
    return st.st_size;
}

void BinaryFile::write(const void* buffer, std::size_t count) {
    if (fd_ < 0) throw FileError(path_, "write", "file is not open");
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    while (count > 0) {
        if (buffered_ == 0 && position_ % static_cast<std::int64_t>(kGatherSize) == 0 &&
            count >= kGatherSize) {
            // Whole buffers' worth at a boundary go out as they are.
            const std::size_t whole = count / kGatherSize * kGatherSize;
            writeAll(in, whole);
            position_ += static_cast<std::int64_t>(whole);
            in += whole;
            count -= whole;
            startWriteback();
            continue;
        }
        const std::size_t room = bufferRoom();
        const std::size_t step = std::min(room, count);
        std::memcpy(buffer_ + buffered_, in, step);
        buffered_ += step;
        position_ += static_cast<std::int64_t>(step);
        in += step;
        count -= step;
        if (step == room) flushBuffer();
    }
}

void BinaryFile::writeThrough(const void* buffer, std::size_t count) {
    if (fd_ < 0) throw FileError(path_, "write", "file is not open");
    flushBuffer();
    writeAll(static_cast<const std::uint8_t*>(buffer), count);
    position_ += static_cast<std::int64_t>(count);
    startWriteback();
}

void BinaryFile::copyFrom(BinaryFile& from, std::int64_t at, std::int64_t count) {
    if (fd_ < 0) throw FileError(path_, "write", "file is not open");
    if (from.fd_ < 0) throw FileError(from.path_, "read", "file is not open");
    if (at < 0 || count < 0) throw FileError(from.path_, "read", "negative file position");
    from.flushBuffer();
    // The system copies ranges whose offsets differ by other than whole pages about half as fast
    // again as aligned ones, and a small range costs it a call of its own: those are gathered.
    if ((at - position_) % kPageSize == 0 && count >= kSystemCopyMinimum) {
        flushBuffer();
        if (systemCopy(from, at, count)) return;
    }
    gatherFrom(from, at, count);
}

bool BinaryFile::systemCopy(BinaryFile& from, std::int64_t& at, std::int64_t& count) {
    off_t in = at;
    while (count > 0) {
        // The first step ends on a step boundary of this file, and so does every one after it.
        const std::int64_t toBoundary = kSystemCopyStep - position_ % kSystemCopyStep;
        const auto step = static_cast<std::size_t>(std::min(count, toBoundary));
        const ssize_t n = writeFaultDue() ? -1 : ::copy_file_range(from.fd_, &in, fd_, nullptr, step, 0);
        if (n > 0) {
            count -= n;
            position_ += n;
            at = in;
            startWriteback();
            continue;
        }
        if (n == 0) throw FileError(from.path_, "read", "unexpected end of file");
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EBADF)
            throwSystemError(path_, "write");
        return false;  // the system cannot copy between these files: the rest is gathered
    }
    return true;
}

void BinaryFile::gatherFrom(BinaryFile& from, std::int64_t at, std::int64_t count) {
    while (count > 0) {
        const std::size_t room = bufferRoom();
        const auto step =
            static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(room)));
        std::size_t got = 0;
        while (got < step) {
            const ssize_t n =
                ::pread(from.fd_, buffer_ + buffered_ + got, step - got, at + static_cast<off_t>(got));
            if (n < 0) {
                if (errno == EINTR) continue;
                throwSystemError(from.path_, "read");
            }
            if (n == 0) throw FileError(from.path_, "read", "unexpected end of file");
            got += static_cast<std::size_t>(n);
        }
        buffered_ += step;
        position_ += static_cast<std::int64_t>(step);
        at += static_cast<std::int64_t>(step);
        count -= static_cast<std::int64_t>(step);
        if (step == room) flushBuffer();
    }
}

void BinaryFile::seek(std::int64_t position) {
    if (fd_ < 0) throw FileError(path_, "seek in", "file is not open");
    if (position < 0) throw FileError(path_, "seek in", "negative file position");
    flushBuffer();
    if (::lseek(fd_, position, SEEK_SET) < 0) throwSystemError(path_, "seek in");
    position_ = position;
}

std::int64_t BinaryFile::size() {
    if (fd_ < 0) throw FileError(path_, "read the size of", "file is not open");
    flushBuffer();
    return readableSize();
}

void BinaryFile::sync() {
    flushBuffer();
    if (faultableFsync(fd_) != 0) throwSystemError(path_, "write");
}

namespace {
Stamp stampFrom(const struct stat& st) {
    Stamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modifiedSeconds = st.st_mtim.tv_sec;
    s.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return s;
}
}  // namespace

Stamp BinaryFile::stamp() {
    if (fd_ < 0) throw FileError(path_, "read the state of", "file is not open");
    flushBuffer();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwSystemError(path_, "read the state of");
    return stampFrom(st);
}

Stamp stampOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? stampFrom(st) : Stamp{};
}

void requireUnchanged(BinaryFile& file, const Stamp& whenRead) {
    if (whenRead.known() && !(file.stamp() == whenRead))
        throw FileError(file.path(), "copy data from", "it changed on disk since it was read");
}

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    BinaryFile f = BinaryFile::openRead(path);
    std::vector<std::uint8_t> bytes = f.read(static_cast<std::size_t>(f.size()));
    f.requireEnd();
    return bytes;
}

std::vector<std::uint8_t> readWholeFile(const std::string& path, std::int64_t limit,
                                        const std::string& what) {
    BinaryFile f = BinaryFile::openRead(path);
    const std::int64_t size = f.size();
    if (size > limit)
        throw FileError(path, "read",
                        "it is too large for " + what + " (" + std::to_string(size) + " bytes)");
    std::vector<std::uint8_t> bytes = f.read(static_cast<std::size_t>(size));
    f.requireEnd();
    return bytes;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t fileSize(const std::string& path) { return BinaryFile::openRead(path).size(); }

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

void copyBytes(BinaryFile& from, BinaryFile& to, std::int64_t count) {
    if (count <= 0) return;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, kCopyStep)));
    while (count > 0) {
        std::size_t step = static_cast<std::size_t>(std::min<std::int64_t>(count, buffer.size()));
        from.read(buffer.data(), step);
        to.write(buffer.data(), step);
        count -= static_cast<std::int64_t>(step);
    }
}

}  // namespace yax

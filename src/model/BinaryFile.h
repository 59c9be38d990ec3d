// A binary file with byte-sized records: the core's only way to touch a file's contents.
// Every failure throws FileError naming the file, the operation and the system's reason.
// Writes are gathered in a page-aligned buffer that goes out when it reaches a 1 MiB boundary
// of the file, so small headers cost no system call each and many small copied ranges become
// few large writes of whole pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace yax {

// What identifies a file as the one that was read: a save that copies data from it refuses
// to when any of these changed.
struct Stamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;

    bool known() const { return size >= 0; }
    bool operator==(const Stamp&) const = default;
};

// Why `path` cannot be opened for reading: "does not exist", "cannot be read (REASON)", or ""
// when it can. The open commands say this, after the file's name, before they look inside.
std::string readProblem(const std::string& path);

class BinaryFile {
public:
    // Opens an existing regular file read-only. Anything else (a folder, a FIFO, a device, a
    // file of /proc or /sys) is refused without ever waiting on it.
    static BinaryFile openRead(const std::string& path);
    // Takes over an open descriptor; messages name the file `name`. Every file written goes
    // through AtomicFile, which makes its descriptors this way.
    static BinaryFile fromDescriptor(int fd, std::string name) { return BinaryFile(fd, std::move(name)); }

    BinaryFile() = default;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Reads exactly count bytes; a short read is an error ("unexpected end of file").
    void read(void* buffer, std::size_t count);
    std::vector<std::uint8_t> read(std::size_t count);
    // Reads up to count bytes; returns how many were read (0 at the end of the file).
    std::size_t readSome(void* buffer, std::size_t count);
    // After reading what the file's size gave: refuses a file that holds more (a file of a
    // pseudo file system, whose size says nothing about its content, or one still growing).
    void requireEnd();

    // As readSome and read(count), at byte `at` of a file open for reading, without moving its
    // position: several threads may read one open file at once.
    std::size_t readSomeAt(std::int64_t at, void* buffer, std::size_t count) const;
    std::vector<std::uint8_t> readAt(std::int64_t at, std::size_t count) const;
    // As size(), for a file open for reading (nothing of it is buffered).
    std::int64_t readableSize() const;

    void write(const void* buffer, std::size_t count);
    void write(const std::vector<std::uint8_t>& bytes) { write(bytes.data(), bytes.size()); }
    // Writes the bytes at once, after anything buffered, not through the buffer: for a whole
    // file's content already in memory, which gathering would only copy once more.
    void writeThrough(const void* buffer, std::size_t count);

    // Appends count bytes of `from`, starting at its byte `at`, at this file's position. A large
    // range whose offsets differ by whole pages is copied by the system; anything else is read
    // straight into the write buffer. The position of `from` is not changed.
    void copyFrom(BinaryFile& from, std::int64_t at, std::int64_t count);

    void seek(std::int64_t position);
    std::int64_t position() const { return position_; }
    std::int64_t size();
    std::int64_t remaining() { return size() - position_; }

    // Hands buffered bytes to the system.
    void flush() { flushBuffer(); }
    // Flushes buffered bytes and asks the system to put the file on disk.
    void sync();
    // The open descriptor, for calls on the file itself (its mode, a lock); -1 when closed.
    int descriptor() const { return fd_; }
    // Asks the system to start writing every `bytes` written bytes to disk at once, so that a
    // final sync() of a large new file has little left to wait for (0: never).
    void setEarlyWriteback(std::int64_t bytes) { writebackStep_ = bytes; }
    void close();

    // Device, inode, size and modification time of the open file.
    Stamp stamp();

private:
    BinaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    void flushBuffer();
    void closeQuietly() noexcept;
    void releaseBuffer() noexcept;
    void startWriteback();
    void writeAll(const std::uint8_t* bytes, std::size_t count);
    // Room left in the write buffer before the next boundary; takes a buffer when there is none.
    std::size_t bufferRoom();
    void gatherFrom(BinaryFile& from, std::int64_t at, std::int64_t count);
    // Copies what it can; false (with `at` and `count` the rest) when the system cannot copy
    // between these files.
    bool systemCopy(BinaryFile& from, std::int64_t& at, std::int64_t& count);

    int fd_ = -1;
    std::string path_;
    std::int64_t position_ = 0;  // includes the bytes still in the buffer
    std::uint8_t* buffer_ = nullptr;
    std::size_t buffered_ = 0;
    std::int64_t writebackStep_ = 0;
    std::int64_t writebackFrom_ = 0;
};

// Whole-file helpers. A file larger than `limit` is refused before anything is allocated,
// with a reason naming what kind of file it should be (`what`, e.g. "a mission file").
std::vector<std::uint8_t> readWholeFile(const std::string& path);
std::vector<std::uint8_t> readWholeFile(const std::string& path, std::int64_t limit, const std::string& what);
bool fileExists(const std::string& path);
// The size of a regular file (anything else is refused as openRead refuses it).
std::int64_t fileSize(const std::string& path);
// Whether two paths name the same file (after links); false when either does not exist.
bool sameFile(const std::string& a, const std::string& b);
// Refuses, as FileError "changed on disk since it was read", a file that is no longer the one
// read (a stamp that is not known is not checked).
void requireUnchanged(BinaryFile& file, const Stamp& whenRead);
// The stamp of the file `path` names (after links); unknown when there is none.
Stamp stampOf(const std::string& path);
// Copies count bytes from the current position of one file to another through a bounded buffer.
void copyBytes(BinaryFile& from, BinaryFile& to, std::int64_t count);

}  // namespace yax

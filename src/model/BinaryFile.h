// A binary file with byte-sized records: the core's only way to touch a file's contents.
// Every failure throws FileError naming the file, the operation and the system's reason.
// Writes are buffered so that callers may write small headers without a system call each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace yax {

class BinaryFile {
public:
    // Opens an existing file read-only.
    static BinaryFile openRead(const std::string& path);
    // Creates (or truncates) a file for writing; used for exports written under their own name.
    static BinaryFile create(const std::string& path);
    // Creates a new file that must not exist yet; never follows a symbolic link.
    // Returns a closed file (isOpen() false) when the name is already taken.
    static BinaryFile createExclusive(const std::string& path);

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

    void write(const void* buffer, std::size_t count);
    void write(const std::vector<std::uint8_t>& bytes) { write(bytes.data(), bytes.size()); }

    // Appends count bytes of `from`, starting at its byte `at`, at this file's position; the
    // system copies them without a round trip through the program where it can. The position
    // of `from` is not changed.
    void copyFrom(BinaryFile& from, std::int64_t at, std::int64_t count);

    void seek(std::int64_t position);
    std::int64_t position() const { return position_; }
    std::int64_t size();
    std::int64_t remaining() { return size() - position_; }

    // Flushes buffered bytes and asks the system to put the file on disk.
    void sync();
    // Asks the system to start writing every `bytes` written bytes to disk at once, so that a
    // final sync() of a large new file has little left to wait for (0: never).
    void setEarlyWriteback(std::int64_t bytes) { writebackStep_ = bytes; }
    void close();

private:
    BinaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    void flushBuffer();
    void closeQuietly() noexcept;
    void startWriteback();

    int fd_ = -1;
    std::string path_;
    std::int64_t position_ = 0;
    std::vector<std::uint8_t> writeBuffer_;
    std::int64_t writebackStep_ = 0;
    std::int64_t writebackFrom_ = 0;
};

// Whole-file helpers.
std::vector<std::uint8_t> readWholeFile(const std::string& path);
bool fileExists(const std::string& path);
std::int64_t fileSize(const std::string& path);
// Copies count bytes from the current position of one file to another through a bounded buffer.
void copyBytes(BinaryFile& from, BinaryFile& to, std::int64_t count);

}  // namespace yax

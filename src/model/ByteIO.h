// Little-endian reading and writing over byte buffers. Every read is bounds-checked:
// reading past the end throws FileError naming the buffer's source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "FileError.h"

namespace yax {

// The caller must have four bytes at p, as nothing is checked here. The bytes are joined as
// unsigned values by their place, so the host's byte order does not matter, and the last cast
// gives the sign: 01 02 00 00 gives 1 + 2 * 256 = 513, and FF FF FF FF gives -1.
inline std::int32_t getInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 |
                                     static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t getUInt16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
// Shifts the unsigned form of the value, so a negative one keeps its bit pattern: -2 goes out as
// FE FF FF FF, which getInt32 turns back into -2.
inline void putInt32(std::uint8_t* p, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void putUInt16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

// Reads a buffer it does not own, which must outlive the reader and the spans bytes() returns.
// pos_ never passes the buffer's size, and remaining() and need() rely on that for their
// subtractions.
class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> bytes, std::string source)
        : bytes_(bytes), source_(std::move(source)) {}

    std::size_t position() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }
    void seek(std::size_t position) {
        // Seeking to exactly the size is allowed: it is the end position, where atEnd() holds.
        if (position > bytes_.size()) fail();
        pos_ = position;
    }
    void skip(std::size_t count) { need(count), pos_ += count; }

    // The check comes before the position moves, so a read that throws leaves the reader where it
    // was.
    std::uint8_t u8() { return need(1), bytes_[pos_++]; }
    std::uint16_t u16() {
        need(2);
        auto v = getUInt16(bytes_.data() + pos_);
        pos_ += 2;
        return v;
    }
    std::int32_t i32() {
        need(4);
        auto v = getInt32(bytes_.data() + pos_);
        pos_ += 4;
        return v;
    }
    std::uint32_t u32() { return static_cast<std::uint32_t>(i32()); }
    std::span<const std::uint8_t> bytes(std::size_t count) {
        need(count);
        auto s = bytes_.subspan(pos_, count);
        pos_ += count;
        return s;
    }
    void copyTo(void* out, std::size_t count) {
        auto s = bytes(count);
        // An empty span may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (count) std::memcpy(out, s.data(), count);
    }

private:
    void need(std::size_t count) const {
        // Compares with what is left instead of adding count to pos_, a sum that could wrap around
        // for a huge count and pass.
        if (count > bytes_.size() - pos_) fail();
    }
    [[noreturn]] void fail() const { throw FileError(source_, "read", "unexpected end of data"); }

    std::span<const std::uint8_t> bytes_;
    std::string source_;
    std::size_t pos_ = 0;
};

class ByteWriter {
public:
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    // Moves the bytes out, so this is the last call on a writer.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }
    std::size_t size() const { return bytes_.size(); }

    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) {
        std::uint8_t b[2];
        putUInt16(b, v);
        raw(b, 2);
    }
    void i32(std::int32_t v) {
        std::uint8_t b[4];
        putInt32(b, v);
        raw(b, 4);
    }
    void u32(std::uint32_t v) { i32(static_cast<std::int32_t>(v)); }
    void raw(const void* data, std::size_t count) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + count);
    }
    void raw(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    // Writes the characters alone, with neither a length nor a closing zero.
    void text(const std::string& s) { raw(s.data(), s.size()); }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace yax

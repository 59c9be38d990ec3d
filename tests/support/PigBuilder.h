// Builds small main PIG and patch files byte by byte for the tests, independently of the
// core's writers: headers as laid down for the format, data blocks packed in list order
// (or in reverse order, to test readers that must not assume packing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace yaxtest {

struct TestImage {
    std::string name;
    std::uint8_t frame = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t flags = 0;
    std::uint8_t avgColor = 0;
    Bytes data;
};

struct TestSound {
    std::string name;
    Bytes data;                    // its size is the length (and the data length)
    std::int32_t dataLength = -1;  // -1: the length
    std::int32_t length = -1;      // -1: the size of data; else data holds dataLength bytes
};

struct TestPig {
    std::int32_t headerOffset = 0;  // >= 10000: layout 1.4 with a prefix of that many bytes
    Bytes prefix;                   // when not empty: the prefix itself (its first 4 bytes are H)
    std::vector<TestImage> images;
    std::vector<TestSound> sounds;
    bool reverseData = false;
};

inline Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return b;
}

// An RLE-style block: its 4-byte total size, then filler.
inline Bytes compressedBlock(std::int32_t size, std::uint8_t seed) {
    Bytes b = pattern(static_cast<std::size_t>(size), seed);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(size) >> (8 * i));
    return b;
}

inline void appendName(Bytes& out, const std::string& name) {
    for (std::size_t i = 0; i < 8; ++i)
        out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
}

inline Bytes buildPig(const TestPig& pig) {
    Bytes out;
    if (!pig.prefix.empty()) {
        out = pig.prefix;
    } else if (pig.headerOffset > 0) {
        appendInt32(out, pig.headerOffset);
        Bytes rest = pattern(static_cast<std::size_t>(pig.headerOffset) - 4, 99);
        out.insert(out.end(), rest.begin(), rest.end());
    }
    appendInt32(out, static_cast<std::int32_t>(pig.images.size()));
    appendInt32(out, static_cast<std::int32_t>(pig.sounds.size()));

    std::vector<const Bytes*> blocks;
    for (const auto& image : pig.images) blocks.push_back(&image.data);
    for (const auto& sound : pig.sounds) blocks.push_back(&sound.data);
    std::vector<std::int32_t> offsets(blocks.size());
    std::int32_t running = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const std::size_t i = pig.reverseData ? blocks.size() - 1 - k : k;
        offsets[i] = running;
        running += static_cast<std::int32_t>(blocks[i]->size());
    }

    std::size_t index = 0;
    for (const auto& image : pig.images) {
        appendName(out, image.name);
        out.insert(out.end(), {image.frame, image.width, image.height, image.flags, image.avgColor});
        appendInt32(out, offsets[index++]);
    }
    for (const auto& sound : pig.sounds) {
        appendName(out, sound.name);
        const auto length = sound.length < 0 ? static_cast<std::int32_t>(sound.data.size()) : sound.length;
        appendInt32(out, length);
        appendInt32(out, sound.dataLength < 0 ? length : sound.dataLength);
        appendInt32(out, offsets[index++]);
    }
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const std::size_t i = pig.reverseData ? blocks.size() - 1 - k : k;
        out.insert(out.end(), blocks[i]->begin(), blocks[i]->end());
    }
    return out;
}

inline TestImage plainImage(const std::string& name, std::uint8_t width, std::uint8_t height,
                            std::uint8_t seed, std::uint8_t frame = 0) {
    const int realWidth = frame == 0x80 ? 320 : width;
    return TestImage{name, frame, width, height, 0, seed, pattern(std::size_t(realWidth) * height, seed)};
}

inline TestImage rleImage(const std::string& name, std::uint8_t width, std::uint8_t height, std::int32_t size,
                          std::uint8_t seed) {
    return TestImage{name, 0, width, height, 8 | 1, seed, compressedBlock(size, seed)};
}

inline TestSound testSound(const std::string& name, std::size_t length, std::uint8_t seed) {
    return TestSound{name, pattern(length, seed)};
}

}  // namespace yaxtest

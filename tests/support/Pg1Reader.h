// A reader of per-level custom data files (".pg1") that does what the engine port DXX-Rebirth
// does with one, written from the port's description rather than from our writer: the first
// value decides the layout (at most 1800: counts at 0; else, below the file size, an offset to
// the counts), more than 1799 images or 249 sounds is refused, an image is named NAME or
// NAME#n when its frame byte has bit 0x40 (n = the low six bits), its width gains 256 with bit
// 0x80, an RLE image (flag 8) is as long as its leading 32-bit size, a sound is `length` raw bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yaxtest {

struct Pg1Image {
    std::string name;  // with "#n" for a frame
    int width = 0, height = 0, flags = 0;
    std::vector<std::uint8_t> data;
};

struct Pg1Sound {
    std::string name;
    std::vector<std::uint8_t> data;
};

struct Pg1 {
    std::vector<Pg1Image> images;
    std::vector<Pg1Sound> sounds;
};

namespace pg1detail {
inline std::int64_t le32(const std::vector<std::uint8_t>& b, std::int64_t at) {
    if (at < 0 || at + 4 > static_cast<std::int64_t>(b.size())) return -1;
    const auto u =
        static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24);
    return static_cast<std::int32_t>(u);
}
inline std::string name8(const std::vector<std::uint8_t>& b, std::int64_t at) {
    std::string s;
    for (int i = 0; i < 8 && b[at + i]; ++i) s += static_cast<char>(b[at + i]);
    return s;
}
}  // namespace pg1detail

// nullopt where the port would refuse the file (or a read would leave it).
inline std::optional<Pg1> readPg1(const std::vector<std::uint8_t>& b) {
    using namespace pg1detail;
    const std::int64_t size = static_cast<std::int64_t>(b.size());
    std::int64_t first = le32(b, 0);
    if (first < 0) return std::nullopt;
    std::int64_t counts = 0;
    if (first > 1800) {
        if (first >= size) return std::nullopt;
        counts = first;
    }
    const std::int64_t nb = le32(b, counts), ns = le32(b, counts + 4);
    if (nb < 0 || ns < 0 || nb >= 1800 || ns >= 250) return std::nullopt;
    const std::int64_t data = counts + 8 + 17 * nb + 20 * ns;
    if (data > size) return std::nullopt;
    Pg1 out;
    for (std::int64_t i = 0; i < nb; ++i) {
        const std::int64_t h = counts + 8 + 17 * i;
        Pg1Image image;
        const int dflags = b[h + 8];
        image.name = name8(b, h);
        if (dflags & 64) image.name += "#" + std::to_string(dflags & 63);
        image.width = b[h + 9] + ((dflags & 128) ? 256 : 0);
        image.height = b[h + 10];
        image.flags = b[h + 11] & (1 | 2 | 4 | 8);
        const std::int64_t at = data + le32(b, h + 13);
        const std::int64_t length =
            (image.flags & 8) ? le32(b, at) : std::int64_t{image.width} * image.height;
        if (length < 0 || at + length > size) return std::nullopt;
        image.data.assign(b.begin() + at, b.begin() + at + length);
        out.images.push_back(std::move(image));
    }
    for (std::int64_t j = 0; j < ns; ++j) {
        const std::int64_t h = counts + 8 + 17 * nb + 20 * j;
        Pg1Sound sound;
        sound.name = name8(b, h);
        const std::int64_t length = le32(b, h + 8), at = data + le32(b, h + 16);
        if (length < 0 || at + length > size) return std::nullopt;
        sound.data.assign(b.begin() + at, b.begin() + at + length);
        out.sounds.push_back(std::move(sound));
    }
    return out;
}

}  // namespace yaxtest

// Synthetic images and sounds for demo and benchmark PIG files. Everything is computed from
// the resource's number, so the same call always gives the same bytes.
//
// Images cycle through six kinds: 64x64, 128x128, two 320x200 wide stills (frame byte 0x80),
// 200x200 (all plain), and a 128x128 image in RLE form (literal pixels and runs, closed
// by the end-of-row code 0xE0, with its size prefix and per-row size table). Sounds are
// 8-bit unsigned triangle waves of 40000 to 65000 samples.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ByteIO.h"
#include "Pig.h"
#include "Records.h"

namespace yaxdemo {

inline void setName(std::array<std::uint8_t, 8>& field, std::string& name, const std::string& text) {
    field.fill(0);
    for (std::size_t i = 0; i < field.size() && i < text.size(); ++i)
        field[i] = static_cast<std::uint8_t>(text[i]);
    name = text.substr(0, 8);
}

// A 128 x 128 RLE block: each row has 64 literal pixels, then runs covering the other 64.
inline std::vector<std::uint8_t> rleStripes(int height, int seed) {
    std::vector<std::uint8_t> rows, sizes;
    for (int y = 0; y < height; ++y) {
        const std::size_t start = rows.size();
        for (int x = 0; x < 64; ++x) rows.push_back(static_cast<std::uint8_t>((x + y + seed) % 224));
        for (int left = 64; left > 0; left -= 31) {
            rows.push_back(static_cast<std::uint8_t>(0xE0 | (left < 31 ? left : 31)));
            rows.push_back(static_cast<std::uint8_t>((y * 3 + seed) & 0xFF));
        }
        rows.push_back(0xE0);
        sizes.push_back(static_cast<std::uint8_t>(rows.size() - start));
    }
    std::vector<std::uint8_t> block(4);
    yax::putInt32(block.data(), static_cast<std::int32_t>(4 + sizes.size() + rows.size()));
    block.insert(block.end(), sizes.begin(), sizes.end());
    block.insert(block.end(), rows.begin(), rows.end());
    return block;
}

// Image number `index`, holding its data as a block.
inline std::unique_ptr<yax::TTexture> demoImage(int index) {
    auto image = std::make_unique<yax::TTexture>();
    char name[16];
    std::snprintf(name, sizeof name, "img%04d", index % 10000);
    setName(image->DiskName, image->Name, name);
    image->AvgColor = static_cast<std::uint8_t>(index);
    struct Kind {
        int width, height;
        std::uint8_t frame;
    };
    static const Kind kinds[] = {
        {64, 64, 0}, {128, 128, 0}, {320, 200, 0x80}, {320, 200, 0x80}, {200, 200, 0}};
    const int kind = index % 6;
    if (kind == 5) {
        image->Width = image->Height = 128;
        image->Flags = yax::texture_flags::kCompressed | yax::texture_flags::kTransparent;
        image->DataHandle = rleStripes(128, index);
    } else {
        const Kind& k = kinds[kind];
        image->Width = static_cast<std::uint16_t>(k.width);
        image->Height = static_cast<std::uint16_t>(k.height);
        image->FrameFlags = k.frame;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(k.width) * k.height);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>((i % k.width) ^ (i / k.width) ^ index);
        image->DataHandle = std::move(pixels);
    }
    image->WidthByte =
        image->FrameFlags == yax::TTexture::kWideStill ? 64 : static_cast<std::uint8_t>(image->Width);
    image->HeightByte = static_cast<std::uint8_t>(image->Height);
    return image;
}

// Sound number `index`, holding its samples as a block; `seed` varies the wave.
inline std::unique_ptr<yax::TSound> demoSound(int index, int seed = 0) {
    auto sound = std::make_unique<yax::TSound>();
    char name[16];
    std::snprintf(name, sizeof name, "snd%04d", index % 10000);
    setName(sound->DiskName, sound->Name, name);
    const int length = 40000 + (index * 7919) % 25000;
    const int period = 20 + (index + seed) % 80;
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const int phase = i % period;
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(128 + (phase < period / 2 ? phase : period - phase) * 100 / period);
    }
    sound->Length = sound->DataLength = length;
    sound->DataHandle = std::move(samples);
    return sound;
}

// A whole main PIG (layout 1.0) of `images` images and `sounds` sounds, every one in memory.
inline yax::PigContents demoPig(int images, int sounds) {
    yax::PigContents pig;
    for (int i = 0; i < images; ++i) pig.images.push_back(demoImage(i));
    for (int j = 0; j < sounds; ++j) pig.sounds.push_back(demoSound(j));
    return pig;
}

}  // namespace yaxdemo

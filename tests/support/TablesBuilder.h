// Builds the game's tables for the tests byte by byte, from the layout of the tables block of a
// layout-1.4 main PIG and of bitmaps.bin, independently of the core's readers: fixed-length
// arrays at their offsets, counts as given (so a test can make them wrong).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace yaxtest {

// An animation that putClip lays out as an 82-byte record. Its frames start at byte 18, so 32 of
// them fit ((82 - 18) / 2).
struct TablesClip {
    std::vector<std::int16_t> frames;  // bitmap indexes (PIG image i is i + 1)
    std::uint8_t sound = 255;
};

// Input of buildTablesBlock. The stored counts are taken from the vector sizes, so a test changes
// a count by changing a vector's length. Index fields mostly default to -1 or 255, because 0 would
// be a real index.
struct TestTables {
    std::vector<std::int16_t> textures;  // texture -> bitmap index
    // Written by its own length; the count stored in the block comes from textures alone.
    std::vector<std::string> textureNames;
    std::vector<TablesClip> vclips;
    struct Effect {
        TablesClip clip;
        std::int16_t destroyedTexture = -1;
    };
    std::vector<Effect> effects;
    struct WallAnim {
        std::vector<std::uint16_t> frames;  // texture indexes
        std::uint8_t openSound = 255, closeSound = 255;
        std::int16_t flags = 0;
    };
    std::vector<WallAnim> wallAnims;
    struct Robot {
        std::int32_t model = -1;
        std::uint8_t seeSound = 255;
    };
    std::vector<Robot> robots;
    struct Weapon {
        std::uint8_t render = 255;
        std::int8_t flashClip = -1;
        std::int16_t flashSound = -1;
        std::int16_t picture = 0;
    };
    std::vector<Weapon> weapons;
    struct Powerup {
        std::int32_t clip = -1;
        std::int32_t hitSound = -1;
    };
    std::vector<Powerup> powerups;
    struct Model {
        std::uint8_t textures = 0;
        std::uint16_t firstTexture = 0;  // ObjBitmapPtrs index
        // Bytes reserved for this model behind all the model headers; they stay zero.
        std::uint32_t dataSize = 16;
    };
    std::vector<Model> models;
    std::array<std::int16_t, 80> gauges{};
    std::vector<std::int16_t> objBitmaps, objBitmapPtrs;  // up to 210 each
    std::int32_t shipModel = -1;
    std::vector<std::int16_t> cockpits;
    // Filled by a lambda because plain {} would make every entry 0 rather than 255.
    std::array<std::uint8_t, 250> sounds = [] {
        std::array<std::uint8_t, 250> none{};
        none.fill(255);
        return none;
    }();
};

// Stores the low `size` bytes of value, lowest first, and grows the buffer with zeros when the
// field ends past it. Negative values arrive sign-extended, so -1 gives 0xFF in every byte at any
// size.
inline void putAt(Bytes& b, std::size_t at, std::int64_t value, int size) {
    if (b.size() < at + static_cast<std::size_t>(size)) b.resize(at + static_cast<std::size_t>(size), 0);
    for (int i = 0; i < size; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void putClip(Bytes& b, std::size_t at, const TablesClip& clip) {
    putAt(b, at + 4, static_cast<std::int32_t>(clip.frames.size()), 4);
    putAt(b, at + 16, clip.sound, 1);
    for (std::size_t k = 0; k < clip.frames.size(); ++k) putAt(b, at + 18 + 2 * k, clip.frames[k], 2);
}

// The prefix of a layout-1.4 PIG: H at 0 (the size of what is returned), then the tables.
inline Bytes buildTablesBlock(const TestTables& t) {
    // The fixed part ends after the model count at 61750. Sections before that sit at absolute
    // offsets and are written in rising order, with no check that a table fits its room.
    Bytes b(61754, 0);
    putAt(b, 4, std::int64_t(t.textures.size()), 4);
    // 800 indexes fit before the names at 1608 (8 + 2 * 800).
    for (std::size_t i = 0; i < t.textures.size(); ++i) putAt(b, 8 + 2 * i, t.textures[i], 2);
    // Names take 26 bytes each and are cut at 12 characters; the zero fill ends them. These writes
    // index the buffer directly and do not grow it as putAt does.
    for (std::size_t i = 0; i < t.textureNames.size(); ++i)
        for (std::size_t k = 0; k < t.textureNames[i].size() && k < 12; ++k)
            b[1608 + 26 * i + k] = static_cast<std::uint8_t>(t.textureNames[i][k]);
    putAt(b, 22908, std::int64_t(t.vclips.size()), 4);
    // Room for 70 clips: 22912 + 82 * 70 = 28652, where the effect count follows. A 71st would
    // begin on that count and have its first bytes overwritten by it.
    for (std::size_t v = 0; v < t.vclips.size(); ++v) putClip(b, 22912 + 82 * v, t.vclips[v]);
    putAt(b, 28652, std::int64_t(t.effects.size()), 4);
    for (std::size_t e = 0; e < t.effects.size(); ++e) {
        const std::size_t at = 28656 + 130 * e;
        putClip(b, at, t.effects[e].clip);
        // Fields that TestTables does not offer get -1 or 255 here, as they do for robots and
        // weapons below, since the zero fill would read as index 0.
        putAt(b, at + 92, -1, 2);
        putAt(b, at + 102, t.effects[e].destroyedTexture, 2);
        putAt(b, at + 106, 255, 1);
        putAt(b, at + 118, 255, 1);
    }
    putAt(b, 36456, std::int64_t(t.wallAnims.size()), 4);
    for (std::size_t w = 0; w < t.wallAnims.size(); ++w) {
        const std::size_t at = 36460 + 66 * w;
        putAt(b, at + 4, std::int64_t(t.wallAnims[w].frames.size()), 2);
        // 20 frames fit before the sound at byte 46 (6 + 2 * 20).
        for (std::size_t k = 0; k < t.wallAnims[w].frames.size(); ++k)
            putAt(b, at + 6 + 2 * k, t.wallAnims[w].frames[k], 2);
        putAt(b, at + 46, t.wallAnims[w].openSound, 1);
        putAt(b, at + 48, t.wallAnims[w].closeSound, 1);
        putAt(b, at + 50, t.wallAnims[w].flags, 2);
    }
    putAt(b, 38440, std::int64_t(t.robots.size()), 4);
    for (std::size_t r = 0; r < t.robots.size(); ++r) {
        const std::size_t at = 38444 + 486 * r;
        putAt(b, at, t.robots[r].model, 4);
        for (std::size_t f : {112u, 114u, 116u, 118u}) putAt(b, at + f, -1, 2);
        putAt(b, at + 299, t.robots[r].seeSound, 1);
        putAt(b, at + 300, 255, 1);
        putAt(b, at + 301, 255, 1);
    }
    putAt(b, 57828, std::int64_t(t.weapons.size()), 4);
    for (std::size_t w = 0; w < t.weapons.size(); ++w) {
        const std::size_t at = 57832 + 115 * w;
        putAt(b, at, t.weapons[w].render, 1);
        putAt(b, at + 4, t.weapons[w].flashClip, 1);
        putAt(b, at + 5, t.weapons[w].flashSound, 2);
        for (std::size_t f : {7u, 10u, 15u}) putAt(b, at + f, -1, 1);
        for (std::size_t f : {8u, 11u}) putAt(b, at + f, -1, 2);
        putAt(b, at + 113, t.weapons[w].picture, 2);
    }
    putAt(b, 61282, std::int64_t(t.powerups.size()), 4);
    for (std::size_t p = 0; p < t.powerups.size(); ++p) {
        putAt(b, 61286 + 16 * p, t.powerups[p].clip, 4);
        putAt(b, 61286 + 16 * p + 4, t.powerups[p].hitSound, 4);
    }
    putAt(b, 61750, std::int64_t(t.models.size()), 4);
    // From here on offsets depend on the models: first all the 734-byte headers, then all the data
    // blocks in the same order.
    std::size_t at = 61754;
    for (const auto& m : t.models) {
        putAt(b, at + 4, m.dataSize, 4);
        putAt(b, at + 730, m.textures, 1);
        putAt(b, at + 731, m.firstTexture, 2);
        at += 734;
    }
    // Only steps over the model data; the next putAt beyond it grows the buffer and leaves the gap
    // zero.
    for (const auto& m : t.models) at += m.dataSize;
    // Base of everything behind the models. Two models with 16 data bytes each give 61754 + 2 *
    // 734 + 2 * 16 = 63254.
    const std::size_t g = at;
    for (std::size_t k = 0; k < 80; ++k) putAt(b, g + 2 * k, t.gauges[k], 2);
    for (std::size_t m = 0; m < 170; ++m) putAt(b, g + 160 + 4 * m, -1, 4);  // no dying or dead models
    // 210 entries of 2 bytes reach exactly to the pointers at 1260; further ones would be partly
    // overwritten by them.
    for (std::size_t k = 0; k < t.objBitmaps.size(); ++k) putAt(b, g + 840 + 2 * k, t.objBitmaps[k], 2);
    for (std::size_t k = 0; k < t.objBitmapPtrs.size(); ++k)
        putAt(b, g + 1260 + 2 * k, t.objBitmapPtrs[k], 2);
    putAt(b, g + 1680, t.shipModel, 4);
    putAt(b, g + 1684, -1, 4);
    putAt(b, g + 1812, std::int64_t(t.cockpits.size()), 4);
    // Four cockpits fit before the sounds at 1824.
    for (std::size_t k = 0; k < t.cockpits.size(); ++k) putAt(b, g + 1816 + 2 * k, t.cockpits[k], 2);
    for (std::size_t k = 0; k < 250; ++k) putAt(b, g + 1824 + k, t.sounds[k], 1);
    putAt(b, g + 2324, 0, 4);
    putAt(b, g + 2928, -1, 4);
    putAt(b, g + 3040 - 1, 0, 1);  // through the reactor and exit fields
    b.resize(std::max<std::size_t>(b.size(), 10000), 0);
    // Has to come last, when the size is final. Without models it is 61754 + 3040 = 64794.
    putAt(b, 0, std::int64_t(b.size()), 4);
    return b;
}

// bitmaps.bin from its text: every byte but line ends encoded (rotate right 1, XOR 0xD3,
// rotate right 1), the inverse of the game's decoding.
inline Bytes encodeBin(const std::string& text) {
    // For example 'A' (0x41) rotates to 0xA0, becomes 0x73 after the XOR and is stored as 0xB9. No
    // ASCII character encodes to a line end, so the line structure of such text survives.
    Bytes out;
    for (char ch : text) {
        auto c = static_cast<std::uint8_t>(ch);
        if (c == '\n' || c == '\r') {
            out.push_back(c);
            continue;
        }
        auto rotr = [](std::uint8_t v) { return static_cast<std::uint8_t>(v >> 1 | v << 7); };
        out.push_back(rotr(static_cast<std::uint8_t>(rotr(c) ^ 0xD3)));
    }
    return out;
}

}  // namespace yaxtest

/*
 * Decodes in one pass, carrying the predictor and the step index from each code to the next, so a
 * sound can only be decoded from its start.
 */
#include "Adpcm.h"

#include <algorithm>
#include <array>

namespace yax {

namespace {

// Bit 3 of a code is only the sign, so both halves are alike.
constexpr std::array<int, 16> kIndexChange{-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::array<int, 89> kSteps{
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

}  // namespace

std::vector<std::uint8_t> decodeImaAdpcm(std::span<const std::uint8_t> codes, std::size_t samples) {
    // Keeps codes[i / 2] in range; empty codes give an empty result.
    samples = std::min(samples, codes.size() * 2);
    std::vector<std::uint8_t> out(samples);
    int predictor = 0, index = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        const int code = (i % 2 == 0) ? codes[i / 2] & 15 : codes[i / 2] >> 4;
        const int step = kSteps[static_cast<std::size_t>(index)];
        // Each shift truncates on its own: step 7 with code 7 gives 0 + 7 + 3 + 1 = 11, while 7 *
        // 15 / 8 would give 13.
        int diff = step >> 3;
        if (code & 4) diff += step;
        if (code & 2) diff += step >> 1;
        if (code & 1) diff += step >> 2;
        predictor = std::clamp(code & 8 ? predictor - diff : predictor + diff, -32768, 32767);
        out[i] = static_cast<std::uint8_t>(((predictor >> 8) & 255) ^ 0x80);
        // Changed after the step was used, so it takes effect from the next code; the clamp keeps
        // it inside kSteps.
        index = std::clamp(index + kIndexChange[static_cast<std::size_t>(code)], 0, 88);
    }
    return out;
}

}  // namespace yax

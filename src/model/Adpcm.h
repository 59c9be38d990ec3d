// The 4-bit IMA-ADPCM of the shareware PIG's sounds.
//
// Layout: each byte holds two codes, the low nibble first. Decoding starts with predictor 0,
// step index 0 (step 7); each code moves the 16-bit predictor by the standard IMA rule, and each
// output sample is the predictor's high byte XOR 0x80 (8-bit unsigned). A byte gives two
// samples, so a sound of Length samples stores about Length / 2 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace yax {

// The first `samples` samples the codes in `codes` give (never more than two per byte: a
// shorter result when the codes run out).
std::vector<std::uint8_t> decodeImaAdpcm(std::span<const std::uint8_t> codes, std::size_t samples);

}  // namespace yax

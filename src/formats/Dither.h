// Direct-colour pictures (24-bit BMP, grey and RGB PNG) matched to the game palette, row by
// row, top row first: each pixel to its nearest game colour, or with Floyd-Steinberg error
// diffusion, which spreads each pixel's error to its neighbours (7/16 right; 3/16, 5/16 and
// 1/16 below left, below and below right) so that smooth gradients keep their shading.
// Dithering never produces indices 254 and 255 (see-through and transparent), since a speck
// of them would punch holes in the image; a fully transparent pixel still becomes 255.
#pragma once

#include <cstdint>
#include <vector>

#include "Bmp.h"
#include "DescTables.h"

namespace yax {

class TrueColorMatcher {
public:
    // Pixels of 4 bytes (red, green, blue, alpha), or of 3 without `alpha`.
    TrueColorMatcher(const GameColorTable& colors, int width, bool dither, bool alpha = true);
    // One row of `width` pixels into `width` indices.
    void matchRow(const std::uint8_t* pixels, std::uint8_t* out);

private:
    void ditherRow(const std::uint8_t* pixels, std::uint8_t* out);

    const GameColorTable& colors_;
    int width_;
    bool dither_;
    int step_;  // bytes per pixel
    ColorMatcher matcher_;
    // Errors carried into this row and the next, 16 times their size, per channel, with one
    // spare column at each side so the neighbours of the edge pixels need no test.
    std::vector<int> current_, next_;
};

}  // namespace yax

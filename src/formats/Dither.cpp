/*
 * Turns rows of true-colour pixels into palette indexes, either by nearest colour alone or with
 * Floyd-Steinberg dithering. Dithering carries error from one matchRow call to the next in two row
 * buffers, so rows must arrive in image order and each image needs its own matcher. With four-byte
 * pixels, an alpha of 0 gives the transparent index.
 */
#include "Dither.h"

#include <algorithm>

namespace yax {

namespace {

constexpr std::uint8_t kTransparentIndex = 255;
constexpr int kDitherColors = 254;  // 0..253: never see-through or transparent

// A sixteenth of the carried error, rounded to nearest (halves away from zero).
int sixteenth(int error) { return error >= 0 ? (error + 8) / 16 : -((8 - error) / 16); }

}  // namespace

TrueColorMatcher::TrueColorMatcher(const GameColorTable& colors, int width, bool dither, bool alpha)
    : colors_(colors),
      width_(std::max(width, 0)),
      dither_(dither),
      step_(alpha ? 4 : 3),
      matcher_(colors, dither ? kDitherColors : 256) {
    if (dither_) {
        // Three channels per pixel plus a spare pixel at each end, so error pushed past either
        // edge needs no check and is never read.
        current_.assign(3 * (static_cast<std::size_t>(width_) + 2), 0);
        next_.assign(current_.size(), 0);
    }
}

void TrueColorMatcher::matchRow(const std::uint8_t* pixels, std::uint8_t* out) {
    if (dither_) return ditherRow(pixels, out);
    if (step_ == 3) {
        for (int x = 0; x < width_; ++x, pixels += 3) out[x] = matcher_.nearest(pixels[0], pixels[1], pixels[2], 0);
        return;
    }
    for (int x = 0; x < width_; ++x, pixels += 4)
        out[x] = pixels[3] == 0 ? kTransparentIndex : matcher_.nearest(pixels[0], pixels[1], pixels[2], 0);
}

void TrueColorMatcher::ditherRow(const std::uint8_t* rgba, std::uint8_t* out) {
    const bool alpha = step_ == 4;
    std::fill(next_.begin(), next_.end(), 0);
    for (int x = 0; x < width_; ++x, rgba += step_) {
        int* here = current_.data() + 3 * (x + 1);
        if (alpha && rgba[3] == 0) {  // a hole: it neither takes nor passes on error
            out[x] = kTransparentIndex;
            continue;
        }
        int wanted[3];
        // The sum is clamped before the error is measured, so overshoot is dropped: 254 with a
        // carried 40 becomes 257, then 255.
        for (int c = 0; c < 3; ++c) wanted[c] = std::clamp(rgba[c] + sixteenth(here[c]), 0, 255);
        const std::uint8_t index = matcher_.nearest(static_cast<std::uint8_t>(wanted[0]),
                                                    static_cast<std::uint8_t>(wanted[1]),
                                                    static_cast<std::uint8_t>(wanted[2]), 0);
        out[x] = index;
        const int got[3] = {colors_[index].red, colors_[index].green, colors_[index].blue};
        int* below = next_.data() + 3 * (x + 1);
        for (int c = 0; c < 3; ++c) {
            // Errors are kept in sixteenths and rounded only when used. An error of 10 sends 70
            // right and 30, 50 and 10 below, 160 in all.
            const int error = wanted[c] - got[c];
            here[c + 3] += 7 * error;
            below[c - 3] += 3 * error;
            below[c] += 5 * error;
            below[c + 3] += error;
        }
    }
    std::swap(current_, next_);
}

}  // namespace yax

// BMP import: the files of 1, 4, 8 or 24 bits the importer reads, turned into an 8-bit DIB of
// game palette indices (Bitmap.h), and the nearest-neighbour resize of a part of it.
//
// BMP file as read (little-endian):
//   0    2   "BM"
//   2    4   file size: the file's length, half of it, or 0
//   6    4   reserved
//   10   4   offset of the pixel rows (when it is at least 54; else they follow the colour table)
//   14   40  BITMAPINFOHEADER (size field exactly 40): width >= 0; height > 0 for bottom-up
//            rows, < 0 for top-down rows; bits per pixel 1, 4, 8 or 24 (low byte); compression
//            0; colours used (0: the full table of the bit count)
//   54   ... colour table, 4 bytes (blue, green, red, reserved) per entry; it ends at the
//            pixel-row offset at the latest
//   ...      |height| rows of RowBytes(width x bits) bytes; pixels packed most significant
//            bits first (1 and 4 bits), 24-bit pixels as blue, green, red
// A file whose table or rows would run past its end is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "DescTables.h"

namespace yax {

// Whether the file is a BMP the importer reads. A refusal has been shown (information box):
// "Compressed images not supported" or the file name followed by " is not a BMP bitmap file".
bool CheckBMPFile(const std::string& fileName);

// The picture as an 8-bit DIB in the game colours, rows bottom-up, padding 0. A bit count the
// importer does not read shows "Strange bitmap format (DescDIBFromFile)" in a "Problem" box and
// gives nothing; a file CheckBMPFile would refuse is a FileError naming it.
std::optional<Dib> DescDIBFromFile(const std::string& fileName, const GameColorTable& colors);
// The same from the bytes of a BMP file in memory; `source` names it in errors.
std::optional<Dib> DescDIBFromBytes(std::span<const std::uint8_t> bmp, const std::string& source,
                                    const GameColorTable& colors);

// The nearest game colour by the importer's distance: channels halved before they are
// compared, squares summed; an entry wins only when strictly nearer, so the lowest index wins
// among equals. Each distinct colour is searched once.
class ColorMatcher {
public:
    explicit ColorMatcher(const GameColorTable& colors);
    // The nearest index, or `none` when no entry is nearer than 32768.
    std::uint8_t nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t none);

private:
    int search(unsigned key) const;
    int lookup(unsigned key);
    void grow();
    std::size_t slotOf(unsigned key) const;

    static constexpr int kInitialShift = 32 - 10;  // 1024 slots to begin with

    std::uint8_t red_[256], green_[256], blue_[256];  // halved channels
    std::vector<std::uint32_t> cache_;                // key << 9 | result, open addressing
    std::size_t used_ = 0;
    int shift_ = kInitialShift;
    unsigned lastKey_ = ~0u;
    int lastResult_ = 0;
};

// A rectangle of a picture: left and top inclusive, right and bottom exclusive, y = 0 at the top.
struct ImportRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The `source` part of the picture resized to width x height without smoothing (each target
// pixel takes the source pixel under its centre); target pixels whose source lies outside the
// picture take the game colour nearest to black.
Dib stretchDib(const Dib& picture, const ImportRect& source, int width, int height);

}  // namespace yax

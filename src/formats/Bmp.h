// BMP import: the BMP files of 1, 4, 8, 16, 24 or 32 bits that painting programs write, turned
// into an 8-bit DIB of game palette indices (Bitmap.h), and the nearest-neighbour resize of a
// part of it.
//
// BMP file as read (little-endian):
//   0    2   "BM"
//   2    4   file size: the file's length, half of it, or 0
//   6    4   reserved
//   10   4   offset of the pixel data (when it lies past the header, masks and table; else
//            the data follow the colour table)
//   14   4   info header size: 12 (OS/2 core header), 40 (BITMAPINFOHEADER), 52 and 56 (40 and
//            the red, green, blue and alpha masks), 64 (OS/2 2.x), 108 (V4) or 124 (V5)
//   12-byte header: 18 width (2, unsigned), 20 height (2), 22 planes (2), 24 bits per pixel (2)
//   larger headers: 18 width (4, >= 0), 22 height (4; > 0 bottom-up rows, < 0 top-down),
//            26 planes (2), 28 bits per pixel (2; its low byte counts), 30 compression (4):
//            0 none, 1 RLE8, 2 RLE4, 3 bit-field masks, 6 bit-field masks with alpha (4 JPEG
//            and 5 PNG inside the file, and the OS/2 Huffman and RLE24 forms, are refused),
//            34 data size (4), 46 colours used (4; 0: the full table of the bit count),
//            54.. the masks of headers from 52 bytes (red, green, blue; alpha from 56)
//   after a 40-byte header with compression 3 (6): three (four) 4-byte masks
//   then the colour table (1, 4, 8 bits): 4 bytes (blue, green, red, reserved) per entry, 3
//            (blue, green, red) in the 12-byte form; it ends at the pixel-data offset at the latest
//   then |height| rows of RowBytes(width x bits) bytes; pixels packed most significant bits
//            first (1 and 4 bits), 24-bit pixels as blue, green, red, 16- and 32-bit pixels as
//            little-endian numbers cut up by the masks (none given: 5-5-5 and 8-8-8, the top
//            byte of 32 bits unused); or an RLE stream of (count, index) runs and escapes
//            (0 0 end of line, 0 1 end of picture, 0 2 dx dy move, 0 n literal run of n pixels
//            padded to 16 bits), RLE4 runs alternating the two nibbles of their byte
// A file whose table, masks or rows would run past its end is refused, as is an RLE stream
// that ends inside an instruction.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "DescTables.h"

namespace yax {

// Whether the file is a BMP the importer reads. A refusal has been shown in one information box:
// the file name, " cannot be imported: ", the reason, and that PNG pictures are accepted too.
bool CheckBMPFile(const std::string& fileName);

// The picture as an 8-bit DIB in the game colours, rows bottom-up, padding 0. A bit count the
// importer does not read shows "Strange bitmap format (DescDIBFromFile)" in a "Problem" box and
// gives nothing; a file CheckBMPFile would refuse is a FileError naming it. With `dither`, a
// 16-, 24- or 32-bit picture is dithered to the palette (Dither.h); colour-table pictures never
// are. Pixels of 16 or 32 bits whose alpha is 0 become 255 (transparent), unless no pixel of
// the picture has any alpha: then the writer left the channel unused.
std::optional<Dib> DescDIBFromFile(const std::string& fileName, const GameColorTable& colors,
                                   bool dither = false);
// The picture's colours as they are, for smooth resizing (SmoothScale.h): table colours for 1 to
// 8 bits, alpha as DescDIBFromFile takes it. A file CheckBMPFile would refuse is a FileError.
RgbaImage DescRGBAFromFile(const std::string& fileName);
// The same from the bytes of a BMP file in memory; `source` names it in errors.
std::optional<Dib> DescDIBFromBytes(std::span<const std::uint8_t> bmp, const std::string& source,
                                    const GameColorTable& colors, bool dither = false);

// The nearest game colour by the importer's distance: channels halved before they are
// compared, squares summed; an entry wins only when strictly nearer, so the lowest index wins
// among equals. The halved colour cube is cut into cells of 8 x 8 x 8; a cell met for the first
// time gets the list of entries that can be nearest anywhere in it and a cache of its 512
// colours, so each distinct colour is searched once, among few entries.
class ColorMatcher {
public:
    // Only entries 0 to usable - 1 are candidates (dithering keeps 254 and 255 out).
    explicit ColorMatcher(const GameColorTable& colors, int usable = 256);
    // The nearest index, or `none` when no entry is nearer than 32768.
    std::uint8_t nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t none);

private:
    static constexpr int kCellShift = 3;
    static constexpr int kCellsPerSide = 128 >> kCellShift;
    static constexpr int kCellColors = 1 << (3 * kCellShift);

    struct Cell {
        std::int32_t first = -1;  // its candidates in candidates_ and cache in results_; -1: not met yet
        std::uint16_t count = 0;
    };
    void buildCell(Cell& cell, unsigned index);
    int search(const Cell& cell, int r, int g, int b) const;

    std::uint8_t red_[256], green_[256], blue_[256];  // halved channels
    int usable_ = 256;
    std::vector<Cell> cells_;
    std::vector<std::uint8_t> candidates_;
    std::vector<std::uint16_t> results_;  // per met cell, kCellColors results: index, kNone, kUnknown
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

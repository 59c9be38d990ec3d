// The stored image forms of PIG files and the 8-bit bitmaps made from them.
//
// Plain form: Width x Height palette indices, rows top to bottom, no padding, no prefix.
// RLE form (texture flags bit 3):
//   0          4         total size of the block, this field included (32-bit little-endian)
//   4          Height    encoded bytes of each row, end-of-row code included, top row first
//   4+Height   ...       the encoded rows, top row first
// Row codes: 0xE0..0xFF is a run, (code AND 0x1F) copies (0 to 31) of the byte after it;
// 0x00..0xDF is one pixel of that index; after Width pixels the row ends with 0xE0.
// Indices 224..255 therefore appear only inside runs. Decoding walks the rows in sequence and
// never uses the size table.
//
// The 8-bit DIB (and the BMP file SaveTextureBMP writes; little-endian):
//   0     2     "BM"                      (file only)
//   2     4     file size = 1078 + image size
//   6     4     0
//   10    4     1078, offset of the pixel rows
//   14    40    BITMAPINFOHEADER: size 40, width, height (> 0: rows bottom-up), planes 1,
//               bit count 8, compression 0, image size = height x row bytes, 0, 0, 0, 0
//   54    1024  256 colour-table entries (blue, green, red, 0): the game colours
//   1078  ...   pixel rows, bottom image row first, each RowBytes(8 x width) long; the decoder
//               pads with 255, the BMP importer with 0
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "DescTables.h"
#include "Records.h"

namespace yax {

class BinaryFile;

constexpr std::size_t kBitmapFileHeaderSize = 14;
constexpr std::size_t kBitmapInfoHeaderSize = 40;
constexpr std::size_t kGameColorTableBytes = 1024;
constexpr std::size_t kBmpPixelOffset = kBitmapFileHeaderSize + kBitmapInfoHeaderSize + kGameColorTableBytes;

struct BitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;

    std::array<std::uint8_t, kBitmapInfoHeaderSize> toBytes() const;
    // Reads the 40 bytes at the start of `bytes` (which must hold them).
    static BitmapInfoHeader fromBytes(std::span<const std::uint8_t> bytes);
};

// Bytes of one DIB row of `bits` bits, a multiple of 4.
std::int64_t RowBytes(std::int64_t bits);
// A fresh header: width, height, bit count 1, 4, 8 or 24 (the next at or above the request),
// image size = height x row bytes.
void FillInfoHeader(BitmapInfoHeader& header, std::int32_t width, std::int32_t height, int bitCount);
// Colour-table length of a header: its colours-used field, else the full table of its bit count.
std::uint32_t ColorTableEntries(const BitmapInfoHeader& header);
std::uint64_t ColorTableBytes(const BitmapInfoHeader& header);

// An 8-bit bitmap in the game palette: header, colour table and the pixel rows of one
// contiguous buffer, bottom image row first, `stride()` bytes each. A viewer wraps the buffer
// as it is (QImage Indexed8 over pixels.data() with stride(), then mirrored), without copying
// pixels one by one.
struct Dib {
    BitmapInfoHeader header;
    GameColorTable colors{};
    std::vector<std::uint8_t> pixels;

    int width() const { return header.biWidth; }
    int height() const { return header.biHeight; }
    std::size_t stride() const {
        return static_cast<std::size_t>(RowBytes(8 * std::int64_t{header.biWidth}));
    }
    // Row y of the image, y = 0 being the top row.
    std::uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(height() - 1 - y) * stride(); }
    const std::uint8_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(height() - 1 - y) * stride();
    }
    std::uint8_t pixel(int x, int y) const { return row(y)[x]; }
};

// A picture's colours before they are matched to the game palette: red, green, blue and alpha
// per pixel, rows top first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// An empty 8-bit DIB of width x height (both >= 0) with the game colours, every byte `fill`.
Dib makeDib(int width, int height, const GameColorTable& colors, std::uint8_t fill);

// Decodes stored image data (plain or RLE by the texture's flags and size) into a DIB padded
// with 255. Data that ends early leaves the rest of the image 255; a run past the end of a row
// and RLE data shorter than its rows report "Error reading compressed bitmap!".
Dib decodeImageData(std::span<const std::uint8_t> data, const TTexture& texture,
                    const GameColorTable& colors);
// The texture's image: from its own block, or read from its PIG file (open; its position is
// neither used nor moved, so threads may share it) at dataStart + DataOffset. A compressed
// block never reads beyond what its size field and the file hold.
Dib BuildTextureDIB(const BinaryFile& pig, std::int64_t dataStart, const TTexture& texture,
                    const GameColorTable& colors);
Dib BuildTextureDIB(const PigFileLocation& pig, const TTexture& texture, const GameColorTable& colors);
// The texture's image as a window shows it: data that does not hold the whole image (the file
// ends inside it, runs that pass their row) is a FileError naming the image, not a padded image
// and a report.
Dib BuildIntactTextureDIB(const PigFileLocation& pig, const TTexture& texture, const GameColorTable& colors);

// The complete BMP file of an 8-bit DIB (file header, info header, 256 colours, rows).
std::vector<std::uint8_t> bmpFileBytes(const Dib& dib);
// Writes the DIB as a BMP file under its own name (created or overwritten).
void writeBmpFile(const std::string& fileName, const Dib& dib);
void SaveTextureBMP(BinaryFile& pig, std::int64_t dataStart, const std::string& fileName,
                    const TTexture& texture, const GameColorTable& colors);
void SaveTextureBMP(const PigFileLocation& pig, const std::string& fileName, const TTexture& texture,
                    const GameColorTable& colors);

struct EncodedImage {
    std::vector<std::uint8_t> data;  // the stored form
    bool compressed = false;         // RLE chosen (texture flags bit 3)
    bool saw255 = false;             // some pixel has index 255 (transparent)
    bool saw254 = false;             // some pixel has index 254 (see-through)
};
// The stored form of an 8-bit DIB: RLE when every row encodes in at most 255 bytes and the
// block is strictly smaller than Width x Height, else plain. The DIB is left unchanged.
EncodedImage EncodeImageData(const Dib& dib);

}  // namespace yax

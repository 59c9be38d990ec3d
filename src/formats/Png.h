// PNG export and import of images (through libpng).
//
// PNG file (numbers big-endian):
//   0    8    signature 89 50 4E 47 0D 0A 1A 0A
//   8    ...  chunks: length 4, type 4 (ASCII), data (length bytes), CRC-32 of type and data 4
//   IHDR (first, 13 bytes): width 4, height 4 (both 1 .. 2^31 - 1), bit depth 1, colour type 1
//        (0 grey, 2 RGB, 3 indexed, 4 grey + alpha, 6 RGB + alpha), compression 0, filter 0,
//        interlace 1 (0 none, 1 Adam7)
//   PLTE (indexed): 3 bytes per entry (red, green, blue), 1 to 256 entries
//   tRNS: indexed: one alpha byte per palette entry from entry 0 (entries after it opaque);
//        grey: one 2-byte grey key; RGB: three 2-byte keys (pixels of that value are transparent)
//   IDAT (one or more): the zlib stream of the rows, top row first, each a filter byte and the
//        row's packed samples (1, 2, 4, 8 or 16 bits each, most significant bits first)
//   IEND (last, empty)
//
// Written: colour type 3, bit depth 8, no interlace; PLTE of the 256 game colours in order;
// tRNS of 256 entries, 0 (transparent) for index 255, and for 254 too when the image is
// see-through, 255 for every other index; the image's indices unchanged in IDAT; IEND.
//
// Read: an indexed picture whose palette entries are the game colours of the same indices keeps
// its indices exactly (its tRNS is not needed: 254 and 255 are the game's own). Any other
// indexed picture is matched entry by entry as a BMP colour table is, entries whose alpha is 0
// becoming 255. Grey and RGB pictures of any depth (16-bit samples scaled to 8) are matched
// pixel by pixel as 24-bit BMP pictures are, or dithered on request (Dither.h); pixels whose
// alpha is 0 become 255. Gamma and colour-space chunks are ignored, as BMP import has none.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "DescTables.h"
#include "Records.h"

namespace yax {

// Whether the bytes begin with the PNG signature.
bool isPngSignature(std::span<const std::uint8_t> bytes);
// Whether the file begins with the PNG signature (a file shorter than it does not).
bool isPngFile(const std::string& fileName);

// The complete PNG file of an 8-bit DIB; `seeThrough` also makes index 254 transparent.
// A DIB of no pixels is a FileError naming `target`, since PNG cannot hold one.
std::vector<std::uint8_t> pngFileBytes(const Dib& dib, bool seeThrough, const std::string& target);
// Writes the DIB as a PNG file under its own name (created or overwritten).
void writePngFile(const std::string& fileName, const Dib& dib, bool seeThrough);
// The texture's image as a PNG file; index 254 transparent when its flags say see-through.
void SaveTexturePNG(BinaryFile& pig, std::int64_t dataStart, const std::string& fileName,
                    const TTexture& texture, const GameColorTable& colors);
void SaveTexturePNG(const PigFileLocation& pig, const std::string& fileName, const TTexture& texture,
                    const GameColorTable& colors);

// The picture of a PNG file as an 8-bit DIB in the game colours, rows bottom-up, padding 0.
// A damaged, truncated or unreadable file, or one declaring more pixels than it can hold or than
// an import can take, is a FileError naming it.
Dib readPngFile(const std::string& fileName, const GameColorTable& colors, bool dither = false);
// The picture's colours as they are, for smooth resizing (SmoothScale.h), with the same checks.
RgbaImage readPngFileColors(const std::string& fileName);
// The same from the bytes of a PNG file in memory; `source` names it in errors.
Dib readPngBytes(std::span<const std::uint8_t> png, const std::string& source, const GameColorTable& colors,
                 bool dither = false);

}  // namespace yax

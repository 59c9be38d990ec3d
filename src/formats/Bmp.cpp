#include "Bmp.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "BinaryFile.h"
#include "ByteIO.h"
#include "Dither.h"
#include "FileError.h"
#include "Reporter.h"

namespace yax {

namespace {

constexpr std::size_t kHeadSize = kBitmapFileHeaderSize + kBitmapInfoHeaderSize;  // 54
constexpr std::size_t kCoreHeaderSize = 12;
// The most the header part of a file can take: the largest info header and four masks after it.
constexpr std::size_t kMaxHeadSize = kBitmapFileHeaderSize + 124 + 16;
constexpr unsigned kNoMatchDistance = 32768;

enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kJpeg = 4,
    kPng = 5,
    kAlphaBitFields = 6,
};

// Why a file is refused; empty when it is read.
struct BmpProblem {
    enum Kind { None, NotBmp, Refused } kind = None;
    std::string reason;
    explicit operator bool() const { return kind != None; }
};
BmpProblem notBmp(std::string reason) { return {BmpProblem::NotBmp, std::move(reason)}; }
BmpProblem refused(std::string reason) { return {BmpProblem::Refused, std::move(reason)}; }

// A channel of a 16- or 32-bit pixel: its bits and how to scale them to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;  // mask >> shift; 0 for a missing channel
    std::uint8_t value(std::uint32_t pixel, std::uint8_t missing) const {
        if (max == 0) return missing;
        return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);  // as Pillow scales
    }
};
Channel channelOf(std::uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (mask == 0) return c;
    while (!((mask >> c.shift) & 1)) ++c.shift;
    c.max = mask >> c.shift;
    return c;
}

// Where the parts of a BMP file lie, all checked against the file's length.
struct BmpLayout {
    std::uint32_t headerSize = 0;
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows, always >= 0
    bool topDown = false;
    std::int64_t tableOffset = 0;
    std::uint32_t entryBytes = 4;     // 3 in the 12-byte (OS/2) form
    std::uint32_t tableEntries = 0;   // entries to read (at most the full table of the bit count)
    Channel red, green, blue, alpha;  // 16 and 32 bits
    std::int64_t pixelOffset = 0;
    std::int64_t rowBytes = 0;
    std::int64_t dataBytes = 0;  // of the rows, or of the RLE stream
    bool rle() const { return compression == kRle8 || compression == kRle4; }
    std::int64_t end() const { return pixelOffset + dataBytes; }
};

bool knownHeaderSize(std::uint32_t size) {
    for (std::uint32_t known : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
        if (size == known) return true;
    return false;
}

// The compression and bit count the reader takes, with the masks of 16- and 32-bit pixels.
BmpProblem readPixelForm(std::span<const std::uint8_t> head, std::int64_t length, BmpLayout& layout) {
    const std::uint32_t c = layout.compression;
    if (layout.headerSize == 64 && (c == 3 || c == 4))
        return refused(c == 3 ? "its rows are Huffman-compressed (an OS/2 form), which is not read"
                              : "its rows are RLE24-compressed (an OS/2 form), which is not read");
    if (c == kJpeg) return refused("it holds a JPEG picture inside the BMP file, which is not read");
    if (c == kPng)
        return refused("it holds a PNG picture inside the BMP file; save that picture as a PNG file");
    if (c > kAlphaBitFields) return refused("its compression method " + std::to_string(c) + " is unknown");
    const int bits = layout.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return refused(std::to_string(bits) + " bits per pixel are not read");
    if ((c == kRle8 && bits != 8) || (c == kRle4 && bits != 4))
        return refused("its run-length compression does not fit its " + std::to_string(bits) +
                       " bits per pixel");
    const bool fields = c == kBitFields || c == kAlphaBitFields;
    if (fields && bits != 16 && bits != 32)
        return refused("bit-field masks with " + std::to_string(bits) + " bits per pixel are not read");

    std::uint32_t masks[4] = {};
    if (fields) {
        // In the header from 52 bytes on (alpha from 56); after a 40-byte header.
        const std::size_t count = c == kAlphaBitFields || layout.headerSize >= 56 ? 4 : 3;
        const std::size_t at = kBitmapFileHeaderSize + 40;
        const std::size_t after = layout.headerSize == 40 ? 4 * count : 0;
        if (at + 4 * count > head.size() || static_cast<std::int64_t>(at + 4 * count) > length)
            return notBmp("it ends inside its bit-field masks");
        for (std::size_t i = 0; i < count; ++i)
            masks[i] = static_cast<std::uint32_t>(getInt32(head.data() + at + 4 * i));
        layout.tableOffset += static_cast<std::int64_t>(after);
    } else if (bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bits == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    if (bits == 16)
        for (std::uint32_t& m : masks) m &= 0xFFFF;
    layout.red = channelOf(masks[0]);
    layout.green = channelOf(masks[1]);
    layout.blue = channelOf(masks[2]);
    layout.alpha = channelOf(masks[3]);
    return {};
}

// The tests of the importer in their order; `head` holds the first kMaxHeadSize bytes (or all
// there are). A 40-byte header of 1, 4, 8 or 24 bits, uncompressed, passes exactly the tests
// it always did.
BmpProblem inspectBmp(std::span<const std::uint8_t> head, std::int64_t length, BmpLayout& layout) {
    if (head.size() < 2 || head[0] != 'B' || head[1] != 'M')
        return notBmp("it is not a BMP bitmap file (no \"BM\" signature)");
    if (length < static_cast<std::int64_t>(kBitmapFileHeaderSize + kCoreHeaderSize) ||
        head.size() < kBitmapFileHeaderSize + 4)
        return notBmp("it is shorter than a bitmap header");
    const std::int64_t sizeField = static_cast<std::uint32_t>(getInt32(head.data() + 2));
    if (sizeField != length && sizeField != length / 2 && sizeField != 0)
        return notBmp("its file size field does not match the file");
    layout.headerSize = static_cast<std::uint32_t>(getInt32(head.data() + kBitmapFileHeaderSize));
    if (!knownHeaderSize(layout.headerSize))
        return refused("its bitmap header of " + std::to_string(layout.headerSize) +
                       " bytes is of no known kind");
    const std::size_t headerEnd = kBitmapFileHeaderSize + layout.headerSize;
    if (length < static_cast<std::int64_t>(std::max(headerEnd, kHeadSize)) &&
        layout.headerSize != kCoreHeaderSize)
        return notBmp("it is shorter than a bitmap header");
    if (head.size() < headerEnd) return notBmp("it is shorter than a bitmap header");

    std::int64_t width = 0, signedHeight = 0;
    std::uint32_t clrUsed = 0;
    const std::uint8_t* h = head.data() + kBitmapFileHeaderSize;
    if (layout.headerSize == kCoreHeaderSize) {
        width = getUInt16(h + 4);
        signedHeight = getUInt16(h + 6);
        layout.bits = getUInt16(h + 10);
        layout.entryBytes = 3;
    } else {
        const BitmapInfoHeader info = BitmapInfoHeader::fromBytes(head.subspan(kBitmapFileHeaderSize));
        width = info.biWidth;
        signedHeight = info.biHeight;
        layout.bits = info.biBitCount & 0xFF;
        layout.compression = info.biCompression;
        clrUsed = info.biClrUsed;
    }
    layout.tableOffset = static_cast<std::int64_t>(headerEnd);
    if (BmpProblem problem = readPixelForm(head, length, layout)) return problem;

    // Far beyond any picture worth importing, and small enough for int arithmetic everywhere.
    constexpr std::int64_t kMaxSide = 32767;
    // A picture is read whole before it is fitted to an image of at most 320 x 255 pixels: one
    // of more than 64 million pixels is refused before it is allocated.
    constexpr std::int64_t kMaxPixels = std::int64_t{64} * 1024 * 1024;
    const std::int64_t rows = signedHeight < 0 ? -signedHeight : signedHeight;
    if (width < 0 || width > kMaxSide || rows > kMaxSide || width * rows > kMaxPixels)
        return refused("its size of " + std::to_string(width) + " x " + std::to_string(rows) +
                       " pixels is beyond what is imported (32767 x 32767, 64 million pixels)");

    layout.width = width;
    layout.topDown = signedHeight < 0;
    layout.height = rows;
    layout.rowBytes = RowBytes(layout.width * layout.bits);

    // Writers that keep only the colours they use give a shorter table (colours-used field) and
    // the pixel-row offset says where the table ends.
    const std::int64_t full = layout.bits > 8 ? 0 : std::int64_t{1} << layout.bits;
    std::int64_t entries = clrUsed != 0 ? std::int64_t{clrUsed} : full;
    const std::int64_t offBits = static_cast<std::uint32_t>(getInt32(head.data() + 10));
    const bool offsetUsable = offBits >= layout.tableOffset;
    if (offsetUsable)
        entries = std::min<std::int64_t>(entries, (offBits - layout.tableOffset) / layout.entryBytes);
    if (layout.tableOffset + layout.entryBytes * entries > length)
        return notBmp("its colour table runs past the end of the file");
    layout.tableEntries = static_cast<std::uint32_t>(std::min(entries, full));
    layout.pixelOffset = offsetUsable ? offBits : layout.tableOffset + layout.entryBytes * entries;
    if (layout.pixelOffset > length) return notBmp("its pixel rows run past the end of the file");
    if (layout.rle()) {
        // The stream's size field when it is set and the file holds it, else the rest of the file.
        const std::int64_t rest = length - layout.pixelOffset;
        const std::uint32_t declared = layout.headerSize == kCoreHeaderSize ? 0 : getInt32(h + 20);
        layout.dataBytes = declared != 0 && declared <= rest ? declared : rest;
        return {};
    }
    layout.dataBytes = layout.height * layout.rowBytes;
    if (layout.dataBytes > length - layout.pixelOffset)
        return notBmp("its pixel rows run past the end of the file");
    return {};
}

std::uint8_t sourcePixel(const std::uint8_t* row, int bits, std::int64_t x) {
    switch (bits) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return x & 1 ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        default:
            return row[x];
    }
}

// An RLE8 or RLE4 stream as one index per pixel, file rows in file order (bottom row first
// unless top-down). Pixels it skips (end of line, delta) keep index 0, as other readers leave
// them; runs past the end of a row are cut there; a stream that ends inside an instruction is
// damaged. What follows the last row is ignored.
BmpProblem decodeRle(std::span<const std::uint8_t> stream, const BmpLayout& layout,
                     std::vector<std::uint8_t>& out) {
    const auto width = static_cast<std::size_t>(layout.width);
    const auto rows = static_cast<std::size_t>(layout.height);
    out.assign(width * rows, 0);
    const bool four = layout.compression == kRle4;
    const BmpProblem damaged =
        refused("its run-length compressed rows are damaged (the data end inside a run)");
    std::size_t pos = 0, x = 0, y = 0;
    auto put = [&](std::uint8_t index) {
        if (x < width && y < rows) out[y * width + x] = index;
        ++x;
    };
    while (y < rows) {
        if (stream.size() - pos < 2) return pos == stream.size() ? BmpProblem{} : damaged;
        const std::uint8_t count = stream[pos], value = stream[pos + 1];
        pos += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count && x < width; ++i)
                put(four ? static_cast<std::uint8_t>(i & 1 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0, ++y;
                break;
            case 1:  // end of bitmap
                return {};
            case 2:  // delta: right and up (on in file order)
                if (stream.size() - pos < 2) return damaged;
                x += stream[pos];
                y += stream[pos + 1];
                pos += 2;
                break;
            default: {  // a literal run of `value` pixels, padded to a 16-bit boundary
                const std::size_t bytes = four ? (value + 1u) / 2 : value;
                if (stream.size() - pos < bytes) return damaged;
                for (unsigned i = 0; i < value; ++i) {
                    const std::uint8_t b = stream[pos + (four ? i / 2 : i)];
                    put(four ? static_cast<std::uint8_t>(i & 1 ? b & 0x0F : b >> 4) : b);
                }
                pos += bytes + (bytes & 1);
                if (pos > stream.size()) pos = stream.size();
                break;
            }
        }
    }
    return {};
}

// The file's rows as the converters read them: straight from the file, or from the decoded
// RLE stream (one byte per pixel).
struct PixelRows {
    const std::uint8_t* base = nullptr;
    std::int64_t stride = 0;
    int bits = 0;
    std::vector<std::uint8_t> decoded;
    const std::uint8_t* row(std::int64_t fileRow) const { return base + fileRow * stride; }
};

BmpProblem pixelRows(std::span<const std::uint8_t> bmp, const BmpLayout& layout, PixelRows& rows) {
    if (!layout.rle()) {
        rows.base = bmp.data() + layout.pixelOffset;
        rows.stride = layout.rowBytes;
        rows.bits = layout.bits;
        return {};
    }
    BmpProblem problem = decodeRle(
        bmp.subspan(static_cast<std::size_t>(layout.pixelOffset), static_cast<std::size_t>(layout.dataBytes)),
        layout, rows.decoded);
    rows.base = rows.decoded.data();
    rows.stride = layout.width;
    rows.bits = 8;
    return problem;
}

// A 16- or 32-bit row as red, green, blue, alpha; without an alpha channel (or with one that
// no pixel of the picture sets, as writers leave it) every pixel is opaque.
void unpackRow(const std::uint8_t* src, const BmpLayout& layout, bool useAlpha, std::uint8_t* rgba) {
    const int bytes = layout.bits / 8;
    for (std::int64_t x = 0; x < layout.width; ++x, src += bytes, rgba += 4) {
        const std::uint32_t pixel = bytes == 2 ? getUInt16(src) : static_cast<std::uint32_t>(getInt32(src));
        rgba[0] = layout.red.value(pixel, 0);
        rgba[1] = layout.green.value(pixel, 0);
        rgba[2] = layout.blue.value(pixel, 0);
        rgba[3] = useAlpha ? layout.alpha.value(pixel, 255) : 255;
    }
}

bool anyAlpha(const PixelRows& rows, const BmpLayout& layout) {
    if (layout.alpha.max == 0) return false;
    const int bytes = layout.bits / 8;
    for (std::int64_t y = 0; y < layout.height; ++y) {
        const std::uint8_t* src = rows.row(y);
        for (std::int64_t x = 0; x < layout.width; ++x, src += bytes) {
            const std::uint32_t pixel =
                bytes == 2 ? getUInt16(src) : static_cast<std::uint32_t>(getInt32(src));
            if (pixel & layout.alpha.mask) return true;
        }
    }
    return false;
}

// Image row y (0 at the top) as red, green, blue, alpha: table colours (black past the table)
// for 1 to 8 bits, the pixels' own for more.
void colourRow(std::span<const std::uint8_t> bmp, const BmpLayout& layout, const PixelRows& rows,
               bool useAlpha, std::int64_t y, std::uint8_t* rgba) {
    const std::uint8_t* src = rows.row(layout.topDown ? y : layout.height - 1 - y);
    const auto width = static_cast<std::size_t>(layout.width);
    if (rows.bits <= 8) {
        for (std::size_t x = 0; x < width; ++x, rgba += 4) {
            const std::uint8_t i = sourcePixel(src, rows.bits, static_cast<std::int64_t>(x));
            const std::uint8_t* e = bmp.data() + layout.tableOffset + layout.entryBytes * i;
            const bool inTable = i < layout.tableEntries;
            rgba[0] = inTable ? e[2] : 0;
            rgba[1] = inTable ? e[1] : 0;
            rgba[2] = inTable ? e[0] : 0;
            rgba[3] = 255;
        }
    } else if (layout.bits == 24) {
        for (std::size_t x = 0; x < width; ++x, src += 3, rgba += 4) {
            rgba[0] = src[2];
            rgba[1] = src[1];
            rgba[2] = src[0];
            rgba[3] = 255;
        }
    } else {
        unpackRow(src, layout, useAlpha, rgba);
    }
}

// True-colour rows (16, 24 or 32 bits) matched or dithered in image order, top row first, as
// the error spreads downwards.
Dib matchTrueColor(std::span<const std::uint8_t> bmp, const PixelRows& rows, const BmpLayout& layout,
                   const GameColorTable& colors, bool dither) {
    Dib dib = makeDib(static_cast<int>(layout.width), static_cast<int>(layout.height), colors, 0);
    TrueColorMatcher matcher(colors, dib.width(), dither, true);
    const bool useAlpha = layout.bits != 24 && anyAlpha(rows, layout);
    std::vector<std::uint8_t> rgba(4 * static_cast<std::size_t>(layout.width), 255);
    for (int y = 0; y < dib.height(); ++y) {
        colourRow(bmp, layout, rows, useAlpha, y, rgba.data());
        matcher.matchRow(rgba.data(), dib.row(y));
    }
    return dib;
}

Dib convertPixels(std::span<const std::uint8_t> bmp, const BmpLayout& layout, const PixelRows& rows,
                  const GameColorTable& colors, bool dither) {
    if (layout.bits > 8 && (dither || layout.bits != 24))
        return matchTrueColor(bmp, rows, layout, colors, dither);
    Dib dib = makeDib(static_cast<int>(layout.width), static_cast<int>(layout.height), colors, 0);
    ColorMatcher matcher(colors);
    std::uint8_t map[256];
    std::fill(std::begin(map), std::end(map), 255);
    for (std::uint32_t i = 0; i < layout.tableEntries; ++i) {
        const std::uint8_t* e = bmp.data() + layout.tableOffset + layout.entryBytes * i;
        map[i] = matcher.nearest(e[2], e[1], e[0], 255);
    }
    const auto width = static_cast<std::size_t>(layout.width);
    for (std::int64_t fileRow = 0; fileRow < layout.height; ++fileRow) {
        const std::uint8_t* src = rows.row(fileRow);
        const int y = static_cast<int>(layout.topDown ? fileRow : layout.height - 1 - fileRow);
        std::uint8_t* out = dib.row(y);
        if (rows.bits == 24) {
            for (std::size_t x = 0; x < width; ++x, src += 3)
                out[x] = matcher.nearest(src[2], src[1], src[0], 0);
        } else if (rows.bits == 8) {
            for (std::size_t x = 0; x < width; ++x) out[x] = map[src[x]];
        } else {
            for (std::size_t x = 0; x < width; ++x)
                out[x] = map[sourcePixel(src, rows.bits, std::int64_t(x))];
        }
    }
    return dib;
}

std::string refusalText(const std::string& fileName, const BmpProblem& problem) {
    return fileName + " cannot be imported: " + problem.reason + ". PNG pictures are accepted too.";
}

std::optional<Dib> describe(std::span<const std::uint8_t> bmp, std::int64_t length, const std::string& source,
                            const GameColorTable& colors, bool dither) {
    BmpLayout layout;
    BmpProblem problem = inspectBmp(bmp, length, layout);
    if (problem && problem.reason.find("bits per pixel are not read") != std::string::npos) {
        showProblem("Strange bitmap format (DescDIBFromFile)");
        return std::nullopt;
    }
    if (problem) throw FileError(source, "read bitmap", problem.reason);
    if (static_cast<std::int64_t>(bmp.size()) < layout.end())
        throw FileError(source, "read bitmap", "its pixel rows run past the end of the file");
    try {
        PixelRows rows;
        if (BmpProblem damaged = pixelRows(bmp, layout, rows))
            throw FileError(source, "read bitmap", damaged.reason);
        return convertPixels(bmp, layout, rows, colors, dither);
    } catch (const std::bad_alloc&) {
        showProblem("Error allocating DIB memory (DescDIBFromFile)");
        return std::nullopt;
    }
}

// The part of a file the picture needs (all of it when it is shorter), its length and layout.
struct BmpFile {
    std::int64_t length = 0;
    BmpLayout layout;
    BmpProblem problem;
    std::vector<std::uint8_t> bytes;
};
BmpFile readBmpFile(const std::string& fileName) {
    BmpFile bmp;
    BinaryFile file = BinaryFile::openRead(fileName);
    bmp.length = file.size();
    bmp.bytes.resize(kMaxHeadSize);
    bmp.bytes.resize(file.readSome(bmp.bytes.data(), kMaxHeadSize));
    bmp.problem = inspectBmp(bmp.bytes, bmp.length, bmp.layout);
    if (!bmp.problem && bmp.layout.end() > static_cast<std::int64_t>(bmp.bytes.size())) {
        const std::size_t have = bmp.bytes.size();
        bmp.bytes.resize(static_cast<std::size_t>(bmp.layout.end()));
        file.read(bmp.bytes.data() + have, bmp.bytes.size() - have);
    }
    file.close();
    return bmp;
}

}  // namespace

bool CheckBMPFile(const std::string& fileName) {
    BmpFile bmp = readBmpFile(fileName);
    // A compressed stream is decoded once here, so a damaged one is refused before any dialog.
    PixelRows rows;
    if (!bmp.problem && bmp.layout.rle()) bmp.problem = pixelRows(bmp.bytes, bmp.layout, rows);
    if (!bmp.problem) return true;
    showInformation(refusalText(fileName, bmp.problem));
    return false;
}

std::optional<Dib> DescDIBFromFile(const std::string& fileName, const GameColorTable& colors, bool dither) {
    const BmpFile bmp = readBmpFile(fileName);
    return describe(bmp.bytes, bmp.length, fileName, colors, dither);
}

RgbaImage DescRGBAFromFile(const std::string& fileName) {
    BmpFile bmp = readBmpFile(fileName);
    PixelRows rows;
    if (!bmp.problem) bmp.problem = pixelRows(bmp.bytes, bmp.layout, rows);
    if (bmp.problem) throw FileError(fileName, "read bitmap", bmp.problem.reason);
    const BmpLayout& layout = bmp.layout;
    const std::vector<std::uint8_t>& bytes = bmp.bytes;
    RgbaImage picture;
    picture.width = static_cast<int>(layout.width);
    picture.height = static_cast<int>(layout.height);
    picture.rgba.resize(4 * static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height));
    const bool useAlpha = layout.bits > 8 && layout.bits != 24 && anyAlpha(rows, layout);
    for (std::int64_t y = 0; y < layout.height; ++y)
        colourRow(bytes, layout, rows, useAlpha, y,
                  picture.rgba.data() + 4 * static_cast<std::size_t>(y * layout.width));
    return picture;
}

std::optional<Dib> DescDIBFromBytes(std::span<const std::uint8_t> bmp, const std::string& source,
                                    const GameColorTable& colors, bool dither) {
    return describe(bmp, static_cast<std::int64_t>(bmp.size()), source, colors, dither);
}

// ---- Colour matching

namespace {
constexpr std::uint16_t kNone = 256;
constexpr std::uint16_t kUnknown = 0xFFFF;
}  // namespace

ColorMatcher::ColorMatcher(const GameColorTable& colors, int usable)
    : usable_(std::clamp(usable, 1, 256)), cells_(kCellsPerSide * kCellsPerSide * kCellsPerSide) {
    // Address space for every cell at once: growing would copy, and untouched pages cost nothing.
    candidates_.reserve(cells_.size() * 256);
    results_.reserve(cells_.size() * kCellColors);
    for (int i = 0; i < 256; ++i) {
        red_[i] = colors[i].red >> 1;
        green_[i] = colors[i].green >> 1;
        blue_[i] = colors[i].blue >> 1;
    }
}

// The entries that can be nearest to some colour of the cell: every entry whose least distance
// to the cell is within the smallest greatest distance of any entry. The nearest entry and all
// entries tied with it are among them, in index order, so the search over them is exact.
void ColorMatcher::buildCell(Cell& cell, unsigned index) {
    const int lo[3] = {static_cast<int>(index / (kCellsPerSide * kCellsPerSide)) << kCellShift,
                       static_cast<int>(index / kCellsPerSide % kCellsPerSide) << kCellShift,
                       static_cast<int>(index % kCellsPerSide) << kCellShift};
    const int side = (1 << kCellShift) - 1;
    // Per axis, in 16-bit loops over all entries that the compiler vectorises; the sums of three
    // squares of at most 127 fit in 16 bits unsigned.
    std::uint16_t least[256] = {}, most[256] = {};
    const std::uint8_t* channel[3] = {red_, green_, blue_};
    for (int a = 0; a < 3; ++a) {
        const std::uint8_t* v = channel[a];
        const auto low = static_cast<std::int16_t>(lo[a]), high = static_cast<std::int16_t>(lo[a] + side);
        for (int i = 0; i < 256; ++i) {
            const auto below = static_cast<std::int16_t>(low - v[i]),
                       above = static_cast<std::int16_t>(v[i] - high);
            const std::int16_t inside = std::max<std::int16_t>(std::max(below, above), 0);
            const std::int16_t far =
                std::max<std::int16_t>(static_cast<std::int16_t>(-below), static_cast<std::int16_t>(-above));
            least[i] = static_cast<std::uint16_t>(least[i] + inside * inside);
            most[i] = static_cast<std::uint16_t>(most[i] + far * far);
        }
    }
    std::uint16_t bound = most[0];
    for (int i = 1; i < usable_; ++i) bound = std::min(bound, most[i]);

    const std::size_t start = candidates_.size();
    for (int i = 0; i < usable_; ++i)
        if (least[i] <= bound) candidates_.push_back(static_cast<std::uint8_t>(i));
    cell.count = static_cast<std::uint16_t>(candidates_.size() - start);
    // Candidates and cache share one number: the cell's rank among the cells met so far.
    cell.first = static_cast<std::int32_t>(results_.size() / kCellColors);
    candidates_.resize(start + 256);  // a fixed stride of 256 per met cell
    results_.resize(results_.size() + kCellColors, kUnknown);
}

int ColorMatcher::search(const Cell& cell, int r, int g, int b) const {
    const std::uint8_t* entry = candidates_.data() + static_cast<std::size_t>(cell.first) * 256;
    unsigned best = kNoMatchDistance;
    int result = kNone;
    for (int n = cell.count; n > 0; --n, ++entry) {
        const int dr = r - red_[*entry], dg = g - green_[*entry], db = b - blue_[*entry];
        const auto d = static_cast<unsigned>(dr * dr + dg * dg + db * db);
        if (d < best) best = d, result = *entry;
    }
    return result;
}

std::uint8_t ColorMatcher::nearest(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                   std::uint8_t none) {
    const int r = red >> 1, g = green >> 1, b = blue >> 1;
    const unsigned key = static_cast<unsigned>(r << 14 | g << 7 | b);
    if (key != lastKey_) {
        constexpr int mask = (1 << kCellShift) - 1;
        const unsigned index = static_cast<unsigned>(
            ((r >> kCellShift) * kCellsPerSide + (g >> kCellShift)) * kCellsPerSide + (b >> kCellShift));
        Cell& cell = cells_[index];
        if (cell.first < 0) buildCell(cell, index);
        std::uint16_t& cached = results_[static_cast<std::size_t>(cell.first) * kCellColors +
                                         static_cast<std::size_t>(((r & mask) << (2 * kCellShift)) |
                                                                  ((g & mask) << kCellShift) | (b & mask))];
        if (cached == kUnknown) cached = static_cast<std::uint16_t>(search(cell, r, g, b));
        lastKey_ = key;
        lastResult_ = cached;
    }
    return lastResult_ == kNone ? none : static_cast<std::uint8_t>(lastResult_);
}

// ---- Resizing

namespace {

// Source coordinate under the centre of target pixel t of n, for a source span [from, from + span).
std::int64_t sourceUnder(std::int64_t t, std::int64_t n, std::int64_t from, std::int64_t span) {
    return from + (2 * t + 1) * span / (2 * n);
}

}  // namespace

Dib stretchDib(const Dib& picture, const ImportRect& source, int width, int height) {
    ColorMatcher matcher(picture.colors);
    const std::uint8_t fill = matcher.nearest(0, 0, 0, 0);
    Dib out = makeDib(std::max(width, 0), std::max(height, 0), picture.colors, 0);
    const std::int64_t spanX = std::int64_t{source.right} - source.left;
    const std::int64_t spanY = std::int64_t{source.bottom} - source.top;
    std::vector<std::int64_t> columns(static_cast<std::size_t>(out.width()), -1);
    if (spanX > 0)
        for (int x = 0; x < out.width(); ++x) {
            const std::int64_t sx = sourceUnder(x, out.width(), source.left, spanX);
            if (sx >= 0 && sx < picture.width()) columns[x] = sx;
        }
    for (int y = 0; y < out.height(); ++y) {
        std::uint8_t* dst = out.row(y);
        std::fill(dst, dst + out.width(), fill);
        if (spanY <= 0) continue;
        const std::int64_t sy = sourceUnder(y, out.height(), source.top, spanY);
        if (sy < 0 || sy >= picture.height()) continue;
        const std::uint8_t* src = picture.row(static_cast<int>(sy));
        for (int x = 0; x < out.width(); ++x)
            if (columns[x] >= 0) dst[x] = src[columns[x]];
    }
    return out;
}

}  // namespace yax

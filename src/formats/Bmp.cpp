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
constexpr unsigned kNoMatchDistance = 32768;

enum class BmpStatus {
    Ok,
    TooShort,
    NoSignature,
    BadFileSize,
    BadHeaderSize,
    Compressed,
    BadBitCount,
    BadDimensions,
    TablePastEnd,
    RowsPastEnd,
};

const char* statusReason(BmpStatus status) {
    switch (status) {
        case BmpStatus::TooShort:
            return "shorter than a bitmap header";
        case BmpStatus::NoSignature:
            return "no \"BM\" signature";
        case BmpStatus::BadFileSize:
            return "file size field does not match the file";
        case BmpStatus::BadHeaderSize:
            return "bitmap header size is not 40";
        case BmpStatus::Compressed:
            return "compressed bitmap";
        case BmpStatus::BadBitCount:
            return "unsupported bits per pixel";
        case BmpStatus::BadDimensions:
            return "width or height out of range";
        case BmpStatus::TablePastEnd:
            return "colour table runs past the end of the file";
        case BmpStatus::RowsPastEnd:
            return "pixel rows run past the end of the file";
        case BmpStatus::Ok:
            break;
    }
    return "";
}

// Where the parts of a BMP file lie, all checked against the file's length.
struct BmpLayout {
    BitmapInfoHeader info;
    int bits = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows, always >= 0
    bool topDown = false;
    std::uint32_t tableEntries = 0;  // entries to read (at most the full table of the bit count)
    std::int64_t pixelOffset = 0;
    std::int64_t rowBytes = 0;
    std::int64_t end() const { return pixelOffset + height * rowBytes; }
};

// The tests of the importer in their order; `head` holds the first 54 bytes (or all there are).
BmpStatus inspectBmp(std::span<const std::uint8_t> head, std::int64_t length, BmpLayout& layout) {
    if (length < static_cast<std::int64_t>(kHeadSize) || head.size() < kHeadSize) return BmpStatus::TooShort;
    if (head[0] != 'B' || head[1] != 'M') return BmpStatus::NoSignature;
    const std::int64_t sizeField = static_cast<std::uint32_t>(getInt32(head.data() + 2));
    if (sizeField != length && sizeField != length / 2 && sizeField != 0) return BmpStatus::BadFileSize;
    layout.info = BitmapInfoHeader::fromBytes(head.subspan(kBitmapFileHeaderSize));
    const BitmapInfoHeader& info = layout.info;
    if (info.biSize != kBitmapInfoHeaderSize) return BmpStatus::BadHeaderSize;
    if (info.biCompression != 0) return BmpStatus::Compressed;
    layout.bits = info.biBitCount & 0xFF;
    if (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 24)
        return BmpStatus::BadBitCount;
    // Far beyond any picture worth importing, and small enough for int arithmetic everywhere.
    constexpr std::int64_t kMaxSide = 32767;
    // A picture is read whole before it is fitted to an image of at most 320 x 255 pixels: one
    // of more than 64 million pixels is refused before it is allocated.
    constexpr std::int64_t kMaxPixels = std::int64_t{64} * 1024 * 1024;
    if (info.biWidth < 0 || info.biWidth > kMaxSide || info.biHeight < -kMaxSide || info.biHeight > kMaxSide ||
        std::int64_t{info.biWidth} * (info.biHeight < 0 ? -std::int64_t{info.biHeight} : info.biHeight) > kMaxPixels)
        return BmpStatus::BadDimensions;

    layout.width = info.biWidth;
    layout.topDown = info.biHeight < 0;
    layout.height = layout.topDown ? -std::int64_t{info.biHeight} : info.biHeight;
    layout.rowBytes = RowBytes(layout.width * layout.bits);

    // Writers that keep only the colours they use give a shorter table (colours-used field) and
    // the pixel-row offset says where the table ends.
    const std::int64_t full = layout.bits == 24 ? 0 : std::int64_t{1} << layout.bits;
    std::int64_t entries = info.biClrUsed != 0 ? std::int64_t{info.biClrUsed} : full;
    const std::int64_t offBits = static_cast<std::uint32_t>(getInt32(head.data() + 10));
    const bool offsetUsable = offBits >= static_cast<std::int64_t>(kHeadSize);
    if (offsetUsable)
        entries = std::min<std::int64_t>(entries, (offBits - static_cast<std::int64_t>(kHeadSize)) / 4);
    if (static_cast<std::int64_t>(kHeadSize) + 4 * entries > length) return BmpStatus::TablePastEnd;
    layout.tableEntries = static_cast<std::uint32_t>(std::min(entries, full));
    layout.pixelOffset = offsetUsable ? offBits : static_cast<std::int64_t>(kHeadSize) + 4 * entries;
    if (layout.pixelOffset > length || layout.height * layout.rowBytes > length - layout.pixelOffset)
        return BmpStatus::RowsPastEnd;
    return BmpStatus::Ok;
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

// 24-bit rows dithered in image order, top row first, as the error spreads downwards.
Dib ditherPixels(std::span<const std::uint8_t> bmp, const BmpLayout& layout, const GameColorTable& colors) {
    Dib dib = makeDib(static_cast<int>(layout.width), static_cast<int>(layout.height), colors, 0);
    TrueColorMatcher matcher(colors, dib.width(), true);
    std::vector<std::uint8_t> rgba(4 * static_cast<std::size_t>(layout.width), 255);
    for (int y = 0; y < dib.height(); ++y) {
        const std::int64_t fileRow = layout.topDown ? y : layout.height - 1 - y;
        const std::uint8_t* src = bmp.data() + layout.pixelOffset + fileRow * layout.rowBytes;
        for (std::size_t x = 0; x < static_cast<std::size_t>(layout.width); ++x, src += 3) {
            rgba[4 * x] = src[2];
            rgba[4 * x + 1] = src[1];
            rgba[4 * x + 2] = src[0];
        }
        matcher.matchRow(rgba.data(), dib.row(y));
    }
    return dib;
}

Dib convertPixels(std::span<const std::uint8_t> bmp, const BmpLayout& layout, const GameColorTable& colors,
                  bool dither) {
    if (dither && layout.bits == 24) return ditherPixels(bmp, layout, colors);
    Dib dib = makeDib(static_cast<int>(layout.width), static_cast<int>(layout.height), colors, 0);
    ColorMatcher matcher(colors);
    std::uint8_t map[256];
    std::fill(std::begin(map), std::end(map), 255);
    for (std::uint32_t i = 0; i < layout.tableEntries; ++i) {
        const std::uint8_t* e = bmp.data() + kHeadSize + 4 * i;
        map[i] = matcher.nearest(e[2], e[1], e[0], 255);
    }
    const auto width = static_cast<std::size_t>(layout.width);
    for (std::int64_t fileRow = 0; fileRow < layout.height; ++fileRow) {
        const std::uint8_t* src = bmp.data() + layout.pixelOffset + fileRow * layout.rowBytes;
        const int y = static_cast<int>(layout.topDown ? fileRow : layout.height - 1 - fileRow);
        std::uint8_t* out = dib.row(y);
        if (layout.bits == 24) {
            for (std::size_t x = 0; x < width; ++x, src += 3)
                out[x] = matcher.nearest(src[2], src[1], src[0], 0);
        } else if (layout.bits == 8) {
            for (std::size_t x = 0; x < width; ++x) out[x] = map[src[x]];
        } else {
            for (std::size_t x = 0; x < width; ++x)
                out[x] = map[sourcePixel(src, layout.bits, std::int64_t(x))];
        }
    }
    return dib;
}

std::optional<Dib> describe(std::span<const std::uint8_t> bmp, std::int64_t length, const std::string& source,
                            const GameColorTable& colors, bool dither) {
    BmpLayout layout;
    const BmpStatus status = inspectBmp(bmp, length, layout);
    if (status == BmpStatus::BadBitCount) {
        showProblem("Strange bitmap format (DescDIBFromFile)");
        return std::nullopt;
    }
    if (status != BmpStatus::Ok) throw FileError(source, "read bitmap", statusReason(status));
    if (static_cast<std::int64_t>(bmp.size()) < layout.end())
        throw FileError(source, "read bitmap", statusReason(BmpStatus::RowsPastEnd));
    try {
        return convertPixels(bmp, layout, colors, dither);
    } catch (const std::bad_alloc&) {
        showProblem("Error allocating DIB memory (DescDIBFromFile)");
        return std::nullopt;
    }
}

}  // namespace

bool CheckBMPFile(const std::string& fileName) {
    BinaryFile file = BinaryFile::openRead(fileName);
    const std::int64_t length = file.size();
    std::uint8_t head[kHeadSize] = {};
    const std::size_t got = file.readSome(head, kHeadSize);
    file.close();
    BmpLayout layout;
    switch (inspectBmp(std::span<const std::uint8_t>(head, got), length, layout)) {
        case BmpStatus::Ok:
            return true;
        case BmpStatus::Compressed:
            showInformation("Compressed images not supported");
            return false;
        default:
            showInformation(fileName + " is not a BMP bitmap file");
            return false;
    }
}

std::optional<Dib> DescDIBFromFile(const std::string& fileName, const GameColorTable& colors, bool dither) {
    BinaryFile file = BinaryFile::openRead(fileName);
    const std::int64_t length = file.size();
    std::vector<std::uint8_t> bytes(kHeadSize);
    bytes.resize(file.readSome(bytes.data(), kHeadSize));
    BmpLayout layout;
    if (inspectBmp(bytes, length, layout) == BmpStatus::Ok) {
        // Only as much of the file as the picture needs.
        bytes.resize(static_cast<std::size_t>(layout.end()));
        file.read(bytes.data() + kHeadSize, bytes.size() - kHeadSize);
    }
    file.close();
    return describe(bytes, length, fileName, colors, dither);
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

/*
 * Turns stored PIG image data into 8-bit DIBs, DIBs into BMP files, and DIBs back into the stored
 * form. Reading goes from readStoredData, or the texture's own block, through decodeInto into a
 * DIB prefilled with 255, so whatever the data do not reach stays 255. decodeImageData accepts
 * such a partial image, while BuildIntactTextureDIB throws. Dib::row() does the flip between
 * top-first stored rows and bottom-first DIB rows, so the codecs count from the top.
 */
#include "Bitmap.h"

#include <algorithm>
#include <cstring>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "ByteIO.h"
#include "FileError.h"
#include "Reporter.h"

namespace yax {

namespace {

constexpr std::uint8_t kRunMask = 0xE0;
// The same bits as a run of length 0; decodeRle tells the two apart by position alone, taking the
// byte after the row's last pixel as the end code.
constexpr std::uint8_t kEndOfRow = 0xE0;
constexpr int kMaxRun = 31;
// The size table has one byte per row, which caps an encoded row at 255.
constexpr std::size_t kMaxEncodedRow = 255;
constexpr const char* kRleError = "Error reading compressed bitmap!";

}  // namespace

// ---- DIB header helpers

std::array<std::uint8_t, kBitmapInfoHeaderSize> BitmapInfoHeader::toBytes() const {
    std::array<std::uint8_t, kBitmapInfoHeaderSize> b{};
    std::uint8_t* p = b.data();
    putInt32(p + 0, static_cast<std::int32_t>(biSize));
    putInt32(p + 4, biWidth);
    putInt32(p + 8, biHeight);
    putUInt16(p + 12, biPlanes);
    putUInt16(p + 14, biBitCount);
    putInt32(p + 16, static_cast<std::int32_t>(biCompression));
    putInt32(p + 20, static_cast<std::int32_t>(biSizeImage));
    putInt32(p + 24, biXPelsPerMeter);
    putInt32(p + 28, biYPelsPerMeter);
    putInt32(p + 32, static_cast<std::int32_t>(biClrUsed));
    putInt32(p + 36, static_cast<std::int32_t>(biClrImportant));
    return b;
}

// The reads consume the bytes in order, so they must follow the layout toBytes() writes; no field
// is checked here.
BitmapInfoHeader BitmapInfoHeader::fromBytes(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes, "bitmap header");
    BitmapInfoHeader h;
    h.biSize = r.u32();
    h.biWidth = r.i32();
    h.biHeight = r.i32();
    h.biPlanes = r.u16();
    h.biBitCount = r.u16();
    h.biCompression = r.u32();
    h.biSizeImage = r.u32();
    h.biXPelsPerMeter = r.i32();
    h.biYPelsPerMeter = r.i32();
    h.biClrUsed = r.u32();
    h.biClrImportant = r.u32();
    return h;
}

// Rounds up to whole 32-bit units: 5 pixels of 8 bits are 40 bits, (40 + 31) / 32 = 2 units, 8
// bytes.
std::int64_t RowBytes(std::int64_t bits) { return (bits + 31) / 32 * 4; }

void FillInfoHeader(BitmapInfoHeader& header, std::int32_t width, std::int32_t height, int bitCount) {
    header = BitmapInfoHeader{};
    header.biSize = kBitmapInfoHeaderSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bitCount <= 1 ? 1 : bitCount <= 4 ? 4 : bitCount <= 8 ? 8 : 24;
    header.biSizeImage =
        static_cast<std::uint32_t>(std::int64_t{height} * RowBytes(std::int64_t{width} * header.biBitCount));
}

std::uint32_t ColorTableEntries(const BitmapInfoHeader& header) {
    if (header.biClrUsed != 0) return header.biClrUsed;
    switch (header.biBitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

// Counted in 64 bits, since the colours-used field is taken as it is and may be as large as
// 4294967295.
std::uint64_t ColorTableBytes(const BitmapInfoHeader& header) {
    return std::uint64_t{ColorTableEntries(header)} * 4;
}

Dib makeDib(int width, int height, const GameColorTable& colors, std::uint8_t fill) {
    Dib dib;
    // The header comes first because stride() is worked out from its width.
    FillInfoHeader(dib.header, width, height, 8);
    dib.colors = colors;
    dib.pixels.assign(static_cast<std::size_t>(height) * dib.stride(), fill);
    return dib;
}

// ---- Decoding

namespace {

// Short data fill as far as they go: with width 10 and 25 bytes, rows 0 and 1 are whole, row 2
// gets 5 pixels and the loop stops at row 3.
void decodePlain(std::span<const std::uint8_t> data, Dib& dib) {
    const auto width = static_cast<std::size_t>(dib.width());
    for (int y = 0; y < dib.height(); ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * width;
        if (at >= data.size()) break;
        std::memcpy(dib.row(y), data.data() + at, std::min(width, data.size() - at));
    }
}

// Walks the encoded rows in sequence. Returns false when a run passes the end of its row or the
// data ends before the last row is complete; the pixels not reached keep their fill.
bool decodeRle(std::span<const std::uint8_t> data, Dib& dib) {
    const int width = dib.width();
    const int height = dib.height();
    if (data.size() < 4) return false;
    const std::int64_t total = getInt32(data.data());
    // A negative total becomes 0 and one beyond the data becomes their length, so `end` never
    // passes the buffer.
    const std::size_t end = static_cast<std::size_t>(std::clamp<std::int64_t>(total, 0, data.size()));
    std::size_t p = 4 + static_cast<std::size_t>(height);
    if (p > end) return false;
    const std::uint8_t* d = data.data();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = dib.row(y);
        // x is the last pixel written, so -1 means none yet.
        int x = -1;
        do {
            if (p >= end) return false;
            const std::uint8_t code = d[p];
            if ((code & kRunMask) == kRunMask) {
                if (p + 1 >= end) return false;
                const int count = code & kMaxRun;
                // Pixels left in the row: with width 10 and x = 7 there are 2, so a run of 5
                // writes 2 and then fails. A run of 0 writes nothing and only moves p on.
                const int room = width - 1 - x;
                std::memset(out + x + 1, d[p + 1], static_cast<std::size_t>(std::min(count, room)));
                if (count > room) return false;
                x += count;
                p += 2;
            } else {
                out[++x] = code;
                p += 1;
            }
        } while (x != width - 1);
        p += 1;  // the end-of-row code
    }
    return true;
}

std::vector<std::uint8_t> readStoredData(const BinaryFile& pig, std::int64_t dataStart,
                                         const TTexture& texture) {
    const std::int64_t at = dataStart + texture.DataOffset;
    if (at < 0) throw FileError(pig.path(), "read image " + texture.Name + " from", "bad data offset");
    if (!texture.isCompressed()) return pig.readAt(at, std::size_t{texture.Width} * texture.Height);
    // A damaged size field must not make us read (or allocate) beyond the file or any real block.
    std::uint8_t prefix[4] = {};
    const std::size_t got = pig.readSomeAt(at, prefix, 4);
    // Too short even for the size field; decodeRle refuses such a block.
    if (got < 4) return std::vector<std::uint8_t>(prefix, prefix + got);
    const std::int64_t claimed = getInt32(prefix);
    // The prefix is already read, so this is at least 4. With 300 bytes left after it the sum is
    // 304, and a claimed 5000 is cut to that, or to the texture's limit if lower.
    const std::int64_t available = 4 + std::max<std::int64_t>(pig.readableSize() - (at + 4), 0);
    const auto size = static_cast<std::size_t>(std::clamp<std::int64_t>(
        claimed, 4, std::min<std::int64_t>(available, texture.compressedSizeLimit())));
    std::vector<std::uint8_t> data(size);
    std::memcpy(data.data(), prefix, 4);
    data.resize(4 + pig.readSomeAt(at + 4, data.data() + 4, size - 4));
    return data;
}

}  // namespace

namespace {

// False when the data does not hold the whole image; the pixels not reached keep their fill.
bool decodeInto(std::span<const std::uint8_t> data, const TTexture& texture, Dib& dib) {
    // An image without pixels is complete, and must not reach decodeRle, whose loop writes a pixel
    // before it tests the width.
    if (texture.Width == 0 || texture.Height == 0) return true;
    if (texture.isCompressed()) return decodeRle(data, dib);
    decodePlain(data, dib);
    return data.size() >= std::size_t{texture.Width} * texture.Height;
}

}  // namespace

Dib decodeImageData(std::span<const std::uint8_t> data, const TTexture& texture,
                    const GameColorTable& colors) {
    Dib dib = makeDib(texture.Width, texture.Height, colors, 255);
    // Plain data that end early are not reported, only padded.
    if (!decodeInto(data, texture, dib) && texture.isCompressed()) ShowDebugMessage(kRleError);
    return dib;
}

Dib BuildIntactTextureDIB(const PigFileLocation& pig, const TTexture& texture, const GameColorTable& colors) {
    const std::string what = "show image \"" + texture.Name + "\" of";
    std::vector<std::uint8_t> stored;
    bool cut = false;
    if (texture.DataHandle) {
        stored = *texture.DataHandle;
    } else {
        BinaryFile file = BinaryFile::openRead(pig.path);
        const std::int64_t at = pig.dataStart + texture.DataOffset;
        const std::int64_t plain = std::int64_t{texture.Width} * texture.Height;
        // `at` is held within the file first, so the subtraction cannot go negative.
        if (at < 0 || at > file.size() || (!texture.isCompressed() && plain > file.size() - at))
            throw FileError(pig.path, what, "the file ends inside its data");
        stored = readStoredData(file, pig.dataStart, texture);
        // Only chooses the wording of the error below: a size field of 5000 with 3000 bytes read
        // counts as cut. Whether the image is whole is decided by decodeInto.
        cut = stored.size() >= 4 && getInt32(stored.data()) > static_cast<std::int64_t>(stored.size());
        cut = cut || stored.size() < 4;
    }
    Dib dib = makeDib(texture.Width, texture.Height, colors, 255);
    if (!decodeInto(stored, texture, dib))
        throw FileError(pig.path, what,
                        cut ? "the file ends inside its data" : "its compressed data is damaged");
    return dib;
}

Dib BuildTextureDIB(const BinaryFile& pig, std::int64_t dataStart, const TTexture& texture,
                    const GameColorTable& colors) {
    if (texture.DataHandle) return decodeImageData(*texture.DataHandle, texture, colors);
    return decodeImageData(readStoredData(pig, dataStart, texture), texture, colors);
}

Dib BuildTextureDIB(const PigFileLocation& pig, const TTexture& texture, const GameColorTable& colors) {
    // A block in memory needs no file, so the PIG is opened only without one.
    if (texture.DataHandle) return decodeImageData(*texture.DataHandle, texture, colors);
    BinaryFile file = BinaryFile::openRead(pig.path);
    return BuildTextureDIB(file, pig.dataStart, texture, colors);
}

// ---- BMP files

namespace {

std::array<std::uint8_t, kBmpPixelOffset> bmpHead(const Dib& dib) {
    std::array<std::uint8_t, kBmpPixelOffset> head{};
    std::uint8_t* p = head.data();
    p[0] = 'B';
    p[1] = 'M';
    // 64 x 64 pixels give 1078 + 4096 = 5174. Bytes 6 to 9 keep the 0 of the initialisation.
    putInt32(p + 2, static_cast<std::int32_t>(kBmpPixelOffset + dib.pixels.size()));
    putInt32(p + 10, static_cast<std::int32_t>(kBmpPixelOffset));
    const auto info = dib.header.toBytes();
    std::memcpy(p + kBitmapFileHeaderSize, info.data(), info.size());
    std::uint8_t* table = p + kBitmapFileHeaderSize + kBitmapInfoHeaderSize;
    for (std::size_t i = 0; i < 256; ++i) {
        table[4 * i] = dib.colors[i].blue;
        table[4 * i + 1] = dib.colors[i].green;
        table[4 * i + 2] = dib.colors[i].red;
        table[4 * i + 3] = 0;
    }
    return head;
}

}  // namespace

std::vector<std::uint8_t> bmpFileBytes(const Dib& dib) {
    const auto head = bmpHead(dib);
    std::vector<std::uint8_t> bytes(head.size() + dib.pixels.size());
    std::memcpy(bytes.data(), head.data(), head.size());
    // An empty vector may hand out a null pointer, which memcpy must not get even for 0 bytes.
    if (!dib.pixels.empty()) std::memcpy(bytes.data() + head.size(), dib.pixels.data(), dib.pixels.size());
    return bytes;
}

void writeBmpFile(const std::string& fileName, const Dib& dib) {
    const auto head = bmpHead(dib);
    AtomicFile atomic(fileName);
    atomic.file().write(head.data(), head.size());
    atomic.file().write(dib.pixels);
    // Comes last, so an exception from either write leaves without the commit.
    atomic.commit();
}

void SaveTextureBMP(BinaryFile& pig, std::int64_t dataStart, const std::string& fileName,
                    const TTexture& texture, const GameColorTable& colors) {
    // Checked before anything is read or written. The image is then built before writeBmpFile
    // starts, so a failed read never gets as far as the output.
    refuseToReplaceSource(fileName, pig.path());
    writeBmpFile(fileName, BuildTextureDIB(pig, dataStart, texture, colors));
}

void SaveTextureBMP(const PigFileLocation& pig, const std::string& fileName, const TTexture& texture,
                    const GameColorTable& colors) {
    refuseToReplaceSource(fileName, pig.path);
    writeBmpFile(fileName, BuildTextureDIB(pig, texture, colors));
}

// ---- Encoding

namespace {

// Appends one row's codes; returns false as soon as the row needs more than 255 bytes.
bool encodeRow(const std::uint8_t* row, int width, std::vector<std::uint8_t>& out) {
    const std::size_t start = out.size();
    int x = 0;
    while (x < width) {
        const std::uint8_t v = row[x];
        int run = 1;
        while (run < kMaxRun && x + run < width && row[x + run] == v) ++run;
        // One pixel below 224 is stored as itself. From 224 up it would look like a run code, so a
        // single 230 becomes E1 E6; 40 pixels of 7 become FF 07 E9 07, as a run holds at most 31.
        if (run == 1 && (v & kRunMask) != kRunMask) {
            out.push_back(v);
        } else {
            out.push_back(static_cast<std::uint8_t>(kRunMask | run));
            out.push_back(v);
        }
        x += run;
        // On failure the codes already appended stay in `out`; the caller drops the whole buffer.
        if (out.size() - start + 1 > kMaxEncodedRow) return false;  // the end code counts too
    }
    out.push_back(kEndOfRow);
    return true;
}

}  // namespace

EncodedImage EncodeImageData(const Dib& dib) {
    const int width = std::max(dib.width(), 0);
    const int height = std::max(dib.height(), 0);
    const std::size_t plainSize = static_cast<std::size_t>(width) * height;
    EncodedImage result;
    std::vector<std::uint8_t> plain(plainSize);
    for (int y = 0; y < height; ++y)
        std::memcpy(plain.data() + static_cast<std::size_t>(y) * width, dib.row(y),
                    static_cast<std::size_t>(width));
    // Every row counts for the transparency flags, whichever form is stored.
    result.saw255 = std::find(plain.begin(), plain.end(), 255) != plain.end();
    result.saw254 = std::find(plain.begin(), plain.end(), 254) != plain.end();

    // The RLE form is kept only when smaller, so encoding stops once it no longer can be.
    std::vector<std::uint8_t> rle(4 + static_cast<std::size_t>(height), 0);
    // The size field and row table alone can rule RLE out: 1 x 10 pixels need 14 bytes before any
    // code, against 10 plain.
    bool fits = rle.size() < plainSize;
    for (int y = 0; y < height && fits; ++y) {
        const std::size_t before = rle.size();
        fits = encodeRow(plain.data() + static_cast<std::size_t>(y) * width, width, rle);
        // A row that fits is at most 255 bytes, so the cast loses nothing; after a failed row the
        // table is thrown away.
        rle[4 + y] = static_cast<std::uint8_t>(rle.size() - before);
        fits = fits && rle.size() < plainSize;
    }
    if (fits) {
        // The total is known only now. An image of 64 x 64 pixels in one colour takes 7 bytes a
        // row (runs of 31, 31 and 2, then the end code), so 4 + 64 + 448 = 516 in all.
        putInt32(rle.data(), static_cast<std::int32_t>(rle.size()));
        result.data = std::move(rle);
        result.compressed = true;
    } else {
        result.data = std::move(plain);
    }
    return result;
}

}  // namespace yax

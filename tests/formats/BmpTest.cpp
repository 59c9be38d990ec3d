/*
 * Checks the import of BMP files into 8-bit images in the game palette: which files are refused
 * and with what words, how each bit depth is unpacked, how colours are matched, how alpha becomes
 * transparency, and how a picture is stretched. Most input is built byte by byte from a layout
 * description; the rest comes from ImageMagick, Pillow and a helper script, and those tests skip
 * when the tools are not installed. Expected indices come from a plain search written here or from
 * ColorMatcher, which one test compares with that search. Pictures are listed top row first
 * throughout, whatever order the file uses.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <sstream>

#include "BinaryFile.h"
#include "Bmp.h"
#include "ByteIO.h"
#include "DescTables.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::gameColors;
using yaxtest::Bytes;
using yaxtest::RecordingReporter;
using yaxtest::TempDir;

namespace {

// A default entry is black, which the tests use to fill the unused part of a large colour table.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

Rgb paletteColor(int i) { return {gameColors()[i].red, gameColors()[i].green, gameColors()[i].blue}; }

// The importer's rule written out plainly: halved channels, strict improvement from index 0.
int referenceNearest(const GameColorTable& colors, Rgb c, int none) {
    // The limit can really be hit: halved channels reach 127, so white against black is 3 x 127 x
    // 127 = 48387, above 32768, and the caller's default comes back.
    int best = 32768, result = none;
    for (int i = 0; i < 256; ++i) {
        const int dr = c.r / 2 - colors[i].red / 2, dg = c.g / 2 - colors[i].green / 2,
                  db = c.b / 2 - colors[i].blue / 2;
        const int d = dr * dr + dg * dg + db * db;
        // Only a strictly smaller distance replaces the result, so of several equally near entries
        // the lowest index wins.
        if (d < best) best = d, result = i;
    }
    return result;
}

// A BMP file: rows given top first, as table indices or (24 bits) colours 0xRRGGBB.
struct BmpLayout {
    int bits = 8;
    int width = 0, height = 0;
    std::vector<Rgb> table;  // written as is; clrUsed = its size when shortTable
    // When set, the header states the size of the table; otherwise its colours-used field stays as
    // FillInfoHeader left it, and the table should have the full size for the depth.
    bool shortTable = false;
    bool topDown = false;
    // These are top first even when topDown is set; buildBmp alone decides the order in the file.
    std::vector<std::vector<unsigned>> rows;
};

// Writes a 14-byte file header, a 40-byte info header, the table and the padded rows. The pixels
// are built first because the size field needs their length. Nothing is checked against the depth,
// so a caller can describe odd files, such as one of width 0.
Bytes buildBmp(const BmpLayout& s) {
    const std::size_t rowBytes = static_cast<std::size_t>(RowBytes(std::int64_t{s.width} * s.bits));
    Bytes pixels;
    for (int i = 0; i < s.height; ++i) {
        // A bottom-up file starts with the last listed row: with 3 rows, i = 0 takes row 2.
        const auto& row = s.rows[static_cast<std::size_t>(s.topDown ? i : s.height - 1 - i)];
        Bytes out(rowBytes, 0);
        for (int x = 0; x < s.width; ++x) {
            const unsigned v = row[x];
            switch (s.bits) {
                case 1:
                    // The leftmost pixel is the highest bit: x = 0 is shifted by 7, and x = 8
                    // opens the next byte at its highest bit. The value must be 0 or 1, or it
                    // would spill into its neighbours.
                    out[x / 8] |= static_cast<std::uint8_t>(v << (7 - x % 8));
                    break;
                case 4:
                    // The even pixel of a pair takes the high half of the byte.
                    out[x / 2] |= static_cast<std::uint8_t>(x % 2 ? v : v << 4);
                    break;
                case 8:
                    out[x] = static_cast<std::uint8_t>(v);
                    break;
                default:
                    // The file stores blue, green, red, and in 0xRRGGBB blue is the lowest byte,
                    // so the value goes out from its low end.
                    out[3 * x] = static_cast<std::uint8_t>(v);
                    out[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                    out[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
            }
        }
        pixels.insert(pixels.end(), out.begin(), out.end());
    }
    Bytes f{'B', 'M'};
    const std::size_t tableBytes = 4 * s.table.size();
    // The size field, a zero field and the offset of the pixel rows follow the signature. A 24-bit
    // image of 2 x 2 has two rows of 8 bytes, so the size is 54 + 0 + 16 = 70.
    yaxtest::appendInt32(f, static_cast<std::int32_t>(54 + tableBytes + pixels.size()));
    yaxtest::appendInt32(f, 0);
    yaxtest::appendInt32(f, static_cast<std::int32_t>(54 + tableBytes));
    BitmapInfoHeader h;
    // A negative height is how a BMP says that its first stored row is the top one.
    FillInfoHeader(h, s.width, s.topDown ? -s.height : s.height, s.bits);
    if (s.shortTable) h.biClrUsed = static_cast<std::uint32_t>(s.table.size());
    const auto info = h.toBytes();
    f.insert(f.end(), info.begin(), info.end());
    for (const Rgb& c : s.table) f.insert(f.end(), {c.b, c.g, c.r, 0});
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

// Gives the 0xRRGGBB form that buildBmp expects for 24-bit rows.
unsigned packed(Rgb c) { return unsigned{c.r} << 16 | unsigned{c.g} << 8 | c.b; }

// Leaves out the padding, so images with different strides can be compared.
std::vector<Bytes> imageRows(const Dib& dib) {
    std::vector<Bytes> rows;
    for (int y = 0; y < dib.height(); ++y) rows.emplace_back(dib.row(y), dib.row(y) + dib.width());
    return rows;
}

// For files that must import. A refusal is recorded as a failure and an empty Dib comes back,
// because ASSERT macros cannot be used in a function that returns a value.
Dib importBytes(const Bytes& bmp) {
    auto dib = DescDIBFromBytes(bmp, "test.bmp", gameColors());
    EXPECT_TRUE(dib.has_value());
    return dib ? *dib : Dib{};
}

// A small image of exact palette colours: its expected indices and its colours.
struct Picture {
    int width, height;
    std::vector<Bytes> indices;  // the lowest index of each colour
    std::vector<std::vector<Rgb>> colors;
};

Picture picture(int width, int height, const std::vector<int>& paletteIndexes) {
    Picture p{width, height, {}, {}};
    for (int y = 0; y < height; ++y) {
        Bytes idx;
        std::vector<Rgb> cols;
        for (int x = 0; x < width; ++x) {
            // The steps 3 and 5 scatter the colours so that swapped rows or columns give another
            // picture. With 40 colours, pixel (1, 0) takes entry 3, (0, 1) entry 5, and (12, 6)
            // wraps from 66 to 26.
            const int i = paletteIndexes[static_cast<std::size_t>(x * 3 + y * 5) % paletteIndexes.size()];
            cols.push_back(paletteColor(i));
            // The index asked for is not always the one expected: if the palette holds the same
            // colour earlier, the importer gives that lower index.
            idx.push_back(static_cast<std::uint8_t>(referenceNearest(gameColors(), paletteColor(i), 0)));
        }
        p.indices.push_back(idx);
        p.colors.push_back(cols);
    }
    return p;
}

void writePpm(const std::string& path, const Picture& p) {
    // Binary PPM: a text header closed by a single white-space character, then three bytes per
    // pixel, top row first and without padding.
    std::string text = "P6 " + std::to_string(p.width) + " " + std::to_string(p.height) + " 255\n";
    Bytes bytes(text.begin(), text.end());
    for (const auto& row : p.colors)
        for (const Rgb& c : row) bytes.insert(bytes.end(), {c.r, c.g, c.b});
    yaxtest::writeFile(path, bytes);
}

// Turns a bottom-up BMP into the top-down form of the same picture.
Bytes topDownCopy(const Bytes& bmp) {
    // Works only on uncompressed files with a positive height. Everything before the pixel rows is
    // kept, so table and offset stay valid, and the rows are then appended in reverse.
    const BitmapInfoHeader h = BitmapInfoHeader::fromBytes(std::span(bmp).subspan(14));
    const std::size_t offset = static_cast<std::size_t>(getInt32(bmp.data() + 10));
    const std::size_t rowBytes = static_cast<std::size_t>(RowBytes(std::int64_t{h.biWidth} * h.biBitCount));
    Bytes out(bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(offset));
    // The height field is at 14 + 8 = 22.
    putInt32(out.data() + 22, -h.biHeight);
    for (int i = h.biHeight - 1; i >= 0; --i) {
        const auto from = bmp.begin() + static_cast<std::ptrdiff_t>(offset + rowBytes * i);
        out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return out;
}

const char* kConvert = "/usr/bin/convert";

}  // namespace

TEST(BmpCheck, AcceptsWhatTheImporterReadsAndExplainsRefusals) {
    TempDir dir;
    // The base for most damaged files: two padded rows of 8 bytes after 54 bytes of headers, 70
    // bytes in all.
    const Bytes valid = buildBmp({24, 2, 2, {}, false, false, {{1, 2}, {3, 4}}});
    // Overwrites four bytes of a fresh copy, so one edit does not leak into the next. The offsets
    // used are 2 for the file size, 14 for the header size, 18 and 22 for width and height, and 30
    // for the compression.
    auto edited = [&](std::size_t at, std::int32_t value) {
        Bytes b = valid;
        putInt32(b.data() + at, value);
        return b;
    };
    // With a width of 0 the five rows take no bytes, so only the headers remain, which makes this
    // the shortest file accepted here.
    Bytes header54 = buildBmp({24, 0, 5, {}, false, false, {{}, {}, {}, {}, {}}});
    ASSERT_EQ(header54.size(), 54u);
    Bytes header53(header54.begin(), header54.end() - 1);
    Bytes noSignature = valid;
    noSignature[1] = 'X';
    Bytes bits8Low = valid;  // only the low byte of the bit count is tested
    // The field becomes 0x0118, whose low byte is 0x18, the 24 bits of the valid file.
    putUInt16(bits8Low.data() + 28, 0x0118);
    Bytes cut = valid;
    cut.pop_back();
    // A size field of 0 is accepted, so the check goes on to the pixel rows instead of stopping at
    // a size mismatch.
    putInt32(cut.data() + 2, 0);
    const Bytes table8 = buildBmp({8, 2, 1, {{1, 2, 3}, {4, 5, 6}}, true, false, {{0, 1}}});
    Bytes tableTooLong = table8;  // claims 200 colours, the file holds 2
    // The table would end at 54 + 200 x 4 = 854 in a file of 66 bytes.
    putInt32(tableTooLong.data() + 46, 200);
    putInt32(tableTooLong.data() + 10, 0);

    Bytes bits2 = valid;
    putUInt16(bits2.data() + 28, 2);
    Bytes jpeg = edited(30, 4);
    Bytes png = edited(30, 5);
    Bytes rle8At24 = edited(30, 1);
    // An RLE8 stream whose literal run of 5 pixels stops after 2.
    Bytes damagedRle = buildBmp({8, 2, 1, {{1, 2, 3}, {4, 5, 6}}, true, false, {{0, 1}}});
    // The compression field now says RLE8, and the four bytes of the plain row are replaced by the
    // stream. In it 0x00 0x05 announces five literal pixels, and only two bytes follow. Size
    // fields are brought in line so that the stream itself is the only damage.
    putInt32(damagedRle.data() + 30, 1);
    damagedRle.resize(damagedRle.size() - 4);
    damagedRle.insert(damagedRle.end(), {0x00, 0x05, 1, 0});
    putInt32(damagedRle.data() + 2, static_cast<std::int32_t>(damagedRle.size()));
    putInt32(damagedRle.data() + 34, 4);

    const std::string size = "its file size field does not match the file";
    const std::string rows = "its pixel rows run past the end of the file";
    // Follows a width and the absolute height. For the lowest 32-bit height the text must say
    // 2147483648, which a signed 32-bit value cannot hold, so the sign has to be dropped in a
    // wider type.
    const std::string tooBig = " pixels is beyond what is imported (32767 x 32767, 64 million pixels)";
    struct Case {
        const char* name;
        Bytes bytes;
        bool accepted;
        std::string reason;  // of the one refusal
    };
    // The valid file has 70 bytes. Its size field may say 70, 0 or half of it, 35, but 71 is
    // refused. Each refusal has its own reason, so these cases also show that the intended check
    // was the one that answered.
    const Case cases[] = {
        {"valid.bmp", valid, true, ""},
        {"header54.bmp", header54, true, ""},
        {"header53.bmp", header53, false, size},
        {"sizezero.bmp", edited(2, 0), true, ""},
        {"sizehalf.bmp", edited(2, static_cast<std::int32_t>(valid.size() / 2)), true, ""},
        {"sizewrong.bmp", edited(2, static_cast<std::int32_t>(valid.size() + 1)), false, size},
        {"nosig.bmp", noSignature, false, "it is not a BMP bitmap file (no \"BM\" signature)"},
        {"tiny.bmp", Bytes(valid.begin(), valid.begin() + 25), false, "it is shorter than a bitmap header"},
        {"header41.bmp", edited(14, 41), false, "its bitmap header of 41 bytes is of no known kind"},
        {"jpeg.bmp", jpeg, false, "it holds a JPEG picture inside the BMP file, which is not read"},
        {"png.bmp", png, false,
         "it holds a PNG picture inside the BMP file; save that picture as a PNG file"},
        {"method.bmp", edited(30, 7), false, "its compression method 7 is unknown"},
        {"rle24.bmp", rle8At24, false, "its run-length compression does not fit its 24 bits per pixel"},
        {"rle.bmp", damagedRle, false,
         "its run-length compressed rows are damaged (the data end inside a run)"},
        {"bits2.bmp", bits2, false, "2 bits per pixel are not read"},
        {"bitslow.bmp", bits8Low, true, ""},
        {"short.bmp", cut, false, rows},
        {"table.bmp", table8, true, ""},
        {"longtable.bmp", tableTooLong, false, "its colour table runs past the end of the file"},
        {"huge.bmp", edited(18, 0x7FFFFFFF), false, "its size of 2147483647 x 2" + tooBig},
        {"hugeheight.bmp", edited(22, -0x7FFFFFFF - 1), false, "its size of 2 x 2147483648" + tooBig},
        {"negwidth.bmp", edited(18, -2), false, "its size of -2 x 2" + tooBig},
    };
    for (const auto& c : cases) {
        yaxtest::writeFile(dir.file(c.name), c.bytes);
        RecordingReporter rec;
        EXPECT_EQ(CheckBMPFile(dir.file(c.name)), c.accepted) << c.name;
        // Accepted files must be silent as well; the checks after this point are only for
        // refusals.
        if (c.reason.empty()) {
            EXPECT_TRUE(rec.messages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(rec.messages.size(), 1u) << c.name;
        EXPECT_EQ(rec.messages[0].kind, MessageKind::Information);
        EXPECT_EQ(rec.messages[0].text,
                  dir.file(c.name) + " cannot be imported: " + c.reason + ". PNG pictures are accepted too.");
    }
}

TEST(BmpImport, UnpacksEachBitDepthAndMapsTheTableToTheNearestGameColours) {
    // 4 bits, 3 pixels wide: 4-byte rows, high nibble first.
    std::vector<Rgb> table16;
    // Entry i holds game colour 40 + i, so the expected index is the file's pixel value plus 40.
    for (int i = 0; i < 16; ++i) table16.push_back(paletteColor(40 + i));
    const Dib four = importBytes(buildBmp({4, 3, 2, table16, false, false, {{0, 1, 2}, {15, 14, 13}}}));
    EXPECT_EQ(imageRows(four), (std::vector<Bytes>{{40, 41, 42}, {55, 54, 53}}));
    EXPECT_EQ(four.stride(), 4u);
    // Three pixels are padded to four bytes. Imported images pad with 0, unlike decoded textures,
    // which pad with 255.
    EXPECT_EQ(Bytes(four.pixels.begin() + 3, four.pixels.begin() + 4), Bytes{0});  // padding 0

    // 1 bit, black and white: the nearest game colours, 9 wide so a row spans two bytes.
    const int black = referenceNearest(gameColors(), {0, 0, 0}, 255);
    const int white = referenceNearest(gameColors(), {255, 255, 255}, 255);
    // The ninth pixel is the highest bit of the second byte, so a reader that stops after one byte
    // or counts bits from the low end gives another row.
    const Dib one = importBytes(
        buildBmp({1, 9, 1, {{0, 0, 0}, {255, 255, 255}}, false, false, {{1, 0, 0, 1, 1, 0, 1, 0, 1}}}));
    EXPECT_EQ(imageRows(one),
              (std::vector<Bytes>{{std::uint8_t(white), std::uint8_t(black), std::uint8_t(black),
                                   std::uint8_t(white), std::uint8_t(white), std::uint8_t(black),
                                   std::uint8_t(white), std::uint8_t(black), std::uint8_t(white)}}));

    // 8 bits with a full table of which few entries are used.
    std::vector<Rgb> table256(256);
    // The other 254 entries stay black; the two that are set lie far apart, so a shifted table
    // lookup shows.
    table256[3] = paletteColor(77);
    table256[200] = paletteColor(5);
    const Dib eight = importBytes(buildBmp({8, 2, 1, table256, false, false, {{200, 3}}}));
    EXPECT_EQ(imageRows(eight), (std::vector<Bytes>{{5, 77}}));

    // 24 bits: the exact colour of an entry gives that entry, halving ignores the lowest bit.
    Rgb c17 = paletteColor(17);
    // Channels of 100 and 101 both halve to 50, so a colour one step brighter can still have
    // distance 0.
    Rgb near17{std::uint8_t(c17.r + 1), std::uint8_t(c17.g + 1), std::uint8_t(c17.b + 1)};
    const Dib rgb = importBytes(buildBmp({24, 2, 1, {}, false, false, {{packed(c17), packed(near17)}}}));
    EXPECT_EQ(imageRows(rgb), (std::vector<Bytes>{{17, 17}}));

    // 200 x 120 at 24 bits: 40 + 1024 + 120 x 200 bytes of DIB.
    std::vector<std::vector<unsigned>> rows(120, std::vector<unsigned>(200, 0x808080));
    const Dib big = importBytes(buildBmp({24, 200, 120, {}, false, false, rows}));
    // The result has one byte per pixel, 24000, where the source rows took three times as much.
    EXPECT_EQ(big.header.biSizeImage, 120u * 200);
    EXPECT_EQ(big.pixels.size(), 120u * 200);
    EXPECT_EQ(big.header.biBitCount, 8);
    EXPECT_EQ(big.header.biHeight, 120);
}

TEST(BmpImport, ColourMatchingKeepsTheLowestIndexAndTheDefaultsWhenNothingIsNear) {
    // A white palette with entries 5 and 9 of one colour, entries 2 (blue 40) and 3 (black)
    // equally far from a blue of 20.
    GameColorTable colors{};
    for (auto& c : colors) c = {252, 252, 252, 0};
    colors[5] = colors[9] = {100, 200, 40, 0};  // blue, green, red
    colors[2] = {40, 0, 0, 0};
    colors[3] = {0, 0, 0, 0};
    ColorMatcher m(colors);
    // The arguments are red, green, blue and the default, while the table entry lists blue first.
    // Entry 9 is equally exact, but 5 comes earlier.
    EXPECT_EQ(m.nearest(40, 200, 100, 0), 5);
    EXPECT_EQ(m.nearest(41, 201, 101, 0), 5);
    // Halved, the blue of 20 is 10, between 20 for entry 2 and 0 for entry 3. Both distances are
    // 100, and the lower index is kept.
    EXPECT_EQ(m.nearest(0, 0, 20, 99), 2);
    // Nothing nearer than 32768: white against a black palette.
    GameColorTable dark{};
    ColorMatcher d(dark);
    // The distance of 48387 is over the limit, so the last argument is returned, whatever it is.
    EXPECT_EQ(d.nearest(255, 255, 255, 255), 255);
    EXPECT_EQ(d.nearest(255, 255, 255, 0), 0);
    EXPECT_EQ(d.nearest(150, 150, 150, 7), 0);  // 3 x 75^2 < 32768

    // In a file: the table entry with no near colour stays 255, a 24-bit pixel gets index 0.
    const Bytes indexed = buildBmp({8, 1, 1, {{255, 255, 255}}, true, false, {{0}}});
    auto fromTable = DescDIBFromBytes(indexed, "t.bmp", dark);
    ASSERT_TRUE(fromTable);
    EXPECT_EQ(fromTable->pixel(0, 0), 255);
    auto fromRgb = DescDIBFromBytes(buildBmp({24, 1, 1, {}, false, false, {{0xFFFFFF}}}), "t.bmp", dark);
    ASSERT_TRUE(fromRgb);
    EXPECT_EQ(fromRgb->pixel(0, 0), 0);

    // The cache answers as a full search does, for many colours met twice.
    ColorMatcher game(gameColors());
    // A fixed seed gives the same colours on every run, so a failure can be repeated. The second
    // pass asks for the same colours again and thereby tests the answers kept from the first.
    std::mt19937 random(7);
    std::vector<Rgb> probes(20000);
    for (auto& p : probes) p = {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())};
    for (int pass = 0; pass < 2; ++pass)
        for (const Rgb& p : probes)
            ASSERT_EQ(game.nearest(p.r, p.g, p.b, 0), referenceNearest(gameColors(), p, 0));
}

TEST(BmpImport, ReadsTopDownRowsAndShortColourTables) {
    const std::vector<Rgb> table{paletteColor(90), paletteColor(91), paletteColor(92)};
    const std::vector<std::vector<unsigned>> rows{{0, 1, 2, 0, 1}, {2, 2, 1, 1, 0}, {0, 0, 0, 2, 2}};
    const std::vector<Bytes> expected{{90, 91, 92, 90, 91}, {92, 92, 91, 91, 90}, {90, 90, 90, 92, 92}};
    // Five pixels take 3 bytes at 4 bits and 5 at 8 bits, padded to 4 and 8, so both packing and
    // padding differ between the runs while the picture stays the same.
    for (int bits : {4, 8})
        for (bool topDown : {false, true}) {
            const Bytes bmp = buildBmp({bits, 5, 3, table, true, topDown, rows});
            EXPECT_EQ(imageRows(importBytes(bmp)), expected) << bits << " " << topDown;
        }
    // The pixel-row offset ends a table whose colours-used field is 0.
    Bytes noCount = buildBmp({8, 5, 3, table, true, true, rows});
    // Without a count, the table length follows from the offsets: (66 - 54) / 4 = 3 entries.
    // Assuming 256 entries would run into the pixels.
    putInt32(noCount.data() + 46, 0);
    EXPECT_EQ(imageRows(importBytes(noCount)), expected);
    // Rows start at the pixel-row offset, also when a gap follows the table.
    Bytes gap = buildBmp({8, 5, 3, table, true, false, rows});
    // The eight filler bytes go in right after the three table entries. Size field and row offset
    // must then be updated, or the file would be refused or the filler read as pixels. Read as
    // pixels, 0xEE would lie beyond the table and give 255.
    gap.insert(gap.begin() + 54 + 12, 8, 0xEE);
    putInt32(gap.data() + 2, static_cast<std::int32_t>(gap.size()));
    putInt32(gap.data() + 10, 54 + 12 + 8);
    EXPECT_EQ(imageRows(importBytes(gap)), expected);
    // Pixels beyond a short table have no colour: 255.
    const Dib beyond = importBytes(buildBmp({8, 2, 1, table, true, false, {{1, 7}}}));
    EXPECT_EQ(imageRows(beyond), (std::vector<Bytes>{{91, 255}}));
}

TEST(BmpImport, RefusalsOfTheReader) {
    TempDir dir;
    // The reader refuses in two ways: an unknown depth gives a message and no image, while a file
    // that is cut or has no signature throws FileError. Callers have to handle both.
    Bytes bits2 = buildBmp({24, 2, 1, {}, false, false, {{1, 2}}});
    putUInt16(bits2.data() + 28, 2);
    {
        RecordingReporter rec;
        EXPECT_FALSE(DescDIBFromBytes(bits2, "odd.bmp", gameColors()).has_value());
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].kind, MessageKind::Problem);
        EXPECT_EQ(rec.messages[0].caption, "Problem");
        EXPECT_EQ(rec.messages[0].text, "Strange bitmap format (DescDIBFromFile)");
    }
    Bytes cut = buildBmp({24,
                          200,
                          100,
                          {},
                          false,
                          false,
                          std::vector<std::vector<unsigned>>(100, std::vector<unsigned>(200))});
    // One byte short of the 60000 that 100 rows of 600 need. The size field is zeroed so that the
    // row check is what fails.
    cut.resize(cut.size() - 1);
    putInt32(cut.data() + 2, 0);
    yaxtest::writeFile(dir.file("cut.bmp"), cut);
    try {
        DescDIBFromFile(dir.file("cut.bmp"), gameColors());
        // Reached only when nothing was thrown, which would otherwise pass unnoticed.
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), dir.file("cut.bmp"));
        EXPECT_EQ(e.reason(), "its pixel rows run past the end of the file");
    }
    // Sixty zero bytes are long enough for the headers but do not start with the BMP signature.
    EXPECT_THROW(DescDIBFromBytes(Bytes(60, 0), "zero.bmp", gameColors()), FileError);
}

TEST(BmpImport, ImageMagickFilesOf1To24BitsImportToTheExpectedIndices) {
    if (!yaxtest::haveProgram(kConvert)) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<int> colors;
        std::vector<std::string> options;
        int bits;
    };
    const Case cases[] = {
        {"two", {0, 200}, {"-type", "Palette"}, 1},
        {"six", {3, 17, 90, 120, 201, 250}, {"-type", "Palette"}, 4},
        {"forty", {}, {"-type", "Palette"}, 8},
        {"true", {3, 17, 90, 120, 201, 250, 254}, {"-type", "TrueColor"}, 24},
    };
    for (const auto& c : cases) {
        std::vector<int> colors = c.colors;
        if (colors.empty())
            for (int i = 0; i < 40; ++i) colors.push_back(i * 6);
        const Picture p = picture(13, 7, colors);
        writePpm(dir.file(std::string(c.name) + ".ppm"), p);
        std::vector<std::string> args{dir.file(std::string(c.name) + ".ppm")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The BMP3 prefix asks for the 40-byte header. Compression is off because topDownCopy can
        // only reorder rows of equal length.
        args.insert(args.end(), {"-compress", "None", "BMP3:" + dir.file(std::string(c.name) + ".bmp")});
        const auto r = yaxtest::runProcess(kConvert, args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Bytes bmp = yaxtest::readFile(dir.file(std::string(c.name) + ".bmp"));
        // Makes sure the tool really wrote the depth this case is meant to cover. Otherwise the
        // test could pass without touching the intended unpacking.
        ASSERT_EQ(getUInt16(bmp.data() + 28), c.bits) << c.name;

        RecordingReporter rec;
        ASSERT_TRUE(CheckBMPFile(dir.file(std::string(c.name) + ".bmp"))) << c.name;
        auto dib = DescDIBFromFile(dir.file(std::string(c.name) + ".bmp"), gameColors());
        ASSERT_TRUE(dib) << c.name;
        EXPECT_EQ(imageRows(*dib), p.indices) << c.name;
        // The same picture with its rows stored top-down.
        EXPECT_EQ(imageRows(importBytes(topDownCopy(bmp))), p.indices) << c.name;
        EXPECT_TRUE(rec.messages.empty());
    }
}

TEST(BmpImport, PillowShortColourTableImportsToTheExpectedIndices) {
    if (yaxtest::runProcess("/usr/bin/python3", {"-c", "import PIL"}).exitCode != 0)
        GTEST_SKIP() << "Pillow is not installed";
    TempDir dir;
    std::vector<int> colors;
    // Twenty entries need 8 bits per pixel but fill only a small part of a 256-entry table.
    for (int i = 0; i < 20; ++i) colors.push_back(100 + i);
    const Picture p = picture(11, 6, colors);
    writePpm(dir.file("in.ppm"), p);
    // The script builds the palette from the sorted distinct colours, so file indices differ from
    // game indices, and only a lookup through the table gives the expected picture.
    const auto r =
        yaxtest::runProcess("/usr/bin/python3", {"-c",
                                                 "import sys; from PIL import Image\n"
                                                 "rgb = Image.open(sys.argv[1])\n"
                                                 "colors = sorted(set(rgb.getdata()))\n"
                                                 "im = Image.new('P', rgb.size)\n"
                                                 "im.putpalette([v for c in colors for v in c])\n"
                                                 "im.putdata([colors.index(c) for c in rgb.getdata()])\n"
                                                 "im.save(sys.argv[2])\n",
                                                 dir.file("in.ppm"), dir.file("short.bmp")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Bytes bmp = yaxtest::readFile(dir.file("short.bmp"));
    // Shows that Pillow stored 20 entries rather than 256; the row offset of 134 right after them
    // confirms it.
    ASSERT_EQ(getInt32(bmp.data() + 46), 20);  // colours used: a short table
    ASSERT_EQ(getInt32(bmp.data() + 10), 54 + 20 * 4);
    ASSERT_TRUE(CheckBMPFile(dir.file("short.bmp")));
    auto dib = DescDIBFromFile(dir.file("short.bmp"), gameColors());
    ASSERT_TRUE(dib);
    EXPECT_EQ(imageRows(*dib), p.indices);
}

namespace {

// Red, green, blue, alpha per pixel, top row first, as tests/data/bmp_writers.py dumps them.
struct RgbaDump {
    int width = 0, height = 0;
    Bytes rgba;
};
// A dump starts with width and height as two 32-bit numbers, so the pixels begin at byte 8.
RgbaDump readDump(const std::string& path) {
    const Bytes b = yaxtest::readFile(path);
    RgbaDump d{getInt32(b.data()), getInt32(b.data() + 4), Bytes(b.begin() + 8, b.end())};
    return d;
}

// The indices an import of those pixels must give: transparent for alpha 0, else the nearest.
std::vector<Bytes> expectedIndices(const RgbaDump& d) {
    ColorMatcher matcher(gameColors());
    std::vector<Bytes> rows;
    for (int y = 0; y < d.height; ++y) {
        Bytes row;
        for (int x = 0; x < d.width; ++x) {
            const std::uint8_t* p = d.rgba.data() + 4 * (static_cast<std::size_t>(y) * d.width + x);
            // Only alpha 0 is transparent; a pixel with alpha 1 is matched as if it were opaque.
            row.push_back(p[3] == 0 ? 255 : matcher.nearest(p[0], p[1], p[2], 0));
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(BmpPeers, FilesOfRealWritersImportAsPillowReadsThem) {
    if (!yaxtest::haveProgram(kConvert) ||
        yaxtest::runProcess("/usr/bin/python3", {"-c", "import PIL"}).exitCode != 0)
        GTEST_SKIP() << "ImageMagick or Pillow is not installed";
    TempDir dir;
    // The script fills the directory with a .bmp and an .rgba file for each name and prints the
    // names, one per line, which the test reads from its output.
    const auto made = yaxtest::runProcess(
        "/usr/bin/python3", {std::string(YAX_TEST_DATA_DIR) + "/bmp_writers.py", dir.path(), kConvert});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // Each form the files take: header size, bits per pixel, compression.
    const std::map<std::string, std::array<int, 3>> forms = {
        {"im3_pal1", {40, 1, 0}},     {"im3_pal4", {40, 4, 0}},       {"im3_pal8", {40, 8, 0}},
        {"im3_rle8", {40, 8, 1}},     {"im3_rgb24", {40, 24, 0}},     {"im2_pal8", {12, 8, 0}},
        {"im2_rgb24", {12, 24, 0}},   {"im5_rgb24", {124, 24, 0}},    {"im5_rgb565", {124, 16, 3}},
        {"im5_rgb555", {124, 16, 3}}, {"im5_argb1555", {124, 16, 3}}, {"im5_argb32", {124, 32, 3}},
        {"pil_p", {40, 8, 0}},        {"pil_l", {40, 8, 0}},          {"pil_1", {40, 1, 0}},
        {"pil_rgb", {40, 24, 0}},     {"rle8", {40, 8, 1}},           {"rle8_delta", {40, 8, 1}},
        {"rle4", {40, 4, 2}},         {"rle4_delta", {40, 4, 2}},     {"bf565", {40, 16, 3}},
        {"plain555", {40, 16, 0}},    {"alphabf_td", {40, 32, 6}},    {"v3_56", {56, 32, 3}},
        {"v2_52", {52, 32, 3}},       {"plain32_td", {40, 32, 0}},    {"pal8_td", {40, 8, 0}},
        {"os2_64", {64, 8, 0}},
    };
    std::vector<std::string> names;
    std::istringstream lines(made.out);
    for (std::string name; std::getline(lines, name);) names.push_back(name);
    // Together with the lookup in the loop, this catches a form the script gained or lost without
    // the table above being changed.
    ASSERT_EQ(names.size(), forms.size());
    for (const std::string& name : names) {
        const std::string bmp = dir.file(name + ".bmp");
        const Bytes bytes = yaxtest::readFile(bmp);
        const int header = getInt32(bytes.data() + 14);
        ASSERT_TRUE(forms.count(name)) << name;
        EXPECT_EQ(header, forms.at(name)[0]) << name;
        // A 12-byte header has shorter size fields, so its bit count is at 24 instead of 28. It
        // has no compression field, and 0 is used for it.
        EXPECT_EQ(getUInt16(bytes.data() + (header == 12 ? 24 : 28)), forms.at(name)[1]) << name;
        EXPECT_EQ(header == 12 ? 0 : getInt32(bytes.data() + 30), forms.at(name)[2]) << name;
        RecordingReporter rec;
        // The recorded reason is added to the failure text, since a bare false would not tell
        // which check refused the file.
        ASSERT_TRUE(CheckBMPFile(bmp)) << name << ": " << (rec.texts().empty() ? "" : rec.texts()[0]);
        const auto dib = DescDIBFromFile(bmp, gameColors());
        ASSERT_TRUE(dib) << name;
        EXPECT_EQ(imageRows(*dib), expectedIndices(readDump(dir.file(name + ".rgba")))) << name;
        EXPECT_TRUE(rec.messages.empty()) << name;
    }
}

TEST(BmpImport, AlphaZeroIsTransparentUnlessNoPixelSetsAlpha) {
    // 32 bits with an alpha mask (a 56-byte header), two pixels: exact game colours 17 and 40.
    auto file = [](std::uint8_t alpha0, std::uint8_t alpha1) {
        Bytes f{'B', 'M'};
        yaxtest::appendInt32(f, 14 + 56 + 8);
        yaxtest::appendInt32(f, 0);
        yaxtest::appendInt32(f, 14 + 56);
        BitmapInfoHeader h;
        // FillInfoHeader turns 32 bits into 24, so size, depth and compression are set by hand
        // afterwards. The image size it worked out still fits: two 24-bit pixels pad to 8 bytes,
        // as many as two 32-bit pixels take.
        FillInfoHeader(h, 2, 1, 24);
        h.biSize = 56;
        h.biBitCount = 32;
        h.biCompression = 3;
        const auto info = h.toBytes();
        f.insert(f.end(), info.begin(), info.end());
        // The four masks, red, green, blue and alpha, are the 16 bytes that make the 40-byte
        // header one of 56.
        for (std::uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u})
            yaxtest::appendInt32(f, static_cast<std::int32_t>(mask));
        for (auto [i, a] : {std::pair{17, alpha0}, std::pair{40, alpha1}}) {
            const Rgb c = paletteColor(i);
            // Read as a little-endian number, these bytes put blue lowest and alpha highest, which
            // matches the masks.
            f.insert(f.end(), {c.b, c.g, c.r, a});
        }
        return f;
    };
    const auto index = [](int i) {
        return static_cast<std::uint8_t>(referenceNearest(gameColors(), paletteColor(i), 0));
    };
    EXPECT_EQ(imageRows(importBytes(file(0, 255))), (std::vector<Bytes>{{255, index(40)}}));
    // A single pixel with alpha 1 is enough to give alpha its meaning, and the other pixel turns
    // transparent.
    EXPECT_EQ(imageRows(importBytes(file(0, 1))), (std::vector<Bytes>{{255, index(40)}}));
    // With alpha 0 in both pixels, the channel counts as unused. Taking it literally would make
    // the whole picture transparent.
    EXPECT_EQ(imageRows(importBytes(file(0, 0))), (std::vector<Bytes>{{index(17), index(40)}}));
}

// The files the importer always took give the bytes they always gave: FNV-1a digests of the
// imported pixels (plain and dithered), taken from the reader before it learnt the other forms.
TEST(BmpImport, FormsReadBeforeGiveTheSameBytesAsBefore) {
    std::uint32_t seed = 12345;
    // A small generator with defined unsigned wrap-around, so the sequence is the same on each
    // platform. The lowest eight bits are dropped, which leaves 24, enough for a colour.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    auto rows = [&](int width, int height, unsigned range) {
        std::vector<std::vector<unsigned>> r(static_cast<std::size_t>(height));
        for (auto& row : r)
            for (int x = 0; x < width; ++x) row.push_back(next() % range);
        return r;
    };
    auto table = [&](std::size_t n) {
        std::vector<Rgb> t;
        for (std::size_t i = 0; i < n; ++i)
            t.push_back({std::uint8_t(next()), std::uint8_t(next()), std::uint8_t(next())});
        return t;
    };
    struct Case {
        const char* name;
        Bytes bmp;
        std::uint64_t plain, dithered;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, const BmpLayout& layout, std::uint64_t plain, std::uint64_t dithered) {
        cases.push_back({name, buildBmp(layout), plain, dithered});
    };
    // The cases share one generator. Braced lists are evaluated from left to right, so a table is
    // drawn before its rows, and a case inserted or moved here changes the data and digests of
    // those after it. Append new cases at the end. The images with a colour table have equal
    // digests in both columns: asking for dithering does not change them.
    add("1 bit", {1, 19, 5, table(2), false, false, rows(19, 5, 2)}, 14335105725226612229ull,
        14335105725226612229ull);
    add("4 bits", {4, 7, 6, table(16), false, false, rows(7, 6, 16)}, 2143651846805343442ull,
        2143651846805343442ull);
    add("4 bits, short table", {4, 5, 3, table(9), true, false, rows(5, 3, 9)}, 18397414207751503241ull,
        18397414207751503241ull);
    add("8 bits", {8, 33, 17, table(256), false, false, rows(33, 17, 256)}, 2770673767075172147ull,
        2770673767075172147ull);
    add("8 bits, short table, top-down", {8, 10, 9, table(40), true, true, rows(10, 9, 40)},
        3813924808438883720ull, 3813924808438883720ull);
    add("24 bits", {24, 41, 23, {}, false, false, rows(41, 23, 1u << 24)}, 4820228394338608569ull,
        2438305666870286701ull);
    add("24 bits, top-down", {24, 9, 30, {}, false, true, rows(9, 30, 1u << 24)}, 2876529023859785678ull,
        1295226940312685723ull);
    // The half-size field is accepted, and the pixels must still be read in full. This picture is
    // drawn last, after the layouts above.
    Bytes half = buildBmp({24, 6, 6, {}, false, false, rows(6, 6, 1u << 24)});
    putInt32(half.data() + 2, static_cast<std::int32_t>(half.size() / 2));
    cases.push_back({"24 bits, half size field", half, 14703678863907834307ull, 12516346549634715609ull});
    for (const Case& c : cases) {
        for (const bool dither : {false, true}) {
            const auto dib = DescDIBFromBytes(c.bmp, "old.bmp", gameColors(), dither);
            ASSERT_TRUE(dib) << c.name;
            std::uint64_t h = 14695981039346656037ull;
            // The digest runs over the stored pixels, padding and row order included, so a change
            // in either shows even if the visible picture is the same.
            for (std::uint8_t b : dib->pixels) h = (h ^ b) * 1099511628211ull;
            EXPECT_EQ(h, dither ? c.dithered : c.plain) << c.name << (dither ? ", dithered" : "");
        }
    }
}

TEST(BmpStretch, ResizesCutsAndFillsUncoveredPartsWithOneColour) {
    Dib pic = makeDib(128, 32, gameColors(), 0);
    // A step right adds 1 and a step down adds 3, so a sample taken from the neighbouring column
    // or row is noticed.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) pic.row(y)[x] = static_cast<std::uint8_t>((x + 3 * y) % 200);
    // The whole picture squeezed into 64 x 64: every second column, every row twice.
    const Dib squeezed = stretchDib(pic, {0, 0, 128, 32}, 64, 64);
    ASSERT_EQ(squeezed.width(), 64);
    ASSERT_EQ(squeezed.height(), 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(squeezed.pixel(x, y), pic.pixel(2 * x + 1, y / 2)) << x << "," << y;
    // A 32 x 32 window at (16, 8) unscaled.
    const Dib window = stretchDib(pic, {16, 8, 48, 40}, 32, 32);
    // Uncovered parts are black, or whatever comes nearest to it in the game palette.
    const std::uint8_t fill = static_cast<std::uint8_t>(referenceNearest(gameColors(), {0, 0, 0}, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(window.pixel(x, y), y + 8 < 32 ? pic.pixel(x + 16, y + 8) : fill) << x << "," << y;
    // Negative offsets: the uncovered top-left is the fill colour.
    const Dib shifted = stretchDib(pic, {-4, -2, 6, 8}, 10, 10);
    EXPECT_EQ(shifted.pixel(0, 0), fill);
    EXPECT_EQ(shifted.pixel(3, 5), fill);
    // An offset of (-4, -2) moves the picture's first pixel to (4, 2), and (9, 9) then shows pixel
    // (5, 7).
    EXPECT_EQ(shifted.pixel(4, 2), pic.pixel(0, 0));
    EXPECT_EQ(shifted.pixel(9, 9), pic.pixel(5, 7));
    // The result encodes and pads like any imported DIB.
    EXPECT_EQ(shifted.stride(), 12u);
    // Ten pixels are padded to twelve bytes, so byte 10 is the first padding byte of the first
    // stored row.
    EXPECT_EQ(shifted.pixels[10], 0);
}

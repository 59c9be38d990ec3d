/*
 * Checks how indexed textures become bitmaps and back: header arithmetic, decoding from memory or
 * a PIG file, run-length encoding, and BMP export as Pillow and ImageMagick read it. Small
 * builders supply the input: one makes a texture record, one packs hand-written row codes into a
 * block, and two convert between rows listed top first and a Dib. Where messages matter, a
 * RecordingReporter is created before the call under test and is not passed to it, so it has to be
 * alive by then. In decoded rows, 255 stands for pixels that the data did not supply.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "ByteIO.h"
#include "DescTables.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::gameColors;
using yaxtest::Bytes;
using yaxtest::RecordingReporter;
using yaxtest::TempDir;

namespace {

// The width byte keeps only the low eight bits, so 320 is stored as 64 and kWideStill carries the
// other 256. Flags and size bytes must be set before deriveFields runs, and a test that changes
// them afterwards has to call it again. Without a data argument the handle still holds an empty
// block, so tests that read from a file must reset it.
TTexture texture(int width, int height, bool compressed, Bytes data = {}) {
    TTexture t;
    t.Name = "img";
    t.FrameFlags = width > 255 ? TTexture::kWideStill : 0;
    t.WidthByte = static_cast<std::uint8_t>(width);
    t.HeightByte = static_cast<std::uint8_t>(height);
    t.Flags = compressed ? texture_flags::kCompressed : 0;
    t.deriveFields();
    t.DataHandle = std::move(data);
    return t;
}

// An RLE block from encoded rows given as bytes (end codes included), with its size table.
Bytes rleBlock(const std::vector<Bytes>& rows) {
    // Four bytes are held free for the total, which is known only at the end and counts itself.
    // Rows of 4 and 4 code bytes give 4 + 2 + 4 + 4 = 14. The size table has one byte per row, so
    // a row of more than 255 code bytes cannot be described.
    Bytes block(4);
    for (const auto& r : rows) block.push_back(static_cast<std::uint8_t>(r.size()));
    for (const auto& r : rows) block.insert(block.end(), r.begin(), r.end());
    putInt32(block.data(), static_cast<std::int32_t>(block.size()));
    return block;
}

// Rows of the image top to bottom, without padding.
std::vector<Bytes> imageRows(const Dib& dib) {
    // Row 0 is the top row whatever the order in memory, and only width() bytes are taken, so a
    // wrong padding value does not show up here; tests that care about padding look at pixels
    // directly.
    std::vector<Bytes> rows;
    for (int y = 0; y < dib.height(); ++y) rows.emplace_back(dib.row(y), dib.row(y) + dib.width());
    return rows;
}

// The first row sets the width, so there must be at least one row, and a longer later row would be
// copied past its place.
Dib dibFromRows(const std::vector<Bytes>& rows) {
    Dib dib = makeDib(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), gameColors(), 0);
    for (std::size_t y = 0; y < rows.size(); ++y) std::copy(rows[y].begin(), rows[y].end(), dib.row(int(y)));
    return dib;
}

std::string pythonPil() { return "/usr/bin/python3"; }

// Importing the module is the whole probe: an exit code other than 0 makes the export test skip
// instead of fail.
bool havePil() { return yaxtest::runProcess(pythonPil(), {"-c", "import PIL"}).exitCode == 0; }

}  // namespace

TEST(BitmapHeaders, RowBytesFillInfoHeaderAndColorTables) {
    // RowBytes takes bits and rounds up to whole groups of four bytes: 5 pixels of 8 bits are 40
    // bits, 5 bytes, stored as 8.
    EXPECT_EQ(RowBytes(5 * 8), 8);
    EXPECT_EQ(RowBytes(320 * 8), 320);
    EXPECT_EQ(RowBytes(3 * 4), 4);
    EXPECT_EQ(RowBytes(0), 0);
    struct Case {
        int requested, bits;
        std::uint32_t entries;
    };
    // A requested depth is raised to the next of 1, 4, 8 and 24, so 2 becomes 4 and 5 becomes 8,
    // while 32 comes down to 24. Only depths up to 8 have a colour table.
    for (Case c : {Case{0, 1, 2},
                   {1, 1, 2},
                   {2, 4, 16},
                   {4, 4, 16},
                   {5, 8, 256},
                   {8, 8, 256},
                   {16, 24, 0},
                   {32, 24, 0}}) {
        BitmapInfoHeader h;
        h.biClrUsed = 99;  // FillInfoHeader starts from zero
        FillInfoHeader(h, 5, 3, c.requested);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.bits) << c.requested;
        EXPECT_EQ(h.biSizeImage, 3 * RowBytes(5 * c.bits));
        EXPECT_EQ(ColorTableEntries(h), c.entries);
        EXPECT_EQ(ColorTableBytes(h), 4u * c.entries);
        // A nonzero count in the header overrides the number that follows from the depth, which is
        // how short colour tables are described.
        h.biClrUsed = 7;
        EXPECT_EQ(ColorTableEntries(h), 7u);
    }
}

TEST(BitmapDecode, PlainImageIsBottomUpWithRowsPaddedWith255) {
    // 5 x 2: top row 1..5, bottom row 6..10.
    const TTexture t = texture(5, 2, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const Dib dib = decodeImageData(*t.DataHandle, t, gameColors());
    EXPECT_EQ(dib.header.biWidth, 5);
    EXPECT_EQ(dib.header.biHeight, 2);
    EXPECT_EQ(dib.header.biBitCount, 8);
    EXPECT_EQ(dib.header.biSizeImage, 16u);
    EXPECT_EQ(dib.stride(), 8u);
    // The bottom row comes first in memory. Five pixels need a stride of 8, so three bytes of 255
    // follow each row.
    EXPECT_EQ(dib.pixels, (Bytes{6, 7, 8, 9, 10, 255, 255, 255, 1, 2, 3, 4, 5, 255, 255, 255}));
    EXPECT_EQ(dib.colors[17].red, gameColors()[17].red);
}

TEST(BitmapDecode, WideStillImageIs320WideWithoutPadding) {
    TTexture t = texture(64, 1, false);
    // The flag is set by hand on a width byte of 64, so the width becomes 64 + 256 = 320. The
    // derived fields still describe a 64-pixel image until deriveFields runs again.
    t.FrameFlags = TTexture::kWideStill;
    t.deriveFields();
    Bytes data(320);
    for (int i = 0; i < 320; ++i) data[i] = static_cast<std::uint8_t>(i);
    t.DataHandle = data;
    const Dib dib = decodeImageData(data, t, gameColors());
    EXPECT_EQ(dib.width(), 320);
    EXPECT_EQ(dib.stride(), 320u);
    EXPECT_EQ(dib.pixels, data);
}

TEST(BitmapDecode, RunEndingAtTheLastColumnIsAcceptedOneLongerIsAnError) {
    // Width 4: a 3-run and a literal; a zero-length run in between writes nothing.
    {
        RecordingReporter rec;
        // In the first row 0xE0 comes after three of four pixels, so it is a run of length 0 that
        // consumes the index 1 after it. The literal 2 then fills the row, and only the last 0xE0
        // acts as the end code. In the second row 240 has to be written as a run, because bytes
        // from 0xE0 up are codes.
        const TTexture t = texture(4, 2, true, rleBlock({{0xE3, 9, 0xE0, 1, 2, 0xE0}, {1, 0xE3, 240, 0xE0}}));
        const Dib dib = decodeImageData(*t.DataHandle, t, gameColors());
        EXPECT_EQ(imageRows(dib), (std::vector<Bytes>{{9, 9, 9, 2}, {1, 240, 240, 240}}));
        EXPECT_TRUE(rec.messages.empty());
    }
    {
        RecordingReporter rec;
        // Runs of 2 and 3 make five pixels in a row of four. The second run is cut at the last
        // column and decoding stops there, so the well-formed second row is not decoded either and
        // stays 255.
        const TTexture t =
            texture(4, 3, true, rleBlock({{0xE2, 9, 0xE3, 8, 0xE0}, {1, 2, 3, 4, 0xE0}, {1, 2, 3, 4}}));
        const Dib dib = decodeImageData(*t.DataHandle, t, gameColors());
        EXPECT_EQ(imageRows(dib),
                  (std::vector<Bytes>{{9, 9, 8, 8}, {255, 255, 255, 255}, {255, 255, 255, 255}}));
        // One report covers the whole image, however many rows are lost. The ASSERT also protects
        // the indexing below.
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].kind, MessageKind::DebugReport);
        EXPECT_EQ(rec.messages[0].caption, "ShowMsg:");
        EXPECT_EQ(rec.messages[0].text, "<Error reading compressed bitmap!>");
    }
}

TEST(BitmapDecode, DamagedRleNeverReadsPastItsDataAndLeavesTheRest255) {
    // The layout is 14 bytes: total at 0, size table at 4, first row at 6 to 9, second row at 10
    // to 13. The cut points in the cases are counted from these positions.
    const Bytes good = rleBlock({{1, 2, 3, 0xE0}, {4, 0xE2, 5, 0xE0}});
    // Cuts the block to its first bytes and then overwrites the total, so the claimed and the real
    // length can disagree in either direction. At least 4 bytes must be kept, or the write would
    // run past the vector.
    auto withTotal = [&](std::int32_t total, std::size_t keep) {
        Bytes b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
        putInt32(b.data(), total);
        return b;
    };
    const std::vector<Bytes> firstRowOnly{{1, 2, 3}, {255, 255, 255}};
    const std::vector<Bytes> partial{{1, 2, 3}, {4, 255, 255}};
    const std::vector<Bytes> nothing{{255, 255, 255}, {255, 255, 255}};
    struct Case {
        const char* what;
        Bytes block;
        std::vector<Bytes> rows;
    };
    // The smaller of the claimed and the real length sets the limit. A total of 10 hides the
    // second row although its bytes are present, and a total of 100000 with 11 bytes held still
    // yields the single literal 4. A total of 5 does not even cover the size table, which ends at
    // 6, so no row is decoded. A total of 12 ends between the code 0xE2 and its index, so that run
    // writes nothing.
    const Case cases[] = {
        {"block cut before the second row", withTotal(int(good.size()), good.size() - 4), firstRowOnly},
        {"size field claims more than the block", withTotal(100000, good.size() - 3), partial},
        {"size field shorter than the rows", withTotal(int(good.size()) - 4, good.size()), firstRowOnly},
        {"size field smaller than 4 + Height", withTotal(5, good.size()), nothing},
        {"negative size field", withTotal(-1, good.size()), nothing},
        {"block shorter than the size field itself", Bytes{9, 0}, nothing},
        {"run code without its index", withTotal(int(good.size()) - 2, good.size()), partial},
    };
    for (const auto& c : cases) {
        RecordingReporter rec;
        const TTexture t = texture(3, 2, true, c.block);
        const Dib dib = decodeImageData(*t.DataHandle, t, gameColors());
        EXPECT_EQ(imageRows(dib), c.rows) << c.what;
        // Comparing the whole list also proves that the message appears once and nothing else is
        // reported.
        EXPECT_EQ(rec.texts(), std::vector<std::string>{"<Error reading compressed bitmap!>"}) << c.what;
    }
}

TEST(BitmapDecode, ReadsFromThePigFileAtDataStartPlusOffsetAndStopsAtItsEnd) {
    TempDir dir;
    const Bytes plain{1, 2, 3, 4, 5, 6};
    const Bytes rle = rleBlock({{7, 0xE2, 8, 0xE0}, {0xE3, 9, 0xE0}});
    Bytes file(10, 0xAA);  // 10 bytes before the data area
    file.insert(file.end(), plain.begin(), plain.end());
    file.insert(file.end(), rle.begin(), rle.end());
    Bytes claimsTooMuch = rleBlock({{7, 0xE2, 8, 0xE0}, {0xE3, 9, 0xE0}});
    // The claim is so large that adding the block's position in the file, 29, would pass the
    // largest signed 32-bit value. Only the end of the file can limit the read.
    putInt32(claimsTooMuch.data(), 0x7FFFFFF0);
    claimsTooMuch.resize(claimsTooMuch.size() - 2);  // the file ends inside the second row
    file.insert(file.end(), claimsTooMuch.begin(), claimsTooMuch.end());
    yaxtest::writeFile(dir.file("test.pig"), file);

    TTexture p = texture(3, 2, false);
    // An empty handle would still count as data in memory; resetting it sends the reader to the
    // file.
    p.DataHandle.reset();
    p.DataOffset = 0;
    TTexture r = texture(3, 2, true);
    r.DataHandle.reset();
    r.DataOffset = static_cast<std::int32_t>(plain.size());
    TTexture cut = r;
    // Offsets count from the data area, not from the start of the file: 6 + 13 = 19 here, which is
    // byte 29 with the 10 leading bytes. The file ends at byte 40, right after the code 0xE3 that
    // opens the second row.
    cut.DataOffset = static_cast<std::int32_t>(plain.size() + rle.size());

    RecordingReporter rec;
    BinaryFile pig = BinaryFile::openRead(dir.file("test.pig"));
    EXPECT_EQ(imageRows(BuildTextureDIB(pig, 10, p, gameColors())),
              (std::vector<Bytes>{{1, 2, 3}, {4, 5, 6}}));
    // This overload gets a path and the data start and opens the file itself, while the others
    // here use an open file.
    EXPECT_EQ(imageRows(BuildTextureDIB({dir.file("test.pig"), 10}, r, gameColors())),
              (std::vector<Bytes>{{7, 8, 8}, {9, 9, 9}}));
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(imageRows(BuildTextureDIB(pig, 10, cut, gameColors())),
              (std::vector<Bytes>{{7, 8, 8}, {255, 255, 255}}));
    EXPECT_EQ(rec.texts(), std::vector<std::string>{"<Error reading compressed bitmap!>"});

    // Damaged RLE gives a partly filled image and a message, but plain pixels that cannot be read
    // at all throw. The read would begin at 10 + 40, beyond the 40 bytes of the file.
    TTexture pastEnd = p;
    pastEnd.DataOffset = static_cast<std::int32_t>(file.size());  // plain data missing: an I/O error
    EXPECT_THROW(BuildTextureDIB(pig, 10, pastEnd, gameColors()), FileError);
}

TEST(BitmapEncode, RowCodesFollowTheStoredForm) {
    struct Case {
        const char* what;
        Bytes row;
        Bytes codes;
    };
    Bytes forty(40, 7);
    Bytes mixed{230, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    Bytes twoFives(20, 1);
    twoFives[3] = twoFives[4] = 5;
    // A run code is 0xE0 plus the length, at most 31, so forty pixels split into 31 (0xFF) and 9
    // (0xE9). Index 230 would look like a code and is written as a run of one, 0xE1. Two equal
    // pixels already become a run although that saves nothing over two literals.
    const Case cases[] = {
        {"forty equal pixels", forty, {0xFF, 7, 0xE9, 7, 0xE0}},
        {"index 230 then 5s", mixed, {0xE1, 230, 0xF4, 5, 0xE0}},
        {"two equal pixels", twoFives, {0xE3, 1, 0xE2, 5, 0xEF, 1, 0xE0}},
    };
    for (const auto& c : cases) {
        const EncodedImage e = EncodeImageData(dibFromRows({c.row}));
        ASSERT_TRUE(e.compressed) << c.what;
        EXPECT_EQ(e.data, rleBlock({c.codes})) << c.what;
    }
}

TEST(BitmapEncode, RoundTripsAndChoosesTheSmallerForm) {
    // Stripes of runs: RLE wins; decoding it gives the image back.
    std::vector<Bytes> rows;
    for (int y = 0; y < 20; ++y) {
        Bytes row(37);
        // Columns 9 to 17 hold 250, which needs a run code, and the other stripes stay below 224.
        // Column 36 is alone in its stripe and becomes a literal. A row takes four runs, one
        // literal and the end code, 10 bytes, so the block is 4 + 20 + 200 = 224 bytes against 740
        // plain.
        for (int x = 0; x < 37; ++x) row[x] = static_cast<std::uint8_t>(x / 9 == 1 ? 250 : y + x / 9);
        rows.push_back(row);
    }
    const EncodedImage e = EncodeImageData(dibFromRows(rows));
    ASSERT_TRUE(e.compressed);
    EXPECT_LT(e.data.size(), 37u * 20);
    EXPECT_EQ(getInt32(e.data.data()), static_cast<std::int32_t>(e.data.size()));
    RecordingReporter rec;
    const TTexture t = texture(37, 20, true, e.data);
    EXPECT_EQ(imageRows(decodeImageData(e.data, t, gameColors())), rows);
    EXPECT_TRUE(rec.messages.empty());

    // 4 x 2 of literals and one 2-run: RLE is 4 + 2 + 5 + 5 = 16 bytes > 8, plain.
    const EncodedImage small = EncodeImageData(dibFromRows({{1, 2, 3, 4}, {5, 5, 6, 7}}));
    EXPECT_FALSE(small.compressed);
    EXPECT_EQ(small.data, (Bytes{1, 2, 3, 4, 5, 5, 6, 7}));
}

TEST(BitmapEncode, RleExactlyAsLargeAsThePlainFormStoresPlain) {
    // One row of 8 equal pixels: 4 + 1 + (2 + 1) = 8 bytes of RLE, as many as plain.
    const EncodedImage equal = EncodeImageData(dibFromRows({Bytes(8, 3)}));
    EXPECT_FALSE(equal.compressed);
    EXPECT_EQ(equal.data, Bytes(8, 3));
    // One more equal pixel leaves the RLE at 8 bytes, now less than the 9 plain ones, so the
    // comparison is strict.
    const EncodedImage smaller = EncodeImageData(dibFromRows({Bytes(9, 3)}));
    EXPECT_TRUE(smaller.compressed);
    EXPECT_EQ(smaller.data.size(), 8u);
}

TEST(BitmapEncode, RowOver255BytesStoresThePlainFormAndFlagsCoverEveryRow) {
    Bytes alternating(200);
    for (int x = 0; x < 200; ++x) alternating[x] = x % 2 ? 224 : 225;  // 400 bytes of codes
    Bytes runs(200, 10);
    Bytes withTransparent = runs;
    withTransparent[50] = 255;
    Bytes withSeeThrough = runs;
    withSeeThrough[70] = 254;
    // The codes would total 476 bytes, well under the 1000 plain ones. The plain form is chosen
    // only because the second row's 401 bytes do not fit its one-byte size entry.
    const EncodedImage e =
        EncodeImageData(dibFromRows({runs, alternating, runs, withTransparent, withSeeThrough}));
    EXPECT_FALSE(e.compressed);
    EXPECT_EQ(e.data.size(), 1000u);
    // Plain data is stored top row first without padding, so the second row lies at 200 to 399.
    EXPECT_EQ(Bytes(e.data.begin() + 200, e.data.begin() + 400), alternating);
    // Rows after the one that stopped RLE still decide the transparency flags.
    EXPECT_TRUE(e.saw255);
    EXPECT_TRUE(e.saw254);

    const EncodedImage rleWithFlags = EncodeImageData(dibFromRows({runs, withTransparent}));
    EXPECT_TRUE(rleWithFlags.compressed);
    EXPECT_TRUE(rleWithFlags.saw255);
    EXPECT_FALSE(rleWithFlags.saw254);
    const EncodedImage none = EncodeImageData(dibFromRows({runs}));
    EXPECT_FALSE(none.saw255);
    EXPECT_FALSE(none.saw254);
}

TEST(BitmapEncode, RowOfExactly255EncodedBytesIsAccepted) {
    // 127 runs of 31 pixels (254 bytes) and the end code: 255 bytes, accepted; one run more fails.
    auto runsRow = [](int runs) {
        Bytes row;
        for (int r = 0; r < runs; ++r) row.insert(row.end(), 31, static_cast<std::uint8_t>(r % 2 ? 3 : 4));
        return row;
    };
    const EncodedImage accepted = EncodeImageData(dibFromRows({runsRow(127)}));
    EXPECT_TRUE(accepted.compressed);
    EXPECT_EQ(accepted.data.size(), 4u + 1 + 255);
    EXPECT_EQ(accepted.data[4], 255);
    // 128 runs need 257 bytes with the end code. The 3968 plain bytes are far more, so size is not
    // what rules RLE out.
    const EncodedImage refused = EncodeImageData(dibFromRows({runsRow(128)}));
    EXPECT_FALSE(refused.compressed);
    EXPECT_EQ(refused.data, runsRow(128));
    // 255 code bytes and the end code: 256, one too many.
    Bytes oneLiteralMore = runsRow(127);
    oneLiteralMore.push_back(9);
    EXPECT_FALSE(EncodeImageData(dibFromRows({oneLiteralMore})).compressed);
}

TEST(BitmapExport, PillowReadsOurBmpWithTheSamePixelsAndPalette) {
    if (!havePil()) GTEST_SKIP() << "Pillow is not installed";
    TempDir dir;
    const Bytes pixels{0, 1, 2, 254, 255, 17, 17, 17, 17, 17, 200, 100, 50, 25, 12};  // 5 x 3, top row first
    const TTexture t = texture(5, 3, false, pixels);
    // The PIG file does not exist. The texture has its pixels in memory, so the export must not
    // try to open it.
    SaveTextureBMP({dir.file("unused.pig"), 0}, dir.file("out.bmp"), t, gameColors());

    const Bytes file = yaxtest::readFile(dir.file("out.bmp"));
    // The pixel rows start at 14 + 40 + 256 x 4 = 1078, and each row of 5 pixels is padded to 8
    // bytes.
    ASSERT_EQ(file.size(), 1078u + 3 * 8);
    EXPECT_EQ(getInt32(file.data() + 2), static_cast<std::int32_t>(file.size()));
    EXPECT_EQ(getInt32(file.data() + 10), 1078);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Bytes(file.begin() + 1078 + row * 8 + 5, file.begin() + 1078 + row * 8 + 8), Bytes(3, 255));

    // For a palette image tobytes() gives the indices top row first and unpadded, which is the
    // order of the pixels above. The numbers are printed as text and read back below in the same
    // order.
    const auto r = yaxtest::runProcess(pythonPil(), {"-c",
                                                     "import sys; from PIL import Image\n"
                                                     "im = Image.open(sys.argv[1])\n"
                                                     "print(im.format, im.mode, im.size[0], im.size[1])\n"
                                                     "print(' '.join(map(str, im.tobytes())))\n"
                                                     "print(' '.join(map(str, im.getpalette()[:768])))\n",
                                                     dir.file("out.bmp")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream out(r.out);
    std::string format, mode;
    int w = 0, h = 0;
    out >> format >> mode >> w >> h;
    EXPECT_EQ(format, "BMP");
    EXPECT_EQ(mode, "P");
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    Bytes read(pixels.size());
    for (auto& b : read) {
        // Extracting straight into a byte would read one character instead of a number.
        int v;
        out >> v;
        b = static_cast<std::uint8_t>(v);
    }
    EXPECT_EQ(read, pixels);
    for (int i = 0; i < 256; ++i) {
        int red, green, blue;
        out >> red >> green >> blue;
        ASSERT_EQ(red, gameColors()[i].red) << i;
        ASSERT_EQ(green, gameColors()[i].green) << i;
        ASSERT_EQ(blue, gameColors()[i].blue) << i;
    }
}

TEST(BitmapExport, ImageMagickReadsA64By64RleImageAs5174Bytes) {
    if (!yaxtest::haveProgram("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    std::vector<Bytes> rows;
    for (int y = 0; y < 64; ++y) {
        Bytes row(64);
        // Runs are 8 pixels long, so a row takes 8 x 2 + 1 = 17 bytes and the block 4 + 64 + 64 x
        // 17 = 1156, well below 4096.
        for (int x = 0; x < 64; ++x) row[x] = static_cast<std::uint8_t>((x / 8 + y / 8) * 16 + y % 3);
        rows.push_back(row);
    }
    EncodedImage e = EncodeImageData(dibFromRows(rows));
    ASSERT_TRUE(e.compressed);
    TTexture t = texture(64, 64, true, e.data);
    // From the PIG file this time: the block at offset 3 of a data area starting at 5.
    Bytes pig(8, 0);
    pig.insert(pig.end(), e.data.begin(), e.data.end());
    yaxtest::writeFile(dir.file("one.pig"), pig);
    t.DataHandle.reset();
    t.DataOffset = 3;
    SaveTextureBMP({dir.file("one.pig"), 5}, dir.file("tile.bmp"), t, gameColors());
    // 1078 bytes before the pixels and 64 x 64 pixels; a width of 64 needs no padding.
    EXPECT_EQ(yax::fileSize(dir.file("tile.bmp")), 5174);

    const auto id =
        yaxtest::runProcess("/usr/bin/identify", {"-format", "%m %w %h %z", dir.file("tile.bmp")});
    ASSERT_EQ(id.exitCode, 0) << id.err;
    EXPECT_EQ(id.out, "BMP3 64 64 8");  // BMP3: the 40-byte header
    const auto rgb = yaxtest::runProcess("/usr/bin/convert", {dir.file("tile.bmp"), "-depth", "8", "rgb:-"});
    ASSERT_EQ(rgb.exitCode, 0) << rgb.err;
    ASSERT_EQ(rgb.out.size(), 64u * 64 * 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto& c = gameColors()[rows[y][x]];
            // The output is held in a string of char, which may be signed, so it is read as
            // unsigned bytes; otherwise channels above 127 could compare as negative.
            const auto* p = reinterpret_cast<const std::uint8_t*>(rgb.out.data()) + 3 * (y * 64 + x);
            ASSERT_EQ(p[0], c.red) << x << "," << y;
            ASSERT_EQ(p[1], c.green);
            ASSERT_EQ(p[2], c.blue);
        }
}

// PNG export and import, dithering. Fixtures are written with libpng directly; Pillow and
// ImageMagick read what we write.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <csetjmp>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "Bmp.h"
#include "ByteIO.h"
#include "DescTables.h"
#include "FileError.h"
#include "Picture.h"
#include "Png.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::Bytes;
using yaxtest::gameColors;
using yaxtest::imageRows;
using yaxtest::TempDir;

namespace {

// The importer's rule written out plainly: halved channels, strict improvement from index 0.
int referenceNearest(int r, int g, int b, int none, int usable = 256) {
    // Halved channels differ by up to 127, so a squared distance can reach 3 * 127 * 127 = 48387.
    // A colour at 32768 or more from all entries thus never beats the start value and gives none.
    // Equal distances keep the lower index, and since 6 and 7 both halve to 3, an earlier near
    // colour can win over an exact one.
    int best = 32768, result = none;
    for (int i = 0; i < usable; ++i) {
        const auto& c = gameColors()[i];
        const int dr = r / 2 - c.red / 2, dg = g / 2 - c.green / 2, db = b / 2 - c.blue / 2;
        const int d = dr * dr + dg * dg + db * db;
        if (d < best) best = d, result = i;
    }
    return result;
}

// A PNG fixture: samples per pixel (channels of its colour type), rows top first.
struct PngLayout {
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    int width = 0, height = 0;
    // One element per channel, also for depths below 8; for an indexed picture it is the palette
    // index. Values must fit the bit depth, as buildPng stores just the low byte, or the low two
    // at 16 bits.
    std::vector<unsigned> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;  // tRNS of an indexed picture
    // -1 writes no key; 0 is a real key, for black.
    int greyKey = -1;             // tRNS of a grey picture
    bool interlaced = false;
};

// Covers what most fixtures need. A grey key or interlacing is set on the returned layout
// afterwards.
PngLayout pngLayout(int colorType, int bitDepth, int width, int height, std::vector<unsigned> samples,
                std::vector<png_color> palette = {}, std::vector<png_byte> alpha = {}) {
    PngLayout s;
    s.colorType = colorType;
    s.bitDepth = bitDepth;
    s.width = width;
    s.height = height;
    s.samples = std::move(samples);
    s.palette = std::move(palette);
    s.alpha = std::move(alpha);
    return s;
}

int channelsOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        // Grey and indexed pictures both have one sample per pixel.
        default:
            return 1;
    }
}

// Called by libpng for each piece of output. The io pointer is the Bytes that buildPng handed to
// png_set_write_fn, so the file grows in memory and none is opened.
void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

Bytes buildPng(const PngLayout& s) {
    const int channels = channelsOf(s.colorType);
    const int sampleBytes = s.bitDepth == 16 ? 2 : 1;
    std::vector<Bytes> rows(static_cast<std::size_t>(s.height));
    for (int y = 0; y < s.height; ++y)
        for (int i = 0; i < s.width * channels; ++i) {
            const unsigned v = s.samples[static_cast<std::size_t>(y * s.width * channels + i)];
            // PNG stores 16-bit samples with the high byte first, so 0x1234 goes out as 0x12,
            // 0x34.
            if (sampleBytes == 2) rows[y].push_back(static_cast<std::uint8_t>(v >> 8));
            rows[y].push_back(static_cast<std::uint8_t>(v));
        }
    std::vector<png_bytep> pointers;
    // Taken only after all rows are filled, because a push_back could move a row's bytes and leave
    // its pointer dangling.
    for (auto& r : rows) pointers.push_back(r.data());
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. The vectors are declared before it on
    // purpose: a jump that skipped the destructor of an object made later would be undefined
    // behaviour.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng failed to write a fixture";
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    if (!s.alpha.empty()) png_set_tRNS(png, info, s.alpha.data(), static_cast<int>(s.alpha.size()), nullptr);
    png_color_16 key{};
    // With the default of -1 the cast gives a meaningless value, but the next line then leaves the
    // key out.
    key.gray = static_cast<png_uint_16>(s.greyKey);
    if (s.greyKey >= 0) png_set_tRNS(png, info, nullptr, 0, &key);
    png_write_info(png, info);
    // The rows hold one sample per byte; packing lets libpng squeeze them. A row of 13 one-bit
    // samples becomes two bytes, the second only partly used.
    if (s.bitDepth < 8) png_set_packing(png);
    // Hands over the whole picture at once, so libpng makes the passes of an interlaced picture by
    // itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<png_color> gamePalette(int entries) {
    std::vector<png_color> p;
    // Entry i is the game's colour i, so an index means the same in the fixture and in the game,
    // also when only the first 16 entries are taken.
    for (int i = 0; i < entries; ++i) p.push_back({gameColors()[i].red, gameColors()[i].green, gameColors()[i].blue});
    return p;
}

std::vector<unsigned> randomSamples(std::size_t count, unsigned max, unsigned seed) {
    // The generator's sequence is fixed by the C++ standard and the remainder is plain arithmetic,
    // so a seed gives the same samples on every platform. A library distribution would not promise
    // that.
    std::mt19937 random(seed);
    std::vector<unsigned> v(count);
    for (auto& s : v) s = random() % (max + 1);
    return v;
}

std::uint32_t getBigEndian(const Bytes& b, std::size_t at) {
    // Each byte is widened before the shift; as a plain int, a byte of 0x80 or more shifted by 24
    // would not fit.
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Chunk `type` of a PNG: offset of its length field.
std::size_t chunkAt(const Bytes& png, const std::string& type) {
    // Chunks start behind the 8-byte signature. Each has 4 bytes of length, 4 of type, the data
    // and 4 of CRC, hence 12 plus the length to the next one: IHDR at 8 with 13 data bytes puts
    // the following chunk at 33.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == type) return at;
        at += 12 + getBigEndian(png, at);
    }
    // Reached when the chunks run out without a match; the value is no usable offset.
    return std::string::npos;
}

void putBigEndian(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Sets IHDR's width and height and gives the chunk a correct CRC again.
Bytes withDeclaredSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    const std::size_t at = chunkAt(png, "IHDR");
    putBigEndian(png, at + 8, width);
    putBigEndian(png, at + 12, height);
    // The CRC covers the type and the 13 data bytes but not the length field, and stands right
    // behind the data. Without a correct one a reader would stop at the CRC and never judge the
    // declared size.
    putBigEndian(png, at + 8 + 13, static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, 4 + 13)));
    return png;
}

Dib testImage(int width, int height, unsigned seed) {
    Dib dib = makeDib(width, height, gameColors(), 0);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) dib.row(y)[x] = static_cast<std::uint8_t>(random());
    // Set by hand so that both indices that can be exported as transparent are present whatever
    // the seed gives.
    dib.row(0)[0] = 255;
    dib.row(height - 1)[width - 1] = 254;
    return dib;
}

// Tests use this to leave out the Pillow comparison on machines where the import fails.
bool havePil() { return yaxtest::runProcess("/usr/bin/python3", {"-c", "import PIL"}).exitCode == 0; }

}  // namespace

TEST(PngImport, EveryKindOfPictureKeepsOrMatchesItsIndices) {
    const int w = 13, h = 7;  // odd width: packed rows end inside a byte
    struct Case {
        const char* name;
        PngLayout layout;
        // The expected index of pixel n from its samples.
        std::function<int(const unsigned* samples)> expected;
    };
    // The last argument is the index for a colour with no match near enough: 0 here, but 255 for
    // the indexed picture with transparency below.
    const auto rgbMatch = [](const unsigned* s) { return referenceNearest(s[0], s[1], s[2], 0); };
    // The alpha list given with this palette has just three values. Entry 1 has alpha 0 and is
    // clear, entry 2 has 128 and counts as opaque, and entry 3 has none, which PNG defines as
    // opaque.
    std::vector<png_color> other = {{250, 10, 10}, {0, 0, 0}, {10, 200, 30}, {128, 128, 255}};
    // The adjustments below address cases 5, 7, 8 and 9 by position, so a new case belongs at the
    // end unless those numbers move with it.
    std::vector<Case> cases = {
        {"indexed, game palette", pngLayout(PNG_COLOR_TYPE_PALETTE, 8, w, h, randomSamples(w * h, 255, 1), gamePalette(256)),
         [](const unsigned* s) { return int(s[0]); }},
        {"indexed 4-bit, first 16 game colours",
         pngLayout(PNG_COLOR_TYPE_PALETTE, 4, w, h, randomSamples(w * h, 15, 2), gamePalette(16)),
         [](const unsigned* s) { return int(s[0]); }},
        {"indexed 2-bit, another palette, entry 1 transparent",
         pngLayout(PNG_COLOR_TYPE_PALETTE, 2, w, h, randomSamples(w * h, 3, 3), other, {255, 0, 128}),
         [&](const unsigned* s) {
             // Index 1 becomes 255 without any matching; the other entries go through the search
             // by colour, since this palette is not the game's.
             return s[0] == 1 ? 255 : referenceNearest(other[s[0]].red, other[s[0]].green, other[s[0]].blue, 255);
         }},
        {"grey 8", pngLayout(PNG_COLOR_TYPE_GRAY, 8, w, h, randomSamples(w * h, 255, 4)),
         [](const unsigned* s) { return referenceNearest(s[0], s[0], s[0], 0); }},
        {"grey 1-bit", pngLayout(PNG_COLOR_TYPE_GRAY, 1, w, h, randomSamples(w * h, 1, 5)),
         [](const unsigned* s) { return referenceNearest(255 * s[0], 255 * s[0], 255 * s[0], 0); }},
        {"grey 8, key 77 transparent",
         pngLayout(PNG_COLOR_TYPE_GRAY, 8, w, h, randomSamples(w * h, 3, 6)), nullptr},
        {"RGB 24", pngLayout(PNG_COLOR_TYPE_RGB, 8, w, h, randomSamples(3 * w * h, 255, 7)), rgbMatch},
        {"RGB 24 interlaced", pngLayout(PNG_COLOR_TYPE_RGB, 8, w, h, randomSamples(3 * w * h, 255, 8)),
         rgbMatch},
        {"RGB 48 (16-bit samples)", pngLayout(PNG_COLOR_TYPE_RGB, 16, w, h, randomSamples(3 * w * h, 255, 9)),
         [](const unsigned* s) { return referenceNearest(s[0] / 257, s[1] / 257, s[2] / 257, 0); }},
        {"RGBA 32, some pixels fully or partly transparent",
         pngLayout(PNG_COLOR_TYPE_RGB_ALPHA, 8, w, h, randomSamples(4 * w * h, 255, 10)),
         [](const unsigned* s) { return s[3] == 0 ? 255 : referenceNearest(s[0], s[1], s[2], 0); }},
    };
    // Grey values of 77 make the key case meaningful; 16-bit samples as v * 257 scale back to v.
    cases[5].layout.greyKey = 77;
    cases[7].layout.interlaced = true;
    // The samples were drawn from 0 to 3 and become 77, 60, 120 and 180, so the key is hit often
    // and no other value equals it.
    for (unsigned& v : cases[5].layout.samples) v = v == 0 ? 77 : v * 60;
    cases[5].expected = [](const unsigned* s) { return s[0] == 77 ? 255 : referenceNearest(s[0], s[0], s[0], 0); };
    // 257 repeats the byte in both halves: 0x12 becomes 0x1212 and 255 becomes 65535, the full
    // range. Dividing by 257 then gives the exact 8-bit value back.
    for (unsigned& v : cases[8].layout.samples) v *= 257;
    // Visits the alpha samples at 3, 7, 11 and so on. Their remainders run 0, 1, 2, giving alpha
    // 0, 1 and 255 in turn; only 0 may count as transparent, so a pixel with alpha 1 must still be
    // matched by colour.
    for (std::size_t i = 3; i < cases[9].layout.samples.size(); i += 4)
        cases[9].layout.samples[i] = i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : 255;

    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        yaxtest::writeFile(dir.file("p.png"), buildPng(c.layout));
        const auto dib = readPictureFile(dir.file("p.png"), gameColors());
        ASSERT_TRUE(dib.has_value());
        // Only pictures without a colour table are ones dithering applies to.
        EXPECT_EQ(isTrueColorPicture(dir.file("p.png")), c.layout.colorType != PNG_COLOR_TYPE_PALETTE);
        ASSERT_EQ(dib->width(), w);
        ASSERT_EQ(dib->height(), h);
        // Samples of a pixel lie side by side, so pixel n starts at n * channels.
        const int channels = channelsOf(c.layout.colorType);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(dib->pixel(x, y), c.expected(&c.layout.samples[static_cast<std::size_t>((y * w + x) * channels)]))
                    << x << "," << y;
    }
}

TEST(PngExport, PillowAndImageMagickReadOurIndicesPaletteAndTransparency) {
    TempDir dir;
    const Dib image = testImage(21, 9, 42);
    writePngFile(dir.file("plain.png"), image, false);
    // The last argument makes 254 transparent as well; 255 is transparent in both files.
    writePngFile(dir.file("seethrough.png"), image, true);

    if (havePil()) {
        // Pillow: mode P, the 256 game colours, our indices, and the tRNS alphas.
        const std::string script =
            "import sys\nfrom PIL import Image\n"
            "im = Image.open(sys.argv[1]); im.load()\n"
            "print(im.mode, im.size[0], im.size[1])\n"
            "print(' '.join(map(str, im.getpalette())))\n"
            "print(' '.join(map(str, im.getdata())))\n"
            "t = im.info['transparency']\n"  // one transparent index comes as a number
            "print(t if isinstance(t, int) else ' '.join(str(i) for i in range(len(t)) if t[i] == 0))\n";
        for (const auto& [file, transparent] : {std::pair{"plain.png", std::string("255")},
                                                std::pair{"seethrough.png", std::string("254 255")}}) {
            SCOPED_TRACE(file);
            const auto r = yaxtest::runProcess("/usr/bin/python3", {"-c", script, dir.file(file)});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            // The script prints four lines, read here in the same order: mode and size, palette,
            // indices, transparent indices.
            std::istringstream out(r.out);
            std::string line;
            std::getline(out, line);
            EXPECT_EQ(line, "P 21 9");
            std::getline(out, line);
            std::ostringstream palette;
            for (int i = 0; i < 256; ++i)
                palette << (i ? " " : "") << int(gameColors()[i].red) << " " << int(gameColors()[i].green) << " "
                        << int(gameColors()[i].blue);
            EXPECT_EQ(line, palette.str());
            std::getline(out, line);
            std::ostringstream indices;
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 21; ++x) indices << (x || y ? " " : "") << int(image.pixel(x, y));
            EXPECT_EQ(line, indices.str());
            std::getline(out, line);
            EXPECT_EQ(line, transparent);
        }
    }
    if (yaxtest::haveProgram("/usr/bin/convert")) {
        // ImageMagick: every pixel's colour is its index's game colour, alpha 0 where transparent.
        for (const bool seeThrough : {false, true}) {
            // Raw output without a header, four bytes per pixel, with the depth fixed at 8 so that
            // the bytes compare directly.
            const auto r = yaxtest::runProcess(
                "/usr/bin/convert", {dir.file(seeThrough ? "seethrough.png" : "plain.png"), "-depth", "8", "rgba:-"});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            // 21 * 9 * 4 = 756 bytes. The check must stop the test on a mismatch, because the
            // pointer below walks through exactly that many.
            ASSERT_EQ(r.out.size(), 21u * 9 * 4);
            const auto* p = reinterpret_cast<const std::uint8_t*>(r.out.data());
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 21; ++x, p += 4) {
                    const int index = image.pixel(x, y);
                    const bool clear = index == 255 || (seeThrough && index == 254);
                    ASSERT_EQ(p[3], clear ? 0 : 255) << x << "," << y;
                    // The colour stored under a fully transparent pixel does not show, so only its
                    // alpha is compared.
                    if (clear) continue;
                    ASSERT_EQ(p[0], gameColors()[index].red) << x << "," << y;
                    ASSERT_EQ(p[1], gameColors()[index].green);
                    ASSERT_EQ(p[2], gameColors()[index].blue);
                }
        }
    }
    // And our own import takes both back unchanged, 254 and 255 included.
    for (const char* file : {"plain.png", "seethrough.png"})
        EXPECT_EQ(imageRows(readPngFile(dir.file(file), gameColors())), imageRows(image)) << file;
}

TEST(PngExport, AnImageOfNoPixelsIsRefusedNamingTheFile) {
    TempDir dir;
    try {
        writePngFile(dir.file("empty.png"), makeDib(0, 5, gameColors(), 0), false);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("empty.png"), std::string::npos) << e.what();
    }
    // Refusing must not leave an empty or half-written file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.png")));
}

TEST(PngImport, DamagedFilesGiveAnErrorNamingTheFile) {
    TempDir dir;
    // Random samples hardly compress, so the pixel data makes up nearly the whole file and a cut
    // at half its size falls inside it.
    const Bytes good = buildPng(pngLayout(PNG_COLOR_TYPE_RGB, 8, 40, 30, randomSamples(3 * 40 * 30, 255, 11)));
    Bytes badCrc = good;
    const std::size_t idat = chunkAt(good, "IDAT");
    // The CRC follows the 8 bytes of length and type and the chunk's data, so this flips a bit in
    // its first byte and leaves the compressed pixels intact.
    badCrc[idat + 8 + getBigEndian(good, idat)] ^= 0x40;  // the chunk's CRC itself
    Bytes badPalette = buildPng(pngLayout(PNG_COLOR_TYPE_PALETTE, 8, 4, 4, randomSamples(16, 1, 12), gamePalette(2)));
    // The reverse of the case above: a palette byte changes and its CRC stays, so the stored
    // colours would be wrong if the mismatch were let through.
    badPalette[chunkAt(badPalette, "PLTE") + 8] ^= 1;
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"cut in the pixel data", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"no end chunk", Bytes(good.begin(), good.end() - 12)},
        {"bad CRC of the pixel data", badCrc},
        {"bad CRC of the palette", badPalette},
        {"30000 x 30000 declared in a small file", withDeclaredSize(good, 30000, 30000)},
        {"4000 x 4000 declared in a small file", withDeclaredSize(good, 4000, 4000)},
        {"2^31 - 1 wide", withDeclaredSize(good, 0x7FFFFFFF, 1)},
        {"zero high", withDeclaredSize(good, 40, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        yaxtest::writeFile(dir.file("bad.png"), c.bytes);
        // Each damaged file must be refused within two seconds. That matters for the large
        // declared sizes: 30000 x 30000 is 900 million pixels, while the file itself has only a
        // few thousand bytes.
        const auto started = std::chrono::steady_clock::now();
        try {
            (void)readPictureFile(dir.file("bad.png"), gameColors(), true);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(dir.file("bad.png")), std::string::npos) << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    }
}

TEST(PngImport, AHugeFileIsReadAsTheReaderAsksNotWhole) {
    // A small picture, then 2 GB of nothing after its end chunk (a sparse file): the picture is
    // read without the rest of the file being read or held.
    TempDir dir;
    const Bytes png = buildPng(pngLayout(PNG_COLOR_TYPE_GRAY, 8, 6, 5, randomSamples(30, 255, 21)));
    yaxtest::writeFile(dir.file("small.png"), png);
    yaxtest::writeFile(dir.file("padded.png"), png);
    // truncate also lengthens a file, and the added range reads as zeros without taking disk space
    // where sparse files are supported. The 64-bit 2 is needed because 2 << 30 does not fit a
    // 32-bit int.
    if (::truncate(dir.file("padded.png").c_str(), std::int64_t{2} << 30) != 0)
        GTEST_SKIP() << "no sparse files here";
    EXPECT_EQ(imageRows(readPngFile(dir.file("padded.png"), gameColors())),
              imageRows(readPngFile(dir.file("small.png"), gameColors())));
}

TEST(Dithering, AGradientUsesMoreIndicesThanMatchingAndNever254Or255) {
    // Green to magenta across, dark to light down: the pure corners are the game's 254 and 255,
    // which plain matching does pick.
    const int w = 160, h = 100;
    PngLayout layout = pngLayout(PNG_COLOR_TYPE_RGB, 8, w, h, {});
    Bytes bmp;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // t runs from 0 to 252 across and light from 128 to 255 down, so the bottom corners
            // are (0, 252, 0) and (252, 0, 252). Red and blue rise together while green falls.
            const int t = x * 252 / (w - 1), light = 128 + y * 127 / (h - 1);
            layout.samples.insert(layout.samples.end(), {unsigned(t * light / 255), unsigned((252 - t) * light / 255),
                                                     unsigned(t * light / 255)});
        }
    TempDir dir;
    yaxtest::writeFile(dir.file("g.png"), buildPng(layout));
    // The same picture as a 24-bit BMP, through the BMP reader's dithering.
    Dib rgb = makeDib(w, h, gameColors(), 0);
    {
        Bytes f{'B', 'M'};
        const std::size_t rowBytes = static_cast<std::size_t>(RowBytes(24 * w));
        // The file header takes 14 bytes and the info header 40, so the pixels start at 54. A row
        // of 160 pixels has 480 bytes, which makes 54 + 48000 = 48054 for the file.
        yaxtest::appendInt32(f, static_cast<std::int32_t>(54 + rowBytes * h));
        yaxtest::appendInt32(f, 0);
        yaxtest::appendInt32(f, 54);
        BitmapInfoHeader info;
        FillInfoHeader(info, w, h, 24);
        const auto head = info.toBytes();
        f.insert(f.end(), head.begin(), head.end());
        for (int fileRow = 0; fileRow < h; ++fileRow) {
            // BMP rows run from the bottom up: the first row in the file is y = 99.
            const int y = h - 1 - fileRow;
            // Zeroed, so bytes beyond the last pixel would be padding. Each pixel is stored blue,
            // green, red, which is why channel c takes sample 2 - c.
            Bytes row(rowBytes, 0);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) row[3 * x + c] = std::uint8_t(layout.samples[3 * (y * w + x) + 2 - c]);
            f.insert(f.end(), row.begin(), row.end());
        }
        yaxtest::writeFile(dir.file("g.bmp"), f);
    }
    auto distinct = [](const Dib& d) {
        std::set<int> s;
        // Stops at the width, so padding bytes at the end of a row never count as used indices.
        for (int y = 0; y < d.height(); ++y) s.insert(d.row(y), d.row(y) + d.width());
        return s;
    };
    EXPECT_TRUE(isTrueColorPicture(dir.file("g.png")) && isTrueColorPicture(dir.file("g.bmp")));
    const Bytes whole = buildPng(layout);
    // 20 bytes end inside the header chunk, before the colour type. The question about true colour
    // then answers false and raises no error, unlike reading the picture.
    yaxtest::writeFile(dir.file("short.png"), Bytes(whole.begin(), whole.begin() + 20));
    EXPECT_FALSE(isTrueColorPicture(dir.file("short.png")));
    const auto plain = distinct(*readPictureFile(dir.file("g.png"), gameColors()));
    // The precondition for the check below: only because matching does pick 254 and 255 here does
    // their absence after dithering mean anything.
    EXPECT_TRUE(plain.count(254) && plain.count(255));
    for (const char* file : {"g.png", "g.bmp"}) {
        SCOPED_TRACE(file);
        const Dib dithered = *readPictureFile(dir.file(file), gameColors(), true);
        const auto used = distinct(dithered);
        EXPECT_GT(used.size(), plain.size());
        EXPECT_FALSE(used.count(254) || used.count(255));
        // Dithering keeps the picture's colour on average: the mean of a flat 10 x 10 block.
        long sum[3] = {};
        for (int y = 40; y < 50; ++y)
            for (int x = 75; x < 85; ++x) {
                const auto& c = gameColors()[dithered.pixel(x, y)];
                sum[0] += c.red, sum[1] += c.green, sum[2] += c.blue;
            }
        // The pixel at (80, 45), in the middle of the block. There t is 126 and light 185, so all
        // three channels are 126 * 185 / 255 = 91, and each mean over the 100 pixels must lie
        // within 12 of that.
        const unsigned* source = &layout.samples[3 * (45 * w + 80)];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(sum[c] / 100.0, source[c], 12) << c;
    }
    // Off by default for BMP too.
    EXPECT_EQ(distinct(*readPictureFile(dir.file("g.bmp"), gameColors())), plain);
}

/*
 * Draws a fixed set of game images by formula and turns each into a texture record. A shape
 * function hands draw a rule for one pixel, draw fills a Pixels grid with palette indexes, and
 * makeImage stores that grid through a Dib and adds name, frame byte and average colour.
 * addDemoImages appends the hand-made images first, then the extra families; recolourForPatch
 * works on records that already hold image data. Indexes 254 and 255 mean see-through and
 * transparent, so the shapes keep their ordinary colours below 254.
 */
#include "DemoImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>

#include "Bitmap.h"
#include "Pig.h"
#include "ResourceEdit.h"
#include "TextUtil.h"

namespace yax {

namespace {

constexpr std::uint8_t kTransparent = 255;
constexpr std::uint8_t kSeeThrough = 254;

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> index;  // rows top to bottom
    std::uint8_t& at(int x, int y) { return index[static_cast<std::size_t>(y) * width + x]; }
};

template <typename PixelAt>
Pixels draw(int width, int height, const PixelAt& pixel) {
    Pixels p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.at(x, y) = pixel(x, y);
    return p;
}

// Averages the palette colours of the ordinary pixels and returns the index nearest to that mean
// by squared distance. Indexes 254 and 255 are left out of both the mean and the candidates. An
// image with no ordinary pixel gives 0, which also avoids dividing by zero, and on a tie the
// lowest index wins.
std::uint8_t averageColour(const Pixels& p, const RawPalette& palette) {
    long counts[256] = {};
    for (std::uint8_t i : p.index) ++counts[i];
    long sum[3] = {0, 0, 0}, n = 0;
    for (int i = 0; i < kSeeThrough; ++i) {
        for (int c = 0; c < 3; ++c) sum[c] += counts[i] * palette[3 * i + c];
        n += counts[i];
    }
    if (n == 0) return 0;
    int best = 0;
    long bestDistance = -1;
    for (int j = 0; j < 254; ++j) {
        long d = 0;
        for (int c = 0; c < 3; ++c) {
            const long diff = sum[c] / n - palette[3 * j + c];
            d += diff * diff;
        }
        if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = j;
    }
    return static_cast<std::uint8_t>(best);
}

// Stores the pixels in the image's record as Replace stores them.
void store(TTexture& image, const Pixels& p, const GameColorTable& colors) {
    Dib dib = makeDib(p.width, p.height, colors, 0);
    for (int y = 0; y < p.height; ++y)
        std::copy_n(p.index.begin() + static_cast<std::ptrdiff_t>(y) * p.width, p.width, dib.row(y));
    replaceTextureImage(image, dib);
}

GameColorTable colorsOf(const RawPalette& palette) { return buildGameColors(buildGamePalette(palette)); }

std::unique_ptr<TTexture> makeImage(const std::string& name, std::uint8_t frame, const Pixels& p,
                                    const RawPalette& palette) {
    auto image = std::make_unique<TTexture>();
    // The disk name holds at most 8 characters and longer names are cut. Name is read back from
    // that field, so the two agree even after a cut.
    std::copy(name.begin(), name.begin() + std::min<std::size_t>(name.size(), 8), image->DiskName.begin());
    image->Name = nameFromField(image->DiskName.data(), 8);
    image->FrameFlags = frame;
    store(*image, p, colorsOf(palette));
    storeImageSize(*image);
    image->AvgColor = averageColour(p, palette);
    return image;
}

// Shapes, in palette indexes; `base` picks a colour band of the palette.
Pixels bricks(int size, int base) {
    return draw(size, size, [=](int x, int y) {
        // Odd courses shift by half a 16-pixel brick: upright joints fall at x = 0, 16, 32 in
        // course 0 and at x = 8, 24, 40 in course 1.
        const int row = y / 8, shift = row % 2 ? 8 : 0;
        const bool mortar = y % 8 == 0 || (x + shift) % 16 == 0;
        return static_cast<std::uint8_t>(mortar ? base : base + 4 + ((x * 3 + y * 5) % 7));
    });
}

Pixels rock(int size, int base, int seed) {
    return draw(size, size, [=](int x, int y) {
        // The three waves sum to between -3 and 3, so the shade adds 0 to 15 and the grain 0 to 2.
        // The base must therefore be at most 236 to stay below index 254.
        const double v = std::sin(x * 0.37 + seed) + std::cos(y * 0.29 - seed) + std::sin((x + y) * 0.11);
        const unsigned grain =
            (static_cast<unsigned>(x) * 73u ^ static_cast<unsigned>(y) * 151u) + unsigned(seed) * 31u;
        return static_cast<std::uint8_t>(base + static_cast<int>((v + 3) * 2.5) + grain % 3);
    });
}

Pixels grate(int size, int base) {
    return draw(size, size, [=](int x, int y) {
        return static_cast<std::uint8_t>((x % 8 < 2 || y % 8 < 2) ? base : base + 8 + (x / 8 + y / 8) % 4);
    });
}

Pixels doorFrame(int size, int frame, int frames, int base) {
    // Half the width of the gap, multiplied before dividing to keep precision: size 64, frame 3 of
    // 8 gives 32 * 3 / 7 = 13, a gap from x = 19 to 44. Frame 0 is shut and the last frame fully
    // open. There must be at least two frames, as the divisor is frames - 1.
    const int open = size / 2 * frame / (frames - 1);
    return draw(size, size, [=](int x, int y) {
        const bool gap = x >= size / 2 - open && x < size / 2 + open;
        if (gap) return static_cast<std::uint8_t>(base + 1);
        return static_cast<std::uint8_t>(base + 6 + ((x / 4 + y / 4) % 2) * 3 + (y % 16 == 0 ? 4 : 0));
    });
}

// A disc on a transparent background; `halo` adds a see-through ring.
Pixels sprite(int size, int base, bool halo) {
    const double c = (size - 1) / 2.0;
    return draw(size, size, [=](int x, int y) {
        // Distance from the centre, scaled so that 1 is the middle of an edge; corners reach about
        // 1.4 and so stay transparent even with a halo.
        const double r = std::hypot(x - c, y - c) / c;
        if (r <= 0.7) return static_cast<std::uint8_t>(base + static_cast<int>(r * 10));
        if (halo && r <= 1.0) return kSeeThrough;
        return kTransparent;
    });
}

Pixels explosion(int size, int frame, int base) {
    // The radius grows with the frame, from 0.2 at frame 0 to 0.95 at frame 5, so the skipped
    // frame 3 shows as a jump from 0.5 to 0.8.
    const double c = (size - 1) / 2.0, radius = 0.2 + 0.15 * frame;
    return draw(size, size, [=](int x, int y) {
        const double r = std::hypot(x - c, y - c) / c;
        if (r > radius) return kTransparent;
        return static_cast<std::uint8_t>(base + static_cast<int>(r / radius * 7) + (x * y + frame) % 2);
    });
}

Pixels reticle(int size, int base) {
    const int c = size / 2;
    return draw(size, size, [=](int x, int y) {
        // At size 32 the arms are three pixels wide and run from 5 to 13 pixels off the centre,
        // leaving the middle open.
        const int dx = std::abs(x - c), dy = std::abs(y - c);
        if ((dx <= 1 && dy > 4 && dy < c - 2) || (dy <= 1 && dx > 4 && dx < c - 2))
            return static_cast<std::uint8_t>(base);
        return kTransparent;
    });
}

Pixels titleScreen() {
    return draw(320, 200, [](int x, int y) {
        const bool band = y > 80 && y < 120 && (x / 20) % 2 == 0 && x > 40 && x < 280;
        return static_cast<std::uint8_t>(band ? 200 : 16 + (y * 15) / 200 + ((x + y) % 32 == 0 ? 100 : 0));
    });
}

// The images --scale adds, in turn: plain 64 x 64, 128 x 128, two 320 x 200 wide stills and 200 x 200,
// then a 128 x 128 sprite that RLE stores in about half the bytes.
struct ScaledKind {
    int width, height;
    std::uint8_t frame;
    bool sprite;
    const char* families[3];
};
// Image i takes kind i % 6 and family i / 6 % 3, so the pattern repeats after 18 images. A sprite
// entry is drawn square from its width alone.
constexpr ScaledKind kScaledKinds[] = {
    {64, 64, 0, false, {"wall", "floor", "rbot"}},
    {128, 128, 0, false, {"wall", "floor", "rbot"}},
    {320, 200, TTexture::kWideStill, false, {"cock", "cock", "cock"}},
    {320, 200, TTexture::kWideStill, false, {"cock", "cock", "cock"}},
    {200, 200, 0, false, {"rbot", "wall", "floor"}},
    {128, 128, 0, true, {"pow", "gun", "exp"}},
};

// A plate of 16 shades in which no two neighbours in a row are alike, so it stays plain.
Pixels plate(int width, int height, int seed) {
    // Twelve bands of 16 shades, from 16 to 207, so no seed reaches 254. Seed 13 gives base 32.
    // Neighbouring x values differ in their lowest bit, and the exclusive-or keeps that
    // difference.
    const int base = 16 + seed % 12 * 16;
    return draw(width, height,
                [=](int x, int y) { return static_cast<std::uint8_t>(base + ((x ^ y ^ seed) & 15)); });
}

// A band of plate pixels down the middle, transparent at both sides.
Pixels spriteBand(int size, int seed) {
    const Pixels middle = plate(size / 2, size, seed);
    return draw(size, size, [&](int x, int y) {
        // At size 128 the plate is 64 wide and fills columns 32 to 95.
        const int inside = x - size / 4;
        return inside >= 0 && inside < size / 2
                   ? middle.index[static_cast<std::size_t>(y) * (size / 2) + inside]
                   : kTransparent;
    });
}

}  // namespace

std::size_t addDemoImages(TextureList& images, int scale, const RawPalette& palette) {
    const std::size_t start = images.size();
    images.push_back(makeImage("wall01", 0, bricks(64, 32), palette));
    images.push_back(makeImage("wall02", 0, rock(64, 48, 2), palette));
    images.push_back(makeImage("floor01", 0, grate(64, 64), palette));
    // All eight frames share one name; the frame byte, 0x40 to 0x47, tells them apart.
    for (int f = 0; f < 8; ++f)
        images.push_back(
            makeImage("door01", static_cast<std::uint8_t>(0x40 + f), doorFrame(64, f, 8, 80), palette));
    // An animation with a gap: frames 1, 2, 3, then 5 and 6.
    for (int f : {0, 1, 2, 4, 5})
        images.push_back(
            makeImage("exp01", static_cast<std::uint8_t>(0x40 + f), explosion(32, f, 112), palette));
    images.push_back(makeImage("gun01", 0, sprite(16, 128, false), palette));
    images.push_back(makeImage("pow01", 0, sprite(24, 144, true), palette));
    images.push_back(makeImage("pow02", 0, sprite(20, 160, false), palette));
    images.push_back(makeImage("cock01", 0, reticle(32, 176), palette));
    images.push_back(makeImage("title", 0x80, titleScreen(), palette));
    for (int i = 1; i <= 4; ++i)
        images.push_back(makeImage("rbot0" + std::to_string(i), 0, rock(64, 224 + 2 * i, i), palette));
    images.push_back(makeImage("misc01", 0, grate(32, 16), palette));  // described by no record
    // --scale: more images of the families, up to the 4000 images a PIG file may hold, in the sizes
    // of a full game file (about 150 MB with the sounds at --scale 400).
    const std::size_t base = images.size() - start;
    // The 26 hand-made images count towards the total: scale 1 adds nothing, scale 10 adds 234.
    // The cap takes in what the list already held, which must not exceed 4000 because the
    // subtraction is unsigned.
    const std::size_t wanted = std::min<std::size_t>(4000 - start, base * static_cast<std::size_t>(scale));
    std::map<std::string, int> counts;
    for (std::size_t i = 0; images.size() - start < wanted; ++i) {
        const int seed = static_cast<int>(i);
        const ScaledKind& kind = kScaledKinds[i % std::size(kScaledKinds)];
        const std::string family = kind.families[i / std::size(kScaledKinds) % 3];
        // Numbers that start with a non-zero digit, unlike the hand-made images' (wall01, exp01, ...).
        const int digits = 8 - static_cast<int>(family.size());
        // Four-letter families count from 1000, the others from 100. This keeps names within 8
        // characters, where a longer number would be cut off and could make two names equal:
        // wall1000, floor100, pow100.
        const std::string name = family + std::to_string((digits == 4 ? 1000 : 100) + counts[family]++);
        const Pixels pixels =
            kind.sprite ? spriteBand(kind.width, seed) : plate(kind.width, kind.height, seed);
        images.push_back(makeImage(name, kind.frame, pixels, palette));
    }
    return base;
}

void recolourForPatch(TextureList& images, const RawPalette& palette) {
    const GameColorTable colors = colorsOf(palette);
    for (auto& image : images) {
        Dib dib = decodeImageData(*image->DataHandle, *image, colors);
        for (int y = 0; y < dib.height(); ++y)
            for (int x = 0; x < dib.width(); ++x) {
                std::uint8_t& i = dib.row(y)[x];
                // Rotates the ordinary colours among themselves: 100 becomes 140 and 230 becomes
                // 16. Indexes 254 and 255 stay, so the outline of a sprite is unchanged.
                if (i < kSeeThrough) i = static_cast<std::uint8_t>((i + 40) % kSeeThrough);
            }
        replaceTextureImage(*image, dib);
    }
}

}  // namespace yax

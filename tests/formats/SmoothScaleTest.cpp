#include <gtest/gtest.h>

#include "DescTables.h"
#include "Picture.h"
#include "ResourceEdit.h"
#include "SmoothScale.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::Bytes;

namespace {

RgbaImage image(int width, int height, const Bytes& rgba) { return {width, height, rgba}; }

const GameColorTable& gameColors() {
    static const DescTables tables = DescTables::load(yaxtest::binDir() + "/yax.dat");
    return tables.GameColors();
}

}  // namespace

TEST(SmoothScale, AveragesWhenShrinkingAndBlendsWhenEnlargingInLinearLight) {
    const Bytes black{0, 0, 0, 255}, white{255, 255, 255, 255};
    auto row = [](std::initializer_list<Bytes> pixels) {
        Bytes out;
        for (const Bytes& p : pixels) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Black and white average to half the light: 188 in sRGB, not 128.
    EXPECT_EQ(smoothResize(image(4, 1, row({black, white, black, white})), 2, 1).rgba,
              row({{188, 188, 188, 255}, {188, 188, 188, 255}}));
    EXPECT_EQ(smoothResize(image(2, 2, row({black, white, white, black})), 1, 1).rgba,
              (Bytes{188, 188, 188, 255}));
    // Enlarged, the pixels between the two centres blend a quarter and three quarters of the light.
    EXPECT_EQ(smoothResize(image(2, 1, row({black, white})), 4, 1).rgba,
              row({black, {137, 137, 137, 255}, {225, 225, 225, 255}, white}));
    // A transparent pixel gives no colour, only its transparency.
    EXPECT_EQ(smoothResize(image(2, 1, row({{200, 10, 10, 255}, {0, 255, 0, 0}})), 1, 1).rgba,
              (Bytes{200, 10, 10, 128}));
    // The same size is the picture itself; one axis may shrink while the other grows.
    const RgbaImage some = image(3, 2, row({black, white, {10, 20, 30, 255}, white, {1, 2, 3, 255}, black}));
    EXPECT_EQ(smoothResize(some, 3, 2).rgba, some.rgba);
    const RgbaImage wide = smoothResize(some, 1, 5);
    EXPECT_EQ(wide.width, 1);
    EXPECT_EQ(wide.height, 5);
}

TEST(SmoothScale, ImportedBitmapMatchesTheResizedColours) {
    // A checkerboard of two game colours shrinks to the colour nearest their mix, where the
    // plain stretch keeps one of them; a mostly transparent corner becomes transparent.
    const GameColorTable& colors = gameColors();
    const int a = 20, b = 200;
    RgbaImage checker{8, 8, {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const auto& c = colors[(x + y) % 2 ? a : b];
            const bool hole = x >= 6 && y >= 6;
            checker.rgba.insert(checker.rgba.end(), {c.red, c.green, c.blue, std::uint8_t(hole ? 0 : 255)});
        }
    ImportChoice choice;
    choice.width = choice.height = 4;
    const Dib smooth = smoothImportedBitmap(checker, choice, colors, false);
    ASSERT_EQ(smooth.width(), 4);
    EXPECT_EQ(smooth.pixel(3, 3), 255);
    const std::uint8_t mixed = smooth.pixel(0, 0);
    EXPECT_NE(mixed, a);
    EXPECT_NE(mixed, b);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(smooth.pixel(x, y), mixed) << x << "," << y;
    // The picture at its own size keeps its colours exactly.
    choice.width = choice.height = 8;
    const Dib same = smoothImportedBitmap(checker, choice, colors, false);
    EXPECT_EQ(same.pixel(0, 0), b);
    EXPECT_EQ(same.pixel(1, 0), a);
    EXPECT_EQ(same.pixel(7, 7), 255);
}

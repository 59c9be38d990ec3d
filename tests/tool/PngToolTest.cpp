// PNG through the tool: export by the name's ending, replace by the file's content, --dither,
// export --format png.
#include <filesystem>

#include "Bitmap.h"
#include "DescTables.h"
#include "Pig.h"
#include "Picture.h"
#include "Png.h"
#include "ResourceEdit.h"
#include "ResourceNames.h"
#include "ToolTestSupport.h"

using namespace tooltest;
using yaxtest::gameColors;
using yaxtest::imageRows;
using yaxtest::TempDir;

TEST(PngTool, ExportAsPngThenImportIsTheIdentityForEveryDemoImage) {
    TempDir dir;
    ASSERT_EQ(yaxtool({"demo", dir.path()}).exitCode, 0);
    const std::string pigPath = dir.file("descent.pig");
    auto r = yaxtool({"pig", "export", pigPath, dir.file("out"), "--format", "png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/door1_01.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/door1_01.bmp")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/laser.wav")));

    const yax::PigContents pig = yax::ReadMainPig(pigPath);
    int checked = 0;
    for (const auto& image : pig.images) {
        if (image->Width == 0 || image->Height == 0) continue;
        std::string name = yax::imageFileName(*image);
        name = dir.file("out/" + name.substr(0, name.size() - 4) + ".png");
        if (!std::filesystem::exists(name)) continue;  // a later frame of the same file name
        SCOPED_TRACE(name);
        const yax::Dib stored = yax::BuildTextureDIB({pigPath, pig.dataStart}, *image, gameColors());
        // Written again here, so that each file is compared with the image it came from.
        yax::SaveTexturePNG({pigPath, pig.dataStart}, name, *image, gameColors());
        ASSERT_EQ(imageRows(yax::readPngFile(name, gameColors())), imageRows(stored));
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST(PngTool, ExportImageByEndingReplaceImageByContent) {
    TempDir dir;
    ASSERT_EQ(yaxtool({"demo", dir.path()}).exitCode, 0);
    const std::string pig = dir.file("descent.pig");
    ASSERT_EQ(yaxtool({"pig", "export-image", pig, "20", dir.file("title.PNG")}).exitCode, 0);
    EXPECT_TRUE(yax::isPngFile(dir.file("title.PNG")));
    ASSERT_EQ(yaxtool({"pig", "export-image", pig, "20", dir.file("title.bmp")}).exitCode, 0);
    EXPECT_FALSE(yax::isPngFile(dir.file("title.bmp")));

    // A PNG under a .bmp name is still read as PNG: the 32 x 16 window at (100, 90), unscaled,
    // holds exactly the indices of the title at that place.
    std::filesystem::copy_file(dir.file("title.PNG"), dir.file("disguised.bmp"));
    auto r = yaxtool({"pig", "replace-image", pig, "0", dir.file("disguised.bmp"), "--size", "32x16", "--offset",
                      "100,90", "-o", dir.file("new.pig")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(yaxtool({"pig", "export-image", dir.file("new.pig"), "0", dir.file("cut.png")}).exitCode, 0);
    const yax::Dib title = yax::readPngFile(dir.file("title.PNG"), gameColors());
    const yax::Dib cut = yax::readPngFile(dir.file("cut.png"), gameColors());
    ASSERT_EQ(cut.width(), 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(cut.pixel(x, y), title.pixel(100 + x, 90 + y)) << x << "," << y;

    // --smooth: the title squeezed to 64 x 40 the way smooth scaling does it, not by dropping pixels.
    r = yaxtool({"pig", "replace-image", pig, "0", dir.file("title.PNG"), "--size", "64x40", "--smooth", "-o",
                 dir.file("smooth.pig")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(yaxtool({"pig", "export-image", dir.file("smooth.pig"), "0", dir.file("smooth.png")}).exitCode, 0);
    yax::ImportChoice choice;
    choice.width = 64;
    choice.height = 40;
    const yax::Dib smooth =
        yax::smoothImportedBitmap(*yax::readPictureColors(dir.file("title.PNG")), choice, gameColors(), false);
    EXPECT_EQ(yax::readPngFile(dir.file("smooth.png"), gameColors()).pixels, smooth.pixels);
    EXPECT_NE(yax::importedBitmap(title, choice).pixels, smooth.pixels);

    // A damaged PNG is refused naming the file, and nothing is written.
    auto bytes = yaxtest::readFile(dir.file("title.PNG"));
    bytes.resize(bytes.size() / 2);
    yaxtest::writeFile(dir.file("cut-short.png"), bytes);
    r = yaxtool({"pig", "replace-image", pig, "0", dir.file("cut-short.png"), "-o", dir.file("never.pig")});
    expectError(r);
    EXPECT_NE(r.err.find("cut-short.png"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("never.pig")));
}

TEST(PngTool, DitherKeepsTransparentIndicesOutOfATrueColourPicture) {
    if (!yaxtest::haveProgram("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    ASSERT_EQ(yaxtool({"demo", dir.path()}).exitCode, 0);
    const std::string pig = dir.file("descent.pig");
    // Pure green and magenta at the ends: the game's see-through and transparent colours.
    ASSERT_EQ(yaxtest::runProcess("/usr/bin/convert", {"-size", "64x64", "gradient:lime-magenta", "-rotate", "90",
                                                       "PNG24:" + dir.file("g.png")})
                  .exitCode,
              0);
    for (const bool dither : {false, true}) {
        SCOPED_TRACE(dither ? "dithered" : "matched");
        std::vector<std::string> args = {"pig", "replace-image", pig, "0", dir.file("g.png"), "-o",
                                         dir.file("new.pig")};
        if (dither) args.push_back("--dither");
        auto r = yaxtool(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const int flags = std::stoi(rowsOf("image", yaxtool({"pig", "list", dir.file("new.pig")}).out)[0][6]);
        EXPECT_EQ((flags & 3) != 0, !dither) << flags;  // transparent or see-through only when matched
    }
    expectUsageError(yaxtool({"pig", "export", pig, dir.file("out"), "--format", "gif"}));
}

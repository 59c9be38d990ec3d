// pig list, patch create (and, with the codec, the export and replace commands).
#include <filesystem>

#include "PigBuilder.h"
#include "ToolTestSupport.h"

using namespace tooltest;
using yaxtest::readFile;
using yaxtest::TempDir;
using yaxtest::writeFile;

namespace {

yaxtest::TestPig demoPig(std::int32_t headerOffset) {
    yaxtest::TestPig pig;
    pig.headerOffset = headerOffset;
    pig.images = {yaxtest::plainImage("wall01", 4, 2, 10),
                  yaxtest::plainImage("door01", 2, 2, 20, 0x40),
                  yaxtest::plainImage("door01", 2, 2, 30, 0x41),
                  yaxtest::rleImage("gun01", 8, 8, 40, 50),
                  yaxtest::plainImage("title", 64, 1, 60, 0x80)};
    pig.sounds = {yaxtest::testSound("laser", 100, 1), yaxtest::testSound("door1", 7, 2)};
    pig.sounds[1].dataLength = 5;
    return pig;
}

}  // namespace

TEST(PigTool, ListShowsTheLayoutAndEveryResourceInFileOrder) {
    TempDir dir;
    writeFile(dir.file("main.pig"), yaxtest::buildPig(demoPig(10000)));
    auto r = yaxtool({"pig", "list", dir.file("main.pig")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = records(r.out);
    const std::int64_t d = 10000 + 8 + 5 * 17 + 2 * 20;
    const std::vector<std::vector<std::string>> expected = {
        {"version", "1.4", "headeroffset", "10000", "datastart", std::to_string(d)},
        {"image", "0", "wall01", "0", "4", "2", "0", "10", "0"},
        {"image", "1", "door01", "64", "2", "2", "0", "20", "8"},
        {"image", "2", "door01", "65", "2", "2", "0", "30", "12"},
        {"image", "3", "gun01", "0", "8", "8", "9", "50", "16"},
        {"image", "4", "title", "128", "320", "1", "0", "60", "56"},
        {"sound", "0", "laser", "100", "100", "376"},
        {"sound", "1", "door1", "7", "5", "476"},
    };
    EXPECT_EQ(rows, expected);

    writeFile(dir.file("patch.yax"), yaxtest::buildPig(demoPig(0)));
    r = yaxtool({"pig", "list", dir.file("patch.yax")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> first = {"version", "1.0", "headeroffset", "0", "datastart",
                                            std::to_string(8 + 5 * 17 + 2 * 20)};
    EXPECT_EQ(records(r.out)[0], first);
}

TEST(PatchTool, CreateCopiesAnimationsWithTheirFramesAndChosenSounds) {
    TempDir dir;
    const auto source = demoPig(10000);
    writeFile(dir.file("main.pig"), yaxtest::buildPig(source));
    auto r = yaxtool({"patch", "create", dir.file("p.yax"), dir.file("main.pig"), "--image", "1", "--image", "3",
                      "--sound", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The patch file holds copies of the chosen resources, packed in paste order.
    yaxtest::TestPig expected;
    expected.images = {source.images[1], source.images[2], source.images[3]};
    expected.sounds = {source.sounds[1]};
    EXPECT_EQ(readFile(dir.file("p.yax")), yaxtest::buildPig(expected));

    r = yaxtool({"patch", "create", dir.file("q.yax"), dir.file("main.pig"), "--image", "5"});
    expectUsageError(r);
    EXPECT_FALSE(std::filesystem::exists(dir.file("q.yax")));
}

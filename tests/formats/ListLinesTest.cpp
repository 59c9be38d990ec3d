// The managers' list lines, their order, and the Image Manager's entries of a category.
#include <gtest/gtest.h>

#include <algorithm>

#include "DescTables.h"
#include "ListLines.h"

using namespace yax;

namespace {

// Compares the tab-separated lines that stand for images, sounds, songs and HOG entries with exact
// expected strings, then checks which images of a category are listed and how lines sort. One set
// of description tables, built in memory on first use, supplies the descriptions and category
// letters, while the records are made on the spot with only the fields a line needs. Because whole
// strings are compared, a change to one tab or padding space fails a case.
const DescTables& tables() {
    static const DescTables t = [] {
        // The first record of each table answers for names the table lacks: "nothing" comes out as
        // "Unknown" and "hiss" as "Other sound".
        std::vector<DescRecord> images{{"", "?", "Unknown"}};
        for (int i = 1; i <= 8; ++i) images.push_back({"~none" + std::to_string(i), "?", "unused"});
        images.push_back({"door", "T", "Door"});
        images.push_back({"gauge", "C", "Gauge"});
        images.push_back({"Bolt", "W", "bolt"});
        images.push_back({"arrow", "W", "Arrow"});
        return DescTables::fromParts(std::move(images), {{"", "?", "Other sound"}, {"laser", "W", "Laser"}},
                                     {{"", "?", "Other song"}, {"game01.hmp", "L", "Level 1"}}, RawPalette{});
    }();
    return t;
}

TTexture texture(const std::string& name, std::uint8_t frame, int width, int height, std::uint8_t flags = 0,
                 bool replaced = false) {
    TTexture t;
    // std::copy checks no bounds, so a test name must fit in DiskName.
    std::copy(name.begin(), name.end(), t.DiskName.begin());
    t.FrameFlags = frame;
    t.WidthByte = static_cast<std::uint8_t>(width);
    t.HeightByte = static_cast<std::uint8_t>(height);
    t.Flags = flags;
    // Must follow the raw bytes set above, since the size shown is derived from them: kWideStill
    // with a width byte of 0 gives 320.
    t.deriveFields();
    // Having data at all is what puts "R" on the line; the byte's value plays no part.
    if (replaced) t.DataHandle = std::vector<std::uint8_t>{0};
    return t;
}

}  // namespace

TEST(ListLines, ImageLines) {
    using namespace texture_flags;
    // Frame numbers on the lines count from 1: frame byte 0x4A is 10 past 0x40 and reads "Frame
    // 11".
    const struct {
        TTexture image;
        bool frameLine;
        const char* line;
    } cases[] = {
        {texture("door", 0, 64, 64), false, "Door\t64 x 64\tdoor\t\t\t\t"},
        {texture("door", 0, 64, 64, kTransparent | kSeeThrough, true), false,
         "Door\t64 x 64\tdoor\tT\tS\t\tR"},
        {texture("nothing", 0, 1, 2, kSeeThrough), false, "Unknown\t1 x 2\tnothing\t\tS\t\t"},
        {texture("wide", TTexture::kWideStill, 0, 200), false, "Unknown\t320 x 200\twide\t\t\t\t"},
        // An animation's first frame: "A" on its main line, none on its frame line.
        {texture("door", 0x40, 64, 64), false, "Door\t64 x 64\tdoor\t\t\tA\t"},
        {texture("door", 0x40, 64, 64, kTransparent), true, "  Frame 1\t\t\tT\t\t\t"},
        {texture("door", 0x4A, 64, 64, 0, true), true, "  Frame 11\t\t\t\t\t\tR"},
        {texture("door", 0x41, 64, 64), false, "Door\t64 x 64\tdoor\t\t\t\t"},
        // Only frame bytes of an animation make a frame line.
        {texture("door", 0, 8, 8), true, "Door\t8 x 8\tdoor\t\t\t\t"},
    };
    for (const auto& c : cases) {
        const std::string line = imageListLine(tables(), c.image, c.frameLine);
        EXPECT_EQ(line, c.line);
        // Two leading spaces mark a frame line, so the first character alone tells which form was
        // chosen.
        EXPECT_EQ(line[0] == ' ', c.frameLine && c.image.FrameFlags >= 0x40) << c.line;
    }
}

TEST(ListLines, SoundLinesRoundTheLengthToHundredths) {
    // Seconds are samples divided by 11025: 65500 samples give 5.941, shown as 5.94. A length
    // below ten seconds gets two spaces in front, a longer one none.
    const struct {
        std::string name;
        std::int32_t samples;
        bool replaced;
        const char* line;
    } cases[] = {
        {"laser", 11025, false, "Laser\t  1.00\tlaser\t"},
        {"laser", 6284, true, "Laser\t  0.57\tlaser\tR"},  // 56.997 hundredths
        {"laser", 110250, false, "Laser\t10.00\tlaser\t"},
        {"laser", 136049, false, "Laser\t12.34\tlaser\t"},  // 1233.99
        {"laser", 0, false, "Laser\t  0.00\tlaser\t"},
        {"laser", 55, false, "Laser\t  0.00\tlaser\t"},  // 0.4989 hundredths: down
        {"laser", 56, false, "Laser\t  0.01\tlaser\t"},  // 0.5079: up
        {"hiss", 65500, false, "Other sound\t  5.94\thiss\t"},
        // Past 99.99 seconds every digit stays.
        {"long", 1323000, false, "Other sound\t120.00\tlong\t"},
    };
    for (const auto& c : cases) {
        TSound s;
        s.Name = c.name;
        s.Length = c.samples;
        // An empty vector still counts as replaced data, so "R" depends on the handle being set
        // and not on its size.
        if (c.replaced) s.DataHandle = std::vector<std::uint8_t>{};
        EXPECT_EQ(soundListLine(tables(), s), c.line) << c.samples;
    }
}

TEST(ListLines, SongLines) {
    // Minutes are not padded but seconds take two digits: 187 is 3 minutes and 7 seconds, "3:07".
    const struct {
        std::string name;
        std::int32_t seconds;
        bool replaced;
        const char* line;
    } cases[] = {
        {"game01.hmp", 187, true, "Level 1\t3:07\tgame01.hmp\tR"},
        {"game01.hmp", 0, false, "Level 1\t0:00\tgame01.hmp\t"},
        {"credits.hmq", 600, false, "Other song\t10:00\tcredits.hmq\t"},
    };
    for (const auto& c : cases) {
        TMusic song;
        song.Name = song.DiskName = c.name;
        song.Seconds = c.seconds;
        if (c.replaced) song.Song = std::make_unique<THMPFile>();
        EXPECT_EQ(songListLine(tables(), song), c.line);
    }
}

TEST(ListLines, HogEntryLinesEndTheirSizesInOneColumn) {
    // Shorter sizes get more tabs in front: one digit takes six, two take five, four take three,
    // and six or seven take one.
    const struct {
        std::string name;
        std::int32_t size;
        std::string source;
        const char* line;
    } cases[] = {
        {"level01.rdl", 123456, "", "rdl\tlevel01.rdl\t123456\t"},
        {"LEVEL01.RDL", 7, "/tmp/x", "RDL\tLEVEL01.RDL\t\t\t\t\t\t7\tR"},
        {"game01.hmp", 4000, THogDirEntry::kSongInMemory, "hmp\tgame01.hmp\t\t\t4000\tR"},
        {"readme", 1234567, "", "\treadme\t1234567\t"},
        {"a.b", 0, "", "\ta.b\t\t\t\t\t\t0\t"},  // no character before the dot: no type
        {".txt", 12, "", "txt\t.txt\t\t\t\t\t12\t"},
    };
    for (const auto& c : cases) {
        THogDirEntry entry(c.name, c.size, 0);
        // A source path that is not empty gives "R", the marker for a song in memory included.
        entry.SourcePath = c.source;
        EXPECT_EQ(hogEntryListLine(entry), c.line) << c.name;
    }
}

TEST(ListLines, ImageDisplayIndexHasOneEntryPerStillOrAnimation) {
    TextureList images;
    auto add = [&](const std::string& name, std::uint8_t frame) {
        images.push_back(std::make_unique<TTexture>(texture(name, frame, 8, 8)));
        // The pointer stays good while the list grows, because the list moves its unique_ptrs and
        // not the textures.
        return images.back().get();
    };
    TTexture* door1 = add("door", 0x41);
    TTexture* door0 = add("door", 0x40);
    add("door", 0x42);
    TTexture* still = add("door", 0);
    TTexture* bolt = add("Bolt", 0);
    TTexture* arrow = add("arrow", 0x41);  // a lone later frame shows as its own entry
    add("gauge", 0);

    // Frames 0x41 and 0x42 are folded into door0, while the still of the same name keeps an entry
    // of its own.
    EXPECT_EQ(imageDisplayIndex(tables(), images, 'T'), (std::vector<TTexture*>{door0, still}));
    // Ordered by description and name without regard to case: "Arrow arrow" before "bolt Bolt".
    EXPECT_EQ(imageDisplayIndex(tables(), images, 'W'), (std::vector<TTexture*>{arrow, bolt}));
    EXPECT_TRUE(imageDisplayIndex(tables(), images, 'E').empty());
    // Without frame 0 the animation is shown by the first frame that sorts first.
    images.erase(images.begin() + 1);
    // The erase destroyed the texture door0 points to, so door0 must not be used from here on.
    EXPECT_EQ(imageDisplayIndex(tables(), images, 'T').front(), door1);
}

TEST(ListLines, CategoriesAndSortedOrder) {
    EXPECT_EQ(imageCategory(tables(), texture("door", 0, 1, 1)), 'T');
    EXPECT_EQ(imageCategory(tables(), texture("zzz", 0, 1, 1)), '?');
    TSound s;
    s.Name = "laser";
    EXPECT_EQ(soundCategory(tables(), s), 'W');
    TMusic song;
    song.Name = "game01.hmp";
    EXPECT_EQ(songCategory(tables(), song), 'L');

    // Ignoring case, the two "laser" lines tie up to their last field, where laser1 precedes
    // laser2. "Laser shot" follows both because a tab sorts before a space.
    std::vector<std::string> lines{"Laser\t1.00\tlaser2\t", "laser\t1.00\tlaser1\t", "Laser shot\t1\tb\t",
                                   "Alarm\t0\ta\t"};
    std::stable_sort(lines.begin(), lines.end(), listLineLess);
    EXPECT_EQ(lines, (std::vector<std::string>{"Alarm\t0\ta\t", "laser\t1.00\tlaser1\t",
                                               "Laser\t1.00\tlaser2\t", "Laser shot\t1\tb\t"}));
}

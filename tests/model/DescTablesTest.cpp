/*
 * Checks how a resource name finds its description, how palette bytes become colours, and how the
 * tables survive a trip through bytes and files. Most tests build small tables in memory with a
 * shared helper, so the index a lookup must return can be read off the record list. Record 0 of
 * each table is the answer when nothing matches. The last tests use damaged input, where a
 * FileError has to come out, and the table shipped beside the programs.
 */
#include <gtest/gtest.h>

#include "DescTables.h"
#include "FileError.h"
#include "TestSupport.h"

using namespace yax;

namespace {

// The two non-zero palette bytes are the first and the last: byte 0 is the red of colour 0, and
// byte 767 = 255 * 3 + 2 is the blue of colour 255. A shift or a swapped channel therefore shows
// up in the palette test.
DescTables tables(std::vector<DescRecord> images) {
    RawPalette palette{};
    palette[0] = 63;
    palette[767] = 63;
    return DescTables::fromParts(std::move(images), {{"", "?", "unknown sound"}, {"laser", "W", "Laser"}},
                                 {{"", "?", "unknown song"}, {"game01.hmp", "L", "Level 1"}}, palette);
}

// Position matters here: record 0 is the fallback and records 1 to 8 are the prefixes. "wa" stands
// before "wal" and "wall", so a search for the longest prefix would give a different index than
// the first match.
std::vector<DescRecord> prefixRecords() {
    return {{"", "?", "other"},  {"wa", "T", "1"},  {"zz", "I", "2"}, {"wal", "F", "3"}, {"x", "I", "4"},
            {"wall", "R", "5"}, {"abc", "I", "6"}, {"q", "I", "7"},  {"r", "I", "8"}};
}

}  // namespace

TEST(DescTables, ImageLookupOrder) {
    auto images = prefixRecords();
    images.push_back({"wall01", "C", "exact"});
    DescTables t = tables(images);
    EXPECT_EQ(t.TextureDescIndex("wall01"), 9) << "an exact record wins over the prefixes";
    EXPECT_EQ(t.TextureDescIndex("wall02"), 1) << "the first matching prefix wins";
    EXPECT_EQ(t.TextureDescIndex("WALL01"), 0) << "case-sensitive";
    EXPECT_EQ(t.TextureDescIndex("w"), 0) << "a name shorter than the prefix never matches it";
    EXPECT_EQ(t.TextureDescIndex("zz"), 2) << "a name equal to a prefix matches it";
    EXPECT_EQ(t.TextureDescIndex("r5"), 8) << "record 8 is the last prefix";
    EXPECT_EQ(t.textureDesc("nothing").DescText, "other");

    DescTables onlyPrefixes = tables(prefixRecords());  // N1 = 8
    EXPECT_EQ(onlyPrefixes.TextureDescIndex("wall01"), 1);
    auto withEmpty = prefixRecords();
    // "anything" does not start with "wa", so the search passes record 1 and stops at the empty
    // prefix in record 2.
    withEmpty[2].DescName = "";
    EXPECT_EQ(tables(withEmpty).TextureDescIndex("anything"), 2) << "an empty prefix matches every name";
}

TEST(DescTables, SoundAndMusicLookupsAreExact) {
    DescTables t = tables(prefixRecords());
    EXPECT_EQ(t.SoundDescIndex("laser"), 1);
    EXPECT_EQ(t.SoundDescIndex("lase"), 0);
    EXPECT_EQ(t.MusicDescIndex("game01.hmp"), 1);
    EXPECT_EQ(t.MusicDescIndex("GAME01.HMP"), 0);
    EXPECT_EQ(t.musicDesc("x").DescCategory, "?");
}

TEST(DescTables, PaletteValuesAreTimesFour) {
    DescTables t = tables(prefixRecords());
    // 63 * 4 = 252, so the largest value used here still fits a byte.
    EXPECT_EQ(t.GamePalette()[0].red, 252);
    EXPECT_EQ(t.GamePalette()[0].green, 0);
    EXPECT_EQ(t.GameColors()[0].red, 252);
    EXPECT_EQ(t.GameColors()[0].blue, 0);
    EXPECT_EQ(t.GameColors()[255].blue, 252);
    EXPECT_EQ(t.GameColors()[255].reserved, 0);
}

TEST(DescTables, FileRoundTripAndShortFiles) {
    DescTables t = tables(prefixRecords());
    auto bytes = t.toBytes();
    // The sum is 427 + 98 + 106 + 768 = 1399 bytes: each table is a 4-byte count and its
    // fixed-size records, then comes the palette.
    EXPECT_EQ(bytes.size(), 4 + 9 * 47 + 4 + 2 * 47 + 4 + 2 * 51 + 768u);
    DescTables back = DescTables::fromBytes(bytes, "yax.dat");
    EXPECT_EQ(back.toBytes(), bytes);
    EXPECT_EQ(back.soundDesc("laser").DescText, "Laser");

    yaxtest::TempDir dir;
    EXPECT_THROW(DescTables::load(dir.file("yax.dat")), FileError);
    bytes.pop_back();
    yaxtest::writeFile(dir.file("yax.dat"), bytes);
    try {
        DescTables::load(dir.file("yax.dat"));
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), dir.file("yax.dat"));
    }
    // The image table needs its eight prefix records.
    auto sevenPrefixes = prefixRecords();
    sevenPrefixes.pop_back();
    EXPECT_THROW(DescTables::fromBytes(tables(sevenPrefixes).toBytes(), "yax.dat"), FileError);
    yaxtest::Bytes hostile;
    // The count promises 2147483647 records and nothing follows it, so it has to be refused as a
    // FileError.
    yaxtest::appendInt32(hostile, 0x7fffffff);
    EXPECT_THROW(DescTables::fromBytes(hostile, "yax.dat"), FileError);
}

TEST(DescTables, TheShippedTableBuildsAndDescribesItsFamilies) {
    DescTables t = DescTables::load(yaxtest::binDir() + "/yax.dat");
    EXPECT_GE(t.textureDescs().size(), 9u);
    // Packing the three channels into one number makes the values differ as soon as any single
    // channel does.
    EXPECT_NE(t.GameColors()[254].red * 65536 + t.GameColors()[254].green * 256 + t.GameColors()[254].blue,
              t.GameColors()[255].red * 65536 + t.GameColors()[255].green * 256 + t.GameColors()[255].blue);
    EXPECT_EQ(t.textureDesc("door07").DescCategory, "T");
}

TEST(DescTables, TextTableErrorsNameTheLine) {
    try {
        parseDescTableText("[images]\nno tabs here\n", "table.txt");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), "table.txt");
        EXPECT_NE(e.reason().find("line 2"), std::string::npos);
    }
}

/*
 * Tests the records that describe images, sounds, archive entries and songs. Raw headers are built
 * byte by byte and parsed, and the parsed record must give back the same bytes. Copying a texture
 * or sound record also fetches its data, from a file at a base position plus the record's own
 * offset, or from the block the source record already holds. The list tests cover name lookups and
 * deep copies.
 */
#include <gtest/gtest.h>

#include "BinaryFile.h"
#include "FileError.h"
#include "Records.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::Bytes;

namespace {

// Builds a 17-byte header: 8 name bytes filled up with zeros, five single bytes and a 4-byte
// offset. The name must have at most 8 characters, since it is copied into a block of that size.
Bytes imageHeader(const std::string& name, std::uint8_t frame, std::uint8_t w, std::uint8_t h,
                  std::uint8_t flags, std::int32_t offset) {
    Bytes b(8, 0);
    std::copy(name.begin(), name.end(), b.begin());
    b.insert(b.end(), {frame, w, h, flags, 77});
    yaxtest::appendInt32(b, offset);
    return b;
}

}  // namespace

TEST(TTexture, WidthRuleAndNameRule) {
    struct Case {
        std::string name;
        std::uint8_t frame, widthByte;
        std::string expectName;
        int expectWidth;
    } cases[] = {
        {std::string("wall01\0\0", 8), 0x00, 64, "wall01", 64},
        {"abcdefgh", 0x80, 64, "abcdefgh", 320},  // exactly 0x80: a still 320 wide
        {"door", 0xC0, 64, "door", 64},           // 0x80 plus the animation bit is not
        {"exp", 0x41, 32, "exp", 32},
    };
    for (const auto& c : cases) {
        Bytes h = imageHeader(c.name, c.frame, c.widthByte, 50, 0, 123);
        TTexture t{std::span<const std::uint8_t>(h)};
        EXPECT_EQ(t.Name, c.expectName);
        EXPECT_EQ(t.Width, c.expectWidth) << c.name;
        EXPECT_EQ(t.Height, 50);
        EXPECT_EQ(t.DataOffset, 123);
        const auto kept = t.header();
        EXPECT_EQ(Bytes(kept.begin(), kept.end()), h) << "header kept byte for byte";
        EXPECT_FALSE(t.isReplaced());
    }
    Bytes h = imageHeader("exp", 0x41, 8, 8, 0, 0);
    // 0x41 is 65, so the key is the name followed by the whole frame byte as three decimal digits.
    EXPECT_EQ(TTexture{std::span<const std::uint8_t>(h)}.key(), "exp065");
}

TEST(TTexture, CopyReadsItsOwnDataAndNeverSharesIt) {
    yaxtest::TempDir dir;
    // A PIG-like file: 10 bytes before the data area, then a 2x2 plain image at offset 0 and an
    // RLE block of 9 bytes (size prefix 9) at offset 4.
    Bytes file(10, 0xEE);
    file.insert(file.end(), {1, 2, 3, 4});
    yaxtest::appendInt32(file, 9);
    file.insert(file.end(), {5, 6, 7, 8, 9});
    yaxtest::writeFile(dir.file("a.pig"), file);

    // The offsets count from the base 10 passed below, so the plain image starts at byte 10 and
    // the RLE block at byte 14. The plain size is 2 * 2 = 4 bytes; the RLE size comes from its
    // prefix, not from 50 * 50.
    Bytes h1 = imageHeader("plain", 0, 2, 2, 0, 0);
    Bytes h2 = imageHeader("rle", 0, 50, 50, texture_flags::kCompressed, 4);
    TTexture plain{std::span<const std::uint8_t>(h1)}, rle{std::span<const std::uint8_t>(h2)};
    TTexture plainCopy({dir.file("a.pig"), 10}, plain);
    TTexture rleCopy({dir.file("a.pig"), 10}, rle);
    EXPECT_EQ(plainCopy.DataOffset, 0);
    EXPECT_EQ(*plainCopy.DataHandle, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(*rleCopy.DataHandle, (Bytes{9, 0, 0, 0, 5, 6, 7, 8, 9})) << "starts with its size prefix";

    TTexture second({"unused", 0}, plainCopy);  // copied from the block, no file needed
    (*second.DataHandle)[0] = 42;
    EXPECT_EQ((*plainCopy.DataHandle)[0], 1);
}

TEST(TSound, HeaderAndCopy) {
    yaxtest::TempDir dir;
    Bytes h(8, 0);
    std::string name = "laser";
    std::copy(name.begin(), name.end(), h.begin());
    // The three numbers are the length 3, the DataLength 99 and the offset 2. With base 2 the data
    // starts at byte 4, and 3 bytes are read; 99 is carried along without deciding how much is
    // read.
    yaxtest::appendInt32(h, 3);
    yaxtest::appendInt32(h, 99);
    yaxtest::appendInt32(h, 2);
    TSound s{std::span<const std::uint8_t>(h)};
    EXPECT_EQ(s.Name, "laser");
    EXPECT_EQ(s.Length, 3);
    EXPECT_EQ(s.DataLength, 99);
    const auto kept = s.header();
    EXPECT_EQ(Bytes(kept.begin(), kept.end()), h);
    yaxtest::writeFile(dir.file("a.pig"), Bytes{0, 0, 0, 0, 10, 11, 12});
    TSound copy({dir.file("a.pig"), 2}, s);
    EXPECT_EQ(*copy.DataHandle, (Bytes{10, 11, 12}));
    EXPECT_EQ(copy.DataLength, 99);
    // From byte 4 the 7-byte file has 3 bytes left, so a length of 50 must throw instead of giving
    // a short block.
    s.Length = 50;  // more than the file holds
    EXPECT_THROW(TSound(PigFileLocation{dir.file("a.pig"), 2}, s), FileError);
}

TEST(THogDirEntry, NameFieldAndType) {
    HogNameField field{};
    std::string n = "LEVEL01.RDL";
    std::copy(n.begin(), n.end(), field.begin());
    // The name fills bytes 0 to 10 and byte 11 is its terminator, so byte 12 is the first place
    // where junk can hide.
    field[12] = 'x';  // junk after the terminator is not kept
    THogDirEntry e(field, 10, 20);
    EXPECT_EQ(e.Name, "LEVEL01.RDL");
    EXPECT_EQ(e.DiskName[11], 0);
    EXPECT_EQ(e.DiskName[12], 0);
    EXPECT_EQ(e.type(), "RDL");
    HogNameField noZero;
    noZero.fill('a');  // a damaged field without its terminator still gives at most 12 characters
    EXPECT_EQ(THogDirEntry(noZero, 0, 0).Name, std::string(12, 'a'));
    // The last three characters decide, in any case and even without a dot, as "xHMP" shows.
    // "hmp.rdl" has them in the wrong place and "mp" is too short.
    for (const char* song : {"a.hmp", "B.HMQ", "c.Hmp", "xHMP"}) EXPECT_TRUE(isSongName(song)) << song;
    for (const char* other : {"a.txt", "hmp.rdl", "mp"}) EXPECT_FALSE(isSongName(other)) << other;
}

TEST(Lists, LookupsAreExactAndFirstMatch) {
    HogEntryList entries;
    entries.push_back(std::make_unique<THogDirEntry>("descent.hmp", 1, 1));
    EXPECT_TRUE(ContainsEntryName(entries, "descent.hmp"));
    EXPECT_FALSE(ContainsEntryName(entries, "DESCENT.HMP"));
    MusicList songs;
    // Both songs have the same name and differ in Seconds, which shows that the lookup returns the
    // first.
    for (int i = 0; i < 2; ++i) {
        auto m = std::make_unique<TMusic>();
        m->Name = "game01.hmp";
        m->Seconds = i;
        songs.push_back(std::move(m));
    }
    ASSERT_NE(FindSong(songs, "game01.hmp"), nullptr);
    EXPECT_EQ(FindSong(songs, "game01.hmp")->Seconds, 0);
    EXPECT_EQ(FindSong(songs, "Game01.hmp"), nullptr);

    songs[0]->Song = std::make_unique<THMPFile>();
    songs[0]->Song->TotalLength = 776;
    MusicList copy = copyList(songs);
    copy[0]->Song->TotalLength = 1;
    EXPECT_EQ(songs[0]->Song->TotalLength, 776) << "copies never share a song";
}

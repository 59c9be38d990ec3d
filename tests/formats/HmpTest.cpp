/*
 * Builds small HMP songs in memory, stores them in a temporary directory and checks how they are
 * recognised, loaded, copied and written back. hmpBytes makes a well-formed song of a 776-byte
 * header and one chunk per track, and the tests then change single bytes at known offsets to see
 * which damage is refused. The delta test works on byte vectors alone and runs the encoder and the
 * decoder against one table.
 */
#include <gtest/gtest.h>

#include "FileError.h"
#include "Hmp.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::Bytes;

namespace {

// An HMP file with the given tracks' data; fileLength overrides the header's length field.
Bytes hmpBytes(const std::vector<Bytes>& tracks, std::int32_t trackCount = -1, std::int32_t fileLength = -1) {
    Bytes b(kHmpHeaderSize, 0);
    std::string sig = "HMIMIDIP";
    std::copy(sig.begin(), sig.end(), b.begin());
    std::int32_t total = kHmpHeaderSize;
    // A chunk is a 12-byte head plus its data, so tracks of 8 and 4 bytes give 776 + 20 + 16 =
    // 812.
    for (const auto& t : tracks) total += static_cast<std::int32_t>(12 + t.size());
    auto put = [&](std::size_t at, std::int32_t v) {
        // Little-endian; the cast to unsigned comes first so that the shift never works on a
        // negative number.
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    };
    put(32, fileLength >= 0 ? fileLength : total);
    put(48, trackCount >= 0 ? trackCount : static_cast<std::int32_t>(tracks.size()));
    put(52, 120);
    put(56, 120);
    put(60, 42);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        yaxtest::appendInt32(b, static_cast<std::int32_t>(i));
        // The chunk length counts its own head: 4 data bytes are stored as 16.
        yaxtest::appendInt32(b, static_cast<std::int32_t>(12 + tracks[i].size()));
        yaxtest::appendInt32(b, 9);
        b.insert(b.end(), tracks[i].begin(), tracks[i].end());
    }
    return b;
}

}  // namespace

TEST(IsHMPFile, SignatureAndLengthRules) {
    yaxtest::TempDir dir;
    struct Case {
        const char* what;
        Bytes bytes;
        bool expect;
    };
    Bytes exact = hmpBytes({});
    Bytes lower = exact;
    lower[0] = 'h';
    Bytes lastLetter = exact;
    lastLetter[7] = 'Q';
    // The length field says 776 + 16 = 792 while the file grows to 1192 bytes, so a file longer
    // than its header claims must still pass.
    Bytes withTrailer = hmpBytes({{0x80, 0xFF, 0x2F, 0x00}});
    withTrailer.insert(withTrailer.end(), 400, 0);
    std::vector<Case> cases = {
        {"775 bytes", Bytes(775, 0), false},
        {"776 bytes, length 776", exact, true},
        {"lower-case signature", lower, false},
        {"signature differing in its last letter", lastLetter, false},
        {"written with the 400-byte trailer", withTrailer, true},
        {"length field beyond the file", hmpBytes({}, 0, 777), false},
    };
    for (const auto& c : cases) {
        // The .hmq name stays the same for all cases, so the content alone decides the result.
        yaxtest::writeFile(dir.file("song.hmq"), c.bytes);
        EXPECT_EQ(IsHMPFile(dir.file("song.hmq"), false), c.expect) << c.what;
    }
    // Must exist before the calls below: it is not passed to IsHMPFile, yet it collects what that
    // call reports.
    yaxtest::RecordingReporter rec;
    yaxtest::writeFile(dir.file("x.hmp"), Bytes(10, 0));
    EXPECT_FALSE(IsHMPFile(dir.file("x.hmp"), false));
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_FALSE(IsHMPFile(dir.file("x.hmp"), true));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(rec.messages[0].text, dir.file("x.hmp") + " is not a HMP sound file");
}

TEST(THMPFile, LoadsCopiesAndWritesTracks) {
    yaxtest::TempDir dir;
    Bytes data = hmpBytes({{0x80, 0x90, 60, 100, 0x80, 0xFF, 0x2F, 0x00}, {0x80, 0xFF, 0x2F, 0x00}});
    // The song starts 100 bytes into the file, as it would inside an archive; the 0xAA filler
    // makes bytes taken from a wrong offset show up in the comparison below.
    Bytes inArchive(100 + data.size(), 0xAA);
    std::copy(data.begin(), data.end(), inArchive.begin() + 100);
    yaxtest::writeFile(dir.file("a.hog"), inArchive);
    auto song = THMPFile::CreateFromFile(dir.file("a.hog"), 100);
    ASSERT_EQ(song->Tracks.size(), 2u);
    EXPECT_EQ(song->TotalLength, 776 + 20 + 16);
    EXPECT_EQ(song->seconds(), 42);
    EXPECT_EQ(song->Tracks[0].Data.size(), 8u);

    THMPFile copy(*song);
    // The copy must own its track data; a shared buffer would turn the original's 0x80 into 0 as
    // well.
    copy.Tracks[0].Data[0] = 0;
    EXPECT_EQ(song->Tracks[0].Data[0], 0x80);

    Bytes written = song->toBytes();
    // Writing adds 400 zero bytes that the header's length field does not count, and everything
    // before them comes back unchanged.
    ASSERT_EQ(written.size(), data.size() + 400);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + static_cast<long>(data.size())), data);
    EXPECT_EQ(Bytes(written.end() - 400, written.end()), Bytes(400, 0));
}

TEST(THMPFile, TrackCountsAndBrokenChunks) {
    yaxtest::TempDir dir;
    std::vector<Bytes> tracks(70, Bytes{0x80, 0xFF, 0x2F, 0x00});
    yaxtest::writeFile(dir.file("many.hmp"), hmpBytes(tracks));
    auto song = THMPFile::CreateFromFile(dir.file("many.hmp"));
    EXPECT_EQ(song->Tracks.size(), 64u) << "a song never holds more than 64 tracks";
    // The length covers the tracks that were kept: 776 + 64 * 16 = 1800, not the 1896 of all 70.
    EXPECT_EQ(song->TotalLength, 776 + 64 * 16);

    yaxtest::writeFile(dir.file("none.hmp"), hmpBytes({}, -5));
    EXPECT_TRUE(THMPFile::CreateFromFile(dir.file("none.hmp"))->Tracks.empty());

    Bytes shortChunk = hmpBytes({{1, 2, 3}});
    shortChunk[776 + 4] = 8;  // chunk length below its own 12-byte head
    yaxtest::writeFile(dir.file("short.hmp"), shortChunk);
    EXPECT_THROW(THMPFile::CreateFromFile(dir.file("short.hmp")), FileError);

    Bytes overrun = hmpBytes({{1, 2, 3}});
    // This is the top byte of the little-endian length, so 15 becomes 0x7F00000F: still positive,
    // hence a check for negative lengths would not catch it.
    overrun[776 + 7] = 0x7F;  // a chunk length of about 2 GB in a tiny file
    yaxtest::writeFile(dir.file("overrun.hmp"), overrun);
    try {
        THMPFile::CreateFromFile(dir.file("overrun.hmp"));
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), dir.file("overrun.hmp"));
    }
}

TEST(HmpDelta, EncodesAndDecodesBothWays) {
    // Seven bits per byte, lowest group first, with the high bit set on the last byte. 300 is 2 *
    // 128 + 44, which gives 0x2C and then 0x80 + 2 = 0x82. Standard MIDI does the reverse: highest
    // group first, and the high bit means that more bytes follow.
    struct Case {
        std::uint32_t value;
        Bytes bytes;
    } cases[] = {{0, {0x80}},           {1, {0x81}},       {127, {0xFF}},
                 {128, {0x00, 0x81}},   {300, {0x2C, 0x82}}, {16384, {0x00, 0x00, 0x81}}};
    for (const auto& c : cases) {
        Bytes out;
        appendHmpDelta(out, c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        std::size_t pos = 0;
        // Starts at a value that is not in the table, so a decoder that leaves it unset fails even
        // for 0.
        std::uint32_t value = 99;
        ASSERT_TRUE(readHmpDelta(out, pos, value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(pos, out.size());
    }
    // Neither byte has the high bit, so the number never ends; the read must fail and leave the
    // position where it was.
    Bytes unterminated{0x01, 0x02};
    std::size_t pos = 0;
    std::uint32_t value = 0;
    EXPECT_FALSE(readHmpDelta(unterminated, pos, value));
    EXPECT_EQ(pos, 0u);
}

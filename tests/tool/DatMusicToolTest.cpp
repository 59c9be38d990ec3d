// dat build | show with every palette source; music info.
#include <map>

#include "DescTables.h"
#include "ToolTestSupport.h"

using namespace tooltest;
using yaxtest::TempDir;
using yaxtest::writeFile;

namespace {

// Builds palettes and songs in memory, writes them to a temporary folder, runs yaxtool on them and
// compares the printed records or the written files. The palettes made here count upwards modulo
// 64 from a chosen start, so a colour's three values tell which source a yax.dat was built from.
// The music tests start from HMP songs with known notes, which makes track count, length and
// velocities predictable. The MIDI output is read back by Python's mido, and that test is skipped
// where mido is missing.
Bytes paletteBytes(std::uint8_t first) {
    Bytes p(768);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>((first + i) % 64);
    return p;
}

// A palette record has five fields: the word, the colour index and three components. If no record
// matches, the empty result differs from the expected row, so the comparison fails instead of
// reading past the end.
std::vector<std::string> paletteLine(const std::string& out, int index) {
    for (const auto& row : records(out))
        if (row.size() == 5 && row[0] == "palette" && row[1] == std::to_string(index)) return row;
    return {};
}

}  // namespace

TEST(DatTool, BuildTakesThePaletteFromEachKindOfSource) {
    TempDir dir;
    const std::string table = yaxtest::sourceDir() + "/data/yaxdat.txt";
    writeFile(dir.file("raw.pal"), paletteBytes(5));
    Bytes game256 = paletteBytes(6);
    // 768 palette bytes plus 34 * 256 = 8704 more give 9472 bytes, so the builder has to accept a
    // .256 file longer than its palette.
    game256.resize(768 + 34 * 256, 0);  // the fade tables follow the palette
    writeFile(dir.file("GROUPA.256"), game256);
    // The palette is the second entry here, so it has to be found by name and not by position.
    writeFile(dir.file("game.hog"), hogBytes({{"other.txt", {1, 2}}, {"PALETTE.256", game256}}));

    const std::vector<std::pair<std::string, std::uint8_t>> sources = {
        {dir.file("raw.pal"), 5}, {dir.file("GROUPA.256"), 6}, {dir.file("game.hog"), 6}};
    for (const auto& [source, first] : sources) {
        SCOPED_TRACE(source);
        auto r = yaxtool({"dat", "build", dir.file("yax.dat"), table, "--palette", source});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        r = yaxtool({"dat", "show", dir.file("yax.dat")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Colour 1 occupies bytes 3 to 5 of the palette. A start of 5 gives 8, 9, 10 and a start
        // of 6 gives 9, 10, 11, so the second round would notice a yax.dat left over from the
        // first.
        const std::vector<std::string> expected = {"palette", "1", std::to_string(first + 3),
                                                   std::to_string(first + 4), std::to_string(first + 5)};
        EXPECT_EQ(paletteLine(r.out, 1), expected);
    }
}

TEST(DatTool, ShowPrintsTheTablesAndMatchesTheBuiltFile) {
    TempDir dir;
    auto r = yaxtool({"dat", "build", dir.file("yax.dat"), yaxtest::sourceDir() + "/data/yaxdat.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Without --palette the result must equal the yax.dat in the build folder byte for byte.
    EXPECT_EQ(yaxtest::readFile(dir.file("yax.dat")), yaxtest::readFile(yaxtest::binDir() + "/yax.dat"));
    r = yaxtool({"dat", "show", dir.file("yax.dat")});
    const auto rows = records(r.out);
    const std::vector<std::string> first = {"image", "0", "", "?", "Unidentified image"};
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], first);
    // One line per record of each table, then the palette.
    const auto tables = yax::DescTables::load(dir.file("yax.dat"));
    std::map<std::string, std::size_t> lines;
    for (const auto& row : rows) ++lines[row[0]];
    EXPECT_EQ(lines["image"], tables.textureDescs().size());
    EXPECT_EQ(lines["sound"], tables.soundDescs().size());
    EXPECT_EQ(lines["music"], tables.musicDescs().size());
    EXPECT_EQ(lines["palette"], 256u);
}

TEST(DatTool, RefusesBadPaletteSources) {
    TempDir dir;
    Bytes bright = paletteBytes(0);
    // paletteBytes stays within 0 to 63, so this single 64 is the one value out of range. The
    // other sources fail by size (700 and 769 bytes against 768) or for lack of a palette entry.
    bright[10] = 64;
    writeFile(dir.file("bright.pal"), bright);
    writeFile(dir.file("short.256"), Bytes(700));
    writeFile(dir.file("nopal.hog"), hogBytes({{"a.txt", {1}}}));
    writeFile(dir.file("odd.pal"), Bytes(769));
    for (const auto& source : {"bright.pal", "short.256", "nopal.hog", "odd.pal"}) {
        auto r = yaxtool({"dat", "build", dir.file("yax.dat"), yaxtest::sourceDir() + "/data/yaxdat.txt",
                          "--palette", dir.file(source)});
        expectError(r);
        EXPECT_NE(r.err.find(source), std::string::npos) << r.err;
    }
    EXPECT_FALSE(yaxtest::readFile(dir.file("nopal.hog")).empty());
    // The four sources written above are all the folder may hold: a refused build leaves no output
    // behind.
    EXPECT_EQ(dir.list().size(), 4u);  // no yax.dat written
}

TEST(MusicTool, InfoShowsTracksSecondsAndLength) {
    TempDir dir;
    const Bytes song = hmpBytes({noteTrack(), noteTrack(64)}, 7);
    writeFile(dir.file("song.hmp"), song);
    auto r = yaxtool({"music", "info", dir.file("song.hmp")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The length leaves out the last 400 bytes of the file, which are the trailer.
    const std::vector<std::vector<std::string>> expected = {
        {"tracks", "2", "seconds", "7", "length", std::to_string(song.size() - 400)}};
    EXPECT_EQ(records(r.out), expected);

    writeFile(dir.file("bad.hmp"), Bytes(800));
    r = yaxtool({"music", "info", dir.file("bad.hmp")});
    expectError(r);
    EXPECT_NE(r.err.find("bad.hmp is not a HMP sound file"), std::string::npos) << r.err;
}

namespace {

bool haveMido() { return yaxtest::runProcess("/usr/bin/python3", {"-c", "import mido"}).exitCode == 0; }

}  // namespace

TEST(MusicTool, ToMidiWritesAFileMidoReads) {
    if (!haveMido()) GTEST_SKIP() << "python3-mido is not installed";
    TempDir dir;
    writeFile(dir.file("song.hmp"), hmpBytes({noteTrack(60), noteTrack(67, 90)}));
    auto r = yaxtool({"music", "to-midi", dir.file("song.hmp"), dir.file("song.mid")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With -c, Python puts the first argument after the script in sys.argv[1], here the MIDI path.
    // The nested getattr prints the note number for note events and the text for text events.
    const auto py = yaxtest::runProcess("/usr/bin/python3", {"-c", R"(
import sys, mido
m = mido.MidiFile(sys.argv[1])
print(m.type, m.ticks_per_beat, len(m.tracks))
for t in m.tracks:
    for e in t:
        if e.type in ('note_on', 'note_off', 'text'):
            print(e.type, getattr(e, 'note', getattr(e, 'text', '')), e.time)
)",
                                                             dir.file("song.mid")});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    // The first line is MIDI type 1, 120 ticks per beat, two tracks. Times are deltas within a
    // track, so the second track starts at 0 again and each note lasts 120 ticks, one beat.
    EXPECT_EQ(py.out,
              "1 120 2\ntext YAX 1.0 0\nnote_on 60 0\nnote_off 60 120\nnote_on 67 0\nnote_off 67 120\n");
}

TEST(MusicTool, ToHmpConvertsMidiAndRoundTripsHmp) {
    TempDir dir;
    const Bytes song = hmpBytes({noteTrack(60)}, 1);
    writeFile(dir.file("song.hmp"), song);
    ASSERT_EQ(yaxtool({"music", "to-midi", dir.file("song.hmp"), dir.file("song.mid")}).exitCode, 0);

    // From MIDI, and from HMP through MIDI and back: the same song, with the trailer.
    for (const auto& in : {dir.file("song.mid"), dir.file("song.hmp")}) {
        SCOPED_TRACE(in);
        auto r = yaxtool({"music", "to-hmp", in, dir.file("out.hmp")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Bytes out = yaxtest::readFile(dir.file("out.hmp"));
        // The size covers the trailer too, which the length shown by music info leaves out.
        EXPECT_EQ(out.size(), song.size());
        r = yaxtool({"music", "info", dir.file("out.hmp")});
        const std::vector<std::vector<std::string>> expected = {
            {"tracks", "1", "seconds", "1", "length", std::to_string(song.size() - 400)}};
        EXPECT_EQ(records(r.out), expected);
    }

    writeFile(dir.file("text.mid"), yaxtest::bytesOf("just some text, not music"));
    auto r = yaxtool({"music", "to-hmp", dir.file("text.mid"), dir.file("x.hmp")});
    expectError(r);
    EXPECT_NE(r.err.find("text.mid is not a music file"), std::string::npos) << r.err;
}

TEST(MusicTool, VolumeScalesNoteVelocities) {
    TempDir dir;
    writeFile(dir.file("song.hmp"), hmpBytes({noteTrack(60, 50), noteTrack(62, 100)}, 3));
    auto r = yaxtool({"music", "volume", dir.file("song.hmp"), "200", dir.file("loud.hmp")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // At 200 percent velocity 50 becomes 100, while 100 would become 200 and stops at 127, the
    // MIDI maximum. Comparing whole files also shows that notes, timing and seconds stay as they
    // were.
    EXPECT_EQ(yaxtest::readFile(dir.file("loud.hmp")), hmpBytes({noteTrack(60, 100), noteTrack(62, 127)}, 3));
    // The input song exists and is valid, so the percentage is what gets refused: 0 is too low and
    // 301 too high.
    for (const char* percent : {"0", "301"})
        expectUsageError(yaxtool({"music", "volume", dir.file("song.hmp"), percent, dir.file("x.hmp")}));
}

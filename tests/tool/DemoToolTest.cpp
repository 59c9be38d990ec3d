// demo: the generated files are what the editor expects to find, and the other commands
// work on them.
#include <filesystem>

#include "DescTables.h"
#include "IniFile.h"
#include "ToolTestSupport.h"

using namespace tooltest;
using yaxtest::readText;
using yaxtest::TempDir;

// Runs the demo command into a temporary folder, then reads the result back through IniFile,
// DescTables and yaxtool's own list, describe, extract and show commands. A name counts as known
// when its table index is not 0, since record 0 is the unidentified entry. The tests check that
// the PIG, the HOGs, the patch file and the settings agree with each other and with the built
// yax.dat. The last one plays extracted songs with an outside program and is skipped where that is
// not installed.
TEST(DemoTool, WritesEveryFileWithSettingsPointingAtThem) {
    TempDir dir;
    auto r = yaxtool({"demo", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The list is sorted by character code, which puts demo.MSN before demo.hog: capitals come
    // before small letters.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"demo.MSN", "demo.hog", "demo.yax", "descent.hog",
                                                    "descent.pig", "yax.ini"}));
    const auto ini = yax::IniFile::load(dir.file("yax.ini"));
    EXPECT_EQ(ini.readString("Descent Files", "MainPIG", ""), dir.file("descent.pig"));
    EXPECT_EQ(ini.readString("Descent Files", "MainHOG", ""), dir.file("descent.hog"));
    EXPECT_EQ(ini.readString("Recent Files List", "1", ""), dir.file("demo.hog"));
    EXPECT_EQ(ini.readString("Recent Files List", "2", ""), dir.file("demo.yax"));
    // The defaults passed here, 0 and false, differ from the expected values, so a key missing
    // from the file fails the test.
    EXPECT_EQ(ini.readInteger("Recent Files List", "NumRecentFiles", 0), 10);
    EXPECT_TRUE(ini.readBool("Misc", "Animate", false));

    // Twice the same bytes: the data are generated, not random.
    TempDir again;
    ASSERT_EQ(yaxtool({"demo", again.path()}).exitCode, 0);
    // yax.ini is left out because it holds the full paths of its folder and so differs between the
    // two runs.
    for (const char* name : {"descent.pig", "descent.hog", "demo.hog", "demo.yax"})
        EXPECT_EQ(yaxtest::readFile(dir.file(name)), yaxtest::readFile(again.file(name))) << name;
}

TEST(DemoTool, MainPigHoldsEveryKindOfImageNamedAfterTheTables) {
    TempDir dir;
    ASSERT_EQ(yaxtool({"demo", dir.path()}).exitCode, 0);
    auto r = yaxtool({"pig", "list", dir.file("descent.pig")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(records(r.out)[0][1], "1.4");
    const auto tables = yax::DescTables::load(yaxtest::binDir() + "/yax.dat");

    bool wide = false, plain = false, transparentRle = false, seeThrough = false;
    std::map<std::string, std::vector<int>> frames;
    for (const auto& row : rowsOf("image", r.out)) {
        // Field 3 of an image record is the frame byte and field 6 the flags, both printed as
        // decimal numbers.
        const int frame = std::stoi(row[3]), flags = std::stoi(row[6]);
        wide |= frame == 0x80 && row[4] == "320";
        plain |= (flags & 8) == 0;
        // Both bits have to be set in the same image: flags of 9 or 11 count, 8 or 1 alone do not.
        transparentRle |= (flags & 9) == 9;
        seeThrough |= (flags & 2) != 0;
        // Frames are collected per name in listing order, so the comparisons below check order and
        // gaps as well as presence. The range 0x40 to 0x64 is 64 to 100 in decimal.
        if (frame >= 0x40 && frame <= 0x64) frames[row[2]].push_back(frame);
        // misc01 is the exception on purpose: yax.dat has no description for it, which gives the
        // describe command below something to take from the PIG itself.
        if (row[2] != "misc01") {
            EXPECT_NE(tables.TextureDescIndex(row[2]), 0) << row[2];
        }
    }
    EXPECT_TRUE(wide && plain && transparentRle && seeThrough);
    EXPECT_EQ(frames["door01"], (std::vector<int>{64, 65, 66, 67, 68, 69, 70, 71}));
    // Frame 67 is the one left out: the animation goes from 66 straight to 68.
    EXPECT_EQ(frames["exp01"], (std::vector<int>{64, 65, 66, 68, 69}));  // with a gap

    const auto sounds = rowsOf("sound", r.out);
    EXPECT_EQ(sounds.size(), 10u);
    for (const auto& row : sounds) {
        EXPECT_NE(tables.SoundDescIndex(row[2]), 0) << row[2];
    }

    // The tables before the headers are the demo's own: they describe what yax.dat does not.
    r = yaxtool({"pig", "describe", dir.file("descent.pig")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The note about the tables goes to the error stream although the command succeeds, which
    // keeps the records on standard output free of other text.
    EXPECT_EQ(r.err, "yaxtool: Game tables: 14 images and 10 sounds described from descent.pig\n");
    for (const auto& row : rowsOf("image", r.out)) {
        // The last field names where a description came from. Only misc01 may come from the game
        // tables; for the other images yax.dat takes precedence, although the PIG's tables
        // describe 14 images.
        const std::vector<std::string> misc = {"image", "25", "misc01", "T", "Wall texture 3", "game tables"};
        if (row[2] == "misc01")
            EXPECT_EQ(row, misc);
        else
            EXPECT_EQ(row[5], "yax.dat") << row[2];
    }
}

TEST(DemoTool, ScaleMultipliesTheCountsUpToTheFileLimits) {
    // At --scale 400 the main PIG is the size of a full game file; the images added are named after
    // the tables too.
    const auto tables = yax::DescTables::load(yaxtest::binDir() + "/yax.dat");
    // The unscaled demo has 10 sounds, so scale 3 gives 30. Scale 400 would give 4000 but stops at
    // 400, and the images stop at 4000.
    for (const auto& [scale, images, sounds, megabytes] :
         {std::tuple{"3", 78u, 30u, 2.9}, std::tuple{"400", 4000u, 400u, 150.0}}) {
        TempDir dir;
        ASSERT_EQ(yaxtool({"demo", dir.path(), "--scale", scale}).exitCode, 0);
        const auto out = yaxtool({"pig", "list", dir.file("descent.pig")}).out;
        EXPECT_EQ(rowsOf("image", out).size(), images) << scale;
        for (const auto& row : rowsOf("image", out)) {
            if (row[2] != "misc01") {
                EXPECT_NE(tables.TextureDescIndex(row[2]), 0) << row[2];
            }
        }
        EXPECT_EQ(rowsOf("sound", out).size(), sounds) << scale;
        // Sizes are in millions of bytes with a tolerance of one twentieth: 2.9 may be off by
        // 0.145 and 150 by 7.5.
        EXPECT_NEAR(std::filesystem::file_size(dir.file("descent.pig")) / 1e6, megabytes, megabytes / 20)
            << scale;
    }
    expectUsageError(yaxtool({"demo", "x", "--scale", "0"}));
}

TEST(DemoTool, HogsHoldConvertedSongsLevelsPaletteAndMission) {
    TempDir dir;
    ASSERT_EQ(yaxtool({"demo", dir.path()}).exitCode, 0);
    const auto tables = yax::DescTables::load(yaxtest::binDir() + "/yax.dat");
    auto r = yaxtool({"hog", "list", dir.file("descent.hog")});
    std::vector<std::string> names;
    for (const auto& row : records(r.out)) names.push_back(row[0]);
    // The order matters: hog list prints entries as they stand in the file.
    EXPECT_EQ(names, (std::vector<std::string>{"palette.256", "briefing.txt", "level01.rdl", "level02.rdl",
                                               "level03.rdl", "descent.hmp", "briefing.hmp", "endlevel.hmp",
                                               "game01.hmp", "game02.hmp", "game03.hmp"}));

    TempDir out;
    ASSERT_EQ(yaxtool({"hog", "extract", dir.file("descent.hog"), out.path()}).exitCode, 0);
    for (const auto& name : names) {
        // The length test has to come first: for a name under four characters the unsigned
        // subtraction would wrap round and substr would throw.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".hmp") continue;
        EXPECT_NE(tables.MusicDescIndex(name), 0) << name;
        const auto info = records(yaxtool({"music", "info", out.file(name)}).out);
        ASSERT_EQ(info.size(), 1u) << name;
        EXPECT_EQ(info[0][1], "3");           // tempo, melody and bass tracks
        EXPECT_GE(std::stoi(info[0][3]), 8);  // at least 4 bars of 2 seconds
    }
    // The palette entry is the game palette of yax.dat, as a game palette file.
    ASSERT_EQ(yaxtool({"dat", "build", dir.file("mine.dat"), yaxtest::sourceDir() + "/data/yaxdat.txt",
                       "--palette", dir.file("descent.hog")})
                  .exitCode,
              0);
    // The HOG served as palette source, so equal files mean that its palette.256 gives the same
    // colours as the built yax.dat.
    EXPECT_EQ(yaxtest::readFile(dir.file("mine.dat")), yaxtest::readFile(yaxtest::binDir() + "/yax.dat"));

    r = yaxtool({"mission", "show", dir.file("demo.hog")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A modified value of 0 means that the mission file already matched the levels in demo.hog and
    // nothing had to be reconciled. The comment keeps its leading blank.
    const std::vector<std::vector<std::string>> mission = {
        {"name", "Demo Moon"},    {"type", "normal"},
        {"level", "level01.rdl"}, {"level", "level02.rdl"},
        {"level", "level03.rdl"}, {"comment", " Generated by yaxtool demo: no game data."},
        {"modified", "0"}};
    EXPECT_EQ(records(r.out), mission);
}

TEST(DemoTool, PatchFileHoldsCopiedResourcesWithNewData) {
    TempDir dir;
    ASSERT_EQ(yaxtool({"demo", dir.path()}).exitCode, 0);
    const auto out = yaxtool({"pig", "list", dir.file("demo.yax")}).out;
    const auto images = rowsOf("image", out);
    ASSERT_EQ(images.size(), 9u);
    EXPECT_EQ(images[0][2], "wall02");
    // The eight images after wall02 carry the frame bytes 64 to 71, one complete run without a
    // gap.
    for (std::size_t i = 1; i < 9; ++i) EXPECT_EQ(images[i][3], std::to_string(0x40 + i - 1));
    EXPECT_EQ(rowsOf("sound", out).size(), 2u);

    // Same sizes as the main PIG's resources they were copied from, other pixels and samples.
    for (const auto& [kind, patchIndex, mainIndex] :
         {std::tuple{"export-image", "0", "1"}, std::tuple{"export-sound", "0", "0"}}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(yaxtool({"pig", kind, dir.file("demo.yax"), patchIndex, dir.file("patch.out")}).exitCode,
                  0);
        ASSERT_EQ(yaxtool({"pig", kind, dir.file("descent.pig"), mainIndex, dir.file("main.out")}).exitCode,
                  0);
        const auto copied = yaxtest::readFile(dir.file("patch.out"));
        const auto original = yaxtest::readFile(dir.file("main.out"));
        EXPECT_EQ(copied.size(), original.size());
        EXPECT_NE(copied, original);
    }
}

TEST(DemoTool, WildMidiPlaysTheConvertedSongsForTheirLength) {
    if (!yaxtest::haveProgram("wildmidi") || !yaxtest::haveProgram("soxi") ||
        !std::filesystem::exists("/etc/wildmidi/wildmidi.cfg"))
        GTEST_SKIP() << "wildmidi with its patches, or sox, is not installed";
    TempDir dir;
    ASSERT_EQ(yaxtool({"demo", dir.path()}).exitCode, 0);
    ASSERT_EQ(yaxtool({"hog", "extract", dir.file("descent.hog"), dir.path(), "descent.hmp", "game03.hmp"})
                  .exitCode,
              0);
    for (const char* song : {"descent.hmp", "game03.hmp"}) {
        SCOPED_TRACE(song);
        const auto info = records(yaxtool({"music", "info", dir.file(song)}).out);
        ASSERT_EQ(info.size(), 1u);
        // wildmidi gets the HMP file itself, without a step through to-midi, and renders it to a
        // WAV file.
        auto r = yaxtest::runProcess(
            "wildmidi", {"-c", "/etc/wildmidi/wildmidi.cfg", "-o", dir.file("out.wav"), dir.file(song)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const double seconds = std::stod(yaxtest::runProcess("soxi", {"-D", dir.file("out.wav")}).out);
        // soxi -D prints the duration as a fraction of seconds, while music info gives whole
        // seconds, hence the tolerance of one second.
        EXPECT_NEAR(seconds, std::stoi(info[0][3]), 1.0);
    }
}

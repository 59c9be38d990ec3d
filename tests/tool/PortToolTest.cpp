// yaxtool's commands for the engine port DXX-Rebirth: pig info and hog info, port patch (the
// .dxa read back by PhysicsFS and by an independent .pg1 reader, on the demo's files),
// patch-mission, songs and install.
#include <gtest/gtest.h>

#include <filesystem>

#include "Pg1Reader.h"
#include "PigBuilder.h"
#include "TextUtil.h"
#include "ToolTestSupport.h"
#ifdef YAX_HAVE_PHYSFS
#include "PhysfsArchive.h"
#endif

using tooltest::Bytes;
using tooltest::rowsOf;
using tooltest::yaxtool;
using yaxtest::TempDir;

namespace {

// Gives a test its own folder filled by "yaxtool demo", so tests can change the files without
// affecting each other. The member dir is initialised before the constructor body runs, although
// it is declared last. The check is an EXPECT because the ASSERT macros return from the function,
// which a constructor does not allow.
struct Demo {
    Demo() { EXPECT_EQ(yaxtool({"demo", dir.path()}).exitCode, 0); }
    std::string file(const std::string& name) const { return dir.file(name); }
    TempDir dir;
};

}  // namespace

TEST(PortTool, InfoTellsTheGameBySize) {
    Demo demo;
    auto pig = yaxtool({"pig", "info", demo.file("descent.pig")});
    ASSERT_EQ(pig.exitCode, 0) << pig.err;
    // The size is taken from the file itself, so the expected line stays right when the demo files
    // change.
    const auto size = std::to_string(std::filesystem::file_size(demo.file("descent.pig")));
    EXPECT_EQ(pig.out, "version\t1.4\tsize\t" + size +
                           "\tedition\tmodified: DXX-Rebirth reads it as a Macintosh PIG\n");
    auto hog = yaxtool({"hog", "info", demo.file("descent.hog")});
    ASSERT_EQ(hog.exitCode, 0) << hog.err;
    EXPECT_EQ(rowsOf("size", hog.out)[0][5], "3");  // levels
    // A mission file is text, not a PIG, so the command has to fail instead of naming an edition
    // for it.
    EXPECT_EQ(yaxtool({"pig", "info", demo.file("demo.MSN")}).exitCode, 1);
}

TEST(PortTool, APatchMadeFromTheDemoPigMatchesItsNamesInEveryLevel) {
    Demo demo;
    // The first frame of door01 brings the animation's frames; then a still and two sounds.
    ASSERT_EQ(yaxtool({"patch", "create", demo.file("p.yax"), demo.file("descent.pig"), "--image", "3",
                       "--image", "0", "--sound", "0", "--sound", "4"})
                  .exitCode,
              0);
    // With --pig the names in the patch are checked against the main PIG. All of them come from
    // it, so the error output must be empty. The three entries are one for each level of the demo
    // HOG.
    auto r = yaxtool({"port", "patch", demo.file("p.yax"), demo.file("descent.hog"), demo.file("p.dxa"),
                      "--pig", demo.file("descent.pig")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(rowsOf("entry", r.out).size(), 3u);

    const Bytes patch = yaxtest::readFile(demo.file("p.yax"));
    const auto pg1 = yaxtest::readPg1(patch);
    const auto main = yaxtest::readPg1(yaxtest::readFile(demo.file("descent.pig")));
    // Both results must be there before they are used through -> below.
    ASSERT_TRUE(pg1 && main);
    // Two images were asked for, so more than two means that further frames of door01 came along.
    // They come first because --image 3 was given before --image 0.
    EXPECT_GT(pg1->images.size(), 2u);
    EXPECT_EQ(pg1->images[0].name, "door01#0");
    // Looks for some image of the main PIG with the same name and the same data. Image names are
    // compared without regard to case, sound names below exactly.
    for (const auto& image : pg1->images) {
        bool matched = false;
        for (const auto& m : main->images)
            matched = matched || (yax::equalsIgnoreCase(m.name, image.name) && m.data == image.data);
        EXPECT_TRUE(matched) << image.name;
    }
    for (const auto& sound : pg1->sounds) {
        bool matched = false;
        for (const auto& m : main->sounds)
            matched = matched || (m.name == sound.name && m.data == sound.data);
        EXPECT_TRUE(matched) << sound.name;
    }
#ifdef YAX_HAVE_PHYSFS
    bool ok = false;
    const auto files = yaxtest::readArchiveWithPhysfs(demo.file("p.dxa"), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(files.size(), 3u);
    // The archive holds the whole patch file once per level, so each entry must equal p.yax byte
    // for byte.
    for (const auto& [name, data] : files) EXPECT_EQ(data, patch) << name;
#endif
}

TEST(PortTool, WhatThePortWouldRefuseOrIgnoreIsSaid) {
    Demo demo;
    yaxtest::TestPig odd;
    odd.images.push_back(yaxtest::plainImage("nosuch", 4, 4, 1));
    yaxtest::writeFile(demo.file("odd.yax"), yaxtest::buildPig(odd));
    auto r = yaxtool({"port", "patch", demo.file("odd.yax"), demo.file("descent.hog"), demo.file("odd.dxa"),
                      "--pig", demo.file("descent.pig")});
    // An unknown name is only a warning: the command succeeds and the archive is still written.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(
        r.err,
        "yaxtool: DXX-Rebirth ignores 1 resource of this patch whose names are not in the main PIG file: "
        "nosuch.\n");
    EXPECT_TRUE(std::filesystem::exists(demo.file("odd.dxa")));

    yaxtest::TestPig big;
    // 250 is one more than the 249 sounds the port loads, the smallest count that is refused. This
    // time nothing may be written.
    for (int i = 0; i < 250; ++i) big.sounds.push_back(yaxtest::testSound("s" + std::to_string(i), 4, 1));
    yaxtest::writeFile(demo.file("big.yax"), yaxtest::buildPig(big));
    r = yaxtool({"port", "patch", demo.file("big.yax"), demo.file("descent.hog"), demo.file("big.dxa")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("does not load a patch of more than 1799 images or 249 sounds"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(demo.file("big.dxa")));
}

TEST(PortTool, SongsMissionsAndInstall) {
    Demo demo;
    auto r = yaxtool({"port", "songs", demo.file("descent.hog"), demo.file("s.dxa"), "--slot",
                      "credits=game02.hmp", "--slot", "2=game", "--levels", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto songs = rowsOf("song", r.out);
    // Five fixed songs come first and then one for each level, and --levels 2 makes that 5 + 2 =
    // 7. Credits is therefore index 4 and level 2 index 6.
    ASSERT_EQ(songs.size(), 7u);
    // A slot given a file name gets that song as MIDI, so game02.hmp becomes game02.mid. A slot
    // set to "game" keeps the .hmp name, and both forms of game02 can stand in one list.
    EXPECT_EQ(songs[4], (std::vector<std::string>{"song", "Credits", "game02.mid", "file"}));
    EXPECT_EQ(songs[6], (std::vector<std::string>{"song", "Level 2", "game02.hmp", "game"}));
#ifdef YAX_HAVE_PHYSFS
    bool ok = false;
    const auto files = yaxtest::readArchiveWithPhysfs(demo.file("s.dxa"), ok);
    ASSERT_TRUE(ok);
    const std::string list(files.at("dxx-r.sng").begin(), files.at("dxx-r.sng").end());
    EXPECT_EQ(list,
              "descent.mid\nbriefing.mid\nendlevel.mid\nendgame.hmp\ngame02.mid\ngame01.mid\ngame02.hmp\n");
    EXPECT_TRUE(files.count("game02.mid"));
#endif
    // "x" is no slot, which counts as wrong usage and gives exit code 2.
    EXPECT_EQ(
        yaxtool({"port", "songs", demo.file("descent.hog"), demo.file("s.dxa"), "--slot", "x=y"}).exitCode,
        2);

    // Runs before the install, so the copy is compared with demo.hog as this command leaves it.
    r = yaxtool({"port", "patch-mission", demo.file("demo.yax"), demo.file("demo.hog")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = yaxtool({"port", "install", demo.file("demo.hog"), "--to", demo.file("d1x")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto installed = rowsOf("installed", r.out);
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_EQ(installed[0][1], demo.file("d1x/missions/demo.hog"));
    EXPECT_EQ(yaxtest::readFile(installed[0][1]), yaxtest::readFile(demo.file("demo.hog")));
}

// Export for the engine port DXX-Rebirth: which game a file is by its size, what the port would
// refuse or ignore in a patch, the .dxa archives (read back by PhysicsFS and by an independent
// .pg1 reader), the mission HOG, the song list, installing, and the archive writer against
// failing disks.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Edition.h"
#include "FileError.h"
#include "FileFaults.h"
#include "Hog.h"
#include "Midi.h"
#include "Pg1Reader.h"
#include "Pig.h"
#include "PigBuilder.h"
#include "PigPatcher.h"
#include "PortExport.h"
#include "SongFixtures.h"
#include "TestSupport.h"
#include "TextUtil.h"
#ifdef YAX_HAVE_PHYSFS
#include "PhysfsArchive.h"
#endif

using namespace yax;
using yaxtest::Bytes;
using yaxtest::TempDir;

namespace {

// Builds a HOG file in memory: the bytes "DHF", then for each entry a 13-byte name field padded
// with zeros, a 32-bit size and the data. An entry "a.txt" of 3 bytes so takes 13 + 4 + 3 = 20
// bytes. Names must fit the field, as memcpy copies the whole name without a check.
Bytes hogOf(const std::vector<std::pair<std::string, Bytes>>& entries) {
    Bytes b = yaxtest::bytesOf("DHF");
    for (const auto& [name, data] : entries) {
        Bytes field(13, 0);
        std::memcpy(field.data(), name.data(), name.size());
        b.insert(b.end(), field.begin(), field.end());
        yaxtest::appendInt32(b, static_cast<std::int32_t>(data.size()));
        b.insert(b.end(), data.begin(), data.end());
    }
    return b;
}

// Makes a song of one track that holds one note: on at once, off 30 ticks later, then the end of
// the track. Different notes give different bytes, which is how the song test tells which song
// ended up under which name.
THMPFile song(std::uint8_t note) {
    using namespace songtest;
    return makeSong(
        {cat({hmpDelta(0), {0x90, note, 100}, hmpDelta(30), {0x80, note, 0}, hmpDelta(0), endOfTrack()})});
}

// The main PIG against which patches are checked. In the last argument of plainImage, 0x40 marks a
// frame of an animation and the low bits are its number, so the two "door" images are read as
// "door#0" and "door#1", while "rock" is a still image.
yaxtest::TestPig mainPig() {
    yaxtest::TestPig pig;
    pig.images.push_back(yaxtest::plainImage("rock", 8, 8, 1));
    pig.images.push_back(yaxtest::plainImage("door", 4, 4, 2, 0x40 | 0));
    pig.images.push_back(yaxtest::plainImage("door", 4, 4, 3, 0x40 | 1));
    pig.images.push_back(yaxtest::rleImage("robot", 16, 16, 60, 4));
    pig.sounds.push_back(yaxtest::testSound("boom", 300, 5));
    return pig;
}

// A patch whose names the main PIG has (an animation frame, an RLE image, a sound), in other case.
yaxtest::TestPig patchPig() {
    yaxtest::TestPig pig;
    pig.images.push_back(yaxtest::plainImage("DOOR", 4, 4, 9, 0x40 | 1));
    pig.images.push_back(yaxtest::rleImage("robot", 16, 16, 40, 7));
    // A length of 120 against 300 in the main PIG makes the patched main PIG differ in size, which
    // ThePatchedMainSizeIsKnownBeforeAnythingIsWritten depends on.
    pig.sounds.push_back(yaxtest::testSound("Boom", 120, 8));
    return pig;
}

// Writes a main PIG, a patch and a HOG into the test folder and keeps just their paths, so the
// folder must outlive it. Each path is assigned inside the call that writes its file.
struct Game {
    explicit Game(const TempDir& dir) {
        yaxtest::writeFile(pig = dir.file("descent.pig"), yaxtest::buildPig(mainPig()));
        yaxtest::writeFile(patch = dir.file("fix.yax"), yaxtest::buildPig(patchPig()));
        // The entries cover what the tests look for: level names in both cases, one .SDL among the
        // .rdl files, songs with a gap where game02.hmp would be, and a palette that is neither
        // level nor song. Their order matters, since the levels are expected in HOG order.
        yaxtest::writeFile(hog = dir.file("descent.hog"), hogOf({{"level01.rdl", Bytes(10, 1)},
                                                                 {"descent.hmp", song(60).toBytes()},
                                                                 {"LEVEL02.RDL", Bytes(10, 2)},
                                                                 {"game01.hmp", song(62).toBytes()},
                                                                 {"levels1.rdl", Bytes(10, 3)},
                                                                 {"game03.hmp", song(64).toBytes()},
                                                                 {"palette.256", Bytes(768, 0)},
                                                                 {"Level08.SDL", Bytes(4, 4)}}));
    }
    std::string pig, patch, hog;
};

}  // namespace

TEST(GameEdition, TheSizesThePortKnowsAndAnyOther) {
    struct Case {
        GameFileKind kind;
        std::int64_t size;
        bool known;
        const char* name;
    };
    // The kind counts as much as the size: 6856701 is a known HOG but a modified PIG, and 4920305
    // the other way round. The wording for an unknown size also depends on the kind.
    const Case cases[] = {
        {GameFileKind::Pig, 4920305, true, "Descent 1.4/1.5"},
        {GameFileKind::Pig, 4520145, true, "Descent 1.0"},
        {GameFileKind::Pig, 5039735, true, "Descent OEM 1.0"},
        {GameFileKind::Pig, 2509799, true, "Descent shareware 1.4"},
        {GameFileKind::Pig, 2529454, true, "Descent shareware 1.0-1.2"},
        {GameFileKind::Pig, 3975533, true, "Descent for Macintosh"},
        {GameFileKind::Pig, 2714487, true, "Descent shareware for Macintosh"},
        {GameFileKind::Pig, 4920306, false, "modified: DXX-Rebirth reads it as a Macintosh PIG"},
        {GameFileKind::Pig, 6856701, false, "modified: DXX-Rebirth reads it as a Macintosh PIG"},
        {GameFileKind::Hog, 6856701, true, "Descent 1.4/1.5"},
        {GameFileKind::Hog, 6856183, true, "Descent 1.4/1.5"},
        {GameFileKind::Hog, 7261423, true, "Descent 1.0"},
        {GameFileKind::Hog, 4492107, true, "Descent OEM 1.4a"},
        {GameFileKind::Hog, 2339773, true, "Descent shareware 1.4"},
        {GameFileKind::Hog, 7456179, true, "Descent for Macintosh"},
        {GameFileKind::Hog, 4920305, false, "modified: DXX-Rebirth takes it for the full game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size));
        const GameEdition e = gameEdition(c.kind, c.size);
        EXPECT_EQ(e.known, c.known);
        EXPECT_EQ(e.name, c.name);
    }
    // A file one byte longer than a known PIG is no longer that game.
    TempDir dir;
    yaxtest::writeFile(dir.file("descent.pig"), Bytes(4920305 + 1, 0));
    EXPECT_FALSE(gameEditionOfFile(GameFileKind::Pig, dir.file("descent.pig")).known);
}

TEST(PortPatchCheck, LimitsAndNamesThePortWouldNotTake) {
    TempDir dir;
    Game g(dir);
    const PigContents main = ReadMainPig(g.pig);
    EXPECT_TRUE(checkPatchForPort(ReadPatchFile(g.patch), &main).clean());

    yaxtest::TestPig odd = patchPig();
    odd.images.push_back(yaxtest::plainImage("door", 4, 4, 1, 0x40 | 5));  // no frame 5
    odd.images.push_back(yaxtest::plainImage("rock", 4, 4, 1, 0x40 | 0));  // a still, not a frame
    // Five new sounds and the two odd images make 7 unknown names, more than the message lists: it
    // gives the first five and then "...".
    for (int i = 0; i < 5; ++i) odd.sounds.push_back(yaxtest::testSound("new" + std::to_string(i), 10, 1));
    yaxtest::writeFile(dir.file("odd.yax"), yaxtest::buildPig(odd));
    const PortPatchCheck check = checkPatchForPort(ReadPatchFile(dir.file("odd.yax")), &main);
    EXPECT_FALSE(check.refused);
    EXPECT_EQ(check.unknown,
              (std::vector<std::string>{"door#5", "rock#0", "new0", "new1", "new2", "new3", "new4"}));
    EXPECT_EQ(
        check.message(),
        "DXX-Rebirth ignores 7 resources of this patch whose names are not in the main PIG file: door#5, "
        "rock#0, new0, new1, new2, ...");

    // The port's limits: 1799 images and 249 sounds.
    PigContents big;
    // One sound over the limit gives the 250 of the message. Without a main PIG there are no names
    // to compare, hence namesChecked is false while the limits are still applied.
    for (int i = 0; i < kPortMaxSounds + 1; ++i) big.sounds.push_back(std::make_unique<TSound>());
    PortPatchCheck over = checkPatchForPort(big, nullptr);
    EXPECT_TRUE(over.refused);
    EXPECT_FALSE(over.namesChecked);
    EXPECT_EQ(
        over.message(),
        "DXX-Rebirth does not load a patch of more than 1799 images or 249 sounds; this one has 0 images "
        "and 250 sounds.");
    // Back at 249 sounds the patch passes, so the limit itself is still allowed.
    big.sounds.pop_back();
    EXPECT_TRUE(checkPatchForPort(big, nullptr).clean());
}

TEST(PortExport, TheDxaHoldsThePatchForEveryLevelOfTheHog) {
    TempDir dir;
    Game g(dir);
    // The level names come without extension, in lower case and in HOG order: "LEVEL02.RDL" gives
    // "level02" and "Level08.SDL" gives "level08". Songs and the palette are left out.
    EXPECT_EQ(portLevelBases(ReadHogDirectory(g.hog).entries),
              (std::vector<std::string>{"level01", "level02", "levels1", "level08"}));
    exportPatchDxa(g.patch, g.hog, dir.file("fix.dxa"));
    const Bytes patch = yaxtest::readFile(g.patch);

#ifdef YAX_HAVE_PHYSFS
    bool ok = false;
    const auto files = yaxtest::readArchiveWithPhysfs(dir.file("fix.dxa"), ok);
    ASSERT_TRUE(ok);
    std::vector<std::string> names;
    for (const auto& [name, data] : files) {
        names.push_back(name);
        EXPECT_EQ(data, patch) << name;
    }
    // (PhysicsFS lists them sorted.)
    EXPECT_EQ(names, (std::vector<std::string>{"level01.pg1", "level02.pg1", "level08.pg1", "levels1.pg1"}));
#endif

    // Read as the port reads it: every name is one of the main PIG's, with its bytes.
    const auto pg1 = yaxtest::readPg1(patch);
    ASSERT_TRUE(pg1);
    const auto main = yaxtest::readPg1(yaxtest::readFile(g.pig));
    ASSERT_TRUE(main);
    ASSERT_EQ(pg1->images.size(), 2u);
    EXPECT_EQ(pg1->images[0].name, "DOOR#1");
    EXPECT_EQ(pg1->images[0].data, patchPig().images[0].data);
    EXPECT_EQ(pg1->images[1].data, patchPig().images[1].data);
    EXPECT_EQ(pg1->sounds[0].data, patchPig().sounds[0].data);
    // Names are compared without regard to case: "DOOR#1" of the patch has to meet "door#1" of the
    // main PIG, or the port would ignore the image.
    for (const auto& image : pg1->images) {
        bool found = false;
        for (const auto& m : main->images) found = found || equalsIgnoreCase(m.name, image.name);
        EXPECT_TRUE(found) << image.name;
    }

    // A HOG without levels, and a patch that is no PIG file, are refused and write nothing.
    yaxtest::writeFile(dir.file("empty.hog"), hogOf({{"a.txt", Bytes(3, 1)}}));
    EXPECT_THROW(exportPatchDxa(g.patch, dir.file("empty.hog"), dir.file("none.dxa")), FileError);
    yaxtest::writeText(dir.file("bad.yax"), "no");
    EXPECT_THROW(exportPatchDxa(dir.file("bad.yax"), g.hog, dir.file("none.dxa")), FileError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.dxa")));
}

TEST(PortExport, AMissionHogGetsThePatchForEachOfItsLevels) {
    TempDir dir;
    Game g(dir);
    yaxtest::writeFile(dir.file("m.hog"),
                       hogOf({{"m1.rdl", Bytes(5, 1)}, {"m2.rdl", Bytes(5, 2)}, {"m2.pg1", Bytes(3, 9)}}));
    // m2 already has a .pg1 of 3 bytes. It is replaced where it stands, so it keeps the third
    // place, while the new m1.pg1 is added at the end.
    addPatchToMissionHog(g.patch, dir.file("m.hog"));
    const HogDirectory hog = ReadHogDirectory(dir.file("m.hog"));
    std::vector<std::string> names;
    for (const auto& e : hog.entries) names.push_back(e->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"m1.rdl", "m2.rdl", "m2.pg1", "m1.pg1"}));
#ifdef YAX_HAVE_PHYSFS
    bool ok = false;
    const auto files = yaxtest::readArchiveWithPhysfs(dir.file("m.hog"), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(files.at("m1.pg1"), yaxtest::readFile(g.patch));
    EXPECT_EQ(files.at("m2.pg1"), yaxtest::readFile(g.patch));
    EXPECT_EQ(files.at("m1.rdl"), Bytes(5, 1));
#endif
}

TEST(PortSongs, TheListFollowsThePortsOrderAndTheSongsBecomeMidi) {
    TempDir dir;
    Game g(dir);
    HogDirectory hog = ReadHogDirectory(g.hog);
    // A plan has five fixed places (title, briefing, end of level, end of game, credits) and then
    // one for each level, so place 5 is level 1 and place 7 is level 3. A song the HOG lacks
    // leaves its place empty, as game02.hmp does at place 6.
    PortSongPlan plan = defaultPortSongPlan(hog.songs);
    // Title from descent.hmp; no briefing, end or credits songs, so the game's own; levels 1 to 3.
    EXPECT_EQ(plan.places,
              (std::vector<std::string>{"descent.hmp", "", "", "", "", "game01.hmp", "", "game03.hmp"}));
    // A song of the HOG is listed under its .mid name, since the archive carries it converted. An
    // empty place keeps the .hmp name that the game itself uses there.
    EXPECT_EQ(portSongLines(plan),
              (std::vector<std::string>{"descent.mid", "briefing.hmp", "endlevel.hmp", "endgame.hmp",
                                        "credits.hmp", "game01.mid", "game02.hmp", "game03.mid"}));
    EXPECT_EQ(portSongSlotName(0), "Title");
    EXPECT_EQ(portSongSlotName(6), "Level 2");

    // The user's choice: level 2 plays the title song as well, a song in memory plays level 1.
    plan.places[6] = "descent.hmp";
    // songs[1] is game01.hmp, the second song of the HOG. Its note 62 in the file is now hidden by
    // note 70 in memory, and the export has to take the latter.
    hog.songs[1]->Song = std::make_unique<THMPFile>(song(70));
    exportSongsDxa(g.hog, hog.songs, plan, dir.file("songs.dxa"));
#ifdef YAX_HAVE_PHYSFS
    bool ok = false;
    const auto files = yaxtest::readArchiveWithPhysfs(dir.file("songs.dxa"), ok);
    ASSERT_TRUE(ok);
    // The list and three MIDI files: descent.mid stands in two lines of the list but is stored
    // once.
    EXPECT_EQ(files.size(), 4u);
    const std::string list(files.at("dxx-r.sng").begin(), files.at("dxx-r.sng").end());
    EXPECT_EQ(list,
              "descent.mid\nbriefing.hmp\nendlevel.hmp\nendgame.hmp\ncredits.hmp\ngame01.mid\ndescent."
              "mid\ngame03.mid\n");
    EXPECT_EQ(files.at("descent.mid"), MIDIBytes(song(60), "YAX 1.0"));
    EXPECT_EQ(files.at("game01.mid"), MIDIBytes(song(70), "YAX 1.0"));
    EXPECT_EQ(files.at("game03.mid"), MIDIBytes(song(64), "YAX 1.0"));
#endif
    // A place naming a song that the HOG does not have refuses the whole export and leaves no file
    // under the target name.
    plan.places[7] = "nosuch.hmp";
    EXPECT_THROW(exportSongsDxa(g.hog, hog.songs, plan, dir.file("bad.dxa")), FileError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.dxa")));
}

TEST(PortInstall, ADxaGoesToTheFolderAndAMissionToItsMissionsFolder) {
    TempDir dir;
    Game g(dir);
    exportPatchDxa(g.patch, g.hog, dir.file("fix.dxa"));
    yaxtest::writeFile(dir.file("m.hog"), hogOf({{"m1.rdl", Bytes(5, 1)}}));
    yaxtest::writeText(dir.file("m.msn"), "name = M\nnum_levels = 1\nm1.rdl\n");
    // This folder does not exist yet, so the install has to make it, and "missions" below it too.
    const std::string d1x = dir.file("d1x");
    EXPECT_EQ(installForPort(dir.file("fix.dxa"), d1x), std::vector<std::string>{d1x + "/fix.dxa"});
    // Only the HOG is named; m.msn, which lies beside it under the same base name, goes along and
    // is returned too.
    EXPECT_EQ(installForPort(dir.file("m.hog"), d1x),
              (std::vector<std::string>{d1x + "/missions/m.hog", d1x + "/missions/m.msn"}));
    EXPECT_EQ(yaxtest::readFile(d1x + "/fix.dxa"), yaxtest::readFile(dir.file("fix.dxa")));
    EXPECT_EQ(yaxtest::readText(d1x + "/missions/m.msn"), yaxtest::readText(dir.file("m.msn")));
    // A file in the way of the folder is reported, naming it.
    yaxtest::writeText(dir.file("plain"), "x");
    EXPECT_THROW(installForPort(dir.file("fix.dxa"), dir.file("plain")), FileError);
}

TEST(PortExport, InjectedFaultsLeaveTheOldDxaAndNoTemporaryFile) {
    const struct {
        FileOp op;
        int error;
    } faults[] = {{FileOp::Write, ENOSPC}, {FileOp::Write, EIO}, {FileOp::Sync, EIO}, {FileOp::Rename, EIO}};
    for (const auto& f : faults) {
        TempDir dir;
        Game g(dir);
        const std::string t = dir.file("fix.dxa");
        yaxtest::writeText(t, "old");
        // Armed only after the sources and the old target are written, so that it can strike
        // nothing but the export.
        injectFileFault(f.op, 1, f.error);
        try {
            exportPatchDxa(g.patch, g.hog, t);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(t), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("$$$"), std::string::npos) << e.what();
        }
        // Cleared before anything else is touched, so that a fault that was not used up cannot
        // strike the next round.
        clearFileFaults();
        EXPECT_EQ(yaxtest::readText(t), "old");
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_NE(e.path().filename().string().rfind("$$$", 0), 0u) << e.path();
    }
}

TEST(PortExport, ThePatchedMainSizeIsKnownBeforeAnythingIsWritten) {
    TempDir dir;
    Game g(dir);
    PigPatcher patcher(g.pig, g.patch);
    patcher.readDirectories();
    // The planned size is known after readDirectories alone and must be taken before writeNewMain,
    // which replaces the file that the size is compared with: the first comparison reads the old
    // main PIG, the second the new one.
    const std::int64_t planned = patcher.newMainSize();
    EXPECT_NE(planned, yaxtest::readFile(g.pig).size());  // the patch's sound is shorter
    patcher.writeNewMain("");
    EXPECT_EQ(planned, static_cast<std::int64_t>(yaxtest::readFile(g.pig).size()));
}

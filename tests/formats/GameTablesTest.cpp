// The game's own tables: the tables block of a layout-1.4 PIG and bitmaps.bin in the main HOG,
// built here from their layouts, give every kind its category and description, yax.dat still
// wins where it knows a name, and damaged tables leave everything as yax.dat says.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "GameTables.h"
#include "Pig.h"
#include "PigBuilder.h"
#include "TablesBuilder.h"
#include "TestSupport.h"

using namespace yax;
using namespace yaxtest;

namespace {

// One image per kind; PIG image i is bitmap index i + 1.
const char* const kImageNames[] = {"rock01", "floor2", "door05", "door05", "lava",    "pwshld", "pwshld",
                                   "expl1",  "laspic", "bot3a",  "gauge0", "cockpit", "flash",  "plain"};
const std::uint8_t kFrames[] = {0, 0, 64, 65, 0, 64, 65, 0, 0, 0, 0, 0, 0, 0};

TestPig pigWithTables(const TestTables& tables) {
    TestPig pig;
    pig.prefix = buildTablesBlock(tables);
    for (std::size_t i = 0; i < std::size(kImageNames); ++i)
        pig.images.push_back(plainImage(kImageNames[i], 4, 4, static_cast<std::uint8_t>(i), kFrames[i]));
    for (const char* name : {"laser", "dooropen", "growl", "count3", "extra"})
        pig.sounds.push_back(testSound(name, 10, 1));
    return pig;
}

TestTables sampleTables() {
    TestTables t;
    t.textures = {1, 2, 3, 4, 5};  // rock01, floor2, door05 frames 1 and 2, lava
    t.textureNames = {"rock01.bbm", "floor2.bbm", "door05#0", "door05#1", "lava.bbm"};
    t.wallAnims.push_back({});  // wall animation 0 unused
    t.wallAnims.push_back({{2, 3}, 1, 255, 0});
    t.effects.push_back({{{5}, 255}, -1});  // effect 0: lava
    t.vclips.resize(3);
    t.vclips[2] = {{6, 7}, 255};  // the shield boost's clip
    t.vclips[1] = {{8}, 255};     // clip 1, which the game names: the player hit
    t.powerups.resize(3);
    t.powerups[2] = {2, -1};
    t.weapons.push_back({255, 0, -1, 9});  // laser level 1: picture "laspic", flash clip 0
    t.vclips[0] = {{13}, 255};
    t.models.push_back({1, 0});
    t.objBitmaps = {10};
    t.objBitmapPtrs = {0};
    t.robots.push_back({});
    t.robots.push_back({});
    t.robots.push_back({});
    t.robots.push_back({0, 255});  // robot 3 uses model 0, whose texture is "bot3a"
    t.robots[3].seeSound = 172;
    t.gauges[0] = 11;
    t.cockpits = {12};
    t.sounds[10] = 0;  // laser fired -> "laser"
    t.sounds[1] = 1;   // door 1 opening (the wall animation's open sound) -> "dooropen"
    t.wallAnims[1].openSound = 1;
    t.sounds[172] = 2;  // robot 3 sees you -> "growl"
    t.sounds[103] = 3;  // countdown, 3 s -> "count3"
    return t;
}

GameDescriptions load(const std::string& pig, const std::string& hog = "") {
    const PigContents contents = ReadMainPig(pig);
    return loadGameDescriptions(pig, &contents, hog);
}

std::string entry(const DescRecord* record) {
    return record ? record->DescCategory + " " + record->DescText : "nothing known";
}

Bytes hogBytes(const std::vector<std::pair<std::string, Bytes>>& entries) {
    Bytes b = bytesOf("DHF");
    for (const auto& [name, data] : entries) {
        Bytes field(13, 0);
        std::copy(name.begin(), name.end(), field.begin());
        b.insert(b.end(), field.begin(), field.end());
        appendInt32(b, static_cast<std::int32_t>(data.size()));
        b.insert(b.end(), data.begin(), data.end());
    }
    return b;
}

}  // namespace

TEST(GameTables, EachKindOfTheTablesBlockLandsInItsGroupWithItsDescription) {
    TempDir dir;
    writeFile(dir.file("descent.pig"), buildPig(pigWithTables(sampleTables())));
    const GameDescriptions game = load(dir.file("descent.pig"));
    const std::pair<const char*, const char*> images[] = {
        {"rock01", "T Wall texture 0"},
        {"floor2", "F Floor/ceiling texture 1"},
        {"door05", "T Door animation 1"},
        {"lava", "E Effect animation 0"},
        {"pwshld", "I Powerup: shield boost"},
        {"expl1", "E Explosion: player hit"},
        {"laspic", "W Weapon picture: laser level 1"},
        {"bot3a", "R Robot 3 texture"},
        {"gauge0", "C Gauge: shields 100%"},
        {"cockpit", "C Cockpit: cockpit"},
        {"flash", "W Muzzle flash: laser level 1"},
        {"plain", "nothing known"},
    };
    for (const auto& [name, expected] : images) EXPECT_EQ(entry(game.image(name)), expected) << name;
    const std::pair<const char*, const char*> sounds[] = {
        {"laser", "W Sound: laser fired"},
        {"dooropen", "D Sound: door 1 opening"},
        {"growl", "E Sound: robot 3 sees you"},
        {"count3", "V Sound: countdown, 3 s"},
        {"extra", "nothing known"},
    };
    for (const auto& [name, expected] : sounds) EXPECT_EQ(entry(game.sound(name)), expected) << name;
    ASSERT_EQ(game.notes.size(), 1u);
    EXPECT_EQ(game.notes[0], "Game tables: 11 images and 4 sounds described from descent.pig");

    // A bitmaps.bin in the main HOG is what the game reads then, even with a layout-1.4 PIG.
    writeFile(dir.file("descent.hog"), hogBytes({{"BITMAPS.BIN", encodeBin("$TEXTURES\nlava.bbm\n")}}));
    const GameDescriptions fromBin = load(dir.file("descent.pig"), dir.file("descent.hog"));
    EXPECT_EQ(entry(fromBin.image("lava")), "T Wall texture 0");
    EXPECT_EQ(entry(fromBin.image("rock01")), "nothing known");
    EXPECT_EQ(fromBin.notes, (std::vector<std::string>{
                                 "Game tables: 1 images and 0 sounds described from bitmaps.bin of descent.hog"}));
}

TEST(GameTables, YaxDatStillWinsWhereItKnowsTheName) {
    TempDir dir;
    writeFile(dir.file("descent.pig"), buildPig(pigWithTables(sampleTables())));
    std::vector<DescRecord> images = {{"", "?", "Unidentified image"},
                                      {"door", "T", "Door (yax.dat prefix)"}};
    for (int i = 2; i <= 8; ++i) images.push_back({"zzzz", "?", "unused prefix"});
    images.push_back({"rock01", "F", "Rock (yax.dat)"});
    DescTables tables =
        DescTables::fromParts(images, {{"", "?", "Unidentified sound"}, {"laser", "W", "Pew"}},
                              {{"", "?", "Unidentified song"}}, RawPalette{});
    tables.setGameDescriptions(std::make_shared<GameDescriptions>(load(dir.file("descent.pig"))));
    struct Case {
        const char* name;
        const char* expected;
        DescSource source;
    } cases[] = {
        {"door05", "T Door (yax.dat prefix)", DescSource::YaxDat},  // a prefix record
        {"rock01", "F Rock (yax.dat)", DescSource::YaxDat},         // a single record
        {"lava", "E Effect animation 0", DescSource::GameTables},   // record 0: the tables decide
        {"plain", "? Unidentified image", DescSource::YaxDat},      // neither knows it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry(&tables.textureDesc(c.name)), c.expected) << c.name;
        EXPECT_EQ(tables.textureSource(c.name), c.source) << c.name;
    }
    EXPECT_EQ(entry(&tables.soundDesc("laser")), "W Pew");
    EXPECT_EQ(entry(&tables.soundDesc("growl")), "E Sound: robot 3 sees you");
    EXPECT_EQ(tables.soundSource("growl"), DescSource::GameTables);

    // A frame's own description says which frame it is.
    const PigContents pig = ReadMainPig(dir.file("descent.pig"));
    EXPECT_EQ(imageDescriptionAt(tables, *pig.images[5]), "Powerup: shield boost, frame 1");
    EXPECT_EQ(imageDescriptionAt(tables, *pig.images[6]), "Powerup: shield boost, frame 2");
    EXPECT_EQ(imageDescriptionAt(tables, *pig.images[2]), "Door (yax.dat prefix)");
}

TEST(GameTables, DamagedTablesLeaveEverythingUnknownAndSayWhy) {
    // Each spoils the bytes of a good tables block (its first 4 bytes are the header offset).
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
        const char* why;
    } cases[] = {
        {"a count past its array", [](Bytes& b) { putAt(b, 4, 801, 4); },
         "the texture count 801 is outside 0..800"},
        {"a negative count", [](Bytes& b) { putAt(b, 22908, -3, 4); }, "the clip count -3 is outside 0..70"},
        {"a block cut short", [](Bytes& b) { b.resize(40000), putAt(b, 0, 40000, 4); },
         "the tables block is cut short"},
        {"model data past the block", [](Bytes& b) { putAt(b, 61754 + 4, 0x7fffffff, 4); },
         "the tables block is cut short"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TestPig layout = pigWithTables(sampleTables());
        c.spoil(layout.prefix);
        writeFile(dir.file("descent.pig"), buildPig(layout));
        const PigContents pig = ReadMainPig(dir.file("descent.pig"));  // still opens
        const GameDescriptions game = loadGameDescriptions(dir.file("descent.pig"), &pig, "");
        EXPECT_EQ(game.imageCount() + game.soundCount(), 0u) << c.what;
        ASSERT_EQ(game.notes.size(), 1u) << c.what;
        EXPECT_EQ(game.notes[0], std::string("Game tables: none; ") + c.why + " in descent.pig") << c.what;
    }

    // A header offset of nearly 2 GB in a sparse file: refused before anything that size is read.
    TempDir dir;
    Bytes head;
    appendInt32(head, 0x7ffffff0);
    writeFile(dir.file("sparse.pig"), head);
    std::filesystem::resize_file(dir.file("sparse.pig"), 0x7ffffff0 + 8ull);
    const PigContents pig = ReadMainPig(dir.file("sparse.pig"));
    const GameDescriptions game = loadGameDescriptions(dir.file("sparse.pig"), &pig, "");
    ASSERT_EQ(game.notes.size(), 1u);
    EXPECT_EQ(game.notes[0], "Game tables: none; the block before the headers is too large in sparse.pig");
}

TEST(GameTables, BitmapsBinOfTheMainHogDescribesALayout10Pig) {
    TempDir dir;
    TestPig layout;
    for (const char* name : {"rock01", "door05", "door05", "pwshld", "cockpit", "bot3a"})
        layout.images.push_back(plainImage(name, 4, 4, 1, std::string(name) == "door05" ? 64 : 0));
    layout.images[2].frame = 65;
    layout.sounds.push_back(testSound("laser", 10, 1));
    layout.sounds.push_back(testSound("opendr", 10, 2));
    writeFile(dir.file("descent.pig"), buildPig(layout));
    const std::string tbl =
        "; the shareware tables\r\n"
        "$COCKPIT\r\ncockpit.bbm\r\n"
        "$TEXTURES\r\nrock01.bbm lighting = 0.5\r\n"
        "$WCLIP clip_num=4 time=1 abm_flag=1 open_sound=2 door05.abm\r\n"
        "$VCLIP clip_num=7 time=1 abm_flag=1 pwshld.abm\r\n"
        "$POWERUP name=\"Shield\" vclip_num=7 hit_sound=2\r\n"
        "$ROBOT robot.pof see_sound=170 \\\r\n bot3a.bbm\r\n"
        "$SOUND 10 laser.raw\r\n"
        "@$SOUND 2 opendr.raw\r\n";
    const Bytes sng =
        bytesOf("descent.hmp\nbriefing.hmp\nendlevel.hmp\nendgame.hmp\ncredits.hmp\nlevel1.hmp\n");
    writeFile(dir.file("descent.hog"), hogBytes({{"bitmaps.bin", encodeBin(tbl)}, {"descent.sng", sng}}));
    const GameDescriptions game = load(dir.file("descent.pig"), dir.file("descent.hog"));
    const std::pair<const char*, const char*> images[] = {
        {"rock01", "T Wall texture 0"},      {"door05", "T Door animation 4"},
        {"pwshld", "I Powerup: extra life"}, {"cockpit", "C Cockpit: cockpit"},
        {"bot3a", "R Robot 0 texture"},
    };
    for (const auto& [name, expected] : images) EXPECT_EQ(entry(game.image(name)), expected) << name;
    EXPECT_EQ(entry(game.sound("laser")), "W Sound: laser fired");
    EXPECT_EQ(entry(game.sound("opendr")), "D Sound: door 4 opening, extra life picked up");
    // The songs of descent.sng: title, briefing, end of level, end of game, credits, levels.
    EXPECT_EQ(entry(game.song("descent.hmp")), "I Song: title");
    EXPECT_EQ(entry(game.song("endlevel.hmp")), "I Song: end of level");
    EXPECT_EQ(entry(game.song("level1.hmp")), "L Song: level 1");
    EXPECT_EQ(entry(game.song("game01.hmp")), "nothing known");
    EXPECT_EQ(game.notes,
              (std::vector<std::string>{
                  "Game tables: 5 images and 2 sounds described from bitmaps.bin of descent.hog"}));
}

TEST(GameTables, WithoutTablesOrSongListTheDefaultsAndANoteRemain) {
    TempDir dir;
    TestPig layout;
    layout.images.push_back(plainImage("rock01", 4, 4, 1));
    writeFile(dir.file("descent.pig"), buildPig(layout));
    writeFile(dir.file("descent.hog"), hogBytes({{"level01.rdl", Bytes(4, 0)}}));
    const GameDescriptions game = load(dir.file("descent.pig"), dir.file("descent.hog"));
    EXPECT_EQ(game.imageCount(), 0u);
    EXPECT_EQ(game.notes, (std::vector<std::string>{"Game tables: none; descent.hog has no bitmaps.bin"}));
    EXPECT_EQ(entry(game.song("game03.hmp")), "L Song: level 3");
    EXPECT_EQ(entry(game.song("credits.hmp")), "I Song: credits");
    EXPECT_EQ(decodeBinText(encodeBin("$SOUND 10 laser.raw\n;x")), "$SOUND 10 laser.raw\n;x");
}

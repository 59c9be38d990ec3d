// The game's own tables: the tables block of a layout-1.4 PIG and bitmaps.bin in the main HOG,
// built here from their layouts, give every kind its category and description, yax.dat still
// wins where it knows a name, and damaged tables leave everything as yax.dat says.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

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
// Runs in step with kImageNames, so both need the same length. A byte of 64 + n marks frame n of
// an animation: the two pwshld images carry 64 and 65, which descriptions count from one as frames
// 1 and 2.
const std::uint8_t kFrames[] = {0, 0, 64, 65, 0, 64, 65, 0, 0, 0, 0, 0, 0, 0};

// The tables block goes into the prefix, ahead of the PIG's headers. The order of the images and
// sounds here fixes the numbers sampleTables() uses: bitmap 9 is "laspic", the ninth name, while
// sounds count from zero, so "growl" is 2.
TestPig pigWithTables(const TestTables& tables) {
    TestPig pig;
    pig.prefix = buildTablesBlock(tables);
    for (std::size_t i = 0; i < std::size(kImageNames); ++i)
        pig.images.push_back(plainImage(kImageNames[i], 4, 4, static_cast<std::uint8_t>(i), kFrames[i]));
    for (const char* name : {"laser", "dooropen", "growl", "count3", "extra"})
        pig.sounds.push_back(testSound(name, 10, 1));
    return pig;
}

// Mixes three kinds of number that must not be confused: bitmap indices (from one), texture
// numbers (positions in t.textures, from zero) and game sounds, which reach a PIG sound only
// through t.sounds.
TestTables sampleTables() {
    TestTables t;
    t.textures = {1, 2, 3, 4, 5};  // rock01, floor2, door05 frames 1 and 2, lava
    t.textureNames = {"rock01.bbm", "floor2.bbm", "door05#0", "door05#1", "lava.bbm"};
    t.wallAnims.push_back({});  // wall animation 0 unused
    // Wall animation frames are texture numbers, not bitmap indices: textures 2 and 3 hold bitmaps
    // 3 and 4, the two door05 images.
    t.wallAnims.push_back({{2, 3}, 1, 255, 0});
    // Effect frames are bitmap indices. Bitmap 5 is also texture 4, so "lava" has two uses, and
    // the first test expects the effect to win over the wall texture.
    t.effects.push_back({{{5}, 255}, -1});  // effect 0: lava
    t.vclips.resize(3);
    t.vclips[2] = {{6, 7}, 255};  // the shield boost's clip
    t.vclips[1] = {{8}, 255};     // clip 1, which the game names: the player hit
    t.powerups.resize(3);
    // Powerup 2 plays clip 2, whose frames are the pwshld images. The -1 means it has no pickup
    // sound.
    t.powerups[2] = {2, -1};
    t.weapons.push_back({255, 0, -1, 9});  // laser level 1: picture "laspic", flash clip 0
    t.vclips[0] = {{13}, 255};
    // One texture, starting at entry 0 of objBitmapPtrs. That entry points to objBitmaps[0], which
    // is bitmap 10, "bot3a"; a robot's texture is found only by following the whole chain.
    t.models.push_back({1, 0});
    t.objBitmaps = {10};
    t.objBitmapPtrs = {0};
    t.robots.push_back({});
    t.robots.push_back({});
    t.robots.push_back({});
    t.robots.push_back({0, 255});  // robot 3 uses model 0, whose texture is "bot3a"
    // This is a game sound number; t.sounds[172] below turns it into PIG sound 2.
    t.robots[3].seeSound = 172;
    t.gauges[0] = 11;
    t.cockpits = {12};
    // The index is the game's sound number and the value is the position in the PIG's sound list.
    t.sounds[10] = 0;  // laser fired -> "laser"
    t.sounds[1] = 1;   // door 1 opening (the wall animation's open sound) -> "dooropen"
    t.wallAnims[1].openSound = 1;
    t.sounds[172] = 2;  // robot 3 sees you -> "growl"
    t.sounds[103] = 3;  // countdown, 3 s -> "count3"
    return t;
}

// The PigContents is destroyed on return, while the tests go on using the result, so the
// descriptions must not keep pointers into it.
GameDescriptions load(const std::string& pig, const std::string& hog = "") {
    const PigContents contents = ReadMainPig(pig);
    return loadGameDescriptions(pig, &contents, hog);
}

// Joins category and text so that a test can check both with one string. A null record, the
// lookup's answer for a name without a description, becomes "nothing known".
std::string entry(const DescRecord* record) {
    return record ? record->DescCategory + " " + record->DescText : "nothing known";
}

// Builds a HOG: the signature, then for each file a 13-byte name padded with zeros, a 4-byte size
// and the data, with no gaps. Names must fit the 13 bytes, since the copy does not check their
// length.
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

// Each expected text checks one route from a table to an image or sound. The number in it is the
// position in that table, as in "Door animation 1" for wallAnims[1].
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
    // Names are counted, not images: the 14 images have 12 different names, as door05 and pwshld
    // occur twice, and "plain" has no use, which leaves 11.
    EXPECT_EQ(game.notes[0], "Game tables: 11 images and 4 sounds described from descent.pig");

    // A bitmaps.bin in the main HOG is what the game reads then, even with a layout-1.4 PIG.
    writeFile(dir.file("descent.hog"), hogBytes({{"BITMAPS.BIN", encodeBin("$TEXTURES\nlava.bbm\n")}}));
    // The entry is stored as BITMAPS.BIN in capitals, so finding it must not depend on case.
    const GameDescriptions fromBin = load(dir.file("descent.pig"), dir.file("descent.hog"));
    // With no effect in this bitmaps.bin, lava is only the first texture listed, not the effect
    // animation it is in the PIG's tables.
    EXPECT_EQ(entry(fromBin.image("lava")), "T Wall texture 0");
    // The two sources are not merged: rock01 is texture 0 in the PIG's tables, but bitmaps.bin
    // does not name it, so it has no description.
    EXPECT_EQ(entry(fromBin.image("rock01")), "nothing known");
    EXPECT_EQ(fromBin.notes,
              (std::vector<std::string>{
                  "Game tables: 1 images and 0 sounds described from bitmaps.bin of descent.hog"}));
}

TEST(GameTables, YaxDatStillWinsWhereItKnowsTheName) {
    TempDir dir;
    writeFile(dir.file("descent.pig"), buildPig(pigWithTables(sampleTables())));
    std::vector<DescRecord> images = {{"", "?", "Unidentified image"},
                                      {"door", "T", "Door (yax.dat prefix)"}};
    // Fills positions 2 to 8 so that rock01 lands at position 9, past the prefix records, and is
    // matched as a single name. With fewer fillers it would count as a prefix and the second case
    // would test nothing new.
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
        // The source is checked apart from the text because "plain" gets record 0 from yax.dat: a
        // fallback answer still counts as yax.dat's.
        EXPECT_EQ(tables.textureSource(c.name), c.source) << c.name;
    }
    EXPECT_EQ(entry(&tables.soundDesc("laser")), "W Pew");
    EXPECT_EQ(entry(&tables.soundDesc("growl")), "E Sound: robot 3 sees you");
    EXPECT_EQ(tables.soundSource("growl"), DescSource::GameTables);

    // A frame's own description says which frame it is.
    const PigContents pig = ReadMainPig(dir.file("descent.pig"));
    // Image 5 has frame byte 64 and image 6 has 65; the low bits count from zero, the text from
    // one.
    EXPECT_EQ(imageDescriptionAt(tables, *pig.images[5]), "Powerup: shield boost, frame 1");
    EXPECT_EQ(imageDescriptionAt(tables, *pig.images[6]), "Powerup: shield boost, frame 2");
    // This image is an animation frame too (byte 64), but yax.dat supplies its text, so no frame
    // number is added.
    EXPECT_EQ(imageDescriptionAt(tables, *pig.images[2]), "Door (yax.dat prefix)");
}

TEST(GameTables, DamagedTablesLeaveEverythingUnknownAndSayWhy) {
    // Each spoils the bytes of a good tables block (its first 4 bytes are the header offset).
    struct Case {
        const char* what;
        // Changes the block in place by fixed byte offsets. Offset 4 holds the texture count,
        // where 801 is one past the limit. The shortened block also gets 40000 as its header
        // offset, so the headers are still found and only the tables are incomplete.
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
        // The damage is done before buildPig() adds the images and sounds, so those stay intact
        // and the PIG must open as usual.
        c.spoil(layout.prefix);
        writeFile(dir.file("descent.pig"), buildPig(layout));
        const PigContents pig = ReadMainPig(dir.file("descent.pig"));  // still opens
        const GameDescriptions game = loadGameDescriptions(dir.file("descent.pig"), &pig, "");
        // One bad value drops the whole set: no description read before the damage was met may
        // remain.
        EXPECT_EQ(game.imageCount() + game.soundCount(), 0u) << c.what;
        ASSERT_EQ(game.notes.size(), 1u) << c.what;
        EXPECT_EQ(game.notes[0], std::string("Game tables: none; ") + c.why + " in descent.pig") << c.what;
    }

    // A header offset of nearly 2 GB in a sparse file: refused before anything that size is read.
    TempDir dir;
    Bytes head;
    appendInt32(head, 0x7ffffff0);
    writeFile(dir.file("sparse.pig"), head);
    // Growing the file fills it with zeros and leaves 8 bytes after the header offset, so the
    // offset itself lies inside the file and the size of the block is the only reason to refuse
    // it.
    std::filesystem::resize_file(dir.file("sparse.pig"), 0x7ffffff0 + 8ull);
    const PigContents pig = ReadMainPig(dir.file("sparse.pig"));
    const GameDescriptions game = loadGameDescriptions(dir.file("sparse.pig"), &pig, "");
    ASSERT_EQ(game.notes.size(), 1u);
    EXPECT_EQ(game.notes[0], "Game tables: none; the block before the headers is too large in sparse.pig");
}

// This PIG has no tables block, so every description must come from the HOG. Entries without a
// number of their own are numbered by their order in the text, which makes the only robot robot 0.
TEST(GameTables, BitmapsBinOfTheMainHogDescribesALayout10Pig) {
    TempDir dir;
    TestPig layout;
    for (const char* name : {"rock01", "door05", "door05", "pwshld", "cockpit", "bot3a"})
        layout.images.push_back(plainImage(name, 4, 4, 1, std::string(name) == "door05" ? 64 : 0));
    // The loop gave both door05 images byte 64; the second becomes the next frame of the same
    // animation.
    layout.images[2].frame = 65;
    layout.sounds.push_back(testSound("laser", 10, 1));
    layout.sounds.push_back(testSound("opendr", 10, 2));
    writeFile(dir.file("descent.pig"), buildPig(layout));
    // Covers the syntax the reader must cope with: a comment line, a setting with spaces round its
    // equals sign, a backslash that carries the robot's texture over to the next line, and an @
    // before a keyword, whose line still counts.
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
    // A song's role follows from its line: the first five have fixed roles and the sixth is level
    // 1.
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
    // Game sound 2 is named by both the door and the powerup, so the two uses are joined in one
    // text. The powerup is "extra life" because it is number 0; its name="Shield" has no say.
    EXPECT_EQ(entry(game.sound("opendr")), "D Sound: door 4 opening, extra life picked up");
    // The songs of descent.sng: title, briefing, end of level, end of game, credits, levels.
    EXPECT_EQ(entry(game.song("descent.hmp")), "I Song: title");
    EXPECT_EQ(entry(game.song("endlevel.hmp")), "I Song: end of level");
    EXPECT_EQ(entry(game.song("level1.hmp")), "L Song: level 1");
    // Once a song list exists it replaces the default names: game01.hmp is not in it, so it is
    // unknown.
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
    // Without descent.sng the default song names apply, and the level is taken from the number in
    // the name.
    EXPECT_EQ(entry(game.song("game03.hmp")), "L Song: level 3");
    EXPECT_EQ(entry(game.song("credits.hmp")), "I Song: credits");
    // Encoding and decoding must cancel out, including the line break and a last line that has
    // none.
    EXPECT_EQ(decodeBinText(encodeBin("$SOUND 10 laser.raw\n;x")), "$SOUND 10 laser.raw\n;x");
}

namespace {

// A main PIG of about a thousand images and sixty sounds whose tables give every kind of use,
// several uses to one image, uses to names that several images share, and game sounds many to
// one PIG sound; a main HOG whose song list has blank lines, other whitespace and trailing words.
struct ManyRecords {
    TestPig pig;
    Bytes sng;
    std::string bin;  // bitmaps.bin text for the same PIG
};

ManyRecords manyRecords() {
    ManyRecords m;
    TestTables t;
    // Returns the new image's bitmap index, which counts from one: the size after the push is that
    // index, so the first image gets 1.
    auto add = [&](const std::string& name, std::uint8_t frame = 0) {
        m.pig.images.push_back(plainImage(name, 1, 1, static_cast<std::uint8_t>(m.pig.images.size()), frame));
        return static_cast<std::int16_t>(m.pig.images.size());  // its bitmap index
    };
    // Pads to two digits only: 7 gives "tex07" and 142 gives "tex142".
    auto number = [](const char* prefix, int n) {
        return prefix + std::string(n < 10 ? "0" : "") + std::to_string(n);
    };
    std::vector<int> volatileTextures;
    // Returns the texture number, counted from zero, unlike add(). Textures 3, 10, 17 and so on
    // are noted here so that their flag byte can be set once the block is built.
    auto texture = [&](std::int16_t bitmap, const std::string& name) {
        if (t.textures.size() % 7 == 3) volatileTextures.push_back(static_cast<int>(t.textures.size()));
        t.textures.push_back(bitmap);
        t.textureNames.push_back(name);
        return static_cast<std::uint16_t>(t.textures.size() - 1);
    };
    // These must be added first: they take textures 0 to 299 and bitmaps 1 to 300, and the effects
    // and gauges below refer to them by calculated number.
    for (int k = 0; k < 300; ++k) {
        const std::string name = number(k % 10 == 0 ? "floor" : k % 10 == 5 ? "ceil" : "tex", k);
        texture(add(name), name + ".bbm");
    }
    for (int d = 0; d < 40; ++d) {
        TestTables::WallAnim anim;
        for (int f = 0; f < 6; ++f)
            anim.frames.push_back(texture(add(number("door", d), static_cast<std::uint8_t>(64 + f)),
                                          number("door", d) + "#" + std::to_string(f)));
        anim.openSound = static_cast<std::uint8_t>(d * 3);
        anim.closeSound = d % 2 ? 255 : static_cast<std::uint8_t>(d * 3 + 1);
        anim.flags = d % 3 == 1 ? 2 : 0;
        // Doors 30 to 39 have their frames in the texture list but no wall animation, so only
        // their textures describe them.
        if (d < 30) t.wallAnims.push_back(anim);  // the rest stay plain wall textures
    }
    for (int e = 0; e < 30; ++e) {
        TestTables::Effect effect;
        for (int f = 0; f < 3; ++f)
            effect.clip.frames.push_back(add(number("eff", e), static_cast<std::uint8_t>(64 + f)));
        effect.clip.sound = e % 4 ? 255 : static_cast<std::uint8_t>(20 + e);
        // Every third effect names a texture to show once destroyed: effect 3 names texture 15,
        // "ceil15", and effect 6 texture 30, "floor30".
        effect.destroyedTexture = e % 3 ? -1 : static_cast<std::int16_t>(5 * e);
        t.effects.push_back(effect);
    }
    for (int v = 0; v < 20; ++v) {
        TablesClip clip;
        for (int f = 0; f < 3; ++f)
            clip.frames.push_back(add(number("clip", v), static_cast<std::uint8_t>(64 + f)));
        clip.sound = v % 5 ? 255 : static_cast<std::uint8_t>(60 + v);
        t.vclips.push_back(clip);
    }
    // Clip numbers wrap at 20, so powerups 2 and 22 share clip 2 and its images have two uses.
    // Every third powerup has no clip.
    for (int p = 0; p < 29; ++p) t.powerups.push_back({p % 3 ? p % 20 : -1, 30 + p});
    for (int w = 0; w < 30; ++w)
        t.weapons.push_back({static_cast<std::uint8_t>(w % 4 == 2 ? 2 : 255),
                             static_cast<std::int8_t>(w % 20), static_cast<std::int16_t>(w % 2 ? 40 + w : -1),
                             add(number("wpic", w))});
    // The first ten gauges reuse wall texture images: gauge 1 takes bitmap 4, which is "tex03".
    // The others get images of their own.
    for (int k = 0; k < 80; ++k)
        t.gauges[static_cast<std::size_t>(k)] =
            k < 10 ? static_cast<std::int16_t>(3 * k + 1) : add(number("gauge", k));
    for (int c = 0; c < 3; ++c) t.cockpits.push_back(add("cockpit" + std::to_string(c)));
    for (int k = 0; k < 40; ++k) {
        t.objBitmaps.push_back(add(number("rbot", k)));
        t.objBitmapPtrs.push_back(static_cast<std::int16_t>(k));
    }
    // Each model takes four entries in a row, model n from 4n, so the last one ends at 39, the
    // final entry of objBitmapPtrs.
    for (int n = 0; n < 10; ++n) t.models.push_back({4, static_cast<std::uint16_t>(4 * n)});
    // Twenty robots share ten models: robots 3 and 13 both use model 3, and so "rbot12" to
    // "rbot15".
    for (int r = 0; r < 20; ++r)
        t.robots.push_back({r % 10, static_cast<std::uint8_t>(r % 6 ? 170 + r : 255)});
    t.shipModel = 9;
    t.cockpits.push_back(add("tex01"));      // a name a wall texture has too: the cockpit wins
    add("door03");                           // a frame of no use beside frames of a door
    texture(add("gauge15"), "gauge15.bbm");  // a gauge's name as a texture: the gauge wins
    for (int k = 0; k < 100; ++k) add(number("plain", k));
    for (int s = 0; s < 64; ++s)
        m.pig.sounds.push_back(testSound(number("snd", s), 4, static_cast<std::uint8_t>(s)));
    // Several game sounds share a PIG sound: 1 and 68 both give 7. Results run up to 66 but the
    // PIG has sounds 0 to 63, so some numbers, such as game sound 57 with 64, point past the end.
    for (int id = 0; id < 250; ++id)
        t.sounds[static_cast<std::size_t>(id)] = id % 11 == 0 ? 255 : static_cast<std::uint8_t>(id * 7 % 67);
    m.pig.prefix = buildTablesBlock(t);
    // Patches the finished block, so it must follow buildTablesBlock(). The texture records start
    // at 1608 (two 4-byte fields, then 800 two-byte indices) and take 26 bytes each, with the flag
    // byte after a 13-byte name: for texture 3 that is 1608 + 78 + 13 = 1699.
    for (int k : volatileTextures) putAt(m.pig.prefix, 1608 + 26 * static_cast<std::size_t>(k) + 13, 1, 1);

    // Five songs remain once blank lines and trailing words are dropped, so the lev names added
    // next start at level 1. The \xe9 escape ends at the l only because that is no hex digit.
    std::string sng =
        "  title.hmp with words after it\n\nbrief.hmp\r\n\t\tend.hmp\n   \n\fform.hmp\nm\xe9lodie.hmp\n";
    for (int n = 1; n <= 25; ++n) sng += number("lev", n) + ".hmp\n";
    m.sng = bytesOf(sng);

    std::string& bin = m.bin;
    bin = "; the same PIG from a table source\r\n$COCKPIT\r\ncockpit0.bbm cockpit1.bbm\r\n$GAUGES\r\n";
    for (int k = 10; k < 80; k += 7) bin += number("gauge", k) + ".bbm\r\n";
    bin += "$TEXTURES\r\n";
    // The names must follow the same rule as the PIG's images above. Only every third is listed,
    // so the numbers differ between the sources: "tex03" is texture 3 there and texture 1 here.
    for (int k = 0; k < 300; k += 3)
        bin += number(k % 10 == 0 ? "floor" : k % 10 == 5 ? "ceil" : "tex", k) + ".bbm\r\n";
    for (int d = 0; d < 40; d += 2)
        bin += "$WCLIP clip_num=" + std::to_string(d) + " blastable=" + std::to_string(d % 4 == 2) +
               " open_sound=" + std::to_string(d) + " close_sound=" + std::to_string(d + 1) + " " +
               number("door", d) + ".abm\r\n";
    for (int e = 0; e < 30; e += 2)
        bin += "$ECLIP clip_num=" + std::to_string(e) + " sound_num=" + std::to_string(20 + e) +
               " dest_bm=" + number("tex", e + 1) + ".bbm " + number("eff", e) + ".abm\r\n";
    for (int v = 0; v < 20; ++v)
        bin += "$VCLIP clip_num=" + std::to_string(v) + " " + number("clip", v) + ".abm\r\n";
    for (int p = 0; p < 12; ++p)
        bin += "$POWERUP vclip_num=" + std::to_string(p) + " hit_sound=" + std::to_string(30 + p) + "\r\n";
    // Robot r explodes with clip r, which powerup r and, for the first six weapons, the muzzle
    // flash use as well, so these clips have competing uses.
    for (int r = 0; r < 6; ++r)
        bin += "$ROBOT exp1_vclip=" + std::to_string(r) + " see_sound=" + std::to_string(170 + r) + " " +
               number("rbot", r) + ".bbm " + number("rbot", r + 10) + ".bbm\r\n";
    for (int w = 0; w < 8; ++w)
        bin += "$WEAPON picture=" + number("wpic", w) + ".bbm flash_vclip=" + std::to_string(w) +
               " flash_sound=" + std::to_string(40 + w) + "\r\n";
    // Sound s is registered as game sound 2s, so "snd03" is 6 and the highest number is 126. The
    // robots' see_sound values from 170 up therefore have no sound.
    for (int s = 0; s < 64; s += 3)
        bin += "$SOUND " + std::to_string(s * 2) + " " + number("snd", s) + ".raw\r\n";
    return m;
}

// Every description the tables give, one line each, in the records' order.
std::string everyDescription(const GameDescriptions& game, const PigContents& pig,
                             const std::vector<std::string>& songs) {
    std::string out;
    for (const std::string& note : game.notes) out += note + "\n";
    out += std::to_string(game.imageCount()) + " images, " + std::to_string(game.soundCount()) + " sounds, " +
           std::to_string(game.songCount()) + " songs\n";
    // Animation frames share a name and a lookup goes by name, so each name is written once, where
    // it first occurs in the PIG.
    std::set<std::string> seen;
    for (const auto& image : pig.images)
        if (seen.insert(image->Name).second)
            out += "image " + image->Name + ": " + entry(game.image(image->Name)) + "\n";
    for (const auto& sound : pig.sounds)
        out += "sound " + sound->Name + ": " + entry(game.sound(sound->Name)) + "\n";
    for (const std::string& song : songs) {
        std::string name;  // a byte past ASCII as \x and its number
        // The loop needs unsigned char: where char is signed, a byte such as 0xe9 would be
        // negative and pass as ASCII. The number is written in decimal, so that byte becomes
        // \x233.
        for (const unsigned char c : song)
            name += c < 0x80 ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
        out += "song " + name + ": " + entry(game.song(song)) + "\n";
    }
    return out;
}

}  // namespace

// The whole of what a large set of tables says, as the program has always told it.
TEST(GameTables, ALargeSetOfTablesGivesEveryDescriptionAsBefore) {
    TempDir dir;
    const ManyRecords m = manyRecords();
    writeFile(dir.file("descent.pig"), buildPig(m.pig));
    // Each HOG holds just one of the two files. With descent.hog the descriptions come from the
    // PIG's tables and the songs from the list; with bin.hog they come from bitmaps.bin and the
    // default song names.
    writeFile(dir.file("descent.hog"), hogBytes({{"descent.sng", m.sng}}));
    writeFile(dir.file("bin.hog"), hogBytes({{"BITMAPS.BIN", encodeBin(m.bin)}}));
    const PigContents pig = ReadMainPig(dir.file("descent.pig"));
    std::vector<std::string> songs = songListEntries(std::string(m.sng.begin(), m.sng.end()));
    // These names are not in the song list, so they show how unlisted songs are answered with a
    // list and without one.
    for (const char* name : {"descent.hmp", "briefing.hmp", "game01.hmp", "game22.hmp", "game23.hmp"})
        songs.push_back(name);
    const std::string told =
        everyDescription(loadGameDescriptions(dir.file("descent.pig"), &pig, dir.file("descent.hog")), pig,
                         songs) +
        everyDescription(loadGameDescriptions(dir.file("descent.pig"), &pig, dir.file("bin.hog")), pig,
                         songs);
    // The text is compared whole, so a change to a name, a count or the order in manyRecords(), or
    // to the format in everyDescription(), must be matched in this file.
    const Bytes expected = readFile(std::string(YAX_TEST_DATA_DIR) + "/game-tables-many-records.txt");
    EXPECT_EQ(told, std::string(expected.begin(), expected.end()));
}

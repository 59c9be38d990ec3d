// pig list, patch create (and, with the codec, the export and replace commands).
#include <filesystem>

#include "PigBuilder.h"
#include "ToolTestSupport.h"
#include "Wav.h"

using namespace tooltest;
using yaxtest::readFile;
using yaxtest::TempDir;
using yaxtest::writeFile;

namespace {

// Builds the small PIG that most tests here start from: five images and two sounds, with the
// header at the given offset. An offset of 10000 is listed as version 1.4 and an offset of 0 as
// version 1.0. Tests compare whole files with buildPig of an edited copy, so changing a resource
// here also shifts the sizes and offsets written out in the list test.
yaxtest::TestPig demoPig(std::int32_t headerOffset) {
    yaxtest::TestPig pig;
    pig.headerOffset = headerOffset;
    // The last argument sets flag bits beside the name. 0x40 and 0x41 make the two door01 entries
    // frames 0 and 1 of one animation, and 0x80 on title adds 256 to the width, so its 64 is
    // listed as 320.
    pig.images = {yaxtest::plainImage("wall01", 4, 2, 10), yaxtest::plainImage("door01", 2, 2, 20, 0x40),
                  yaxtest::plainImage("door01", 2, 2, 30, 0x41), yaxtest::rleImage("gun01", 8, 8, 40, 50),
                  yaxtest::plainImage("title", 64, 1, 60, 0x80)};
    pig.sounds = {yaxtest::testSound("laser", 100, 1), yaxtest::testSound("door1", 7, 2)};
    // Sets the second length apart from the first, 5 against 7, so that a listing or a copy that
    // mixes up the two fields shows.
    pig.sounds[1].dataLength = 5;
    return pig;
}

}  // namespace

TEST(PigTool, ListShowsTheLayoutAndEveryResourceInFileOrder) {
    TempDir dir;
    writeFile(dir.file("main.pig"), yaxtest::buildPig(demoPig(10000)));
    auto r = yaxtool({"pig", "list", dir.file("main.pig")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = records(r.out);
    // The data follows the header: 8 bytes for the two counts, 17 for each image and 20 for each
    // sound. With five images and two sounds that is 10000 + 8 + 85 + 40 = 10133.
    const std::int64_t d = 10000 + 8 + 5 * 17 + 2 * 20;
    // The last column is the offset from the start of the data, so each row follows from the sizes
    // before it. wall01 takes 4 x 2 = 8 bytes, each door01 frame 4, gun01 40 in its compressed
    // form, and title 320 x 1. The sounds therefore begin at 56 + 320 = 376, and door1 at 376 +
    // 100 = 476.
    const std::vector<std::vector<std::string>> expected = {
        {"version", "1.4", "headeroffset", "10000", "datastart", std::to_string(d)},
        {"image", "0", "wall01", "0", "4", "2", "0", "10", "0"},
        {"image", "1", "door01", "64", "2", "2", "0", "20", "8"},
        {"image", "2", "door01", "65", "2", "2", "0", "30", "12"},
        {"image", "3", "gun01", "0", "8", "8", "9", "50", "16"},
        {"image", "4", "title", "128", "320", "1", "0", "60", "56"},
        {"sound", "0", "laser", "100", "100", "376"},
        {"sound", "1", "door1", "7", "5", "476"},
    };
    EXPECT_EQ(rows, expected);

    writeFile(dir.file("patch.yax"), yaxtest::buildPig(demoPig(0)));
    r = yaxtool({"pig", "list", dir.file("patch.yax")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With no prefix before the header the data starts at 8 + 85 + 40 = 133.
    const std::vector<std::string> first = {"version", "1.0",       "headeroffset",
                                            "0",       "datastart", std::to_string(8 + 5 * 17 + 2 * 20)};
    EXPECT_EQ(records(r.out)[0], first);
}

TEST(PatchTool, CreateCopiesAnimationsWithTheirFramesAndChosenSounds) {
    TempDir dir;
    const auto source = demoPig(10000);
    writeFile(dir.file("main.pig"), yaxtest::buildPig(source));
    // Image 1 is the first frame of door01, so frame 2 must come along without being asked for.
    // Image 3 and sound 1 stand alone.
    auto r = yaxtool({"patch", "create", dir.file("p.yax"), dir.file("main.pig"), "--image", "1", "--image",
                      "3", "--sound", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The patch file holds copies of the chosen resources, packed in paste order.
    yaxtest::TestPig expected;
    expected.images = {source.images[1], source.images[2], source.images[3]};
    expected.sounds = {source.sounds[1]};
    EXPECT_EQ(readFile(dir.file("p.yax")), yaxtest::buildPig(expected));

    // The fixture has images 0 to 4, so 5 is the first index past the end. The index has to be
    // checked before the output is created, or q.yax would be left behind.
    r = yaxtool({"patch", "create", dir.file("q.yax"), dir.file("main.pig"), "--image", "5"});
    expectUsageError(r);
    EXPECT_FALSE(std::filesystem::exists(dir.file("q.yax")));
}

namespace {

// ImageMagick's view of a BMP: format, size and the colour of one pixel.
std::string identify(const std::string& path, int x, int y) {
    // The "info:" target makes convert print the format text instead of writing a picture. A
    // failed run gives a text that begins with "error: ", so a comparison with the expected start
    // fails.
    auto r = yaxtest::runProcess(
        "/usr/bin/convert",
        {path, "-format", "%m %w %h %[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]",
         "info:"});
    return r.exitCode == 0 ? r.out : "error: " + r.err;
}

std::string pixelAt(const std::string& path, int x, int y) {
    const std::string all = identify(path, x, y);
    // The colour is the last word of the format in identify, so "BMP3 320 200 srgb(0,0,0)" gives
    // "srgb(0,0,0)".
    return all.substr(all.rfind(' ') + 1);
}

}  // namespace

TEST(PigTool, ExportWritesEveryImageUnderTheProposedNames) {
    if (!yaxtest::haveProgram("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    ASSERT_EQ(yaxtool({"demo", dir.path()}).exitCode, 0);
    auto r = yaxtool({"pig", "export-image", dir.file("descent.pig"), "20", dir.file("t.bmp")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The 13 characters are exactly "BMP3 320 200 ", which leaves the pixel colour out of the
    // comparison.
    EXPECT_EQ(identify(dir.file("t.bmp"), 0, 0).substr(0, 13), "BMP3 320 200 ");

    r = yaxtool({"pig", "export", dir.file("descent.pig"), dir.file("out")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string out = dir.file("out/");
    // Stills and sounds keep their bare names, while animation frames get a two-digit number that
    // starts at 01. The number is not a running count of the frames found: exp01_05 is there
    // although exp01_04 is not.
    for (const char* name : {"wall01.bmp", "title.bmp", "door1_01.bmp", "door1_08.bmp", "exp01_05.bmp",
                             "pow01.bmp", "laser.wav", "alarm.wav"})
        EXPECT_TRUE(std::filesystem::exists(out + name)) << name;
    EXPECT_FALSE(std::filesystem::exists(out + "exp01_04.bmp"));                    // the gap
    EXPECT_EQ(pixelAt(out + "gun01.bmp", 0, 0), pixelAt(out + "pow01.bmp", 0, 0));  // both transparent there

    expectUsageError(yaxtool({"pig", "export-image", dir.file("descent.pig"), "26", dir.file("x.bmp")}));
}

TEST(PigTool, ReplaceImageStretchesOrCutsAWindowThenSaves) {
    TempDir dir;
    ASSERT_EQ(yaxtool({"demo", dir.path()}).exitCode, 0);
    const std::string pig = dir.file("descent.pig");
    ASSERT_EQ(yaxtool({"pig", "export-image", pig, "20", dir.file("title.bmp")}).exitCode, 0);
    // Kept for two checks: the save with -o must leave the source as it was, and so must the
    // refused commands at the end, which have no -o and would otherwise save into this same file.
    const yaxtest::Bytes before = yaxtest::readFile(pig);

    // Default: the whole 320 x 200 picture squeezed into wall01's 64 x 64, written to -o.
    auto r = yaxtool({"pig", "replace-image", pig, "0", dir.file("title.bmp"), "-o", dir.file("new.pig")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(yaxtest::readFile(pig), before);
    // A row starts with the word "image", then the index and the name, so fields 4 and 5 are the
    // width and the height.
    auto image = rowsOf("image", yaxtool({"pig", "list", dir.file("new.pig")}).out)[0];
    EXPECT_EQ(image[4] + "x" + image[5], "64x64");

    // A 32 x 16 window at (100, 90), unscaled: exported again it equals that part of the picture.
    r = yaxtool({"pig", "replace-image", dir.file("new.pig"), "0", dir.file("title.bmp"), "--size", "32x16",
                 "--offset", "100,90"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    image = rowsOf("image", yaxtool({"pig", "list", dir.file("new.pig")}).out)[0];
    EXPECT_EQ(image[4] + "x" + image[5], "32x16");
    ASSERT_EQ(yaxtool({"pig", "export-image", dir.file("new.pig"), "0", dir.file("cut.bmp")}).exitCode, 0);
    if (yaxtest::haveProgram("/usr/bin/convert")) {
        // Pixel (x, y) of the window is (100 + x, 90 + y) of the title. The first two pairs are
        // opposite corners, as 31 and 15 are the last column and row of 32 x 16 and land on (131,
        // 105). The third lies inside.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{31, 15}, std::pair{7, 9}})
            EXPECT_EQ(pixelAt(dir.file("cut.bmp"), x, y), pixelAt(dir.file("title.bmp"), 100 + x, 90 + y));
    }

    // Refusals: a size the header cannot hold for a 320-wide still, a file that is not a BMP.
    r = yaxtool({"pig", "replace-image", pig, "20", dir.file("title.bmp"), "--size", "100x50"});
    expectError(r);
    yaxtest::writeText(dir.file("no.bmp"), "not a bitmap at all, just some text to be long enough for it");
    r = yaxtool({"pig", "replace-image", pig, "0", dir.file("no.bmp")});
    expectError(r);
    EXPECT_NE(r.err.find("no.bmp cannot be imported: it is not a BMP bitmap file"), std::string::npos) << r.err;
    // Each size goes past the 320 x 200 picture on one side only, 400 in width and 201 in height,
    // so both limits are tried. These count as wrong usage, unlike the refusals above.
    for (const char* size : {"400x10", "10x201"})
        expectUsageError(yaxtool({"pig", "replace-image", pig, "0", dir.file("title.bmp"), "--size", size}));
    EXPECT_EQ(yaxtest::readFile(pig), before);
}

TEST(PigTool, SoundsExportReplaceAndVolume) {
    TempDir dir;
    yaxtest::TestPig source = demoPig(0);
    // Samples at 127 stay put when the volume changes, because scaling works on the distance from
    // 127. The single 191 is 64 above it, so at 200 percent it becomes 127 + 2 * 64 = 255, the
    // highest value a byte can hold.
    source.sounds[0].data = yaxtest::Bytes(100, 127);
    source.sounds[0].data[10] = 191;
    writeFile(dir.file("p.yax"), yaxtest::buildPig(source));

    auto r = yaxtool({"pig", "export-sound", dir.file("p.yax"), "0", dir.file("laser.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    if (yaxtest::haveProgram("soxi")) {
        std::string info;
        // soxi answers one question for each option, each on its own line: sample rate, channels,
        // bits per sample and number of samples.
        for (const char* option : {"-r", "-c", "-b", "-s"})
            info += yaxtest::runProcess("soxi", {option, dir.file("laser.wav")}).out;
        EXPECT_EQ(info, "11025\n1\n8\n100\n");
    }

    // Volume 200: 127 stays, 191 becomes 255; the patch is saved as a patch (layout 1.0, packed).
    r = yaxtool({"pig", "volume", dir.file("p.yax"), "0", "200", "-o", dir.file("louder.yax")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    yaxtest::TestPig expected = source;
    expected.sounds[0].data[10] = 255;
    EXPECT_EQ(readFile(dir.file("louder.yax")), yaxtest::buildPig(expected));

    // Replace from a WAV at twice the game's rate: every second frame.
    yaxtest::Bytes wav = yaxtest::bytesOf("RIFF");
    // The RIFF size counts what follows this field: 36 bytes of headers and 8 bytes of samples.
    yaxtest::appendInt32(wav, 36 + 8);
    for (const char* s : {"WAVE", "fmt "}) wav.insert(wav.end(), s, s + 4);
    // A format chunk of 16 bytes: PCM, one channel, 22050 frames a second, 22050 bytes a second
    // because a frame is one byte, then the frame size of 1 and 8 bits per sample.
    yaxtest::appendInt32(wav, 16);
    yaxtest::appendUInt16(wav, 1);
    yaxtest::appendUInt16(wav, 1);
    yaxtest::appendInt32(wav, 22050);
    yaxtest::appendInt32(wav, 22050);
    yaxtest::appendUInt16(wav, 1);
    yaxtest::appendUInt16(wav, 8);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    yaxtest::appendInt32(wav, 8);
    wav.insert(wav.end(), {10, 11, 12, 13, 14, 15, 16, 17});
    writeFile(dir.file("in.wav"), wav);
    r = yaxtool({"pig", "replace-sound", dir.file("louder.yax"), "1", dir.file("in.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // At 22050 to 11025 every second of the eight frames is kept, giving 10, 12, 14, 16. The sound
    // is built anew from name and data alone, so the second length of 5 set in demoPig is gone.
    expected.sounds[1] = {"door1", {10, 12, 14, 16}};
    EXPECT_EQ(readFile(dir.file("louder.yax")), yaxtest::buildPig(expected));
    // With --hq the high-quality conversion: resampled and dithered, of the same length.
    r = yaxtool({"pig", "replace-sound", dir.file("louder.yax"), "1", dir.file("in.wav"), "--hq"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The library conversion is called directly to serve as the reference for what the tool
    // stored.
    const yaxtest::Bytes converted = yax::ReadWavAsGameSound(dir.file("in.wav"), true);
    ASSERT_EQ(converted.size(), 4u);
    // Needed for the next comparison to mean anything: if both conversions gave the same bytes, a
    // tool that ignored --hq would pass.
    EXPECT_NE(converted, (yaxtest::Bytes{10, 12, 14, 16}));
    expected.sounds[1] = {"door1", converted};
    EXPECT_EQ(readFile(dir.file("louder.yax")), yaxtest::buildPig(expected));

    writeFile(dir.file("bad.wav"), yaxtest::Bytes(60, 'x'));
    r = yaxtool({"pig", "replace-sound", dir.file("louder.yax"), "1", dir.file("bad.wav")});
    expectError(r);
    EXPECT_NE(r.err.find("bad.wav is not a WAV sound file"), std::string::npos) << r.err;
    // Zero, 301 and a number with text after it are all wrong usage, and the command must not take
    // "50x" as 50.
    for (const char* percent : {"0", "301", "50x"})
        expectUsageError(yaxtool({"pig", "volume", dir.file("p.yax"), "0", percent}));
}

TEST(PigTool, MainPigSavesKeepTheirLayoutPrefix) {
    TempDir dir;
    const auto source = demoPig(10000);
    writeFile(dir.file("main.pig"), yaxtest::buildPig(source));
    auto r = yaxtool({"pig", "volume", dir.file("main.pig"), "0", "100"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The comparison covers the whole file, so it includes the 10000 bytes before the header. The
    // laser has equal lengths to begin with, hence no difference at all.
    EXPECT_EQ(readFile(dir.file("main.pig")), yaxtest::buildPig(source));  // 100 percent changes nothing
    // A changed sound's second length follows its length.
    r = yaxtool({"pig", "volume", dir.file("main.pig"), "1", "100"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto changed = source;
    // Even at 100 percent the sound counts as changed, so the 5 set by demoPig gives way to a
    // second length equal to the first, 7.
    changed.sounds[1].dataLength = -1;
    EXPECT_EQ(readFile(dir.file("main.pig")), yaxtest::buildPig(changed));
}

TEST(PigTool, ExportRefusesNamesThatLeaveTheFolderAndReportsProgress) {
    TempDir dir;
    yaxtest::TestPig pig;
    // "cut" claims far more pixels than the file holds: reported, and the others still written.
    pig.images = {yaxtest::TestImage{"cut", 0, 200, 200, 0, 0, yaxtest::Bytes(4)},
                  yaxtest::plainImage("../up", 2, 2, 1), yaxtest::plainImage("ok", 2, 2, 2)};
    // With the three images and the sound added below this makes 124 resources, enough to pass the
    // first progress report at 100 but not a second one.
    for (int i = 0; i < 120; ++i) pig.sounds.push_back(yaxtest::testSound("s" + std::to_string(i), 10, 3));
    pig.sounds.push_back(yaxtest::testSound("a/b", 10, 4));
    writeFile(dir.file("p.yax"), yaxtest::buildPig(pig));
    auto r = yaxtool({"pig", "export", dir.file("p.yax"), dir.file("out")});
    expectError(r);
    EXPECT_NE(r.err.find("\"../up.bmp\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"a/b.wav\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("yaxtool: exported 100 of 124\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("exported 10 of"), std::string::npos) << r.err;  // every hundredth only
    EXPECT_NE(r.err.find("p.yax\": unexpected end of file"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/cut.bmp")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/ok.bmp")));
    // s119 comes after both the damaged image and the refused name, so its file shows that the
    // export went on past them.
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/s119.wav")));
    // This is where "out/../up.bmp" would have landed. The next check looks for the folder that
    // "a/b.wav" would have needed.
    EXPECT_FALSE(std::filesystem::exists(dir.file("up.bmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/a")));

    // A damaged resource alone also makes the export fail.
    pig.images.erase(pig.images.begin() + 1);
    pig.sounds.clear();
    writeFile(dir.file("p.yax"), yaxtest::buildPig(pig));
    r = yaxtool({"pig", "export", dir.file("p.yax"), dir.file("out2")});
    expectError(r);
    EXPECT_TRUE(std::filesystem::exists(dir.file("out2/ok.bmp")));
}

TEST(PigTool, ExportDoesNotWriteOneResourceOverAnother) {
    TempDir dir;
    yaxtest::TestPig pig;
    // Frame 0 of the animation "dup" is saved as dup_01.bmp, which is also the name of the still
    // "dup_01". Their sizes differ, 2 x 2 against 3 x 1, so the file itself tells which one was
    // written.
    pig.images = {yaxtest::plainImage("dup", 2, 2, 1, 0x40), yaxtest::plainImage("dup_01", 3, 1, 2)};
    writeFile(dir.file("p.yax"), yaxtest::buildPig(pig));
    auto r = yaxtool({"pig", "export", dir.file("p.yax"), dir.file("out")});
    expectError(r);
    EXPECT_NE(
        r.err.find("yaxtool: \"dup_01.bmp\" is the name of a file already saved here; not written over it\n"),
        std::string::npos)
        << r.err;
    // Exports the first image alone as the reference: the file in the folder must be that one, not
    // the second.
    r = yaxtool({"pig", "export-image", dir.file("p.yax"), "0", dir.file("first.bmp")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("out/dup_01.bmp")), readFile(dir.file("first.bmp")));
}

TEST(PigTool, AnIndexIntoAnEmptyListIsAnError) {
    TempDir dir;
    yaxtest::TestPig pig;
    pig.sounds = {yaxtest::testSound("laser", 10, 1)};
    writeFile(dir.file("p.yax"), yaxtest::buildPig(pig));
    // No index is right for an empty list, so this is reported as an error about the file, while
    // an index past the end of a filled list is wrong usage.
    auto r = yaxtool({"pig", "export-image", dir.file("p.yax"), "0", dir.file("x.bmp")});
    expectError(r);
    EXPECT_NE(r.err.find("the file has no images"), std::string::npos) << r.err;
}

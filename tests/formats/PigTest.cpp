/*
 * Checks reading, recognising and saving PIG files and patch files against bytes that buildPig or
 * the tests themselves lay out. Typically a test writes a file to a temporary folder, reads it
 * into a PigContents, changes some records, saves, and compares the resulting bytes, records or
 * error. Block offsets in the records count from dataStart, so a PigContents fits only the file it
 * was last read from or saved to, and that path must be the source of the next save. The failure
 * tests also compare the folder listing and a snapshot of the records.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "BinaryFile.h"
#include "ByteIO.h"
#include "FileError.h"
#include "Pig.h"
#include "PigBuilder.h"
#include "TestSupport.h"

using namespace yax;
using namespace yaxtest;

namespace {

// Two counts are the smallest possible header block. Padding only ever adds zero bytes: a padTo
// below 8 cannot cut into the counts, because the larger of the two sizes wins.
Bytes counts(std::int32_t a, std::int32_t b, std::size_t padTo = 8) {
    Bytes out;
    appendInt32(out, a);
    appendInt32(out, b);
    out.resize(std::max(out.size(), padTo));
    return out;
}

// The blocks take 4096, 64000, 300 and 128 bytes for the images and 1000 and 70000 for the sounds,
// 139524 in all. Several tests compute offsets from these sizes and pick records by position, so a
// change here has to be carried into them. Frame byte 0x80 adds 256 to the title's width byte 64,
// which gives 320.
TestPig samplePig() {
    TestPig pig;
    pig.images.push_back(plainImage("door01", 64, 64, 1));
    pig.images.push_back(plainImage("title", 64, 200, 2, 0x80));  // 320 wide, width byte kept
    pig.images.push_back(rleImage("rock", 32, 32, 300, 3));
    pig.images.push_back(plainImage("anim#0", 16, 8, 4, 0x40));
    pig.sounds.push_back(testSound("laser", 1000, 5));
    pig.sounds.push_back(testSound("boom", 70000, 6));  // longer than one copy step
    return pig;
}

struct RecordingProgress : Progress {
    std::string caption;
    int maximum = -1;
    std::vector<int> steps;
    int ends = 0;
    // Positions count up from 0, so -1 never matches and the gauge does not throw unless a test
    // sets this.
    int throwAtStep = -1;
    void start(const std::string& c, int m) override { caption = c, maximum = m; }
    void step(int position) override {
        // Throws before the position is recorded, so steps holds only the positions that went
        // through. The error has to be a FileError, since that is what the test of a half-way
        // failure expects to come out of the save.
        if (position == throwAtStep) throw FileError("gauge", "write", "stopped");
        steps.push_back(position);
    }
    void end() override { ++ends; }
};

// Opens the file anew for each call and resolves the record's offset against pig.dataStart. The
// path must therefore be the file that pig describes at that moment: after a save, the new one.
std::vector<std::uint8_t> dataOf(const std::string& path, const PigContents& pig, const TTexture& image) {
    BinaryFile file = BinaryFile::openRead(path);
    return image.readData(file, pig.dataStart);
}
std::vector<std::uint8_t> dataOf(const std::string& path, const PigContents& pig, const TSound& sound) {
    BinaryFile file = BinaryFile::openRead(path);
    return sound.readData(file, pig.dataStart);
}

// What a test compares to see that a failed write changed nothing in memory.
std::string snapshot(const PigContents& pig) {
    // R or - tells whether a record holds a replacement block, not what is in it. DataSize is
    // added for images because a failed save must not leave a newly found size behind either.
    std::string s = std::to_string(pig.dataStart) + ";";
    for (const auto& i : pig.images) {
        auto h = i->header();
        s += std::string(h.begin(), h.end()) + std::to_string(i->DataSize) + (i->DataHandle ? "R" : "-");
    }
    for (const auto& so : pig.sounds) {
        auto h = so->header();
        s += std::string(h.begin(), h.end()) + (so->DataHandle ? "R" : "-");
    }
    return s;
}

}  // namespace

TEST(IsPigFile, AcceptsOnlyPlausibleHeaders) {
    TempDir dir;
    // Room for 10000 bytes of prefix and the two counts after it, and not one byte more. An offset
    // of 10000 therefore ends exactly at the file's end (10000 + 8 = 10008), while 10001 in the
    // copy would need 10009 bytes.
    Bytes layout14(10008, 0);
    putInt32(layout14.data(), 10000);
    Bytes beyond = layout14;
    putInt32(beyond.data(), 10001);
    struct Case {
        const char* what;
        Bytes bytes;
        bool expected;
    } cases[] = {
        {"7 bytes", Bytes(7, 0), false},
        {"8 zero bytes", Bytes(8, 0), true},
        {"4000 images and 400 sounds", counts(4000, 400), true},
        {"4001 images", counts(4001, 0), false},
        {"401 sounds", counts(0, 401), false},
        {"negative counts", counts(-1, -5), true},
        {"first value 9999 is a count", counts(9999, 0, 20000), false},
        {"header block at 10000", layout14, true},
        {"header block past the end", beyond, false},
    };
    // The limits are inclusive: 4000 images and 400 sounds pass, one more of either does not. The
    // case of 9999 has 20000 bytes, so it is refused for the count and not for being short.
    for (const Case& c : cases) {
        writeFile(dir.file("f.pig"), c.bytes);
        EXPECT_EQ(IsPigFile(dir.file("f.pig")), c.expected) << c.what;
    }
    // A path that cannot be read as a file, be it missing or a folder, answers false and does not
    // throw.
    EXPECT_FALSE(IsPigFile(dir.file("missing.pig")));
    EXPECT_FALSE(IsPigFile(dir.path()));
}

TEST(ReadMainPig, TellsTheLayoutByTheFirstValue) {
    TempDir dir;
    // 9999 is a count: 9999 image headers from offset 8 (the reader does not apply the limits).
    Bytes v9999 = counts(9999, 0);
    // An image header takes 17 bytes, so the file ends right behind the last of them, at 8 + 9999
    // * 17 = 169991. That is also where the data would start, which shows that a data area of no
    // bytes is accepted.
    v9999.resize(8 + 9999 * 17, 0);
    writeFile(dir.file("a.pig"), v9999);
    PigContents a = ReadMainPig(dir.file("a.pig"));
    EXPECT_EQ(a.headerOffset, 0);
    EXPECT_EQ(a.version(), 1.0);
    EXPECT_EQ(a.images.size(), 9999u);
    EXPECT_EQ(a.dataStart, 8 + 9999 * 17);

    TestPig pig = samplePig();
    // From 10000 upwards the first value is the offset of the header block, not an image count.
    // Together with 9999 above this pins both sides of the border.
    pig.headerOffset = 10000;
    writeFile(dir.file("b.pig"), buildPig(pig));
    PigContents b = ReadMainPig(dir.file("b.pig"));
    EXPECT_EQ(b.headerOffset, 10000);
    EXPECT_EQ(b.version(), 1.4);
    ASSERT_EQ(b.images.size(), 4u);
    ASSERT_EQ(b.sounds.size(), 2u);
    // 10000 + 8 + 68 + 40 = 10116: the prefix, the counts, four image headers of 17 bytes and two
    // sound headers of 20.
    EXPECT_EQ(b.dataStart, 10000 + 8 + 4 * 17 + 2 * 20);
    EXPECT_EQ(b.images[1]->Width, 320);
    EXPECT_EQ(b.images[1]->WidthByte, 64);
    EXPECT_EQ(b.sounds[1]->Length, 70000);
    EXPECT_EQ(dataOf(dir.file("b.pig"), b, *b.images[2]), pig.images[2].data);
    EXPECT_EQ(dataOf(dir.file("b.pig"), b, *b.sounds[1]), pig.sounds[1].data);
}

TEST(ReadMainPig, DamagedHeadersAreAFileErrorNamingTheFile) {
    TempDir dir;
    Bytes cut = buildPig(samplePig());
    // The counts still announce four images, but only three headers are left, so the reader runs
    // out of bytes in the middle of the table.
    cut.resize(8 + 3 * 17);
    // Negative counts pass IsPigFile, so the reader meets them.
    const Bytes damaged[] = {cut, counts(-1, 0, 64), counts(0, -1, 64)};
    for (const Bytes& bytes : damaged) {
        writeFile(dir.file("bad.pig"), bytes);
        // Both readers have the same signature, which lets one loop call them. An exception of
        // another type is not caught here and fails the test.
        for (auto reader : {&ReadMainPig, &ReadPatchFile}) {
            try {
                reader(dir.file("bad.pig"));
                ADD_FAILURE() << "no error";
            } catch (const FileError& e) {
                EXPECT_EQ(e.file(), dir.file("bad.pig"));
            }
        }
    }
}

TEST(SaveMainPigAs, UnchangedPackedFileSavesByteIdenticalInBothLayouts) {
    for (std::int32_t headerOffset : {0, 10000}) {
        TempDir dir;
        TestPig test = samplePig();
        test.headerOffset = headerOffset;
        const Bytes original = buildPig(test);
        writeFile(dir.file("descent.pig"), original);
        PigContents pig = ReadMainPig(dir.file("descent.pig"));
        // The save also moves the records over to new.pig, which is why the next save names
        // new.pig as its source and no longer descent.pig.
        SaveMainPigAs(dir.file("descent.pig"), dir.file("new.pig"), pig);
        EXPECT_EQ(readFile(dir.file("new.pig")), original) << headerOffset;
        // Saving over the file it reads from works too.
        SaveMainPigAs(dir.file("new.pig"), dir.file("new.pig"), pig);
        EXPECT_EQ(readFile(dir.file("new.pig")), original) << headerOffset;
        // The exact listing also catches a working file left behind by either save.
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"descent.pig", "new.pig"}));
    }
}

TEST(SaveMainPigAs, PacksBlocksInListOrderAndCopiesExactlyTheCompressedSize) {
    TempDir dir;
    TestPig test = samplePig();
    test.reverseData = true;
    Bytes bytes = buildPig(test);
    writeFile(dir.file("old.pig"), bytes);
    PigContents pig = ReadMainPig(dir.file("old.pig"));
    // Confirms that the old file really holds its blocks in another order than the list; without
    // this the test could pass with nothing to reorder.
    EXPECT_GT(pig.images[0]->DataOffset, pig.sounds[1]->DataOffset);

    SaveMainPigAs(dir.file("old.pig"), dir.file("new.pig"), pig);
    test.reverseData = false;
    // Building the same sample in list order gives the expected file, so offsets, headers and
    // blocks are all compared at once.
    EXPECT_EQ(readFile(dir.file("new.pig")), buildPig(test));
    EXPECT_EQ(pig.images[2]->DataSize, 300);  // from the 4-byte prefix
    // Offsets are running sums of the block sizes: 4096 + 64000 + 300 = 68396 for the fourth
    // image, and 128 more, 68524, for the first sound. The compressed image counts with its 300
    // bytes, not with 32 * 32.
    EXPECT_EQ(pig.images[3]->DataOffset, 64 * 64 + 320 * 200 + 300);
    EXPECT_EQ(pig.sounds[0]->DataOffset, 64 * 64 + 320 * 200 + 300 + 16 * 8);
}

TEST(SaveMainPigAs, WritesReplacedDataAndPointsTheRecordsIntoTheNewFile) {
    TempDir dir;
    writeFile(dir.file("old.pig"), buildPig(samplePig()));
    PigContents pig = ReadMainPig(dir.file("old.pig"));
    const Bytes image = pattern(100 * 50, 40), wide = pattern(320 * 120, 41), sound = pattern(64100, 42);
    // A replaced block must match its record, so the size or length fields change along with
    // DataHandle: 100 * 50 = 5000 bytes here, 320 * 120 = 38400 for the wide image and 64100 for
    // the sound.
    pig.images[0]->Width = 100, pig.images[0]->Height = 50, pig.images[0]->DataHandle = image;
    pig.images[1]->Height = 120, pig.images[1]->DataHandle = wide;
    pig.sounds[0]->Length = pig.sounds[0]->DataLength = 64100, pig.sounds[0]->DataHandle = sound;

    RecordingProgress progress;
    SaveMainPigAs(dir.file("old.pig"), dir.file("new.pig"), pig, &progress);
    EXPECT_EQ(progress.caption, "Saving main PIG file");
    EXPECT_EQ(progress.maximum, 6);
    // Images come first and sounds count on from them: image 0 is position 0, sound 0 is position
    // 4. The other records fall between the steps of ten.
    EXPECT_EQ(progress.steps, (std::vector<int>{0, 4}));
    EXPECT_EQ(progress.ends, 1);

    // A successful save drops the replacement blocks, since the records can now read the same data
    // from the new file.
    for (const auto& i : pig.images) EXPECT_FALSE(i->DataHandle);
    for (const auto& s : pig.sounds) EXPECT_FALSE(s->DataHandle);
    EXPECT_EQ(pig.images[0]->WidthByte, 100);
    EXPECT_EQ(pig.images[0]->HeightByte, 50);
    EXPECT_EQ(pig.images[1]->WidthByte, 64);  // frame byte 0x80: the width byte is not the width
    EXPECT_EQ(pig.images[1]->FrameFlags, 0x80);

    // A fresh read of the new file gives the same sizes and data.
    PigContents again = ReadMainPig(dir.file("new.pig"));
    EXPECT_EQ(again.dataStart, pig.dataStart);
    EXPECT_EQ(again.images[0]->Width, 100);
    EXPECT_EQ(again.images[0]->Height, 50);
    EXPECT_EQ(again.images[1]->Width, 320);
    EXPECT_EQ(again.images[1]->Height, 120);
    EXPECT_EQ(dataOf(dir.file("new.pig"), again, *again.images[0]), image);
    EXPECT_EQ(dataOf(dir.file("new.pig"), again, *again.images[1]), wide);
    EXPECT_EQ(dataOf(dir.file("new.pig"), again, *again.sounds[0]), sound);
    // A sound that was not replaced had to be copied to a new offset; reading it through the old
    // PigContents proves that the record in memory followed it.
    EXPECT_EQ(dataOf(dir.file("new.pig"), pig, *pig.sounds[1]), samplePig().sounds[1].data);
}

TEST(SaveMainPigAs, GaugeStepsEveryTenthImageAndSound) {
    TempDir dir;
    TestPig test;
    for (int i = 0; i < 25; ++i) test.images.push_back(plainImage("i" + std::to_string(i), 2, 2, 1));
    for (int j = 0; j < 12; ++j) test.sounds.push_back(testSound("s" + std::to_string(j), 3, 1));
    writeFile(dir.file("old.pig"), buildPig(test));
    PigContents pig = ReadMainPig(dir.file("old.pig"));
    RecordingProgress progress;
    SaveMainPigAs(dir.file("old.pig"), dir.file("new.pig"), pig, &progress);
    EXPECT_EQ(progress.maximum, 37);
    // The step is taken by each list's own index, not by the overall position: images 0, 10 and
    // 20, then sounds 0 and 10 at 25 + 0 and 25 + 10.
    EXPECT_EQ(progress.steps, (std::vector<int>{0, 10, 20, 25, 35}));
}

TEST(ImageSize, OnlySizesTheHeaderBytesCanHoldAreStorable) {
    struct Case {
        std::uint8_t frame;
        int width, height;
        bool storable;
    } cases[] = {
        {0x80, 320, 200, true}, {0x80, 319, 200, false}, {0x80, 255, 10, false},  {0xC0, 255, 255, true},
        {0x00, 256, 10, false}, {0x40, 64, 256, false},  {0x80, 320, 256, false},
    };
    // An empty message means that the size can be stored. With 0x80 alone the width must be 320,
    // with 0xC0 the width byte holds the width again, and the height never exceeds 255.
    for (const Case& c : cases)
        EXPECT_EQ(imageSizeProblem(c.frame, c.width, c.height).empty(), c.storable)
            << int(c.frame) << " " << c.width << "x" << c.height;
    EXPECT_EQ(imageSizeProblem(0, 300, 20),
              "An image can be at most 255 pixels wide; this one is 300 pixels wide.");
    EXPECT_EQ(imageSizeProblem(0, 20, 300),
              "An image can be at most 255 pixels high; this one is 300 pixels high.");
    EXPECT_EQ(imageSizeProblem(0x80, 319, 20),
              "A wide still image must be 320 pixels wide; this one is 319 pixels wide.");

    TTexture image;
    image.FrameFlags = 0xC0;
    // The stale width byte 9 differs from Width on purpose, so the test notices if storeImageSize
    // leaves it alone.
    image.WidthByte = 9, image.Width = 200, image.Height = 17;
    storeImageSize(image);
    EXPECT_EQ(image.WidthByte, 200);
    EXPECT_EQ(image.HeightByte, 17);
    EXPECT_EQ(image.FrameFlags, 0xC0);
}

// Every refused or failed save leaves the target, the folder and the records as they were.
TEST(SaveMainPigAs, AFailedSaveChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(PigContents&, Bytes&)> spoil;
        bool namesOldFile;
    } cases[] = {
        {"unstorable width",
         [](PigContents& p, Bytes&) {
             // The block is 256 * 1 bytes, the right length for this size, so the width is the
             // only thing left to refuse.
             p.images[0]->Width = 256, p.images[0]->Height = 1, p.images[0]->DataHandle = Bytes(256);
         },
         false},
        {"replaced block too short", [](PigContents& p, Bytes&) { p.images[0]->DataHandle = Bytes(10); },
         false},
        {"replaced sound block too short",
         [](PigContents& p, Bytes&) { p.sounds[0]->DataHandle = Bytes(999); }, false},
        {"image offset past the end", [](PigContents& p, Bytes&) { p.images[0]->DataOffset = 1 << 30; },
         true},
        {"negative image offset", [](PigContents& p, Bytes&) { p.images[3]->DataOffset = -1000000; }, true},
        {"compressed size past the end",
         [](PigContents& p, Bytes& b) {
             // Overwrites the length prefix of the compressed image in the file itself. 1 << 20 is
             // 1048576, far more than the 139640 bytes of the whole file.
             putInt32(b.data() + p.dataStart + p.images[2]->DataOffset, 1 << 20);
         },
         true},
        {"sound past the end", [](PigContents& p, Bytes&) { p.sounds[1]->Length = 80000; }, true},
        {"file cut short", [](PigContents&, Bytes& b) { b.resize(b.size() - 1); }, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Bytes bytes = buildPig(samplePig());
        writeFile(dir.file("old.pig"), bytes);
        writeText(dir.file("target.pig"), "old target");
        PigContents pig = ReadMainPig(dir.file("old.pig"));
        pig.sounds[0]->DataHandle = Bytes(1000, 3);  // a replaced record keeps its block
        // The spoiler runs after the read, since the records must be good at first, and it may
        // change the records, the bytes or both. The file is then written again so that the save
        // meets the changed bytes.
        c.spoil(pig, bytes);
        writeFile(dir.file("old.pig"), bytes);
        pig.stamp = {};  // the file is spoiled behind the reader's back on purpose: no change check
        const std::string before = snapshot(pig);
        try {
            SaveMainPigAs(dir.file("old.pig"), dir.file("target.pig"), pig);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const FileError& e) {
            // Trouble with the source data names the old file; a record that cannot be stored
            // names the target.
            EXPECT_EQ(e.file(), c.namesOldFile ? dir.file("old.pig") : dir.file("target.pig")) << c.what;
        }
        EXPECT_EQ(readText(dir.file("target.pig")), "old target") << c.what;
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"old.pig", "target.pig"})) << c.what;
        EXPECT_EQ(snapshot(pig), before) << c.what;
    }
}

TEST(SaveMainPigAs, AWriteThatFailsHalfWayChangesNothing) {
    TempDir dir;
    TestPig test;
    for (int i = 0; i < 30; ++i) test.images.push_back(plainImage("i" + std::to_string(i), 8, 8, 1));
    writeFile(dir.file("old.pig"), buildPig(test));
    PigContents pig = ReadMainPig(dir.file("old.pig"));
    pig.images[5]->DataHandle = Bytes(64, 9);
    const std::string before = snapshot(pig);
    RecordingProgress progress;
    progress.throwAtStep = 20;
    // Source and target are the same file, so a save that wrote in place would destroy its own
    // input. The throw at 20 comes after image 5, whose replacement block must still be held
    // afterwards.
    EXPECT_THROW(SaveMainPigAs(dir.file("old.pig"), dir.file("old.pig"), pig, &progress), FileError);
    // The gauge is closed exactly once even when the save is left by an exception.
    EXPECT_EQ(progress.ends, 1);
    EXPECT_EQ(snapshot(pig), before);
    EXPECT_EQ(readFile(dir.file("old.pig")), buildPig(test));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"old.pig"});
}

TEST(PatchFile, EmptyPatchIsTheTwoCounts) {
    TempDir dir;
    PigContents patch;
    // The source path can stay empty because no record needs a block from an older file.
    WritePatchFile("", dir.file("empty.yax"), patch);
    EXPECT_EQ(readFile(dir.file("empty.yax")), Bytes(8, 0));
    EXPECT_TRUE(IsPigFile(dir.file("empty.yax")));
}

TEST(PatchFile, OneImageAndOneSoundExample) {
    TempDir dir;
    PigContents patch;
    auto image = std::make_unique<TTexture>();
    image->DiskName = {'w', 'a', 'l', 'l'};
    image->Name = "wall";
    image->WidthByte = image->HeightByte = 1;  // stale bytes: the writer stores the size
    image->Width = image->Height = 64;
    image->DataHandle = pattern(64 * 64, 1);
    patch.images.push_back(std::move(image));
    auto sound = std::make_unique<TSound>();
    sound->Name = "beep";
    sound->Length = sound->DataLength = 1000;
    sound->DataHandle = pattern(1000, 2);
    patch.sounds.push_back(std::move(sound));

    WritePatchFile("", dir.file("p.yax"), patch);
    const Bytes bytes = readFile(dir.file("p.yax"));
    EXPECT_EQ(bytes.size(), 45u + 4096 + 1000);
    // 8 + 17 + 20 = 45 bytes come before the data, and the sound's block follows the image's 4096
    // bytes.
    EXPECT_EQ(patch.dataStart, 45);
    EXPECT_EQ(patch.images[0]->DataOffset, 0);
    EXPECT_EQ(patch.sounds[0]->DataOffset, 4096);
    // Skips the counts and the image header; the data offset is the last field of the 20-byte
    // sound header, at 16. In the image header the width and height bytes are at 9 and 10.
    EXPECT_EQ(getInt32(bytes.data() + 8 + 17 + 16), 4096);
    EXPECT_EQ(bytes[8 + 9], 64);
    EXPECT_EQ(bytes[8 + 10], 64);

    // Saving again, now from its own file, gives the same bytes.
    WritePatchFile(dir.file("p.yax"), dir.file("p.yax"), patch);
    EXPECT_EQ(readFile(dir.file("p.yax")), bytes);
    PigContents read = ReadPatchFile(dir.file("p.yax"));
    WritePatchFile(dir.file("p.yax"), dir.file("q.yax"), read);
    EXPECT_EQ(readFile(dir.file("q.yax")), bytes);
}

TEST(PatchFile, ReaderAlwaysTakesTheCountsAtOffsetZero) {
    TempDir dir;
    TestPig test = samplePig();
    test.headerOffset = 10000;  // a main PIG of layout 1.4 is not a patch
    writeFile(dir.file("main.pig"), buildPig(test));
    // The patch reader takes the 10000 at the start as an image count. That many headers would end
    // at 170008, but the file has only 149640 bytes.
    EXPECT_THROW(ReadPatchFile(dir.file("main.pig")), FileError);

    // The same first value would make ReadMainPig look for a header block at 10000. Here all 10000
    // headers are present, so the patch reader accepts them.
    Bytes big = counts(10000, 0);
    big.resize(8 + 10000 * 17, 0);
    writeFile(dir.file("big.yax"), big);
    PigContents patch = ReadPatchFile(dir.file("big.yax"));
    EXPECT_EQ(patch.headerOffset, 0);
    EXPECT_EQ(patch.images.size(), 10000u);
}

TEST(PatchFile, MainPigWrittenAsPatchLosesItsPrefix) {
    TempDir dir;
    TestPig test = samplePig();
    test.headerOffset = 10000;
    writeFile(dir.file("main.pig"), buildPig(test));
    PigContents pig = ReadMainPig(dir.file("main.pig"));
    WritePatchFile(dir.file("main.pig"), dir.file("p.yax"), pig);
    test.headerOffset = 0;
    EXPECT_EQ(readFile(dir.file("p.yax")), buildPig(test));
    // The PigContents now describes the patch: its header offset is 0 and its data starts at 8 +
    // 68 + 40 = 116, no longer at 10116.
    EXPECT_EQ(pig.headerOffset, 0);
    EXPECT_EQ(pig.dataStart, 8 + 4 * 17 + 2 * 20);
}

// Saving several resources into a folder, and where a PIG document's records read their data.
#include <gtest/gtest.h>

#include <filesystem>

#include "AtomicFile.h"
#include "Bitmap.h"
#include "DescTables.h"
#include "FileError.h"
#include "FileFaults.h"
#include "Picture.h"
#include "Pig.h"
#include "PigBuilder.h"
#include "PigDocument.h"
#include "ResourceExport.h"
#include "ResourceNames.h"
#include "TestSupport.h"
#include "Wav.h"

using namespace yax;
using yaxtest::Bytes;
using yaxtest::gameColors;
using yaxtest::TempDir;

namespace {

// Makes an item that writes fixed bytes. The lambda holds its own copy of them, because it runs
// later, inside saveResourcesToFolder, when the caller's temporary may be gone.
ExportItem bytesItem(const std::string& name, const Bytes& bytes) {
    return {name, [bytes](const std::string& path) { yaxtest::writeFile(path, bytes); }, ""};
}

// Puts the three kinds of call into one list, so that a test sees their order as well: start is
// kept as the negated maximum, end as 0. Six items give -6, then 1 to 6, then 0.
class CountingProgress : public Progress {
public:
    void start(const std::string&, int maximum) override { steps.push_back(-maximum); }
    void step(int position) override { steps.push_back(position); }
    void end() override { steps.push_back(0); }
    std::vector<int> steps;
};

}  // namespace

TEST(ResourceExport, WritesSafeNamesRefusesTheRestAndCountsFailures) {
    TempDir dir;
    yaxtest::RecordingReporter rec;
    const auto cwd = std::filesystem::current_path();
    const std::vector<ExportItem> items{
        bytesItem("one.bmp", {1}),
        bytesItem("../up.bmp", {2}),
        {"bad.wav", [](const std::string& path) { throw FileError(path, "write", "disk full"); }, ""},
        bytesItem("one.bmp", {3}),  // a second resource under a name already used in this run
        {"a/b", [](const std::string&) { FAIL() << "an unsafe name must not be written"; }, "entry"},
        bytesItem("two.wav", {4}),
    };
    // A folder that does not exist stops the save before anything is written.
    EXPECT_THROW(saveResourcesToFolder(dir.file("out"), items), FileError);
    // A missing folder is an error of the whole save and comes as an exception, while trouble with
    // one item goes to the reporter and the save goes on.
    EXPECT_TRUE(rec.messages.empty());

    std::filesystem::create_directory(dir.file("out"));
    CountingProgress progress;
    const ExportCounts counts = saveResourcesToFolder(dir.file("out"), items, &progress);
    // "one.bmp" and "two.wav" are written; "../up.bmp", the second "one.bmp" and "a/b" are
    // refused; "bad.wav" fails. A refused or failed item does not stop those after it, so 2 + 3 +
    // 1 accounts for all six items.
    EXPECT_EQ(counts.written, 2);
    EXPECT_EQ(counts.refused, 3);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_FALSE(counts.allWritten());
    // One message for each item not written, in item order. The third member of an item is put
    // before the quoted name, as in entry "a/b".
    EXPECT_EQ(rec.texts(),
              (std::vector<std::string>{
                  "\"../up.bmp\" is not a plain file name; not written outside " + dir.file("out/"),
                  "Cannot write \"" + dir.file("out/bad.wav") + "\": disk full",
                  "\"one.bmp\" is the name of a file already saved here; not written over it",
                  "entry \"a/b\" is not a plain file name; not written outside " + dir.file("out/"),
              }));
    // "../up.bmp" would have landed here, beside "out", had it been written.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"out"}));
    EXPECT_EQ(yaxtest::readFile(dir.file("out/one.bmp")), Bytes{1}) << "the first keeps its file";
    EXPECT_EQ(yaxtest::readFile(dir.file("out/two.wav")), Bytes{4});
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/bad.wav")));
    EXPECT_EQ(progress.steps, (std::vector<int>{-6, 1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(std::filesystem::current_path(), cwd);

    // A folder given with its separator is joined the same way.
    EXPECT_EQ(saveResourcesToFolder(dir.file("out/"), {bytesItem("three", {5})}).written, 1);
    EXPECT_EQ(yaxtest::readFile(dir.file("out/three")), Bytes{5});
}

TEST(ResourceExport, FlushesOnceAtTheEndAndReportsAFailedFlush) {
    TempDir dir;
    // Unlike bytesItem, these items write through writeFileAtomically, which flushes each file
    // itself unless a folder save puts the flush off to its end.
    const auto atomicItem = [](const std::string& name, const Bytes& bytes) {
        return ExportItem{name, [bytes](const std::string& path) { writeFileAtomically(path, bytes); }, ""};
    };
    const std::vector<ExportItem> items{atomicItem("a.wav", {1}), atomicItem("b.wav", {2, 3})};
    // Only the last flush fails: the files were renamed into place whole without one each.
    injectFileFault(FileOp::Sync, 1, EIO);
    try {
        saveResourcesToFolder(dir.path(), items);
        ADD_FAILURE() << "a failed flush must be reported";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.path()), std::string::npos) << e.what();
    }
    clearFileFaults();
    // Had each file been flushed on its own, the fault would have hit a.wav first and the list
    // would be missing it.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(yaxtest::readFile(dir.file("b.wav")), (Bytes{2, 3}));
    // Outside such a save every file is flushed on its own again.
    injectFileFault(FileOp::Sync, 1, EIO);
    EXPECT_THROW(writeFileAtomically(dir.file("c.wav"), Bytes{4}), FileError);
    clearFileFaults();
    // Here the flush comes before the rename, so its failure keeps the new name from appearing at
    // all.
    EXPECT_FALSE(std::filesystem::exists(dir.file("c.wav")));
}

TEST(ResourceExport, PigItemsWriteWhatTheSingleSaveWritesInOrder) {
    TempDir dir;
    yaxtest::TestPig pig;
    // An animation's first frame "dup" and a still image "dup_01" propose the same file; enough
    // images that they are encoded ahead while earlier ones are written, one of them damaged.
    pig.images = {yaxtest::plainImage("dup", 2, 2, 1, 0x40), yaxtest::plainImage("dup_01", 3, 1, 2),
                  yaxtest::plainImage("wall", 2, 1, 3)};
    for (int i = 0; i < 40; ++i) {
        pig.images.push_back(
            yaxtest::plainImage("img" + std::to_string(i), static_cast<std::uint8_t>(1 + i % 9),
                                static_cast<std::uint8_t>(1 + i % 5), static_cast<std::uint8_t>(i)));
        if (i == 20) pig.images.push_back(yaxtest::rleImage("broken", 8, 4, 20, 7));
    }
    pig.images[5].flags = 1;  // see-through: PNG makes index 254 transparent too
    pig.sounds = {yaxtest::testSound("laser", 5, 4), yaxtest::testSound("boom", 8, 9)};
    yaxtest::writeFile(dir.file("p.yax"), yaxtest::buildPig(pig));
    PigDocument doc = openPigDocument(dir.file("p.yax"), true);
    // Two bytes, as "wall" is 2 by 1 pixels; the replacement has to match the size of the image.
    doc.contents.images[2]->DataHandle = std::vector<std::uint8_t>{9, 8};  // replaced: no file read

    std::vector<const TTexture*> images;
    for (const auto& image : doc.contents.images) images.push_back(image.get());
    for (const PictureFormat format : {PictureFormat::Bmp, PictureFormat::Png}) {
        const std::string out = dir.file(format == PictureFormat::Png ? "png/" : "bmp/");
        const std::string single = out + "single/";
        std::filesystem::create_directories(single);
        // The items come one for each image and in the same order, with the sounds after them. The
        // comparison below depends on this when it uses one index for both images and items.
        std::vector<ExportItem> items = imageExportItems(location(doc), images, gameColors(), format);
        for (const auto& sound : doc.contents.sounds) items.push_back(soundExportItem(location(doc), *sound));
        yaxtest::RecordingReporter rec;
        CountingProgress progress;
        const ExportCounts counts = saveResourcesToFolder(out, items, &progress);
        // There are 44 images and 2 sounds, so 46 items. The damaged image is reported but still
        // counts as written, so 45 are written and none fails. The progress gets 46 steps plus the
        // start and the end, 48 entries.
        EXPECT_EQ(counts.written, static_cast<int>(items.size()) - 1);
        // Frame 0 of "dup" is saved as "dup_01", since file names count frames from 1. The still
        // image "dup_01" comes second and so is the one refused, at index 1.
        EXPECT_EQ(counts.refused, 1);
        EXPECT_EQ(progress.steps.size(), items.size() + 2);
        const std::string ext = format == PictureFormat::Png ? ".png" : ".bmp";
        EXPECT_EQ(rec.texts(),
                  (std::vector<std::string>{
                      "\"dup_01" + ext + "\" is the name of a file already saved here; not written over it",
                      "<Error reading compressed bitmap!>"}));

        // Each file as the single save writes it.
        DeferredSync quick;
        for (std::size_t i = 0; i < images.size(); ++i) {
            if (i == 1) continue;  // refused
            SaveTexturePicture(location(doc), single + items[i].fileName, *images[i], gameColors(), format);
        }
        for (const auto& sound : doc.contents.sounds)
            SaveSoundWAV(location(doc), *sound, single + sound->Name + ".wav");
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i == 1) continue;
            EXPECT_EQ(yaxtest::readFile(out + items[i].fileName),
                      yaxtest::readFile(single + items[i].fileName))
                << items[i].fileName;
        }
    }
}

TEST(ResourceExport, AnAnimationLineBringsItsFramesOnceAndTheChosenNameNamesThem) {
    TempDir dir;
    yaxtest::TestPig pig;
    // The frames are stored in reverse: 0x41 is frame 1 and 0x40 is frame 0. Hence the first frame
    // is images[1] below, and the files have to be numbered by frame and not by place in the PIG.
    pig.images = {yaxtest::plainImage("door", 2, 2, 1, 0x41), yaxtest::plainImage("door", 2, 2, 2, 0x40),
                  yaxtest::plainImage("wall", 2, 1, 3)};
    yaxtest::writeFile(dir.file("p.yax"), yaxtest::buildPig(pig));
    PigDocument doc = openPigDocument(dir.file("p.yax"), true);
    const std::vector<TTexture*> index = NameIndex(doc.contents.images);
    TTexture* first = doc.contents.images[1].get();
    TTexture* second = doc.contents.images[0].get();
    TTexture* wall = doc.contents.images[2].get();

    // The main line brings both frames; the frame line of the second frame is not saved again.
    const std::vector<ExportItem> items =
        imageLineExportItems(location(doc), index, {{first, false}, {second, true}, {wall, false}},
                             gameColors(), PictureFormat::Png);
    std::vector<std::string> names;
    for (const ExportItem& item : items) names.push_back(item.fileName);
    // The flag of a line tells whether it is a frame line (true) or a main line. Three lines give
    // three files: two from the "door" line, none from its frame line, as that frame is already
    // included, and one from "wall".
    EXPECT_EQ(names, (std::vector<std::string>{"door_01.png", "door_02.png", "wall.png"}));

    // One main line saved under a chosen name: every frame beside it, named by the chosen base.
    const SavedFrames saved =
        saveImageLine(location(doc), index, {first, false}, dir.file("gate_07.bmp"), gameColors());
    // The "_07" of the chosen name is taken as a frame number and dropped, leaving "gate"; the
    // frames become gate_01.bmp and gate_02.bmp.
    EXPECT_EQ(saved.count, 2);
    EXPECT_EQ(saved.base, "gate");
    SaveTextureBMP(location(doc), dir.file("second.bmp"), *second, gameColors());
    EXPECT_EQ(yaxtest::readFile(dir.file("gate_02.bmp")), yaxtest::readFile(dir.file("second.bmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("gate_07.bmp")));
    // A frame line is one picture under the name chosen.
    EXPECT_EQ(saveImageLine(location(doc), index, {second, true}, dir.file("one.bmp"), gameColors()).count,
              0);
    // The chosen name is used as it stands, without a frame number, and the returned count is 0
    // rather than 1 in this case.
    EXPECT_EQ(yaxtest::readFile(dir.file("one.bmp")), yaxtest::readFile(dir.file("second.bmp")));
}

// Records find their data through a path and the place in that file where the data begins. An
// opened document gives both; a new one has no file to read from, so its path is empty and its
// start is 0.
TEST(PigDocument, LocationNamesItsFileOrNoneWhenUntitled) {
    TempDir dir;
    yaxtest::TestPig pig;
    pig.images = {yaxtest::plainImage("wall", 2, 1, 3)};
    yaxtest::writeFile(dir.file("p.yax"), yaxtest::buildPig(pig));
    const PigDocument doc = openPigDocument(dir.file("p.yax"), true);
    EXPECT_EQ(location(doc).path, dir.file("p.yax"));
    EXPECT_EQ(location(doc).dataStart, doc.contents.dataStart);
    EXPECT_GT(location(doc).dataStart, 0);
    const PigDocument untitled = newPatchDocument();
    EXPECT_EQ(location(untitled).path, "");
    EXPECT_EQ(location(untitled).dataStart, 0);
}

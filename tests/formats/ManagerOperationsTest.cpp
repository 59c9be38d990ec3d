// The managers' file names, animation frames, the resource clipboard's paste, and the HOG
// Manager's Add/Replace and Delete on a document.
#include <gtest/gtest.h>

#include "FileError.h"
#include "HogEdit.h"
#include "ResourceClipboard.h"
#include "ResourceNames.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::TempDir;

namespace {

std::unique_ptr<TTexture> image(const std::string& name, std::uint8_t frame,
                                std::vector<std::uint8_t> data = {1}) {
    auto t = std::make_unique<TTexture>();
    std::copy(name.begin(), name.end(), t->DiskName.begin());
    t->FrameFlags = frame;
    t->WidthByte = static_cast<std::uint8_t>(data.size());
    t->HeightByte = 1;
    t->deriveFields();
    t->DataHandle = std::move(data);
    return t;
}

std::unique_ptr<TSound> sound(const std::string& name, std::vector<std::uint8_t> data) {
    auto s = std::make_unique<TSound>();
    std::copy(name.begin(), name.end(), s->DiskName.begin());
    s->Name = name;
    s->Length = s->DataLength = static_cast<std::int32_t>(data.size());
    s->DataHandle = std::move(data);
    return s;
}

}  // namespace

TEST(ResourceNames, ProposedFileNames) {
    EXPECT_EQ(FrameBaseName("abcdefgh"), "abcdh");
    EXPECT_EQ(FrameBaseName("abcde"), "abcde");
    EXPECT_EQ(imageFileName(*image("abc123", 0)), "abc123.bmp");
    EXPECT_EQ(imageFileName(*image("abcdefgh", 0x42)), "abcdh_03.bmp");
    EXPECT_EQ(imageFileName(*image("door", 0x40)), "door_01.bmp");
    EXPECT_EQ(imageFileName(*image("title", 0x80)), "title.bmp");
    TMusic song;
    song.Name = "song05.hmq";
    EXPECT_EQ(songFileName(song, ".hmp"), "song05.hmp");
    EXPECT_EQ(songFileName(song, ".mid"), "song05.mid");
    EXPECT_EQ(soundFileName(*sound("laser", {})), "laser.wav");
}

TEST(ResourceNames, AnimationFramesStopAtAGapOrAnotherName) {
    TextureList images;
    images.push_back(image("exp", 0x41));
    images.push_back(image("exp", 0x40));
    images.push_back(image("exp", 0x43));  // after a gap
    images.push_back(image("exp1", 0x42));
    images.push_back(image("EXP", 0x42));  // sorts among exp's frames but is another name
    const auto index = NameIndex(images);
    const auto frames = animationFrames(index, images[1].get());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], images[1].get());
    EXPECT_EQ(frames[1], images[0].get());
    EXPECT_EQ(animationFrames(index, images[0].get()).size(), 1u);  // a frame alone is a still
}

TEST(ResourceClipboard, PasteIntoPatchReplacesSameKeysAndAppends) {
    TextureList source;
    source.push_back(image("door", 0x40, {1, 2}));
    source.push_back(image("door", 0x41, {3, 4}));
    source.push_back(image("wall", 0, {5}));
    TResourceClipboard clipboard;
    clipboard.copyImages("", 0, source, {source[0].get()});
    ASSERT_EQ(clipboard.ClipboardKind, 'I');
    ASSERT_EQ(clipboard.images.size(), 2u);  // the animation with all its frames

    PigContents patch;
    patch.images.push_back(image("door", 0x41, {9}));
    patch.images.push_back(image("wall", 0, {7}));
    EXPECT_TRUE(pasteIntoPatch(clipboard, patch));
    EXPECT_TRUE(pasteIntoPatch(clipboard, patch));  // a second paste replaces the first
    ASSERT_EQ(patch.images.size(), 3u);
    EXPECT_EQ(patch.images[0]->key(), "wall000");
    EXPECT_EQ(patch.images[1]->key(), "door064");
    EXPECT_EQ(*patch.images[2]->DataHandle, (std::vector<std::uint8_t>{3, 4}));
    // Copies never share data with the clipboard.
    (*patch.images[1]->DataHandle)[0] = 99;
    EXPECT_EQ((*clipboard.images[0]->DataHandle)[0], 1);

    SoundList sounds;
    sounds.push_back(sound("laser", {1, 2, 3}));
    clipboard.copySounds("", 0, {sounds[0].get()});
    EXPECT_EQ(clipboard.ClipboardKind, 'S');
    EXPECT_TRUE(pasteIntoPatch(clipboard, patch));
    ASSERT_EQ(patch.sounds.size(), 1u);
    EXPECT_EQ(patch.sounds[0]->Length, 3);

    clipboard.copySounds("", 0, {});
    EXPECT_EQ(clipboard.ClipboardKind, ' ');
    EXPECT_FALSE(pasteIntoPatch(clipboard, patch));
}

TEST(HogDocument, AddReplaceAndDeleteKeepTheLevelListInStep) {
    TempDir dir;
    yaxtest::writeText(dir.file("LEVEL01.RDL"), "level one");
    yaxtest::writeText(dir.file("level02.rdl"), "level two");
    HogDocument doc;
    EXPECT_TRUE(addToHogDocument(doc, dir.file("LEVEL01.RDL")).added);
    EXPECT_TRUE(addToHogDocument(doc, dir.file("level02.rdl")).added);
    auto replaced = addToHogDocument(doc, dir.file("LEVEL01.RDL"));
    EXPECT_FALSE(replaced.added);
    EXPECT_EQ(replaced.entry->Name, "level01.rdl");
    EXPECT_EQ(doc.Mission.Levels, (std::vector<std::string>{"level01.rdl", "level02.rdl"}));
    EXPECT_TRUE(doc.HogModified);

    doc.Mission.Levels[0] = "LEVEL01.RDL";  // the mission may name it in capitals
    deleteFromHogDocument(doc, 0);
    EXPECT_EQ(doc.Mission.Levels, std::vector<std::string>{"level02.rdl"});
    ASSERT_EQ(doc.Entries.size(), 1u);

    // A song file that cannot be read changes nothing.
    yaxtest::writeText(dir.file("bad.hmp"), "short");
    EXPECT_THROW(addToHogDocument(doc, dir.file("bad.hmp")), FileError);
    EXPECT_EQ(doc.Entries.size(), 1u);
    EXPECT_TRUE(doc.Songs.empty());
}

TEST(ResourceClipboard, SongsPastedIntoAHogAreWrittenFromMemory) {
    TempDir dir;
    MusicList source;
    source.push_back(std::make_unique<TMusic>());
    source[0]->Name = source[0]->DiskName = "game01.hmp";
    source[0]->Song = std::make_unique<THMPFile>();
    source[0]->Song->Header[0] = 'H';
    source[0]->Song->TotalLength = 776;
    source[0]->Size = 1176;
    TResourceClipboard clipboard;
    clipboard.copySongs("", {source[0].get()});
    ASSERT_EQ(clipboard.ClipboardKind, 'M');

    HogEntryList entries;
    MusicList songs;
    entries.push_back(std::make_unique<THogDirEntry>("game01.hmp", 5, 20));
    entries.push_back(std::make_unique<THogDirEntry>("other.txt", 0, 0));
    entries[1]->SourcePath = dir.file("none");
    yaxtest::writeFile(dir.file("none"), {});
    EXPECT_TRUE(pasteIntoHog(clipboard, entries, songs));
    EXPECT_TRUE(pasteIntoHog(clipboard, entries, songs));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]->Name, "game01.hmp");
    EXPECT_EQ(entries[1]->SourcePath, THogDirEntry::kSongInMemory);
    ASSERT_EQ(songs.size(), 1u);
    // Saved to disk before the HOG is saved: the song in memory, as a HOG save writes it.
    saveHogEntryToFile(*entries[1], songs, "", dir.file("saved.hmp"));
    EXPECT_EQ(yaxtest::readFile(dir.file("saved.hmp")), songs[0]->Song->toBytes());

    WriteHogFile(dir.file("out.hog"), entries, songs, "");
    const auto written = ReadHogDirectory(dir.file("out.hog"));
    ASSERT_EQ(written.entries.size(), 2u);
    EXPECT_EQ(written.entries[1]->Size, 776 + 400);
    EXPECT_FALSE(pasteIntoPatch(clipboard, *std::make_unique<PigContents>()));
}

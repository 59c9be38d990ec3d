// The managers' file names, animation frames, the resource clipboard's copy and paste, the
// Image and Sound Managers' Replace, and the HOG Manager's Add/Replace and Delete on a document.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "BinaryFile.h"
#include "DescTables.h"
#include "FileError.h"
#include "HogDocument.h"
#include "PigBuilder.h"
#include "PigDocument.h"
#include "ResourceClipboard.h"
#include "ResourceEdit.h"
#include "ResourceNames.h"
#include "SongFixtures.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::gameColors;
using yaxtest::TempDir;

namespace {

// Runs the managers' operations on small records in memory and on files in a temporary folder:
// proposing file names, collecting animation frames, copying and pasting through the clipboard,
// editing and saving HOG documents, and replacing image and sound data. The records carry distinct
// data bytes, so a test can tell afterwards which copy survived. Pasting and adding replace by key
// or name, and the expected lists therefore pin down order as well as content. For HOG documents
// the entries, the songs, the mission's level list and the modified flags have to change together,
// or not at all when an operation fails.
std::unique_ptr<TTexture> image(const std::string& name, std::uint8_t frame,
                                std::vector<std::uint8_t> data = {1}) {
    auto t = std::make_unique<TTexture>();
    std::copy(name.begin(), name.end(), t->DiskName.begin());
    t->FrameFlags = frame;
    // The image is one row with a pixel per data byte, and the width is held in a byte, so data
    // must stay below 256 bytes. It is read here, before the data are moved away below.
    t->WidthByte = static_cast<std::uint8_t>(data.size());
    t->HeightByte = 1;
    // Fills the fields that lookups and keys use, such as Name, from the raw bytes set above.
    t->deriveFields();
    t->DataHandle = std::move(data);
    return t;
}

std::unique_ptr<TSound> sound(const std::string& name, std::vector<std::uint8_t> data) {
    auto s = std::make_unique<TSound>();
    std::copy(name.begin(), name.end(), s->DiskName.begin());
    // Set by hand, unlike in image(), because no call here derives it from DiskName.
    s->Name = name;
    s->Length = s->DataLength = static_cast<std::int32_t>(data.size());
    s->DataHandle = std::move(data);
    return s;
}

// A picture whose every pixel differs from its neighbours, using neither 254 nor 255.
Dib patternedPicture(int width, int height) {
    Dib picture = makeDib(width, height, gameColors(), 0);
    // Values step by 1 across and 7 down, so a window shifted by one pixel is noticed: (16, 8)
    // holds 72, (17, 8) holds 73 and (16, 9) holds 79.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.row(y)[x] = static_cast<std::uint8_t>((x + 7 * y) % 250);
    return picture;
}

}  // namespace

TEST(ResourceNames, ProposedFileNames) {
    // A name longer than five characters keeps its first four and its last. With a suffix such as
    // "_03" the result is at most eight characters long.
    EXPECT_EQ(FrameBaseName("abcdefgh"), "abcdh");
    EXPECT_EQ(FrameBaseName("abcde"), "abcde");
    EXPECT_EQ(imageFileName(*image("abc123", 0)), "abc123.bmp");
    // The number in the file name is the frame byte less 0x40, plus one: 0x42 gives 03 and 0x64
    // gives 37. From 0x65 on the byte is no frame and the full name is used.
    EXPECT_EQ(imageFileName(*image("abcdefgh", 0x42)), "abcdh_03.bmp");
    EXPECT_EQ(imageFileName(*image("door", 0x40)), "door_01.bmp");
    EXPECT_EQ(imageFileName(*image("title", 0x80)), "title.bmp");
    EXPECT_EQ(imageFileName(*image("abcdefgh", 0x64)), "abcdh_37.bmp");  // the last frame byte
    EXPECT_EQ(imageFileName(*image("abcdefgh", 0x65)), "abcdefgh.bmp");
    // A list line: a frame line or an animation's main line as its frame file, others by name.
    EXPECT_EQ(imageLineFileName(*image("abcdefgh", 0x42), false),
              "abcdefgh.bmp");  // a lone frame shown as a still
    EXPECT_EQ(imageLineFileName(*image("abcdefgh", 0x42), true), "abcdh_03.bmp");
    EXPECT_EQ(imageLineFileName(*image("door", 0x40), false), "door_01.bmp");
    EXPECT_TRUE(isAnimationLine(*image("door", 0x40), false));
    EXPECT_FALSE(isAnimationLine(*image("door", 0x40), true));
    // The frame files' base from the name chosen for an animation.
    const std::pair<const char*, const char*> chosen[] = {
        {"abcdh_03", "abcdh"}, {"abc_03", "abc"},  {"a_01", "a"}, {"mydoor", "mydor"},
        {"abc_3", "abc_3"},    {"ab_x1", "ab_x1"}, {"", ""}};
    // An underscore with two digits is taken off the end first; whatever remains is shortened like
    // any frame base. "mydoor" becomes "mydo" plus "r", while "_3" and "_x1" are not frame
    // suffixes and stay.
    for (const auto& [name, base] : chosen) EXPECT_EQ(frameBaseOfChosenName(name), base) << name;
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
    // Keys are the name followed by the frame byte as three decimal digits: exp064, exp065,
    // EXP066, exp067, exp1066. The last comes after exp067 because "1" sorts after "0".
    const auto index = NameIndex(images);
    // Sorted by key without regard to case.
    EXPECT_EQ(index, (std::vector<TTexture*>{images[1].get(), images[0].get(), images[4].get(),
                                             images[2].get(), images[3].get()}));
    // The walk takes 064 and 065, then meets EXP066. Its number fits but its name differs in case,
    // so it ends the animation and exp067 is not reached.
    const auto frames = animationFrames(index, images[1].get());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], images[1].get());
    EXPECT_EQ(frames[1], images[0].get());
    EXPECT_EQ(animationFrames(index, images[0].get()).size(), 1u);  // a frame alone is a still

    TextureList more;
    for (std::uint8_t frame : {0x40, 0x41, 0x42}) more.push_back(image("door", frame));
    more.push_back(image("lamp", 0));
    more.push_back(image("lamp", 0x41));
    const auto moreIndex = NameIndex(more);
    EXPECT_EQ(animationFrames(moreIndex, more[0].get()).size(), 3u);
    // Only a first frame starts an animation: neither a later frame nor a still of that name.
    EXPECT_EQ(animationFrames(moreIndex, more[1].get()).size(), 1u);
    EXPECT_EQ(animationFrames(moreIndex, more[3].get()).size(), 1u);
}

TEST(ResourceClipboard, EveryCopyReplacesWhatWasThereEvenWithNothingChosen) {
    TextureList images;
    images.push_back(image("wall", 0));
    images.push_back(image("door", 0));
    SoundList sounds;
    sounds.push_back(sound("laser", {1}));
    MusicList songs;
    songs.push_back(std::make_unique<TMusic>());
    songs[0]->Name = songs[0]->DiskName = "game01.hmp";
    songs[0]->Song = std::make_unique<THMPFile>();

    TResourceClipboard clipboard;
    // Counts all three lists together, so a record left behind by a copy of another kind shows up
    // in the total.
    auto held = [&] { return clipboard.images.size() + clipboard.sounds.size() + clipboard.songs.size(); };
    const struct {
        char kind;
        std::function<void(bool)> copy;  // with one record chosen, or none
    } copies[] = {
        {'I',
         [&](bool one) {
             clipboard.copyImages(
                 {}, images,
                 one ? std::vector<const TTexture*>{images[1].get()} : std::vector<const TTexture*>{});
         }},
        {'M',
         [&](bool one) {
             clipboard.copySongs(
                 "", one ? std::vector<const TMusic*>{songs[0].get()} : std::vector<const TMusic*>{});
         }},
        {'S',
         [&](bool one) {
             clipboard.copySounds(
                 {}, one ? std::vector<const TSound*>{sounds[0].get()} : std::vector<const TSound*>{});
         }},
    };
    // The clipboard is carried over from one kind to the next without being cleared. A count of 1
    // after the second copy shows that neither the earlier kind nor the first copy remains.
    for (const auto& c : copies) {
        // Twice, after a copy of another kind: one record is held.
        c.copy(true);
        c.copy(true);
        EXPECT_EQ(clipboard.ClipboardKind, c.kind);
        EXPECT_EQ(held(), 1u) << c.kind;
    }
    for (const auto& c : copies) {
        // Puts an image on the clipboard first, so that the empty copy has something to remove,
        // whatever its own kind.
        copies[0].copy(true);
        c.copy(false);
        EXPECT_EQ(clipboard.ClipboardKind, ' ') << c.kind;
        EXPECT_EQ(held(), 0u) << c.kind;
    }
}

TEST(ResourceClipboard, PasteIntoPatchReplacesSameKeysAndAppends) {
    TextureList source;
    source.push_back(image("door", 0x40, {1, 2}));
    source.push_back(image("door", 0x41, {3, 4}));
    source.push_back(image("wall", 0, {5}));
    TResourceClipboard clipboard;
    // Only the first frame is chosen; the second is found through the full list passed beside it.
    clipboard.copyImages({}, source, {source[0].get()});
    ASSERT_EQ(clipboard.ClipboardKind, 'I');
    ASSERT_EQ(clipboard.images.size(), 2u);  // the animation with all its frames

    PigContents patch;
    // The patch holds the clipboard's second frame with other data, and a wall that the clipboard
    // lacks. The frame must go and come back at the end with data {3, 4}, while the wall moves up
    // to the front.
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
    clipboard.copySounds({}, {sounds[0].get()});
    EXPECT_EQ(clipboard.ClipboardKind, 'S');
    // "lasers" begins with the pasted name but is another key, so it has to survive the paste.
    patch.sounds.push_back(sound("lasers", {9}));
    patch.sounds.push_back(sound("laser", {9}));
    EXPECT_TRUE(pasteIntoPatch(clipboard, patch));
    ASSERT_EQ(patch.sounds.size(), 2u);
    EXPECT_EQ(patch.sounds[0]->Name, "lasers");
    // The length of 3 comes from the pasted sound; the one it replaced had a single byte.
    EXPECT_EQ(patch.sounds[1]->Length, 3);

    clipboard.copySounds({}, {});
    EXPECT_EQ(clipboard.ClipboardKind, ' ');
    EXPECT_FALSE(pasteIntoPatch(clipboard, patch));
}

TEST(ResourceClipboard, APasteOfRepeatedKeysRemovesTheFirstMatchForEachRecordInTurn) {
    TResourceClipboard clipboard;
    SoundList chosen;
    for (const char* name : {"a", "a", "d", "b"}) chosen.push_back(sound(name, {2}));
    clipboard.copySounds({}, {chosen[0].get(), chosen[1].get(), chosen[2].get(), chosen[3].get()});
    PigContents patch;
    // Byte 1 marks the old records and byte 2 the pasted ones. The old list a, b, a, c loses its
    // first "a" to the first record. The second removes the other old "a", which now stands before
    // the pasted one. "d" matches nothing, and "b" removes the old "b", leaving c, a, a, d, b.
    for (const char* name : {"a", "b", "a", "c"}) patch.sounds.push_back(sound(name, {1}));
    ASSERT_TRUE(pasteIntoPatch(clipboard, patch));
    // Each record removes the first of its name left at that moment, then is appended.
    std::vector<std::string> names, from;
    for (const auto& s : patch.sounds) {
        names.push_back(s->Name);
        from.push_back((*s->DataHandle)[0] == 2 ? "copy" : "old");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"c", "a", "a", "d", "b"}));
    EXPECT_EQ(from, (std::vector<std::string>{"old", "copy", "copy", "copy", "copy"}));
}

TEST(ResourceClipboard, CopyIntoNewPatchWritesWhatCopyPasteAndSaveWrite) {
    TempDir dir;
    yaxtest::TestPig source;
    source.headerOffset = 10000;
    source.images = {
        yaxtest::plainImage("wall01", 4, 2, 10),       yaxtest::plainImage("door01", 2, 2, 20, 0x40),
        yaxtest::plainImage("door01", 2, 2, 30, 0x41), yaxtest::plainImage("door01", 2, 2, 31, 0x42),
        yaxtest::rleImage("gun01", 8, 8, 40, 50),      yaxtest::plainImage("title", 64, 1, 60, 0x80)};
    source.sounds = {yaxtest::testSound("laser", 100, 1), yaxtest::testSound("door1", 7, 2),
                     yaxtest::testSound("laser", 3, 3)};
    // Makes the stored data length 5 while the sound keeps its length of 7, so the comparison
    // below also covers a sound whose two lengths differ.
    source.sounds[1].dataLength = 5;
    source.reverseData = true;
    yaxtest::writeFile(dir.file("main.pig"), yaxtest::buildPig(source));
    const PigDocument doc = openPigDocument(dir.file("main.pig"), false);
    // Turns positions in the opened document into pointers to its records, which are valid only
    // while that document lives.
    auto imagesAt = [&](std::vector<int> at) {
        std::vector<const TTexture*> chosen;
        for (int i : at) chosen.push_back(doc.contents.images[static_cast<std::size_t>(i)].get());
        return chosen;
    };
    auto soundsAt = [&](std::vector<int> at) {
        std::vector<const TSound*> chosen;
        for (int i : at) chosen.push_back(doc.contents.sounds[static_cast<std::size_t>(i)].get());
        return chosen;
    };
    // In the second case the sounds are laser, the other laser, door1 and the first laser again.
    // Each later laser pushes out the earlier one, so door1 and then the first laser remain.
    const struct {
        std::vector<int> images, sounds;
    } cases[] = {
        {{1, 4}, {1}},                 // an animation brings its frames
        {{2, 1, 0, 2}, {0, 2, 1, 0}},  // repeated keys: later copies replace earlier ones
        {{5, 3}, {}},
        {{}, {2}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        PigContents pasted;
        TResourceClipboard clipboard;
        clipboard.copyImages(location(doc), doc.contents.images, imagesAt(c.images));
        pasteIntoPatch(clipboard, pasted);
        clipboard.copySounds(location(doc), soundsAt(c.sounds));
        pasteIntoPatch(clipboard, pasted);
        // The pasted records hold their own data, so no source file is named for the save.
        WritePatchFile("", dir.file("pasted.yax"), pasted);

        PigContents direct =
            copyIntoNewPatch(doc.contents, dir.file("main.pig"), imagesAt(c.images), soundsAt(c.sounds));
        // These copies carry no data. The save below must be given the source file, since that is
        // where the bytes are read from.
        for (const auto& image : direct.images) EXPECT_FALSE(image->DataHandle);
        WritePatchFile(dir.file("main.pig"), dir.file("direct.yax"), direct);
        EXPECT_EQ(yaxtest::readFile(dir.file("direct.yax")), yaxtest::readFile(dir.file("pasted.yax")))
            << c.images.size() << " images, " << c.sounds.size() << " sounds";
    }

    // The data are read at the save: a source that changed since, or lost its data, is refused
    // with the source named, and no patch appears.
    PigContents stale = copyIntoNewPatch(doc.contents, dir.file("main.pig"), imagesAt({0}), {});
    std::filesystem::resize_file(dir.file("main.pig"), 10100);
    for (const char* name : {"stale.yax", "cut.yax"}) {
        // The first round is refused because the source no longer matches the stamp. With the
        // stamp cleared that check has nothing to go by, and the refusal has to come from the data
        // that are gone.
        if (std::string(name) == "cut.yax") stale.stamp = {};
        try {
            WritePatchFile(dir.file("main.pig"), dir.file(name), stale);
            // ADD_FAILURE notes the failure and carries on, so the second name is still tried and
            // the check for a left-over file still runs.
            ADD_FAILURE() << name << " was written";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(dir.file("main.pig")), std::string::npos) << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file(name)));
    }
}

// The Image Manager removes for every clipboard image first and appends afterwards: two images
// of one key on the clipboard both arrive, where a patch document keeps only the second.
TEST(ResourceClipboard, TheImageManagerRemovesForEveryRecordBeforeItAppends) {
    TextureList source;
    // Bytes 2 and 3 go to two images called "a" and byte 4 to "b", so that name and byte together
    // identify each record in the results.
    for (std::uint8_t data : {2, 3, 4}) source.push_back(image(data == 4 ? "b" : "a", 0, {data}));
    TResourceClipboard clipboard;
    clipboard.copyImages({}, source, {source[0].get(), source[1].get(), source[2].get()});
    auto shown = [](const PigContents& pig) {
        std::vector<std::string> out;
        // Reads the first data byte, so each image in the list must have its data in memory.
        for (const auto& t : pig.images) out.push_back(t->Name + std::to_string((*t->DataHandle)[0]));
        return out;
    };
    PigContents single;
    single.images.push_back(image("a", 0, {1}));
    PigContents singlePatch;
    singlePatch.images.push_back(image("a", 0, {1}));
    ASSERT_TRUE(pasteIntoImageManager(clipboard, single));
    ASSERT_TRUE(pasteIntoPatch(clipboard, singlePatch));
    // The old a1 is removed before anything is appended, so a2 and a3 never meet a removal and
    // both stay.
    EXPECT_EQ(shown(single), (std::vector<std::string>{"a2", "a3", "b4"}));
    // Here a2 is already in the list when the turn of a3 comes, and is removed as the match for
    // its key.
    EXPECT_EQ(shown(singlePatch), (std::vector<std::string>{"a3", "b4"}));

    clipboard.copySounds({}, {});
    EXPECT_FALSE(pasteIntoImageManager(clipboard, single));
}

TEST(HogDocument, AddingManyFilesAtOnceGivesWhatAddingEachInTurnGives) {
    TempDir dir;
    for (const char* name : {"a.txt", "B.TXT", "level01.rdl", "sub/a.txt", "b.txt"}) {
        // Needed for "sub/a.txt"; for the other names the folder exists already and the call does
        // nothing.
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        yaxtest::writeText(dir.file(name), name);
    }
    // Names are compared in lower case and without their folder, so five files make three entries:
    // sub/a.txt takes over a.txt, and b.txt takes over B.TXT.
    const std::vector<std::string> paths{dir.file("a.txt"), dir.file("B.TXT"), dir.file("level01.rdl"),
                                         dir.file("sub/a.txt"), dir.file("b.txt")};
    HogDocument one, all;
    for (const std::string& path : paths) addToHogDocument(one, path);
    addFilesToHogDocument(all, paths);
    ASSERT_EQ(all.Entries.size(), one.Entries.size());
    for (std::size_t i = 0; i < one.Entries.size(); ++i) {
        EXPECT_EQ(all.Entries[i]->Name, one.Entries[i]->Name);
        // The names alone would match whichever file won; the source path shows that both ways let
        // the same file win.
        EXPECT_EQ(all.Entries[i]->SourcePath, one.Entries[i]->SourcePath);
    }
    EXPECT_EQ(all.Entries.size(), 3u);  // a later file of a taken name replaces that entry
    EXPECT_EQ(all.Mission.Levels, one.Mission.Levels);
    EXPECT_TRUE(all.HogModified);
}

TEST(HogDocument, AddReplaceAndDeleteKeepTheLevelListInStep) {
    TempDir dir;
    yaxtest::writeText(dir.file("LEVEL01.RDL"), "level one");
    yaxtest::writeText(dir.file("level02.rdl"), "level two");
    HogDocument doc;
    EXPECT_TRUE(addToHogDocument(doc, dir.file("LEVEL01.RDL")).added);
    EXPECT_TRUE(addToHogDocument(doc, dir.file("level02.rdl")).added);
    // The file's name is put in lower case before the lookup, so it finds the entry added above.
    // The level list must not gain a second level01.rdl.
    auto replaced = addToHogDocument(doc, dir.file("LEVEL01.RDL"));
    EXPECT_FALSE(replaced.added);
    EXPECT_EQ(replaced.entry->Name, "level01.rdl");
    EXPECT_EQ(doc.Mission.Levels, (std::vector<std::string>{"level01.rdl", "level02.rdl"}));
    EXPECT_TRUE(doc.HogModified);

    doc.Mission.Levels[0] = "LEVEL01.RDL";  // the mission may name it in capitals
    // The level is matched without regard to case, so the capitals set above do not keep it in the
    // list.
    deleteFromHogDocument(doc, 0);
    EXPECT_EQ(doc.Mission.Levels, std::vector<std::string>{"level02.rdl"});
    ASSERT_EQ(doc.Entries.size(), 1u);
    // Only an entry of exactly that name is replaced.
    doc.Entries[0]->Name = "LEVEL02.RDL";
    EXPECT_TRUE(addToHogDocument(doc, dir.file("level02.rdl")).added);
    // The entry in capitals did not match, so the new one was appended at index 1. Deleting it
    // leaves the single entry that the next checks count on.
    deleteFromHogDocument(doc, 1);
    doc.Entries[0]->Name = "level02.rdl";

    // A song file that cannot be read changes nothing.
    yaxtest::writeText(dir.file("bad.hmp"), "short");
    // The song has to be read before an entry is added or replaced; otherwise the failure would
    // leave an entry without its song.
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
    // The bytes written for a song come to TotalLength plus 400, here 776 + 400 = 1176, which is
    // also the size given to the record below.
    source[0]->Song->TotalLength = 776;
    source[0]->Size = 1176;
    TResourceClipboard clipboard;
    clipboard.copySongs("", {source[0].get()});
    ASSERT_EQ(clipboard.ClipboardKind, 'M');

    HogEntryList entries;
    MusicList songs;
    // Stands for an entry already in a HOG. It has the pasted song's name, so the paste removes it
    // and other.txt moves to the front.
    entries.push_back(std::make_unique<THogDirEntry>("game01.hmp", 5, 20));
    entries.push_back(std::make_unique<THogDirEntry>("other.txt", 0, 0));
    // An entry needs somewhere to read from, and the save below names no source HOG, so this one
    // gets an empty file of its own.
    entries[1]->SourcePath = dir.file("none");
    yaxtest::writeFile(dir.file("none"), {});
    EXPECT_TRUE(pasteIntoHog(clipboard, entries, songs));
    // The second paste has to replace both the entry and its song record; a song left over would
    // make two.
    EXPECT_TRUE(pasteIntoHog(clipboard, entries, songs));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]->Name, "game01.hmp");
    EXPECT_EQ(entries[1]->SourcePath, THogDirEntry::kSongInMemory);
    EXPECT_EQ(entries[1]->Size, 1176);  // the size the HOG Manager shows until the save
    ASSERT_EQ(songs.size(), 1u);
    // Saved to disk before the HOG is saved: the song in memory, as a HOG save writes it.
    saveHogEntryToFile(*entries[1], songs, "", dir.file("saved.hmp"));
    EXPECT_EQ(yaxtest::readFile(dir.file("saved.hmp")), songs[0]->Song->toBytes());
    // Without its song record there is nothing to write: refused, and no file is left.
    yaxtest::writeFile(dir.file("any.hog"), std::vector<std::uint8_t>(2000, 1));
    // The HOG named here exists and holds 2000 bytes, so reading from it would succeed. The call
    // must still throw, because the entry's data belong to a song that is not in the list.
    EXPECT_THROW(saveHogEntryToFile(*entries[1], MusicList{}, dir.file("any.hog"), dir.file("lost.hmp")),
                 FileError);
    EXPECT_FALSE(fileExists(dir.file("lost.hmp")));

    WriteHogFile(dir.file("out.hog"), entries, songs, "");
    const auto written = ReadHogDirectory(dir.file("out.hog"));
    ASSERT_EQ(written.entries.size(), 2u);
    EXPECT_EQ(written.entries[1]->Size, 776 + 400);
    // A patch takes no songs, so the paste reports false. The temporary is dereferenced to give an
    // object that can be changed, and it lives until the statement ends.
    EXPECT_FALSE(pasteIntoPatch(clipboard, *std::make_unique<PigContents>()));
}

TEST(HogDocument, SongFilesBecomeSongsInMemoryAndGoWithTheirEntry) {
    TempDir dir;
    // One track that holds just its end marker after a delta of 0, with a length of 7 seconds that
    // must reach the song record.
    const THMPFile song =
        songtest::makeSong({songtest::cat({songtest::hmpDelta(0), songtest::endOfTrack()})}, 7);
    yaxtest::writeFile(dir.file("Game02.HMP"), song.toBytes());
    HogDocument doc;
    auto added = addToHogDocument(doc, dir.file("Game02.HMP"));
    // The entry's size counts the bytes of the song file, while the record's size below is the
    // song's own TotalLength.
    EXPECT_EQ(added.entry->Size, static_cast<std::int32_t>(song.toBytes().size()));
    ASSERT_EQ(doc.Songs.size(), 1u);
    // The reference is used again after the replacement below, so replacing a song must update
    // this record in place and not swap in a new one.
    TMusic& record = *doc.Songs[0];
    EXPECT_EQ(record.Name, "game02.hmp");
    ASSERT_TRUE(record.Song);
    EXPECT_EQ(record.Song->Tracks[0].Data, song.Tracks[0].Data);
    EXPECT_EQ(record.Size, song.TotalLength);
    EXPECT_EQ(record.Seconds, 7);

    // As if read from a HOG: a replacement's data come from the start of its file.
    doc.Entries[0]->DataPos = record.DataPos = 50;
    // Leaves the record as one whose song is not loaded, so the check after the replacement shows
    // that the song was read again.
    record.Song.reset();
    EXPECT_FALSE(addToHogDocument(doc, dir.file("Game02.HMP")).added);
    EXPECT_EQ(doc.Entries[0]->DataPos, 0);
    EXPECT_EQ(record.DataPos, 0);
    EXPECT_TRUE(record.Song);

    // Adding the files set the flag; clearing it here makes the deletion the only thing that can
    // set it again.
    doc.HogModified = false;
    deleteFromHogDocument(doc, 0);
    EXPECT_TRUE(doc.Entries.empty());
    EXPECT_TRUE(doc.Songs.empty());
    EXPECT_TRUE(doc.HogModified);
}

TEST(HogDocument, SaveNamesTheDocumentAndWritesItsMission) {
    TempDir dir;
    yaxtest::writeText(dir.file("Level01.RDL"), "level one");
    HogDocument doc;
    addToHogDocument(doc, dir.file("Level01.RDL"));
    // Besides the HOG, the save writes a mission file with the same base name and the extension
    // MSN, and clears both modified flags.
    saveHogDocument(doc, dir.file("new.hog"));
    EXPECT_EQ(doc.FileName, dir.file("new.hog"));
    EXPECT_FALSE(doc.HogModified);
    EXPECT_FALSE(doc.Mission.MsnModified);
    // A document that was never given a mission name or type gets "untitled" and "normal". The
    // level count is followed by one name per line, each line ending in CR LF.
    EXPECT_EQ(yaxtest::readText(dir.file("new.MSN")),
              "name = untitled\r\ntype = normal\r\nnum_levels = 1\r\nlevel01.rdl\r\n");

    HogDocument again = openHogDocument(dir.file("new.hog"));
    ASSERT_EQ(again.Entries.size(), 1u);
    EXPECT_EQ(again.Entries[0]->Name, "level01.rdl");
    EXPECT_EQ(again.Mission.Levels, std::vector<std::string>{"level01.rdl"});
    EXPECT_FALSE(again.Mission.MsnModified);
    EXPECT_FALSE(again.HogModified);

    yaxtest::writeText(dir.file("notes.hog"), "some plain text, long enough to be anything");
    try {
        openHogDocument(dir.file("notes.hog"));
        FAIL() << "a text file opened as a HOG";
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), dir.file("notes.hog"));
    }
}

// The game's main HOG has no mission: none is read, kept in step or written.
TEST(HogDocument, TheMainHogHasNoMissionAndSavesWithItsCaption) {
    TempDir dir;
    yaxtest::writeText(dir.file("level01.rdl"), "level one");
    HogDocument doc;
    addToHogDocument(doc, dir.file("level01.rdl"));
    saveHogDocument(doc, dir.file("descent.hog"));
    // The ordinary save above also wrote a mission. It is removed so that the last check can tell
    // whether saving the main HOG writes one.
    std::filesystem::remove(dir.file("descent.MSN"));

    HogDocument main = openMainHogDocument(dir.file("descent.hog"));
    EXPECT_TRUE(main.main);
    // For an ordinary document this would put level01.rdl in the level list; for the main HOG the
    // list stays empty.
    addToHogDocument(main, dir.file("level01.rdl"));
    EXPECT_TRUE(main.Mission.Levels.empty());
    // Records the captions and the end of the progress calls in order, so a second start or a
    // missing end changes the list.
    struct Captions : Progress {
        std::vector<std::string> seen;
        void start(const std::string& caption, int) override { seen.push_back(caption); }
        void step(int) override {}
        void end() override { seen.push_back("end"); }
    } progress;
    saveHogDocument(main, dir.file("copy.hog"), &progress);
    EXPECT_EQ(progress.seen, (std::vector<std::string>{"Saving main HOG file", "end"}));
    EXPECT_EQ(main.FileName, dir.file("copy.hog"));
    EXPECT_FALSE(main.HogModified);
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy.MSN")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("descent.MSN")));
}

TEST(HogDocument, ANameTheFieldCannotHoldIsRefusedNotCut) {
    TempDir dir;
    yaxtest::writeText(dir.file("twelve_c.rdl"), "fits");       // 12 characters
    yaxtest::writeText(dir.file("thirteen.char"), "too long");  // 13
    HogDocument doc;
    EXPECT_TRUE(addToHogDocument(doc, dir.file("twelve_c.rdl")).added);
    // The accepted file set the flag. It is cleared so that the check at the end can show that a
    // refused file leaves it alone.
    doc.HogModified = false;
    try {
        addToHogDocument(doc, dir.file("thirteen.char"));
        // FAIL leaves the test at once, so the checks after the try block run only when the name
        // was refused.
        FAIL() << "a 13-character name was added";
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), dir.file("thirteen.char"));
        EXPECT_NE(std::string(e.what()).find("\"thirteen.char\" is longer than the 12 characters"),
                  std::string::npos)
            << e.what();
    }
    ASSERT_EQ(doc.Entries.size(), 1u);
    EXPECT_EQ(doc.Mission.Levels, std::vector<std::string>{"twelve_c.rdl"});
    EXPECT_FALSE(doc.HogModified);
}

TEST(HogDocument, AFailedSaveLeavesTheDocumentAndTheFilesAsTheyWere) {
    TempDir dir;
    yaxtest::writeText(dir.file("level01.rdl"), "level one");
    yaxtest::writeText(dir.file("level02.rdl"), "level two");
    HogDocument doc;
    addToHogDocument(doc, dir.file("level01.rdl"));
    // Gives the document its file names and leaves a complete HOG and mission on disk, which the
    // failed saves must not touch.
    saveHogDocument(doc, dir.file("a.hog"));
    const std::string hogBefore = yaxtest::readText(dir.file("a.hog"));
    const std::string msnBefore = yaxtest::readText(dir.file("a.MSN"));

    // The replacement file of a new entry goes away before the save: writing the HOG fails.
    addToHogDocument(doc, dir.file("level02.rdl"));
    // Gives the mission a change to save as well, so a mission written before the HOG fails would
    // show in a.MSN.
    doc.Mission.MissionName = "changed";
    doc.Mission.MsnModified = true;
    std::remove(dir.file("level02.rdl").c_str());
    // The first target is the document's own file and the second a new name. After both, the
    // document must still be called a.hog and count as modified.
    for (const char* target : {"a.hog", "b.hog"}) {
        EXPECT_THROW(saveHogDocument(doc, dir.file(target)), FileError) << target;
        EXPECT_EQ(doc.FileName, dir.file("a.hog"));
        EXPECT_TRUE(doc.HogModified);
        EXPECT_TRUE(doc.Mission.MsnModified);
        EXPECT_EQ(doc.Mission.MsnFileName, dir.file("a.MSN"));
        EXPECT_EQ(doc.Entries.size(), 2u);
        EXPECT_EQ(doc.Entries[1]->SourcePath, dir.file("level02.rdl"));
    }
    EXPECT_EQ(yaxtest::readText(dir.file("a.hog")), hogBefore);
    EXPECT_EQ(yaxtest::readText(dir.file("a.MSN")), msnBefore);
    // The whole folder is compared, so a b.hog, its mission or a temporary file left by a failed
    // save would be found.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.MSN", "a.hog", "level01.rdl"}));
}

TEST(ResourceEdit, ImportDefaultsKeepTheImageSizeWithinTheDialogLimits) {
    // Width is held to 1 through 320 and height to 1 through 200, each by itself: 400 x 250
    // becomes 320 x 200 and 0 x 0 becomes 1 x 1.
    const struct {
        std::uint16_t width, height;
        int choiceWidth, choiceHeight;
    } cases[] = {{64, 64, 64, 64}, {320, 200, 320, 200}, {0, 0, 1, 1}, {400, 250, 320, 200}};
    for (const auto& c : cases) {
        TTexture target;
        target.Width = c.width;
        target.Height = c.height;
        const ImportChoice choice = defaultImportChoice(target);
        EXPECT_EQ(choice.width, c.choiceWidth) << c.width;
        EXPECT_EQ(choice.height, c.choiceHeight) << c.height;
        EXPECT_TRUE(choice.stretch);
    }
}

TEST(ResourceEdit, ImportStretchesTheWholePictureOrCutsAnUnscaledWindow) {
    const Dib picture = patternedPicture(128, 32);
    ImportChoice choice;  // 64 x 64, stretched
    // When stretching, the source is the whole picture whatever its shape, so 128 x 32 is squeezed
    // across and pulled out downwards to 64 x 64.
    const ImportRect whole = importSourceRect(picture, choice);
    EXPECT_EQ((std::vector<int>{whole.left, whole.top, whole.right, whole.bottom}),
              (std::vector<int>{0, 0, 128, 32}));
    const Dib squeezed = importedBitmap(picture, choice);
    EXPECT_EQ(squeezed.width(), 64);
    EXPECT_EQ(squeezed.height(), 64);

    // A window of 32 x 32, not stretched, whose top left corner lies at column 16 and row 8 of the
    // picture.
    choice = {32, 32, false, 16, 8};
    const Dib window = importedBitmap(picture, choice);
    ASSERT_EQ(window.width(), 32);
    ASSERT_EQ(window.height(), 32);
    // The picture has 32 rows and the window starts at row 8, so 24 rows have a source. Columns 16
    // to 47 all lie within its width of 128.
    for (int y = 0; y < 24; ++y)  // the rows below lie outside the picture
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(window.pixel(x, y), picture.pixel(16 + x, 8 + y)) << x << "," << y;
}

TEST(ResourceEdit, ReplacedImageTakesTheFlagsOfItsNewForm) {
    using namespace texture_flags;
    // The patterned picture has no two equal pixels side by side and stays uncompressed, while the
    // pictures of one colour compress. Colour 255 also sets the transparent flag and 254 the
    // see-through flag.
    const struct {
        const char* what;
        Dib picture;
        std::uint8_t flags;
    } cases[] = {
        {"plain", patternedPicture(63, 64), 0},  // rows padded in the DIB, not in the image
        {"one colour", makeDib(63, 64, gameColors(), 5), kCompressed},
        {"transparent", makeDib(63, 64, gameColors(), 255), kCompressed | kTransparent},
        {"see-through", makeDib(63, 64, gameColors(), 254), kCompressed | kSeeThrough},
    };
    for (const auto& c : cases) {
        TTexture texture;
        texture.Flags = 0xFF;  // every bit set: the three of the form are cleared or set, the others stay
        texture.DataOffset = 1234;
        texture.Width = texture.Height = 16;
        replaceTextureImage(texture, c.picture);
        EXPECT_EQ(texture.Flags, (0xFF & ~(kCompressed | kTransparent | kSeeThrough)) | c.flags) << c.what;
        EXPECT_EQ(texture.Width, 63);
        EXPECT_EQ(texture.Height, 64);
        // The image's data are now in memory, so the old place in a file no longer applies.
        EXPECT_EQ(texture.DataOffset, 0);
        ASSERT_TRUE(texture.DataHandle);
        // Decodes by the flags just set, so a flag that does not fit the form of the data would
        // give wrong pixels.
        const Dib back = decodeImageData(*texture.DataHandle, texture, gameColors());
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 63; ++x) ASSERT_EQ(back.pixel(x, y), c.picture.pixel(x, y)) << c.what;
    }

    TSound sound;
    sound.DataOffset = 99;
    sound.Length = sound.DataLength = 1;
    // Both lengths follow the three new bytes, and the offset is cleared as it is for an image.
    replaceSoundData(sound, {1, 2, 3});
    EXPECT_EQ(sound.DataOffset, 0);
    EXPECT_EQ(sound.Length, 3);
    EXPECT_EQ(sound.DataLength, 3);
}

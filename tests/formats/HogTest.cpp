/*
 * Checks how HOG archives are recognised, listed, saved and extracted, and how the songs inside
 * them are read. An archive is the signature DHF followed by entries, which are a 13-byte name, a
 * 4-byte little-endian length and the data, so data begins 17 bytes after the start of its entry.
 * ReadHogDirectory yields two parallel views, the entries and the song records; the tests edit
 * these and hand both to WriteHogFile. A successful save points the records into the new file,
 * while a failed one must leave the records and the disk as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#ifdef YAX_HAVE_PHYSFS
#include <physfs.h>
#endif

#include <functional>
#include <map>

#include "FileError.h"
#include "BinaryFile.h"
#include "Hog.h"
#include "HogDocument.h"
#include "Midi.h"
#include "MusicVolume.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::Bytes;
using yaxtest::TempDir;

namespace {

struct Blob {
    std::string name;
    Bytes data;
};

Bytes hogBytes(const std::vector<Blob>& blobs) {
    Bytes b = yaxtest::bytesOf("DHF");
    for (const auto& blob : blobs) {
        // The field is filled with zeros first, so a 12-character name still ends in one. Names
        // must not exceed 13 bytes, or the copy runs past the field.
        Bytes name(13, 0);
        std::copy(blob.name.begin(), blob.name.end(), name.begin());
        b.insert(b.end(), name.begin(), name.end());
        // The length counts the data alone, unlike an HMP chunk length, which includes its own
        // head.
        yaxtest::appendInt32(b, static_cast<std::int32_t>(blob.data.size()));
        b.insert(b.end(), blob.data.begin(), blob.data.end());
    }
    return b;
}

// A minimal song: header with a 60-second length and one end-of-track chunk.
Bytes songBytes(std::int32_t seconds) {
    Bytes b(776, 0);
    std::string sig = "HMIMIDIP";
    std::copy(sig.begin(), sig.end(), b.begin());
    // 776 + 16 = 792 is 0x318, stored as 0x18 and then 0x03.
    b[32] = static_cast<std::uint8_t>((776 + 16) & 0xFF);
    b[33] = static_cast<std::uint8_t>((776 + 16) >> 8);
    b[48] = 1;
    // One byte is stored, so the seconds must lie between 0 and 255.
    b[60] = static_cast<std::uint8_t>(seconds);
    yaxtest::appendInt32(b, 0);
    yaxtest::appendInt32(b, 16);
    yaxtest::appendInt32(b, 0);
    b.insert(b.end(), {0x80, 0xFF, 0x2F, 0x00});
    return b;
}

}  // namespace

TEST(IsHogFile, SignatureRules) {
    TempDir dir;
    // The signature is case-sensitive, must stand at the very start and is enough by itself: three
    // bytes make a valid archive.
    struct Case {
        std::string bytes;
        bool expect;
    } cases[] = {{"DHF", true},  {"DHFxyz", true}, {"DH", false},
                 {"dhf", false}, {"DHX", false},   {"XDHF", false}};
    for (const auto& c : cases) {
        yaxtest::writeText(dir.file("a.hog"), c.bytes);
        EXPECT_EQ(IsHogFile(dir.file("a.hog")), c.expect) << c.bytes;
    }
    // A file that does not exist gives false, not an exception.
    EXPECT_FALSE(IsHogFile(dir.file("missing.hog")));
}

TEST(ReadHogDirectory, WalksEntriesAndBuildsSongRecords) {
    TempDir dir;
    // The upper-case .HMP entry must still be found as a song and keep its spelling, and the two
    // entries named level01.rdl must not be merged.
    yaxtest::writeFile(dir.file("a.hog"), hogBytes({{"level01.rdl", Bytes(5, 1)},
                                                    {"GAME01.HMP", songBytes(61)},
                                                    {"abcdefgh.txt", Bytes(3, 2)},
                                                    {"level01.rdl", Bytes(1, 3)}}));
    HogDirectory d = ReadHogDirectory(dir.file("a.hog"));
    ASSERT_EQ(d.entries.size(), 4u) << "duplicates are both listed";
    EXPECT_EQ(d.entries[0]->Name, "level01.rdl");
    EXPECT_EQ(d.entries[0]->DataPos, 3 + 17);
    // The first data starts at 20; 5 data bytes and the next 17-byte head put the second at 42.
    EXPECT_EQ(d.entries[1]->DataPos, 3 + 17 + 5 + 17);
    EXPECT_EQ(d.entries[2]->Name, "abcdefgh.txt");
    ASSERT_EQ(d.songs.size(), 1u);
    EXPECT_EQ(d.songs[0]->Name, "GAME01.HMP");
    EXPECT_EQ(d.songs[0]->Seconds, 61);
    EXPECT_EQ(d.songs[0]->DataPos, d.entries[1]->DataPos);
    EXPECT_EQ(d.songs[0]->Size, 776 + 16);
    EXPECT_EQ(d.songs[0]->Song, nullptr) << "the tracks are not loaded";
}

TEST(TMusic, CopyHoldsTheSongReadFromItsHogFile) {
    TempDir dir;
    yaxtest::writeFile(dir.file("a.hog"), hogBytes({{"a.txt", Bytes(5, 1)}, {"game01.hmp", songBytes(33)}}));
    HogDirectory d = ReadHogDirectory(dir.file("a.hog"));
    // The source record has no song loaded, so the constructor reads it from the archive at the
    // record's DataPos.
    TMusic copy(dir.file("a.hog"), *d.songs[0]);
    EXPECT_EQ(copy.Name, "game01.hmp");
    EXPECT_EQ(copy.Seconds, 33);
    EXPECT_EQ(copy.Size, d.songs[0]->Size);
    // The copy no longer belongs to a place in an archive, so its position is 0 while Size keeps
    // the source's 792.
    EXPECT_EQ(copy.DataPos, 0);
    ASSERT_NE(copy.Song, nullptr);
    Bytes song = songBytes(33);
    song.insert(song.end(), 400, 0);
    EXPECT_EQ(copy.Song->toBytes(), song);
    EXPECT_EQ(d.songs[0]->Song, nullptr) << "the source keeps pointing into its file";

    // The empty path proves that a record with a loaded song is copied from memory, and the
    // changed byte proves that the tracks are not shared.
    TMusic second("", copy);  // from the song in memory: no file needed
    second.Song->Tracks[0].Data[0] = 0x81;
    EXPECT_EQ(copy.Song->Tracks[0].Data[0], 0x80);
}

TEST(ReadHogDirectory, DamagedArchives) {
    TempDir dir;
    yaxtest::writeText(dir.file("empty.hog"), "DHF");
    EXPECT_TRUE(ReadHogDirectory(dir.file("empty.hog")).entries.empty());

    Bytes overlong = hogBytes({{"a.txt", Bytes(4, 1)}});
    // Lowest byte of the first entry's length, after the 3-byte signature and the 13-byte name.
    // The entry stays listed with the claimed 200, so a listed Size is no promise that the data
    // exists.
    overlong[3 + 13] = 200;  // claims 200 bytes, holds 4: the walk stops there
    yaxtest::writeFile(dir.file("long.hog"), overlong);
    HogDirectory d = ReadHogDirectory(dir.file("long.hog"));
    ASSERT_EQ(d.entries.size(), 1u);
    EXPECT_EQ(d.entries[0]->Size, 200);

    Bytes cut = hogBytes({{"a.txt", Bytes(4, 1)}});
    // Three bytes are too few for a 17-byte head. Unlike an overlong last entry, this is an error
    // and not the end of the list.
    cut.insert(cut.end(), {'b', '.', 't'});  // ends inside the next entry's header
    yaxtest::writeFile(dir.file("cut.hog"), cut);
    EXPECT_THROW(ReadHogDirectory(dir.file("cut.hog")), FileError);

    Bytes negative = hogBytes({{"a.txt", Bytes(4, 1)}});
    for (int i = 0; i < 4; ++i) negative[3 + 13 + i] = 0xFF;  // length -1 would walk backwards forever
    yaxtest::writeFile(dir.file("neg.hog"), negative);
    EXPECT_THROW(ReadHogDirectory(dir.file("neg.hog")), FileError);
}

// Songs whose headers claim more than their entries hold, each followed by bytes that a reader
// running on would take for the rest of the song.
TEST(TMusic, ASongIsReadOnlyWithinItsEntry) {
    TempDir dir;
    Bytes moreTracks = songBytes(33);
    // The next entry's name is "abcd", 0x10 and zeros. Read as a chunk head, bytes 4 to 7 give the
    // length 16, so a reader that ignores the entry's end would find a believable second track.
    moreTracks[48] = 2;  // the next entry's name field reads as a 16-byte chunk
    Bytes longChunk = songBytes(33);
    // The chunk now claims 33 bytes where the entry has 16 left. The file itself goes on, so the
    // end of the file cannot reveal the error.
    longChunk[776 + 4] = 16 + 17;  // its data would run on over the next entry's head
    Bytes overEnd = songBytes(33);
    overEnd[48] = 2;
    struct Case {
        const char* what;
        Bytes hog;
    } cases[] = {
        {"more tracks than the entry holds",
         hogBytes({{"bad.hmp", moreTracks}, {std::string("abcd\x10", 5), Bytes(8, 0x80)}})},
        {"a chunk longer than the entry", hogBytes({{"bad.hmp", longChunk}, {"next.hmp", songBytes(7)}})},
        {"an entry shorter than the song header", hogBytes({{"bad.hmp", Bytes(100, 1)}, {"next.hmp", songBytes(7)}})},
        {"an entry cut short by the end of the file",
         [&] {
             Bytes b = hogBytes({{"bad.hmp", overEnd}});
             // 200 + 4 * 256 = 1224 claimed against 792 present, so here the entry's own length is
             // wrong too and the end of the file is the real limit.
             b[3 + 13] = 200;  // claims more than the file holds, as does its second track
             b[3 + 14] = 4;
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string hog = dir.file("a.hog");
        yaxtest::writeFile(hog, c.hog);
        // Listing succeeds for all four cases, the 100-byte entry included, because enough bytes
        // follow it in the file. The damage must surface when the song itself is read.
        HogDirectory d = ReadHogDirectory(hog);
        ASSERT_FALSE(d.songs.empty());
        const TMusic& bad = *d.songs[0];
        // Every way a stored song is read: Music Manager copy and play, export, volume.
        const std::vector<std::pair<const char*, std::function<void()>>> reads = {
            {"copy", [&] { TMusic copy(hog, bad); }},
            {"play", [&] { std::unique_ptr<THMPFile> holder; songOf(bad, hog, holder); }},
            {"export", [&] { SaveAsMIDI(bad, dir.file("out.mid"), hog); }},
            {"volume", [&] { ScaledSong(bad, 150, hog); }},
        };
        for (const auto& [name, read] : reads) {
            try {
                read();
                ADD_FAILURE() << name << " read a song past its entry";
            } catch (const FileError& e) {
                // The error names the archive and not the output file, which matters for the
                // export, where both are involved.
                EXPECT_EQ(e.file(), hog) << name;
                EXPECT_EQ(e.operation(), "read the song \"bad.hmp\" in") << name;
            }
        }
        // Two of the cases have no second song. Where there is one, damage in its neighbour must
        // not affect it.
        if (d.songs.size() > 1) {
            EXPECT_NO_THROW(TMusic(hog, *d.songs[1])) << "the next song is whole";
        }

        // The damaged entry is still stored and extracted byte for byte.
        const Bytes entryBytes(c.hog.begin() + 3 + 17,
                               c.hog.begin() + std::min<std::ptrdiff_t>(3 + 17 + d.entries[0]->Size,
                                                                         static_cast<std::ptrdiff_t>(c.hog.size())));
        // Leaves out the entry that the file cuts short, as its full data cannot be copied. The
        // others go through as raw bytes: no song is parsed and no 400-byte trailer is added.
        if (d.entries[0]->DataPos + d.entries[0]->Size <= static_cast<std::int64_t>(c.hog.size())) {
            saveHogEntryToFile(*d.entries[0], d.songs, hog, dir.file("bad.hmp"));
            EXPECT_EQ(yaxtest::readFile(dir.file("bad.hmp")), entryBytes);
            WriteHogFile(dir.file("b.hog"), d.entries, d.songs, hog);
            EXPECT_EQ(yaxtest::readFile(dir.file("b.hog")), c.hog);
        }
    }
}

// Here nothing follows the 100 bytes, so the file ends inside the 776-byte song header and the
// listing itself fails. The same short entry with more data behind it is listed normally. The
// message must name the entry, since the file alone would not tell the user which song is broken.
TEST(ReadHogDirectory, ASongEntryCutInsideItsHeaderByTheEndOfTheFile) {
    TempDir dir;
    const std::string hog = dir.file("cut.hog");
    yaxtest::writeFile(hog, hogBytes({{"a.txt", Bytes(4, 1)}, {"end.hmq", Bytes(100, 1)}}));
    try {
        ReadHogDirectory(hog);
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), hog);
        EXPECT_NE(std::string(e.what()).find("song entry \"end.hmq\""), std::string::npos) << e.what();
    }
}

TEST(WriteHogFile, WritesEntriesFromSourceReplacementFilesAndSongsInMemory) {
    TempDir dir;
    yaxtest::writeFile(dir.file("src.hog"),
                       hogBytes({{"keep.txt", yaxtest::bytesOf("hello")}, {"game01.hmp", songBytes(10)},
                                 {"repl.rdl", Bytes(3, 9)}}));
    yaxtest::writeText(dir.file("new.rdl"), "NEWDATA");
    const Bytes source = yaxtest::readFile(dir.file("src.hog"));
    HogDirectory d = ReadHogDirectory(dir.file("src.hog"));
    // SourcePath decides where an entry's data comes from: empty means the source archive, a path
    // means that file, and kSongInMemory means the song held by the song record. Size is set along
    // with the path, here 7 for "NEWDATA".
    d.entries[2]->SourcePath = dir.file("new.rdl");
    d.entries[2]->Size = 7;
    d.songs[0]->Song = THMPFile::CreateFromFile(dir.file("src.hog"), d.songs[0]->DataPos);
    d.songs[0]->Song->Tracks[0].Data[0] = 0x81;  // a changed song
    // The marker goes on the directory entry while the song hangs on the song record, so both must
    // be set for a changed song to be saved.
    d.entries[1]->SourcePath = THogDirEntry::kSongInMemory;
    const std::string twelve = "abcdefgh.txt";
    // A new entry has no place in the source archive; its position of 0 is a placeholder, and the
    // data comes from the file named below.
    d.entries.push_back(std::make_unique<THogDirEntry>(twelve, 2, 0));
    yaxtest::writeText(dir.file("two"), "xy");
    d.entries.back()->SourcePath = dir.file("two");

    WriteHogFile(dir.file("out.hog"), d.entries, d.songs, dir.file("src.hog"));

    Bytes out = yaxtest::readFile(dir.file("out.hog"));
    Bytes song = songBytes(10);
    // First data byte of the track: the 776-byte header and then the 12-byte chunk head come
    // before it.
    song[776 + 12] = 0x81;
    // A song written from memory gains the 400-byte trailer; one copied from the source archive
    // would not.
    song.insert(song.end(), 400, 0);
    Bytes expected = hogBytes({{"keep.txt", yaxtest::bytesOf("hello")}, {"game01.hmp", song},
                               {"repl.rdl", yaxtest::bytesOf("NEWDATA")}, {twelve, yaxtest::bytesOf("xy")}});
    EXPECT_EQ(out, expected);
    EXPECT_EQ(yaxtest::readFile(dir.file("src.hog")), source)
        << "saving under a new name leaves the old file";
    // Index 12 of the fourth entry's name: skip the signature, three heads and the data of three
    // entries. It must be zero because twelve characters leave one byte of the field over.
    EXPECT_EQ(out[3 + 17 + 5 + 17 + static_cast<long>(song.size()) + 17 + 7 + 12], 0) << "13th name byte";
    // After a save the new archive holds everything, so replacement paths are cleared and the
    // loaded song is released.
    for (const auto& e : d.entries) EXPECT_TRUE(e->SourcePath.empty());
    EXPECT_EQ(d.songs[0]->Song, nullptr);
    // The entry grows from 792 to 1192 bytes with the trailer, and the record must say so, or the
    // next save would cut the song short.
    EXPECT_EQ(d.entries[1]->Size, 776 + 16 + 400);
    EXPECT_EQ(d.songs[0]->DataPos, d.entries[1]->DataPos);

    // Saving again (now from the new file, over itself) copies exactly the same bytes.
    WriteHogFile(dir.file("out.hog"), d.entries, d.songs, dir.file("out.hog"));
    EXPECT_EQ(yaxtest::readFile(dir.file("out.hog")), expected);
    // The listing also proves that saving over the source leaves no temporary file behind.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"new.rdl", "out.hog", "src.hog", "two"}));
}

TEST(WriteHogFile, AfterASaveTheSongRecordsPointIntoTheNewFile) {
    TempDir dir;
    yaxtest::writeFile(dir.file("src.hog"), hogBytes({{"a.txt", Bytes(5, 1)},
                                                      {"game01.hmp", songBytes(1)},
                                                      {"game02.hmp", songBytes(2)}}));
    HogDirectory d = ReadHogDirectory(dir.file("src.hog"));
    yaxtest::writeText(dir.file("longer.txt"), "a longer text");  // moves every later entry
    d.entries[0]->SourcePath = dir.file("longer.txt");
    // The text grows from 5 to 13 bytes and the first song by 400, so the second song moves from
    // 851 to 1259 although nobody touched it.
    d.entries[0]->Size = 13;
    d.songs[0]->Song = THMPFile::CreateFromFile(dir.file("src.hog"), d.songs[0]->DataPos);
    d.entries[1]->SourcePath = THogDirEntry::kSongInMemory;

    WriteHogFile(dir.file("out.hog"), d.entries, d.songs, dir.file("src.hog"));

    // A fresh listing of the saved file serves as the reference for the records updated in place.
    const HogDirectory fresh = ReadHogDirectory(dir.file("out.hog"));
    ASSERT_EQ(fresh.songs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(d.songs[i]->DataPos, fresh.songs[i]->DataPos) << i;
        EXPECT_EQ(d.songs[i]->Size, fresh.songs[i]->Size) << i;
        // The entries are one ahead of the songs because a.txt comes first.
        EXPECT_EQ(d.entries[i + 1]->DataPos, fresh.entries[i + 1]->DataPos) << i;
    }
    // A copy made after the save reads the song from where the record now points.
    Bytes second = songBytes(2);
    // The trailer comes from toBytes; the second song was copied raw and has none in the file.
    second.insert(second.end(), 400, 0);
    EXPECT_EQ(TMusic(dir.file("out.hog"), *d.songs[1]).Song->toBytes(), second);
}

TEST(WriteHogFile, ASongInMemoryReplacesOnlyTheFirstEntryOfItsName) {
    TempDir dir;
    yaxtest::writeFile(dir.file("dup.hog"),
                       hogBytes({{"game01.hmp", songBytes(1)}, {"game01.hmp", songBytes(2)}}));
    HogDirectory d = ReadHogDirectory(dir.file("dup.hog"));
    d.songs[0]->Song = THMPFile::CreateFromFile(dir.file("dup.hog"), d.songs[0]->DataPos);
    // Changing the seconds in the header makes the result equal to songBytes(9) plus the trailer,
    // which is easy to tell from the untouched second song.
    d.songs[0]->Song->setHeaderInt(hmp::kSecondsOffset, 9);
    d.entries[0]->SourcePath = THogDirEntry::kSongInMemory;

    WriteHogFile(dir.file("out.hog"), d.entries, d.songs, dir.file("dup.hog"));

    Bytes changed = songBytes(9);
    changed.insert(changed.end(), 400, 0);
    EXPECT_EQ(yaxtest::readFile(dir.file("out.hog")),
              hogBytes({{"game01.hmp", changed}, {"game01.hmp", songBytes(2)}}));
}

TEST(WriteHogFile, EmptyListGivesTheSignatureOnly) {
    TempDir dir;
    HogEntryList entries;
    MusicList songs;
    // With no entries there is nothing to fetch, so an empty source path is accepted.
    WriteHogFile(dir.file("empty.hog"), entries, songs, "");
    EXPECT_EQ(yaxtest::readText(dir.file("empty.hog")), "DHF");
}

TEST(WriteHogFile, AFailedWriteChangesNothing) {
    TempDir dir;
    yaxtest::writeFile(dir.file("doc.hog"), hogBytes({{"a.txt", yaxtest::bytesOf("aaa")}, {"game01.hmp", songBytes(3)}}));
    Bytes before = yaxtest::readFile(dir.file("doc.hog"));
    HogDirectory d = ReadHogDirectory(dir.file("doc.hog"));
    d.songs[0]->Song = THMPFile::CreateFromFile(dir.file("doc.hog"), d.songs[0]->DataPos);
    d.entries[1]->SourcePath = THogDirEntry::kSongInMemory;
    d.entries.push_back(std::make_unique<THogDirEntry>("gone.rdl", 4, 0));
    // The missing file belongs to the last entry, so the writer has already dealt with the text
    // and the song when it fails. That shows whether records are changed before the whole archive
    // is done.
    d.entries.back()->SourcePath = dir.file("vanished.rdl");  // fails when the writer reaches it
    const auto pos1 = d.entries[1]->DataPos;

    // Source and target are the same file, the case where a partly finished write would destroy
    // the only copy.
    EXPECT_THROW(WriteHogFile(dir.file("doc.hog"), d.entries, d.songs, dir.file("doc.hog")), FileError);
    EXPECT_EQ(yaxtest::readFile(dir.file("doc.hog")), before);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"doc.hog"}) << "the temporary file is removed";
    // The changed song exists nowhere else, so it has to survive for another attempt at saving.
    EXPECT_NE(d.songs[0]->Song, nullptr) << "the song in memory is kept";
    EXPECT_EQ(d.entries[1]->DataPos, pos1);
    EXPECT_EQ(d.entries[1]->SourcePath, THogDirEntry::kSongInMemory);
    EXPECT_EQ(d.entries[2]->SourcePath, dir.file("vanished.rdl"));

    // A source entry that claims more than its file holds is an error, not a short entry.
    yaxtest::writeFile(dir.file("bad.hog"), hogBytes({{"a.txt", yaxtest::bytesOf("aaa")}}));
    HogDirectory bad = ReadHogDirectory(dir.file("bad.hog"));
    // The file holds 3 data bytes for this entry. Writing a short entry under a length of 1000
    // would shift every entry after it.
    bad.entries[0]->Size = 1000;
    EXPECT_THROW(WriteHogFile(dir.file("copy.hog"), bad.entries, bad.songs, dir.file("bad.hog")), FileError);
    EXPECT_FALSE(fileExists(dir.file("copy.hog")));
    // An entry of a file never saved that has no replacement file has nothing to be written from.
    EXPECT_THROW(WriteHogFile(dir.file("copy.hog"), bad.entries, bad.songs, ""), FileError);
    // A refused save must not leave an empty or partial target either.
    EXPECT_FALSE(fileExists(dir.file("copy.hog")));
}

TEST(WriteHogFile, StepsTheProgressAfterEveryFifthEntryCountingFromZero) {
    // Keeps the reported positions and ignores start and end, so the test fixes the rhythm of the
    // steps and nothing about the caption or range.
    struct Recorder : Progress {
        std::vector<int> steps;
        void start(const std::string&, int) override {}
        void step(int position) override { steps.push_back(position); }
        void end() override {}
    } progress;
    TempDir dir;
    HogEntryList entries;
    MusicList songs;
    yaxtest::writeText(dir.file("x"), "x");
    for (int i = 0; i < 12; ++i) {
        entries.push_back(std::make_unique<THogDirEntry>("e" + std::to_string(i), 1, 0));
        entries.back()->SourcePath = dir.file("x");
    }
    WriteHogFile(dir.file("p.hog"), entries, songs, "", &progress);
    // Twelve entries have the indexes 0 to 11, and those divisible by five are reported. The last
    // one, 11, is not, so a progress display cannot count on a final step.
    EXPECT_EQ(progress.steps, (std::vector<int>{0, 5, 10}));
}

#ifdef YAX_HAVE_PHYSFS
// PhysicsFS is an independent reader of the format, so it catches a mistake that our own writer
// and reader might share.
TEST(WriteHogFile, PhysicsFsReadsWhatWeWrite) {
    TempDir dir;
    std::map<std::string, Bytes> contents;
    HogEntryList entries;
    MusicList songs;
    for (int i = 0; i < 5; ++i) {
        // One name fills all twelve usable characters, the longest that still leaves a closing
        // zero.
        std::string name = i == 4 ? "twelvechars1" : "file" + std::to_string(i) + ".dat";
        Bytes data(static_cast<std::size_t>(i * 1000 + 1));
        // The bytes depend on position and on file number, so data taken from a wrong offset or a
        // neighbouring entry does not match. Sizes run from 1 to 4001 bytes.
        for (std::size_t j = 0; j < data.size(); ++j) data[j] = static_cast<std::uint8_t>(j * 7 + i);
        yaxtest::writeFile(dir.file("in" + std::to_string(i)), data);
        entries.push_back(std::make_unique<THogDirEntry>(name, static_cast<std::int32_t>(data.size()), 0));
        entries.back()->SourcePath = dir.file("in" + std::to_string(i));
        contents[name] = data;
    }
    WriteHogFile(dir.file("peer.hog"), entries, songs, "");

    ASSERT_NE(PHYSFS_init(nullptr), 0);
    // A null mount point puts the archive at the root, where the enumeration below looks for its
    // files.
    ASSERT_NE(PHYSFS_mount(dir.file("peer.hog").c_str(), nullptr, 0), 0) << PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    char** files = PHYSFS_enumerateFiles("/");
    std::map<std::string, Bytes> seen;
    // The list ends with a null pointer and belongs to PhysicsFS, so it is released with
    // PHYSFS_freeList.
    for (char** f = files; *f; ++f) {
        PHYSFS_File* file = PHYSFS_openRead(*f);
        ASSERT_NE(file, nullptr);
        Bytes data(static_cast<std::size_t>(PHYSFS_fileLength(file)));
        EXPECT_EQ(PHYSFS_readBytes(file, data.data(), data.size()), static_cast<PHYSFS_sint64>(data.size()));
        PHYSFS_close(file);
        seen[*f] = data;
    }
    PHYSFS_freeList(files);
    PHYSFS_deinit();
    // Comparing whole maps also finds missing or extra names, not just wrong contents.
    EXPECT_EQ(seen, contents);
}
#endif

// Sizes and counts that files declare, checked against what the kind of file can hold before
// anything is allocated, and positions past 2 GB kept exactly. The large fixtures are sparse
// files: a few real bytes at the offsets that matter, holes elsewhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "BinaryFile.h"
#include "FileError.h"
#include "Hog.h"
#include "HogDocument.h"
#include "Midi.h"
#include "Pig.h"
#include "PigBuilder.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::Bytes;
using yaxtest::TempDir;

namespace {

constexpr std::int64_t kGiB = std::int64_t{1} << 30;

// Writes `bytes` at `offset` of the file, creating it and leaving a hole before them.
void writeAt(const std::string& path, std::int64_t offset, const Bytes& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!f) f.open(path, std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << path;
}

// Whether the folder's file system takes a sparse file of `size` bytes.
bool makeSparse(const std::string& path, std::int64_t size) {
    yaxtest::writeFile(path, {});
    return ::truncate(path.c_str(), size) == 0;
}

Bytes hogEntryHead(const std::string& name, std::int32_t length) {
    Bytes head(13, 0);
    std::copy(name.begin(), name.end(), head.begin());
    yaxtest::appendInt32(head, length);
    return head;
}

template <class F>
std::string fileErrorOf(F f) {
    try {
        f();
    } catch (const FileError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(HostileSizes, EntriesPastTwoAndFourGigabytesOfAHogAreReadAtTheirOwnPositions) {
    // Two entries of almost 2 GB each, then a small one past 4 GB: its position held in 32 bits
    // would wrap to a small number and read another entry's bytes.
    TempDir dir;
    const std::string hog = dir.file("big.hog");
    if (!makeSparse(hog, 5 * kGiB)) GTEST_SKIP() << "no sparse files here";
    constexpr std::int32_t kBig = 0x7FFFFF00;
    writeAt(hog, 0, yaxtest::bytesOf("DHF"));
    writeAt(hog, 3, hogEntryHead("one.dat", kBig));
    const std::int64_t second = 3 + 17 + std::int64_t{kBig};
    writeAt(hog, second, hogEntryHead("two.dat", kBig));
    const std::int64_t third = second + 17 + kBig;
    writeAt(hog, third, hogEntryHead("after.txt", 5));
    writeAt(hog, third + 17, yaxtest::bytesOf("hello"));
    ASSERT_EQ(::truncate(hog.c_str(), third + 17 + 5), 0);

    const HogDirectory read = ReadHogDirectory(hog);
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[1]->DataPos, second + 17);
    EXPECT_EQ(read.entries[2]->DataPos, third + 17);
    saveHogEntryToFile(*read.entries[2], read.songs, hog, dir.file("after.txt"));
    EXPECT_EQ(yaxtest::readText(dir.file("after.txt")), "hello");
}

TEST(HostileSizes, ACompressedImageSizeBeyondAnyImageIsRefusedNamingTheFile) {
    TempDir dir;
    // A 64 x 64 compressed image whose size field claims 2^31 - 1 bytes, in a file that long.
    const std::string claim = dir.file("claim.pig");
    yaxtest::TestPig pig;
    pig.images.push_back({"big", 0, 64, 64, texture_flags::kCompressed, 0, yaxtest::compressedBlock(8, 1)});
    Bytes bytes = yaxtest::buildPig(pig);
    const std::size_t block = bytes.size() - 8;
    for (int i = 0; i < 4; ++i) bytes[block + i] = i == 3 ? 0x7F : 0xFF;
    yaxtest::writeFile(claim, bytes);
    if (::truncate(claim.c_str(), std::int64_t{0x7FFFFFFF} + static_cast<std::int64_t>(block) + 100) != 0)
        GTEST_SKIP() << "no sparse files here";
    const PigContents contents = ReadPatchFile(claim);
    BinaryFile file = BinaryFile::openRead(claim);
    const std::string error =
        fileErrorOf([&] { (void)contents.images[0]->readData(file, contents.dataStart); });
    EXPECT_NE(error.find(claim), std::string::npos) << error;
    EXPECT_NE(error.find("bad compressed size"), std::string::npos) << error;
}

TEST(HostileSizes, AMidiTrackLongerThanAnySongIsRefusedBeforeItIsRead) {
    TempDir dir;
    const std::string path = dir.file("huge.mid");
    Bytes head = yaxtest::bytesOf("MThd");
    head.insert(head.end(), {0, 0, 0, 6, 0, 1, 0, 1, 0, 120});
    const Bytes track = {'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xF0};
    head.insert(head.end(), track.begin(), track.end());
    yaxtest::writeFile(path, head);
    if (::truncate(path.c_str(), std::int64_t{0x7FFFFFF0} + 22) != 0) GTEST_SKIP() << "no sparse files here";
    const std::string error = fileErrorOf([&] { (void)TMIDFile::CreateFromFile(path); });
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("track 0 claims an impossible length"), std::string::npos) << error;
}

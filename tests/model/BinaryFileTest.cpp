#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "FileError.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::TempDir;

TEST(BinaryFile, ErrorsNameTheFileTheOperationAndTheReason) {
    TempDir dir;
    try {
        BinaryFile::openRead(dir.file("missing.pig"));
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), dir.file("missing.pig"));
        EXPECT_EQ(e.operation(), "open");
        EXPECT_EQ(e.reason(), "No such file or directory");
        EXPECT_NE(std::string(e.what()).find("missing.pig"), std::string::npos);
    }
    yaxtest::writeText(dir.file("short"), "abc");
    BinaryFile f = BinaryFile::openRead(dir.file("short"));
    char buf[4];
    EXPECT_THROW(f.read(buf, 4), FileError);
    f.seek(0);
    EXPECT_THROW(f.read(100000000), FileError);             // never allocates more than the file holds
    EXPECT_THROW(f.read(std::size_t{1} << 50), FileError);  // a hostile size, not an allocation failure
}

TEST(BinaryFile, BufferedWritesKeepPositionAndContent) {
    TempDir dir;
    {
        yax::AtomicFile atomic(dir.file("out"));
        BinaryFile& f = atomic.file();
        f.write("ab", 2);
        EXPECT_EQ(f.position(), 2);
        std::vector<std::uint8_t> big(600000, 7);
        f.write(big);
        f.write("z", 1);
        EXPECT_EQ(f.size(), 600003);
        atomic.commit();
    }
    auto bytes = yaxtest::readFile(dir.file("out"));
    ASSERT_EQ(bytes.size(), 600003u);
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(bytes[2], 7);
    EXPECT_EQ(bytes.back(), 'z');
}

TEST(AtomicFile, CommitReplacesTheTargetAndFailureLeavesItAlone) {
    TempDir dir;
    const std::string target = dir.file("descent.hog");
    yaxtest::writeText(target, "old");
    {
        AtomicFile a(target);
        EXPECT_EQ(a.temporaryPath().substr(dir.path().size(), 3), "$$$");
        a.file().write("half", 4);
        // destroyed without commit
    }
    EXPECT_EQ(yaxtest::readText(target), "old");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"descent.hog"});
    {
        AtomicFile a(target);
        a.file().write("new", 3);
        a.commit();
    }
    EXPECT_EQ(yaxtest::readText(target), "new");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"descent.hog"});
}

// A new name gets no file at all until the whole file is there: nothing shows in the folder
// while it is written, nothing is left when it is abandoned, and a name someone made meanwhile
// is replaced in one step as an old file is.
TEST(AtomicFile, ANewFileHasNoNameUntilItIsComplete) {
    TempDir dir;
    const mode_t mask = ::umask(022);
    {
        AtomicFile a(dir.file("new"));
        a.file().write(std::vector<std::uint8_t>(300000, 1));
        a.prepare();
        EXPECT_TRUE(dir.list().empty());
    }
    EXPECT_TRUE(dir.list().empty());
    {
        AtomicFile a(dir.file("new"));
        a.file().write("whole", 5);
        a.commit();
    }
    EXPECT_EQ(yaxtest::readText(dir.file("new")), "whole");
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    {
        AtomicFile a(dir.file("late"));
        a.file().write("ours", 4);
        yaxtest::writeText(dir.file("late"), "theirs");
        a.commit();
    }
    ::umask(mask);
    EXPECT_EQ(yaxtest::readText(dir.file("late")), "ours");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"late", "new"}));
}

TEST(AtomicFile, NeverOpensAnExistingTemporaryNameOrFollowsALink) {
    TempDir dir;
    yaxtest::writeText(dir.file("victim"), "keep");
    // A link under the old fixed temporary name must not be written through.
    ASSERT_EQ(::symlink(dir.file("victim").c_str(), dir.file("$$$.$$$").c_str()), 0);
    {
        AtomicFile a(dir.file("target"));
        EXPECT_NE(a.temporaryPath(), dir.file("$$$.$$$"));
        a.file().write("x", 1);
        a.commit();
    }
    EXPECT_EQ(yaxtest::readText(dir.file("victim")), "keep");
    EXPECT_EQ(yaxtest::readText(dir.file("target")), "x");
}

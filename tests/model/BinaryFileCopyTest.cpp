#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "FileError.h"
#include "TestSupport.h"

using namespace yax;
using namespace yaxtest;

TEST(BinaryFileCopyFrom, AppendsTheRangeAfterBufferedBytesAndKeepsTheSourcePosition) {
    TempDir dir;
    Bytes source(3000000);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 13 + i / 7);
    writeFile(dir.file("in"), source);
    BinaryFile in = BinaryFile::openRead(dir.file("in"));
    in.seek(5);
    {
        AtomicFile out(dir.file("out"));  // with early writeback, as the PIG writers use it
        out.file().write("ab", 2);
        out.file().copyFrom(in, 1000, 2500000);
        out.file().write("z", 1);
        out.file().copyFrom(in, 0, 10);
        EXPECT_EQ(out.file().position(), 2 + 2500000 + 1 + 10);
        EXPECT_THROW(out.file().copyFrom(in, 2999990, 11), FileError);  // one byte past the end
        out.commit();
    }
    EXPECT_EQ(in.position(), 5);
    Bytes expected = bytesOf("ab");
    expected.insert(expected.end(), source.begin() + 1000, source.begin() + 2501000);
    expected.push_back('z');
    expected.insert(expected.end(), source.begin(), source.begin() + 10);
    Bytes got = readFile(dir.file("out"));
    got.resize(std::min(got.size(), expected.size()));  // the failed copy may have appended bytes
    EXPECT_EQ(got, expected);
}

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

// Small ranges gathered across the buffer's boundaries, a large aligned range after a header the
// system copies, and plain writes between them: the bytes are those of the ranges in order.
TEST(BinaryFileCopyFrom, ManyRangesOfEveryAlignmentComeOutInOrder) {
    TempDir dir;
    Bytes source(5000000);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + i / 4099);
    writeFile(dir.file("in"), source);
    BinaryFile in = BinaryFile::openRead(dir.file("in"));
    struct Range {
        std::int64_t at, size;
    };
    std::vector<Range> ranges;
    for (std::int64_t i = 0, at = 3; i < 300; ++i, at += 7001) ranges.push_back({at, 1 + (i * 977) % 9000});
    ranges.push_back({86008, 3000000});  // aligned with the output's position below: a system copy
    ranges.push_back({4096, 2 * 1024 * 1024 + 5});
    Bytes expected;
    {
        AtomicFile out(dir.file("out"));
        for (const Range& r : ranges) {
            if (r.at == 86008) {
                const Bytes pad(static_cast<std::size_t>(86008 - out.file().position() % 4096 + 4096) % 4096,
                                9);
                out.file().write(pad);
                expected.insert(expected.end(), pad.begin(), pad.end());
            }
            out.file().copyFrom(in, r.at, r.size);
            expected.insert(expected.end(), source.begin() + r.at, source.begin() + r.at + r.size);
            out.file().write("-", 1);
            expected.push_back('-');
        }
        const Bytes big(3 * 1024 * 1024 + 17, 5);
        out.file().write(big);
        expected.insert(expected.end(), big.begin(), big.end());
        EXPECT_EQ(out.file().position(), static_cast<std::int64_t>(expected.size()));
        out.commit();
    }
    EXPECT_EQ(readFile(dir.file("out")), expected);
}

// Replays every fuzz seed (fuzz/corpus/TARGET/) and every input the fuzzers found a fault
// with (tests/data/fuzz/TARGET/) through the reader of its target: each must end normally or
// with a FileError. Under scripts/test.sh --sanitize this also checks every read stays in
// bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../../fuzz/FuzzReaders.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {
// Puts TMPDIR back when the test ends: the tests after it in this process need a folder that exists.
struct KeepTmpDir {
    std::optional<std::string> old;
    KeepTmpDir() {
        if (const char* value = std::getenv("TMPDIR")) old = value;
    }
    ~KeepTmpDir() { old ? ::setenv("TMPDIR", old->c_str(), 1) : ::unsetenv("TMPDIR"); }
};
}  // namespace

TEST(FuzzRegression, SeedsAndFoundInputsAreReadSafely) {
    KeepTmpDir keepTmpDir;
    yaxtest::TempDir scratch;
    ::setenv("TMPDIR", scratch.path().c_str(), 1);  // where the readers' input files go
    yaxtest::RecordingReporter messages;
    int replayed = 0;
    for (const std::string& root :
         {yaxtest::sourceDir() + "/fuzz/corpus", yaxtest::testDataDir() + "/fuzz"}) {
        if (!fs::is_directory(root)) continue;
        for (const auto& folder : fs::directory_iterator(root)) {
            if (!folder.is_directory()) continue;
            const auto reader = yaxfuzz::readers().find(folder.path().filename().string());
            ASSERT_NE(reader, yaxfuzz::readers().end()) << "no fuzz target named " << folder.path();
            for (const auto& input : fs::directory_iterator(folder.path())) {
                SCOPED_TRACE(input.path().string());
                const yaxtest::Bytes bytes = yaxtest::readFile(input.path().string());
                reader->second(bytes);
                ++replayed;
            }
        }
    }
    EXPECT_GT(replayed, 0);
}

// Replays every fuzz seed (fuzz/corpus/TARGET/) and every input the fuzzers found a fault
// with (tests/data/fuzz/TARGET/) through the reader of its target: each must end normally or
// with a FileError. Under scripts/test.sh --sanitize this also checks every read stays in
// bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "../../fuzz/FuzzReaders.h"
#include "Paths.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

TEST(FuzzRegression, SeedsAndFoundInputsAreReadSafely) {
    // The process's private folder (song conversion) is made once: make it before TMPDIR points
    // into scratch, which is removed at the end of this test.
    (void)yax::privateTempDir();
    yaxtest::TempDir scratch;
    // Where the readers' input files go; put back afterwards, since scratch is removed and the
    // tests after this one in the same process make their own temporary folders.
    const char* tmp = std::getenv("TMPDIR");
    struct RestoreTmp {
        std::optional<std::string> saved;
        ~RestoreTmp() { saved ? ::setenv("TMPDIR", saved->c_str(), 1) : ::unsetenv("TMPDIR"); }
    } restore{tmp ? std::optional<std::string>(tmp) : std::nullopt};
    ::setenv("TMPDIR", scratch.path().c_str(), 1);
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

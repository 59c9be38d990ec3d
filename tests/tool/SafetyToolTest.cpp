// yaxtool and yaxpatch against what goes wrong outside them: hostile or odd inputs, a HOG
// entry named like its archive, two runs on one file, a stop signal in the middle of a save.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "PigBuilder.h"
#include "ToolTestSupport.h"

using namespace tooltest;
using yaxtest::TempDir;

extern char** environ;

namespace {

pid_t spawn(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool hasTemporaryFile(const std::string& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("$$$", 0) == 0) return true;
    return false;
}

std::vector<std::string> entryNames(const std::string& hog) {
    std::vector<std::string> names;
    for (const auto& row : records(yaxtool({"hog", "list", hog}).out)) names.push_back(row[0]);
    return names;
}

}  // namespace

TEST(ToolSafety, ExtractNeverWritesOverTheArchiveItReads) {
    TempDir dir;
    const Bytes hog =
        hogBytes({{"a.txt", yaxtest::bytesOf("alpha")}, {"game.hog", yaxtest::bytesOf("trap")}});
    yaxtest::writeFile(dir.file("game.hog"), hog);
    const auto r = yaxtool({"hog", "extract", "game.hog", "."}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("it is the file being read"), std::string::npos) << r.err;
    EXPECT_EQ(yaxtest::readFile(dir.file("game.hog")), hog);
    EXPECT_EQ(yaxtest::readText(dir.file("a.txt")), "alpha");
}

TEST(ToolSafety, TheMissionFileLiesBesideItsHogWhateverItsName) {
    TempDir dir;
    yaxtest::writeText(dir.file("level.rdl"), "L");
    std::filesystem::create_directories(dir.file("deep/folder"));
    std::filesystem::create_directories(dir.file("sub"));
    const std::pair<const char*, const char*> cases[] = {{"sub/ab", "sub/ab.MSN"},
                                                         {"deep/folder/x", "deep/folder/x.MSN"},
                                                         {"m.hog", "m.MSN"},
                                                         {"n.hogx", "n.hogx.MSN"}};
    for (const auto& [hog, msn] : cases) {
        EXPECT_EQ(yaxtool({"hog", "create", hog, "level.rdl"}, dir.path()).exitCode, 0) << hog;
        EXPECT_TRUE(std::filesystem::exists(dir.file(msn))) << msn;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("su.MSN")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("deep/fold.MSN")));
}

TEST(ToolSafety, InputsThatAreNotRegularFilesAreRefusedWithoutWaiting) {
    TempDir dir;
    yaxtest::writeFile(dir.file("a.hog"), hogBytes({{"a.txt", yaxtest::bytesOf("alpha")}}));
    const Bytes before = yaxtest::readFile(dir.file("a.hog"));
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    for (const std::string& input :
         {dir.file("pipe"), std::string("/dev/null"), std::string("/proc/self/status")}) {
        const auto r = yaxtool({"hog", "add", dir.file("a.hog"), input});
        EXPECT_EQ(r.exitCode, 1) << input;
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
        EXPECT_EQ(yaxtest::readFile(dir.file("a.hog")), before);
    }
    EXPECT_EQ(yaxtool({"hog", "list", dir.file("pipe")}).exitCode, 1);
}

TEST(ToolSafety, HugeClaimsAreRefusedBeforeAnythingIsAllocated) {
    TempDir dir;
    // A mission file of 2 GB (sparse) beside a HOG.
    yaxtest::writeFile(dir.file("m.hog"), hogBytes({}));
    yaxtest::writeText(dir.file("m.MSN"), "name = x\r\n");
    ASSERT_EQ(::truncate(dir.file("m.MSN").c_str(), std::int64_t{2} << 30), 0);
    auto r = yaxtool({"mission", "show", dir.file("m.hog")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("too large for a mission file"), std::string::npos) << r.err;

    // A song chunk claiming 2^31 - 1 bytes in a sparse file that long.
    Bytes song(776, 0);
    std::copy_n("HMIMIDIP", 8, song.begin());
    song[48] = 1;  // one track
    yaxtest::appendInt32(song, 0);
    yaxtest::appendInt32(song, 0x7FFFFFFF);
    yaxtest::appendInt32(song, 0);
    yaxtest::writeFile(dir.file("big.hmp"), song);
    ASSERT_EQ(::truncate(dir.file("big.hmp").c_str(), std::int64_t{0x7FFFFFFF} + 2000), 0);
    r = yaxtool({"music", "info", dir.file("big.hmp")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("longer than any song"), std::string::npos) << r.err;

    // A 2 GB file given as yax.dat.
    yaxtest::writeText(dir.file("huge.dat"), "");
    ASSERT_EQ(::truncate(dir.file("huge.dat").c_str(), std::int64_t{2} << 30), 0);
    r = yaxtool({"dat", "show", dir.file("huge.dat")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("too large"), std::string::npos) << r.err;
}

TEST(ToolSafety, ControlCharactersInNamesAreEscapedInListsAndMessages) {
    TempDir dir;
    yaxtest::writeFile(dir.file("c.hog"), hogBytes({{"a\nb\tc", yaxtest::bytesOf("x")}, {"plain", {}}}));
    const auto r = yaxtool({"hog", "list", dir.file("c.hog")});
    EXPECT_EQ(r.exitCode, 0);
    const auto rows = records(r.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "a\\nb\\tc");
    const auto e = yaxtool({"hog", "extract", dir.file("c.hog"), dir.file("out"), "a\nb"});
    EXPECT_EQ(e.err.find('\n'), e.err.size() - 1) << e.err;
}

TEST(ToolSafety, TwoRunsOnOneFileKeepBothChanges) {
    TempDir dir;
    const std::string tool = yaxtest::binDir() + "/yaxtool";
    for (int trial = 0; trial < 8; ++trial) {
        const std::string hog = dir.file("race" + std::to_string(trial) + ".hog");
        yaxtest::writeFile(hog, hogBytes({{"base.txt", Bytes(200000, 1)}}));
        yaxtest::writeText(dir.file("one.txt"), "1");
        yaxtest::writeText(dir.file("two.txt"), "2");
        const pid_t a = spawn(tool, {"hog", "add", hog, dir.file("one.txt")});
        const pid_t b = spawn(tool, {"hog", "add", hog, dir.file("two.txt")});
        EXPECT_EQ(waitFor(a), 0);
        EXPECT_EQ(waitFor(b), 0);
        auto names = entryNames(hog);
        std::sort(names.begin() + 1, names.end());  // either run may come first
        EXPECT_EQ(names, (std::vector<std::string>{"base.txt", "one.txt", "two.txt"})) << "trial " << trial;
    }
}

TEST(ToolSafety, AStopSignalDuringAPatchLeavesOldOrNewAndNoTemporaryFile) {
    TempDir dir;
    yaxtest::TestPig main;
    for (int i = 0; i < 120; ++i)
        main.sounds.push_back(
            yaxtest::testSound("s" + std::to_string(i), 30000, static_cast<std::uint8_t>(i)));
    const Bytes old = yaxtest::buildPig(main);
    yaxtest::TestPig patch;
    patch.sounds.push_back(yaxtest::testSound("s7", 1000, 99));
    yaxtest::writeFile(dir.file("fix.yax"), yaxtest::buildPig(patch));
    // The new file, as one whole run gives it.
    yaxtest::writeFile(dir.file("ref.pig"), old);
    ASSERT_EQ(waitFor(spawn(yaxtest::binDir() + "/yaxpatch", {dir.file("ref.pig"), dir.file("fix.yax")})), 0);
    const Bytes patched = yaxtest::readFile(dir.file("ref.pig"));

    std::mt19937 random(12345);
    for (int trial = 0; trial < 6; ++trial) {
        yaxtest::writeFile(dir.file("descent.pig"), old);
        const pid_t pid =
            spawn(yaxtest::binDir() + "/yaxpatch", {dir.file("descent.pig"), dir.file("fix.yax")});
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(pid, SIGTERM);
        waitFor(pid);
        const Bytes now = yaxtest::readFile(dir.file("descent.pig"));
        EXPECT_TRUE(now == old || now == patched) << "trial " << trial;
        EXPECT_FALSE(hasTemporaryFile(dir.path())) << "trial " << trial;
    }
}

TEST(ToolSafety, AStopOrAKillDuringAPortExportLeavesTheOldOrTheNewArchive) {
    TempDir dir;
    yaxtest::TestPig patch;
    for (int i = 0; i < 60; ++i)
        patch.sounds.push_back(
            yaxtest::testSound("s" + std::to_string(i), 30000, static_cast<std::uint8_t>(i)));
    yaxtest::writeFile(dir.file("fix.yax"), yaxtest::buildPig(patch));
    std::vector<std::pair<std::string, Bytes>> levels;
    for (int i = 1; i <= 12; ++i) levels.push_back({"level" + std::to_string(10 + i) + ".rdl", Bytes(10, 1)});
    yaxtest::writeFile(dir.file("descent.hog"), hogBytes(levels));
    const std::string tool = yaxtest::binDir() + "/yaxtool";
    const std::vector<std::string> args{"port", "patch", dir.file("fix.yax"), dir.file("descent.hog"),
                                        dir.file("fix.dxa")};
    ASSERT_EQ(waitFor(spawn(tool, args)), 0);
    const Bytes exported = yaxtest::readFile(dir.file("fix.dxa"));
    const Bytes old = yaxtest::bytesOf("old archive");

    std::mt19937 random(2323);
    for (int trial = 0; trial < 8; ++trial) {
        const int signal = trial % 2 ? SIGKILL : SIGTERM;
        yaxtest::writeFile(dir.file("fix.dxa"), old);
        const pid_t pid = spawn(tool, args);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
        ::kill(pid, signal);
        waitFor(pid);
        const Bytes now = yaxtest::readFile(dir.file("fix.dxa"));
        EXPECT_TRUE(now == old || now == exported) << "trial " << trial;
        // A stop signal removes the temporary file at once; what a kill leaves, the next save removes.
        if (signal == SIGKILL) {
            ASSERT_EQ(waitFor(spawn(tool, args)), 0);
            EXPECT_EQ(yaxtest::readFile(dir.file("fix.dxa")), exported);
        }
        EXPECT_FALSE(hasTemporaryFile(dir.path())) << "trial " << trial;
    }
}

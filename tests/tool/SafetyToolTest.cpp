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

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that a
// child gets the same environment as the test.
extern char** environ;

namespace {

// Starts a program and returns at once with its process id, which the tests need to run two at a
// time or to send a signal. Each id must later go to waitFor, or the ended child stays behind as a
// zombie.
pid_t spawn(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change or go away before
    // posix_spawn has been called. The list of pointers has to end with a null.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both outputs are discarded, since these tests judge a run by its exit code and its files.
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
    // Puts the two ways to end into one number: a normal exit gives its code, a signal gives 100
    // plus its number. SIGTERM, 15, becomes 115 and SIGKILL, 9, becomes 109, so neither can pass
    // for a success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool hasTemporaryFile(const std::string& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("$$$", 0) == 0) return true;
    return false;
}

// The names in a folder, sorted; none when it does not exist.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(folder, error))
        names.push_back(e.path().filename());
    // A directory is read in no fixed order, so the names are sorted to make them comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> entryNames(const std::string& hog) {
    std::vector<std::string> names;
    // Names come in file order and as the tool prints them, so control characters show up escaped.
    for (const auto& row : records(yaxtool({"hog", "list", hog}).out)) names.push_back(row[0]);
    return names;
}

}  // namespace

TEST(ToolSafety, ExtractNeverWritesOverTheArchiveItReads) {
    TempDir dir;
    // The second entry bears the name of the archive itself, so extracting into the same folder
    // would write "trap" over the file still being read.
    const Bytes hog =
        hogBytes({{"a.txt", yaxtest::bytesOf("alpha")}, {"game.hog", yaxtest::bytesOf("trap")}});
    yaxtest::writeFile(dir.file("game.hog"), hog);
    // The tool runs inside the folder with relative names, so "game.hog" and the entry placed
    // under "." are spelled differently but are one file.
    const auto r = yaxtool({"hog", "extract", "game.hog", "."}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("it is the file being read"), std::string::npos) << r.err;
    EXPECT_EQ(yaxtest::readFile(dir.file("game.hog")), hog);
    // The refusal covers one entry only, and the other is still extracted.
    EXPECT_EQ(yaxtest::readText(dir.file("a.txt")), "alpha");
}

TEST(ToolSafety, TheMissionFileLiesBesideItsHogWhateverItsName) {
    TempDir dir;
    yaxtest::writeText(dir.file("level.rdl"), "L");
    std::filesystem::create_directories(dir.file("deep/folder"));
    std::filesystem::create_directories(dir.file("sub"));
    // Only a final ".hog" is replaced by ".MSN". Any other name gets ".MSN" added to it, and
    // "n.hogx" must not be taken for a HOG ending.
    const std::pair<const char*, const char*> cases[] = {{"sub/ab", "sub/ab.MSN"},
                                                         {"deep/folder/x", "deep/folder/x.MSN"},
                                                         {"m.hog", "m.MSN"},
                                                         {"n.hogx", "n.hogx.MSN"}};
    for (const auto& [hog, msn] : cases) {
        EXPECT_EQ(yaxtool({"hog", "create", hog, "level.rdl"}, dir.path()).exitCode, 0) << hog;
        EXPECT_TRUE(std::filesystem::exists(dir.file(msn))) << msn;
    }
    // These are the names that cutting the last four characters without looking would give:
    // "sub/ab" shortened to "su" and "deep/folder/x" to "deep/fold".
    EXPECT_FALSE(std::filesystem::exists(dir.file("su.MSN")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("deep/fold.MSN")));
}

TEST(ToolSafety, InputsThatAreNotRegularFilesAreRefusedWithoutWaiting) {
    TempDir dir;
    yaxtest::writeFile(dir.file("a.hog"), hogBytes({{"a.txt", yaxtest::bytesOf("alpha")}}));
    const Bytes before = yaxtest::readFile(dir.file("a.hog"));
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here. A tool
    // that opened it in the plain way would hang the test.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    for (const std::string& input :
         {dir.file("pipe"), std::string("/dev/null"), std::string("/proc/self/status")}) {
        const auto r = yaxtool({"hog", "add", dir.file("a.hog"), input});
        EXPECT_EQ(r.exitCode, 1) << input;
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
        // Compared after each refusal, so a change to the archive is tied to the input that caused
        // it.
        EXPECT_EQ(yaxtest::readFile(dir.file("a.hog")), before);
    }
    EXPECT_EQ(yaxtool({"hog", "list", dir.file("pipe")}).exitCode, 1);
}

TEST(ToolSafety, HugeClaimsAreRefusedBeforeAnythingIsAllocated) {
    TempDir dir;
    // A mission file of 2 GB (sparse) beside a HOG.
    yaxtest::writeFile(dir.file("m.hog"), hogBytes({}));
    yaxtest::writeText(dir.file("m.MSN"), "name = x\r\n");
    // truncate makes the file longer without writing data, so it claims 2^31 bytes and takes up
    // hardly any disk space. The 64-bit type is needed because 2 << 30 does not fit an int.
    ASSERT_EQ(::truncate(dir.file("m.MSN").c_str(), std::int64_t{2} << 30), 0);
    auto r = yaxtool({"mission", "show", dir.file("m.hog")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("too large for a mission file"), std::string::npos) << r.err;

    // A song chunk claiming 2^31 - 1 bytes in a sparse file that long.
    Bytes song(776, 0);
    std::copy_n("HMIMIDIP", 8, song.begin());
    song[48] = 1;  // one track
    // Three numbers follow the 776 header bytes to start the chunk, and the middle one is the
    // claimed length.
    yaxtest::appendInt32(song, 0);
    yaxtest::appendInt32(song, 0x7FFFFFFF);
    yaxtest::appendInt32(song, 0);
    yaxtest::writeFile(dir.file("big.hmp"), song);
    // The chunk would end near 776 + 2^31 - 1, and the file is 2000 bytes longer than 2^31 - 1.
    // The claim therefore fits the file, and only a limit on song length can refuse it.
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
    // Unescaped, the line break and the tab in the first name would split its row into more rows
    // and fields. The test counts exactly two rows.
    yaxtest::writeFile(dir.file("c.hog"), hogBytes({{"a\nb\tc", yaxtest::bytesOf("x")}, {"plain", {}}}));
    const auto r = yaxtool({"hog", "list", dir.file("c.hog")});
    EXPECT_EQ(r.exitCode, 0);
    const auto rows = records(r.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "a\\nb\\tc");
    const auto e = yaxtool({"hog", "extract", dir.file("c.hog"), dir.file("out"), "a\nb"});
    // The name asked for is not in the archive, so it appears in the message. The first line break
    // must be the last character, which means that the one inside the name was escaped.
    EXPECT_EQ(e.err.find('\n'), e.err.size() - 1) << e.err;
}

TEST(ToolSafety, TwoRunsOnOneFileKeepBothChanges) {
    TempDir dir;
    const std::string tool = yaxtest::binDir() + "/yaxtool";
    // Which run gets to the file first is up to the system, so the race is repeated, each time
    // with a new HOG.
    for (int trial = 0; trial < 8; ++trial) {
        const std::string hog = dir.file("race" + std::to_string(trial) + ".hog");
        yaxtest::writeFile(hog, hogBytes({{"base.txt", Bytes(200000, 1)}}));
        yaxtest::writeText(dir.file("one.rdl"), "1");
        yaxtest::writeText(dir.file("two.rdl"), "2");
        // Both runs are started before either is waited for. Without a lock each could read the
        // old archive, and the later save would drop the entry added by the other.
        const pid_t a = spawn(tool, {"hog", "add", hog, dir.file("one.rdl")});
        const pid_t b = spawn(tool, {"hog", "add", hog, dir.file("two.rdl")});
        EXPECT_EQ(waitFor(a), 0);
        EXPECT_EQ(waitFor(b), 0);
        auto names = entryNames(hog);
        // base.txt was there before and stays first, so only the entries after it are sorted.
        std::sort(names.begin() + 1, names.end());  // either run may come first
        EXPECT_EQ(names, (std::vector<std::string>{"base.txt", "one.rdl", "two.rdl"})) << "trial " << trial;
        // The mission file written with the HOG lists both levels: the second run waited for both.
        const std::string msn = yaxtest::readText(dir.file("race" + std::to_string(trial) + ".MSN"));
        EXPECT_NE(msn.find("one.rdl"), std::string::npos) << msn;
        EXPECT_NE(msn.find("two.rdl"), std::string::npos) << msn;
    }
}

TEST(ToolSafety, AStopSignalDuringAPatchLeavesOldOrNewAndNoTemporaryFile) {
    TempDir dir;
    yaxtest::TestPig main;
    // 120 sounds of 30000 samples make about 3.6 MB to save. The patch replaces s7 by a sound of
    // 1000 samples, so the old and the new file differ in length as well as in content.
    for (int i = 0; i < 120; ++i)
        main.sounds.push_back(
            yaxtest::testSound("s" + std::to_string(i), 30000, static_cast<std::uint8_t>(i)));
    const Bytes old = yaxtest::buildPig(main);
    yaxtest::TestPig patch;
    patch.sounds.push_back(yaxtest::testSound("s7", 1000, 99));
    yaxtest::writeFile(dir.file("fix.yax"), yaxtest::buildPig(patch));
    // The new file, as one whole run gives it.
    yaxtest::writeFile(dir.file("ref.pig"), old);
    // This run is left undisturbed and gives the only other result allowed below. Comparing with
    // it relies on the same input giving the same bytes each time.
    ASSERT_EQ(waitFor(spawn(yaxtest::binDir() + "/yaxpatch", {dir.file("ref.pig"), dir.file("fix.yax")})), 0);
    const Bytes patched = yaxtest::readFile(dir.file("ref.pig"));

    // A fixed seed repeats the same delays in every run of the test, although the point a save has
    // reached after such a delay still varies.
    std::mt19937 random(12345);
    for (int trial = 0; trial < 6; ++trial) {
        // Put back for each trial, because an earlier one may have finished its patch.
        yaxtest::writeFile(dir.file("descent.pig"), old);
        const pid_t pid =
            spawn(yaxtest::binDir() + "/yaxpatch", {dir.file("descent.pig"), dir.file("fix.yax")});
        // Waits between 0 and 19999 microseconds, so the signal may come before, during or after
        // the save. If the run has already ended, its process id stays taken until waitFor
        // collects it, so the signal cannot reach another process.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(pid, SIGTERM);
        // The result is ignored because both a stop and a normal end are fine. The wait is still
        // needed: the file may be read only once the run can no longer change it.
        waitFor(pid);
        const Bytes now = yaxtest::readFile(dir.file("descent.pig"));
        // Anything else, such as a mixture or a shortened file, would mean that the save wrote
        // into the PIG itself instead of replacing it whole.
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
    // Names run from level11.rdl to level22.rdl. The export puts the patch in once per level, so
    // twelve levels make the archive, and the time to write it, much larger than the patch.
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
        // Even trials use SIGTERM, which a program can catch to clean up, and odd ones SIGKILL,
        // which it cannot.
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
            // Only an undisturbed run after the kill can clear what was left, so it comes before
            // the check for temporary files. It also shows that a killed run does not block the
            // next one.
            ASSERT_EQ(waitFor(spawn(tool, args)), 0);
            EXPECT_EQ(yaxtest::readFile(dir.file("fix.dxa")), exported);
        }
        EXPECT_FALSE(hasTemporaryFile(dir.path())) << "trial " << trial;
    }
}

TEST(ToolSafety, NamesWithC1ControlsAreEscapedAndNeverBecomeFileNames) {
    TempDir dir;
    // U+009B in UTF-8, a lone 0x9B byte, and an ordinary letter of UTF-8 (é), which stays.
    const std::string utf8 =
                          "a\xc2\x9b"
                          "b",
                      lone =
                          "c\x9b"
                          "d",
                      letter = "\xc3\xa9t\xc3\xa9";
    // The pieces of utf8 and lone are separate literals because a hex escape takes in every hex
    // digit after it, and b and d are such digits.
    yaxtest::writeFile(dir.file("c.hog"), hogBytes({{utf8, yaxtest::bytesOf("1")},
                                                    {lone, yaxtest::bytesOf("2")},
                                                    {letter, yaxtest::bytesOf("3")}}));
    const auto list = yaxtool({"hog", "list", dir.file("c.hog")});
    EXPECT_EQ(list.exitCode, 0);
    const auto rows = records(list.out);
    ASSERT_EQ(rows.size(), 3u);
    // Each byte of the two-byte character is escaped by itself, while the letters made of 0xC3
    // 0xA9 pass through unchanged.
    EXPECT_EQ(rows[0][0], "a\\xc2\\x9bb");
    EXPECT_EQ(rows[1][0], "c\\x9bd");
    EXPECT_EQ(rows[2][0], letter);

    const auto extract = yaxtool({"hog", "extract", dir.file("c.hog"), dir.file("out")});
    expectError(extract);
    EXPECT_NE(extract.err.find("entry \"a\\xc2\\x9bb\" is not a plain file name"), std::string::npos)
        << extract.err;
    EXPECT_NE(extract.err.find("entry \"c\\x9bd\" is not a plain file name"), std::string::npos)
        << extract.err;
    // The message has to show the escaped form only, as the raw byte could act as a control code
    // on a terminal.
    EXPECT_EQ(extract.err.find('\x9b'), std::string::npos);
    // The two refused entries do not stop the third, and its name reaches the disk unchanged.
    EXPECT_EQ(namesIn(dir.file("out")), std::vector<std::string>{letter});

    // An image name of the same kind in a PIG: listed escaped, refused on export.
    yaxtest::TestPig pig;
    pig.images.push_back(
        yaxtest::plainImage("x\x9b"
                            "y",
                            4, 4, 1));
    yaxtest::writeFile(dir.file("c.pig"), yaxtest::buildPig(pig));
    const auto pigList = yaxtool({"pig", "list", dir.file("c.pig")});
    EXPECT_EQ(pigList.out.find('\x9b'), std::string::npos);
    EXPECT_EQ(rowsOf("image", pigList.out).at(0).at(2), "x\\x9by");
    const auto exported = yaxtool({"pig", "export", dir.file("c.pig"), dir.file("pics")});
    expectError(exported);
    EXPECT_NE(exported.err.find("\"x\\x9by.bmp\" is not a plain file name"), std::string::npos)
        << exported.err;
    // namesIn also gives an empty list for a missing folder, so the check holds whether or not the
    // export created it.
    EXPECT_TRUE(namesIn(dir.file("pics")).empty());
}

TEST(ToolSafety, AFileWhoseNameHoldsAControlCharacterIsNeverAdded) {
    TempDir dir;
    // One name holds a plain line break and the other U+0085, a C1 control written as two bytes in
    // UTF-8. Both are names the file system accepts.
    for (const std::string& name : {std::string("nl\nx.rdl"), std::string("c1\xc2\x85.rdl")}) {
        SCOPED_TRACE(name);
        yaxtest::writeText(dir.file(name), "level");
        const auto r = yaxtool({"hog", "create", dir.file("m.hog"), dir.file(name)});
        expectError(r);
        EXPECT_NE(r.err.find("holds a control character"), std::string::npos) << r.err;
        // The refusal has to come before either output is started, the HOG or the mission file
        // beside it.
        EXPECT_FALSE(std::filesystem::exists(dir.file("m.hog")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("m.MSN")));
    }
}

TEST(ToolSafety, ExtractRefusesASecondEntryOfOneFileName) {
    TempDir dir;
    // The same name twice, and names that differ only past the twelfth character of the field.
    yaxtest::writeFile(dir.file("d.hog"), hogBytes({{"same.txt", yaxtest::bytesOf("first")},
                                                    {"same.txt", yaxtest::bytesOf("second")},
                                                    {"twelve.chars", yaxtest::bytesOf("one")}}));
    Bytes hog = yaxtest::readFile(dir.file("d.hog"));
    // A last entry whose 13-byte name field has no terminating zero.
    const std::string full = "twelve.charsX";
    // An entry is 13 bytes of name, a 4-byte length and the data. This name fills all 13 bytes, so
    // nothing ends it, and reading keeps the first twelve: "twelve.charsX" becomes "twelve.chars"
    // and clashes with the entry before it.
    hog.insert(hog.end(), full.begin(), full.end());
    yaxtest::appendInt32(hog, 3);
    for (char c : std::string("two")) hog.push_back(static_cast<std::uint8_t>(c));
    yaxtest::writeFile(dir.file("d.hog"), hog);
    const auto r = yaxtool({"hog", "extract", dir.file("d.hog"), dir.file("out")});
    expectError(r);
    EXPECT_NE(r.err.find("entry \"same.txt\" is the name of a file already saved here"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("entry \"twelve.chars\" is the name of a file already saved here"),
              std::string::npos)
        << r.err;
    // The entry that comes first in the archive keeps the file, and later ones with its name are
    // reported and left out.
    EXPECT_EQ(yaxtest::readText(dir.file("out/same.txt")), "first");
    EXPECT_EQ(yaxtest::readText(dir.file("out/twelve.chars")), "one");
}

TEST(ToolSafety, AFolderLinkPlantedByAnotherUserIsNotFollowedByAnExport) {
    // Giving a link to another user needs root, so the test is skipped for anyone else.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a link owned by another user";
    TempDir dir;
    yaxtest::writeFile(dir.file("a.hog"), hogBytes({{"a.txt", yaxtest::bytesOf("alpha")}}));
    yaxtest::TestPig pig;
    pig.sounds.push_back(yaxtest::testSound("boom", 100, 3));
    yaxtest::writeFile(dir.file("a.pig"), yaxtest::buildPig(pig));
    std::filesystem::create_directory(dir.file("victim"));
    std::filesystem::create_directory(dir.file("shared"));
    ::chmod(dir.file("shared").c_str(), 01777);
    // The folder around the link is open to all users and has the sticky bit, like a shared
    // temporary folder.
    std::filesystem::create_symlink(dir.file("victim"), dir.file("shared/out"));
    // lchown changes the link itself. A plain chown would follow it and change the folder it
    // points to.
    ASSERT_EQ(::lchown(dir.file("shared/out").c_str(), 65534, 65534), 0);
    // The link is tried both as the target folder and as a part in the middle of the path, because
    // checking only the last part would miss the second case.
    for (const std::string& folder : {dir.file("shared/out"), dir.file("shared/out/sub")}) {
        for (const auto& args : {std::vector<std::string>{"hog", "extract", dir.file("a.hog"), folder},
                                 std::vector<std::string>{"pig", "export", dir.file("a.pig"), folder}}) {
            const auto r = yaxtool(args);
            expectError(r);
            EXPECT_NE(r.err.find("symbolic link of another user"), std::string::npos) << r.err;
        }
    }
    EXPECT_TRUE(namesIn(dir.file("victim")).empty());
    // The owner's own link in that folder is followed.
    ASSERT_EQ(::lchown(dir.file("shared/out").c_str(), 0, 0), 0);
    // Only the owner of the link has changed, so the refusals above depended on the owner and not
    // on there being a link.
    EXPECT_EQ(yaxtool({"hog", "extract", dir.file("a.hog"), dir.file("shared/out")}).exitCode, 0);
    EXPECT_EQ(yaxtest::readText(dir.file("victim/a.txt")), "alpha");
}

TEST(ToolSafety, AConversionMessageNamesTheInputNotAFileOfOurs) {
    TempDir dir;
    // Ten deltas of 2^28 - 1 ticks: longer than the 2^31 - 1 ticks of an HMP song.
    Bytes track;
    // The first four bytes are the delay, 7 bits each with the lowest first, and the high bit
    // marks the last byte. All 28 bits are set, giving 268435455 ticks. Ten of them make
    // 2684354550, above the limit of 2147483647. A note-on event follows each delay.
    for (int i = 0; i < 10; ++i) track.insert(track.end(), {0x7F, 0x7F, 0x7F, 0xFF, 0x90, 60, 100});
    // A delay of zero and the end-of-track event, so the track is complete and only its length is
    // wrong.
    track.insert(track.end(), {0x80, 0xFF, 0x2F, 0x00});
    yaxtest::writeFile(dir.file("long.hmp"), hmpBytes({track}));
    const auto r = yaxtool({"music", "to-hmp", dir.file("long.hmp"), dir.file("out.hmp")});
    expectError(r);
    EXPECT_NE(r.err.find(dir.file("long.hmp")), std::string::npos) << r.err;
    // "$$$" begins the names of temporary files, which would mean nothing to the user.
    EXPECT_EQ(r.err.find("$$$"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.hmp")));
}

TEST(ToolSafety, AnExportOfEveryResourceNeverWritesOverThePigItReads) {
    TempDir dir;
    yaxtest::TestPig pig;
    pig.images.push_back(yaxtest::plainImage("door", 4, 4, 1));
    pig.images.push_back(yaxtest::plainImage("wall", 4, 4, 2));
    const Bytes bytes = yaxtest::buildPig(pig);
    // A PIG under the name its first picture is saved as, exported into its own folder.
    yaxtest::writeFile(dir.file("door.bmp"), bytes);
    // The image "door" is saved as door.bmp, here the very PIG being read. As in the HOG test, the
    // tool runs in the folder with relative names.
    const auto r = yaxtool({"pig", "export", "door.bmp", "."}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("it is the file being read"), std::string::npos) << r.err;
    EXPECT_EQ(yaxtest::readFile(dir.file("door.bmp")), bytes);
    EXPECT_TRUE(std::filesystem::exists(dir.file("wall.bmp")));  // the others are written
}

TEST(ToolSafety, NoCommandWritesOverAFileItReads) {
    TempDir dir;
    yaxtest::TestPig pig;
    pig.images.push_back(yaxtest::plainImage("door", 4, 4, 1));
    pig.sounds.push_back(yaxtest::testSound("boom", 100, 3));
    yaxtest::writeFile(dir.file("p.pig"), yaxtest::buildPig(pig));
    yaxtest::writeFile(dir.file("s.hmp"), hmpBytes({noteTrack()}));
    yaxtest::writeText(dir.file("x.rdl"), "level");
    yaxtest::writeText(dir.file("m.MSN"), "name = m\r\n");
    yaxtest::writeFile(dir.file("a.hog"), hogBytes({{"a.txt", yaxtest::bytesOf("alpha")}}));
    ASSERT_EQ(yaxtool({"pig", "export-image", dir.file("p.pig"), "0", dir.file("in.bmp")}).exitCode, 0);
    ASSERT_EQ(yaxtool({"pig", "export-sound", dir.file("p.pig"), "0", dir.file("in.wav")}).exitCode, 0);
    // A second name for p.pig, so comparing paths as text is not enough to notice that output and
    // input are one file.
    std::filesystem::create_symlink(dir.file("p.pig"), dir.file("alias.pig"));
    // In each command the output is also an input: given directly, through the link, or after -o.
    // For "m.hog" with "m.MSN" the clash is indirect, because creating a HOG also writes the
    // mission file beside it, which is the input here.
    const std::vector<std::vector<std::string>> commands = {
        {"patch", "create", dir.file("p.pig"), dir.file("p.pig"), "--image", "0"},
        {"patch", "create", dir.file("alias.pig"), dir.file("p.pig"), "--sound", "0"},
        {"pig", "export-sound", dir.file("p.pig"), "0", dir.file("alias.pig")},
        {"pig", "replace-image", dir.file("p.pig"), "0", dir.file("in.bmp"), "-o", dir.file("in.bmp")},
        {"pig", "replace-sound", dir.file("p.pig"), "0", dir.file("in.wav"), "-o", dir.file("in.wav")},
        {"hog", "create", dir.file("x.rdl"), dir.file("x.rdl")},
        {"hog", "create", dir.file("m.hog"), dir.file("m.MSN")},
        {"hog", "add", dir.file("a.hog"), dir.file("a.hog")},
        {"hog", "add", dir.file("a.hog"), dir.file("x.rdl"), "-o", dir.file("x.rdl")},
        {"music", "to-midi", dir.file("s.hmp"), dir.file("s.hmp")},
        {"music", "to-hmp", dir.file("s.hmp"), dir.file("s.hmp")},
        {"dat", "build", dir.file("x.rdl"), dir.file("x.rdl")},
    };
    std::vector<std::pair<std::string, Bytes>> before;
    for (const char* name : {"p.pig", "s.hmp", "x.rdl", "m.MSN", "a.hog", "in.bmp", "in.wav"})
        before.emplace_back(name, yaxtest::readFile(dir.file(name)));
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1] + " " + command[2]);
        const auto r = yaxtool(command);
        expectError(r);
        EXPECT_NE(r.err.find("it is the file being read"), std::string::npos) << r.err;
        // All seven files are compared after each command, not just the one it names. A write
        // through alias.pig would show up in p.pig.
        for (const auto& [name, bytes] : before) EXPECT_EQ(yaxtest::readFile(dir.file(name)), bytes) << name;
    }
    // The clash in that command was with the mission file alone, yet the HOG must not be left
    // behind either.
    EXPECT_FALSE(std::filesystem::exists(dir.file("m.hog")));
    EXPECT_FALSE(hasTemporaryFile(dir.path()));
}

TEST(ToolSafety, AnInputThatHoldsOtherThanItsSizeIsRefusedNamingIt) {
    // A pseudo file of a file system that gives a size of 0 for a file that holds bytes.
    std::string pseudo;
    // Which of these exists depends on how the machine mounts its control groups. The first is
    // taken that is a regular file, gives a size of 0 and still yields bytes when read.
    for (const char* path : {"/sys/fs/cgroup/cgroup.controllers", "/sys/fs/cgroup/pids/notify_on_release",
                             "/sys/fs/cgroup/cpu/notify_on_release"}) {
        struct stat st {};
        if (::stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
            yaxtest::readFile(path).size() > 0) {
            pseudo = path;
            break;
        }
    }
    if (pseudo.empty()) GTEST_SKIP() << "no cgroup file that claims a size of 0 on this machine";
    TempDir dir;
    yaxtest::writeFile(dir.file("a.hog"), hogBytes({{"a.txt", yaxtest::bytesOf("alpha")}}));
    const Bytes before = yaxtest::readFile(dir.file("a.hog"));
    // Under a short name, as a HOG entry name must be.
    const std::string input = dir.file("ps.txt");
    // The link only gives the file a short name. Its size and content are still those of the
    // pseudo file.
    std::filesystem::create_symlink(pseudo, input);
    for (const auto& args : {std::vector<std::string>{"hog", "add", dir.file("a.hog"), input},
                             std::vector<std::string>{"dat", "build", dir.file("out.dat"), input}}) {
        const auto r = yaxtool(args);
        expectError(r);
        // The message must name the path the user gave, which is the link and not the file behind
        // it.
        EXPECT_NE(r.err.find(input), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("holds more than the 0 bytes its size gives"), std::string::npos) << r.err;
    }
    EXPECT_EQ(yaxtest::readFile(dir.file("a.hog")), before);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.dat")));
}

TEST(ToolSafety, EveryReaderStopsAtWhatItsFormatAllows) {
    TempDir dir;
    // A FIFO and an endless device as the table: refused at once.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // Reading the pipe would wait for a writer, and /dev/zero never ends, so a reader that
    // collects everything first would not come back from either.
    for (const std::string& table : {dir.file("pipe"), std::string("/dev/zero")}) {
        const auto r = yaxtool({"dat", "build", dir.file("out.dat"), table});
        expectError(r);
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    }
    // A sparse table of 3 GB, and a line longer than any the table has.
    yaxtest::writeText(dir.file("huge.txt"), "[images]\n");
    // Makes a file of 3221225472 bytes that is almost all hole, so a reader without a limit would
    // try to load 3 GB.
    ASSERT_EQ(::truncate(dir.file("huge.txt").c_str(), std::int64_t{3} << 30), 0);
    auto r = yaxtool({"dat", "build", dir.file("out.dat"), dir.file("huge.txt")});
    expectError(r);
    EXPECT_NE(r.err.find("too large for a description table"), std::string::npos) << r.err;
    // The line has 2 + 300 = 302 characters before its end, more than the 255 allowed.
    yaxtest::writeText(dir.file("long.txt"), "# " + std::string(300, 'x') + "\n");
    r = yaxtool({"dat", "build", dir.file("out.dat"), dir.file("long.txt")});
    expectError(r);
    EXPECT_NE(r.err.find("line 1: a line longer than 255 characters"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.dat")));

    // A HOG of 100000 empty entries (a file of zeros after the signature) is refused before
    // its directory is read whole.
    Bytes zeros = yaxtest::bytesOf("DHF");
    // Each 17 zero bytes read as one entry with an empty name and a length of 0. The 1700000 bytes
    // after the signature therefore make 100000 well-formed entries, and only the limit of 65536
    // stops the reading.
    zeros.resize(3 + 100000 * 17, 0);
    yaxtest::writeFile(dir.file("zeros.hog"), zeros);
    r = yaxtool({"hog", "list", dir.file("zeros.hog")});
    expectError(r);
    EXPECT_NE(r.err.find("more than the 65536 entries a HOG file may have"), std::string::npos) << r.err;
}

TEST(ToolSafety, APatchIsNeverMadeOfDataPastTheEndOfItsPig) {
    TempDir dir;
    // A plain sound and a compressed one (half its length in the file), each claiming 2^31 - 1
    // samples of which the file holds 100 bytes.
    for (const std::int32_t dataLength : {0x7FFFFFFF, 0x40000000}) {
        SCOPED_TRACE(dataLength);
        yaxtest::TestPig pig;
        yaxtest::TestSound big = yaxtest::testSound("big", 100, 1);
        // Only the two length fields are changed, so buildPig still writes the 100 bytes that
        // testSound made.
        big.length = 0x7FFFFFFF;
        big.dataLength = dataLength;
        pig.sounds.push_back(big);
        pig.images.push_back(yaxtest::plainImage("door", 4, 4, 1));
        yaxtest::writeFile(dir.file("p.pig"), yaxtest::buildPig(pig));
        const auto r = yaxtool({"patch", "create", dir.file("out.yax"), dir.file("p.pig"), "--sound", "0"});
        expectError(r);
        // The message has to name both the PIG and the sound in it, and the patch must not be left
        // half written.
        EXPECT_NE(r.err.find(dir.file("p.pig")), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("big"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.yax")));
    }
}

// yaxpatch run as a process: its output lines, exit codes and the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "FileError.h"
#include "FileLock.h"
#include "Paths.h"
#include "PigBuilder.h"
#include "PigPatcher.h"
#include "TestSupport.h"

using namespace yaxtest;

namespace {

// The program's output is compared with this list line by line, so a change to the wording or to
// the blank lines of its help has to be made here too.
const std::vector<std::string> kHelp = {
    "YAXPATCH - Change DESCENT.PIG resources",
    "",
    "Syntax: YAXPATCH <DESCENT.PIG file> <YAX patch file>",
    "",
    "        The resources in the YAX patch file will replace all resources",
    "        with the same names in DESCENT.PIG.",
    "",
    "        The old DESCENT.PIG file will be saved as DESCENT.PI~.",
};

// A newline at the very end adds no empty last entry, so the expected lists stop at the last
// visible line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The exit code, the output and the error text all come back to the caller. workDir matters for
// the test that passes relative file names.
ProcessResult yaxpatch(const std::vector<std::string>& args, const std::string& workDir = "") {
    return runProcess(binDir() + "/yaxpatch", args, workDir);
}

// Gives the complete output of a successful run. Some tests pick single lines by position: 2 and 3
// are the two paths, 9 is the image count and the last is the sound count.
std::vector<std::string> successLines(const std::string& main, const std::string& patch,
                                      const std::string& backup, int images, int sounds) {
    return {"YAXPATCH - Change DESCENT.PIG resources",
            "",
            "Main PIG file:  " + main,
            "Patch PIG file: " + patch,
            "",
            "Reading file directories...",
            "Writing new DESCENT.PIG file...",
            "Old DESCENT.PIG file saved as " + backup,
            "",
            "Image patches added: " + std::to_string(images),
            "Sound patches added: " + std::to_string(sounds)};
}

// The order matters to the other tests: image 2 is the eye with frame 0x41, and "boom" is the last
// sound, so its data ends the file. The two eyes share a name and differ in their frame, which is
// part of the key.
TestPig mainPig() {
    TestPig pig;
    pig.headerOffset = 10000;
    pig.images.push_back(plainImage("door", 16, 16, 1));
    pig.images.push_back(plainImage("eye", 8, 8, 2, 0x40));
    pig.images.push_back(plainImage("eye", 8, 8, 3, 0x41));
    pig.images.push_back(rleImage("rock", 32, 32, 200, 4));
    pig.sounds.push_back(testSound("laser", 500, 5));
    pig.sounds.push_back(testSound("boom", 900, 6));
    return pig;
}

// Replaces the eye's second frame and the boom; the others match nothing.
TestPig patchPig() {
    TestPig pig;
    // The replacement differs from the 8x8 original in size and format, so the data behind it has
    // to move and its offsets must be written anew.
    pig.images.push_back(rleImage("eye", 10, 12, 150, 20));
    pig.images.back().frame = 0x41;
    pig.images.push_back(plainImage("eye", 4, 4, 21, 0x42));  // no such frame in the main file
    pig.images.push_back(plainImage("Door", 4, 4, 22));       // keys are case-sensitive
    pig.sounds.push_back(testSound("boom", 70000, 23));
    pig.sounds.push_back(testSound("nothing", 10, 24));
    return pig;
}

// The expected result: the patch's records take the places of the old ones, and the order, the
// other records and the header offset stay as they were. Tests compare the patched file with this
// byte for byte.
TestPig patched() {
    TestPig pig = mainPig();
    pig.images[2] = patchPig().images[0];
    pig.sounds[1] = patchPig().sounds[0];
    return pig;
}

}  // namespace

TEST(YaxPatch, HelpAndSyntax) {
    // Help appears without arguments or when the first one asks for it, whatever follows, and
    // counts as success.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"?"}, {"/?"}, {"-?", "x"}}) {
        ProcessResult r = yaxpatch(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(lines(r.out), kHelp);
    }
    ProcessResult r = yaxpatch({"descent.pig"});
    // A single argument is a usage mistake with its own exit code 2; files that cannot be patched
    // give 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lines(r.out), std::vector<std::string>{"Syntax: YAXPATCH <DESCENT.PIG file> <YAX patch file>"});
}

TEST(YaxPatch, AppliesThePatchKeepsThePrefixAndBacksUpTheOldFile) {
    TempDir dir;
    const Bytes original = buildPig(mainPig());
    writeFile(dir.file("descent.pig"), original);
    writeFile(dir.file("fix.YAX"), buildPig(patchPig()));
    // An older backup is already there and must be replaced by the file as it was before this run.
    writeText(dir.file("descent.PI~"), "an older backup");

    // Relative names without extension: expanded to full paths, default extensions found, case kept.
    ProcessResult r = yaxpatch({"descent", "fix", "ignored"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // "fix" has to resolve to fix.YAX, and the third argument must have no effect on the output.
    EXPECT_EQ(lines(r.out),
              successLines(dir.file("descent.pig"), dir.file("fix.YAX"), dir.file("descent.PI~"), 1, 1));
    EXPECT_EQ(readFile(dir.file("descent.pig")), buildPig(patched()));
    EXPECT_EQ(readFile(dir.file("descent.PI~")), original);
    // The exact folder listing also shows that no temporary file is left behind.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"descent.PI~", "descent.pig", "fix.YAX"}));

    // The same patch again: the same counts, the same file; the backup is the first result.
    r = yaxpatch({dir.file("descent.pig"), dir.file("fix.YAX")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lines(r.out),
              successLines(dir.file("descent.pig"), dir.file("fix.YAX"), dir.file("descent.PI~"), 1, 1));
    EXPECT_EQ(readFile(dir.file("descent.pig")), buildPig(patched()));
    EXPECT_EQ(readFile(dir.file("descent.PI~")), buildPig(patched()));
}

// The editor applies a patch through the same call; both files stay locked while it works.
TEST(YaxPatch, TheCallHoldsBothFilesLockedAndStopsAtARefusal) {
    TempDir dir;
    writeFile(dir.file("descent.pig"), buildPig(mainPig()));
    writeFile(dir.file("fix.yax"), buildPig(patchPig()));
    // Records each step and, while applyPatch is inside reading or writing, tries to lock both
    // files itself. This runs in the same process as the patch, so a FileLock has to conflict with
    // another one held by its own process.
    struct Probe : yax::PatchSteps {
        std::vector<std::string> paths, seen;
        void checked() override { seen.push_back("checked"); }
        void reading() override { probe("reading"); }
        void writing() override { probe("writing"); }
        void probe(const std::string& step) {
            for (const std::string& path : paths) {
                try {
                    // The short wait of 20 ms keeps the test quick, since these attempts are
                    // expected to run out of time.
                    yax::FileLock other(path, std::chrono::milliseconds(20));
                    seen.push_back(step + ": free");
                } catch (const yax::FileError&) {
                    seen.push_back(step + ": locked");
                }
            }
        }
    } probe;
    probe.paths = {dir.file("descent.pig"), dir.file("fix.yax")};
    const yax::PatchOutcome done = yax::applyPatch(dir.file("descent.pig"), dir.file("fix.yax"), &probe);
    EXPECT_EQ(done.refusal, yax::PatchOutcome::Refusal::None);
    EXPECT_EQ(done.backupPath, dir.file("descent.PI~"));
    EXPECT_EQ(done.imagePatches, 1);
    EXPECT_EQ(done.soundPatches, 1);
    // There are two entries for each probed step, one per path; checked reports just itself.
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"checked", "reading: locked", "reading: locked",
                                                    "writing: locked", "writing: locked"}));
    // Once the call has returned, the main file can be locked again.
    EXPECT_TRUE(yax::FileLock(dir.file("descent.pig"), std::chrono::milliseconds(20)).locked());

    // The list is emptied so that the check below proves that a refused patch reaches no step at
    // all, not even checked.
    probe.seen.clear();
    writeText(dir.file("junk.yax"), "not a PIG");
    EXPECT_EQ(yax::applyPatch(dir.file("descent.pig"), dir.file("junk.yax"), &probe).refusal,
              yax::PatchOutcome::Refusal::PatchNotPig);
    EXPECT_EQ(yax::applyPatch(dir.file("junk.yax"), dir.file("fix.yax"), &probe).refusal,
              yax::PatchOutcome::Refusal::MainNotPig);
    EXPECT_TRUE(probe.seen.empty());
    EXPECT_EQ(readFile(dir.file("descent.pig")), buildPig(patched()));
}

TEST(YaxPatch, DefaultExtensionsInBothCasesExactCaseFirst) {
    struct Case {
        std::vector<std::string> files;  // main first, then patch
        std::string mainArg, patchArg;
    } cases[] = {
        {{"DESCENT.PIG", "FIX.YAX"}, "DESCENT", "FIX"},
        {{"descent.pig", "fix.yax"}, "descent", "fix"},
        {{"game.PIG", "game.pig.yax"}, "game", "game.pig"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file(c.files[0]), buildPig(mainPig()));
        writeFile(dir.file(c.files[1]), buildPig(patchPig()));
        ProcessResult r = yaxpatch({dir.file(c.mainArg), dir.file(c.patchArg)});
        EXPECT_EQ(r.exitCode, 0) << c.files[0] << r.err;
        // Guards the indexing below: if the run printed too little, the test stops here instead of
        // reading past the list.
        ASSERT_GE(lines(r.out).size(), 4u);
        EXPECT_EQ(lines(r.out)[2], "Main PIG file:  " + dir.file(c.files[0]));
        EXPECT_EQ(lines(r.out)[3], "Patch PIG file: " + dir.file(c.files[1]));
        EXPECT_EQ(readFile(dir.file(c.files[0])), buildPig(patched()));
    }
    // With both cases present the upper-case extension is taken.
    TempDir dir;
    writeFile(dir.file("d.PIG"), buildPig(mainPig()));
    // Three bytes cannot be a valid PIG, so choosing the lower-case file would make the run fail.
    writeFile(dir.file("d.pig"), Bytes(3, 0));
    writeFile(dir.file("p.yax"), buildPig(patchPig()));
    ProcessResult r = yaxpatch({dir.file("d"), dir.file("p")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(readFile(dir.file("d.pig")), Bytes(3, 0));
}

TEST(YaxPatch, EveryPlaceOfADuplicateKeyGetsThePatchData) {
    TempDir dir;
    TestPig main = mainPig();
    // "eye" frame 0x41 three times, "boom" twice: the two counts differ.
    main.images.push_back(main.images[2]);
    // After both insertions the order is eye, door, eye 0x40, eye, rock, eye, which puts frame
    // 0x41 at 0, 3 and 5. The sounds become boom, laser, boom. The expected file below uses these
    // positions.
    main.images.insert(main.images.begin(), main.images[2]);
    main.sounds.insert(main.sounds.begin(), main.sounds[1]);
    writeFile(dir.file("descent.pig"), buildPig(main));
    TestPig patch = patchPig();
    // This second "boom" has 40 bytes and the first 70000, so the comparison shows which record
    // was used.
    patch.sounds.push_back(testSound("boom", 40, 25));  // a later record of a key is not taken
    writeFile(dir.file("fix.yax"), buildPig(patch));
    ProcessResult r = yaxpatch({dir.file("descent.pig"), dir.file("fix.yax")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lines(r.out).back(), "Sound patches added: 2");
    EXPECT_EQ(lines(r.out)[9], "Image patches added: 3");
    TestPig expected = main;
    expected.images[0] = expected.images[3] = expected.images[5] = patchPig().images[0];
    expected.sounds[0] = expected.sounds[2] = patchPig().sounds[0];
    EXPECT_EQ(readFile(dir.file("descent.pig")), buildPig(expected));
}

TEST(YaxPatch, PatchMatchingNothingLaysTheDataOutAfresh) {
    TempDir dir;
    TestPig main = mainPig();
    // The main file is built with reverseData set and the expected one with it cleared. Even with
    // nothing replaced, the output is written in the usual data order instead of being a copy of
    // the old file.
    main.reverseData = true;
    writeFile(dir.file("descent.pig"), buildPig(main));
    TestPig patch;
    patch.images.push_back(plainImage("other", 2, 2, 1));
    writeFile(dir.file("fix.yax"), buildPig(patch));
    ProcessResult r = yaxpatch({dir.file("descent.pig"), dir.file("fix.yax")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lines(r.out),
              successLines(dir.file("descent.pig"), dir.file("fix.yax"), dir.file("descent.PI~"), 0, 0));
    main.reverseData = false;
    EXPECT_EQ(readFile(dir.file("descent.pig")), buildPig(main));
}

TEST(YaxPatch, InvalidFilesAreErrorsThatChangeNothing) {
    TempDir dir;
    const Bytes main = buildPig(mainPig());
    writeFile(dir.file("descent.pig"), main);
    writeFile(dir.file("fix.yax"), buildPig(patchPig()));
    // Seven bytes are one too few for the two 4-byte counts at the start.
    writeFile(dir.file("bad.pig"), Bytes(7, 0));
    Bytes tooMany;
    // Claims 4001 images and no sounds, with no header behind the counts.
    appendInt32(tooMany, 4001);
    appendInt32(tooMany, 0);
    writeFile(dir.file("bad.yax"), tooMany);

    struct Case {
        std::string mainFile, patchFile, error;
    } cases[] = {
        {"bad.pig", "fix.yax", "Error: " + dir.file("bad.pig") + " is not a valid DESCENT.PIG file"},
        {"missing.pig", "fix.yax", "Error: " + dir.file("missing.pig") + " is not a valid DESCENT.PIG file"},
        {"descent.pig", "bad.yax", "Error: " + dir.file("bad.yax") + " is not a valid YAX patch file"},
    };
    for (const Case& c : cases) {
        ProcessResult r = yaxpatch({dir.file(c.mainFile), dir.file(c.patchFile)});
        EXPECT_EQ(r.exitCode, 1);
        // The error follows the title directly: the validity check comes before the two paths are
        // printed. A missing file gets the same message as a damaged one.
        EXPECT_EQ(lines(r.out),
                  (std::vector<std::string>{"YAXPATCH - Change DESCENT.PIG resources", "", c.error}));
        EXPECT_EQ(r.out.find('\a'), std::string::npos);  // no bell when the output is not a terminal
    }
    EXPECT_EQ(readFile(dir.file("descent.pig")), main);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"bad.pig", "bad.yax", "descent.pig", "fix.yax"}));
}

TEST(YaxPatch, TruncatedOrOverrunningFilesAreFileErrorsNamingTheFile) {
    Bytes shortPatch = buildPig(patchPig());
    // The last 10 bytes belong to "nothing", which matches no main sound, so losing them alone
    // would not matter. The eleventh byte is the end of "boom", which is needed.
    shortPatch.resize(shortPatch.size() - 10 - 1);  // the used "boom" runs past the end
    Bytes cutHeaders = buildPig(patchPig());
    // Leaves the two counts and one 17-byte image header, although the counts promise three images
    // and two sounds.
    cutHeaders.resize(8 + 17);
    Bytes shortMain = buildPig(mainPig());
    // "boom" takes the last 900 bytes and is replaced by the patch, so the cut has to go one byte
    // further to reach data that is still copied from the main file.
    shortMain.resize(shortMain.size() - 900 - 1);  // the kept "laser" runs past the end
    struct Case {
        const char* what;
        Bytes main, patch;
        bool mainIsBad;
    } cases[] = {
        {"patch data past its end", buildPig(mainPig()), shortPatch, false},
        {"patch headers cut short", buildPig(mainPig()), cutHeaders, false},
        {"main data past its end", shortMain, buildPig(patchPig()), true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("descent.pig"), c.main);
        writeFile(dir.file("fix.yax"), c.patch);
        ProcessResult r = yaxpatch({dir.file("descent.pig"), dir.file("fix.yax")});
        EXPECT_EQ(r.exitCode, 1) << c.what;
        const std::string bad = dir.file(c.mainIsBad ? "descent.pig" : "fix.yax");
        // These failures are found after the first check has passed and go to the error output,
        // with the file's path in quotes.
        EXPECT_NE(r.err.find("\"" + bad + "\""), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(readFile(dir.file("descent.pig")), c.main) << c.what;
        // No backup and no half-written file may remain, since the old main file is still the
        // valid one.
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"descent.pig", "fix.yax"})) << c.what;
    }
}

// Its backup would be the main file itself: deleting the "old backup" would lose the main file.
TEST(YaxPatch, AMainFileNamedLikeItsBackupIsRefused) {
    TempDir dir;
    const Bytes main = buildPig(mainPig());
    writeFile(dir.file("descent.PI~"), main);
    writeFile(dir.file("fix.yax"), buildPig(patchPig()));
    // Changing the extension to .PI~ gives the same path back here, so the run has to stop before
    // it touches anything.
    ProcessResult r = yaxpatch({dir.file("descent.PI~"), dir.file("fix.yax")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("\"" + dir.file("descent.PI~") + "\""), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir.file("descent.PI~")), main);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"descent.PI~", "fix.yax"}));
}

TEST(YaxPatch, NeedsTheMainFileSizeAndTwoMillionBytesFree) {
    const std::int64_t size = 50000000;
    // 52000000 free bytes are just enough for a file of 50000000, and one byte less is refused.
    // The reserve is needed even for an empty main file.
    EXPECT_TRUE(yax::enoughSpaceToPatch(size + 2000000, size));
    EXPECT_FALSE(yax::enoughSpaceToPatch(size + 1999999, size));
    EXPECT_FALSE(yax::enoughSpaceToPatch(0, 0));

    // The program checks the main file's own disk. Other tests write and remove files while
    // this one runs, so the sparse main file is made far larger than the free space.
    TempDir dir;
    // Eight zero bytes are two counts of 0, a valid file without resources, so the run gets past
    // the validity check and on to the space check.
    writeFile(dir.file("descent.pig"), Bytes(8, 0));
    std::error_code ec;
    // Growing the file to the free space plus 1 GiB takes almost no disk space where sparse files
    // work, and the margin covers space freed by other tests in the meantime.
    std::filesystem::resize_file(dir.file("descent.pig"),
                                 static_cast<std::uintmax_t>(yax::freeDiskSpace(dir.path()) + (1LL << 30)), ec);
    if (ec) GTEST_SKIP() << "this file system has no sparse files: " << ec.message();
    writeFile(dir.file("fix.yax"), Bytes(8, 0));
    ProcessResult r = yaxpatch({dir.file("descent.pig"), dir.file("fix.yax")});
    EXPECT_EQ(r.exitCode, 1);
    // The paths are printed but "Reading file directories..." is not, so the space check comes
    // before any real work.
    EXPECT_EQ(lines(r.out),
              (std::vector<std::string>{"YAXPATCH - Change DESCENT.PIG resources", "",
                                        "Main PIG file:  " + dir.file("descent.pig"),
                                        "Patch PIG file: " + dir.file("fix.yax"), "",
                                        "Error: There is not enough space on the target disk"}));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"descent.pig", "fix.yax"}));
}

TEST(YaxPatch, RingsTheBellBeforeAnErrorOnATerminal) {
    if (!haveProgram("script")) GTEST_SKIP() << "script (util-linux) is not installed";
    // Having script installed is not enough, as it also needs a pseudo-terminal; running the
    // harmless command true first finds that out.
    if (runProcess("script", {"-qec", "true", "/dev/null"}).exitCode != 0)
        GTEST_SKIP() << "script cannot get a pseudo-terminal here (no /dev/pts?)";
    TempDir dir;
    // script gives the program a terminal; -e passes its exit code on. Its command is shell text.
    auto quote = [](const std::string& s) { return "'" + s + "'"; };
    ProcessResult r = runProcess(
        "script",
        {"-qec", quote(binDir() + "/yaxpatch") + " " + quote(dir.file("none.pig")) + " x", "/dev/null"});
    EXPECT_EQ(r.exitCode, 1);
    // Searches for the text instead of comparing lines, because a terminal turns each newline into
    // a carriage return and a newline. The patch "x" does not exist either, but the main file is
    // reported first.
    EXPECT_NE(r.out.find("\aError: " + dir.file("none.pig") + " is not a valid DESCENT.PIG file"),
              std::string::npos)
        << r.out;
}

// Every writer of the core (HOG, PIG, patch, mission, ini, BMP, WAV, MIDI, HMP, a HOG entry
// saved to disk) against what users set up around their files (links, modes, write
// protection, read-only folders) and against failing disks (faults injected at the n-th write,
// fsync or rename through the file layer's test seam).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "AtomicFile.h"
#include "Bitmap.h"
#include "DescTables.h"
#include "FileError.h"
#include "FileFaults.h"
#include "FileLock.h"
#include "Hog.h"
#include "HogDocument.h"
#include "IniFile.h"
#include "Midi.h"
#include "Mission.h"
#include "Paths.h"
#include "Picture.h"
#include "Pig.h"
#include "PigBuilder.h"
#include "PigPatcher.h"
#include "SongFixtures.h"
#include "TestSupport.h"
#include "Wav.h"

using namespace yax;
using yaxtest::Bytes;
using yaxtest::gameColors;
using yaxtest::TempDir;

namespace {

// The sources every writer reads, in the folder "src/" of a test folder.
struct Sources {
    // Fills the folder with a main PIG, a patch of the same content and a HOG. The folder name
    // ends in "/", so file names are simply appended. Its mode is set to 0755 at the end so that
    // the tests that write as an unprivileged user can still read the sources.
    explicit Sources(const TempDir& dir) : folder(dir.file("src/")) {
        std::filesystem::create_directory(folder);
        yaxtest::TestPig pig;
        pig.images.push_back(yaxtest::plainImage("door", 8, 4, 1));
        pig.sounds.push_back(yaxtest::testSound("boom", 300, 9));
        yaxtest::writeFile(folder + "main.pig", yaxtest::buildPig(pig));
        yaxtest::writeFile(folder + "patch.yax", yaxtest::buildPig(pig));
        song = songtest::makeSong({songtest::cat({songtest::hmpDelta(0),
                                                  {0x90, 60, 100},
                                                  songtest::hmpDelta(30),
                                                  {0x80, 60, 0},
                                                  songtest::hmpDelta(0),
                                                  songtest::endOfTrack()})});
        Bytes hog = yaxtest::bytesOf("DHF");
        // The order is relied on later: entries[0] is the plain text, entries[1] the song, which
        // is also songs[0].
        for (const auto& [name, data] : {std::pair<std::string, Bytes>{"a.txt", yaxtest::bytesOf("alpha")},
                                         {"song.hmp", song.toBytes()}}) {
            Bytes field(13, 0);
            std::memcpy(field.data(), name.data(), name.size());
            hog.insert(hog.end(), field.begin(), field.end());
            yaxtest::appendInt32(hog, static_cast<std::int32_t>(data.size()));
            hog.insert(hog.end(), data.begin(), data.end());
        }
        yaxtest::writeFile(folder + "game.hog", hog);
        ::chmod(folder.c_str(), 0755);
    }
    std::string folder;
    THMPFile song;
};

struct Writer {
    const char* name;
    // Has to write the same content on each call, whatever the target, because the tests compare
    // its result with that of reference().
    std::function<void(const Sources&, const std::string& target)> write;
};

// The writers are built once and shared by the tests that loop over them. The order counts: the
// test of planted links takes writers()[3], the mission writer.
const std::vector<Writer>& writers() {
    static const std::vector<Writer> all = {
        {"HOG",
         [](const Sources& s, const std::string& t) {
             HogDirectory d = ReadHogDirectory(s.folder + "game.hog");
             WriteHogFile(t, d.entries, d.songs, s.folder + "game.hog");
         }},
        {"PIG",
         [](const Sources& s, const std::string& t) {
             PigContents pig = ReadMainPig(s.folder + "main.pig");
             // A replaced sound makes the save take data from memory and not just from the old
             // file. DataHandle and Length are set together and have to agree.
             pig.sounds[0]->DataHandle = Bytes(100, 7);
             pig.sounds[0]->Length = 100;
             SaveMainPigAs(s.folder + "main.pig", t, pig);
         }},
        {"patch",
         [](const Sources& s, const std::string& t) {
             PigContents patch = ReadPatchFile(s.folder + "patch.yax");
             WritePatchFile(s.folder + "patch.yax", t, patch);
         }},
        {"mission",
         [](const Sources&, const std::string& t) {
             MissionFields m;
             m.MissionName = "test";
             m.MsnFileName = t;
             WriteMissionFile(m);
         }},
        {"ini", [](const Sources&, const std::string& t) { IniFile::parse("[Misc]\nAnimate=1\n").save(t); }},
        {"BMP",
         [](const Sources& s, const std::string& t) {
             PigContents pig = ReadMainPig(s.folder + "main.pig");
             SaveTextureBMP({s.folder + "main.pig", pig.dataStart}, t, *pig.images[0], gameColors());
         }},
        {"WAV",
         [](const Sources& s, const std::string& t) {
             PigContents pig = ReadMainPig(s.folder + "main.pig");
             SaveSoundWAV({s.folder + "main.pig", pig.dataStart}, *pig.sounds[0], t);
         }},
        {"MIDI",
         [](const Sources& s, const std::string& t) {
             TMusic music;
             music.Song = std::make_unique<THMPFile>(s.song);
             SaveAsMIDI(music, t, "");
         }},
        {"HMP",
         [](const Sources& s, const std::string& t) {
             TMusic music;
             music.Song = std::make_unique<THMPFile>(s.song);
             SaveAsHMP(music, t, "");
         }},
        {"HOG entry",
         [](const Sources& s, const std::string& t) {
             HogDirectory d = ReadHogDirectory(s.folder + "game.hog");
             saveHogEntryToFile(*d.entries[0], d.songs, s.folder + "game.hog", t);
         }},
    };
    return all;
}

// rfind with position 0 looks only at the start of the name, so this asks for the prefix "$$$".
// Folders below are not searched, which is why one test calls it for two folders.
bool hasTemporaryFile(const std::string& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("$$$", 0) == 0) return true;
    return false;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    // stat follows a symbolic link, so this is the mode of the file behind it. The mask 07777
    // keeps the set-id and sticky bits along with the permissions.
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// What the writer writes to a plain new file: the bytes every other case must give.
Bytes reference(const Writer& w, const Sources& s, const TempDir& dir) {
    w.write(s, dir.file("reference"));
    Bytes bytes = yaxtest::readFile(dir.file("reference"));
    std::filesystem::remove(dir.file("reference"));
    return bytes;
}

// Runs `body` in a child process as a user without privileges (nobody when we are root).
// Returns the child's exit code; 77 when no such user could be taken.
int runUnprivileged(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The groups go first and the user last: after setuid the process would have no right to
        // change its groups any more. A process that is not root stays as it is, since it is
        // already without privileges.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(77);
        // Exit codes: the body's own result, 3 when an exception escapes it, 77 when the user
        // could not be changed, and 100 plus the signal when the child was killed, so 109 for
        // SIGKILL (9). Bodies have to keep clear of 3 and 77.
        int code = 1;
        try {
            code = body();
        } catch (...) {
            code = 3;
        }
        // _exit skips the handler that removes the program's private temporary folder: remove it here.
        std::error_code ec;
        // No exception may leave the child here, or it could go on to run the parent's remaining
        // tests. Hence a failed clean-up is swallowed and _exit is reached in any case.
        try {
            std::filesystem::remove_all(yax::privateTempDir(), ec);
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace

TEST(SafeWrites, LinksAreFollowedAndModesKept) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        Sources s(dir);
        const Bytes expected = reference(w, s, dir);
        std::filesystem::create_directories(dir.file("real"));
        std::filesystem::create_directories(dir.file("elsewhere"));

        // An absolute link beside the target's name and a relative one in another folder.
        for (const auto& [link, to] :
             {std::pair<std::string, std::string>{dir.file("abs.lnk"), dir.file("real/a")},
              {dir.file("elsewhere/rel.lnk"), "../real/b"}}) {
            // Both links lead into "real": the relative "../real/b" is resolved from the folder of
            // the link, "elsewhere", and not from the current folder. The last part of the name is
            // therefore enough to find the file.
            const std::string file = dir.file("real/") + std::filesystem::path(to).filename().string();
            yaxtest::writeText(file, "old");
            std::filesystem::create_symlink(to, link);
            w.write(s, link);
            // The link must survive: a rename onto the link's own name would put a plain file in
            // its place and leave the real file old.
            EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
            EXPECT_EQ(yaxtest::readFile(file), expected) << link;
        }
        // A dangling link gets its file made where it points.
        std::filesystem::create_symlink("real/new", dir.file("dangling.lnk"));
        w.write(s, dir.file("dangling.lnk"));
        EXPECT_EQ(yaxtest::readFile(dir.file("real/new")), expected);

        for (mode_t mode : {0600, 0640, 0604}) {
            // to_string gives the mode in decimal, so 0600 becomes "mode384"; it just has to be a
            // different name for each mode.
            const std::string t = dir.file("mode" + std::to_string(mode));
            yaxtest::writeText(t, "old");
            ::chmod(t.c_str(), mode);
            w.write(s, t);
            EXPECT_EQ(modeOf(t), mode);
            EXPECT_EQ(yaxtest::readFile(t), expected);
        }
        // A new file gets the usual mode under the umask.
        const mode_t mask = ::umask(022);
        w.write(s, dir.file("fresh"));
        ::umask(mask);
        EXPECT_EQ(modeOf(dir.file("fresh")), 0644u);
        EXPECT_FALSE(hasTemporaryFile(dir.path()) || hasTemporaryFile(dir.file("real")));
    }
}

TEST(SafeWrites, WriteProtectedTargetsAreRefusedAndUntouched) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        Sources s(dir);
        // None of these modes has the owner's write bit. Root could write to such files all the
        // same, so for the refusal to hold under root too the writers must look at the mode bits
        // and not just try to open the file.
        for (mode_t mode : {0444, 0400, 0044}) {
            const std::string t = dir.file("locked");
            yaxtest::writeText(t, "old");
            ::chmod(t.c_str(), mode);
            try {
                w.write(s, t);
                ADD_FAILURE() << "no error for mode " << mode;
            } catch (const FileError& e) {
                EXPECT_NE(std::string(e.what()).find("is write-protected"), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(t), std::string::npos) << e.what();
            }
            EXPECT_EQ(yaxtest::readText(t), "old");
            EXPECT_EQ(modeOf(t), mode);
            ::chmod(t.c_str(), 0644);
            std::filesystem::remove(t);
        }
        EXPECT_FALSE(hasTemporaryFile(dir.path()));
    }
}

TEST(SafeWrites, AFolderThatIsNotWritableRefusesTheWriteNamingTheTarget) {
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        Sources s(dir);
        std::filesystem::create_directory(dir.file("shut"));
        // The target itself is open to everyone with 0666; only the folder's 0555 stands in the
        // way, because the new file has to be made beside the target.
        const std::string t = dir.file("shut/target");
        yaxtest::writeText(t, "old");
        ::chmod(t.c_str(), 0666);
        ::chmod(dir.file("shut").c_str(), 0555);
        // The child returns 0 when the error names the target and not the temporary file, 1 when
        // there was no error and 2 when the text is wrong. The check is made in the child, because
        // the exception cannot cross to the parent.
        const int code = runUnprivileged([&] {
            try {
                w.write(s, t);
                return 1;
            } catch (const FileError& e) {
                const std::string text = e.what();
                return text.find(t) != std::string::npos && text.find("$$$") == std::string::npos ? 0 : 2;
            }
        });
        ::chmod(dir.file("shut").c_str(), 0755);
        if (code == 77) GTEST_SKIP() << "no unprivileged user to run as: permission cases not checked";
        EXPECT_EQ(code, 0);
        EXPECT_EQ(yaxtest::readText(t), "old");
        EXPECT_FALSE(hasTemporaryFile(dir.file("shut")));
    }
}

TEST(SafeWrites, ALinkPlantedByAnotherUserInASharedFolderIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a link owned by another user";
    TempDir dir;
    Sources s(dir);
    std::filesystem::create_directory(dir.file("shared"));
    ::chmod(dir.file("shared").c_str(), 01777);
    yaxtest::writeText(dir.file("precious"), "root's");
    const std::string link = dir.file("shared/descent.MSN");
    std::filesystem::create_symlink(dir.file("precious"), link);
    // lchown gives away the link itself; chown would follow it and change the owner of "precious".
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    // Root follows its own links, and another user's in a folder only its owner may write.
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        EXPECT_THROW(w.write(s, link), FileError);
        EXPECT_EQ(yaxtest::readText(dir.file("precious")), "root's");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
    ::chmod(dir.file("shared").c_str(), 0755);
    // Index 3 is the mission writer; adding a writer before it in the list changes which one runs
    // here.
    writers()[3].write(s, link);
    EXPECT_NE(yaxtest::readText(dir.file("precious")), "root's");
}

TEST(SafeWrites, InjectedFaultsLeaveTargetAndMemoryAsTheyWere) {
    struct Fault {
        FileOp op;
        // Counts the calls of that operation from the injection on, starting at 1; error is the
        // errno that the call then reports.
        int nth;
        int error;
    };
    const Fault faults[] = {{FileOp::Write, 1, ENOSPC}, {FileOp::Write, 2, EIO},  {FileOp::Sync, 1, EIO},
                            {FileOp::Sync, 1, ENOSPC},  {FileOp::Rename, 1, EIO}, {FileOp::Rename, 1, ENOSPC},
                            {FileOp::Chmod, 1, EPERM}};
    for (const Writer& w : writers()) {
        for (const Fault& f : faults) {
            SCOPED_TRACE(std::string(w.name) + " op " + std::to_string(static_cast<int>(f.op)) + " #" +
                         std::to_string(f.nth) + " " + std::strerror(f.error));
            TempDir dir;
            Sources s(dir);
            const std::string t = dir.file("target");
            yaxtest::writeText(t, "old");
            injectFileFault(f.op, f.nth, f.error);
            // The flag keeps two outcomes apart: with an error the old content must still be
            // there; without one, which is accepted just for the second write, the target is new
            // and the check for "old" would be wrong.
            bool threw = false;
            try {
                w.write(s, t);
            } catch (const FileError& e) {
                threw = true;
                const std::string text = e.what();
                EXPECT_NE(text.find(t), std::string::npos) << text;
                EXPECT_EQ(text.find("$$$"), std::string::npos) << text;
            }
            clearFileFaults();
            // A small output may be written in one call: a second write need not come.
            if (!(f.op == FileOp::Write && f.nth == 2)) {
                EXPECT_TRUE(threw);
            }
            if (threw) {
                EXPECT_EQ(yaxtest::readText(t), "old");
            }
            EXPECT_FALSE(hasTemporaryFile(dir.path()));
        }
    }
}

TEST(SafeWrites, AFailedSaveLeavesTheRecordsPointingIntoTheOldFile) {
    TempDir dir;
    Sources s(dir);
    const std::string hog = s.folder + "game.hog";
    HogDirectory d = ReadHogDirectory(hog);
    d.songs[0]->Song = std::make_unique<THMPFile>(s.song);
    // The song now lives in memory. A failed save must neither move entries[1] to a position in a
    // file that was never put in place nor drop the song, or the next save would lose it.
    const std::int32_t pos = d.entries[1]->DataPos;
    injectFileFault(FileOp::Rename, 1, EIO);
    EXPECT_THROW(WriteHogFile(hog, d.entries, d.songs, hog), FileError);
    clearFileFaults();
    EXPECT_EQ(d.entries[1]->DataPos, pos);
    EXPECT_TRUE(d.songs[0]->Song);

    // A folder flush failing after the rename is reported, yet the records follow the new file.
    PigContents pig = ReadMainPig(s.folder + "main.pig");
    pig.sounds[0]->DataHandle = Bytes(50, 1);
    pig.sounds[0]->Length = 50;
    // The first flush is that of the new file, the second that of the folder after the rename. By
    // then the new PIG is in place with its sound of 50 bytes, so DataHandle is released and the
    // sound is read from the file from then on.
    injectFileFault(FileOp::Sync, 2, EIO);
    EXPECT_THROW(SaveMainPigAs(s.folder + "main.pig", s.folder + "main.pig", pig), FileError);
    clearFileFaults();
    EXPECT_FALSE(pig.sounds[0]->DataHandle);
    EXPECT_EQ(ReadMainPig(s.folder + "main.pig").sounds[0]->Length, 50);
}

TEST(SafeWrites, AHardLinkedTargetBecomesANewFileUnderItsName) {
    TempDir dir;
    yaxtest::writeText(dir.file("a"), "old");
    ASSERT_EQ(::link(dir.file("a").c_str(), dir.file("b").c_str()), 0);
    // The rename gives the name "a" to a new file. "b" still names the old one, which is not
    // written to, so the two names part.
    writeFileAtomically(dir.file("a"), yaxtest::bytesOf("new"));
    EXPECT_EQ(yaxtest::readText(dir.file("a")), "new");
    EXPECT_EQ(yaxtest::readText(dir.file("b")), "old");
}

TEST(SafeWrites, AStopSignalDuringAWriteRemovesTheTemporaryFile) {
    TempDir dir;
    yaxtest::writeText(dir.file("target"), "old");
    const pid_t pid = ::fork();
    if (pid == 0) {
        installTempFileCleanup();
        AtomicFile atomic(dir.file("target"));
        // The data is written but not committed, so the temporary file exists when the signal
        // comes. If the signal did not end the child, _exit(0) would, and WIFSIGNALED would be
        // false in the parent.
        atomic.file().write(Bytes(100000, 1));
        ::raise(SIGTERM);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The clean-up must still let the signal end the process, so that the parent sees SIGTERM and
    // not a normal exit.
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"target"});
    EXPECT_EQ(yaxtest::readText(dir.file("target")), "old");
}

TEST(FileLock, ASecondHolderWaitsThenSaysTheFileIsInUse) {
    TempDir dir;
    yaxtest::writeText(dir.file("f"), "x");
    FileLock first(dir.file("f"));
    ASSERT_TRUE(first.locked());
    try {
        // The second holder is in the same process and is refused all the same, after waiting 50
        // ms. So a lock belongs to its object and not to the process, and one operation must not
        // lock a file twice; FileLocks takes care of that.
        FileLock second(dir.file("f"), std::chrono::milliseconds(50));
        ADD_FAILURE() << "locked twice";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
    }
    // The holder's lock follows its file when a new one is renamed over it, and ends with it.
    writeFileAtomically(dir.file("f"), yaxtest::bytesOf("y"));
    writeFileAtomically(dir.file("f"), yaxtest::bytesOf("z"));
    EXPECT_THROW(FileLock(dir.file("f"), std::chrono::milliseconds(50)), FileError);
    first.release();
    FileLock third(dir.file("f"), std::chrono::milliseconds(50));
    EXPECT_TRUE(third.locked());
    // A file that does not exist is no error: the object is made but holds no lock.
    EXPECT_FALSE(FileLock(dir.file("none")).locked());
}

TEST(FileLock, TheLocksOfAnOperationTakeEachFileOnceWhateverItsName) {
    TempDir dir;
    yaxtest::writeText(dir.file("a"), "x");
    yaxtest::writeText(dir.file("b"), "y");
    // A hard link is another name of the same file, so comparing paths would not show that "a" and
    // "a-link" are one. Locking it again would mean waiting for a lock that the same FileLocks
    // object already holds.
    std::filesystem::create_hard_link(dir.file("a"), dir.file("a-link"));
    // A file named twice, or under a second name, is not waited for; an empty name is passed over.
    const FileLocks locks(
        {dir.file("a"), "", dir.file("b"), dir.file("a-link"), dir.file("a"), dir.file("new")});
    for (const char* name : {"a", "b"})
        EXPECT_THROW(FileLock(dir.file(name), std::chrono::milliseconds(20)), FileError) << name;
}

TEST(SafeWrites, ASourceThatChangedOnDiskSinceItWasReadIsRefused) {
    TempDir dir;
    Sources s(dir);
    HogDocument doc = openHogDocument(s.folder + "game.hog");
    const Bytes before = yaxtest::readFile(s.folder + "game.hog");
    Bytes changed = before;
    // One more byte stands for a change made by another program. Records read earlier point into
    // the file as it was, so saving from them could copy wrong data; the save has to stop and
    // leave the other version in place.
    changed.push_back(0);
    yaxtest::writeFile(s.folder + "game.hog", changed);
    try {
        saveHogDocument(doc, s.folder + "game.hog");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("changed on disk since it was read"), std::string::npos);
    }
    EXPECT_EQ(yaxtest::readFile(s.folder + "game.hog"), changed);

    PigContents pig = ReadMainPig(s.folder + "main.pig");
    // The same bytes written again still count as a change, so the check goes by the file and not
    // by comparing its contents.
    yaxtest::writeFile(s.folder + "main.pig", yaxtest::readFile(s.folder + "main.pig"));  // a new inode
    EXPECT_THROW(SaveMainPigAs(s.folder + "main.pig", dir.file("out.pig"), pig), FileError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.pig")));
}

TEST(SafeWrites, AHogEntryIsNeverSavedOverTheHogItComesFrom) {
    TempDir dir;
    Sources s(dir);
    const Bytes before = yaxtest::readFile(s.folder + "game.hog");
    HogDirectory d = ReadHogDirectory(s.folder + "game.hog");
    std::filesystem::create_symlink(s.folder + "game.hog", dir.file("alias"));
    // Through the link the paths differ though the file is the same, so the check must compare
    // files, not names.
    for (const std::string& target : {s.folder + "game.hog", dir.file("alias")}) {
        try {
            saveHogEntryToFile(*d.entries[0], d.songs, s.folder + "game.hog", target);
            ADD_FAILURE() << target;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("it is the file being read"), std::string::npos);
        }
    }
    EXPECT_EQ(yaxtest::readFile(s.folder + "game.hog"), before);
}

TEST(SafeWrites, AnImageIsNeverExportedOverThePigItComesFrom) {
    TempDir dir;
    Sources s(dir);
    const Bytes before = yaxtest::readFile(s.folder + "main.pig");
    PigContents pig = ReadMainPig(s.folder + "main.pig");
    const PigFileLocation from{s.folder + "main.pig", pig.dataStart};
    for (const PictureFormat format : {PictureFormat::Bmp, PictureFormat::Png}) {
        try {
            SaveTexturePicture(from, s.folder + "main.pig", *pig.images[0], gameColors(), format);
            ADD_FAILURE() << "written over its source";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("it is the file being read"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(yaxtest::readFile(s.folder + "main.pig"), before);
}

TEST(SafeWrites, WithoutHardLinksThePatcherBacksUpByCopyAndTheMainNameStaysWhole) {
    TempDir dir;
    Sources s(dir);
    const Bytes old = yaxtest::readFile(s.folder + "main.pig");
    PigPatcher patcher(s.folder + "main.pig", s.folder + "patch.yax");
    patcher.readDirectories();
    // A refused link sends the backup through a copy. The first rename puts that copy in place and
    // the second the new main PIG, so the rename fault with number 2 strikes the main file when
    // the backup is already complete.
    injectFileFault(FileOp::Link, 1, EPERM);
    // The main file's rename failing after the backup: the main name still holds the old file.
    injectFileFault(FileOp::Rename, 2, EIO);
    EXPECT_THROW(patcher.writeNewMain(s.folder + "main.PI~"), FileError);
    clearFileFaults();
    EXPECT_EQ(yaxtest::readFile(s.folder + "main.pig"), old);
    EXPECT_EQ(yaxtest::readFile(s.folder + "main.PI~"), old);

    injectFileFault(FileOp::Link, 1, EPERM);
    patcher.writeNewMain(s.folder + "main.PI~");
    clearFileFaults();
    EXPECT_EQ(yaxtest::readFile(s.folder + "main.PI~"), old);
    struct stat st {};
    ASSERT_EQ(::stat((s.folder + "main.PI~").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);  // a copy, not a second name
    EXPECT_FALSE(hasTemporaryFile(s.folder));
}

TEST(SafeWrites, TheNewFileIsPrivateUntilItIsCompleteThenTakesTheOldMode) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    for (const mode_t mode : {0644, 0600, 0666}) {
        SCOPED_TRACE(mode);
        const std::string t = dir.file("t" + std::to_string(mode));
        yaxtest::writeText(t, "old");
        ::chmod(t.c_str(), mode);
        AtomicFile atomic(t);
        atomic.file().write(Bytes(300000, 5));
        atomic.file().flush();
        // 0600 holds even when the target has 0666: the old mode is taken over by commit, when the
        // content is complete. Setting it earlier would let others read half a file.
        EXPECT_EQ(modeOf(atomic.temporaryPath()), 0600u);
        // Another user cannot open it while it is written, whatever the target's mode.
        const std::string temp = atomic.temporaryPath();
        const int code = runUnprivileged([&] {
            const int fd = ::open(temp.c_str(), O_RDONLY);
            return fd < 0 && errno == EACCES ? 0 : 1;
        });
        if (code != 77) {
            EXPECT_EQ(code, 0);
        }
        atomic.commit();
        EXPECT_EQ(modeOf(t), mode);
    }
}

TEST(SafeWrites, AModeThatCannotBeKeptFailsTheSave) {
    TempDir dir;
    const std::string t = dir.file("private");
    yaxtest::writeText(t, "old");
    ::chmod(t.c_str(), 0600);
    injectFileFault(FileOp::Chmod, 1, EPERM);
    EXPECT_THROW(writeFileAtomically(t, yaxtest::bytesOf("new")), FileError);
    clearFileFaults();
    EXPECT_EQ(yaxtest::readText(t), "old");
    EXPECT_EQ(modeOf(t), 0600u);
    // Only the old file is left. Had the save gone on without the mode, the new content might have
    // been readable by others.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"private"});
}

TEST(SafeWrites, SetIdBitsAreKeptByAnUnprivilegedSaveOrTheSaveFails) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the files to another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string folder = dir.file("user/");
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    struct Case {
        const char* name;
        mode_t mode;
        gid_t group;
        bool kept;
    };
    // The last one's group is not the user's: its set-group-id bit cannot be kept.
    const Case cases[] = {
        {"suid", 04755, 65534, true}, {"sgid", 02755, 65534, true}, {"other", 02775, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string t = folder + c.name;
        yaxtest::writeText(t, "old");
        // chown comes before chmod, as a change of owner can clear the set-id bits.
        ASSERT_EQ(::chown(t.c_str(), 65534, c.group), 0);
        ASSERT_EQ(::chmod(t.c_str(), c.mode), 0);
        const int code = runUnprivileged([&] {
            try {
                writeFileAtomically(t, Bytes(100000, 1));
                // The child returns 0 after a save, 4 when it is refused because the permissions
                // cannot be kept and 5 for another FileError, clear of the 3 and 77 of
                // runUnprivileged.
                return 0;
            } catch (const FileError& e) {
                return std::string(e.what()).find("keep the permissions") != std::string::npos ? 4 : 5;
            }
        });
        ASSERT_NE(code, 77);
        EXPECT_EQ(code, c.kept ? 0 : 4);
        EXPECT_EQ(modeOf(t), c.mode);
        // Either all 100000 bytes are there or the 3 of "old"; the mode is the same in both
        // outcomes.
        EXPECT_EQ(yaxtest::readFile(t).size(), c.kept ? 100000u : 3u);
    }
    EXPECT_FALSE(hasTemporaryFile(folder));
}

TEST(SafeWrites, ASaveRemovesOnlyTheTemporaryFilesOfProcessesThatNoLongerRun) {
    TempDir dir;
    yaxtest::writeText(dir.file("target"), "old");
    // A save killed before its end leaves its temporary file.
    const pid_t killed = ::fork();
    if (killed == 0) {
        AtomicFile atomic(dir.file("target"));
        atomic.file().write(Bytes(1000, 1));
        // The data is pushed out before SIGKILL, which no handler can catch, so the temporary file
        // stays behind with content in it.
        atomic.file().flush();
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(killed, &status, 0);
    std::vector<std::string> names = dir.list();
    ASSERT_EQ(names.size(), 2u);
    const std::string left = names[0] == "target" ? names[1] : names[0];
    ASSERT_EQ(left.rfind("$$$", 0), 0u) << left;

    // Names that look alike but are not a dead process's file of this machine, and things that
    // are no plain file of ours, stay.
    const std::string live =
        "$$$" + left.substr(3, 8) + "." + std::to_string(::getpid()) + left.substr(left.find('.', 12));
    std::string otherHost = left;
    otherHost[otherHost.size() - 14] = otherHost[otherHost.size() - 14] == '0' ? '1' : '0';
    std::string link = left;
    link[3] = link[3] == 'a' ? 'b' : 'a';
    std::string folder = left;
    folder[4] = folder[4] == 'a' ? 'b' : 'a';
    // The names are made from the real one: "$$$", eight characters, a dot, then the process id up
    // to the next dot. "live" swaps in the id of this running process; "link" and "folder" differ
    // only in those eight characters and still name the dead process, so just their file type can
    // save them.
    const std::vector<std::string> kept = {"$$$.$$$", "$$$plain.$$$", live, otherHost, link, folder};
    for (const std::string& name : {std::string("$$$.$$$"), std::string("$$$plain.$$$"), live, otherHost})
        yaxtest::writeText(dir.file(name), "someone's");
    std::filesystem::create_symlink(dir.file("target"), dir.file(link));
    std::filesystem::create_directory(dir.file(folder));

    const pid_t saver = ::fork();
    if (saver == 0) {
        try {
            writeFileAtomically(dir.file("target"), yaxtest::bytesOf("new"));
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::waitpid(saver, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    names = dir.list();
    std::vector<std::string> expected = kept;
    expected.push_back("target");
    std::sort(expected.begin(), expected.end());
    // The dead process's own file is gone while the six look-alikes stay. The expected names are
    // sorted above to match the order of dir.list().
    EXPECT_EQ(names, expected);
    EXPECT_EQ(yaxtest::readText(dir.file("target")), "new");
}

TEST(SafeWrites, AWritePastTheFileSizeLimitRemovesTheTemporaryFile) {
    TempDir dir;
    yaxtest::writeText(dir.file("target"), "old");
    const pid_t pid = ::fork();
    if (pid == 0) {
        installTempFileCleanup();
        // The soft and the hard limit are 65536 bytes, for the child only. Writing 1 << 20 =
        // 1048576 bytes goes past them, and the kernel answers with SIGXFSZ, whose default action
        // ends the process. The handler has to remove the temporary file first.
        const struct rlimit limit { 64 * 1024, 64 * 1024 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        AtomicFile atomic(dir.file("target"));
        atomic.file().write(Bytes(1 << 20, 1));
        atomic.commit();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"target"});
    EXPECT_EQ(yaxtest::readText(dir.file("target")), "old");
}

TEST(SafeWrites, AHogAndItsMissionFileChangeTogether) {
    struct Fault {
        FileOp op;
        int nth;
        int error;
    };
    // Each fault before the HOG's rename: the new HOG's or the mission file's flush, their modes,
    // the HOG's rename.
    const Fault faults[] = {{FileOp::Sync, 1, EIO},
                            {FileOp::Sync, 2, ENOSPC},
                            {FileOp::Chmod, 1, EPERM},
                            {FileOp::Chmod, 2, EPERM},
                            {FileOp::Rename, 1, EIO}};
    for (const Fault& f : faults) {
        SCOPED_TRACE(std::to_string(static_cast<int>(f.op)) + " #" + std::to_string(f.nth));
        TempDir dir;
        yaxtest::writeText(dir.file("level01.rdl"), "one");
        yaxtest::writeText(dir.file("level02.rdl"), "two");
        HogDocument doc;
        addToHogDocument(doc, dir.file("level01.rdl"));
        saveHogDocument(doc, dir.file("m.hog"));
        // Saving the HOG has also written a mission file m.MSN beside it. Both are kept here as
        // they were before the second level is added.
        const Bytes hog = yaxtest::readFile(dir.file("m.hog")), msn = yaxtest::readFile(dir.file("m.MSN"));
        addToHogDocument(doc, dir.file("level02.rdl"));
        injectFileFault(f.op, f.nth, f.error);
        // Both new files are prepared in full before the first rename, so a failure of either
        // leaves the old pair. Renaming one before the other is ready could leave a HOG whose
        // mission file does not list its levels.
        EXPECT_THROW(saveHogDocument(doc, dir.file("m.hog")), FileError);
        clearFileFaults();
        EXPECT_EQ(yaxtest::readFile(dir.file("m.hog")), hog);
        EXPECT_EQ(yaxtest::readFile(dir.file("m.MSN")), msn);
        // The document still counts as changed and keeps the new level, so the save can simply be
        // repeated; the second attempt then lists both levels.
        EXPECT_TRUE(doc.HogModified);
        EXPECT_FALSE(hasTemporaryFile(dir.path()));
        // The same document saves whole once the disk is well again.
        saveHogDocument(doc, dir.file("m.hog"));
        EXPECT_EQ(openHogDocument(dir.file("m.hog")).Mission.Levels,
                  (std::vector<std::string>{"level01.rdl", "level02.rdl"}));
    }
}

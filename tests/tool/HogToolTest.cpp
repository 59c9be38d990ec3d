// hog list | extract | create | add | delete.
#include <filesystem>

#include "ToolTestSupport.h"

using namespace tooltest;
using yaxtest::readFile;
using yaxtest::TempDir;
using yaxtest::writeFile;

namespace {

// Builds HOG archives in memory with hogBytes, runs the hog commands on them and compares the
// resulting archive byte for byte or by its listing. The tests pin down the rules for names: files
// being added get lower-case entry names, an entry of the same name is replaced where it stands,
// and deleting needs the exact spelling. Commands that refuse their input must leave existing
// archives unchanged. Saving also keeps a mission file next to the archive, which the last test
// follows through create, add, delete and show.
const Bytes kText = yaxtest::bytesOf("hello, world");
const Bytes kLevel = yaxtest::bytesOf("LVLP level data");

}  // namespace

TEST(HogTool, ListShowsNameSizeAndPositionInFileOrder) {
    TempDir dir;
    writeFile(dir.file("a.hog"), hogBytes({{"zeta.txt", kText}, {"level01.rdl", kLevel}, {"alpha.bin", {}}}));
    auto r = yaxtool({"hog", "list", dir.file("a.hog")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = records(r.out);
    // Positions point at the data, not at the entry header. Three bytes open the file and each
    // header takes 17, so the first data start at 20. The next start at 20 + 12 + 17 = 49, and the
    // empty entry at 49 + 15 + 17 = 81.
    const std::vector<std::vector<std::string>> expected = {
        {"zeta.txt", "12", "20"}, {"level01.rdl", "15", "49"}, {"alpha.bin", "0", "81"}};
    EXPECT_EQ(rows, expected);
}

TEST(HogTool, CreateAddsFilesAsTheHogManagerDoes) {
    TempDir dir;
    writeFile(dir.file("README.TXT"), kText);
    writeFile(dir.file("Level01.RDL"), kLevel);
    const Bytes song = hmpBytes({noteTrack()});
    writeFile(dir.file("GAME01.HMP"), song);
    auto r = yaxtool({"hog", "create", dir.file("new.hog"), dir.file("README.TXT"), dir.file("Level01.RDL"),
                      dir.file("GAME01.HMP")});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const auto rows = records(yaxtool({"hog", "list", dir.file("new.hog")}).out);
    ASSERT_EQ(rows.size(), 3u);
    // Entry names are stored in lower case whatever the case of the file on disk, and the order is
    // that of the arguments.
    EXPECT_EQ(rows[0][0], "readme.txt");
    EXPECT_EQ(rows[1][0], "level01.rdl");
    EXPECT_EQ(rows[2][0], "game01.hmp");
    // The song is written from memory: header and chunks, then the 400-byte trailer.
    EXPECT_EQ(rows[2][1], std::to_string(song.size()));
    const Bytes hog = readFile(dir.file("new.hog"));
    // The song was added last, so its bytes must be the very end of the archive. The size check
    // above would not notice wrong content.
    EXPECT_EQ(Bytes(hog.end() - static_cast<long>(song.size()), hog.end()), song);
    // No temporary file is left behind.
    for (const auto& name : dir.list()) EXPECT_EQ(name.find("$$$"), std::string::npos) << name;
}

TEST(HogTool, ExtractWritesEntriesAndRefusesNamesThatLeaveTheFolder) {
    TempDir dir;
    writeFile(
        dir.file("a.hog"),
        hogBytes({{"one.txt", kText}, {"../evil.txt", kText}, {"/tmp/abs", kText}, {"two.rdl", kLevel}}));
    const std::string out = dir.file("out");

    auto r = yaxtool({"hog", "extract", dir.file("a.hog"), out});
    // The command as a whole fails, yet the entries with acceptable names are written, including
    // two.rdl, which comes after the refused ones.
    expectError(r);
    EXPECT_NE(r.err.find("../evil.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/tmp/abs"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(out + "/one.txt"), kText);
    EXPECT_EQ(readFile(out + "/two.rdl"), kLevel);
    // Seen from the out folder, ../evil.txt would land in the temporary folder itself, so that is
    // where to look for it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("evil.txt")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 2);

    TempDir only;
    // Asking for one entry by name succeeds on the same archive: the refused names matter only
    // when they are among the entries to extract.
    r = yaxtool({"hog", "extract", dir.file("a.hog"), only.path(), "two.rdl"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(only.list(), std::vector<std::string>{"two.rdl"});

    r = yaxtool({"hog", "extract", dir.file("a.hog"), only.path(), "nothere.txt"});
    expectError(r);
    EXPECT_NE(r.err.find("nothere.txt"), std::string::npos);

    // An entry cut short by the end of the file is reported; the entries before it are written.
    Bytes cut = hogBytes({{"first.txt", kText}, {"cut.bin", Bytes(100, 7)}});
    // The last 40 bytes belong to the data of cut.bin, so its header still promises 100 bytes
    // while 60 are left.
    cut.resize(cut.size() - 40);
    writeFile(dir.file("cut.hog"), cut);
    TempDir partial;
    r = yaxtool({"hog", "extract", dir.file("cut.hog"), partial.path()});
    expectError(r);
    EXPECT_NE(r.err.find("cut.hog"), std::string::npos) << r.err;
    // Not even the 60 remaining bytes of cut.bin may stay behind as a file.
    EXPECT_EQ(partial.list(), std::vector<std::string>{"first.txt"});
}

TEST(HogTool, AddReplacesExactNamesInPlaceAndAppendsOthers) {
    TempDir dir;
    writeFile(dir.file("a.hog"), hogBytes({{"level01.rdl", kLevel}, {"other.txt", kText}}));
    const Bytes before = readFile(dir.file("a.hog"));
    const Bytes newLevel = yaxtest::bytesOf("LVLP new level, longer");
    writeFile(dir.file("LEVEL01.RDL"), newLevel);
    writeFile(dir.file("extra.bin"), {1, 2, 3});

    auto r = yaxtool({"hog", "add", dir.file("a.hog"), dir.file("LEVEL01.RDL"), dir.file("extra.bin"), "-o",
                      dir.file("b.hog")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("a.hog")), before);  // -o leaves the input alone
    // LEVEL01.RDL matches level01.rdl once put in lower case. The new data are longer, yet the
    // entry keeps first place and other.txt moves back behind it.
    const Bytes expected =
        hogBytes({{"level01.rdl", newLevel}, {"other.txt", kText}, {"extra.bin", {1, 2, 3}}});
    EXPECT_EQ(readFile(dir.file("b.hog")), expected);

    // Without -o the input is rewritten.
    r = yaxtool({"hog", "add", dir.file("a.hog"), dir.file("extra.bin")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir.file("a.hog")),
              hogBytes({{"level01.rdl", kLevel}, {"other.txt", kText}, {"extra.bin", {1, 2, 3}}}));
}

TEST(HogTool, ANameTooLongForTheEntryFieldIsRefusedAndNothingWritten) {
    TempDir dir;
    // The name has 13 characters, one more than an entry name may have.
    writeFile(dir.file("thirteen.char"), {1, 2, 3});
    writeFile(dir.file("a.hog"), hogBytes({{"other.txt", kText}}));
    const Bytes before = readFile(dir.file("a.hog"));

    auto r = yaxtool({"hog", "create", dir.file("new.hog"), dir.file("thirteen.char")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("\"thirteen.char\" is longer than the 12 characters"), std::string::npos) << r.err;
    r = yaxtool({"hog", "add", dir.file("a.hog"), dir.file("thirteen.char")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("thirteen.char"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir.file("a.hog")), before);
    // Neither new.hog nor a mission or temporary file may appear: the name has to be refused
    // before anything is left on disk.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.hog", "thirteen.char"}));
}

TEST(HogTool, DeleteRemovesNamedEntriesAndRefusesUnknownNames) {
    TempDir dir;
    // Every entry of a name goes, also when the name is there twice.
    writeFile(dir.file("a.hog"), hogBytes({{"a.txt", kText},
                                           {"game01.hmp", hmpBytes({noteTrack()})},
                                           {"b.txt", kLevel},
                                           {"a.txt", kLevel}}));
    auto r = yaxtool({"hog", "delete", dir.file("a.hog"), "game01.hmp", "a.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Both a.txt entries are gone although their contents differ; the name alone decides.
    EXPECT_EQ(readFile(dir.file("a.hog")), hogBytes({{"b.txt", kLevel}}));

    const Bytes before = readFile(dir.file("a.hog"));
    // Unlike add, delete does not convert the name to lower case, so B.TXT does not find b.txt and
    // the archive stays as it was.
    r = yaxtool({"hog", "delete", dir.file("a.hog"), "B.TXT"});  // names are exact
    expectError(r);
    EXPECT_EQ(readFile(dir.file("a.hog")), before);
}

TEST(HogTool, EverySaveWritesTheMissionFile) {
    TempDir dir;
    writeFile(dir.file("level01.rdl"), kLevel);
    writeFile(dir.file("level02.rdl"), kLevel);
    ASSERT_EQ(yaxtool({"hog", "create", dir.file("m.hog"), dir.file("level01.rdl")}).exitCode, 0);
    // The mission file takes the archive's base name with the extension .MSN. A new one gets
    // default fields and lists the level just added.
    EXPECT_EQ(yaxtest::readText(dir.file("m.MSN")),
              "name = untitled\r\ntype = normal\r\nnum_levels = 1\r\nlevel01.rdl\r\n");

    // A mission edited by hand keeps its fields; Add appends the new level, Delete removes one.
    yaxtest::writeText(dir.file("m.MSN"),
                       "name = Moon\r\ntype = anarchy\r\nnum_levels = 1\r\nlevel01.rdl\r\n;note\r\n");
    ASSERT_EQ(yaxtool({"hog", "add", dir.file("m.hog"), dir.file("level02.rdl")}).exitCode, 0);
    ASSERT_EQ(yaxtool({"hog", "delete", dir.file("m.hog"), "level01.rdl"}).exitCode, 0);
    // Adding makes two levels and deleting leaves one, so num_levels ends at 1 again, now with
    // level02.rdl. The name, the type and the ;note line come through both saves.
    EXPECT_EQ(yaxtest::readText(dir.file("m.MSN")),
              "name = Moon\r\ntype = anarchy\r\nnum_levels = 1\r\nlevel02.rdl\r\n;note\r\n");

    // mission show reads and reconciles: a level the HOG lacks is dropped, a missing one added.
    yaxtest::writeText(dir.file("m.MSN"), "name = Moon\r\nnum_levels = 2\r\nlevel09.rdl\r\nsecret.rdl,1\r\n");
    auto r = yaxtool({"mission", "show", dir.file("m.hog")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The HOG now holds just level02.rdl, so level09.rdl is dropped and level02.rdl added, which
    // sets modified to 1. The missing type shows as normal, and the secret level stays although
    // the HOG has no such entry.
    const std::vector<std::vector<std::string>> expected = {{"name", "Moon"},
                                                            {"type", "normal"},
                                                            {"level", "level02.rdl"},
                                                            {"secret", "secret.rdl,1"},
                                                            {"modified", "1"}};
    EXPECT_EQ(records(r.out), expected);
}

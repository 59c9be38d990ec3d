#include <gtest/gtest.h>

#include "BinaryFile.h"
#include "FileError.h"
#include "Mission.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::TempDir;

namespace {

HogEntryList entriesNamed(std::initializer_list<const char*> names) {
    HogEntryList list;
    for (const char* n : names) list.push_back(std::make_unique<THogDirEntry>(std::string(n), 0, 0));
    return list;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(Mission, LineForms) {
    TempDir dir;
    const std::string longLine = "x" + std::string(300, 'y');
    yaxtest::writeText(dir.file("m.MSN"),
                       "  \t;  a comment with blanks  \r\n"
                       "name = My; mission\r\n"
                       "TYPE=anarchy\r\n"
                       "num_levels = 3\r\n"
                       "level01.rdl\r\n"
                       "level02.rdl   ; trailing comment\r\n"
                       "num_secrets  x\r\n"
                       "levelS1.rdl,1\r\n"
                       "   name = indented\r\n"
                       "\r\n"
                       "  \t \r\n" +
                           longLine + "\r\n" + ";last\r\n");
    MissionFields m = ReadMissionFile(dir.file("m.hog"), entriesNamed({"level01.rdl", "level02.rdl"}));
    EXPECT_EQ(m.MsnFileName, dir.file("m.MSN"));
    EXPECT_EQ(m.MissionName, "My");  // everything from ';' is a comment
    EXPECT_EQ(m.MissionType, "anarchy");
    EXPECT_EQ(m.NumLevels, 3);
    EXPECT_EQ(m.NumSecrets, 0);  // not a number
    EXPECT_EQ(m.Levels, (Lines{"level01.rdl", "level02.rdl"}));
    EXPECT_EQ(m.SecretLines, (Lines{"levelS1.rdl,1", "   name = indented", longLine.substr(0, 255)}));
    EXPECT_EQ(m.Comments, (Lines{"  a comment with blanks  ", "last"}));
    EXPECT_FALSE(m.MsnModified);
}

TEST(Mission, KeyValueForms) {
    TempDir dir;
    const struct {
        const char* line;
        const char* name;
    } cases[] = {
        {"name = Vale", "Vale"},    {"name=Vale", "Vale"}, {"name Vale", "Vale"},
        {"Name == = Vale", "Vale"}, {"name", ""},          {"name\t= Vale", "\t= Vale"},
        {"names.rdl x", "s.rdl x"},
    };
    for (const auto& c : cases) {
        yaxtest::writeText(dir.file("k.MSN"), std::string(c.line) + "\n");  // LF alone is a line end too
        EXPECT_EQ(ReadMissionFile(dir.file("k.hog"), {}).MissionName, c.name) << c.line;
    }
}

TEST(Mission, LevelsAreReconciledWithTheHogEntries) {
    TempDir dir;
    yaxtest::writeText(dir.file("r.MSN"),
                       "name = r\r\nLEVEL01.RDL\r\nlevel02.rdl\r\ngone.rdl\r\nlevel03.rdl\r\nBIG.RDL\r\n");
    HogEntryList entries =
        entriesNamed({"level01.rdl", "level03.rdl", "song.hmp", "level04.rdl", "BIG.RDL", "level02.rdl"});
    MissionFields m = ReadMissionFile(dir.file("r.hog"), entries);
    // LEVEL01.RDL is not the entry's exact name: dropped, then appended as the entry spells it.
    // BIG.RDL is not a level entry (the test for those is exactly ".rdl"), but a listed level
    // line in any case that names an entry exactly stays.
    EXPECT_EQ(m.Levels, (Lines{"level02.rdl", "level03.rdl", "BIG.RDL", "level01.rdl", "level04.rdl"}));
    EXPECT_TRUE(m.SecretLines.empty());
    EXPECT_TRUE(m.MsnModified);
    // Dropping a stale level alone is a change too.
    yaxtest::writeText(dir.file("s.MSN"), "name = s\r\ngone.rdl\r\n");
    MissionFields stale = ReadMissionFile(dir.file("s.hog"), entriesNamed({"a.hmp"}));
    EXPECT_TRUE(stale.Levels.empty());
    EXPECT_TRUE(stale.MsnModified);

    // No mission file: defaults, the HOG's levels in HOG order, and no file name yet.
    MissionFields none = ReadMissionFile(dir.file("other.hog"), entries);
    EXPECT_EQ(none.MsnFileName, "");
    EXPECT_EQ(none.MissionName, "untitled");
    EXPECT_EQ(none.MissionType, "normal");
    EXPECT_EQ(none.Levels, (Lines{"level01.rdl", "level03.rdl", "level04.rdl", "level02.rdl"}));
    EXPECT_TRUE(none.MsnModified);
    EXPECT_FALSE(ReadMissionFile(dir.file("other.hog"), entriesNamed({"a.hmp"})).MsnModified);
    EXPECT_THROW(WriteMissionFile(none), FileError);
}

TEST(Mission, WritesTheLinesInOrder) {
    TempDir dir;
    const std::string in =
        "name = Deep\r\ntype = normal\r\nnum_levels = 3\r\nlevel01.rdl\r\nlevel02.rdl\r\n"
        "num_secrets = 1\r\nsecret.rdl,2\r\n;  keep these blanks\r\n";
    yaxtest::writeText(dir.file("w.MSN"), in);
    HogEntryList entries = entriesNamed({"level01.rdl", "level02.rdl"});
    MissionFields m = ReadMissionFile(dir.file("w.hog"), entries);
    m.MsnModified = true;
    WriteMissionFile(m);
    EXPECT_FALSE(m.MsnModified);
    // num_levels counts the list; the comment keeps its blanks.
    EXPECT_EQ(yaxtest::readText(dir.file("w.MSN")),
              "name = Deep\r\ntype = normal\r\nnum_levels = 2\r\nlevel01.rdl\r\nlevel02.rdl\r\n"
              "num_secrets = 1\r\nsecret.rdl,2\r\n;  keep these blanks\r\n");

    // Secret lines survive only with a num_secrets line above 0.
    yaxtest::writeText(dir.file("w.MSN"), "name = Deep\r\nlevel01.rdl\r\nsecret.rdl,2\r\n");
    m = ReadMissionFile(dir.file("w.hog"), entries);
    WriteMissionFile(m);
    EXPECT_EQ(yaxtest::readText(dir.file("w.MSN")),
              "name = Deep\r\ntype = normal\r\nnum_levels = 2\r\nlevel01.rdl\r\nlevel02.rdl\r\n");
}

TEST(Mission, ExtensionSpelledInAnotherCase) {
    TempDir dir;
    yaxtest::writeText(dir.file("lower.msn"), "name = small\n");
    EXPECT_EQ(MissionFileNameFor(dir.file("lower.hog")), dir.file("lower.msn"));
    MissionFields m = ReadMissionFile(dir.file("lower.hog"), {});
    EXPECT_EQ(m.MissionName, "small");
    WriteMissionFile(m);
    EXPECT_EQ(dir.list(), (Lines{"lower.msn"}));  // written back under the name found
    EXPECT_EQ(yaxtest::readText(dir.file("lower.msn")),
              "name = small\r\ntype = normal\r\nnum_levels = 0\r\n");

    // The base name must match exactly; a new mission file is named ".MSN".
    yaxtest::writeText(dir.file("Other.msn"), "name = no\n");
    EXPECT_EQ(MissionFileNameFor(dir.file("other.hog")), dir.file("other.MSN"));
    EXPECT_EQ(ReadMissionFile(dir.file("other.hog"), {}).MsnFileName, "");
    // ".MSN" itself wins when both spellings exist.
    yaxtest::writeText(dir.file("lower.MSN"), "name = big\n");
    EXPECT_EQ(ReadMissionFile(dir.file("lower.hog"), {}).MissionName, "big");
}

TEST(Mission, AShortHogNameKeepsItsMissionFileInItsFolder) {
    EXPECT_EQ(MissionFileNameFor("/games/d1/B.HOG"), "/games/d1/B.MSN");
    EXPECT_EQ(MissionFileNameFor("/games/d1/ab"), "/games/d1/ab.MSN");  // not "/games/d.MSN"
    EXPECT_EQ(MissionFileNameFor("/games/d1/abcd"), "/games/d1/abcd.MSN");
    EXPECT_EQ(MissionFileNameFor("/games/d1/x.hogfile"), "/games/d1/x.hogfile.MSN");
}

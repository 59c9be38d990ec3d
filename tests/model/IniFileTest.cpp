/*
 * Tests the reading, editing and saving of INI text. Parsing and writing work on text in memory,
 * so most cases need no file; the last test saves to a temporary folder and loads the result
 * again. Lookups take a default that is returned when a section or key is missing or an integer
 * does not parse. Edits are compared with the complete resulting text, because lines that were not
 * edited must come out unchanged and in their old order.
 */
#include <gtest/gtest.h>

#include "FileError.h"
#include "IniFile.h"
#include "TestSupport.h"

using namespace yax;
using yaxtest::TempDir;

TEST(IniFile, ReadsSectionsWithBlanksAndDigitKeysWithoutRegardToCase) {
    const auto ini = IniFile::parse(
        "; written by hand\r\n"
        "[Recent Files List]\r\n"
        "NumRecentFiles = 3\r\n"
        "1=/home/a/one.hog\r\n"
        "0=  \"/home/a/ten.yax \"  \r\n"
        "[recent files list]\r\n"
        "2=from the second copy\r\n"
        "[Misc]\n"
        "Animate=0\n"
        "SaveDir=\n");
    EXPECT_EQ(ini.readInteger("recent FILES list", "numrecentfiles", 10), 3);
    EXPECT_EQ(ini.readString("Recent Files List", "1", ""), "/home/a/one.hog");
    // Blanks outside the quotes are dropped and those inside are kept, so the value still ends in
    // a blank.
    EXPECT_EQ(ini.readString("Recent Files List", "0", ""), "/home/a/ten.yax ");
    // The first section of a name is the one that counts, as with the system's profile functions.
    EXPECT_EQ(ini.readString("Recent Files List", "2", "none"), "none");
    EXPECT_FALSE(ini.readBool("Misc", "Animate", true));
    EXPECT_TRUE(ini.hasKey("Misc", "SaveDir"));
    // A key with nothing after its "=" exists with an empty value; the default is for keys that
    // are absent.
    EXPECT_EQ(ini.readString("Misc", "SaveDir", "default"), "");
    EXPECT_EQ(ini.readString("Position", "Left", "x"), "x");
    // Keys come back in file order and in the file's spelling, without the "2" of the repeated
    // section.
    EXPECT_EQ(ini.keys("RECENT files list"), (std::vector<std::string>{"NumRecentFiles", "1", "0"}));
    EXPECT_TRUE(ini.keys("Position").empty());
}

TEST(IniFile, IntegersAreDecimalOrHexAndAnythingElseGivesTheDefault) {
    struct Case {
        const char* text;
        bool parses;
        std::int32_t value;
    } cases[] = {
        {"-4", true, -4},
        {"0x1F", true, 31},
        {"+7", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"12abc", false, 0},
        {"", false, 0},
        {"0x", false, 0},
        {"1.5", false, 0},
        {"- 3", false, 0},
    };
    for (const auto& c : cases) {
        std::int32_t value = 0;
        EXPECT_EQ(parseIniInteger(c.text, value), c.parses) << c.text;
        if (c.parses) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        // The same text goes through a whole file as well: where the parser refuses it,
        // readInteger must give 99 rather than 0 or a partly read number such as 12.
        const auto ini = IniFile::parse(std::string("[S]\nK=") + c.text + "\n");
        EXPECT_EQ(ini.readInteger("S", "K", 99), c.parses ? c.value : 99) << c.text;
    }
}

TEST(IniFile, WritingKeepsOtherLinesAndPlacesNewKeysInTheirSection) {
    auto ini = IniFile::parse(
        "; my settings\n"
        "[Position]\n"
        "Left=5\n"
        "Other=kept\n"
        "\n"
        "[Misc]\n"
        "Animate=1\n");
    // The key is found without regard to case, but its line is rewritten with the caller's
    // spelling, while the section header keeps its own.
    ini.writeInteger("position", "LEFT", 0);
    // A new key goes after the section's last key and before the blank line that separates it from
    // the next section.
    ini.writeInteger("Position", "Top", 12);
    ini.writeBool("Misc", "Animate", false);
    // A missing section is added at the end after a blank line. SaveDir, written afterwards, still
    // has to land in Misc above it.
    ini.writeString("Recent Files List", "0", "/x/ten.hog");
    ini.writeString("Misc", "SaveDir", " padded ");
    ini.deleteKey("Position", "Other");
    // Deleting from a section that does not exist changes nothing and does not create the section.
    ini.deleteKey("Nowhere", "1");
    EXPECT_EQ(ini.text(),
              "; my settings\n"
              "[Position]\n"
              "LEFT=0\n"
              "Top=12\n"
              "\n"
              "[Misc]\n"
              "Animate=0\n"
              "SaveDir=\" padded \"\n"
              "\n"
              "[Recent Files List]\n"
              "0=/x/ten.hog\n");
    EXPECT_EQ(IniFile::parse(ini.text()).readString("Misc", "SaveDir", ""), " padded ");
}

TEST(IniFile, SavesAndLoadsAFileAndReportsAFailedWrite) {
    TempDir dir;
    EXPECT_EQ(IniFile::load(dir.file("missing.ini")).text(), "");

    IniFile ini;
    ini.writeString("Descent Files", "MainPIG", "/games/descent/DESCENT.PIG");
    ini.save(dir.file("yax.ini"));
    EXPECT_EQ(yaxtest::readText(dir.file("yax.ini")),
              "[Descent Files]\nMainPIG=/games/descent/DESCENT.PIG\n");
    EXPECT_EQ(IniFile::load(dir.file("yax.ini")).readString("Descent Files", "MainPIG", ""),
              "/games/descent/DESCENT.PIG");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"yax.ini"});

    const std::string unwritable = dir.file("no/such/folder/yax.ini");
    try {
        ini.save(unwritable);
        FAIL() << "saving into a missing folder succeeded";
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), unwritable);
        EXPECT_EQ(e.reason(), "Unable to write to " + unwritable);
    }
}

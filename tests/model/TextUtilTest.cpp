/*
 * Tests the small text and path helpers. The text half covers number formatting, cutting,
 * trimming, strict integer parsing and the debug message, which is caught by a recording reporter.
 * The path half covers splitting names, refusing or repairing unsafe ones, and finding files on
 * disk, for which it builds small folder trees. Helpers that return a string answer "" when there
 * is nothing to give, such as a bare name's folder or a file that is not found.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "Paths.h"
#include "Reporter.h"
#include "TestSupport.h"
#include "TextUtil.h"

using namespace yax;

TEST(TextUtil, NumbersPadAsTheListLinesExpect) {
    EXPECT_EQ(IntToText(-42), "-42");
    EXPECT_EQ(IntToTextZeroPad(5, 2), "05");
    // The width is a minimum: a number with more digits is written in full, not cut.
    EXPECT_EQ(IntToTextZeroPad(123, 2), "123");
    EXPECT_EQ(IntToTextZeroPad(64, 3), "064");
    // Four digits in a width of 6 leave two places, and each is filled with a tab.
    EXPECT_EQ(IntToTextTabPad(1234, 6), "\t\t1234");
    EXPECT_EQ(RealToText(1.4, 3, 1), "1.4");
    EXPECT_EQ(RealToText(1.0, 5, 1), "  1.0");
}

TEST(TextUtil, RealToTextWritesAPointInACommaLocale) {
    // The editor runs in the user's locale, where printf may write "1,4".
    if (!yaxtest::haveProgram("localedef") || !std::filesystem::exists("/usr/share/i18n/locales/de_DE"))
        GTEST_SKIP() << "needs localedef and the locale sources (Debian's locales)";
    yaxtest::TempDir dir;
    // The locale is compiled into the temporary folder and LOCPATH points the C library there, so
    // the test does not depend on which locales are installed.
    yaxtest::runProcess("localedef", {"-i", "de_DE", "-f", "UTF-8", dir.file("de_DE.UTF-8")});
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // The text is taken while the comma locale is active and checked after "C" is restored, so a
    // failed check cannot leave later tests in the wrong locale.
    const std::string text = RealToText(1.4, 5, 1);
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
    EXPECT_EQ(text, "  1.4");
}

TEST(TextUtil, CutsAndTrims) {
    EXPECT_EQ(LeftText("abcdef", 3), "abc");
    EXPECT_EQ(LeftText("ab", 3), "ab");
    EXPECT_EQ(RightText("ab", 3), "ab");
    EXPECT_EQ(RightText("", 3), "");
    EXPECT_EQ(RightText("level1.rdl", 3), "rdl");
    EXPECT_EQ(TrimRightText("  a b \t "), "  a b");
    EXPECT_EQ(TrimLeftText(" \t a b "), "a b ");
    EXPECT_EQ(TrimRightText(" \t \t"), "");
    EXPECT_EQ(TrimLeftText(" \t \t"), "");
    EXPECT_EQ(fileType("song.Hmq"), "HMQ");
}

TEST(TextUtil, TextToIntOrZeroAcceptsOnlyWholeSixteenBitNumbers) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12a", 0}, {"-7", -7}, {"", 0}, {"-", 0}, {"32767", 32767},
                 {"32768", 0}, {"-32768", -32768}, {" 5", 0}, {"+3", 3}, {"007", 7}};
    // The whole text must be a number from -32768 to 32767. Anything else gives 0: 32768 is one
    // too large, "12a" has a tail and " 5" a leading blank.
    for (const auto& c : cases) EXPECT_EQ(TextToIntOrZero(c.text), c.value) << c.text;
}

TEST(TextUtil, ShowDebugMessageWrapsAndCutsTheText) {
    // The reporter is not passed to the calls below, so it has to exist before they are made.
    yaxtest::RecordingReporter rec;
    ShowDebugMessage("Problem");
    ShowDebugMessage(std::string(600, 'x'));
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[0].kind, MessageKind::DebugReport);
    EXPECT_EQ(rec.messages[0].caption, "ShowMsg:");
    EXPECT_EQ(rec.messages[0].text, "<Problem>");
    // With its brackets the text would have 602 characters; it is cut to 512, which loses the
    // closing bracket.
    EXPECT_EQ(rec.messages[1].text.size(), 512u);
    EXPECT_EQ(rec.messages[1].text.substr(0, 2), "<x");
}

TEST(Paths, DirectoryPartIsTheParentFolderWithItsSeparator) {
    EXPECT_EQ(directoryPart("/games/descent/descent.hog"), "/games/descent/");
    EXPECT_EQ(directoryPart("descent.hog"), "");
    EXPECT_EQ(directoryPart("a:b\\c.hog"), "");  // ':' and '\' are ordinary name characters here
    EXPECT_EQ(fileNamePart("/x/y.pig"), "y.pig");
    EXPECT_EQ(extensionPart("/x.d/y"), "");
    EXPECT_EQ(changeExtension("/x/Descent.PIG", ".PI~"), "/x/Descent.PI~");
}

TEST(Paths, UnsafeNamesAreRefused) {
    for (const char* bad : {"", ".", "..", "a/b", "../x", "/etc/passwd", "a\\b", "c:x", "a\nb", "\x1b[2J", "x\x7f"})
        EXPECT_FALSE(isSafeFileName(bad)) << bad;
    // "..hidden" is allowed: two leading dots are harmless in a longer name, and just the exact
    // names "." and ".." are refused.
    for (const char* good : {"level1.rdl", "..hidden", "a.b.c"}) EXPECT_TRUE(isSafeFileName(good)) << good;
}

TEST(Paths, AProposedNameStaysInsideTheChosenFolder) {
    // Separators turn into underscores. A name that is still unusable afterwards, such as ".." or
    // an empty one, gets an underscore in front.
    const std::pair<const char*, const char*> cases[] = {
        {"door.bmp", "door.bmp"}, {"../up.hmp", ".._up.hmp"}, {"a\\b:c", "a_b_c"}, {"..", "_.."}, {"", "_"}};
    for (const auto& [name, proposed] : cases) EXPECT_EQ(plainFileName(name), proposed) << name;
}

TEST(Paths, ShippedFilesAreFoundBesideTheProgramThenInShareYax) {
    // A build folder (bin/ holds the data) and an installation (bin/ and share/yax/) in one tree.
    yaxtest::TempDir root;
    std::filesystem::create_directories(root.file("usr/bin"));
    std::filesystem::create_directories(root.file("usr/share/yax/help"));
    const std::string bin = root.file("usr/bin/");
    EXPECT_EQ(shippedFilePath(bin, "yax.dat"), bin + "yax.dat");  // nowhere: where it was expected
    yaxtest::writeText(root.file("usr/share/yax/yax.dat"), "x");
    yaxtest::writeText(root.file("usr/share/yax/help/yax.html"), "x");
    // The second place is found from the program's folder: usr/bin/ leads to usr/share/yax/, and a
    // subfolder such as help/ is kept.
    EXPECT_EQ(shippedFilePath(bin, "yax.dat"), root.file("usr/share/yax/yax.dat"));
    EXPECT_EQ(shippedFilePath(bin, "help/yax.html"), root.file("usr/share/yax/help/yax.html"));
    yaxtest::writeText(bin + "yax.dat", "x");
    EXPECT_EQ(shippedFilePath(bin, "yax.dat"), bin + "yax.dat");
}

TEST(Paths, FindsAFileWhoseNameDiffersOnlyInCase) {
    yaxtest::TempDir dir;
    yaxtest::writeText(dir.file("Descent.Hog"), "DHF");
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "descent.hog"), dir.file("Descent.Hog"));
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "descent.pig"), "");
    // Both spellings now exist side by side, which needs a case-sensitive file system; the exact
    // one must win.
    yaxtest::writeText(dir.file("descent.hog"), "DHF");
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "descent.hog"), dir.file("descent.hog"));
}

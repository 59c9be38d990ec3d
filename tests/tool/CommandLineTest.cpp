// The command line itself: help, usage errors, exit status, the message prefix.
#include "ToolTestSupport.h"

using namespace tooltest;

// Passes argument lists to yaxtool and checks the exit code together with the stream that carries
// the text. Help goes to standard output with exit code 0, and its scope narrows from the whole
// program to one group or one subcommand. Bad usage must leave standard output empty, while a
// missing or foreign file is reported with its path in the error text.
TEST(CommandLine, HelpListsEveryCommandAndExitsZero) {
    auto r = yaxtool({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // The blank after "pig export" is part of the search text: without it, the lines for
    // export-image and export-sound would satisfy the check even if plain export were absent.
    for (const char* c : {"hog list",     "hog extract",       "hog create",        "hog add",
                          "hog delete",   "pig list",          "pig export-image",  "pig export-sound",
                          "pig export ",  "pig replace-image", "pig replace-sound", "pig volume",
                          "patch create", "music info",        "music to-midi",     "music to-hmp",
                          "music volume", "mission show",      "dat build",         "dat show",
                          "demo"})
        EXPECT_NE(r.out.find(std::string("yaxtool ") + c), std::string::npos) << c;

    EXPECT_EQ(yaxtool({"-h"}).out, r.out);

    r = yaxtool({"hog", "add", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("yaxtool hog add HOG FILE... [-o OUT]"), std::string::npos) << r.out;
    // Help for one subcommand must leave out its siblings; the group help below does list them.
    EXPECT_EQ(r.out.find("hog delete"), std::string::npos);

    r = yaxtool({"hog", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("hog delete"), std::string::npos);
}

TEST(CommandLine, UsageErrorsExitTwoWithTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},                                                  // no command
        {"frobnicate"},                                      // unknown command
        {"hog"},                                             // no subcommand
        {"hog", "shuffle", "x.hog"},                         // unknown subcommand
        {"hog", "list"},                                     // too few arguments
        {"hog", "list", "a.hog", "b.hog"},                   // too many
        {"hog", "add", "a.hog", "f", "-x", "y"},             // unknown option
        {"hog", "add", "a.hog", "f", "-o"},                  // option without value
        {"hog", "add", "a.hog", "f", "-o", "b", "-o", "c"},  // given twice
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        auto r = yaxtool(args);
        expectUsageError(r);
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_NE(yaxtool({"hog", "list"}).err.find("yaxtool hog list HOG"), std::string::npos);
}

TEST(CommandLine, FileErrorsExitOneAndNameTheFile) {
    yaxtest::TempDir dir;
    yaxtest::writeText(dir.file("notahog.hog"), "XYZ not a hog");
    // Two ways to fail: no file at that path, and a file whose content is not a HOG.
    for (const auto& path : {dir.file("missing.hog"), dir.file("notahog.hog")}) {
        auto r = yaxtool({"hog", "list", path});
        expectError(r);
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    }
}

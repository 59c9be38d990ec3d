// The main window driven as the user meets it: start-up with and without settings and main
// files, the settings corrections and write-back, the recent-file list, the main-file
// commands with the gauge, and closing with unsaved main files.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "BinaryFile.h"
#include "DocumentWindow.h"
#include "EditorTestSupport.h"
#include "ElidedLabel.h"
#include "GameDescriptions.h"
#include "Gauge.h"
#include "Help.h"
#include "IniFile.h"
#include "MusicPlayer.h"
#include "Records.h"
#include "Settings.h"
#include "SpeedGlyphs.h"

using namespace edtest;
using yaxui::Answer;
using yaxui::BoxKind;
using yaxui::ScriptedDialogs;

namespace {
// Both texts are compared whole with the label's text, so a change of wording in the program must
// be made here too. They are plain C strings and are wrapped in QString where they are used, since
// QCOMPARE wants the same type on both sides.
const char* const kHogNotLoaded = "Main HOG file: (not loaded)";
const char* const kPigNotLoaded = "Main PIG file: (not loaded)";

// Menu actions and speed bar buttons are looked up by object name, actions first, so one list of
// names can mix the two. A name that belongs to neither ends the whole test program through
// qFatal; a misspelt name can therefore not pass for a disabled control.
bool enabled(const TMainForm& form, const char* name) {
    if (auto* action = form.findChild<QAction*>(name)) return action->isEnabled();
    if (auto* button = form.findChild<QToolButton*>(name)) return button->isEnabled();
    qFatal("no control %s", name);
}

// The user's data folder ($XDG_DATA_HOME) in a fresh folder while it lives.
struct DataHome {
    // The order of the members matters: `before` takes the old value while the members are
    // initialised, ahead of the constructor's body that sets the new one. The destructor's body
    // runs before the members go, so the variable is put back while the folder still exists. A
    // failed QVERIFY returns from the test early, and the variable is restored even then.
    yaxtest::TempDir dir;
    QByteArray before = qgetenv("XDG_DATA_HOME");
    DataHome() { qputenv("XDG_DATA_HOME", dir.path().c_str()); }
    ~DataHome() { qputenv("XDG_DATA_HOME", before); }
    QString path(const std::string& name) const { return q(dir.file(name)); }
};

// The start-up question when `missing` ("DESCENT.PIG was") is not found.
QString startQuestion(const DataHome& data, const QString& missing, const QString& them) {
    // The caller brings the verb with the names, because the sentence must agree in number:
    // "DESCENT.HOG and DESCENT.PIG were" goes with "them", "DESCENT.PIG was" with "it". The demo
    // folder is built from the same DataHome that sets the variable, so the object must exist
    // before the window starts.
    return "The game's " + missing + " not found.\r\rLocate " + them +
           ", or try the editor on demo data: generated files of every kind, written to " +
           data.path("yax/demo") + ".";
}

// text() gives the whole line even when the label draws it cut, so the comparisons do not depend
// on the width of the window. What is really drawn has to be asked of TElidedLabel::shownText().
QString statusOf(const TMainForm& form, const char* name) {
    return edtest::control<QLabel>(form, name)->text();
}
}  // namespace

// QTest runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// slot of the same name. The tests share one process, and with it programSettings(), the music
// player and the help window, so a test that changes these puts them back. Locals are declared in
// the order folder, dialogs, form: they are destroyed in reverse, so the form can still write
// yax.ini and raise boxes while the folder and the scripted dialogs exist.
class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls a slot of this name once, ahead of the first test, so the display name is in
    // place before a window is made.
    void initTestCase() { QApplication::setApplicationDisplayName("YAX"); }

    void withoutSettingsAskOnceForBothFilesAndOpenWithNothingLoaded() {
        Workspace ws;
        DataHome data;
        ScriptedDialogs dlg;
        // Answers have to be queued before startMainForm, because the start-up question is raised
        // and answered inside that call.
        dlg.cancelNextDialog();
        auto form = startMainForm(ws.options());
        // One question for both files, and on Cancel one box for both.
        QCOMPARE(dlg.log(),
                 QStringList({"choice: " + startQuestion(data, "DESCENT.HOG and DESCENT.PIG were", "them"),
                              "information: Main HOG file not loaded!\rMain PIG file not loaded!"}));
        QVERIFY(form->isVisible());
        // windowTitle() returns the text as it was set, with the placeholder still in it. Qt shows
        // a mark in its place while isWindowModified() is true, which is why the flag is checked
        // separately on the next line.
        QCOMPARE(form->windowTitle(), QString("YAX[*]"));
        QVERIFY(!form->isWindowModified());
        QCOMPARE(statusOf(*form, "hogStatusBar"), QString(kHogNotLoaded));
        QCOMPARE(statusOf(*form, "pigStatusBar"), QString(kPigNotLoaded));
        // With no main file and no document open, the managers, the save, apply, revert and export
        // commands, and undo and redo have nothing to work on. The list names menu items and their
        // speed bar buttons side by side, so a button left enabled while its item is off is caught
        // as well.
        for (const char* name :
             {"Other2",         "Music2",         "saveMainHogFileAs2", "speedOther2",  "speedMusic2",
              "Images2",        "Sounds2",        "saveMainPigFileAs2", "speedImages2", "speedSounds2",
              "saveHogFile2",   "saveHogFileAs2", "speedSaveHog2",      "savePigFile2", "savePigFileAs2",
              "speedSavePig2",  "applyPigFile2",  "revertFile2",        "Undo1",        "Redo1",
              "exportPigFile2", "exportSongs2"})
            QVERIFY2(!enabled(*form, name), name);
        // What creates or opens a file needs nothing loaded, so these stay on; otherwise a user
        // who cancelled the start-up question could not get any further.
        for (const char* name : {"newHogFile2", "openHogFile2", "openMainHogFile2", "openMainPigFile2",
                                 "Exit1", "speedNewHog2", "speedOpenPig2"})
            QVERIFY2(enabled(*form, name), name);
        // actions() counts separators along with the items, so adding either to the File menu in
        // the program changes this number. recentFilesAreReadCutAndWrittenBack builds on the same
        // 15.
        QCOMPARE(control<QMenu>(*form, "File1")->actions().size(), 15);
        // The recent-file items go after the fixed items, which end with Exit.
        QCOMPARE(control<QMenu>(*form, "File1")->actions().last(), control<QAction>(*form, "Exit1"));
        form->show();
        QCOMPARE(control<QMenu>(*form, "File1")->actions().size(), 15);  // no separator for an empty list
        control<QAction>(*form, "Exit1")->trigger();
        QVERIFY(!form->isVisible());
        // Destroying the form is what writes the settings, so yax.ini is read only after this
        // line. Triggering Exit has merely closed the window; the object still lives until here.
        form.reset();
        QCOMPARE(dlg.unanswered, 0);
        // Every key, in the order the program writes them.
        QCOMPARE(QString::fromStdString(ws.iniText()),
                 QString("[Position]\nMaximized=0\nLeft=0\nTop=0\nWidth=800\nHeight=600\n\n"
                         "[Misc]\nAnimate=1\nSaveDir=\n\n"
                         "[Recent Files List]\nNumRecentFiles=10\n\n"
                         "[Descent Files]\nMainPIG=\nMainHOG=\n"));
    }

    void mainFilesAreFoundBesideEachOtherWithoutRegardToCase() {
        // The settings name the PIG alone. The HOG has to be found in the PIG's folder, although
        // its name is in capitals and the PIG's is in small letters, and the empty dialog log
        // shows that the user is not asked.
        Workspace ws;
        ws.writeMainFiles("DESCENT.HOG", "descent.pig");
        ws.writeIni("[Descent Files]\nMainPIG=" + ws.dir.file("descent.pig") + "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        QCOMPARE(dlg.log(), QStringList());
        QCOMPARE(statusOf(*form, "hogStatusBar"),
                 "Main HOG file: " + ws.path("DESCENT.HOG") + " (version 1.0)");
        QCOMPARE(statusOf(*form, "pigStatusBar"),
                 "Main PIG file: " + ws.path("descent.pig") +
                     " (version 1.4, modified: DXX-Rebirth reads it as a Macintosh PIG)");
        // The 13 entries and 25 images are what writeMainFiles writes when no counts are given.
        // The gauge tests below rest on the same numbers: 13 is the maximum of the meter when this
        // HOG is saved.
        QCOMPARE(workspaceOf(*form).mainHog()->entries().size(), size_t(13));
        QCOMPARE(workspaceOf(*form).mainPig()->images().size(), size_t(25));
        QCOMPARE(workspaceOf(*form).defaultDir(), ws.path(""));
        for (const char* name : {"Other2", "Music2", "saveMainHogFileAs2", "speedOther2", "speedMusic2",
                                 "Images2", "Sounds2", "saveMainPigFileAs2", "speedImages2", "speedSounds2"})
            QVERIFY2(enabled(*form, name), name);
        form.reset();
        // The HOG was found, not read from the settings, and is still written back. A file found
        // once is thus named in yax.ini for the next start.
        const auto ini = yax::IniFile::load(ws.dir.file("yax.ini"));
        QCOMPARE(ini.readString("Descent Files", "MainHOG", ""), ws.dir.file("DESCENT.HOG"));
    }

    // The start-up reads the game tables after both main files: they tell of the PIG and of the
    // HOG's song list; when the PIG cannot be loaded, the HOG's songs are still told.
    void theGameTablesTellOfBothMainFilesAfterTheStart() {
        // The second round puts a text file in the place of the PIG, which leaves mainPig() null
        // while the HOG is loaded as before. The descriptions must exist in both rounds, since the
        // HOG's song list alone is enough to fill part of them.
        for (const bool pigLoads : {true, false}) {
            Workspace ws;
            // The song list has six lines, and the sixth, first.hmp, is the one described as level
            // 1. The five names before it are therefore not level songs, and adding or removing a
            // line ahead of first.hmp would change its description.
            writeHog(ws.dir.file("descent.hog"),
                     {{"descent.sng", "t.hmp\nb.hmp\ne.hmp\ng.hmp\nc.hmp\nfirst.hmp\n"},
                      {"reactor.pof", "model"}});
            if (pigLoads)
                writePig(ws.dir.file("descent.pig"), 3, 1, true);  // its tables block is cut short
            else
                yaxtest::writeText(ws.dir.file("descent.pig"), "not a PIG");
            ws.writeIni("[Descent Files]\nMainPIG=" + ws.dir.file("descent.pig") + "\n");
            ScriptedDialogs dlg;
            dlg.cancelNextDialog();
            auto form = startMainForm(ws.options());
            const yaxui::Workspace& files = workspaceOf(*form);
            QCOMPARE(files.mainPig() != nullptr, pigLoads);
            const yax::GameDescriptions* game = files.tables()->gameDescriptions();
            QVERIFY(game);
            QCOMPARE(game->songCount(), std::size_t(6));
            QCOMPARE(QString::fromStdString(game->song("first.hmp")->DescText), QString("Song: level 1"));
            // The note gives the PIG's bare file name without its folder. When no PIG is loaded
            // there is no tables block to tell of, and the note is empty instead of reporting a
            // failure.
            QCOMPARE(files.gameTablesNote(),
                     pigLoads ? "Game tables: none; the tables block is cut short in descent.pig" : "");
        }
    }

    void aLongMainFilePathDoesNotWidenTheWindowBeyondTheScreen() {
        Workspace ws;
        // Two nested folders of 90 characters make a path of more than 180, far wider than an 800
        // pixel window in one line. One folder name of that length would do as well for the width,
        // but shorter parts stay clear of the limit file systems set on a single name.
        const std::string folder = std::string(90, 'a') + "/" + std::string(90, 'b');
        QVERIFY(QDir().mkpath(ws.path(folder)));
        ws.writeMainFiles(folder + "/descent.hog", folder + "/descent.pig");
        ws.writeIni("[Descent Files]\nMainPIG=" + ws.dir.file(folder + "/descent.pig") + "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(statusOf(*form, "hogStatusBar"),
                 "Main HOG file: " + ws.path(folder + "/descent.hog") + " (version 1.0)");
        // A plain QLabel asks for room for its whole text, and a window cannot be made narrower
        // than its contents ask for. The status line must therefore give a small minimum of its
        // own, or the long path would push the window past the screen.
        QVERIFY(form->minimumSizeHint().width() <= 800);
        // The frame is settled through events after the window appears, so the width is compared
        // only when placingFrame() has become false. QTRY_VERIFY keeps the event loop running
        // while it waits.
        QTRY_VERIFY(!placingFrame(*form));
        QCOMPARE(form->frameGeometry().width(), 800);
        // The path is cut in the middle, and shown whole as the line's tip.
        auto* line = form->findChild<TElidedLabel*>("hogStatusBar");
        QVERIFY(line);
        QCOMPARE(line->toolTip(), ws.path(folder + "/descent.hog"));
        // Both ends must survive the cut: the start says which file the line is about, the end
        // carries the file name and version. U+2026 is the single ellipsis character, not three
        // full stops. The last check measures the cut text with the label's own font, so that
        // nothing is clipped at the edge.
        const QString shown = line->shownText();
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        QVERIFY(shown.startsWith("Main HOG file: /"));
        QVERIFY(shown.endsWith("descent.hog (version 1.0)"));
        QVERIFY(line->fontMetrics().horizontalAdvance(shown) <= line->contentsRect().width());
    }

    void aMainFileNameWithoutFolderFormsNoDefault() {
        Workspace ws;
        QVERIFY(QDir().mkpath(ws.path("game")));
        // The HOG lies in a subfolder and the setting names the PIG without a folder, so neither
        // file leads to the other. The start asks for both.
        ws.writeMainFiles("game/descent.hog", "descent.pig");
        ws.writeIni("[Descent Files]\nMainPIG=descent.pig\n");
        ScriptedDialogs dlg;
        // The answers are used up in the order the boxes come. In dlg.shown that gives 0 the
        // question, 1 the HOG dialog, 2 the PIG dialog answered with a HOG, 3 the refusal, 4 the
        // PIG dialog again, now cancelled, and 5 the box about the missing PIG. The index numbers
        // below refer to this sequence.
        dlg.choose("Locate...");
        dlg.choose(ws.path("game/descent.hog"));
        dlg.choose(ws.path("game/descent.hog"));  // not a PIG file: told so, and asked again
        dlg.cancelNextDialog();
        auto form = startMainForm(ws.options());
        // "descent.pig" alone names no folder to look in, and is not found as it stands.
        QCOMPARE(
            dlg.log().mid(1),
            QStringList({"open: Locate the game's DESCENT.HOG", "open: Locate the game's DESCENT.PIG",
                         "information: " + ws.path("game/descent.hog") + " is not a PIG file",
                         "open: Locate the game's DESCENT.PIG", "information: Main PIG file not loaded!"}));
        QCOMPARE(dlg.shown[2].file.filter, QString("PIG files (*.pig)|*.pig"));
        // The PIG dialog at start-up has no help page of its own and says so with 0, while the HOG
        // dialog at start-up carries context 102, as the next test checks.
        QCOMPARE(dlg.shown[2].helpContext, 0);
        // Asked again in the folder of the file chosen.
        QCOMPARE(dlg.shown[4].file.directory, ws.path("game/"));
        QCOMPARE(dlg.unanswered, 0);
        // Cancelling the second dialog gives up the PIG alone. The HOG that was located first
        // stays loaded.
        QCOMPARE(statusOf(*form, "hogStatusBar"),
                 "Main HOG file: " + ws.path("game/descent.hog") + " (version 1.0)");
        QCOMPARE(statusOf(*form, "pigStatusBar"), QString(kPigNotLoaded));
        form.reset();
        // The setting is written back as it was.
        QCOMPARE(yax::IniFile::load(ws.dir.file("yax.ini")).readString("Descent Files", "MainPIG", ""),
                 std::string("descent.pig"));
    }

    // Locate: the main HOG through its dialog, the main PIG found beside it without a question.
    void theFilesLocatedAreLoadedAndTheOtherIsFoundBesideThem() {
        // With no yax.ini there is no folder to begin from. One dialog settles both files: after
        // the HOG is chosen, its folder is searched for the PIG, and "Descent.Pig" is accepted in
        // spite of its mixed case, so no second dialog appears in the log.
        Workspace ws;
        ws.writeMainFiles("DESCENT.HOG", "Descent.Pig");
        ScriptedDialogs dlg;
        dlg.choose("Locate...");
        dlg.choose(ws.path("DESCENT.HOG"));
        auto form = startMainForm(ws.options());
        QCOMPARE(dlg.log().mid(1), QStringList({"open: Locate the game's DESCENT.HOG"}));
        // Starting in the user's home when no folder is known.
        QCOMPARE(dlg.shown[1].file.directory, QDir::homePath());
        QCOMPARE(dlg.shown[1].file.objectName, QString("openMainHogDlg"));
        QCOMPARE(dlg.shown[1].file.filter, QString("HOG files (*.hog)|*.hog"));
        QCOMPARE(dlg.shown[1].helpContext, 102);
        // The names are kept as they are spelt on disk, not as the program spells them when it
        // looks for the files.
        QCOMPARE(workspaceOf(*form).mainPig()->fileName(), ws.path("Descent.Pig"));
        QCOMPARE(workspaceOf(*form).mainHog()->fileName(), ws.path("DESCENT.HOG"));
    }

    // Try the demo data: written to the user's data folder and loaded; the next time the demo is
    // chosen, the files already there (with their edits) are the ones loaded.
    void theDemoDataIsWrittenToTheUsersDataFolderAndLoaded() {
        Workspace ws;
        // The PIG has a name the search does not look for, so the question is about the PIG alone
        // and uses the singular wording.
        ws.writeMainFiles("descent.hog", "elsewhere.pig");  // the main HOG is found, the PIG is not
        ws.writeIni("[Descent Files]\nMainHOG=" + ws.dir.file("descent.hog") + "\n");
        // DataHome sends the demo files into a temporary folder. Without it the test would write
        // into the data folder of whoever runs it, and files left by an earlier run would be
        // loaded in place of fresh ones.
        DataHome data;
        const QString demo = data.path("yax/demo/");
        ScriptedDialogs dlg;
        dlg.choose("Try the demo data");
        auto form = startMainForm(ws.options());
        QCOMPARE(dlg.log(), QStringList({"choice: " + startQuestion(data, "DESCENT.PIG was", "it")}));
        // Choosing the demo replaces both main files, the HOG that was found included. The version
        // shows it: the demo HOG is 1.4, the one from writeMainFiles is 1.0.
        QCOMPARE(statusOf(*form, "hogStatusBar"), "Main HOG file: " + demo + "descent.hog (version 1.4)");
        QVERIFY(statusOf(*form, "pigStatusBar")
                    .startsWith("Main PIG file: " + demo + "descent.pig (version 1.4"));
        QVERIFY(workspaceOf(*form).mainPig()->images().size() > 20);
        form->show();
        // Besides the two main files the demo brings a HOG and a patch file, which head the
        // recent-file list so that the user can open them from the menu. mid(0, 2) leaves the rest
        // of the list out of the comparison.
        QCOMPARE(recentItemTexts(*form).mid(0, 2),
                 QStringList({"&1 " + demo + "demo.hog", "&2 " + demo + "demo.yax"}));
        // The path of the demo PIG goes into yax.ini, so the next start would find it and ask
        // nothing. That is why the settings are emptied below before the question is provoked a
        // second time.
        form.reset();
        QCOMPARE(yax::IniFile::load(ws.dir.file("yax.ini")).readString("Descent Files", "MainPIG", ""),
                 s(demo + "descent.pig"));

        // Edited meanwhile (here: a main HOG of the tests' own), and chosen again at a fresh start.
        writeHog(s(demo + "descent.hog"), {{"kept.txt", "x"}});
        ws.writeIni("");
        // The log is drawn from `shown`, so clearing that list starts the log again and the next
        // size counts the second start alone.
        dlg.shown.clear();
        dlg.choose("Try the demo data");
        form = startMainForm(ws.options());
        QCOMPARE(dlg.log().size(), 1);
        QCOMPARE(workspaceOf(*form).mainHog()->entries().size(), size_t(1));
        QVERIFY(workspaceOf(*form).mainPig());
    }

    void aDemoFolderThatCannotBeMadeIsOneErrorAndOneBox() {
        Workspace ws;
        DataHome data;
        // A plain file named "yax" stands where the folder is needed, so "yax/demo" cannot be
        // created. This works whatever rights the user running the tests has, root included.
        yaxtest::writeText(s(data.path("yax")), "a file where the folder would be");
        ScriptedDialogs dlg;
        dlg.choose("Try the demo data");
        auto form = startMainForm(ws.options());
        // The three boxes are the question, one error naming the demo folder, and one box that
        // tells of both missing main files together. Failing to make the folder does not end the
        // start; the window opens with nothing loaded.
        QCOMPARE(dlg.log().size(), 3);
        QCOMPARE(dlg.shown[1].kind, BoxKind::Error);
        QVERIFY2(dlg.shown[1].text.contains(data.path("yax/demo")), qPrintable(dlg.shown[1].text));
        QCOMPARE(dlg.log()[2], QString("information: Main HOG file not loaded!\rMain PIG file not loaded!"));
        QCOMPARE(statusOf(*form, "hogStatusBar"), QString(kHogNotLoaded));
    }

    void aMissingOrShortYaxDatIsAFileErrorAndTheWindowStillOpens_data() {
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << false;
        QTest::newRow("short") << true;
    }
    void aMissingOrShortYaxDatIsAFileErrorAndTheWindowStillOpens() {
        QFETCH(bool, present);
        Workspace ws;
        // Good main files and settings are in place on purpose. They are not loaded without
        // yax.dat, so the status lines below show that the start gave them up and not that they
        // were missing.
        ws.writeMainFilesAndSettings();
        // The length is given to std::string explicitly, because a string made from the literal
        // alone would end at the first zero byte and hold one byte in place of three.
        if (present)
            yaxtest::writeText(ws.dir.file("yax.dat"),
                               std::string("\x05\x00\x00", 3));  // cut in its first count
        // The copy is changed before the start; startMainForm is handed the path and reads the
        // tables while it runs.
        StartOptions options = ws.options();
        options.datPath = present ? ws.path("yax.dat") : ws.path("nowhere/yax.dat");
        ScriptedDialogs dlg;
        auto form = startMainForm(options);
        // The one box is about yax.dat. The main files that were skipped because of it are not
        // reported too, so the user sees the cause and not its results.
        QCOMPARE(dlg.shown.size(), 1);
        QCOMPARE(dlg.shown[0].kind, BoxKind::Error);
        QVERIFY2(dlg.shown[0].text.contains(options.datPath), qPrintable(dlg.shown[0].text));
        QCOMPARE(statusOf(*form, "hogStatusBar"), QString(kHogNotLoaded));
        QCOMPARE(statusOf(*form, "pigStatusBar"), QString(kPigNotLoaded));
        QVERIFY(!workspaceOf(*form).tables());
        QVERIFY(!enabled(*form, "Images2"));
    }

    void withoutYaxDatTheManagersStayOffWhenAMainFileIsOpened() {
        Workspace ws;
        ws.writeMainFiles();
        StartOptions options = ws.options();
        options.datPath = ws.path("nowhere/yax.dat");
        ScriptedDialogs dlg;
        auto form = startMainForm(options);
        // Both paths are queued ahead of the two commands and taken in turn: the first open dialog
        // gets the HOG, the second the PIG. Swapping the triggers without swapping these lines
        // would offer each dialog the wrong kind of file.
        dlg.choose(ws.path("descent.hog"));
        dlg.choose(ws.path("descent.pig"));
        control<QAction>(*form, "openMainHogFile2")->trigger();
        control<QAction>(*form, "openMainPigFile2")->trigger();
        QVERIFY(workspaceOf(*form).mainHog() && workspaceOf(*form).mainPig());
        // The managers depend on the tables from yax.dat, so a loaded main file does not switch
        // them on. Saving under another name needs the file alone and is available, as the last
        // check of this test shows.
        for (const char* name : {"Other2", "Music2", "speedOther2", "speedMusic2", "Images2", "Sounds2",
                                 "speedImages2", "speedSounds2"})
            QVERIFY2(!enabled(*form, name), name);
        QVERIFY(enabled(*form, "saveMainHogFileAs2") && enabled(*form, "saveMainPigFileAs2"));
    }

    void filesNamedOnTheCommandLineAreOpenedOrReported() {
        Workspace ws;
        ws.writeMainFiles();
        yaxtest::writeText(ws.dir.file("broken.pig"), "not a PIG");
        yaxtest::writeText(ws.dir.file("broken.hog"), "not a HOG");
        ws.writeIni("[Descent Files]\nMainHOG=" + ws.dir.file("descent.hog") + "\n");
        StartOptions options = ws.options();
        writeHog(ws.dir.file("levels.hog"), {{"level1.rdl", "level"}});
        // The list mixes what belongs to the start-up with what waits for the window. The PIG
        // files are tried as the main PIG, the others are opened as documents later; the settings
        // name a HOG only, so the PIG that ends up loaded must come from here.
        options.files = {ws.path("broken.pig"), ws.path("descent.pig"), ws.path("broken.hog"),
                         ws.path("notes.txt"), ws.path("levels.hog")};
        ScriptedDialogs dlg;
        auto form = startMainForm(options);
        // The main PIG named is loaded; the one that is not a PIG file is told at start-up.
        QCOMPARE(workspaceOf(*form).mainPig()->fileName(), ws.path("descent.pig"));
        // At this point the log holds one line, since the documents are opened from the event loop
        // and no event has been handled since the start. Checking it before the QTRY_COMPARE
        // proves the order: main files first, documents after.
        QCOMPARE(dlg.log(), QStringList({"information: " + ws.path("broken.pig") + " is not a PIG file"}));
        // The documents, once the window is up.
        QTRY_COMPARE(dlg.log().size(), 3);
        QCOMPARE(dlg.log()[1], "error: " + ws.path("broken.hog") + " is not a HOG file");
        // A file is taken for a document by what it can be, so notes.txt is refused with a text
        // that names both kinds. Neither failure stops the files after it: levels.hog, last in the
        // list, still opens.
        QCOMPARE(dlg.log()[2], "error: " + ws.path("notes.txt") + " is not a HOG file or a PIG patch file");
        QTRY_COMPARE(control<QMdiArea>(*form, "ClientArea")->subWindowList().size(), 1);
        QCOMPARE(activeDocumentWindow(*form)->document().fileName(), ws.path("levels.hog"));
        // A file that could not be opened must not enter the recent-file list, where choosing it
        // would bring the same error again.
        QVERIFY(!recentItemTexts(*form).join(' ').contains("broken.hog"));
    }

    void filesDroppedOnTheWindowOpenAsTheCommandLineWould() {
        Workspace ws;
        ws.writeMainFilesAndSettings();
        writeHog(ws.dir.file("levels.hog"), {{"level1.rdl", "level"}});
        QDir().mkpath(ws.path("other"));
        writePig(ws.dir.file("other/descent.pig"), 3, 1, true);
        yaxtest::writeText(ws.dir.file("notes.txt"), "text");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        QMimeData data;
        // Three kinds are dropped at once: a document, a file of no use and a main PIG. The bad
        // one stands in the middle, so the PIG after it shows that an error does not end the loop
        // over the files.
        data.setUrls({QUrl::fromLocalFile(ws.path("levels.hog")), QUrl::fromLocalFile(ws.path("notes.txt")),
                      QUrl::fromLocalFile(ws.path("other/descent.pig"))});
        const QPoint at(form->width() / 2, form->height() / 2);
        // The events are built and sent by hand, the enter event first, as a real drag would
        // deliver them; a target that does not accept the enter gets no drop. sendEvent returns
        // after the handler has run, so the results are compared without waiting.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QCOMPARE(control<QMdiArea>(*form, "ClientArea")->subWindowList().size(), 1);
        QCOMPARE(activeDocumentWindow(*form)->document().fileName(), ws.path("levels.hog"));
        // The dropped PIG takes the place of the one the settings named. The log holds no question
        // about it because the main PIG had no unsaved changes.
        QCOMPARE(workspaceOf(*form).mainPig()->fileName(), ws.path("other/descent.pig"));
        QCOMPARE(dlg.log(),
                 QStringList({"error: " + ws.path("notes.txt") + " is not a HOG file or a PIG patch file"}));
    }

    void aDisplayOfFewColoursIsToldOnceBeforeTheMainFiles() {
        Workspace ws;
        StartOptions options = ws.options();
        ScriptedDialogs dlg;
        // A depth of 8 bits gives 2^8 = 256 colours, just enough for no warning; 4 bits give 16
        // and bring it. The screen is reached through a pointer in the options, and its depth is
        // set before each start, since the check is made while the window starts.
        options.screen->depth = 8;
        dlg.cancelNextDialog();
        // The first window is destroyed at once, so its shutdown is over before the second start
        // uses the same settings file and the shared program settings.
        startMainForm(options).reset();
        QCOMPARE(dlg.shown[0].kind, BoxKind::Choice);  // 256 colours are enough
        dlg.shown.clear();
        options.screen->depth = 4;
        dlg.cancelNextDialog();
        auto form = startMainForm(options);
        // The warning, the question about the main files and the box after its cancelling, in that
        // order. The warning stands first because it concerns the images the main PIG would bring.
        QCOMPARE(dlg.log().size(), 3);
        QCOMPARE(dlg.shown[0].kind, BoxKind::Information);
        QCOMPARE(dlg.shown[0].text, QString("The current display driver supports fewer than 256 colours.\r"
                                            "Some images may not be imported correctly."));
        QCOMPARE(dlg.shown[0].helpContext, 902);
        QCOMPARE(dlg.shown[1].kind, BoxKind::Choice);
    }

    void settingsAreCorrectedAgainstTheScreen_data() {
        // `position` is pasted into the file as lines of the [Position] section, so each line ends
        // with its own line break. `bounds` is what must come out on the tests' screen of 800 by
        // 600.
        QTest::addColumn<QString>("position");
        QTest::addColumn<QRect>("bounds");
        QTest::newRow("defaults") << "" << QRect(0, 0, 800, 600);
        // A maximized window can hang a few pixels over each edge of the screen. Left and Top of
        // -4 are raised to 0, and the size of 808 by 608 is then cut to the 800 by 600 that fits.
        QTest::newRow("maximized left") << "Left=-4\nTop=-4\nWidth=808\nHeight=608\n"
                                        << QRect(0, 0, 800, 600);
        // The position is kept and the size gives way: from 100 there are 800 - 100 = 700 pixels
        // left, so 900 becomes 700. The height stays, since 50 + 500 = 550 is within 600.
        QTest::newRow("wider than the screen") << "Left=100\nTop=50\nWidth=900\nHeight=500\n"
                                               << QRect(100, 50, 700, 500);
        // 801 and 601 lie just beyond the screen, where the window could not be reached. Each goes
        // back to 0, and the size, which fits from there, is left alone.
        QTest::newRow("off the screen") << "Left=801\nTop=601\nWidth=300\nHeight=200\n"
                                        << QRect(0, 0, 300, 200);
        // 2147483647 is the largest 32-bit int, so adding Left to it would overflow. The
        // correction has to compare by subtraction: 800 - 100 = 700 and 600 - 50 = 550.
        QTest::newRow("too large to add") << "Left=100\nTop=50\nWidth=2147483647\nHeight=2147483647\n"
                                          << QRect(100, 50, 700, 550);
        // Each value is read by itself. "ten" and the empty Width fall back to the defaults 0 and
        // 800, "0x10" is read as hexadecimal 16, and "1e3" is no integer, so the height falls back
        // to 600 and is then cut to 600 - 16 = 584.
        QTest::newRow("not numbers") << "Left=ten\nTop=0x10\nWidth=\nHeight=1e3\n" << QRect(0, 16, 800, 584);
    }
    void settingsAreCorrectedAgainstTheScreen() {
        QFETCH(QString, position);
        QFETCH(QRect, bounds);
        Workspace ws;
        ws.writeMainFiles();
        ws.writeIni("[Position]\n" + s(position) + "[Descent Files]\nMainPIG=" + ws.dir.file("descent.pig") +
                    "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        // The corrected numbers are checked twice, in the shared settings and on the window
        // itself, so a correction that is made but not applied would show.
        const WindowBounds& b = programSettings().bounds;
        QCOMPARE(QRect(b.left, b.top, b.width, b.height), bounds);
        QCOMPARE(QRect(form->x(), form->y(), form->width(), form->height()), bounds);
        // The bounds of the window are what shutdown writes.
        form.reset();
        // The fallback of -1 is outside what a corrected position or size can be, so a key missing
        // from the file cannot pass for a right value.
        const auto ini = yax::IniFile::load(ws.dir.file("yax.ini"));
        QCOMPARE(QRect(ini.readInteger("Position", "Left", -1), ini.readInteger("Position", "Top", -1),
                       ini.readInteger("Position", "Width", -1), ini.readInteger("Position", "Height", -1)),
                 bounds);
    }

    void theBoundsTheWindowHasAtShutdownAreWritten() {
        Workspace ws;
        ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(ws.options());
        // The window must have finished placing itself first; a move made while placingFrame() is
        // still true could be overtaken by the placing.
        QTRY_VERIFY(!placingFrame(*form));
        form->move(30, 40);
        form->resize(500, 300);
        // The outer frame, with whatever the platform puts round the window.
        const QRect frame = form->frameGeometry();
        QCOMPARE(frame.topLeft(), QPoint(30, 40));
        form.reset();
        const auto ini = yax::IniFile::load(ws.dir.file("yax.ini"));
        QCOMPARE(QRect(ini.readInteger("Position", "Left", -1), ini.readInteger("Position", "Top", -1),
                       ini.readInteger("Position", "Width", -1), ini.readInteger("Position", "Height", -1)),
                 frame);
    }

    void theTitleMarksUnsavedChangesToTheMainFiles() {
        Workspace ws;
        ws.writeMainFilesAndSettings();
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        QVERIFY(!form->isWindowModified());
        // The title must follow the flag in both directions and for both files. Each is set alone
        // while the other is clear, so a window that watched one of them would fail here.
        workspaceOf(*form).mainPig()->setModified(true);
        QVERIFY(form->isWindowModified());
        workspaceOf(*form).mainPig()->setModified(false);
        QVERIFY(!form->isWindowModified());
        workspaceOf(*form).mainHog()->setModified(true);
        QVERIFY(form->isWindowModified());
        workspaceOf(*form).mainHog()->setModified(false);
    }

    void keysEditedByHandWhileTheProgramRunsSurviveItsExit() {
        Workspace ws;
        ws.writeMainFiles();
        const std::string pig = ws.dir.file("descent.pig");
        // These are the values the program remembers as read. At shutdown it compares with them to
        // tell its own changes from edits made to the file by others.
        ws.writeIni("[Misc]\nAnimate=1\n[Descent Files]\nMainPIG=" + pig + "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        QTRY_VERIFY(!placingFrame(*form));
        // Edited by hand meanwhile: a key added, one the program changed nothing of, one removed.
        ws.writeIni("[Misc]\nAnimate=0\nImageEditor=gimp\n[Other]\nmine=kept\n");
        // Two changes of the program's own follow, the position and a recent file. They give the
        // shutdown something to merge into the edited file.
        form->move(30, 40);
        workspaceOf(*form).noteRecentFile(ws.path("a.hog"));
        form.reset();
        const auto ini = yax::IniFile::load(ws.dir.file("yax.ini"));
        QCOMPARE(ini.readString("Misc", "ImageEditor", ""), std::string("gimp"));
        QCOMPARE(ini.readString("Misc", "Animate", ""), std::string("0"));
        QCOMPARE(ini.readString("Other", "mine", ""), std::string("kept"));
        // What the program changed or added is written; a key it left alone stays as edited.
        QCOMPARE(ini.readString("Recent Files List", "1", ""), s(ws.path("a.hog")));
        QVERIFY(ini.hasKey("Position", "Left"));
        // MainHOG was not in the file at the start; the program found the HOG beside the PIG, so
        // the key counts as its own addition and is written. MainPIG still equals what was read,
        // so its removal by hand stands, as does the hand-edited Animate=0.
        QCOMPARE(ini.readString("Descent Files", "MainHOG", ""), ws.dir.file("descent.hog"));
        QVERIFY(!ini.hasKey("Descent Files", "MainPIG"));
    }

    void aMaximizedWindowStartsMaximizedAndIsWrittenSo() {
        Workspace ws;
        ws.writeMainFiles();
        ws.writeIni("[Position]\nMaximized=1\n[Descent Files]\nMainPIG=" + ws.dir.file("descent.pig") + "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        // windowState() holds several flags in one value, so the maximized one is picked out with
        // & and not compared for equality.
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        form->show();
        form.reset();
        QVERIFY(yax::IniFile::load(ws.dir.file("yax.ini")).readBool("Position", "Maximized", false));
    }

    void recentFilesAreReadCutAndWrittenBack() {
        Workspace ws;
        ws.writeMainFiles();
        // The name has 1 + 100 + 4 = 105 characters and is cut to its first 79 when it is read,
        // which drops the ".hog" ending. The comparisons below use the same cut, in the settings,
        // in the menu and in the file.
        const std::string longName = "/" + std::string(100, 'n') + ".hog";
        // The list has gaps and is out of order on purpose. A key stands for a place, with "0" as
        // the tenth, and the count of 25 is more than the ten places there are, so it must come
        // down to 10.
        ws.writeIni("[Recent Files List]\nNumRecentFiles=25\n1=" + longName +
                    "\n0=/ten.yax\n5=/five&six.hog\n[Misc]\nAnimate=0\nSaveDir=/tmp\nDither=1\nImageEditor=/"
                    "usr/bin/my "
                    "painter\n[Descent Files]\nMainPIG=" +
                    ws.dir.file("descent.pig") + "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        // The reference is to the one settings object of the process, which outlives the form. It
        // is used again after form.reset() below.
        ProgramSettings& settings = programSettings();
        QCOMPARE(settings.NumRecentFiles, 10);
        QCOMPARE(settings.RecentFiles[1], q(longName.substr(0, 79)));
        QCOMPARE(settings.RecentFiles[10], QString("/ten.yax"));
        QVERIFY(!settings.Animate);
        QCOMPARE(settings.SaveDir, QString("/tmp"));
        QVERIFY(settings.Dither);
        QCOMPARE(settings.ImageEditor, QString("/usr/bin/my painter"));
        form->show();
        // The digit in front is the place in the list and not a running number, so places 1, 5 and
        // 10 read &1, &5 and &0. The & inside a file name is doubled, as Qt would otherwise take
        // it for the mark of a shortcut letter.
        QCOMPARE(recentItemTexts(*form),
                 QStringList({"&1 " + q(longName.substr(0, 79)), "&5 /five&&six.hog", "&0 /ten.yax"}));
        // Fifteen fixed actions, one separator and three files make 19. The separator has index
        // 15, the first after the fixed ones, and is there only because the list is not empty.
        QCOMPARE(control<QMenu>(*form, "File1")->actions().size(), 15 + 1 + 3);
        QVERIFY(control<QMenu>(*form, "File1")->actions()[15]->isSeparator());
        QCOMPARE(recentItems(*form)[0]->statusTip(), QString("Open this file"));
        form.reset();
        const auto ini = yax::IniFile::load(ws.dir.file("yax.ini"));
        QCOMPARE(ini.readInteger("Recent Files List", "NumRecentFiles", -1), 10);
        QCOMPARE(q(ini.readString("Recent Files List", "1", "")), q(longName.substr(0, 79)));
        QCOMPARE(q(ini.readString("Recent Files List", "0", "")), QString("/ten.yax"));
        // Empty places leave no key in the file, so the gaps of the list are the same after the
        // next start.
        QVERIFY(!ini.hasKey("Recent Files List", "2"));
        QCOMPARE(ini.readString("Misc", "Animate", ""), std::string("0"));
        QCOMPARE(ini.readString("Misc", "SaveDir", ""), std::string("/tmp"));
        QCOMPARE(ini.readString("Misc", "Dither", ""), std::string("1"));
        QCOMPARE(ini.readString("Misc", "ImageEditor", ""), std::string("/usr/bin/my painter"));
        // The settings are shared by the tests that follow. A dither flag or an image editor left
        // here would be written to their yax.ini, too, so both are cleared, after the form has
        // written its own file.
        settings.Dither = false;
        settings.ImageEditor.clear();
    }

    void noRecentFilesMeansNoItemsAndTheTenKeysAreStillWritten() {
        Workspace ws;
        ws.writeMainFiles();
        // A count of 0 is a valid choice and is not raised to a default. The two files named next
        // to it are dropped, since no place is left for them.
        ws.writeIni(
            "[Recent Files List]\nNumRecentFiles=0\n1=/one.hog\n0=/ten.hog\n[Descent Files]\nMainPIG=" +
            ws.dir.file("descent.pig") + "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        QVERIFY(recentItemTexts(*form).isEmpty());
        // Noting a new file with no places must neither add an item nor write outside the list.
        workspaceOf(*form).noteRecentFile("/new.hog");
        QVERIFY(recentItemTexts(*form).isEmpty());
        form.reset();
        const auto ini = yax::IniFile::load(ws.dir.file("yax.ini"));
        // The old entries 1 and 0 have to leave the file at shutdown, and the new name must not
        // enter it. The count itself is kept as 0, so the list stays switched off.
        for (const char* key : {"0", "1", "2", "9"}) QVERIFY2(!ini.hasKey("Recent Files List", key), key);
        QCOMPARE(ini.readInteger("Recent Files List", "NumRecentFiles", -1), 0);
    }

    void reopeningAFileMovesItToTheTop() {
        Workspace ws;
        ws.writeMainFiles();
        ws.writeIni(
            "[Recent Files List]\nNumRecentFiles=3\n1=/c.hog\n2=/b.hog\n3=/a.hog\n[Descent Files]\nMainPIG=" +
            ws.dir.file("descent.pig") + "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        // From c, b, a the list becomes A, c, b, then B, A, c, then A, B, c. "/A.hog" does not
        // match the old "/a.hog", because case counts, and the first step pushes the latter out of
        // the three places. The last step moves a name that is already there and loses nothing.
        for (const char* path : {"/A.hog", "/B.yax", "/A.hog"}) workspaceOf(*form).noteRecentFile(path);
        QCOMPARE(recentItemTexts(*form), QStringList({"&1 /A.hog", "&2 /B.yax", "&3 /c.hog"}));
        // A name that is new drops the last one: d, A, B, and c is gone.
        workspaceOf(*form).noteRecentFile("/d.hog");
        QCOMPARE(recentItemTexts(*form), QStringList({"&1 /d.hog", "&2 /A.hog", "&3 /B.yax"}));
        form.reset();
        const auto ini = yax::IniFile::load(ws.dir.file("yax.ini"));
        QCOMPARE(ini.readString("Recent Files List", "1", ""), std::string("/d.hog"));
        QCOMPARE(ini.readString("Recent Files List", "3", ""), std::string("/B.yax"));
        for (const char* key : {"4", "5", "6", "7", "8", "9", "0"})
            QVERIFY2(!ini.hasKey("Recent Files List", key), key);
    }

    void anUnusableRecentFileIsReportedAndLeavesTheMenu() {
        Workspace ws;
        ws.writeMainFiles();
        const std::string gone = ws.dir.file("gone.hog");
        ws.writeIni("[Recent Files List]\nNumRecentFiles=4\n1=/keep1.yax\n2=" + gone +
                    "\n3=/notes.txt\n4=/keep2.HOG\n[Descent Files]\nMainPIG=" + ws.dir.file("descent.pig") +
                    "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        // The items are fetched anew before each trigger, because removing a file rebuilds the
        // list and would leave older pointers behind. Index 2 is /notes.txt, whose ending is
        // neither .hog nor .yax.
        recentItems(*form)[2]->trigger();  // any other ending: nothing happens
        QCOMPARE(dlg.shown.size(), 0);
        recentItems(*form)[1]->trigger();
        QCOMPARE(dlg.log(), QStringList({"error: " + q(gone) + " does not exist"}));
        // The missing file leaves the list and those behind it move up, so /notes.txt goes from
        // place 3 to place 2. The other two do not exist either and still stay, since a file is
        // looked for when its item is chosen, not when the menu is filled.
        QCOMPARE(recentItemTexts(*form), QStringList({"&1 /keep1.yax", "&2 /notes.txt", "&3 /keep2.HOG"}));
        recentItems(*form)[0]->trigger();
        QCOMPARE(dlg.shown.last().text, QString("/keep1.yax does not exist"));
    }

    void addingComparesTheCutNameExactly() {
        ProgramSettings settings;
        settings.NumRecentFiles = 3;
        settings.RecentFiles[1] = "/a.hog";
        const QString longName = "/" + QString(100, 'n') + ".hog";
        // The long name is added twice and must end up in one place. The list holds its first 79
        // characters, so the name has to be cut before it is compared: the full 105 characters
        // would match nothing, enter a second time and push /a.hog out of the three places.
        for (const QString& path : {QString("/A.hog"), longName, longName}) settings.AddRecentFile(path);
        QCOMPARE(settings.RecentFiles[1], longName.left(79));
        QCOMPARE(settings.RecentFiles[2], QString("/A.hog"));
        QCOMPARE(settings.RecentFiles[3], QString("/a.hog"));
    }

    void removingFromAFullListEmptiesTheLastPlace() {
        ProgramSettings settings;
        // The places count from 1 to 10, so the loop and the checks leave index 0 alone.
        for (int i = 1; i <= 10; ++i) settings.RecentFiles[i] = QString("/f%1.hog").arg(i);
        settings.RemoveRecentFile("/f3.hog");
        // Removing place 3 moves the later names up by one: place 2 still holds f2, place 3 now
        // holds f4, and place 9 holds f10. Place 10 has no follower and must be emptied; otherwise
        // f10 would stand there twice.
        for (int i = 1; i <= 9; ++i)
            QCOMPARE(settings.RecentFiles[i], QString("/f%1.hog").arg(i < 3 ? i : i + 1));
        QCOMPARE(settings.RecentFiles[10], QString());
        settings.RemoveRecentFile("/F1.hog");  // names compare exactly
        QCOMPARE(settings.RecentFiles[1], QString("/f1.hog"));
    }

    void saveMainHogFileAsMovesTheGaugeAndTakesTheNewName() {
        Workspace ws;
        ws.writeMainFilesAndSettings();
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        // The mark makes the save worth checking: it must be cleared afterwards, and the title and
        // the questions at closing depend on it. The contents are unchanged, so the new file must
        // match the old one byte for byte.
        workspaceOf(*form).mainHog()->markChanged();
        dlg.choose(ws.path("new.hog"));
        QList<int> steps;
        bool barShown = true;
        // The lambda runs while the file is being written, which is the one time the bar can be
        // seen; after trigger() it is hidden again. `barShown` is joined with && so that one step
        // without a visible bar is enough to fail. Value 0 is left out, as it is set while the
        // gauge is being prepared.
        connect(control<QProgressBar>(*form, "mainMeter"), &QProgressBar::valueChanged, this, [&](int value) {
            steps << value;
            if (value > 0) barShown = barShown && control<QFrame>(*form, "mainMeterBar")->isVisible();
        });
        control<QAction>(*form, "saveMainHogFileAs2")->trigger();
        QCOMPARE(dlg.shown.last().file.objectName, QString("saveMainHogDlg"));
        QCOMPARE(dlg.shown.last().helpContext, 102);
        QCOMPARE(dlg.shown.last().file.directory, ws.path(""));
        QCOMPARE(dlg.shown.last().file.fileName, QString("descent.hog"));
        QCOMPARE(control<QProgressBar>(*form, "mainMeter")->maximum(), 13);
        // The meter moves with every fifth of the 13 entries: 0, 5, 10. The next step would be 15,
        // past the end, so the maximum itself does not appear.
        QCOMPARE(steps, QList<int>({0, 5, 10}));
        QVERIFY(barShown);
        QVERIFY(!control<QFrame>(*form, "mainMeterBar")->isVisible());
        QCOMPARE(control<QLabel>(*form, "mainStatusBar")->text(),
                 QString());  // the caption went with the save
        QCOMPARE(control<QProgressBar>(*form, "mainMeter")->accessibleName(),
                 QString("Saving main HOG file"));
        QCOMPARE(workspaceOf(*form).mainHog()->fileName(), ws.path("new.hog"));
        QVERIFY(!workspaceOf(*form).mainHog()->isModified());
        QCOMPARE(statusOf(*form, "hogStatusBar"), "Main HOG file: " + ws.path("new.hog") + " (version 1.0)");
        QCOMPARE(yaxtest::readFile(ws.dir.file("new.hog")), yaxtest::readFile(ws.dir.file("descent.hog")));
        // The wait cursor is an override that stays until it is restored, so a null pointer here
        // shows that the save has put it back.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void saveMainPigFileAsMovesTheGaugeAndTakesTheNewName() {
        Workspace ws;
        // The counts are written out because the steps below depend on them: 25 images and 7
        // sounds give the maximum of 32.
        ws.writeMainFiles("descent.hog", "descent.pig", 25, 7);
        ws.writeIni("[Descent Files]\nMainPIG=" + ws.dir.file("descent.pig") + "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        workspaceOf(*form).mainPig()->markChanged();
        dlg.choose(ws.path("new.pig"));
        QList<int> steps;
        bool barShown = true;
        connect(control<QProgressBar>(*form, "mainMeter"), &QProgressBar::valueChanged, this, [&](int value) {
            steps << value;
            if (value > 0) barShown = barShown && control<QFrame>(*form, "mainMeterBar")->isVisible();
        });
        control<QAction>(*form, "saveMainPigFileAs2")->trigger();
        QCOMPARE(dlg.shown[0].file.objectName, QString("saveMainPigDlg"));
        QCOMPARE(dlg.shown[0].file.fileName, QString("descent.pig"));
        QCOMPARE(dlg.shown[0].file.directory, ws.path(""));
        QCOMPARE(dlg.shown.size(), 1);
        QCOMPARE(control<QProgressBar>(*form, "mainMeter")->maximum(), 32);
        // Every tenth image, then every tenth sound (counted on from the images).
        QCOMPARE(steps, QList<int>({0, 10, 20, 25}));
        QVERIFY(barShown);
        QVERIFY(!control<QFrame>(*form, "mainMeterBar")->isVisible());
        QCOMPARE(control<QLabel>(*form, "mainStatusBar")->text(),
                 QString());  // the caption went with the save
        QCOMPARE(statusOf(*form, "pigStatusBar"),
                 "Main PIG file: " + ws.path("new.pig") +
                     " (version 1.4, modified: DXX-Rebirth reads it as a Macintosh PIG)");
        QVERIFY(!workspaceOf(*form).mainPig()->isModified());
        QCOMPARE(workspaceOf(*form).defaultDir(), ws.path(""));
        QCOMPARE(yaxtest::readFile(ws.dir.file("new.pig")), yaxtest::readFile(ws.dir.file("descent.pig")));
    }

    // The meter draws what a style sheet of a red chunk on the button colour would, on the
    // application's button colour whatever its parents' palettes.
    void theSaveMeterDrawsTheRedChunkOnTheButtonColour() {
        QLabel status;
        // The parent's button colour is made green as a trap. A meter that took the colour from
        // its parent would show green, where the application's own is expected.
        QPalette green = status.palette();
        green.setColor(QPalette::Button, Qt::green);
        status.setPalette(green);
        status.resize(400, 25);
        TSaveGauge gauge(&status, 2);
        QProgressBar* meter = gauge.meter();
        // The second bar is the model: an ordinary QProgressBar that gets its look from the style
        // sheet. It shares the parent and the geometry of the meter, so the two pictures can be
        // compared pixel by pixel.
        QProgressBar sheet(&status);
        sheet.setTextVisible(false);
        sheet.setStyleSheet(
            "QProgressBar { border: none; background: palette(button); }"
            "QProgressBar::chunk { background: red; }");
        sheet.setGeometry(meter->geometry());
        // The pairs cover an empty and a full bar, widths that do not divide evenly, where
        // rounding could differ by a pixel, and with 1 of 248 a chunk that is a mere sliver.
        const QList<QPair<int, int>> cases{{0, 3}, {1, 3}, {2, 3},  {1, 2},   {3, 3},
                                           {0, 1}, {1, 1}, {5, 13}, {10, 13}, {1, 248}};
        for (const auto& [value, maximum] : cases) {
            for (QProgressBar* bar : {meter, &sheet}) {
                // The maximum goes first, since QProgressBar ignores a value outside its range.
                // Going from 1 of 1 to 5 of 13, a value of 5 set too early would be dropped and
                // the bar would draw something else.
                bar->setMaximum(maximum);
                bar->setValue(value);
            }
            // Both pictures are brought to one format without transparency, so that they differ
            // only if a visible colour does.
            const QImage mine = meter->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QVERIFY2(mine == sheet.grab().toImage().convertToFormat(QImage::Format_RGB32),
                     qPrintable(QString("%1 of %2").arg(value).arg(maximum)));
        }
        QCOMPARE(meter->metaObject()->className(), "QProgressBar");
    }

    void savingTheMainFilesUnderTheirOwnNamesReadsTheOldFileWhileWritingTheNew() {
        Workspace ws;
        ws.writeMainFilesAndSettings();
        // The old bytes are read before the save, because the file of that name is about to be
        // replaced by the new one.
        const yaxtest::Bytes oldHog = yaxtest::readFile(ws.dir.file("descent.hog"));
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        // The references are kept across both saves: saving changes the documents in place, so the
        // records looked at afterwards are the same objects that were edited here.
        yaxui::HogDoc& hog = *workspaceOf(*form).mainHog();
        yaxui::PigDoc& pig = *workspaceOf(*form).mainPig();
        // One entry replaced from a file, one sound replaced in memory.
        const yaxtest::Bytes replacement = yaxtest::bytesOf("a longer replacement text");
        yaxtest::writeFile(ws.dir.file("replacement.txt"), replacement);
        // Setting SourcePath marks the entry as replaced, and its bytes are then taken from that
        // file. Size has to be set along with it, as it is the length the entry will have in the
        // saved HOG.
        yax::THogDirEntry& entry = *hog.entries()[1];
        entry.SourcePath = ws.dir.file("replacement.txt");
        entry.Size = static_cast<std::int32_t>(replacement.size());
        hog.markChanged();
        yax::TSound& sound = *pig.sounds()[2];
        // The new sound data has exactly the length the record states, filled with one value that
        // is easy to recognise when it is read back from the saved file.
        sound.DataHandle = yaxtest::Bytes(static_cast<std::size_t>(sound.Length), 200);
        pig.markChanged();

        // The chosen names are those of the files being read. The entries that were not replaced
        // still have their bytes in the old file alone, so it must stay readable until the new one
        // is complete.
        dlg.choose(ws.path("descent.hog"));
        control<QAction>(*form, "saveMainHogFileAs2")->trigger();
        dlg.choose(ws.path("descent.pig"));
        control<QAction>(*form, "saveMainPigFileAs2")->trigger();
        QCOMPARE(dlg.log(), QStringList({"save: Save main HOG file", "save: Save main PIG file"}));
        QVERIFY(!hog.isModified() && !pig.isModified());
        // No working file of this name may remain in the folder once both saves are done.
        QVERIFY(!QFileInfo::exists(ws.path("$$$.$$$")));

        // The records now point into the new files, and no resource holds new data any more.
        for (const auto& e : hog.entries()) QVERIFY(!e->isReplaced());
        for (const auto& s : pig.sounds()) QVERIFY(!s->isReplaced());
        yax::BinaryFile hogFile = yax::BinaryFile::openRead(ws.dir.file("descent.hog"));
        yaxtest::Bytes stored(replacement.size());
        // DataPos must have been updated by the save. If it still held the position in the old
        // file, this would read other bytes as soon as an entry before it had changed its length.
        hogFile.seek(entry.DataPos);
        hogFile.read(stored.data(), stored.size());
        QCOMPARE(stored, replacement);
        yax::BinaryFile pigFile = yax::BinaryFile::openRead(ws.dir.file("descent.pig"));
        QCOMPARE(sound.readData(pigFile, pig.dataStart()),
                 yaxtest::Bytes(static_cast<std::size_t>(sound.Length), 200));
        // The other entries kept their bytes: the file grew by what the replacement added.
        QCOMPARE(yaxtest::readFile(ws.dir.file("descent.hog")).size(),
                 oldHog.size() + replacement.size() - 21);  // level1.rdl held 21 bytes
    }

    void aFailedSaveKeepsTheMainFilesAndTheirChanges() {
        Workspace ws;
        ws.writeMainFilesAndSettings();
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        workspaceOf(*form).mainHog()->markChanged();
        workspaceOf(*form).mainPig()->markChanged();
        for (QAction* save :
             {control<QAction>(*form, "saveMainHogFileAs2"), control<QAction>(*form, "saveMainPigFileAs2")}) {
            // The folder "nowhere" does not exist, so the new file cannot be created. Both save
            // commands go through the same checks, with one answer queued for each turn of the
            // loop.
            dlg.choose(ws.path("nowhere/new.file"));
            save->trigger();
            QCOMPARE(dlg.shown.last().kind, BoxKind::Error);
            QVERIFY(!control<QFrame>(*form, "mainMeterBar")->isVisible());
        }
        // The names and the unsaved marks must be changed only after a save has succeeded. Were
        // the mark cleared here, the window would later close without asking and the changes would
        // be lost.
        QCOMPARE(workspaceOf(*form).mainHog()->fileName(), ws.path("descent.hog"));
        QCOMPARE(workspaceOf(*form).mainPig()->fileName(), ws.path("descent.pig"));
        QVERIFY(workspaceOf(*form).mainHog()->isModified());
        QVERIFY(workspaceOf(*form).mainPig()->isModified());
        QCOMPARE(statusOf(*form, "pigStatusBar"),
                 "Main PIG file: " + ws.path("descent.pig") +
                     " (version 1.4, modified: DXX-Rebirth reads it as a Macintosh PIG)");
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void aBrokenMainFileEndsTheOperationInOneErrorBox() {
        Workspace ws;
        ws.writeMainFilesAndSettings();
        // A HOG whose only entry claims a negative length.
        yaxtest::Bytes broken = yaxtest::bytesOf("DHF");
        // One entry is laid out by hand: the three letters of the signature, 13 bytes for a name
        // padded with zeros, then the length as a 32-bit integer. Only the -5 is wrong, so the
        // file passes the signature check and fails while its entries are read.
        broken.resize(3 + 13, 0);
        broken[3] = 'x';
        yaxtest::appendInt32(broken, -5);
        yaxtest::writeFile(ws.dir.file("broken.hog"), broken);
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        const QString before = statusOf(*form, "hogStatusBar");
        dlg.choose(ws.path("broken.hog"));
        control<QAction>(*form, "openMainHogFile2")->trigger();
        // The two boxes are the open dialog and a single error that names the file. The HOG loaded
        // before stays in use, which means that the new one is read in full before it takes the
        // old one's place.
        QCOMPARE(dlg.shown.size(), 2);
        QCOMPARE(dlg.shown[1].kind, BoxKind::Error);
        QVERIFY(dlg.shown[1].text.contains(ws.path("broken.hog")));
        QCOMPARE(statusOf(*form, "hogStatusBar"), before);
        QCOMPARE(workspaceOf(*form).mainHog()->fileName(), ws.path("descent.hog"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void openingAnotherMainPigWithChangesCanBeCancelled() {
        Workspace ws;
        ws.writeMainFiles();
        // The other PIG lies in a folder of its own, so that the default folder can be seen to
        // change with the main PIG further down.
        yaxtest::TempDir other;
        writePig(other.file("other.pig"), 3, 1, false);
        ws.writeIni("[Descent Files]\nMainPIG=" + ws.dir.file("descent.pig") + "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        workspaceOf(*form).mainPig()->markChanged();
        // The file is chosen first and the question comes second, so the answers are queued in
        // that order. Cancel at the question leaves the old PIG with its changes.
        dlg.choose(q(other.file("other.pig")));
        dlg.answer(Answer::Cancel);
        control<QAction>(*form, "openMainPigFile2")->trigger();
        QCOMPARE(dlg.log().last(), QString("confirm: PIG resources have changed.\rSave main PIG file?"));
        QCOMPARE(workspaceOf(*form).mainPig()->fileName(), ws.path("descent.pig"));
        QVERIFY(workspaceOf(*form).mainPig()->isModified());
        // No: the other file is loaded, in layout 1.0, and the changes are gone.
        dlg.choose(q(other.file("other.pig")));
        dlg.answer(Answer::No);
        control<QAction>(*form, "openMainPigFile2")->trigger();
        QCOMPARE(statusOf(*form, "pigStatusBar"),
                 "Main PIG file: " + q(other.file("other.pig")) +
                     " (version 1.0, modified: DXX-Rebirth reads it as a Macintosh PIG)");
        QVERIFY(!workspaceOf(*form).mainPig()->isModified());
        // The default folder follows the main PIG. It is checked after the load, and yax.ini names
        // the new PIG at the end.
        QCOMPARE(workspaceOf(*form).defaultDir(), q(other.path()));
        QCOMPARE(dlg.unanswered, 0);
        form.reset();
        QCOMPARE(yax::IniFile::load(ws.dir.file("yax.ini")).readString("Descent Files", "MainPIG", ""),
                 other.file("other.pig"));
    }

    void openingAnotherMainHogKeepsChangesUntilTheyAreSavedOrGivenUp() {
        Workspace ws;
        ws.writeMainFiles();
        yaxtest::TempDir other;
        writeHog(other.file("other.hog"), {{"level01.rdl", "level"}});
        ws.writeIni("[Descent Files]\nMainPIG=" + ws.dir.file("descent.pig") + "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        // The HOG has unsaved changes from here on, so each attempt below shows whether the
        // question is asked and what becomes of them.
        workspaceOf(*form).mainHog()->markChanged();
        // A file that is not a HOG file is refused by name, without a question.
        dlg.choose(ws.path("descent.pig"));
        control<QAction>(*form, "openMainHogFile2")->trigger();
        const QStringList refused{"open: Open main HOG file",
                                  "error: " + ws.path("descent.pig") + " is not a HOG file"};
        QCOMPARE(dlg.log(), refused);
        // Beside the main PIG, wherever the dialog was last used.
        QCOMPARE(dlg.shown[0].file.directory, QDir::cleanPath(ws.path("")));
        // The dialog must not take up the folder it was last used in; its directory is set from
        // the main PIG each time.
        QVERIFY(!dlg.shown[0].file.remembers);
        // Yes, then cancelling the save dialog: the changes stay and nothing is loaded.
        dlg.choose(q(other.file("other.hog")));
        dlg.answer(Answer::Yes);
        dlg.cancelNextDialog();
        control<QAction>(*form, "openMainHogFile2")->trigger();
        // mid(2) skips the two lines of the refused attempt. The order matters: the file is
        // chosen, then the question is asked, then the save dialog opens, and cancelling that
        // dialog calls off the opening as a whole.
        QCOMPARE(dlg.log().mid(2), QStringList({"open: Open main HOG file",
                                                "confirm: HOG resources have changed.\rSave main HOG file?",
                                                "save: Save main HOG file"}));
        QCOMPARE(workspaceOf(*form).mainHog()->fileName(), ws.path("descent.hog"));
        QVERIFY(workspaceOf(*form).mainHog()->isModified());
        // No: the other file is loaded; without "reactor.pof" it is version 1.4.
        dlg.choose(q(other.file("other.hog")));
        dlg.answer(Answer::No);
        control<QAction>(*form, "openMainHogFile2")->trigger();
        QCOMPARE(statusOf(*form, "hogStatusBar"),
                 "Main HOG file: " + q(other.file("other.hog")) + " (version 1.4)");
        QVERIFY(!workspaceOf(*form).mainHog()->isModified());
        QCOMPARE(workspaceOf(*form).mainHog()->entries().size(), size_t(1));
        QCOMPARE(dlg.unanswered, 0);
    }

    void closingWithBothFilesChangedAsksBothQuestions_data() {
        // The answers travel as int, because QTest columns need a type known to Qt's meta-type
        // system. They are turned back into Answer in the test.
        QTest::addColumn<int>("hogAnswer");
        QTest::addColumn<int>("pigAnswer");
        QTest::addColumn<bool>("closes");
        // Yes opens the save dialog, which is cancelled here.
        QTest::newRow("cancel, then no") << int(Answer::Cancel) << int(Answer::No) << false;
        QTest::newRow("no, then cancel") << int(Answer::No) << int(Answer::Cancel) << false;
        QTest::newRow("hog saving cancelled") << int(Answer::Yes) << int(Answer::No) << false;
        QTest::newRow("pig saving cancelled") << int(Answer::No) << int(Answer::Yes) << false;
        QTest::newRow("no, then no") << int(Answer::No) << int(Answer::No) << true;
    }
    // Cancel at the HOG question does not spare the user the PIG question: both are asked in each
    // row, and the window closes only when both files have been saved or given up. The first row
    // is the case in point, Cancel and then No leaves the window open.
    void closingWithBothFilesChangedAsksBothQuestions() {
        QFETCH(int, hogAnswer);
        QFETCH(int, pigAnswer);
        QFETCH(bool, closes);
        Workspace ws;
        ws.writeMainFilesAndSettings();
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        workspaceOf(*form).mainHog()->markChanged();
        workspaceOf(*form).mainPig()->markChanged();
        // The expected log is put together next to the answers, since a Yes adds a save dialog
        // between the questions. The queue and the log thus stay in step for every row.
        QStringList expected{"confirm: HOG resources have changed.\rSave main HOG file before closing?"};
        dlg.answer(Answer(hogAnswer));
        if (Answer(hogAnswer) == Answer::Yes) {
            dlg.cancelNextDialog();
            expected << "save: Save main HOG file";
        }
        expected << "confirm: PIG resources have changed.\rSave main PIG file before closing?";
        dlg.answer(Answer(pigAnswer));
        if (Answer(pigAnswer) == Answer::Yes) {
            dlg.cancelNextDialog();
            expected << "save: Save main PIG file";
        }
        QCOMPARE(form->close(), closes);
        QCOMPARE(dlg.log(), expected);
        // close() reporting a refusal is not enough; the window must also still be on the screen,
        // and hidden when the close went through.
        QCOMPARE(form->isVisible(), !closes);
        QCOMPARE(dlg.unanswered, 0);
    }

    void closingAsksEveryChangedDocumentAndOneCancelKeepsThemAll_data() {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("closes");
        // One answer is given for two changed documents: after Cancel the second is not asked
        // about. The main files differ here, as both of their questions are asked whatever the
        // first answer is.
        QTest::newRow("cancel on the first") << QList<int>{int(Answer::Cancel)} << false;
        QTest::newRow("no, then cancel") << QList<int>{int(Answer::No), int(Answer::Cancel)} << false;
        QTest::newRow("no, then no") << QList<int>{int(Answer::No), int(Answer::No)} << true;
    }
    void closingAsksEveryChangedDocumentAndOneCancelKeepsThemAll() {
        QFETCH(QList<int>, answers);
        QFETCH(bool, closes);
        Workspace ws;
        ws.writeMainFilesAndSettings();
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        control<QAction>(*form, "newPigFile2")->trigger();
        control<QAction>(*form, "newPigFile2")->trigger();
        yaxui::Workspace& space = workspaceOf(*form);
        QCOMPARE(space.documents().size(), 2);
        // Two new PIG patches and the main HOG are changed, and the main PIG is not. The HOG's
        // question comes first and is answered with No, so what decides is the answers to the
        // documents.
        for (yaxui::Document* doc : space.documents()) doc->markChanged();
        workspaceOf(*form).mainHog()->markChanged();
        dlg.answer(Answer::No);  // the main HOG is asked about first
        for (int answer : answers) dlg.answer(Answer(answer));
        QCOMPARE(form->close(), closes);
        QCOMPARE(dlg.unanswered, 0);
        const QString question =
            "confirm: untitled\r\rPIG resources have changed.\rSave PIG patch file before closing?";
        // One line is for the main HOG and one for each answer: Cancel on the first gives 1 + 1 =
        // 2, the other rows give 3. Both documents are untitled, so their questions read the same.
        QCOMPARE(dlg.log().size(), 1 + answers.size());
        for (const QString& line : dlg.log().mid(1)) QCOMPARE(line, question);
        if (closes) {
            // The document windows go away through the event loop after close() has returned,
            // hence the wait.
            QTRY_VERIFY(space.documents().isEmpty());
            return;
        }
        // The exit is called off as a whole: no window closed, no change given up.
        QCoreApplication::processEvents();
        QCOMPARE(control<QMdiArea>(*form, "ClientArea")->subWindowList().size(), 2);
        QCOMPARE(space.documents().size(), 2);
        for (const yaxui::Document* doc : space.documents()) QVERIFY(doc->isModified());
        QVERIFY(workspaceOf(*form).mainHog()->isModified());
        QVERIFY(form->isVisible());
    }

    void aSettingsFileThatCannotBeWrittenIsReported() {
        Workspace ws;
        yaxtest::writeText(ws.dir.file("plain-file"), "not a folder");
        StartOptions options = ws.options();
        // The path leads through a plain file, so yax.ini can be neither read nor created there,
        // whoever runs the test.
        options.iniPath = ws.path("plain-file/yax.ini");
        ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(options);
        // Told at once, over the main window, and again when the settings cannot be written.
        QCOMPARE(dlg.log().first(), "error: Unable to write to " + options.iniPath +
                                        "\rThe settings of this session will not be kept.");
        // The second attempt to write is made when the form is destroyed. `dlg` is still alive
        // then and catches the error box.
        form.reset();
        QCOMPARE(dlg.log().last(), "error: Unable to write to " + options.iniPath);
    }

    void aRelativeSettingsPathIsWrittenWhereItWasRead() {
        Workspace ws;
        yaxtest::TempDir elsewhere;
        // The folder is put back by a destructor, because a failed QVERIFY leaves the test at once
        // and the tests after it would run in the wrong place. As `restore` is declared after the
        // two temporary folders, it is destroyed before them, and neither is removed while it is
        // the current one.
        struct CurrentDir {
            QString saved = QDir::currentPath();
            ~CurrentDir() { QDir::setCurrent(saved); }
        } restore;
        QVERIFY(QDir::setCurrent(ws.path("")));
        ws.writeIni("[Misc]\nAnimate=0\n");
        StartOptions options = ws.options();
        options.iniPath = "yax.ini";
        ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(options);
        // Animate=0 proves that the file in the first folder was read. If the path were resolved
        // again at shutdown, the settings would land in the folder that is made current on the
        // next line.
        QVERIFY(!programSettings().Animate);
        QVERIFY(QDir::setCurrent(q(elsewhere.path())));
        form.reset();
        QVERIFY(!QFileInfo::exists(q(elsewhere.file("yax.ini"))));
        QVERIFY(QString::fromStdString(ws.iniText()).contains("[Descent Files]"));
    }

    void hintsGoToTheBottomStatusBar() {
        Workspace ws;
        ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(ws.options());
        form->show();
        QCOMPARE(control<QToolButton>(*form, "speedNewHog2")->toolTip(), QString("New HOG file"));
        QCOMPARE(control<QToolButton>(*form, "speedNewHog2")->statusTip(), QString("Create a new HOG file"));
        QCOMPARE(control<QAction>(*form, "saveMainPigFileAs2")->statusTip(),
                 QString("Save current main PIG resource file"));
        QCOMPARE(control<QAction>(*form, "saveMainPigFileAs2")->text(), QString("Save Main PIG File &As..."));
        // Highlighting an item of an open menu.
        form->menuBar()->setActiveAction(control<QMenu>(*form, "Resources1")->menuAction());
        QTRY_VERIFY(control<QMenu>(*form, "Resources1")->isVisible());
        control<QMenu>(*form, "Resources1")->setActiveAction(control<QAction>(*form, "openMainHogFile2"));
        QCOMPARE(control<QLabel>(*form, "mainStatusBar")->text(), QString("Open a main HOG resource file"));
        control<QMenu>(*form, "Resources1")->close();
    }

    // The tool buttons are reached with Tab and framed in the highlight colour while focused.
    void toolButtonsShowTheKeyboardFocus() {
        Workspace ws;
        ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(ws.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Keyboard focus is given to the active window only, so without this the buttons would not
        // receive the focus set below.
        form->activateWindow();
        auto* first = control<QToolButton>(*form, "speedNewHog2");
        auto* second = control<QToolButton>(*form, "speedOpenHog2");
        const QColor highlight = first->palette().color(QPalette::Highlight);
        // The pixel at (1, 1) lies just inside the corner, where the focus frame runs and the icon
        // does not reach.
        auto corner = [](QToolButton* button) { return button->grab().toImage().pixelColor(1, 1); };
        // Focused as the window opens, before any key: no frame, as the styles draw focus.
        first->setFocus(Qt::OtherFocusReason);
        QVERIFY(corner(first) != highlight);
        // The reason for the focus makes the difference: it was given with OtherFocusReason above
        // and no frame was drawn, while the Tab key moves it to the next button and brings the
        // frame. Going back shows that the first button gets one in turn and the second loses it.
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        QCOMPARE(corner(second), highlight);
        QTest::keyClick(second, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(corner(first), highlight);
        QVERIFY(corner(second) != highlight);
    }

    // The speed bar paints its panel in pieces: the pixels are those of a plain tool bar, across
    // the window and down its side.
    void theSpeedBarLooksAsAPlainToolBar() {
        for (const Qt::ToolBarArea area : {Qt::TopToolBarArea, Qt::LeftToolBarArea}) {
            // The picture is returned together with its window, because the window owns the tool
            // bar. Both windows are built by the same steps, so the class of the bar is the one
            // thing that differs.
            auto bar = [area](QToolBar* toolBar) {
                auto window = std::make_unique<QMainWindow>();
                toolBar->setParent(window.get());
                toolBar->setMovable(false);
                toolBar->addAction("One");
                toolBar->addSeparator();
                toolBar->addAction("Two");
                window->addToolBar(area, toolBar);
                window->setCentralWidget(new QLabel("centre"));
                // The window is 800 wide and 500 high, so the bar is long at the top as well as at
                // the side. The check for at least 400 pixels makes sure that there is a panel of
                // some length to compare, and not two tiny pictures that agree by chance.
                window->resize(800, 500);
                window->show();
                const QImage image = toolBar->grab().toImage();
                return std::pair(image, std::move(window));
            };
            const auto [plain, plainWindow] = bar(new QToolBar);
            const auto [speed, speedWindow] = bar(new TSpeedBar);
            QVERIFY(qMax(speed.width(), speed.height()) >= 400);
            QCOMPARE(speed, plain);
        }
    }

    void f1OnAHighlightedMenuItemShowsItsHelp_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("context");
        // The rows tell an item's own help page from that of its menu. In the File menu Exit1 has
        // context 100 of its own, while newHogFile2 has none and gets the menu's 102.
        QTest::newRow("item's own") << "Resources1"
                                    << "openMainPigFile2" << 102;
        QTest::newRow("item's own in File") << "File1"
                                            << "Exit1" << 100;
        QTest::newRow("the menu's") << "File1"
                                    << "newHogFile2" << 102;
        QTest::newRow("options") << "Options1"
                                 << "SoundFont2" << 100;
    }
    void f1OnAHighlightedMenuItemShowsItsHelp() {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(int, context);
        Workspace ws;
        ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(ws.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Help is opened on another page first. All the rows expect a context other than 201, so a
        // key press that does nothing cannot pass.
        yaxui::showHelp(201);
        auto* popup = form->findChild<QMenu*>(menu);
        form->menuBar()->setActiveAction(popup->menuAction());
        QTRY_VERIFY(popup->isVisible());
        popup->setActiveAction(form->findChild<QAction*>(item));
        // Through the window system, as a real key comes: to the menu's window first.
        QTest::keyClick(popup->windowHandle(), Qt::Key_F1);
        QCOMPARE(edtest::shownHelpContext(), context);
        // The menu has to close when help is shown. An open pop-up menu holds the mouse and
        // keyboard and would keep the user from the help window.
        QTRY_VERIFY(!popup->isVisible());
        // The help window is shared by the tests of this process and is closed so that the next
        // row starts without it.
        yaxui::quitHelp();
    }

    // The soundfont is chosen in the Options menu, kept in yax.ini, and the next song uses it:
    // the Music Manager names it at once.
    void theSoundfontIsChosenRememberedAndUsedAtOnce() {
        const QString small = "/usr/share/sounds/sf2/TimGM6mb.sf2";
        // The test needs a real soundfont to load. Where the file is not installed it is skipped,
        // not failed.
        if (!QFileInfo::exists(small)) QSKIP("the timgm6mb-soundfont package is not installed");
        Workspace ws;
        ws.writeMainFiles();
        ws.writeIni("[Misc]\nSoundFont=/no/such/folder/old.sf2\n[Descent Files]\nMainPIG=" +
                    ws.dir.file("descent.pig") + "\n");
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        // The order is checked by neighbours: Options follows Resources and Help follows Options.
        // Menus may be added elsewhere without touching these lines.
        const QList<QAction*> menus = form->menuBar()->actions();
        QCOMPARE(menus.indexOf(control<QMenu>(*form, "Options1")->menuAction()),
                 menus.indexOf(control<QMenu>(*form, "Resources1")->menuAction()) + 1);
        QCOMPARE(menus.indexOf(control<QMenu>(*form, "Help1")->menuAction()),
                 menus.indexOf(control<QMenu>(*form, "Options1")->menuAction()) + 1);
        QCOMPARE(control<QMenu>(*form, "Options1")->title(), QString("&Options"));
        QCOMPARE(control<QAction>(*form, "SoundFont2")->text(), QString("&Soundfont..."));
        QCOMPARE(control<QAction>(*form, "SoundFont2")->statusTip(),
                 QString("Choose the soundfont songs are played with"));
        // The player may still hold what an earlier test gave it. After the reset it is set up
        // anew from the settings just read, whose soundfont does not exist.
        yaxui::resetMusicPlayer();
        QCOMPARE(yaxui::musicPlayer().soundFont(), QString());  // the named one is missing: silent

        // Cancelled: nothing changes.
        dlg.cancelNextDialog();
        control<QAction>(*form, "SoundFont2")->trigger();
        QCOMPARE(dlg.shown.size(), 1);
        const yaxui::FileDialogSpec& asked = dlg.shown[0].file;
        QCOMPARE(asked.title, QString("Choose soundfont"));
        QCOMPARE(yaxui::nameFilters(asked.filter), QStringList({"SoundFont files (*.sf2 *.sf3)"}));
        // The dialog starts at the path in the settings although neither the folder nor the file
        // is there. The setting is not corrected or emptied just because the file is missing.
        QCOMPARE(asked.directory, QString("/no/such/folder"));  // where the current one is
        QCOMPARE(asked.fileName, QString("old.sf2"));
        QCOMPARE(programSettings().SoundFont, QString("/no/such/folder/old.sf2"));

        dlg.choose(small);
        control<QAction>(*form, "SoundFont2")->trigger();
        QCOMPARE(programSettings().SoundFont, small);
        QCOMPARE(yaxui::musicPlayer().soundFont(), small);
        // A file FluidSynth cannot load is refused when chosen; the soundfont in use stays.
        const QString notOne = ws.path("notes.sf2");
        yaxtest::writeText(s(notOne), "RIFF but not a soundfont");
        dlg.choose(notOne);
        control<QAction>(*form, "SoundFont2")->trigger();
        QCOMPARE(dlg.log().last(), "error: " + notOne + " is not a soundfont FluidSynth can load");
        QCOMPARE(programSettings().SoundFont, small);
        // The image editor is chosen the same way; a file that is no program is refused.
        dlg.choose(notOne);
        control<QAction>(*form, "ImageEditor2")->trigger();
        QCOMPARE(dlg.log().last(), "error: " + notOne + " is not a program that can be run");
        dlg.choose("/bin/true");
        control<QAction>(*form, "ImageEditor2")->trigger();
        QCOMPARE(programSettings().ImageEditor, QString("/bin/true"));
        // The image editor is cleared before the form is destroyed, so it reaches neither this
        // yax.ini nor the tests that follow.
        programSettings().ImageEditor.clear();
        QString shown;
        // The handler is set up before the command, because the Music Manager is modal and
        // trigger() returns only when it is closed. The label is read and the dialog accepted from
        // inside.
        whenModal([&](QDialog* d) {
            shown = d->findChild<QLabel*>("soundFontLabel")->text();
            d->accept();
        });
        control<QAction>(*form, "Music2")->trigger();
        QCOMPARE(shown, QString("Soundfont: TimGM6mb.sf2"));
        form.reset();
        QCOMPARE(q(yax::IniFile::load(ws.dir.file("yax.ini")).readString("Misc", "SoundFont", "")), small);
        // The settings and the player are put back after the file has been checked. A soundfont
        // left here would turn up in the yax.ini of later tests.
        programSettings().SoundFont.clear();
        yaxui::resetMusicPlayer();
    }

    void everyMenuHasLettersOfItsOwnAndAltRHOpensTheMainHog() {
        Workspace ws;
        ws.writeMainFiles();
        // The three recent files put numbered items into the File menu, so their digits are part
        // of the search for doubles. No main file is named, which leaves the HOG Manager off for
        // the second half of the test.
        ws.writeIni("[Recent Files List]\nNumRecentFiles=3\n1=/a.hog\n2=/b.yax\n3=/c.hog\n");
        ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(ws.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The letter is taken from the & in an item's text. An item without one gives an empty
        // string, which is how it is found below; separators and hidden items need no letter and
        // are skipped.
        auto lettersOf = [](const QList<QAction*>& actions) {
            QStringList letters;
            for (QAction* action : actions)
                if (!action->isSeparator() && action->isVisible())
                    letters << QKeySequence::mnemonic(action->text()).toString();
            return letters;
        };
        // The menu bar is a list of its own, followed by the items of each menu. Letters have to
        // differ within one list only, as the same letter may serve in two menus.
        QList<QList<QAction*>> menus{form->menuBar()->actions()};
        for (QAction* menu : form->menuBar()->actions()) menus << menu->menu()->actions();
        for (const auto& actions : menus) {
            const QStringList letters = lettersOf(actions);
            QVERIFY2(!letters.contains(QString()), qPrintable(letters.join(' ')));
            // A set keeps each letter once, so it is smaller than the list as soon as two items
            // share one.
            QVERIFY2(QSet<QString>(letters.begin(), letters.end()).size() == letters.size(),
                     qPrintable(letters.join(' ')));
        }
        // With no main HOG the HOG Manager is off, and H still reaches "Open Main HOG File...".
        QVERIFY(!control<QAction>(*form, "Other2")->isEnabled());
        // The cancel is for the open dialog that the H key brings up. It must be queued before the
        // keys are sent, as the dialog is answered the moment it appears.
        dlg.cancelNextDialog();
        QTest::keyClick(form->windowHandle(), Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(control<QMenu>(*form, "Resources1")->isVisible());
        // The open menu is a window of its own, and the second key goes to it and not to the main
        // window.
        QTest::keyClick(control<QMenu>(*form, "Resources1")->windowHandle(), Qt::Key_H);
        QTRY_COMPARE(dlg.log().last(), QString("open: Open main HOG file"));
    }

    void theStandardShortcutsWork() {
        Workspace ws;
        ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(ws.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(control<QAction>(*form, "openHogFile2")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(control<QAction>(*form, "saveHogFile2")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        // Ctrl+S belongs to both the HOG and the PIG command, and so does Ctrl+Shift+S further
        // down. Qt triggers neither of two enabled actions that share a key, so the program may
        // have only one of each pair enabled at a time.
        QCOMPARE(control<QAction>(*form, "savePigFile2")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(control<QAction>(*form, "Contents1")->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(control<QAction>(*form, "newHogFile2")->shortcut(), QKeySequence("Ctrl+N"));
        QCOMPARE(control<QAction>(*form, "newPigFile2")->shortcut(), QKeySequence("Ctrl+Shift+N"));
        QCOMPARE(control<QAction>(*form, "saveHogFileAs2")->shortcut(), QKeySequence("Ctrl+Shift+S"));
        QCOMPARE(control<QAction>(*form, "savePigFileAs2")->shortcut(), QKeySequence("Ctrl+Shift+S"));
        // The keys open new documents; Shift+F10 opens the active window's pop-up menu.
        QApplication::setActiveWindow(form.get());
        QTest::keyClick(form->windowHandle(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(activeDocumentWindow(*form));
        QCOMPARE(activeDocumentWindow(*form)->document().kind(), yaxui::Document::Kind::Pig);
        TDocumentWindow* window = activeDocumentWindow(*form);
        window->setFocus();
        QTRY_VERIFY(window->hasFocus());
        bool popped = false;
        // The timer is set before the key is pressed, so that it can fire while the pop-up menu is
        // on the screen; the lambda notes that the menu was there and closes it, which lets the
        // test go on. `popped` is captured by reference and lives until the end of the test.
        QTimer::singleShot(0, [&] {
            popped = control<QMenu>(window, "PopupMenu1")->isVisible();
            control<QMenu>(window, "PopupMenu1")->close();
        });
        QTest::keyClick(window, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(popped);
        // F1 shown beside Contents still gives the help of where it is pressed.
        control<QMdiArea>(*form, "ClientArea")->setFocus();
        // Page 201 is shown first, so that the 100 below can only come from the F1 key.
        yaxui::showHelp(201);
        QTest::keyClick(form->windowHandle(), Qt::Key_F1);
        QCOMPARE(edtest::shownHelpContext(), 100);
        yaxui::quitHelp();
        // The help window may have become the active one, and Ctrl+Q would then not reach the main
        // window's shortcut.
        QApplication::setActiveWindow(form.get());
        QTest::keyClick(form->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!form->isVisible());
    }

    void helpOpensTheContextOfWhereF1IsPressed() {
        Workspace ws;
        ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(ws.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Three ways lead to the help window: the Contents command with page 100, a direct call
        // with a given page, and F1 on the empty client area. The call in the middle moves the
        // page away from 100, so the last check is not met by what the first one left.
        control<QAction>(*form, "Contents1")->trigger();
        QVERIFY(edtest::helpWindow() && edtest::helpWindow()->isVisible());
        QCOMPARE(edtest::shownHelpContext(), 100);
        yaxui::showHelp(201);
        QCOMPARE(edtest::shownHelpContext(), 201);
        control<QMdiArea>(*form, "ClientArea")->setFocus();
        QTest::keyClick(control<QMdiArea>(*form, "ClientArea"), Qt::Key_F1);
        QCOMPARE(edtest::shownHelpContext(), 100);
        // Closing the main window takes the help window with it.
        QVERIFY(form->close());
        // Either outcome is accepted, the window destroyed or merely hidden; what counts is that
        // no help window stays open and keeps the program running.
        QVERIFY(!edtest::helpWindow() || !edtest::helpWindow()->isVisible());
    }
};

// The macro supplies main() with a QApplication, which widgets need before they can be made. The
// class is declared in a .cpp file, so the output of moc has to be included below it, after the
// full declaration.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"

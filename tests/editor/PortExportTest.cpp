// Playing changes in DXX-Rebirth from the editor: the PIG status line's game by size, Export Patch
// for DXX-Rebirth (the game's levels, a mission's levels or into the mission's HOG), Export Songs
// for DXX-Rebirth, the D1X folder of the Options menu, and the question before Apply PIG Patch to
// Game when the patched main PIG would get a size the port does not know.
#include <physfs.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>

#include "DescHogF.h"
#include "DescMusi.h"
#include "DescPigF.h"
#include "DescPort.h"
#include "EditorTestSupport.h"
#include "PhysfsArchive.h"
#include "PigBuilder.h"
#include "Settings.h"
#include "SongFixtures.h"

using namespace edtest;
using yaxui::Answer;
using yaxui::ScriptedDialogs;

namespace {

// The song places of the Export Songs dialog: combo boxes "slot0", "slot1", ...
int slotCount(const QDialog* form) {
    // Counts up to the first missing number, so the dialog must number its boxes from 0 without a
    // gap: slot0 to slot6 give 7.
    int count = 0;
    while (form->findChild<QComboBox*>(QString("slot%1").arg(count))) ++count;
    return count;
}

// The size of the shareware 1.4 DESCENT.PIG, which DXX-Rebirth knows.
constexpr std::size_t kKnownSize = 2509799;

// A main PIG of two images and two sounds, the second sound long enough to give the file `size` bytes.
yaxtest::TestPig mainPigOfSize(std::size_t size) {
    yaxtest::TestPig pig;
    pig.images.push_back(yaxtest::plainImage("img0", 4, 2, 1));
    pig.images.push_back(yaxtest::plainImage("img1", 4, 2, 2));
    pig.sounds.push_back(yaxtest::testSound("snd0", 3, 3));
    // Everything except the second sound's data: 8 bytes at the front, 17 for each image entry, 20
    // for each sound entry, 8 pixels for each 4 by 2 image and the 3 bytes of snd0, together 101.
    // For 2509799 bytes snd1 gets 2509698. A size below 101 would wrap round, as the type is
    // unsigned.
    const std::size_t fixed = 8 + 2 * 17 + 2 * 20 + 2 * 8 + 3;
    pig.sounds.push_back(yaxtest::testSound("snd1", size - fixed, 4));
    return pig;
}

// An editor window started on a main PIG of a chosen size, with an empty D1X folder of its own.
// The base class brings the game's files, the scripted dialogs and the window.
struct Fixture : MainWindowFixture {
    yaxtest::TempDir d1x;

    explicit Fixture(std::size_t pigSize = kKnownSize) {
        // The order matters: the standard files are written first, then the PIG is replaced by one
        // of the wanted size, and the settings must name it before start() opens the window that
        // reads them.
        files.writeMainFiles();
        yaxtest::writeFile(files.dir.file("descent.pig"), yaxtest::buildPig(mainPigOfSize(pigSize)));
        files.writeIni("[Descent Files]\nMainPIG=" + files.dir.file("descent.pig") +
                       "\n[Misc]\nD1XFolder=" + d1x.path() + "\n");
        start();
    }
    // A patch file of these images and sounds, opened in its window.
    void openPatch(const yaxtest::TestPig& patch) {
        yaxtest::writeFile(files.dir.file("fix.yax"), yaxtest::buildPig(patch));
        // The file has to be chosen beforehand, because the action asks for it while trigger() is
        // still running. The patch's name matters later too: fix.yax is exported as fix.dxa.
        dlg.choose(files.path("fix.yax"));
        control<QAction>(*form, "openPigFile2")->trigger();
    }
    std::string mainPig() const { return files.dir.file("descent.pig"); }
};

// The sound has the name of the main PIG's first sound, which is 3 bytes long, so it replaces that
// one. A length of 3 keeps the PIG's size and a length of 5 makes it 2 bytes larger.
yaxtest::TestPig soundPatch(std::size_t length) {
    yaxtest::TestPig patch;
    patch.sounds.push_back(yaxtest::testSound("snd0", length, 9));
    return patch;
}

// Reads the archive through PhysicsFS, the library the port itself uses for its files. If that
// fails the map is empty, so a half-read archive cannot satisfy a test.
std::map<std::string, yaxtest::Bytes> archive(const std::string& path) {
    bool ok = false;
    auto files = yaxtest::readArchiveWithPhysfs(path, ok);
    if (!ok) files.clear();
    return files;
}

}  // namespace

class PortExportTest : public QObject {
    Q_OBJECT
private slots:
    void thePigStatusLineNamesTheGameBySize() {
        {
            Fixture f;
            QCOMPARE(control<QLabel>(*f.form, "pigStatusBar")->text(),
                     "Main PIG file: " + q(f.mainPig()) + " (version 1.0, Descent shareware 1.4)");
        }
        // One byte more than the known size is enough for the game to be named differently. The
        // first window is closed by the end of its block before this one starts.
        Fixture f(kKnownSize + 1);
        QCOMPARE(control<QLabel>(*f.form, "pigStatusBar")->text(),
                 "Main PIG file: " + q(f.mainPig()) +
                     " (version 1.0, modified: DXX-Rebirth reads it as a Macintosh PIG)");
    }

    // Asked exactly when the main PIG's size is known and the patched one's would not be.
    void theQuestionBeforeApplyComesWhenTheSizesSaySo() {
        struct Case {
            std::size_t pigSize;
            std::size_t soundLength;  // the patch's snd0 (3 keeps the size)
            bool asked;
        };
        // Traced through: 2509799 + 2 is no longer a known size, so the question comes. With 3
        // bytes the size stays known, and a PIG of 2509800 bytes was unknown to begin with, so
        // neither of those asks.
        for (const Case& c :
             {Case{kKnownSize, 5, true}, Case{kKnownSize, 3, false}, Case{kKnownSize + 1, 5, false}}) {
            Fixture f(c.pigSize);
            f.openPatch(soundPatch(c.soundLength));
            f.dlg.answer(Answer::No);  // the question, when it comes, and then nothing else is asked
            control<QAction>(*f.form, "applyPigFile2")->trigger();
            const QStringList log = f.dlg.log();
            QCOMPARE(log.contains(QString("confirm: ") + kPortPatchWarning), c.asked);
            // The queued No is used up only by the question. Where none comes it is still waiting,
            // which also shows that no other question took it.
            QCOMPARE(f.dlg.pending(), c.asked ? 0 : 1);
            QVERIFY(std::filesystem::exists(f.files.dir.file("descent.PI~")));  // applied either way
        }
    }

    void eachAnswerDoesWhatItSays() {
        {
            Fixture f;
            const yaxtest::Bytes old = yaxtest::readFile(f.mainPig());
            f.openPatch(soundPatch(5));
            // Counted after the patch is open, so the one entry added below is the question itself
            // and nothing follows a Cancel.
            const int before = static_cast<int>(f.dlg.log().size());
            f.dlg.answer(Answer::Cancel);
            control<QAction>(*f.form, "applyPigFile2")->trigger();
            QCOMPARE(f.dlg.log().size(), before + 1);
            QCOMPARE(yaxtest::readFile(f.mainPig()), old);
        }
        // Yes: the export instead; DESCENT.PIG stays as it is.
        Fixture f;
        const yaxtest::Bytes old = yaxtest::readFile(f.mainPig());
        f.openPatch(soundPatch(5));
        f.dlg.answer(Answer::Yes);
        bool shown = false;
        // Has to be set up before the action is triggered, since trigger() does not return until
        // the dialog is closed. A failed check in here leaves only this function, so the flag
        // tells the test whether the right dialog was reached.
        whenModal([&](QDialog* dialog) {
            auto* form = qobject_cast<TPortPatchForm*>(dialog);
            QVERIFY(form);
            shown = true;
            QVERIFY(control<QRadioButton>(form, "rbGameLevels")->isChecked());
            QVERIFY(control<QRadioButton>(form, "rbGameLevels")->text().contains("12 in descent.hog"));
            QVERIFY(control<QRadioButton>(form, "rbD1xFolder")->isChecked());
            saveScreenshot(*form, "port-patch-dialog");
            control<QPushButton>(form, "BtnOk")->click();
        });
        control<QAction>(*f.form, "applyPigFile2")->trigger();
        QVERIFY(shown);
        QCOMPARE(yaxtest::readFile(f.mainPig()), old);
        // The backup is written when a patch is applied, so its absence shows that the export took
        // the place of applying and did not come on top of it.
        QVERIFY(!std::filesystem::exists(f.files.dir.file("descent.PI~")));
        const auto files = archive(f.d1x.file("fix.dxa"));
        // One entry for each of the 12 levels and nothing else. The port loads a level's own .pg1
        // file, so each level needs one, and it is the patch file byte for byte.
        QCOMPARE(files.size(), std::size_t(12));
        QCOMPARE(files.at("level0.pg1"), yaxtest::readFile(f.files.dir.file("fix.yax")));
        QCOMPARE(f.dlg.log().last(),
                 "information: Exported the patch for 12 levels to " + q(f.d1x.file("fix.dxa")) + ".");
    }

    void exportPatchSaysWhatThePortIgnoresAndServesMissions() {
        Fixture f;
        yaxtest::TestPig patch = soundPatch(5);
        // The main PIG has no image of this name, while the patch's sound is known there. The
        // message must therefore count one resource and name only this one.
        patch.images.push_back(yaxtest::plainImage("nosuch", 4, 2, 1));
        f.openPatch(patch);
        QVERIFY(control<QAction>(*f.form, "exportPigFile2")->isEnabled());
        // The names the main PIG lacks are said first; Cancel ends there.
        f.dlg.answer(Answer::Cancel);
        control<QAction>(*f.form, "exportPigFile2")->trigger();
        QCOMPARE(
            f.dlg.log().last(),
            QString(
                "confirm: DXX-Rebirth ignores 1 resource of this patch whose names are not in the main PIG "
                "file: nosuch.\r\rExport the patch anyway?"));

        // Into a mission's own HOG, and the mission with its .msn into the D1X folder's missions.
        writeHog(f.files.dir.file("m.hog"), {{"m1.rdl", "a"}, {"m2.rdl", "b"}});
        yaxtest::writeText(f.files.dir.file("m.msn"), "name = M\nnum_levels = 2\nm1.rdl\nm2.rdl\n");
        // The question about unknown names comes again with every export of this patch, so each
        // one below needs its own Yes.
        f.dlg.answer(Answer::Yes);
        whenModal([&](QDialog* dialog) {
            auto* form = qobject_cast<TPortPatchForm*>(dialog);
            QVERIFY(form);
            control<QRadioButton>(form, "rbMissionLevels")->setChecked(true);
            control<QLineEdit>(form, "edMissionHog")->setText(f.files.path("m.hog"));
            // With this box the patch goes into the mission's HOG next to its levels, instead of
            // into a separate .dxa.
            control<QCheckBox>(form, "chkIntoMission")->setChecked(true);
            control<QPushButton>(form, "BtnOk")->click();
        });
        control<QAction>(*f.form, "exportPigFile2")->trigger();
        const auto installed = archive(f.d1x.file("missions/m.hog"));
        QCOMPARE(installed.at("m2.pg1"), yaxtest::readFile(f.files.dir.file("fix.yax")));
        // Adding the patch must leave the entries that were there as they are, so the level still
        // holds its one byte.
        QCOMPARE(installed.at("m1.rdl"), yaxtest::bytesOf("a"));
        QVERIFY(std::filesystem::exists(f.d1x.file("missions/m.msn")));
        // The mission's HOG in its first place gets the patch as well, not just the copy in the
        // D1X folder.
        QVERIFY(archive(f.files.dir.file("m.hog")).count("m1.pg1"));

        // A .dxa for a mission's levels, saved where the user picks; never in the game's folder.
        for (const std::string& where : {f.files.dir.file("here.dxa"), f.d1x.file("there.dxa")}) {
            f.dlg.answer(Answer::Yes);
            f.dlg.choose(q(where));
            whenModal([&](QDialog* dialog) {
                auto* form = qobject_cast<TPortPatchForm*>(dialog);
                QVERIFY(form);
                control<QRadioButton>(form, "rbMissionLevels")->setChecked(true);
                control<QLineEdit>(form, "edMissionHog")->setText(f.files.path("m.hog"));
                control<QRadioButton>(form, "rbOtherFolder")->setChecked(true);
                control<QPushButton>(form, "BtnOk")->click();
            });
            control<QAction>(*f.form, "exportPigFile2")->trigger();
        }
        QVERIFY(!std::filesystem::exists(f.files.dir.file("here.dxa")));
        QVERIFY(f.dlg.log().join("\n").contains("The game's own folder is left as it is"));
        const auto files = archive(f.d1x.file("there.dxa"));
        // The .dxa holds just the two patch files, named after the mission's levels. The levels
        // themselves stay in the HOG.
        QCOMPARE(files.size(), std::size_t(2));
        QVERIFY(files.count("m1.pg1") && files.count("m2.pg1"));
    }

    void exportSongsLetsTheUserChooseWhatPlaysWhere() {
        Fixture f;
        const yax::THMPFile song =
            songtest::makeSong({{0x80, 0x90, 60, 100, 0xF8, 0x80, 60, 0, 0x80, 0xFF, 0x2F, 0x00}}, 2);
        // The HOG helper takes each entry as text, so the song's bytes are copied one by one. Zero
        // bytes are kept, as they would not be if the text were made from a C string.
        std::string bytes;
        for (std::uint8_t b : song.toBytes()) bytes += static_cast<char>(b);
        // Two of the names are places the game itself uses, the title and level 2, and must be
        // preset in the dialog. The third belongs to no place and has to be picked by hand.
        writeHog(f.files.dir.file("music.hog"),
                 {{"descent.hmp", bytes}, {"game02.hmp", bytes}, {"other.hmp", bytes}});
        f.dlg.choose(f.files.path("music.hog"));
        control<QAction>(*f.form, "openHogFile2")->trigger();
        QVERIFY(control<QAction>(*f.form, "exportSongs2")->isEnabled());
        f.dlg.choose(q(f.d1x.file("mine.dxa")));
        whenModal([&](QDialog* dialog) {
            auto* form = qobject_cast<TPortSongsForm*>(dialog);
            QVERIFY(form);
            QCOMPARE(control<QSpinBox>(form, "spinLevels")->value(), 2);
            // Five places that do not depend on the levels and one for each of the two levels.
            // Level n is therefore slot 4 + n, which makes slot6 the place of game02.hmp.
            QCOMPARE(slotCount(form), 7);
            QCOMPARE(control<QComboBox>(form, "slot0")->currentText(), QString("descent.hmp"));
            QCOMPARE(control<QComboBox>(form, "slot1")->currentText(),
                     QString("The game's own (briefing.hmp)"));
            QCOMPARE(control<QComboBox>(form, "slot6")->currentText(), QString("game02.hmp"));
            saveScreenshot(*form, "port-songs-dialog");
            control<QSpinBox>(form, "spinLevels")->setValue(3);  // a third level, and the choices stay
            QCOMPARE(control<QComboBox>(form, "slot6")->currentText(), QString("game02.hmp"));
            // The fifth place, the last before the levels, so this choice must turn up as the
            // fifth line of the song list.
            control<QComboBox>(form, "slot4")->setCurrentText("other.hmp");
            control<QRadioButton>(form, "rbOtherFolder")->setChecked(true);
            control<QPushButton>(form, "BtnOk")->click();
        });
        control<QAction>(*f.form, "exportSongs2")->trigger();
        const auto files = archive(f.d1x.file("mine.dxa"));
        QVERIFY(files.count("dxx-r.sng"));
        const std::string list(files.at("dxx-r.sng").begin(), files.at("dxx-r.sng").end());
        // One line for each slot in order, now eight with the third level. Songs from the HOG are
        // named .mid, because they are converted and packed, and places left to the game keep its
        // own .hmp names.
        QCOMPARE(list,
                 std::string("descent.mid\nbriefing.hmp\nendlevel.hmp\nendgame.hmp\nother.mid\ngame01.hmp\n"
                             "game02.mid\ngame03.hmp\n"));
        // The packed song must equal a direct conversion of the same HMP song, so the export adds
        // and loses nothing.
        QCOMPARE(files.at("other.mid"), yax::MIDIBytes(song, "YAX 1.0"));
        // The Music Manager offers the same.
        auto* window = qobject_cast<THogForm*>(activeDocumentWindow(*f.form));
        QVERIFY(window);
        // Built on the document the open HOG window shows, so it works on the same songs and not
        // on a second copy of the file.
        TMusicForm music(f.form.get(), hogDocOf(window), workspaceOf(*f.form));
        QVERIFY(music.findChild<QAction*>("ExportPort1"));
    }

    void theD1xFolderIsChosenInTheOptionsMenu() {
        Fixture f;
        // Before anything is chosen the folder is the one the fixture wrote to the settings file.
        QCOMPARE(d1xFolder(), q(f.d1x.path()));
        yaxtest::TempDir other;
        f.dlg.choose(q(other.path()));
        control<QAction>(*f.form, "D1XFolder2")->trigger();
        QCOMPARE(d1xFolder(), q(other.path()));
        // Closing the window writes the settings, so the file can be checked only after this.
        // Until then the new folder is known just to the running program.
        f.form.reset();
        QVERIFY(f.files.iniText().find("D1XFolder=" + other.path()) != std::string::npos);
    }
};

QTEST_MAIN(PortExportTest)
#include "PortExportTest.moc"

// Flows that cross windows in one sitting: the same file reached by another spelling of its
// path (a link, "..") is the file already open, in the document windows and for the main HOG.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "../formats/SongFixtures.h"
#include "DescHogF.h"
#include "DescMusi.h"
#include "DescPigF.h"
#include "DocumentWindow.h"
#include "EditorTestSupport.h"
#include "HogDoc.h"
#include "ListBoxT.h"
#include "ManagerControls.h"
#include "ScriptedMusicPlayer.h"

using namespace edtest;
using yaxui::ScriptedDialogs;

namespace {
struct Fixture : MainWindowFixture {
    // The main files and the ini naming them have to exist before start() brings up the main
    // window. This ini is also what makes descent.hog the main HOG in the tests below.
    Fixture() {
        files.writeMainFiles();
        writeHog(files.dir.file("doc.hog"), {{"readme.txt", "hello"}});
        files.writeIni("[Descent Files]\nMainPIG=" + files.dir.file("descent.pig") +
                       "\nMainHOG=" + files.dir.file("descent.hog") + "\n");
        start();
    }
    // The same file under a symbolic link and through "sub/..".
    QStringList spellings(const std::string& name) const {
        // The folder must really exist, or the system cannot resolve "sub/..". A folder already
        // there is no error, which lets a test ask for the spellings of two files.
        std::filesystem::create_directories(files.dir.file("sub"));
        const std::string link = files.dir.file("link-" + name);
        // Throws if the link already exists, so ask for the spellings of a name once in each
        // fixture.
        std::filesystem::create_symlink(files.dir.file(name), link);
        return {q(link), q(files.dir.file("sub/../" + name))};
    }
};
}  // namespace

class CrossWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName("YAX"); }

    void anotherSpellingOfAnOpenFileFocusesItsWindow() {
        Fixture f;
        // The file name is queued before the action is triggered, because the dialog that takes it
        // runs inside trigger(). The other tests script their dialogs the same way.
        f.dlg.choose(f.files.path("doc.hog"));
        control<QAction>(*f.form, "openHogFile2")->trigger();
        TDocumentWindow* hog = activeDocumentWindow(*f.form);
        QVERIFY(hog);
        // A patch file written by the window itself.
        control<QAction>(*f.form, "newPigFile2")->trigger();
        // Answers the save dialog: a new patch has no file name yet, and takes this one.
        f.dlg.choose(f.files.path("patch.yax"));
        control<QAction>(*f.form, "savePigFile2")->trigger();
        TDocumentWindow* pig = activeDocumentWindow(*f.form);
        QCOMPARE(pig->document().fileName(), f.files.path("patch.yax"));
        QCOMPARE(f.windowCount(), 2);

        // The patch window is the active one at this point, so finding the HOG window active
        // afterwards shows that the focus really moved. The second loop starts the other way
        // round.
        for (const QString& other : f.spellings("doc.hog")) {
            f.dlg.choose(other);
            control<QAction>(*f.form, "openHogFile2")->trigger();
            QCOMPARE(f.windowCount(), 2);
            QCOMPARE(activeDocumentWindow(*f.form), hog);
        }
        for (const QString& other : f.spellings("patch.yax")) {
            f.dlg.choose(other);
            control<QAction>(*f.form, "openPigFile2")->trigger();
            QCOMPARE(f.windowCount(), 2);
            QCOMPARE(activeDocumentWindow(*f.form), pig);
        }
        // Both windows still save under their own names.
        control<QAction>(*f.form, "savePigFile2")->trigger();
        QVERIFY(!f.dlg.log().join('\n').contains("not saved"));
    }

    void anotherSpellingOfTheMainHogIsRefused() {
        Fixture f;
        // The fixture opens no document window, so a count of 0 after each try means the refused
        // file did not get one.
        for (const QString& other : f.spellings("descent.hog")) {
            f.dlg.choose(other);
            control<QAction>(*f.form, "openHogFile2")->trigger();
            QCOMPARE(f.dlg.log().last(),
                     QString("information: Opening the current main HOG file is not allowed"));
            QCOMPARE(f.windowCount(), 0);
        }
    }

    void anExitCalledOffByALaterWindowKeepsTheMissionChangeOfAnEarlierOne() {
        Fixture f;
        f.dlg.choose(f.files.path("doc.hog"));
        control<QAction>(*f.form, "openHogFile2")->trigger();
        auto* hog = qobject_cast<THogForm*>(activeDocumentWindow(*f.form));
        QVERIFY(hog);
        // The document and its mission carry separate change marks, and both are set so that the
        // exit has each of them to deal with.
        hogDocOf(hog).markChanged();
        hogDocOf(hog).mission().MsnModified = true;
        control<QAction>(*f.form, "newPigFile2")->trigger();
        activeDocumentWindow(*f.form)->document().markChanged();

        // No to the HOG question (so no mission question), Cancel in the patch window.
        f.dlg.answer(yaxui::Answer::No);
        // The answers are used in the order queued: the HOG window was opened first and is asked
        // first, then the patch window.
        f.dlg.answer(yaxui::Answer::Cancel);
        f.form->close();
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.windowCount(), 2);
        // The No given for the HOG document must not have cleared the mark, since the later Cancel
        // called the whole exit off.
        QVERIFY(hogDocOf(hog).mission().MsnModified);
        QVERIFY(!f.dlg.log().join('\n').contains("Mission info has changed"));
    }

    // All four kinds of unsaved work at once, the questions answered in different orders: each
    // question comes once (saving the HOG document writes its mission too, so no mission question
    // follows a Yes), a Yes saves, a Cancel keeps every window, and nothing answered No before a
    // Cancel is dropped.
    void closingWithEveryKindOfUnsavedWork_data() {
        // The order of the answers is the order of the questions: main HOG, main PIG, HOG
        // document, patch. A file name stands right after the Yes whose save dialog it fills.
        QTest::addColumn<QStringList>("answers");  // y/n/c, or a file name for a save dialog
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("missionSaved");
        // The main PIG is still asked about after the Cancel for the main HOG, which makes two
        // questions; the document windows are not reached.
        QTest::newRow("main HOG cancelled") << QStringList{"c", "n"} << false << 2 << false;
        // Four Yes answers but three file names: doc.hog was opened from disk and saves under its
        // own name, without a dialog.
        QTest::newRow("all saved") << QStringList{"y", "new.hog", "y", "new.pig", "y", "y", "patch.yax"}
                                   << true << 4 << true;
        // The Yes for the HOG document writes its mission before the patch window cancels, so the
        // mission is saved although the program stays open.
        QTest::newRow("patch cancelled") << QStringList{"n", "n", "y", "c"} << false << 4 << true;
        QTest::newRow("HOG saved, patch cancelled")
            << QStringList{"y", "new.hog", "n", "n", "c"} << false << 4 << false;
        // Four questions for five change marks, as the mission gets no question of its own after a
        // No to its HOG document.
        QTest::newRow("all dropped") << QStringList{"n", "n", "n", "n"} << true << 4 << false;
    }
    void closingWithEveryKindOfUnsavedWork() {
        QFETCH(QStringList, answers);
        QFETCH(bool, closes);
        QFETCH(int, questions);
        QFETCH(bool, missionSaved);
        Fixture f;
        workspaceOf(*f.form).mainHog()->markChanged();
        workspaceOf(*f.form).mainPig()->markChanged();
        f.dlg.choose(f.files.path("doc.hog"));
        control<QAction>(*f.form, "openHogFile2")->trigger();
        auto* hog = qobject_cast<THogForm*>(activeDocumentWindow(*f.form));
        QVERIFY(hog);
        hogDocOf(hog).markChanged();
        // Set apart from the document's own mark, so the test can tell later whether the mission
        // was written or just left as changed.
        hogDocOf(hog).mission().MsnModified = true;
        hogDocOf(hog).mission().MissionName = "Changed";
        control<QAction>(*f.form, "newPigFile2")->trigger();
        yaxui::Document& patch = activeDocumentWindow(*f.form)->document();
        patch.markChanged();

        // The whole script is queued before close(), which asks all its questions before it
        // returns.
        for (const QString& a : answers) {
            if (a == "y")
                f.dlg.answer(yaxui::Answer::Yes);
            else if (a == "n")
                f.dlg.answer(yaxui::Answer::No);
            else if (a == "c")
                f.dlg.answer(yaxui::Answer::Cancel);
            else
                f.dlg.choose(f.files.path(s(a)));
        }
        f.form->close();
        // With nothing left over and nothing unanswered, the dialogs that came match the script
        // exactly; one too many or too few fails here.
        QCOMPARE(f.dlg.pending(), 0);
        QCOMPARE(f.dlg.unanswered, 0);
        // Save dialogs are left out of the count. In "all saved", seven scripted answers belong to
        // four questions.
        QStringList asked;
        for (const yaxui::ShownDialog& d : f.dlg.shown)
            if (d.kind == yaxui::BoxKind::Confirmation) asked << d.text;
        QCOMPARE(asked.size(), questions);
        // A set drops equal texts, so the sizes differ if a question was asked twice.
        QCOMPARE(QSet<QString>(asked.begin(), asked.end()).size(), asked.size());
        QCOMPARE(!f.form->isVisible(), closes);
        // The references to the patch and the HOG window are used only in here, because after a
        // completed exit their windows may be gone.
        if (!closes) {
            QCOMPARE(f.windowCount(), 2);
            // What was answered No stays changed, ready for the next exit.
            QVERIFY(workspaceOf(*f.form).mainPig()->isModified());
            // No row that stays open saves the patch or the main PIG, so both must still be
            // marked. The main HOG is not checked, as one of these rows does save it.
            QVERIFY(patch.isModified());
            // The mark is cleared by a save of the HOG document and by nothing else in these rows.
            QCOMPARE(hogDocOf(hog).mission().MsnModified, !missionSaved);
        }
        QCOMPARE(std::filesystem::exists(f.files.dir.file("doc.MSN")), missionSaved);
        // The expected files follow from the row itself: a name among the answers must exist on
        // disk, and one that is missing there must not have been created.
        for (const char* saved : {"new.hog", "new.pig", "patch.yax"})
            QCOMPARE(std::filesystem::exists(f.files.dir.file(saved)), answers.contains(saved));
    }

    // Songs copied from the main HOG into a new HOG document survive its save and a reopening:
    // the lines show their lengths and the player gets them.
    void songsCopiedIntoANewHogDocumentAreThereWhenItIsReopened() {
        Fixture f;
        // Replaces the main HOG that the fixture has already started with. The model is there as
        // an entry that is not a song and must not turn up among the copied ones.
        writeHog(f.files.dir.file("descent.hog"), {{"reactor.pof", "model"},
                                                   {"game01.hmp", songtest::noteSong(60, 3)},
                                                   {"game02.hmp", songtest::noteSong(62, 65)}});
        // The old window is destroyed first; assigning straight away would build the new one while
        // the old still existed. The restart makes the program read the replaced HOG.
        f.form.reset();
        f.form = startMainForm(f.files.options());
        yaxui::ScriptedMusicPlayer player;
        {
            // The music window lives only in this block, so the songs pasted further down must not
            // depend on the window they were copied from.
            TMusicForm main(nullptr, *workspaceOf(*f.form).mainHog(), workspaceOf(*f.form));
            musicList(main)->selectAll();
            Copy1(main)->trigger();
        }
        control<QAction>(*f.form, "newHogFile2")->trigger();
        auto* hog = qobject_cast<THogForm*>(activeDocumentWindow(*f.form));
        QVERIFY(hog);
        control<QAction>(hog, "Paste1")->trigger();
        f.dlg.choose(f.files.path("two.hog"));
        control<QAction>(*f.form, "saveHogFile2")->trigger();
        QVERIFY(!hog->document().isModified());
        control<QMdiArea>(*f.form, "ClientArea")->closeActiveSubWindow();
        // Closing leaves the window to a deferred delete, which is carried out here so that the
        // count is 0. From now on hog points to a destroyed window, until it is set again after
        // the reopening.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.windowCount(), 0);

        f.dlg.choose(f.files.path("two.hog"));
        control<QAction>(*f.form, "openHogFile2")->trigger();
        hog = qobject_cast<THogForm*>(activeDocumentWindow(*f.form));
        QVERIFY(hog);
        // These songs come from two.hog on disk, as the document they were pasted into is gone.
        QCOMPARE(hogDocOf(hog).songs().size(), std::size_t(2));
        TMusicForm form(nullptr, hogDocOf(hog), workspaceOf(*f.form));
        // The lengths match the second argument of noteSong: 3 seconds is 0:03, and 65 seconds is
        // one minute and five, 1:05.
        QCOMPARE(lines(*musicList(form)),
                 QStringList({"Level theme 1\t0:03\tgame01.hmp\t", "Level theme 2\t1:05\tgame02.hmp\t"}));
        for (int row : {0, 1}) {
            musicList(form)->setCurrentRow(row);
            musicList(form)->selectRow(row);
            mediaPlay(form)->button(TMediaPlayer::btPlay)->click();
            QCOMPARE(player.state(), yaxui::MusicState::Playing);
        }
        // One load for each row played, so the second song was really handed over and the first
        // was not just played on.
        QCOMPARE(player.loaded.size(), std::size_t(2));
        // The log holds the save and the open alone: closing the saved document asked nothing, and
        // playing the songs gave no message.
        QCOMPARE(f.dlg.log(), QStringList({"save: Save HOG file", "open: Open HOG file"}));
    }
};

QTEST_MAIN(CrossWindowTest)
#include "CrossWindowTest.moc"

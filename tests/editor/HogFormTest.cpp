// The HOG document window as the user meets it through the main window: new, open (the main
// HOG refused, an open path focused, the recent-file items), save and save as with the mission
// file, the close questions, the stacked bars, the count label, songs pasted from the resource
// clipboard and files dropped on the bar.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "DescHogF.h"
#include "DescOthe.h"
#include "EditorTestSupport.h"
#include "ListBoxT.h"
#include "ManagerControls.h"
#include "Settings.h"
#include "SongFixtures.h"

#ifdef YAX_HAVE_PHYSFS
#include <physfs.h>
#endif

using namespace edtest;
using songtest::writeSongFile;
using yaxui::Answer;
using yaxui::ScriptedDialogs;

namespace {

// A main window with main files and a document HOG "doc.hog" of three entries beside them.
struct Fixture : MainWindowFixture {
    // The files have to exist before start(), because the window is built from the settings file
    // and looks up its main files through it. `recent` is spliced in between two sections, so it
    // must be whole settings lines that each end in a newline; otherwise the [Descent Files]
    // header would be glued to the last of them.
    explicit Fixture(const std::string& recent = "") {
        files.writeMainFiles();
        // Later checks count on these entries: two of the three names are levels, which gives
        // num_levels = 2, and the data is 3, 5 and 1 bytes long.
        writeHog(files.dir.file("doc.hog"),
                 {{"level01.rdl", "one"}, {"readme.txt", "hello"}, {"level02.rdl", "2"}});
        files.writeIni("[Recent Files List]\nNumRecentFiles=4\n" + recent +
                       "[Descent Files]\nMainPIG=" + files.dir.file("descent.pig") + "\n");
        start();
    }
    // This name and the next hide the base's templates, so the base has to be named in the call.
    QList<THogForm*> windows() const { return MainWindowFixture::windows<THogForm>(); }
    THogForm* active() const { return MainWindowFixture::active<THogForm>(); }
    // The answer is queued before the command runs, because the file dialog is asked for inside
    // trigger(). What comes back is whichever HOG window is active afterwards: when the open is
    // refused, that is the window that was active before, or null. Tests of a refusal therefore
    // look at the log and the number of windows, not at this result.
    THogForm* open(const std::string& name) {
        dlg.choose(files.path(name));
        control<QAction>(*form, "openHogFile2")->trigger();
        return active();
    }
};

// Closes the window as its title bar's button does; true when it went.
bool closeWindow(THogForm* w) {
    // The guarded pointer turns null when the subwindow is destroyed, which is how the result is
    // told. After a true result the caller's `w` is gone too and must not be used.
    QPointer<QWidget> sub = w->parentWidget();
    sub->close();
    // A closed subwindow is deleted through a posted event. No event loop runs here between the
    // calls, so the deletion is delivered at once; without this a window that did close could
    // still look open.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return sub.isNull();
}

// True when the two menu items and the speed button are all enabled. A negated call therefore
// proves no more than that at least one of them is disabled.
bool saveItemsEnabled(const TMainForm& form) {
    return control<QAction>(form, "saveHogFile2")->isEnabled() &&
           control<QAction>(form, "saveHogFileAs2")->isEnabled() &&
           control<QToolButton>(form, "speedSaveHog2")->isEnabled();
}

}  // namespace

// Each test builds its own main window on its own fresh folder, so no test depends on files,
// recent names or documents left by another. Answers must be queued before the action that asks,
// since the action does not return until its dialogs are done.
class HogFormTest : public QObject {
    Q_OBJECT

private slots:
    void aNewDocumentIsAnUntitledBarWithItsControls() {
        Fixture f;
        QVERIFY(!saveItemsEnabled(*f.form));
        control<QAction>(*f.form, "newHogFile2")->trigger();
        THogForm* w = f.active();
        QVERIFY(w);
        QCOMPARE(w->objectName(), QString("HogForm"));
        // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as it was set,
        // whether or not the document is changed, so title comparisons carry it and the changed
        // state is checked apart.
        QCOMPARE(w->windowTitle(), QString("untitled[*]"));
        QCOMPARE(w->property("helpContext").toInt(), 102);
        QCOMPARE(w->size(), QSize(417, 20));
        QCOMPARE(control<QLabel>(w, "numHogRes")->text(), QString("0"));
        QCOMPARE(control<QLabel>(w, "Label1")->text(), QString("HOG Resources:"));
        QCOMPARE(control<QToolButton>(w, "speedOther")->toolTip(), QString("HOG Manager"));
        QCOMPARE(control<QToolButton>(w, "speedOther")->statusTip(), QString("Manage HOG Resources"));
        QCOMPARE(control<QToolButton>(w, "speedOther")->accessibleName(), QString("HOG Manager"));
        QCOMPARE(control<QToolButton>(w, "speedMusic")->toolTip(), QString("Music Manager"));
        QCOMPARE(control<QToolButton>(w, "speedMusic")->statusTip(), QString("Manage Music"));
        QCOMPARE(control<QAction>(w, "Paste1")->text(), QString("&Paste"));
        QCOMPARE(control<QAction>(w, "Paste1")->shortcut(), QKeySequence("Ctrl+V"));
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(!(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The HOG save commands follow the active window.
        QVERIFY(saveItemsEnabled(*f.form));
        const yax::MissionFields& m = hogDocOf(w).mission();
        QCOMPARE(m.MissionName, std::string("untitled"));
        QCOMPARE(m.MissionType, std::string("normal"));
        QVERIFY(m.MsnFileName.empty());

        // The Music Manager opens on the document.
        QString music;
        // The handler is set up before the click, because the click runs the dialog's exec() and
        // comes back when the dialog has been closed. The title is copied out, as the dialog may
        // be gone by then.
        whenModal([&](QDialog* d) { music = d->windowTitle(); });
        control<QToolButton>(w, "speedMusic")->click();
        QVERIFY2(music.startsWith("Music Manager"), qPrintable(music));

        // Successive bars stack under each other.
        control<QAction>(*f.form, "newHogFile2")->trigger();
        auto* second = qobject_cast<QMdiSubWindow*>(f.active()->parentWidget());
        // Two new documents are told apart; the title's mark follows unsaved changes.
        QCOMPARE(f.active()->windowTitle(), QString("untitled 2[*]"));
        // The number is in the window title alone; the document's own name stays "untitled", the
        // name the close question shows.
        QCOMPARE(f.active()->document().fileName(), QString("untitled"));
        QVERIFY(!w->isWindowModified());
        w->document().setModified(true);
        QVERIFY(w->isWindowModified());
        // The flag is put back so that closing the window below raises no question, for which no
        // answer is queued.
        w->document().setModified(false);
        QCOMPARE(sub->pos(), QPoint(0, 0));
        QCOMPARE(second->pos(), QPoint(0, sub->height()));
        QVERIFY(closeWindow(w));
        QVERIFY(closeWindow(f.active()));
        QTRY_VERIFY(f.windows().isEmpty());
        QVERIFY(!saveItemsEnabled(*f.form));
    }

    // The HOG and the PIG patch bars put their count the same way after their caption, whole.
    void bothDocumentBarsShowTheirCountAlike() {
        Fixture f;
        control<QAction>(*f.form, "newHogFile2")->trigger();
        QWidget* hog = f.active();
        control<QAction>(*f.form, "newPigFile2")->trigger();
        QWidget* pig = activeDocumentWindow(*f.form);
        QCOMPARE(pig->objectName(), QString("PigForm"));
        // Measures the free pixels between the caption and its count. QRect::right() is left +
        // width - 1, so labels that touch give 1: a caption at x = 4 that is 80 wide has right() =
        // 83, and a count at 84 yields 84 - 83 = 1. Zero or less means that they overlap.
        auto gap = [](QWidget* bar, const char* number) {
            const QRect caption = control<QLabel>(bar, "Label1")->geometry();
            const QLabel* count = control<QLabel>(bar, number);
            // QVERIFY and QCOMPARE expand to a plain `return;` on failure, which does not compile
            // in a lambda that returns an int. Each check gets a void lambda of its own; a failure
            // is still recorded, but the measuring goes on.
            [&] {
                QVERIFY(count->fontMetrics().horizontalAdvance("12345") <= count->contentsRect().width());
            }();
            [&] { QCOMPARE(count->y(), caption.y()); }();
            return count->x() - caption.right();
        };
        QCOMPARE(gap(pig, "numPigRes"), gap(hog, "numHogRes"));
        QVERIFY(gap(hog, "numHogRes") > 0);
    }

    void openingRefusesTheMainHogAndFocusesAnOpenPath() {
        Fixture f;
        THogForm* first = f.open("doc.hog");
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), f.files.path("doc.hog") + "[*]");
        QCOMPARE(control<QLabel>(first, "numHogRes")->text(), QString("3"));
        // value(0) gives an empty string when the list is empty, so a missing item fails the
        // comparison instead of stopping the program.
        QCOMPARE(recentItemTexts(*f.form).value(0), "&1 " + f.files.path("doc.hog"));
        const yaxui::FileDialogSpec request = f.dlg.shown.last().file;
        QCOMPARE(request.objectName, QString("openHogDlg"));
        QCOMPARE(request.title, QString("Open HOG file"));
        QCOMPARE(request.filter, QString("HOG files (*.hog)|*.hog"));

        // Another document is made active first; otherwise the next step could not tell focusing
        // the open window from doing nothing.
        control<QAction>(*f.form, "newHogFile2")->trigger();
        QVERIFY(f.active() != first);
        QVERIFY(f.open("doc.hog") == first);  // focused, not opened again
        QCOMPARE(f.windows().size(), 2);

        const int boxes = f.dlg.shown.size();
        f.open("descent.hog");
        QCOMPARE(f.dlg.log().last(),
                 QString("information: Opening the current main HOG file is not allowed"));
        QCOMPARE(f.windows().size(), 2);
        // A file that is no HOG, or none at all, is told by name at once.
        yaxtest::writeText(f.files.dir.file("plain.hog"), "not a hog at all");
        f.open("plain.hog");
        QCOMPARE(f.dlg.log().last(), "error: " + f.files.path("plain.hog") + " is not a HOG file");
        f.open("gone.hog");
        QCOMPARE(f.dlg.log().last(), "error: " + f.files.path("gone.hog") + " does not exist");
        QCOMPARE(f.dlg.shown.size(), boxes + 6);  // three open dialogs, three messages
        QCOMPARE(f.windows().size(), 2);
    }

    void recentFileItemsOpenHogDocumentsAndDropUnusableNames() {
        Fixture f;
        const QString doc = f.files.path("doc.hog");
        const QString bad = f.files.path("gone.hog");
        // The newest name goes to the top, so the order of these two calls makes doc.hog item 0
        // and gone.hog item 1. Opening doc.hog keeps that order, as it is already first.
        workspaceOf(*f.form).noteRecentFile(bad);
        workspaceOf(*f.form).noteRecentFile(doc);
        recentItems(*f.form)[0]->trigger();
        QVERIFY(f.active());
        QCOMPARE(f.active()->document().fileName(), doc);
        recentItems(*f.form)[1]->trigger();
        QCOMPARE(f.dlg.log().last(), "error: " + bad + " does not exist");
        // The name that failed is dropped from the list, and the one that opened stays as item 1.
        QCOMPARE(recentItemTexts(*f.form), QStringList{"&1 " + doc});
    }

    void saveAsWritesTheMissionFileBesideTheHogAndPhysicsFsMountsIt() {
        Fixture f;
        control<QAction>(*f.form, "newHogFile2")->trigger();
        THogForm* w = f.active();
        yaxtest::writeText(f.files.dir.file("level05.rdl"), "five");
        // Adding the file also enters it in the mission's levels, which is where the level line of
        // B.MSN below comes from.
        yaxui::addFileToHog(hogDocOf(w), f.files.path("level05.rdl"));
        QCOMPARE(control<QLabel>(w, "numHogRes")->text(), QString("1"));

        f.dlg.choose(f.files.path("B.HOG"));
        control<QAction>(*f.form, "saveHogFile2")->trigger();  // untitled: through Save As
        const yaxui::FileDialogSpec request = f.dlg.shown.last().file;
        QCOMPARE(request.objectName, QString("saveHogDlg"));
        QCOMPARE(request.title, QString("Save HOG file"));
        QCOMPARE(request.filter, QString("HOG files (*.hog)|*.hog"));
        QCOMPARE(request.fileName, QString("*.hog"));
        QCOMPARE(request.directory, workspaceOf(*f.form).defaultDir());
        QCOMPARE(w->windowTitle(), f.files.path("B.HOG") + "[*]");
        QVERIFY(!w->document().isModified());
        // The mission file takes the HOG's base name with the extension MSN in capitals, whatever
        // the case of the HOG's own: B.HOG gives B.MSN, and doc.hog gives doc.MSN in the tests
        // below. This matters on file systems that tell case apart.
        QCOMPARE(yaxtest::readText(f.files.dir.file("B.MSN")),
                 std::string("name = untitled\r\ntype = normal\r\nnum_levels = 1\r\nlevel05.rdl\r\n"));
        QCOMPARE(recentItemTexts(*f.form).value(0), "&1 " + f.files.path("B.HOG"));

        // Save As of a saved document starts at its own name and folder.
        f.dlg.choose(f.files.path("C.HOG"));
        control<QAction>(*f.form, "saveHogFileAs2")->trigger();
        QCOMPARE(f.dlg.shown.last().file.fileName, QString("B.HOG"));
        QCOMPARE(f.dlg.shown.last().file.directory, q(f.files.dir.path()));
        QVERIFY(yax::fileExists(f.files.dir.file("C.MSN")));

#ifdef YAX_HAVE_PHYSFS
        // PhysicsFS reads the HOG with code of its own, so this checks the written file against a
        // reader other than the core's.
        QVERIFY(PHYSFS_init(nullptr) != 0);
        QVERIFY(PHYSFS_mount(f.files.dir.file("C.HOG").c_str(), nullptr, 0) != 0);
        PHYSFS_File* file = PHYSFS_openRead("level05.rdl");
        QVERIFY(file);
        // The buffer is larger than the entry and zeroed: a read of exactly 4 bytes shows where
        // the entry ends, and the zeros left over terminate the text for QByteArray(data).
        char data[8] = {};
        QCOMPARE(PHYSFS_readBytes(file, data, sizeof data), PHYSFS_sint64(4));
        QCOMPARE(QByteArray(data), QByteArray("five"));
        PHYSFS_close(file);
        PHYSFS_deinit();
#endif
    }

    void aDamagedHogIsReportedByNameAndOpensNoWindow() {
        Fixture f;
        const QStringList recentBefore = recentItemTexts(*f.form);
        // A directory cut inside an entry's header, and a HOG that is only its signature's start.
        yaxtest::writeText(f.files.dir.file("cut.hog"), std::string("DHFlevel01.rdl\0\0", 17));
        yaxtest::writeText(f.files.dir.file("sig.hog"), "DH");
        // cut.hog is 17 bytes long: the 3 of the signature and 14 of an entry header that needs
        // 17, which are the whole 13-byte name field and one byte of the 4-byte size. The
        // literal's own terminating zero is the last of them. The signature is whole, so the
        // message is another than the "is not a HOG file" of sig.hog.
        f.open("cut.hog");
        QVERIFY(f.dlg.log().last().startsWith("error: "));
        QVERIFY2(f.dlg.log().last().contains(f.files.path("cut.hog")), qPrintable(f.dlg.log().last()));
        const int boxes = f.dlg.shown.size();
        f.open("sig.hog");  // no HOG at all
        // Two boxes: the open dialog and one message.
        QCOMPARE(f.dlg.shown.size(), boxes + 2);
        QCOMPARE(f.dlg.log().last(), "error: " + f.files.path("sig.hog") + " is not a HOG file");
        QVERIFY(f.windows().isEmpty());
        QCOMPARE(recentItemTexts(*f.form), recentBefore);

        // An entry that claims more than the file holds: opened with one word on what is missing,
        // and its save names the file.
        std::string hog = "DHF";
        // The name field is 13 bytes wide, so the 7 characters of "big.txt" are followed by 6
        // zeros.
        hog += std::string("big.txt").append(13 - 7, '\0');
        // Low byte first this is 0x1000FFFF, about 268 million bytes, while 9 bytes of data
        // follow. The length is passed because the zero byte would end the string early.
        hog += std::string("\xff\xff\x00\x10", 4);
        hog += "only this";
        yaxtest::writeText(f.files.dir.file("long.hog"), hog);
        THogForm* w = f.open("long.hog");
        QVERIFY(w);
        QCOMPARE(control<QLabel>(w, "numHogRes")->text(), QString("1"));
        QCOMPARE(f.dlg.log().last(), "plain: " + f.files.path("long.hog") +
                                         " ends inside entry 1's data (\"big.txt\"): that entry cannot be "
                                         "extracted, and the file cannot be saved until it is replaced or "
                                         "deleted");
        // Saving has to copy the entry's data out of long.hog, which is why the error names the
        // source and not the target. The checks below show that a failed Save As leaves no partial
        // copy.hog, keeps the window on its old name and does not touch the source.
        f.dlg.choose(f.files.path("copy.hog"));
        control<QAction>(*f.form, "saveHogFileAs2")->trigger();
        QVERIFY(f.dlg.log().last().startsWith("error: "));
        QVERIFY2(f.dlg.log().last().contains(f.files.path("long.hog")), qPrintable(f.dlg.log().last()));
        QVERIFY(!yax::fileExists(f.files.dir.file("copy.hog")));
        QCOMPARE(w->windowTitle(), f.files.path("long.hog") + "[*]");
        QCOMPARE(yaxtest::readText(f.files.dir.file("long.hog")), hog);
        f.dlg.answer(Answer::No);
        QVERIFY(closeWindow(w));
    }

    void saveAsRefusesTheFilesOfOtherWindowsAndTheMainFiles() {
        Fixture f;
        THogForm* open = f.open("doc.hog");
        const std::string before = yaxtest::readText(f.files.dir.file("doc.hog"));
        control<QAction>(*f.form, "newHogFile2")->trigger();
        THogForm* w = f.active();
        QVERIFY(w != open);
        // The first two are one file spelled in two ways, so comparing the names as text would not
        // be enough to protect it. The last two are the main files, which no document window has
        // open.
        for (const char* name : {"doc.hog", "./doc.hog", "descent.hog", "descent.pig"}) {
            f.dlg.choose(f.files.path(name));
            control<QAction>(*f.form, "saveHogFileAs2")->trigger();
            QVERIFY2(f.dlg.log().last().endsWith("; not saved"), qPrintable(f.dlg.log().last()));
            // A refused name must not stick to the document, or the next plain Save would write to
            // it.
            QVERIFY(w->document().untitled());
        }
        QCOMPARE(yaxtest::readText(f.files.dir.file("doc.hog")), before);
        QCOMPARE(f.windows().size(), 2);
        // Its own file is no other window's: Save in place goes on.
        hogDocOf(open).markChanged();
        // Save acts on the active window, so this window has to come to the front first.
        QCOMPARE(f.open("doc.hog"), open);  // opened again: its window comes to the front
        control<QAction>(*f.form, "saveHogFile2")->trigger();
        QVERIFY(!open->document().isModified());
        f.dlg.answer(Answer::No);
        QVERIFY(closeWindow(w));
    }

    void aFailedSaveKeepsTheWindowItsFlagsAndItsFile() {
        Fixture f;
        THogForm* w = f.open("doc.hog");
        const std::string before = yaxtest::readText(f.files.dir.file("doc.hog"));
        yaxtest::writeText(f.files.dir.file("extra.txt"), "extra");
        yaxui::addFileToHog(hogDocOf(w), f.files.path("extra.txt"));
        std::remove(f.files.dir.file("extra.txt").c_str());  // its data can no longer be read
        control<QAction>(*f.form, "saveHogFile2")->trigger();
        QVERIFY(f.dlg.log().last().startsWith("error: "));
        QVERIFY(w->document().isModified());
        // The three entries of doc.hog and the added one: the failed save does not undo the
        // addition.
        QCOMPARE(control<QLabel>(w, "numHogRes")->text(), QString("4"));
        QCOMPARE(yaxtest::readText(f.files.dir.file("doc.hog")), before);
        // The mission file is not written either when the HOG could not be.
        QVERIFY(!yax::fileExists(f.files.dir.file("doc.MSN")));

        // Closing: Yes tries the save again, fails, and the window stays.
        f.dlg.answer(Answer::Yes);
        QVERIFY(!closeWindow(w));
        QCOMPARE(f.windows().size(), 1);
    }

    void theCloseQuestions() {
        Fixture f;
        // Changed and untitled: Yes, then Save As cancelled, keeps the window.
        control<QAction>(*f.form, "newHogFile2")->trigger();
        THogForm* w = f.active();
        yaxtest::writeText(f.files.dir.file("level09.rdl"), "nine");
        yaxui::addFileToHog(hogDocOf(w), f.files.path("level09.rdl"));
        // The answers are used up in the order of the questions: Yes goes to the confirmation, and
        // the cancel goes to the Save As dialog that follows it.
        f.dlg.answer(Answer::Yes);
        f.dlg.cancelNextDialog();
        QVERIFY(!closeWindow(w));
        // The file dialog is the last box in the log, so the question is the one before it.
        QCOMPARE(f.dlg.log().value(f.dlg.log().size() - 2),
                 QString("confirm: untitled\r\rHOG resources have changed.\rSave HOG file before closing?"));
        // Cancel keeps it; No closes it and asks nothing about the mission it changed.
        f.dlg.answer(Answer::Cancel);
        QVERIFY(!closeWindow(w));
        hogDocOf(w).mission().MsnModified = true;  // as Mission Details leaves it
        // Cancel again: an untitled document has no mission file to ask about.
        int boxes = f.dlg.shown.size();
        f.dlg.answer(Answer::Cancel);
        QVERIFY(!closeWindow(w));
        QCOMPARE(f.dlg.shown.size(), boxes + 1);
        boxes = f.dlg.shown.size();
        f.dlg.answer(Answer::No);
        QVERIFY(closeWindow(w));
        // One box more: the question about the HOG. After No, none follows about the mission,
        // though MsnModified is set.
        QCOMPARE(f.dlg.shown.size(), boxes + 1);

        // Unchanged, but the mission reader added levels: only the mission question.
        THogForm* doc = f.open("doc.hog");
        QVERIFY(!doc->document().isModified());
        QVERIFY(hogDocOf(doc).mission().MsnModified);
        f.dlg.answer(Answer::Cancel);
        QVERIFY(!closeWindow(doc));
        QCOMPARE(f.dlg.log().last(), "confirm: " + f.files.path("doc.MSN") +
                                         "\r\rMission info has changed.\rSave MSN file before closing?");
        f.dlg.answer(Answer::Yes);
        QVERIFY(closeWindow(doc));
        // The levels stand in the order of the HOG's entries, and readme.txt is left out because
        // it is no level.
        QCOMPARE(yaxtest::readText(f.files.dir.file("doc.MSN")),
                 std::string(
                     "name = untitled\r\ntype = normal\r\nnum_levels = 2\r\nlevel01.rdl\r\nlevel02.rdl\r\n"));
        // The signature, three headers of 17 bytes and the data: 3 + 51 + 9 = 63 bytes. Saving the
        // mission alone leaves the HOG at its old size.
        QCOMPARE(yaxtest::readText(f.files.dir.file("doc.hog")).size(), std::size_t(3 + 3 * 17 + 3 + 5 + 1));

        // Changed and saved before: Yes saves (mission included) and closes without a second question.
        doc = f.open("doc.hog");
        // doc.MSN now lists both levels, so the reader has nothing to add and the mission starts
        // unchanged.
        QVERIFY(!hogDocOf(doc).mission().MsnModified);
        // This calls the core beneath the editor's document, so markChanged() has to follow: the
        // close question depends on the document's flag.
        yax::deleteFromHogDocument(hogDocOf(doc).core(), 1);
        hogDocOf(doc).markChanged();
        f.dlg.answer(Answer::Yes);
        const int before = f.dlg.shown.size();
        QVERIFY(closeWindow(doc));
        QCOMPARE(f.dlg.shown.size(), before + 1);
        // Read again from the disk, so it proves what was saved and not what the closed window
        // held.
        QCOMPARE(yax::openHogDocument(f.files.dir.file("doc.hog")).Entries.size(), std::size_t(2));
    }

    void songsArePastedFromTheClipboardAndFilesDroppedOnTheBar() {
        Fixture f;
        control<QAction>(*f.form, "newHogFile2")->trigger();
        THogForm* w = f.active();
        // Nothing, or images, on the clipboard: no Paste.
        popUpMenu(w);
        QVERIFY(!control<QAction>(w, "Paste1")->isEnabled());

        writeSongFile(f.files.dir.file("game01.hmp"));
        yax::MusicList songs;
        songs.push_back(std::make_unique<yax::TMusic>());
        songs[0]->Name = "game01.hmp";
        songs[0]->DiskName = "game01.hmp";
        songs[0]->Song = yax::THMPFile::CreateFromFile(f.files.dir.file("game01.hmp"), 0);
        songs[0]->Size = songs[0]->Song->TotalLength;
        // `songs` keeps the ownership and lives until the end of the test, past both pastes.
        workspaceOf(*f.form).clipboard().copySongs("", {songs[0].get()});
        // The test fills the clipboard directly instead of through a manager's Copy, so it has to
        // announce the change itself.
        workspaceOf(*f.form).notifyClipboardChanged();
        popUpMenu(w);
        QVERIFY(control<QAction>(w, "Paste1")->isEnabled());
        control<QAction>(w, "Paste1")->trigger();
        control<QAction>(w, "Paste1")->trigger();  // a second paste replaces the first
        QCOMPARE(control<QLabel>(w, "numHogRes")->text(), QString("1"));
        QVERIFY(w->document().isModified());
        const yax::THogDirEntry& entry = *hogDocOf(w).entries()[0];
        QCOMPARE(entry.Name, std::string("game01.hmp"));
        // A pasted song comes from no file, so its entry has the fixed word "dummy" where others
        // have a path, and the song itself is kept in songs(). After two pastes there is still one
        // of each.
        QCOMPARE(entry.SourcePath, std::string("dummy"));
        QCOMPARE(hogDocOf(w).songs().size(), std::size_t(1));

        // Files dropped on the bar are added as Add/Replace adds them; a refused one is reported.
        yaxtest::writeText(f.files.dir.file("Level03.RDL"), "three");
        // The name is 13 characters long, one more than an entry can take.
        yaxtest::writeText(f.files.dir.file("thirteen.char"), "x");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(f.files.path("Level03.RDL")),
                      QUrl::fromLocalFile(f.files.path("thirteen.char"))});
        // The two events are sent straight to the bar, without a real drag. Both point to `data`,
        // which must outlive them. The enter event has to be accepted, as Qt delivers no drop to a
        // widget that refused it.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
        // The song and the level. The refused second file does not keep the first from being
        // added.
        QCOMPARE(control<QLabel>(w, "numHogRes")->text(), QString("2"));
        // Names are stored in lower case: Level03.RDL becomes level03.rdl, and as a level it also
        // enters the mission.
        QCOMPARE(hogDocOf(w).entries()[1]->Name, std::string("level03.rdl"));
        QCOMPARE(hogDocOf(w).mission().Levels, std::vector<std::string>{"level03.rdl"});
        QVERIFY(f.dlg.log().last().contains("\"thirteen.char\" is longer than the 12 characters"));

        f.dlg.answer(Answer::No);
        QVERIFY(closeWindow(w));
    }

    void theHogManagerOpensOnTheDocumentAndTheCountFollows() {
        Fixture f;
        THogForm* w = f.open("doc.hog");
        bool editable = false;
        QString caption;
        // Results are carried out in variables and checked after the dialog has closed, since a
        // failed QVERIFY in here would leave just the lambda. When another dialog comes up,
        // `editable` stays false and the check below fails.
        whenModal([&](QDialog* d) {
            auto* manager = qobject_cast<THogResForm*>(d);
            if (!manager) return;
            editable = Delete1(*manager)->isEnabled();  // a line is selected: Delete is offered when editable
            caption = manager->windowTitle();
            hogResList(*manager)->selectAll();
            Delete1(*manager)->trigger();
            // OK is clicked rather than leaving the dialog to be closed by whenModal, so that the
            // deletion is taken over into the document.
            BtnOk(*manager)->click();
        });
        control<QToolButton>(w, "speedOther")->click();
        QVERIFY(editable);
        QCOMPARE(caption, "HOG Manager - " + f.files.path("doc.hog") + "[*]");
        QCOMPARE(control<QLabel>(w, "numHogRes")->text(), QString("0"));
        QVERIFY(w->document().isModified());

        // On the main HOG: nothing the main HOG cannot do.
        whenModal([&](QDialog* d) {
            auto* manager = qobject_cast<THogResForm*>(d);
            if (!manager) return;
            editable = Delete1(*manager)->isEnabled();  // a line is selected: Delete is offered when editable
            caption = manager->windowTitle();
        });
        // This command belongs to the main window and not to the document, which is why the
        // manager's caption names descent.hog while doc.hog is the open document.
        control<QAction>(*f.form, "Other2")->trigger();
        // `editable` is still true from the first manager, so this also fails when the second one
        // never came up.
        QVERIFY(!editable);
        QCOMPARE(caption, "HOG Manager - " + f.files.path("descent.hog") + "[*]");
        f.dlg.answer(Answer::No);
        QVERIFY(closeWindow(w));
    }

    // Pictures of the three windows on the demo files, for looking at them.
    void picturesOnTheDemoHog() {
        const QString shots = qEnvironmentVariable("YAX_SCREENSHOT_DIR");
        // Without a folder to write to the test is skipped, not failed, so a normal run takes no
        // pictures.
        if (shots.isEmpty()) QSKIP("YAX_SCREENSHOT_DIR is not set");
        QDir().mkpath(shots);
        yaxtest::TempDir demo;
        // The program's own tool makes the demo folder, with the settings file and demo.hog used
        // below. That is why this test builds its window by hand and not with the Fixture.
        const auto made = yaxtest::runProcess(yaxtest::binDir() + "/yaxtool", {"demo", demo.path()});
        QVERIFY2(made.exitCode == 0, made.err.c_str());
        // Declared before the form, so it is destroyed after it and can still answer while the
        // window goes.
        ScriptedDialogs dlg;
        StartOptions options;
        options.iniPath = q(demo.file("yax.ini"));
        options.screen = ScreenMetrics{800, 600, 32, QRect()};
        auto form = startMainForm(options);
        form->resize(640, 360);
        form->show();
        dlg.choose(q(demo.file("demo.hog")));
        control<QAction>(*form, "openHogFile2")->trigger();
        control<QAction>(*form, "newHogFile2")->trigger();
        // Grabbing waits until the window is really on the screen, so that the layout is settled.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(form->grab().save(shots + "/hog-document-windows.png"));

        // The new untitled document is the active one, so the window on demo.hog is looked up
        // among the subwindows by its having a file name.
        THogForm* doc = nullptr;
        for (QMdiSubWindow* sub : control<QMdiArea>(*form, "ClientArea")->subWindowList())
            if (auto* w = qobject_cast<THogForm*>(sub->widget()); w && !w->document().untitled()) doc = w;
        QVERIFY(doc);
        bool saved = false;
        whenModal([&](QDialog* d) {
            auto* manager = qobject_cast<THogResForm*>(d);
            if (!manager) return;
            hogResList(*manager)->selectRow(2);
            saved = manager->grab().save(shots + "/hog-manager.png");
            // The Mission Details dialog opens on top of the manager and runs inside the click
            // below, so its handler is set up from within this one. `saved` ends true only when
            // both pictures were written.
            whenModal(
                [&](QDialog* msn) { saved = saved && msn->grab().save(shots + "/mission-details.png"); });
            BtnMission(*manager)->click();
            manager->accept();
        });
        control<QToolButton>(doc, "speedOther")->click();
        QVERIFY(saved);
        // Spare answers for questions that may come while the form is destroyed at the end of the
        // test; the test itself closes no document.
        dlg.answer(Answer::No);
        dlg.answer(Answer::No);
        dlg.answer(Answer::No);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(HogFormTest)
#include "HogFormTest.moc"

// The HOG Manager and the Mission Details dialog on fixture documents, without a main window:
// the list's lines and columns, the enabled states for the main HOG and for a document,
// Add/Replace (capitals, levels, songs, names too long), Delete, Save to disk (one entry, several
// through the save-directory dialog, hostile names, songs in memory), the filter line, dropped
// files, and every rule of the mission dialog.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "DescMsn.h"
#include "DescOthe.h"
#include "DescSave.h"
#include "DirectoryList.h"
#include "EditorTestSupport.h"
#include "ListBoxT.h"
#include "ManagerControls.h"
#include "Settings.h"
#include "SongFixtures.h"

using namespace edtest;
using songtest::writeSongFile;
using yaxui::ScriptedDialogs;

namespace {

// Members are destroyed in reverse order, so the workspace goes before the scripted dialogs and
// the folder its files came from. The tests declare their forms after the fixture, so a form is
// gone before the document it refers to.
struct Fixture {
    Workspace files;
    ScriptedDialogs dlg;
    yaxui::Workspace ws;
    // Points to what ws returned from loading; the fixture never deletes it.
    yaxui::HogDoc* doc = nullptr;

    // A document (or the main HOG) read from a HOG of these entries.
    explicit Fixture(const std::vector<Blob>& blobs, bool main = false) {
        // The HOG must be on disk before the next line reads it. Both kinds use the same name, so
        // a test that needs two HOGs makes two fixtures, each with its own folder.
        writeHog(files.dir.file("doc.hog"), blobs);
        doc = main ? ws.loadMainHog(files.path("doc.hog")) : ws.openHogDocument(files.path("doc.hog"));
    }
    // Writes the text and returns the full path as a std::string. Tests pass it through q() for
    // the file dialog and compare it unchanged with an entry's SourcePath.
    std::string file(const std::string& name, const std::string& text) const {
        yaxtest::writeText(files.dir.file(name), text);
        return files.dir.file(name);
    }
};

// The row alone selected, and current, as a plain click leaves it.
void selectOnly(TListBoxTabs& list, int row) {
    // The current row is set first, then ClearAndSelect replaces whatever selection that left, so
    // exactly this row ends up selected whatever was selected before.
    list.setCurrentRow(row);
    list.selectionModel()->select(list.indexOfRow(row), QItemSelectionModel::ClearAndSelect);
}

// selectRow adds to the selection instead of replacing it, so the loop ends with every line
// selected. An empty list is left as it is.
void selectAll(TListBoxTabs& list) {
    for (int i = 0; i < list.count(); ++i) list.selectRow(i);
}

}  // namespace

// Qt Test runs each private slot as a test of its own, and a failed check leaves that slot at
// once. Each slot builds its own fixture, so documents and queued dialog answers do not pass from
// one to the next. Within a slot the steps do build on each other, so their order matters.
class HogManagerTest : public QObject {
    Q_OBJECT

private slots:
    void linesColumnsAndStates() {
        Fixture f(std::vector<Blob>{
            {"level01.rdl", std::string(123456, 'x')}, {"readme", "abc"}, {"x.pof", "1234567"}});
        THogResForm form(nullptr, *f.doc, f.ws);
        form.show();
        QCOMPARE(form.objectName(), QString("HogResForm"));
        QCOMPARE(form.windowTitle(), "HOG Manager - " + f.files.path("doc.hog") + "[*]");
        QCOMPARE(form.property("helpContext").toInt(), 204);
        // The six stops from 88 to 108 line up the sizes on their last digit: a size of n digits
        // is preceded by 7 - n tabs. The 3 of readme has six tabs and starts at 108, while 123456
        // has one tab and starts at 88. The stop at 122 holds the "R" mark.
        QCOMPARE(hogResList(form)->tabStops(), QList<int>({24, 88, 92, 96, 100, 104, 108, 122}));
        // Sorted without regard to case; no type without a dot four from the end.
        QCOMPARE(lines(*hogResList(form)),
                 QStringList(
                     {"\treadme\t\t\t\t\t\t3\t", "pof\tx.pof\t\t\t\t\t\t7\t", "rdl\tlevel01.rdl\t123456\t"}));
        // std::pair turns each literal into a const char*, so the entries have one common type
        // despite their different text lengths, as a braced list in a loop requires.
        for (auto [button, text] : {std::pair{BtnMission(form), "&Mission details..."},
                                    {BtnSave(form), "&Save..."},
                                    {BtnAdd(form), "&Add/Replace..."},
                                    {BtnOk(form), "&Done"}})
            QCOMPARE(button->text(), QString(text));
        QCOMPARE(Delete1(form)->text(), QString("&Delete"));
        QCOMPARE(Delete1(form)->shortcut(), QKeySequence(QKeySequence::Delete));
        QVERIFY(BtnOk(form)->isDefault());
        const TMsnForm mission(nullptr, *f.doc);
        for (const QWidget* dialog :
             {static_cast<const QWidget*>(&form), static_cast<const QWidget*>(&mission)}) {
            // A fixed dialog: the window manager offers no minimize or maximize.
            const Qt::WindowFlags flags = dialog->windowFlags();
            // This hint makes Qt take the title bar buttons from the flags alone. Without it the
            // window could still get default buttons, and the missing minimize and maximize flags
            // would prove little.
            QVERIFY(flags & Qt::CustomizeWindowHint);
            QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        }
        QCOMPARE(hogResList(form)->currentRow(), 0);
        QCOMPARE(hogResList(form)->selectedRows(), QList<int>{0});
        // The form's own focusWidget() is asked, not the application's, so the check does not
        // depend on the window being active.
        QCOMPARE(form.focusWidget(), hogResList(form));
        QVERIFY(BtnMission(form)->isEnabled());
        QVERIFY(Delete1(form)->isEnabled());
        QVERIFY(BtnSave(form)->isEnabled());
        // Escape closes the dialog as Done does.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());

        // The main HOG: no Delete and no mission, even with levels.
        Fixture main(std::vector<Blob>{{"level01.rdl", "1"}}, true);
        THogResForm onMain(nullptr, *main.doc, main.ws);
        onMain.show();
        QVERIFY(!BtnMission(onMain)->isEnabled());
        QVERIFY(!Delete1(onMain)->isEnabled());
        QVERIFY(BtnSave(onMain)->isEnabled());
        hogResList(onMain)->selectRow(0);
        // Calling the slot directly goes round the disabled action. The entry must survive even
        // with its line selected, so the slot has to refuse the main HOG by itself.
        onMain.Delete1Click();
        QCOMPARE(main.doc->count(), std::size_t(1));

        // A document without levels: no mission; an empty one: no Save either.
        Fixture none(std::vector<Blob>{{"readme.txt", "1"}});
        THogResForm noLevels(nullptr, *none.doc, none.ws);
        noLevels.show();
        QVERIFY(!BtnMission(noLevels)->isEnabled());
        // A second document in the same workspace; none.doc stays open beside it with its own
        // dialog.
        yaxui::HogDoc* empty = none.ws.newHogDocument();
        THogResForm onEmpty(nullptr, *empty, none.ws);
        onEmpty.show();
        QVERIFY(!BtnSave(onEmpty)->isEnabled());
        QVERIFY(!Delete1(onEmpty)->isEnabled());
        QCOMPARE(hogResList(onEmpty)->currentRow(), -1);
    }

    // The entry count runs through the whole test: 2 at the start, still 2 after the replacement,
    // 3 with level02.rdl and 4 with the song. The refusals leave it at 4, the multiple pick makes
    // it 6 and one undo brings it back to 4.
    void addReplaceMatchesExactNamesAndKeepsTheLevelsInStep() {
        Fixture f({{"level01.rdl", "old"}, {"LEVEL02.RDL", "caps"}});
        // The level list is set by hand to one name, so the lists expected below do not depend on
        // how the capitals in LEVEL02.RDL were treated on loading.
        f.doc->mission().Levels = {"level01.rdl"};
        f.doc->mission().MsnModified = false;
        THogResForm form(nullptr, *f.doc, f.ws);
        form.show();
        QVERIFY(BtnMission(form)->isEnabled());  // the document has levels
        const std::string one = f.file("LEVEL01.RDL", "new level one");
        QDir().mkpath(f.files.path("up"));
        const std::string caps = f.files.dir.file("up/LEVEL02.RDL");
        yaxtest::writeText(caps, "new two");

        // LEVEL01.RDL is stored as level01.rdl and replaces that entry in place: no new level.
        f.dlg.choose(q(one));
        // The answer has to be queued before this call, because the file dialog is asked for and
        // answered inside it.
        form.BtnAddClick();
        const yaxui::FileDialogSpec request = f.dlg.shown.last().file;
        QCOMPARE(request.objectName, QString("AddResDlg"));
        QCOMPARE(request.title, QString("Add/replace resource"));
        QCOMPARE(request.filter, QString("All files (*.*)|*.*|Descent levels (*.rdl)|*.rdl"));
        QCOMPARE(f.doc->count(), std::size_t(2));
        QCOMPARE(f.doc->entries()[0]->SourcePath, one);
        // The size is that of the new file: "new level one" has 13 characters, where the old data
        // had 3. The entry keeps its index 0.
        QCOMPARE(f.doc->entries()[0]->Size, 13);
        QCOMPARE(f.doc->mission().Levels, std::vector<std::string>{"level01.rdl"});
        QVERIFY(f.doc->isModified());
        QVERIFY2(lines(*hogResList(form)).contains("rdl\tlevel01.rdl\t\t\t\t\t13\tR"),
                 qPrintable(lines(*hogResList(form)).join('|')));
        QCOMPARE(hogResList(form)->selectedRows(), QList<int>{0});

        // An entry stored in capitals is not matched: a second entry and a new level.
        f.dlg.choose(q(caps));
        form.BtnAddClick();
        QCOMPARE(f.doc->count(), std::size_t(3));
        // The new name is stored in small letters and LEVEL02.RDL stays at index 1, so the HOG now
        // holds two entries that differ only in case.
        QCOMPARE(f.doc->entries()[2]->Name, std::string("level02.rdl"));
        QCOMPARE(f.doc->mission().Levels, (std::vector<std::string>{"level01.rdl", "level02.rdl"}));
        QVERIFY(BtnMission(form)->isEnabled());

        // A song is read into memory and shows "R" until the document is saved.
        writeSongFile(f.files.dir.file("Game01.HMP"));
        f.dlg.choose(f.files.path("Game01.HMP"));
        form.BtnAddClick();
        QCOMPARE(f.doc->songs().size(), std::size_t(1));
        QVERIFY(f.doc->songs()[0]->Song);
        // value(0) gives an empty string when no line matches, so a missing song fails the check
        // instead of reading past the end of the list.
        QVERIFY(lines(*hogResList(form)).filter("game01.hmp").value(0).endsWith("\tR"));
        f.doc->save(f.files.path("saved.hog"));
        // Nothing is called on the form between the save and this check, so the open list has to
        // follow the document by itself. With the mark gone, the line ends in the tab before the
        // empty last column.
        QVERIFY(lines(*hogResList(form)).filter("game01.hmp").value(0).endsWith("\t"));

        // A name the entry field cannot hold is refused and nothing is added.
        const auto before = f.doc->count();
        // The flag is cleared here so that the checks below can tell a refused file from one that
        // still marked the document as changed.
        f.doc->setModified(false);
        f.dlg.choose(q(f.file("thirteen.char", "x")));
        form.BtnAddClick();
        QVERIFY(f.dlg.log().last().startsWith("error: "));
        // "thirteen.char" has 13 characters, one more than fits, so this tests the exact limit.
        QVERIFY(f.dlg.log().last().contains("\"thirteen.char\" is longer than the 12 characters"));
        QCOMPARE(f.doc->count(), before);
        QVERIFY(!f.doc->isModified());

        // A damaged song is refused with its file's name; nothing changes.
        for (const std::string& damaged : {std::string("HMIMIDIP"), std::string(900, 'x')}) {
            // One text is only eight bytes long, the other is 900 bytes of the wrong content, so a
            // check of the length alone would not refuse both.
            const std::string bad = f.file("bad.hmp", damaged);
            f.dlg.choose(q(bad));
            form.BtnAddClick();
            QVERIFY(f.dlg.log().last().startsWith("error: "));
            QVERIFY2(f.dlg.log().last().contains(q(bad)), qPrintable(f.dlg.log().last()));
            QCOMPARE(f.doc->count(), before);
            QVERIFY(!f.doc->isModified());
        }

        // Several files picked at once are one step; a refused one does not stop the others.
        f.dlg.choose(q(f.file("one.txt", "1")) + '\n' + q(f.file("thirteen.char", "x")) + '\n' +
                     q(f.file("two.txt", "22")));
        // The scripted dialog takes several picks as one string with a newline between the paths.
        form.BtnAddClick();
        QCOMPARE(f.doc->count(), before + 2);
        // The undo text counts the files that were added, 2, and not the 3 that were picked. A
        // single undo then removes both.
        QCOMPARE(f.doc->undoStack().undoText(), QString("Add/Replace 2 files"));
        QVERIFY(f.dlg.log().last().contains("\"thirteen.char\" is longer than the 12 characters"));
        f.doc->undoStack().undo();
        QCOMPARE(f.doc->count(), before);

        // Cancelled: nothing.
        f.dlg.cancelNextDialog();
        form.BtnAddClick();
        QCOMPARE(f.doc->count(), before);
    }

    void deleteRemovesSelectedEntriesTheirSongsAndLevels() {
        // The song's bytes must exist before the fixture is built, since its constructor writes
        // the HOG at once. They are therefore made in a separate folder.
        Workspace songs;
        writeSongFile(songs.dir.file("s.hmp"));
        Fixture f({{"level01.rdl", "1"},
                   {"game01.hmp", yaxtest::readText(songs.dir.file("s.hmp"))},
                   {"a.txt", "a"}});
        THogResForm form(nullptr, *f.doc, f.ws);
        form.show();
        QCOMPARE(f.doc->mission().Levels, std::vector<std::string>{"level01.rdl"});
        // Taking the last line out of the selection (Ctrl+click) selects the current line again.
        selectOnly(*hogResList(form), 2);
        // The click goes to the viewport, which receives the list's mouse events and in whose
        // coordinates visualRect answers. Ctrl toggles the line, so an ordinary multiple selection
        // would be empty afterwards.
        QTest::mouseClick(hogResList(form)->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          hogResList(form)->visualRect(hogResList(form)->indexOfRow(2)).center());
        QCOMPARE(hogResList(form)->selectedRows(), QList<int>{2});
        QCOMPARE(int(hogResList(form)->selectedRows().size()), 1);
        QVERIFY(Delete1(form)->isEnabled());

        // The list is sorted while the entries keep the order of the file, so indices cannot be
        // used as rows. By type, hmp, rdl and txt put entry 0 on row 1 and entry 1 on row 0.
        selectOnly(*hogResList(form), hogResList(form)->rowOf(f.doc->entries()[0].get()));
        hogResList(form)->selectRow(hogResList(form)->rowOf(f.doc->entries()[1].get()));
        QCOMPARE(int(hogResList(form)->selectedRows().size()), 2);
        form.Delete1Click();
        QCOMPARE(f.doc->count(), std::size_t(1));
        QVERIFY(f.doc->songs().empty());
        QVERIFY(f.doc->mission().Levels.empty());
        QVERIFY(!BtnMission(form)->isEnabled());
        // The remaining line is selected automatically, which is why the next Delete needs no
        // selection of its own.
        QCOMPARE(hogResList(form)->selectedRows(), QList<int>{0});

        // The last line: an empty list, Save and Delete off.
        form.Delete1Click();
        QCOMPARE(hogResList(form)->count(), 0);
        QVERIFY(!BtnSave(form)->isEnabled());
        QVERIFY(!Delete1(form)->isEnabled());
        QVERIFY(f.doc->isModified());
    }

    void saveWritesEntriesAndRefusesNamesThatAreNoPlainFileNames() {
        // A HOG with hostile names, built by hand: the core's writer stores them as they are.
        Fixture f({{"a.txt", "alpha"}, {"../evil.txt", "evil"}, {"b.txt", "beta"}, {"c\x1b[2J", "ctl"}});
        THogResForm form(nullptr, *f.doc, f.ws);
        form.show();
        // Turns an index into the document's entries into the row where the sorted list shows it.
        auto rowOf = [&](int entry) { return hogResList(form)->rowOf(f.doc->entries()[entry].get()); };

        // One line: the save dialog, preset with the entry's name.
        const QString target = f.files.path("one.out");
        selectOnly(*hogResList(form), rowOf(0));
        f.dlg.choose(target);
        form.BtnSaveClick();
        QCOMPARE(f.dlg.shown.last().file.objectName, QString("SaveResDlg"));
        QCOMPARE(f.dlg.shown.last().file.title, QString("Save resource"));
        QCOMPARE(f.dlg.shown.last().file.filter, QString("All files (*.*)|*.*"));
        QCOMPARE(f.dlg.shown.last().file.fileName, QString("a.txt"));
        QCOMPARE(yaxtest::readText(s(target)), std::string("alpha"));

        // One hostile line: refused with its name, no dialog.
        selectOnly(*hogResList(form), rowOf(1));
        const int boxes = f.dlg.shown.size();
        form.BtnSaveClick();
        // Exactly one more box, the message itself. A save dialog opened before the refusal would
        // have made it two.
        QCOMPARE(f.dlg.shown.size(), boxes + 1);
        QCOMPARE(f.dlg.log().last(),
                 QString("information: entry \"../evil.txt\" is not a plain file name; not saved"));

        // All lines into a folder: the plain names are written, the others named and refused.
        QDir().mkpath(f.files.path("out"));
        setSaveDir(f.files.path("out"));
        const QString cwd = QDir::currentPath();
        selectAll(*hogResList(form));
        // The hook is set before the save starts, because the folder dialog runs inside
        // BtnSaveClick and the test gets no turn until it closes.
        whenModal([](QDialog* d) {
            if (auto* save = qobject_cast<TSaveForm*>(d)) control<QPushButton>(save, "btnOk")->click();
        });
        form.BtnSaveClick();
        // Saving into a chosen folder must leave the process's working directory alone, as
        // relative paths elsewhere depend on it.
        QCOMPARE(QDir::currentPath(), cwd);
        QCOMPARE(yaxtest::readText(f.files.dir.file("out/a.txt")), std::string("alpha"));
        QCOMPARE(yaxtest::readText(f.files.dir.file("out/b.txt")), std::string("beta"));
        QCOMPARE(QDir(f.files.path("out")).entryList(QDir::Files), QStringList({"a.txt", "b.txt"}));
        // Joined to the folder without a check, out/../evil.txt would land here, one level above
        // out.
        QVERIFY(!yax::fileExists(f.files.dir.file("evil.txt")));
        const QStringList log = f.dlg.log();
        QCOMPARE(log.filter("\"../evil.txt\" is not a plain file name").size(), 2);  // once alone, once here
        // One refusal from the single save, then two from saving all lines: the name with "../"
        // and the one with the control character.
        QVERIFY(log.filter("is not a plain file name").size() == 3);
        QCOMPARE(log.last(), QString("information: 2 resources saved to disk."));

        // Cancel of the folder dialog saves nothing.
        const int before = f.dlg.shown.size();
        whenModal([](QDialog* d) { d->reject(); });
        form.BtnSaveClick();
        // No box at all may follow a cancel, not even a report of 0 saved resources.
        QCOMPARE(f.dlg.shown.size(), before);
    }

    // The same song is written twice, once by the Save button and once as part of a whole HOG, and
    // the two results are compared byte by byte.
    void aSongInMemoryIsSavedAsTheNextHogSaveWouldWriteIt() {
        Fixture f(std::vector<Blob>{{"readme.txt", "r"}});
        writeSongFile(f.files.dir.file("song.hmp"));
        yax::MusicList songs;
        songs.push_back(std::make_unique<yax::TMusic>());
        songs[0]->Name = "song.hmp";
        songs[0]->DiskName = "song.hmp";
        songs[0]->Song = yax::THMPFile::CreateFromFile(f.files.dir.file("song.hmp"), 0);
        songs[0]->Size = songs[0]->Song->TotalLength;
        f.ws.clipboard().copySongs("", {songs[0].get()});
        // The paste works directly on the entry and song lists, so the document is told of the
        // change by the separate call to markChanged.
        yax::pasteIntoHog(f.ws.clipboard(), f.doc->entries(), f.doc->songs());
        f.doc->markChanged();
        // The source is a placeholder and not a path, so there is no file to copy: the export has
        // to be produced from the song in memory.
        QCOMPARE(f.doc->entries().back()->SourcePath, std::string("dummy"));

        THogResForm form(nullptr, *f.doc, f.ws);
        form.show();
        selectOnly(*hogResList(form), hogResList(form)->rowOf(f.doc->entries().back().get()));
        f.dlg.choose(f.files.path("exported.hmp"));
        form.BtnSaveClick();
        f.doc->save(f.files.path("saved.hog"));
        const yax::HogDocument saved = yax::openHogDocument(f.files.dir.file("saved.hog"));
        const std::string hog = yaxtest::readText(f.files.dir.file("saved.hog"));
        // A reference into saved, which must therefore stay alive until the last check.
        const yax::THogDirEntry& entry = *saved.Entries.back();
        // The entry's position and size cut its data out of the raw HOG, which is compared with
        // the exported file.
        QCOMPARE(yaxtest::readText(f.files.dir.file("exported.hmp")), hog.substr(entry.DataPos, entry.Size));
        // At least 1177 bytes are required, so that two empty or cut-off results cannot pass as
        // equal.
        QVERIFY(entry.Size > 776 + 400);
    }

    void theFilterShowsMatchingNamesAndDroppedFilesAreAdded() {
        std::vector<Blob> blobs;
        for (int i = 1; i <= 30; ++i) blobs.push_back({"level" + std::to_string(i) + ".rdl", "x"});
        blobs.push_back({"briefing.txb", "b"});
        Fixture f(blobs);
        THogResForm form(nullptr, *f.doc, f.ws);
        form.show();
        // The window has to be on screen before the keys are sent, since the test then asks which
        // widget has the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(hogResFilter(form)->hasFocus());
        QTest::keyClicks(hogResFilter(form), "EL17");
        // The capitals "EL17" match inside level17.rdl, so the filter ignores case and finds text
        // anywhere in a name. Only one of the 31 entries fits.
        QCOMPARE(lines(*hogResList(form)), QStringList{"rdl\tlevel17.rdl\t\t\t\t\t\t1\t"});
        QCOMPARE(hogResList(form)->selectedRows(), QList<int>{0});
        // Del in the filter line edits the filter; in the list it deletes the selected entry.
        QTest::keyClick(hogResFilter(form), Qt::Key_Home);
        // With the cursor at the start, Del removes the "E". The remaining "L17" still matches the
        // same entry, so it stays listed and selected for the delete that follows.
        QTest::keyClick(hogResFilter(form), Qt::Key_Delete);
        QCOMPARE(hogResFilter(form)->text(), QString("L17"));
        QCOMPARE(f.doc->count(), std::size_t(31));
        QTest::keyClick(hogResList(form), Qt::Key_Delete);
        QCOMPARE(f.doc->count(), std::size_t(30));
        // The filter still says "L17" and its only match is gone, so the list is empty although 30
        // entries remain.
        QCOMPARE(hogResList(form)->count(), 0);
        QVERIFY(!Delete1(form)->isEnabled());
        hogResFilter(form)->setText("EL1");
        // The filter has matches again, level1.rdl among them, and the first line is selected
        // without a click, which turns Delete on again.
        QCOMPARE(hogResList(form)->selectedRows(), QList<int>{0});
        QVERIFY(Delete1(form)->isEnabled());
        hogResFilter(form)->setText("nothing like it");
        QCOMPARE(hogResList(form)->count(), 0);
        // Save follows the lines shown, not the document, which still has 30 entries.
        QVERIFY(!BtnSave(form)->isEnabled());
        hogResFilter(form)->clear();
        QCOMPARE(hogResList(form)->count(), 30);

        const std::string dropped = f.file("NEWLEVEL.RDL", "new");
        QMimeData data;
        // One local file and one web address: only the file may be added, which takes the count
        // from 30 to 31.
        data.setUrls({QUrl::fromLocalFile(q(dropped)), QUrl("https://example.com/x.rdl")});
        QWidget* target = hogResList(form)->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QCOMPARE(f.doc->count(), std::size_t(31));
        QCOMPARE(f.doc->entries().back()->Name, std::string("newlevel.rdl"));
        QCOMPARE(f.doc->mission().Levels.back(), std::string("newlevel.rdl"));
        QVERIFY(f.doc->isModified());
    }

    void missionDetails() {
        Fixture f({{"level01.rdl", "1"}, {"level02.rdl", "2"}, {"level03.rdl", "3"}});
        // A reference to the document's own fields, so each block below starts from what the block
        // before it stored.
        yax::MissionFields& m = f.doc->mission();
        m.MissionType = "Anarchy";
        m.Comments = {"  indented", "second"};
        m.MsnModified = false;
        {
            TMsnForm form(nullptr, *f.doc);
            QCOMPARE(form.objectName(), QString("MsnForm"));
            QCOMPARE(form.windowTitle(), QString("Mission Details"));
            QCOMPARE(form.property("helpContext").toInt(), 205);
            QCOMPARE(control<QLineEdit>(form, "msnName")->maxLength(), 21);
            QVERIFY(control<QRadioButton>(form, "msnTypeNormal")->isChecked());  // "Anarchy" is not "anarchy"
            QCOMPARE(control<QRadioButton>(form, "msnTypeNormal")->text(), QString("Normal or Anarchy"));
            QCOMPARE(control<QRadioButton>(form, "msnTypeAnarchy")->text(), QString("Anarchy only"));
            QCOMPARE(control<QListWidget>(form, "msnOrderList")->count(), 3);
            QCOMPARE(control<QPlainTextEdit>(form, "msnComments")->toPlainText(),
                     QString("  indented\nsecond"));
            QVERIFY(!control<QToolButton>(form, "msnOrderUp")->isEnabled());
            QVERIFY(control<QToolButton>(form, "msnOrderDown")->isEnabled());
            QCOMPARE(control<QToolButton>(form, "msnOrderUp")->accessibleName(), QString("Move level up"));
            // On the first of three levels only Down is on; on the last, only Up.
            control<QListWidget>(form, "msnOrderList")->setCurrentRow(2);
            QVERIFY(control<QToolButton>(form, "msnOrderUp")->isEnabled());
            QVERIFY(!control<QToolButton>(form, "msnOrderDown")->isEnabled());
            // Done without a change stores nothing.
            control<QPushButton>(form, "BtnOk")->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QVERIFY(!m.MsnModified);
            // The dialog showed this type as Normal, yet the unusual spelling stays, because
            // nothing was edited. In the next block a change is made and "normal" is stored in its
            // place.
            QCOMPARE(m.MissionType, std::string("Anarchy"));
        }
        {
            // Up and down again is still a change; Done stores every field.
            TMsnForm form(nullptr, *f.doc);
            form.show();
            control<QListWidget>(form, "msnOrderList")->setCurrentRow(1);
            control<QToolButton>(form, "msnOrderUp")->click();
            QCOMPARE(control<QListWidget>(form, "msnOrderList")->item(0)->text(), QString("level02.rdl"));
            // The current row moves with the level, so pressing Down next takes the same level
            // back to its old place.
            QCOMPARE(control<QListWidget>(form, "msnOrderList")->currentRow(), 0);
            QVERIFY(!control<QToolButton>(form, "msnOrderUp")->isEnabled());
            control<QToolButton>(form, "msnOrderDown")->click();
            QCOMPARE(control<QListWidget>(form, "msnOrderList")->item(0)->text(), QString("level01.rdl"));
            control<QPushButton>(form, "BtnOk")->click();
            QVERIFY(m.MsnModified);
            QCOMPARE(m.MissionType, std::string("normal"));
            QCOMPARE(m.Levels, (std::vector<std::string>{"level01.rdl", "level02.rdl", "level03.rdl"}));
            QCOMPARE(m.Comments, (std::vector<std::string>{"  indented", "second"}));
        }
        // Cleared again, because the block before stored a change and the Cancel test needs to see
        // that the flag stays off.
        m.MsnModified = false;
        {
            // A 22nd character is refused; Cancel stores nothing after edits.
            TMsnForm form(nullptr, *f.doc);
            form.show();
            control<QLineEdit>(form, "msnName")->clear();
            QTest::keyClicks(control<QLineEdit>(form, "msnName"), "ABCDEFGHIJKLMNOPQRSTUVW");
            // 23 letters are typed, A to W, and the field keeps the first 21, up to U.
            QCOMPARE(control<QLineEdit>(form, "msnName")->text(), QString("ABCDEFGHIJKLMNOPQRSTU"));
            control<QRadioButton>(form, "msnTypeAnarchy")->click();
            control<QPlainTextEdit>(form, "msnComments")->setPlainText("new comment\n");
            control<QPushButton>(form, "BtnCancel")->click();
            QCOMPARE(form.result(), int(QDialog::Rejected));
            QVERIFY(!m.MsnModified);
            QCOMPARE(m.MissionName, std::string("untitled"));
        }
        {
            TMsnForm form(nullptr, *f.doc);
            // Typed, as the user changes it.
            control<QLineEdit>(form, "msnName")->clear();
            QTest::keyClicks(control<QLineEdit>(form, "msnName"), "Moon Base");
            control<QRadioButton>(form, "msnTypeAnarchy")->click();
            control<QPlainTextEdit>(form, "msnComments")->setPlainText("one\n\ntwo\n");
            control<QPushButton>(form, "BtnOk")->click();
            QCOMPARE(m.MissionName, std::string("Moon Base"));
            QCOMPARE(m.MissionType, std::string("anarchy"));
            // The empty line in the middle is kept, but the newline at the end does not add a
            // fourth, empty comment.
            QCOMPARE(m.Comments, (std::vector<std::string>{"one", "", "two"}));
        }
        {
            // A longer name from the file survives a change elsewhere; the edit does not select
            // its text when Tab brings the focus to it.
            m.MissionName = "The Thirty Character Long Name";
            TMsnForm form(nullptr, *f.doc);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // Two steps back from this button reach the name field, so a change of the tab order
            // changes the number of Backtabs needed.
            control<QPushButton>(form, "BtnOk")->setFocus();
            QTest::keyClick(&form, Qt::Key_Backtab);
            QTest::keyClick(&form, Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(form, "msnName"));
            QVERIFY(!control<QLineEdit>(form, "msnName")->hasSelectedText());
            control<QListWidget>(form, "msnOrderList")->setCurrentRow(1);
            control<QToolButton>(form, "msnOrderUp")->click();
            control<QPushButton>(form, "BtnOk")->click();
            // The name has 30 characters and the field holds 21, so storing the field's text on
            // every Done would cut it. Here only the level order was changed.
            QCOMPARE(m.MissionName, std::string("The Thirty Character Long Name"));
        }
        // A single level: both arrows off.
        Fixture one(std::vector<Blob>{{"level01.rdl", "1"}});
        TMsnForm single(nullptr, *one.doc);
        QVERIFY(!control<QToolButton>(single, "msnOrderUp")->isEnabled());
        QVERIFY(!control<QToolButton>(single, "msnOrderDown")->isEnabled());

        // The HOG Manager's button opens it on the document.
        THogResForm manager(nullptr, *f.doc, f.ws);
        manager.show();
        QString opened;
        // Set before the click, since the mission dialog runs inside it; its name is noted while
        // it is open and checked afterwards.
        whenModal([&](QDialog* d) { opened = d->objectName(); });
        BtnMission(manager)->click();
        QCOMPARE(opened, QString("MsnForm"));
    }
};

// Supplies main() with a QApplication and runs the slots. The include after it brings in the
// meta-object code, which a Q_OBJECT class defined in a source file needs.
QTEST_MAIN(HogManagerTest)
#include "HogManagerTest.moc"

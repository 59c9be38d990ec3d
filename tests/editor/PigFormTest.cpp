// The PIG patch document window: opening, saving and closing through the main window, the
// pop-up Paste and its clipboard rules, and applying a patch to the main PIG from the editor.
#include <sys/stat.h>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "DescHogF.h"
#include "DescPigF.h"
#include "DescSoun.h"
#include "DescText.h"
#include "EditorTestSupport.h"
#include "Help.h"
#include "ListBoxT.h"
#include "ManagerControls.h"
#include "Pig.h"
#include "PigBuilder.h"
#include "ResourceClipboard.h"
#include "ResourceEdit.h"

using namespace edtest;
using yaxui::Answer;
using yaxui::ScriptedDialogs;

namespace {

// The text follows the document's file name in the close question. The carriage returns are its
// line breaks: two put an empty line under the name, one parts the two sentences.
const char* const kChangedQuestion = "\r\rPIG resources have changed.\rSave PIG patch file before closing?";

// A main window on descent.hog and descent.pig (layout 1.4) of a fresh folder.
struct MainFixture : MainWindowFixture {
    // The text in recent goes in after the MainPIG line, so it has to open with its own section
    // header, or its keys would belong to [Descent Files]. The files and the ini are written
    // before start(), so the window comes up on them.
    explicit MainFixture(const std::string& recent = "") {
        files.writeMainFiles();
        files.writeIni("[Descent Files]\nMainPIG=" + files.dir.file("descent.pig") + "\n" + recent);
        start();
    }
    // Fixes the base fixture's template to the patch window, so the tests need no cast. Tests that
    // depend on the right window being in front check the result for null first.
    TPigForm* active() const { return MainWindowFixture::active<TPigForm>(); }
};

// Puts images of the main PIG (by index) on the clipboard and tells the windows, as the Image
// Manager's Copy does.
void copyMainImages(yaxui::Workspace& ws, std::initializer_list<int> indexes) {
    // The clipboard is given the whole image list besides the chosen pointers, since one chosen
    // frame can bring in the rest of its animation. The indexes are not checked, so they have to
    // lie inside the main PIG's list. An empty list is allowed and stands for Copy with nothing
    // selected.
    yaxui::PigDoc& pig = *ws.mainPig();
    std::vector<const yax::TTexture*> chosen;
    for (int i : indexes) chosen.push_back(pig.images()[i].get());
    ws.clipboard().copyImages(yax::location(pig.core()), pig.images(), chosen);
    ws.notifyClipboardChanged();
}

// Sounds have no frames to look up, so only the chosen records are passed, not the full list. As
// with images, the windows are told last, when the clipboard already has its new content.
void copyMainSounds(yaxui::Workspace& ws, std::initializer_list<int> indexes) {
    yaxui::PigDoc& pig = *ws.mainPig();
    std::vector<const yax::TSound*> chosen;
    for (int i : indexes) chosen.push_back(pig.sounds()[i].get());
    ws.clipboard().copySounds(yax::location(pig.core()), chosen);
    ws.notifyClipboardChanged();
}

// The row of a manager's list that shows the resource of this name.
int rowNamed(const TListBoxTabs& list, const QString& name) {
    // A row's text is split at its tabs and a column has to equal the name once its padding is
    // trimmed. So "img4" does not find a row showing "img40", and the first matching row wins.
    for (int row = 0; row < list.count(); ++row)
        for (const QString& column : list.lineText(row).split('\t'))
            if (column.trimmed() == name) return row;
    // No row has this number, so copyLines can tell a name that is not listed from row 0.
    return -1;
}

// Copy in a manager: the lines of these names selected, as clicks and Ctrl+clicks do.
bool copyLines(TListBoxTabs& list, const QStringList& names, const std::function<void()>& copy) {
    // The rows are looked up before the selection is touched: one unknown name gives false, with
    // the list as it was and copy not called. The names must not be empty, as the first row
    // becomes the current one.
    QList<int> rows;
    for (const QString& name : names) rows << rowNamed(list, name);
    if (rows.contains(-1)) return false;
    // The old selection goes first, so that copy sees just the named lines. The current row is set
    // next, like a plain click, and each row is then added to the selection like a Ctrl+click.
    list.clearSelection();
    list.setCurrentRow(rows.first());
    for (int row : rows) list.selectRow(row);
    copy();
    return true;
}

// Images come first and sounds after them, each in document order, so the result shows order
// within a kind but not whether an image was pasted before a sound. An image's key is its name and
// its frame byte as three decimal digits: "door" with byte 1 gives "door001". A sound goes by its
// name alone.
QStringList keys(yaxui::PigDoc& doc) {
    QStringList out;
    for (const auto& image : doc.images()) out << q(image->key());
    for (const auto& sound : doc.sounds()) out << q(sound->Name);
    return out;
}

// Gives 0 when the file can't be examined. Two absent files would therefore compare equal, so a
// caller should take at least one number while its file is known to exist.
ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

// Each test builds its own folder and windows, so the tests share no documents. Dialog answers are
// queued in f.dlg before the action that asks for them, in the order of the questions. A slot
// ending in _data fills the table for the test of the same name, which Qt runs once per row.
// Closing a changed document asks a question, so tests that end with one open clear its modified
// flag.
class PigFormTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the name holds for all of them.
    void initTestCase() { QApplication::setApplicationDisplayName("YAX"); }

    void aNewWindowShowsItsBarAndStacksBelowTheOthers() {
        MainFixture f;
        f.form->resize(700, 400);
        control<QAction>(*f.form, "newPigFile2")->trigger();
        TPigForm* first = f.active();
        QVERIFY(first);
        // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it unexpanded, so
        // it belongs to the expected text for changed and unchanged documents alike.
        QCOMPARE(first->windowTitle(), QString("untitled[*]"));
        QCOMPARE(control<QLabel>(first, "numPigRes")->text(), QString("0"));
        QCOMPARE(control<QLabel>(first, "Label1")->text(), QString("PIG Resources:"));
        QCOMPARE(first->size(), QSize(417, 20));
        QCOMPARE(yaxui::helpContextOf(first), 103);
        QCOMPARE(control<QToolButton>(first, "speedImages")->toolTip(), QString("Image Manager"));
        QCOMPARE(control<QToolButton>(first, "speedImages")->statusTip(), QString("Manage images"));
        QCOMPARE(control<QToolButton>(first, "speedSounds")->accessibleName(), QString("Sound Manager"));
        QCOMPARE(control<QAction>(first, "Paste1")->text(), QString("&Paste"));
        QCOMPARE(control<QAction>(first, "Paste1")->shortcut(), QKeySequence("Ctrl+V"));
        // The commands follow the kind of the active document window: with a patch in front the
        // patch commands are on, while saving a HOG file stays off.
        QVERIFY(control<QAction>(*f.form, "savePigFile2")->isEnabled());
        QVERIFY(control<QAction>(*f.form, "savePigFileAs2")->isEnabled());
        QVERIFY(control<QToolButton>(*f.form, "speedSavePig2")->isEnabled());
        QVERIFY(control<QAction>(*f.form, "applyPigFile2")->isEnabled());
        QVERIFY(!control<QAction>(*f.form, "saveHogFile2")->isEnabled());
        // The apply command closes the patch group; its mnemonic is its own in the File menu.
        const QList<QAction*> items = control<QMenu>(*f.form, "File1")->actions();
        // The +1 also guards against both actions being absent from the menu: indexOf would give
        // -1 for each, and -1 does not equal -1 + 1.
        QCOMPARE(items.indexOf(control<QAction>(*f.form, "applyPigFile2")),
                 items.indexOf(control<QAction>(*f.form, "savePigFileAs2")) + 1);
        QCOMPARE(control<QAction>(*f.form, "applyPigFile2")->text(), QString("Apply PIG Patch to &Game"));
        for (QAction* item : items)
            if (item != control<QAction>(*f.form, "applyPigFile2"))
                QVERIFY2(!item->text().contains("&G", Qt::CaseInsensitive), qPrintable(item->text()));

        control<QToolButton>(*f.form, "speedNewPig2")->click();
        TPigForm* second = f.active();
        QVERIFY(second && second != first);
        // The form sits inside a QMdiSubWindow, and it is this parent that has the position in the
        // client area and the title bar buttons.
        QWidget* sub1 = first->parentWidget();
        QWidget* sub2 = second->parentWidget();
        QCOMPARE(sub1->pos(), QPoint(0, 0));
        // The offset is the full height of the sub-window with its frame, not the 20 pixels of the
        // form, so the second window starts just where the first one ends.
        QCOMPARE(sub2->pos(), QPoint(0, sub2->height()));
        QVERIFY(!(sub2->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(sub2->windowFlags() & Qt::WindowMinimizeButtonHint));
        // The screenshot needs a window that is really on the screen, and showing it takes a few
        // turns of the event loop.
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        saveScreenshot(*f.form, "pig-patch-windows");
        control<QMenu>(*f.form, "File1")->popup(f.form->mapToGlobal(QPoint(0, 20)));
        // popup() returns at once, unlike exec(), so the menu has to be waited for before it can
        // be captured.
        QTRY_VERIFY(control<QMenu>(*f.form, "File1")->isVisible());
        saveScreenshot(*control<QMenu>(*f.form, "File1"), "pig-patch-file-menu");
        control<QMenu>(*f.form, "File1")->close();

        // The last window closed takes the patch commands with it.
        control<QMdiArea>(*f.form, "ClientArea")->closeAllSubWindows();
        // Closed sub-windows may be deleted only when the event loop runs again, so the count is
        // polled. The same holds below for the documents, which go with their windows.
        QTRY_COMPARE(f.windowCount(), 0);
        QVERIFY(!control<QAction>(*f.form, "savePigFile2")->isEnabled());
        QVERIFY(!control<QAction>(*f.form, "applyPigFile2")->isEnabled());
        QTRY_COMPARE(f.workspace().documents().size(), 0);
    }

    void theSamePatchFileTwiceFocusesItsWindow() {
        MainFixture f;
        // Three images and two sounds, which the window's label has to add up to 5.
        writePig(f.files.dir.file("mod.yax"), 3, 2, false);
        const QString path = f.files.path("mod.yax");
        f.dlg.choose(path);
        control<QAction>(*f.form, "openPigFile2")->trigger();
        TPigForm* window = f.active();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), path + "[*]");
        QCOMPARE(control<QLabel>(window, "numPigRes")->text(), QString("5"));
        QVERIFY(!window->document().isModified());
        QCOMPARE(recentItemTexts(*f.form), QStringList({"&1 " + path}));
        // Kept to show at the end that opening, focusing and a failed open leave the patch file's
        // bytes alone.
        const yaxtest::Bytes before = yaxtest::readFile(s(path));

        // A new window is put in front first. Without it the patch window would still be active,
        // and the check that opening its file again brings it forward would pass by itself.
        control<QAction>(*f.form, "newPigFile2")->trigger();
        QVERIFY(f.active() != window);
        f.dlg.choose(path);
        control<QAction>(*f.form, "openPigFile2")->trigger();
        QCOMPARE(f.active(), window);
        control<QAction>(*f.form, "newPigFile2")->trigger();
        // The recent list has to find the open document too. The three windows counted next are
        // the patch and the two untitled ones.
        recentItems(*f.form)[0]->trigger();
        QCOMPARE(f.active(), window);
        QCOMPARE(f.windowCount(), 3);
        QCOMPARE(f.workspace().documents().size(), 3);

        // The open dialog's settings; a file that is no PIG patch file is told by name.
        const yaxui::ShownDialog& open = f.dlg.shown.first();
        // The first dialog shown is the one from the first open. The reference is read here,
        // before the next dialog adds an entry to the list.
        QCOMPARE(open.file.objectName, QString("openPigDlg"));
        QCOMPARE(open.file.title, QString("Open PIG patch file"));
        QCOMPARE(open.file.filter, QString("PIG patch files (*.yax)|*.yax"));
        yaxtest::writeText(f.files.dir.file("notes.yax"), "hello");
        f.dlg.choose(f.files.path("notes.yax"));
        control<QAction>(*f.form, "openPigFile2")->trigger();
        // Still the three windows from before: the refused file got none, not even an empty one.
        QCOMPARE(f.windowCount(), 3);
        QCOMPARE(f.dlg.log().last(), "error: " + f.files.path("notes.yax") + " is not a PIG patch file");
        QCOMPARE(yaxtest::readFile(s(path)), before);
    }

    void aRecentPatchFileOpensOrIsReportedAndRemoved() {
        // This Workspace is the test's folder helper, not yaxui::Workspace. It is separate from
        // the fixture's folder because the ini text needs the path before the fixture exists, and
        // it is declared first so that its folder outlives the main window.
        Workspace files;
        writePig(files.dir.file("a.yax"), 1, 1, false);
        MainFixture f("[Recent Files List]\n1=" + files.dir.file("a.yax") +
                      "\n2=" + files.dir.file("gone.yax") + "\n");
        // Index 1 is the second entry, the file that was not written. Once it is removed, the
        // remaining entry has to keep the number 1 in the menu.
        recentItems(*f.form)[1]->trigger();
        QCOMPARE(f.dlg.log(), QStringList({"error: " + files.path("gone.yax") + " does not exist"}));
        QCOMPARE(recentItemTexts(*f.form), QStringList({"&1 " + files.path("a.yax")}));
        recentItems(*f.form)[0]->trigger();
        QVERIFY(f.active());
        QCOMPARE(f.active()->document().fileName(), files.path("a.yax"));
        QCOMPARE(control<QLabel>(f.active(), "numPigRes")->text(), QString("2"));
    }

    void aLayout10MainPigOpensAsAPatchDocumentWithAllItsResources() {
        MainFixture f;
        writePig(f.files.dir.file("old.pig"), 6, 4, false);
        f.dlg.choose(f.files.path("old.pig"));
        control<QAction>(*f.form, "openPigFile2")->trigger();
        TPigForm* window = f.active();
        QVERIFY(window);
        // Six images and four sounds.
        QCOMPARE(control<QLabel>(window, "numPigRes")->text(), QString("10"));
        yaxui::PigDoc& doc = pigDocOf(window);
        QCOMPARE(doc.images().size(), std::size_t(6));
        // The data starts after the two four-byte counts, 17 bytes for each image header and 20
        // for each sound header: 8 + 102 + 80 = 190.
        QCOMPARE(doc.dataStart(), std::int64_t(8 + 17 * 6 + 20 * 4));
        QCOMPARE(q(doc.images()[5]->Name), QString("img5"));
        // A layout 1.4 file passes the test but its first word is no image count.
        f.dlg.choose(f.files.path("descent.pig"));
        control<QAction>(*f.form, "openPigFile2")->trigger();
        // Only the window of old.pig remains, so the failed open added none.
        QCOMPARE(f.windowCount(), 1);
        QCOMPARE(f.dlg.shown.last().kind, yaxui::BoxKind::Error);
        QVERIFY(f.dlg.shown.last().text.contains("descent.pig"));
    }

    // Files that pass the plausibility test but cannot be read: an error naming the file, no
    // window, no document, and the documents already open keep what they hold.
    void aPatchFileThatCannotBeReadIsReportedAndOpensNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The counts promise three images and no sounds, so 3 * 17 = 51 header bytes should
        // follow, but there are only 17: 8 + 17 = 25 in all. The length is given because the text
        // contains zero bytes. The literal is in two pieces because a \x escape would otherwise
        // take the hex digits after it as its own.
        QTest::newRow("ends inside its headers") << QByteArray(
            "\x03\x00\x00\x00\x00\x00\x00\x00"
            "0123456789abcdefg",
            25);
        // No images, and a sound count that reads as -1 when its four bytes are taken as a signed
        // number.
        QTest::newRow("negative sound count") << QByteArray("\x00\x00\x00\x00\xff\xff\xff\xff", 8);
    }
    void aPatchFileThatCannotBeReadIsReportedAndOpensNothing() {
        QFETCH(QByteArray, bytes);
        MainFixture f;
        const QString bad = f.files.path("bad.yax");
        yaxtest::writeFile(s(bad), yaxtest::Bytes(bytes.begin(), bytes.end()));
        // A precondition of the test: a file refused already by this check would never reach the
        // reading of its headers.
        QVERIFY(yax::IsPigFile(s(bad)));
        // A document with one pasted image is open beforehand, so that the failed open has
        // something it could disturb.
        control<QAction>(*f.form, "newPigFile2")->trigger();
        copyMainImages(f.workspace(), {0});
        control<QAction>(f.active(), "Paste1")->trigger();
        TPigForm* kept = f.active();

        f.dlg.choose(bad);
        control<QAction>(*f.form, "openPigFile2")->trigger();
        QCOMPARE(f.dlg.shown.last().kind, yaxui::BoxKind::Error);
        QVERIFY2(f.dlg.shown.last().text.contains(bad), qPrintable(f.dlg.shown.last().text));
        QCOMPARE(f.windowCount(), 1);
        QCOMPARE(f.workspace().documents().size(), 1);
        QCOMPARE(f.active(), kept);
        // The image "img0" with frame byte 0, so the last three zeros are the frame.
        QCOMPARE(keys(pigDocOf(kept)), QStringList({"img0000"}));
        QVERIFY(kept->document().isModified());
        QVERIFY(recentItemTexts(*f.form).isEmpty());
        kept->document().setModified(false);
    }

    void pasteReplacesBySameKeyAndCountsTheResult() {
        Workspace files;
        // The images are built by hand because the test turns on names and frame bytes: two "door"
        // images that differ in the byte, and an "eye" animation.
        yaxtest::TestPig pig;
        pig.images.push_back(yaxtest::plainImage("door", 4, 4, 1));
        pig.images.push_back(yaxtest::plainImage("door", 4, 4, 2, 0x01));  // another frame byte
        // The bytes 0x40 to 0x43 are 64 to 67 in decimal, hence the keys eye064 to eye067 expected
        // below. The image added next has 0x45, so 0x44 is absent and the run ends before it.
        for (int frame = 0; frame < 4; ++frame)
            pig.images.push_back(yaxtest::plainImage("eye", 4, 4, 10 + frame, 0x40 + frame));
        pig.images.push_back(yaxtest::plainImage("eye", 4, 4, 20, 0x45));  // after a gap: no frame of it
        pig.sounds.push_back(yaxtest::testSound("laser", 10, 3));
        yaxtest::writeFile(files.dir.file("main.pig"), yaxtest::buildPig(pig));

        // This test works without a main window: it creates the workspace and the patch windows
        // itself, and so has to delete the windows too. The scripted dialogs are set up first, so
        // they are in place for whatever the workspace asks.
        ScriptedDialogs dlg;
        yaxui::Workspace ws;
        ws.loadMainPig(files.path("main.pig"));
        auto* window = new TPigForm(ws, *ws.newPatchDocument());
        window->show();
        yaxui::PigDoc& doc = pigDocOf(window);

        copyMainImages(ws, {0});
        control<QAction>(window, "Paste1")->trigger();
        control<QAction>(window, "Paste1")->trigger();  // the same image twice: one copy
        QCOMPARE(keys(doc), QStringList({"door000"}));
        QVERIFY(doc.isModified());
        QCOMPARE(control<QLabel>(window, "numPigRes")->text(), QString("1"));

        copyMainImages(ws, {1});  // the same name, another frame byte: another resource
        control<QAction>(window, "Paste1")->trigger();
        QCOMPARE(keys(doc), QStringList({"door000", "door001"}));
        copyMainImages(ws, {0});
        control<QAction>(window, "Paste1")
            ->trigger();  // replaced by removal and appending: it moves to the end
        QCOMPARE(keys(doc), QStringList({"door001", "door000"}));

        // The first frame of an animation brings all four frames.
        copyMainImages(ws, {2});
        // One image was chosen, so the other frames were already added by Copy, and Paste just
        // takes what the clipboard holds.
        QCOMPARE(ws.clipboard().images.size(), std::size_t(4));
        auto* empty = new TPigForm(ws, *ws.newPatchDocument());
        control<QAction>(empty, "Paste1")->trigger();
        QCOMPARE(keys(pigDocOf(empty)), QStringList({"eye064", "eye065", "eye066", "eye067"}));
        QCOMPARE(control<QLabel>(empty, "numPigRes")->text(), QString("4"));

        // The clipboard now holds sounds in place of the frames. The second paste replaces a sound
        // by its name, as it does an image by its key, so the total is 2 + 1 = 3.
        copyMainSounds(ws, {0});
        control<QAction>(window, "Paste1")->trigger();
        control<QAction>(window, "Paste1")->trigger();
        QCOMPARE(keys(doc), QStringList({"door001", "door000", "laser"}));
        QCOMPARE(control<QLabel>(window, "numPigRes")->text(), QString("3"));

        // The pasted records hold their data: the main PIG can go before they are saved.
        ws.loadMainPig(files.path("main.pig"));
        std::filesystem::remove(files.dir.file("main.pig"));
        // The document has no name yet, so saving asks for one, and the answer has to be waiting.
        dlg.choose(files.path("p.yax"));
        window->saveDocument();
        QVERIFY(!doc.isModified());
        const yax::PigContents saved = yax::ReadPatchFile(files.dir.file("p.yax"));
        QCOMPARE(saved.images.size(), std::size_t(2));
        yax::BinaryFile in = yax::BinaryFile::openRead(files.dir.file("p.yax"));
        // The expected bytes are those the main PIG was built with: ten for the sound, and 4 * 4 =
        // 16 for the image. Index 1 is "door000", which moved behind "door001" when it was pasted
        // again.
        QCOMPARE(saved.sounds[0]->readData(in, saved.dataStart), yaxtest::pattern(10, 3));
        QCOMPARE(saved.images[1]->readData(in, saved.dataStart), yaxtest::pattern(16, 1));
        // The windows refer to the workspace, so they go before it does. Deleting is not closing:
        // the second window's document is still changed, yet no question comes up, which the count
        // of unanswered dialogs confirms.
        delete empty;
        delete window;
        QCOMPARE(dlg.unanswered, 0);
    }

    void pasteIsOfferedOnlyForImagesOrSounds_data() {
        // The capital letters are the clipboard's own kinds. The small 'i' is used only in this
        // test, for a copy of images with none selected, and a blank means that nothing is copied.
        QTest::addColumn<char>("kind");
        QTest::addColumn<bool>("offered");
        QTest::newRow("nothing") << ' ' << false;
        QTest::newRow("images") << 'I' << true;
        QTest::newRow("sounds") << 'S' << true;
        QTest::newRow("songs") << 'M' << false;
        QTest::newRow("images, empty") << 'i' << false;
    }
    void pasteIsOfferedOnlyForImagesOrSounds() {
        QFETCH(char, kind);
        QFETCH(bool, offered);
        Workspace files;
        writePig(files.dir.file("main.pig"), 2, 2, false);
        writeHog(files.dir.file("songs.hog"), {{"game01.hmp", "not read"}});
        ScriptedDialogs dlg;
        yaxui::Workspace ws;
        ws.loadMainPig(files.path("main.pig"));
        // Declared after the workspace, so it is destroyed before it.
        TPigForm window(ws, *ws.newPatchDocument());
        window.show();
        window.activateWindow();
        // The shortcut tried further down reaches only an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (kind == 'I') copyMainImages(ws, {0});
        if (kind == 'S') copyMainSounds(ws, {1});
        if (kind == 'M') {
            // No song is really copied: the kind and one record are set by hand, which is enough
            // for the decision on Paste.
            ws.clipboard().ClipboardKind = 'M';  // a song copied in a Music Manager
            ws.clipboard().songs.push_back(std::make_unique<yax::TMusic>());
        }
        if (kind == 'i') {
            copyMainImages(ws, {});  // Copy with nothing selected
            QCOMPARE(ws.clipboard().ClipboardKind, ' ');
        }
        // The copy helpers have already told the windows, but the song was put in directly, so
        // this call is what announces it.
        ws.notifyClipboardChanged();
        popUpMenu(window);
        QCOMPARE(control<QAction>(window, "Paste1")->isEnabled(), offered);
        // Paste is triggered even where it is not offered, and then has to leave the count at 0
        // and the document unmodified.
        control<QAction>(window, "Paste1")->trigger();
        QCOMPARE(pigDocOf(&window).count(), std::size_t(offered ? 1 : 0));
        QCOMPARE(window.document().isModified(), offered);
        QCOMPARE(control<QLabel>(window, "numPigRes")->text(), QString::number(offered ? 1 : 0));
        if (kind == 'I') {
            // The shortcut works in the window without the pop-up.
            copyMainImages(ws, {1});
            ws.notifyClipboardChanged();
            QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
            QTest::keyRelease(&window, Qt::Key_Control);  // no Ctrl held for the tests after this one
            QCOMPARE(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
            QCOMPARE(pigDocOf(&window).count(), std::size_t(2));
            control<QMenu>(window, "PopupMenu1")->popup(window.mapToGlobal(QPoint(100, 10)));
            QTRY_VERIFY(control<QMenu>(window, "PopupMenu1")->isVisible());
            saveScreenshot(*control<QMenu>(window, "PopupMenu1"), "pig-patch-popup");
            control<QMenu>(window, "PopupMenu1")->close();
        }
        window.document().setModified(false);
    }

    // Copy in the main PIG's managers, Paste in the patch window; the managers on the patch
    // document offer Paste only for their own kind, also after the source manager closed.
    void theManagersOpenOnThePatchAndTheClipboardCrossesWindows() {
        MainFixture f;
        yaxui::Workspace& ws = f.workspace();
        {
            // The block ends the manager's life before anything is pasted, so the clipboard has to
            // hold up without the window it was filled from.
            TTextureForm images(f.form.get(), *ws.mainPig(), ws);
            images.setCategory(7);  // Other: the fixture's names have no description
            QVERIFY(copyLines(*TextureListT(images), {"img3", "img4"}, [&] { images.Copy1Click(); }));
        }
        QCOMPARE(ws.clipboard().ClipboardKind, 'I');
        // Images are not offered to a HOG document, and its Paste takes none of them.
        control<QAction>(*f.form, "newHogFile2")->trigger();
        auto* hog = qobject_cast<THogForm*>(activeDocumentWindow(*f.form));
        QVERIFY(hog);
        popUpMenu(hog);
        QVERIFY(!control<QAction>(hog, "Paste1")->isEnabled());
        control<QAction>(hog, "Paste1")->trigger();
        QCOMPARE(control<QLabel>(hog, "numHogRes")->text().trimmed(), QString("0"));
        QVERIFY(!hog->document().isModified());
        control<QMdiArea>(*f.form, "ClientArea")->closeActiveSubWindow();
        // The HOG window has to be gone before the patch window is made. It closes without a
        // question because its Paste changed nothing.
        QTRY_COMPARE(f.windowCount(), 0);

        control<QAction>(*f.form, "newPigFile2")->trigger();
        TPigForm* window = f.active();
        popUpMenu(window);
        QVERIFY(control<QAction>(window, "Paste1")->isEnabled());
        control<QAction>(window, "Paste1")->trigger();
        QCOMPARE(keys(pigDocOf(window)), QStringList({"img3000", "img4000"}));

        // The starting values are the opposite of what is expected, so a callback that never ran,
        // or that met another dialog, makes the checks fail.
        bool imagePaste = false, soundPaste = true;
        int listed = -1;
        // The callback is set up before the click, because the manager is modal and click()
        // returns only when it is closed. The variables taken by reference are read after that.
        whenModal([&](QWidget* dialog) {
            auto* manager = qobject_cast<TTextureForm*>(dialog);
            if (!manager) return;
            imagePaste = Paste1(*manager)->isEnabled();
            manager->setCategory(7);
            // Counted before the deletion, so it has to show both pasted images.
            listed = TextureListT(*manager)->count();
            // Delete in the patch's own Image Manager: the count follows.
            TextureListT(*manager)->setCurrentRow(rowNamed(*TextureListT(*manager), "img4"));
            // Deleting asks for confirmation, so the answer is queued before the call.
            f.dlg.answer(Answer::Yes);
            manager->Delete1Click();
        });
        control<QToolButton>(window, "speedImages")->click();
        QCOMPARE(listed, 2);
        QVERIFY(imagePaste);
        QCOMPARE(keys(pigDocOf(window)), QStringList({"img3000"}));
        QCOMPARE(control<QLabel>(window, "numPigRes")->text(), QString("1"));
        whenModal([&](QWidget* dialog) {
            if (auto* manager = qobject_cast<TSoundForm*>(dialog)) soundPaste = Paste1(*manager)->isEnabled();
        });
        control<QToolButton>(window, "speedSounds")->click();
        QVERIFY(!soundPaste);  // images on the clipboard

        {
            TSoundForm sounds(f.form.get(), *ws.mainPig(), ws);
            sounds.setShowItem(5);
            QVERIFY(copyLines(*soundList(sounds), {"snd6"}, [&] { sounds.Copy1Click(); }));
        }
        popUpMenu(window);
        QVERIFY(control<QAction>(window, "Paste1")->isEnabled());
        whenModal([&](QWidget* dialog) {
            if (auto* manager = qobject_cast<TSoundForm*>(dialog)) {
                soundPaste = Paste1(*manager)->isEnabled();
                // This paste is made inside the Sound Manager, not in the patch window. It has to
                // reach the same document and bring the window's count up to date: one image and
                // one sound.
                manager->Paste1Click();
            }
        });
        control<QToolButton>(window, "speedSounds")->click();
        QVERIFY(soundPaste);
        QCOMPARE(keys(pigDocOf(window)), QStringList({"img3000", "snd6"}));
        QCOMPARE(control<QLabel>(window, "numPigRes")->text(), QString("2"));
        QVERIFY(window->document().isModified());
        window->document().setModified(false);
    }

    void saveAsPresetsAndSaveTakeTheNewName() {
        MainFixture f;
        control<QAction>(*f.form, "newPigFile2")->trigger();
        TPigForm* window = f.active();
        // One image makes the document modified, so the cancelled dialog below can be seen to
        // leave it that way.
        copyMainImages(f.workspace(), {3});
        control<QAction>(window, "Paste1")->trigger();

        // Untitled: Save goes through Save As, which starts with "*.yax" beside the main PIG.
        f.dlg.cancelNextDialog();
        control<QAction>(*f.form, "savePigFile2")->trigger();
        yaxui::FileDialogSpec asked = f.dlg.shown.last().file;
        QCOMPARE(asked.objectName, QString("savePigDlg"));
        QCOMPARE(asked.title, QString("Save PIG patch file"));
        QCOMPARE(asked.filter, QString("PIG patch files (*.yax)|*.yax"));
        QCOMPARE(asked.defaultSuffix, QString("YAX"));
        QCOMPARE(asked.fileName, QString("*.yax"));
        QCOMPARE(asked.directory, q(f.files.dir.path()));
        QVERIFY(window->document().isModified());

        // The target lies in a subfolder so that the presets of the later Save As can be told
        // apart: they have to come from the patch's own path, no longer from the main PIG's
        // folder.
        std::filesystem::create_directory(f.files.dir.file("mods"));
        const QString target = f.files.path("mods/one.yax");
        f.dlg.choose(target);
        control<QAction>(*f.form, "savePigFileAs2")->trigger();
        QCOMPARE(window->windowTitle(), target + "[*]");
        QVERIFY(!window->document().isModified());
        QCOMPARE(recentItemTexts(*f.form), QStringList({"&1 " + target}));
        const yaxtest::Bytes first = yaxtest::readFile(s(target));
        QCOMPARE(yax::ReadPatchFile(s(target)).images.size(), std::size_t(1));

        // Saved: Save writes under its name without a dialog; saving twice gives the same file.
        const int boxes = static_cast<int>(f.dlg.shown.size());
        control<QToolButton>(*f.form, "speedSavePig2")->click();
        QCOMPARE(f.dlg.shown.size(), boxes);
        QCOMPARE(yaxtest::readFile(s(target)), first);
        f.dlg.cancelNextDialog();
        control<QAction>(*f.form, "savePigFileAs2")->trigger();
        asked = f.dlg.shown.last().file;
        QCOMPARE(asked.fileName, QString("one.yax"));
        // For a named document the directory preset ends in a slash, while the untitled one above
        // had none.
        QCOMPARE(asked.directory, q(f.files.dir.file("mods/")));
    }

    void theCloseQuestionSavesKeepsOrLetsGo_data() {
        // The table separates "closes" from "written", as the answers differ in both: No closes
        // without writing, Yes does both, and Cancel or a cancelled Save As does neither.
        QTest::addColumn<bool>("titled");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveAs");  // the Save As dialog's answer; "-" when not asked
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("untitled, yes, save as cancelled")
            << false << int(Answer::Yes) << "" << false << false;
        QTest::newRow("untitled, yes, saved") << false << int(Answer::Yes) << "new.yax" << true << true;
        QTest::newRow("titled, yes") << true << int(Answer::Yes) << "-" << true << true;
        QTest::newRow("titled, no") << true << int(Answer::No) << "-" << true << false;
        QTest::newRow("untitled, cancel") << false << int(Answer::Cancel) << "-" << false << false;
    }
    void theCloseQuestionSavesKeepsOrLetsGo() {
        QFETCH(bool, titled);
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        MainFixture f;
        // The file holds one image and no sound. The test then pastes a sound, so the number of
        // sounds in the file tells whether the document was saved.
        writePig(f.files.dir.file("mod.yax"), 1, 0, false);
        if (titled) {
            f.dlg.choose(f.files.path("mod.yax"));
            control<QAction>(*f.form, "openPigFile2")->trigger();
        } else {
            control<QAction>(*f.form, "newPigFile2")->trigger();
        }
        TPigForm* window = f.active();
        // Taken now, because the document may be gone by the time the question is checked.
        const QString name = window->document().fileName();
        copyMainSounds(f.workspace(), {0});
        control<QAction>(window, "Paste1")->trigger();
        // The index the close question will have. It is 1 where the open dialog was shown before
        // it and 0 for a new document.
        const int before = static_cast<int>(f.dlg.shown.size());
        // The answers are used in order: first the one to the question, then the Save As path. An
        // empty path stands for a cancelled dialog and is passed as it is, since joining it to the
        // folder would make it a real path.
        f.dlg.answer(Answer(answer));
        if (saveAs != "-") f.dlg.choose(saveAs.isEmpty() ? saveAs : f.files.path(s(saveAs)));
        control<QMdiArea>(*f.form, "ClientArea")->closeActiveSubWindow();
        QCOMPARE(f.dlg.shown[before].text, name + kChangedQuestion);
        QCOMPARE(f.dlg.shown[before].kind, yaxui::BoxKind::Confirmation);
        // Each queued answer was used, so no expected dialog stayed away.
        QCOMPARE(f.dlg.pending(), 0);
        if (closes) {
            QTRY_COMPARE(f.windowCount(), 0);
            QTRY_COMPARE(f.workspace().documents().size(), 0);
        } else {
            QCOMPARE(f.windowCount(), 1);
            QVERIFY(f.active()->document().isModified());
        }
        // When nothing was written, a new document has to leave no file behind, while the existing
        // file has to be still without a sound.
        const std::string file = f.files.dir.file(titled ? "mod.yax" : "new.yax");
        if (written)
            QCOMPARE(yax::ReadPatchFile(file).sounds.size(), std::size_t(1));
        else
            QVERIFY(!titled ? !std::filesystem::exists(file) : yax::ReadPatchFile(file).sounds.empty());

        // An unchanged document closes without a question.
        control<QAction>(*f.form, "newPigFile2")->trigger();
        const int asked = static_cast<int>(f.dlg.shown.size());
        control<QMdiArea>(*f.form, "ClientArea")->closeActiveSubWindow();
        QCOMPARE(f.dlg.shown.size(), asked);
        // In the rows that keep the window, the changed document is the active one again after the
        // new one has closed. Its flag is cleared so that the fixture's end asks nothing.
        if (!closes) f.active()->document().setModified(false);
    }

    // Copy images and a sound in the main PIG's managers (one image replaced there, never saved), paste
    // into a new patch document, save it and apply it from the editor: the result is the file
    // yaxpatch makes of a copy, the old file is the backup, and the reloaded main PIG shows the
    // new image and sound pixel for pixel and sample for sample.
    void applyingAPatchGivesWhatYaxpatchGivesAndReloadsTheMainPig() {
        MainFixture f;
        const yax::DescTables tables = yax::DescTables::load(yaxtest::binDir() + "/yax.dat");
        const std::string mainPath = f.files.dir.file("descent.pig");
        const yaxtest::Bytes oldMain = yaxtest::readFile(mainPath);
        const ino_t oldInode = inodeOf(mainPath);
        yaxtest::TempDir other;
        // A second copy of the main PIG from before the change, for the command line tool to
        // patch.
        yaxtest::writeFile(other.file("descent.pig"), oldMain);

        yaxui::PigDoc* pig = f.workspace().mainPig();
        yax::Dib picture = yax::makeDib(4, 2, tables.GameColors(), 0);
        // Both rows get the colour indexes 200, 201, 202 and 203, so a pixel can later be checked
        // by its column alone.
        for (int x = 0; x < 4; ++x)
            picture.row(0)[x] = picture.row(1)[x] = static_cast<std::uint8_t>(200 + x);
        yax::replaceTextureImage(*pig->images()[7], picture);
        yax::replaceSoundData(*pig->sounds()[2], {1, 2, 3, 4, 5});
        // The records were changed directly, not through a manager, so the document has to be
        // told. This flag is what brings up the question about the main PIG's unsaved changes.
        pig->markChanged();
        const std::vector<std::uint8_t> newSound = {1, 2, 3, 4, 5};

        control<QAction>(*f.form, "newPigFile2")->trigger();
        TPigForm* window = f.active();
        {
            TTextureForm images(f.form.get(), *pig, f.workspace());
            images.setCategory(7);
            QVERIFY(copyLines(*TextureListT(images), {"img7", "img9"}, [&] { images.Copy1Click(); }));
        }
        control<QAction>(window, "Paste1")->trigger();
        {
            TSoundForm sounds(f.form.get(), *pig, f.workspace());
            sounds.setShowItem(5);
            QVERIFY(copyLines(*soundList(sounds), {"snd2"}, [&] { sounds.Copy1Click(); }));
        }
        control<QAction>(window, "Paste1")->trigger();
        QCOMPARE(keys(pigDocOf(window)), QStringList({"img7000", "img9000", "snd2"}));

        // Save the patch first (Yes, then Save As); the main PIG's own change is given up (No).
        const QString patchPath = f.files.path("road.yax");
        // Three answers in the order of the dialogs: save the patch, its path, and No for the main
        // PIG. In the log they are entries 0, 1 and 2, with the report as the last.
        f.dlg.answer(Answer::Yes);
        f.dlg.choose(patchPath);
        f.dlg.answer(Answer::No);
        control<QAction>(*f.form, "applyPigFile2")->trigger();
        QCOMPARE(f.dlg.pending(), 0);
        const QStringList log = f.dlg.log();
        QCOMPARE(log[0],
                 "confirm: untitled\r\rPIG resources have changed.\r"
                 "Save PIG patch file before applying it?");
        // The main PIG's question says what No costs.
        QCOMPARE(log[2],
                 QString("confirm: Applying the patch reloads DESCENT.PIG from disk and discards your "
                         "unsaved changes to it. Save them first?"));
        QCOMPARE(log.last(), "information: Old main PIG file saved as " + f.files.path("descent.PI~") +
                                 "\r\rImage patches added: 2\rSound patches added: 1");
        QVERIFY(!window->document().isModified());

        // The tool patches the untouched copy with the same patch file. Comparing the two results
        // byte for byte covers headers, offsets and data together.
        const yaxtest::ProcessResult run =
            yaxtest::runProcess(yaxtest::binDir() + "/yaxpatch", {other.file("descent.pig"), s(patchPath)});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(yaxtest::readFile(mainPath), yaxtest::readFile(other.file("descent.pig")));
        QCOMPARE(yaxtest::readFile(f.files.dir.file("descent.PI~")), oldMain);
        QCOMPARE(inodeOf(f.files.dir.file("descent.PI~")), oldInode);  // the old file itself, linked
        // Guards the comparison above, which would also succeed if neither program had changed its
        // file.
        QVERIFY(yaxtest::readFile(mainPath) != oldMain);

        // The main PIG was read again: its records point into the new file and show the patch.
        yaxui::PigDoc* reloaded = f.workspace().mainPig();
        QVERIFY(!reloaded->isModified());
        QCOMPARE(reloaded->fileName(), q(mainPath));
        const yax::TTexture& image = *reloaded->images()[7];
        // The record holds no replacement of its own, so the pixels checked below really come from
        // the file.
        QVERIFY(!image.isReplaced());
        const yax::Dib shown =
            yax::BuildTextureDIB(yax::location(reloaded->core()), image, tables.GameColors());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) QCOMPARE(int(shown.pixel(x, y)), 200 + x);
        yax::BinaryFile in = yax::BinaryFile::openRead(mainPath);
        QCOMPARE(reloaded->sounds()[2]->readData(in, reloaded->dataStart()), newSound);
        // The sound before the patched one has to read as it was built, which shows that its
        // offset still fits after the data around it changed.
        QCOMPARE(reloaded->sounds()[1]->readData(in, reloaded->dataStart()), yaxtest::pattern(3, 1));
        QVERIFY(!control<QFrame>(*f.form, "mainMeterBar")->isVisible());
        // The gauge's caption went with the work it named.
        QCOMPARE(control<QLabel>(*f.form, "mainStatusBar")->text(), QString());

        // A saved, unchanged patch is applied without a question; the older backup is replaced.
        const yaxtest::Bytes patched = yaxtest::readFile(mainPath);
        // Just one more dialog is expected, the closing report. The patch replaces resources by
        // the same ones, so the main PIG keeps its bytes, and the backup now equals it instead of
        // the first original.
        const int boxes = static_cast<int>(f.dlg.shown.size());
        control<QAction>(*f.form, "applyPigFile2")->trigger();
        QCOMPARE(f.dlg.shown.size(), boxes + 1);
        QCOMPARE(yaxtest::readFile(f.files.dir.file("descent.PI~")), patched);
        QCOMPARE(yaxtest::readFile(mainPath), patched);
    }

    void applyingStopsWhenThePatchIsNotSaved() {
        MainFixture f;
        const yaxtest::Bytes oldMain = yaxtest::readFile(f.files.dir.file("descent.pig"));
        control<QAction>(*f.form, "newPigFile2")->trigger();
        copyMainImages(f.workspace(), {0});
        control<QAction>(f.active(), "Paste1")->trigger();
        // Each of the three attempts leaves the patch changed and untitled, so the next one asks
        // again. In turn they give Yes with the file dialog cancelled, No, and Cancel.
        f.dlg.answer(Answer::Yes);
        f.dlg.cancelNextDialog();  // Save As cancelled
        control<QAction>(*f.form, "applyPigFile2")->trigger();
        f.dlg.answer(Answer::No);  // an untitled patch has no file to apply
        control<QAction>(*f.form, "applyPigFile2")->trigger();
        f.dlg.answer(Answer::Cancel);
        control<QAction>(*f.form, "applyPigFile2")->trigger();
        QCOMPARE(f.dlg.pending(), 0);
        // No to saving an untitled patch tells why nothing happens; a cancelled dialog or Cancel do not.
        QCOMPARE(f.dlg.log().filter("save it first").size(), 1);
        QCOMPARE(yaxtest::readFile(f.files.dir.file("descent.pig")), oldMain);
        // The backup is part of applying, so its absence shows that each attempt stopped before
        // the main PIG was touched.
        QVERIFY(!std::filesystem::exists(f.files.dir.file("descent.PI~")));
        f.active()->document().setModified(false);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PigFormTest)
#include "PigFormTest.moc"

// Undo and redo of every document, through saves; revert of a resource and of a document; the
// Edit menu and the managers' keys.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>
#include <functional>

#include "BinaryFile.h"
#include "Bitmap.h"
#include "DescMusi.h"
#include "DescNewT.h"
#include "DescOthe.h"
#include "DescSoun.h"
#include "DescText.h"
#include "EditMenu.h"
#include "EditorTestSupport.h"
#include "FileError.h"
#include "HogDocument.h"
#include "ListBoxT.h"
#include "ManagerControls.h"
#include "Pig.h"
#include "PigBuilder.h"
#include "ResourceEdit.h"
#include "ResourceRevert.h"
#include "Settings.h"
#include "Workspace.h"

using namespace edtest;
using yaxtest::Bytes;
using yaxtest::TestImage;
using yaxtest::TestPig;
using yaxtest::TestSound;
using yaxui::ScriptedDialogs;

namespace {

// Four images and three sounds, each with a name and content arguments of its own, so a record
// that is lost, swapped or read from the wrong place shows up in a comparison. The sounds differ
// in length too: 50, 51 and 52 bytes.
TestPig smallPig() {
    TestPig pig;
    for (int i = 0; i < 4; ++i)
        pig.images.push_back(yaxtest::plainImage("img" + std::to_string(i), 8, 4, 10 * i));
    for (int i = 0; i < 3; ++i)
        pig.sounds.push_back({"snd" + std::to_string(i), yaxtest::pattern(50 + i, 7 * i)});
    return pig;
}

// Every record with its header and its data as the document reads them: what a save writes.
QStringList contentsOf(const yaxui::PigDoc& doc) {
    QStringList out;
    // Opened afresh on each call, so after a save the data is read from the file as it now stands.
    // For an untitled document it stays unopened and is still handed to readData.
    yax::BinaryFile file;
    if (!doc.untitled()) file = yax::BinaryFile::openRead(doc.dataPath());
    auto hex = [](const std::vector<std::uint8_t>& bytes) {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()))
            .toHex();
    };
    for (const auto& image : doc.images()) {
        const auto header = image->header();
        // The last four header bytes are dropped because an offset shifts whenever an earlier
        // block changes size. With them in, an untouched image would compare as changed after a
        // save.
        std::vector<std::uint8_t> head(header.begin(), header.end() - 4);  // not its offset
        out << "I " + hex(head) + " " + hex(image->readData(file, doc.dataStart()));
    }
    for (const auto& sound : doc.sounds())
        out << "S " + q(sound->Name) + " " + hex(sound->readData(file, doc.dataStart()));
    return out;
}

std::vector<std::uint8_t> filled(std::size_t size, std::uint8_t value) {
    return std::vector<std::uint8_t>(size, value);
}

// A new image of another size, so every later block moves in a saved file.
void replaceImage(yaxui::PigDoc& doc, std::size_t index, std::uint8_t value) {
    // 12 x 6 is 72 pixels against the 32 of the fixture's 8 x 4 images, so the block really
    // changes size.
    const yax::Dib dib = yax::makeDib(12, 6, yax::GameColorTable{}, value);
    yax::replaceTextureImage(*doc.images()[index], dib);
    yax::storeImageSize(*doc.images()[index]);
    // Called last, once the image and its size are both in place: the step recorded here is the
    // state that redo returns to. The text becomes the undo text that tests and menus compare.
    doc.markChanged("Replace image " + q(doc.images()[index]->Name));
}

// A PIG written to a temporary folder and opened in a workspace of its own. The folder is declared
// before the workspace, so it is destroyed after it and the file outlasts the document reading it.
struct PigFixture {
    Workspace files;
    yaxui::Workspace ws;
    ScriptedDialogs dlg;
    // Obtained from the workspace and not deleted here; tests must not use it beyond the fixture's
    // life.
    yaxui::PigDoc* doc = nullptr;
    std::string path;

    explicit PigFixture(bool patch, TestPig pig = smallPig()) {
        yax::RawPalette palette{};
        ws.setTables(yax::DescTables::fromParts({{"", "?", "Other image"}}, {{"", "?", "Other sound"}},
                                                {{"", "?", "Other song"}}, palette));
        // Only the main PIG gets this header offset. A test that rebuilds the expected bytes with
        // buildPig has to set the same value, or the comparison with the saved file fails.
        if (!patch) pig.headerOffset = 10000;
        path = files.dir.file(patch ? "p.yax" : "descent.pig");
        yaxtest::writeFile(path, yaxtest::buildPig(pig));
        doc = patch ? ws.openPatchDocument(q(path)) : ws.loadMainPig(q(path));
    }
};

// The rows of a test run on a patch document and on the main PIG.
void patchAndMainRows() {
    // Shared by the _data slots: Qt Test runs the matching test once per row, and the test fetches
    // the column by this exact name and type.
    QTest::addColumn<bool>("patch");
    QTest::newRow("patch document") << true;
    QTest::newRow("main PIG") << false;
}

}  // namespace

// Test functions build their own files and workspaces, so none depends on what another left
// behind. Most follow one pattern: change the records directly, call markChanged to turn the
// change into a step, then walk the undo stack and compare contents or flags.
class UndoTest : public QObject {
    Q_OBJECT
private slots:
    void everyStepIsWhatItWasWhenDoneUndoneRedoneAndSaved_data() { patchAndMainRows(); }
    void everyStepIsWhatItWasWhenDoneUndoneRedoneAndSaved() {
        QFETCH(bool, patch);
        PigFixture f(patch);
        yaxui::PigDoc& doc = *f.doc;
        using Step = std::pair<QString, std::function<void()>>;
        // The order matters, since steps address records by index: image 1 is replaced while all
        // four exist, the third step leaves only images 0 and 1, and the last one replaces image 0
        // of those two.
        const std::vector<Step> steps = {
            {"Replace image img1", [&] { replaceImage(doc, 1, 3); }},
            {"Adjust volume of sound snd0",
             [&] {
                 // Grows the sound from 50 to 80 bytes, so the blocks behind it have to move in a
                 // saved file.
                 yax::replaceSoundData(*doc.sounds()[0], filled(80, 200));
                 doc.markChanged("Adjust volume of sound snd0");
             }},
            {"Delete 2 images",
             [&] {
                 // Cuts images 2 and 3 of the four, which is why the step name below is built with
                 // a count of 2.
                 doc.images().erase(doc.images().begin() + 2, doc.images().end());
                 doc.markChanged(yaxui::stepName("Delete", 2, "image", "images"));
             }},
            {"Replace image img0", [&] { replaceImage(doc, 0, 9); }},
        };
        // at[k] holds the contents after k steps: at[0] is the file as read and at[4] the state
        // after the last replace. The loops below use the stack position as the index.
        std::vector<QStringList> at{contentsOf(doc)};
        for (const auto& [text, act] : steps) {
            act();
            QCOMPARE(doc.undoStack().undoText(), text);
            at.push_back(contentsOf(doc));
        }
        // Undoing with k = 4 must give at[3], and so on down to at[0].
        for (int k = int(steps.size()); k > 0; --k) {
            doc.undoStack().undo();
            QCOMPARE(contentsOf(doc), at[k - 1]);
        }
        // Back at the position where the file was opened, the document counts as unchanged even
        // though four steps can be redone.
        QVERIFY(!doc.isModified());
        for (std::size_t k = 1; k <= steps.size(); ++k) {
            doc.undoStack().redo();
            QCOMPARE(contentsOf(doc), at[k]);
        }
        // A save in the middle of the stack, in place: every step still reads what it held.
        doc.undoStack().undo();
        // The stack stands at step 3, after the deletion, so the file written over the old one no
        // longer holds img2 and img3. Undoing past this point must bring them back all the same.
        doc.save(q(f.path));
        QVERIFY(!doc.isModified());
        QCOMPARE(contentsOf(doc), at[3]);
        for (int k = 3; k > 0; --k) {
            doc.undoStack().undo();
            // The saved state is now step 3, so each position below it counts as changed,
            // including the one that was clean when the file was opened.
            QVERIFY(doc.isModified());
            QCOMPARE(contentsOf(doc), at[k - 1]);
        }
        // Saved at the start again, the file is the one first read.
        const Bytes original = yaxtest::buildPig([&] {
            // The expected bytes are built again from the same description, with the same header
            // offset as in the fixture.
            TestPig pig = smallPig();
            if (!patch) pig.headerOffset = 10000;
            return pig;
        }());
        doc.save(q(f.path));
        QCOMPARE(contentsOf(doc), at[0]);
        // Comparing whole files is stricter than contentsOf, which leaves out the offsets.
        QCOMPARE(yaxtest::readFile(f.path), original);
        // Redo has to work from a file that was just saved at step 0 and so contains none of the
        // replaced data.
        for (std::size_t k = 1; k <= steps.size(); ++k) {
            doc.undoStack().redo();
            QCOMPARE(contentsOf(doc), at[k]);
        }
        // The last state saved and read back by a new document.
        doc.save(q(f.path));
        yaxui::Workspace other;
        // A separate workspace shares no records or undo stack with the first, so what it shows
        // can only come from the file.
        yaxui::PigDoc* reread = patch ? other.openPatchDocument(q(f.path)) : other.loadMainPig(q(f.path));
        QCOMPARE(contentsOf(*reread), at.back());
    }

    void theChangedFlagFollowsTheStackAndAFailedSaveLeavesIt() {
        PigFixture f(true);
        yaxui::PigDoc& doc = *f.doc;
        QSignalSpy flags(&doc, &yaxui::Document::modifiedChanged);
        replaceImage(doc, 0, 1);
        QVERIFY(doc.isModified());
        doc.undoStack().undo();
        QVERIFY(!doc.isModified());
        doc.undoStack().redo();
        QVERIFY(doc.isModified());
        // One signal each for the change, the undo and the redo, as each of them flips the flag.
        QCOMPARE(flags.count(), 3);
        replaceImage(doc, 1, 2);
        // A save that fails (no such folder) keeps the stack and the flag as they were.
        bool failed = false;
        try {
            // The folder "none" is never created, so the file cannot be written and save throws.
            doc.save(q(f.files.dir.file("none/p.yax")));
        } catch (const yax::FileError&) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(doc.isModified());
        // Two steps are on the stack, and the failed save must neither move the position nor mark
        // it as the saved one.
        QCOMPARE(doc.undoStack().index(), 2);
        QVERIFY(!doc.undoStack().isClean());
        // The successful save moves the clean mark to position 2: one undo makes the document
        // changed, and the redo returns it to unchanged.
        doc.save(q(f.path));
        QVERIFY(!doc.isModified());
        doc.undoStack().undo();
        QVERIFY(doc.isModified());
        doc.undoStack().redo();
        QVERIFY(!doc.isModified());
    }

    void theOldestStepsGoPastTheLimit() {
        const int before = programSettings().UndoLimit;
        // Set before the document is opened, because QUndoStack accepts a limit only while it is
        // empty.
        programSettings().UndoLimit = 3;
        PigFixture f(true);
        // The setting is shared by the whole program. It is put back before the first check, since
        // a failing QCOMPARE returns at once and would leave the limit of 3 for later tests.
        programSettings().UndoLimit = before;
        // Five steps with a limit of 3: those with values 0 and 1 drop off the bottom, and those
        // with 2, 3 and 4 stay.
        for (int i = 0; i < 5; ++i) replaceImage(*f.doc, 0, static_cast<std::uint8_t>(i));
        QCOMPARE(f.doc->undoStack().count(), 3);
        while (f.doc->undoStack().canUndo()) f.doc->undoStack().undo();
        // The saved state is gone from the stack: the document stays changed.
        QVERIFY(f.doc->isModified());
        // Three undos lead back to the picture with value 1, not to the file's own image.
        QVERIFY(f.doc->images()[0]->isReplaced());
    }

    void aHogEntryDeletedSavedAndBroughtBackIsWrittenWhole() {
        Workspace files;
        const std::string path = files.dir.file("m.hog");
        writeHog(path, {{"a.txt", "first"}, {"level01.rdl", std::string(3000, 'L')}, {"c.txt", "third"}});
        const Bytes original = yaxtest::readFile(path);
        yaxui::Workspace ws;
        ScriptedDialogs dlg;
        yaxui::HogDoc* doc = ws.openHogDocument(q(path));
        // Removes the large middle entry, so c.txt moves forward in the saved file.
        yax::deleteFromHogDocument(doc->core(), 1);
        doc->markChanged("Delete 1 entry");
        // From here on the file on disk no longer has the 3000 bytes of level01.rdl; the undo
        // below has to get them from elsewhere.
        doc->save(q(path));
        QVERIFY(yaxtest::readFile(path) != original);
        doc->undoStack().undo();
        QVERIFY(doc->isModified());
        QCOMPARE(doc->count(), std::size_t(3));
        doc->save(q(path));
        QCOMPARE(yaxtest::readFile(path), original);
        doc->undoStack().redo();
        QCOMPARE(doc->count(), std::size_t(2));
        QCOMPARE(QString::fromStdString(doc->entries()[1]->Name), QString("c.txt"));
    }

    // A window rebuilds its list on contentsChanged; whoever follows the stack (the managers' Revert
    // item asks for the current line's record) must find the list rebuilt, not rows of deleted entries.
    void theStackHearsOfAStepAfterTheWindowsHaveSeenIt() {
        Workspace files;
        const std::string path = files.dir.file("m.hog");
        writeHog(path, {{"a.txt", "first"}, {"b.txt", "second"}});
        yaxui::Workspace ws;
        ScriptedDialogs dlg;
        yaxui::HogDoc* doc = ws.openHogDocument(q(path));
        QStringList heard;
        // Both listeners are connected after the document is opened, so the list holds only what
        // the one step sends.
        connect(doc, &yaxui::Document::contentsChanged, this, [&] { heard << "contents"; });
        connect(&doc->undoStack(), &QUndoStack::indexChanged, this, [&] { heard << "stack"; });
        yax::deleteFromHogDocument(doc->core(), 0);
        doc->markChanged("Delete 1 entry");
        // Checks the order and also that each signal comes exactly once per step.
        QCOMPARE(heard, QStringList({"contents", "stack"}));
        QVERIFY(doc->isModified());
        QCOMPARE(doc->undoStack().undoText(), QString("Delete 1 entry"));
    }

    void missionDetailsAreAStepThatLeavesTheHogFlagAlone() {
        Workspace files;
        const std::string path = files.dir.file("m.hog");
        writeHog(path, {{"level01.rdl", "L"}});
        yaxui::Workspace ws;
        ScriptedDialogs dlg;
        yaxui::HogDoc* doc = ws.openHogDocument(q(path));
        const std::string name = doc->mission().MissionName;
        const bool flag = doc->mission().MsnModified;
        doc->mission().MissionName = "Other";
        doc->mission().MsnModified = true;
        // With false as the second argument the change still becomes a step that can be undone,
        // but the document is not flagged as changed.
        doc->markChanged("Change mission details", false);
        QVERIFY(!doc->isModified());
        QVERIFY(doc->undoStack().canUndo());
        doc->undoStack().undo();
        QCOMPARE(doc->mission().MissionName, name);
        QCOMPARE(doc->mission().MsnModified, flag);
        doc->undoStack().redo();
        QCOMPARE(doc->mission().MissionName, std::string("Other"));
    }

    void revertOfAResourceTakesBackTheFilesDataAsOneStep() {
        PigFixture f(true);
        yaxui::PigDoc& doc = *f.doc;
        const QStringList original = contentsOf(doc);
        replaceImage(doc, 2, 5);
        yax::replaceSoundData(*doc.sounds()[1], filled(9, 1));
        doc.markChanged("Replace sound snd1");
        // revertImage changes the record and reports whether it could; the step on the stack comes
        // from the markChanged that follows.
        QVERIFY(yax::revertImage(doc.core(), 2));
        doc.markChanged("Revert image img2");
        QVERIFY(yax::revertSound(doc.core(), 1));
        doc.markChanged("Revert sound snd1");
        QCOMPARE(contentsOf(doc), original);
        QVERIFY(!doc.images()[2]->isReplaced());
        doc.undoStack().undo();
        // Undoing the last revert brings back the replacement of 9 bytes, so a revert is itself an
        // ordinary step.
        QCOMPARE(doc.sounds()[1]->DataHandle->size(), std::size_t(9));
        // A pasted record the file does not hold has nothing to go back to.
        doc.images()[0]->Name = "elsewhere";
        // Image 0 now has a name that is not in the file, so the revert finds no counterpart and
        // returns false.
        QVERIFY(!yax::revertImage(doc.core(), 0));
    }

    void aStepBackKeepsTheRecordAWindowPointsAt() {
        PigFixture f(true);
        // A raw pointer such as an open window would hold. Undo and redo must alter this object in
        // place; putting a new one in the list would leave the pointer dangling.
        yax::TTexture* image = f.doc->images()[1].get();
        replaceImage(*f.doc, 1, 4);
        f.doc->undoStack().undo();
        QCOMPARE(f.doc->images()[1].get(), image);
        QVERIFY(!image->isReplaced());
        f.doc->undoStack().redo();
        QCOMPARE(f.doc->images()[1].get(), image);
        QVERIFY(image->isReplaced());
    }

    // Records moved to other places of the list, with a new one before them and one taken out.
    void stepsThatMoveRecordsKeepEachRecordWhereItWent_data() { patchAndMainRows(); }
    void stepsThatMoveRecordsKeepEachRecordWhereItWent() {
        QFETCH(bool, patch);
        PigFixture f(patch);
        yaxui::PigDoc& doc = *f.doc;
        std::vector<yax::TTexture*> first;
        for (const auto& image : doc.images()) first.push_back(image.get());
        const QStringList original = contentsOf(doc);

        // A reference to the document's own list, read again after the undos and redos below.
        auto& images = doc.images();
        auto pasted = std::make_unique<yax::TTexture>(*images[3]);
        pasted->Name = "pasted";
        // Traced from img0 img1 img2 img3: the swap gives img2 img1 img0 img3, the erase takes out
        // img1, and the insert leaves pasted img2 img0 img3.
        std::swap(images[0], images[2]);
        images.erase(images.begin() + 1);
        images.insert(images.begin(), std::move(pasted));
        doc.markChanged("Move");
        replaceImage(doc, 3, 7);
        const QStringList moved = contentsOf(doc);
        const std::vector<yax::TTexture*> movedRecords = {images[1].get(), images[2].get(), images[3].get()};
        QCOMPARE(movedRecords, std::vector<yax::TTexture*>({first[2], first[0], first[3]}));

        doc.undoStack().undo();
        doc.undoStack().undo();
        QCOMPARE(contentsOf(doc), original);
        // Records that stayed in the list throughout must be the same objects as at the start.
        // Position 1 is left out of the pointer checks because img1 was taken out; its contents
        // are covered by the comparison above.
        QCOMPARE(images[0].get(), first[0]);
        QCOMPARE(images[2].get(), first[2]);
        QCOMPARE(images[3].get(), first[3]);
        QVERIFY(!images[3]->isReplaced());
        doc.undoStack().redo();
        doc.undoStack().redo();
        QCOMPARE(contentsOf(doc), moved);
        QCOMPARE(std::vector<yax::TTexture*>({images[1].get(), images[2].get(), images[3].get()}),
                 movedRecords);
        // Saved and read back, the file holds the moved list.
        doc.save(q(f.path));
        // One step back and forth after the save shows that the stack still leads to the moved
        // state when the file's layout has changed.
        doc.undoStack().undo();
        doc.undoStack().redo();
        QCOMPARE(contentsOf(doc), moved);
        yaxui::Workspace other;
        yaxui::PigDoc* reread = patch ? other.openPatchDocument(q(f.path)) : other.loadMainPig(q(f.path));
        QCOMPARE(contentsOf(*reread), moved);
    }

    // A main PIG's first state is taken when its contents are first handed out to be changed:
    // whichever way they are reached, and after a save before any change, a step undoes to them.
    void theFirstStepOfAMainPigUndoesToTheFileWhereverItWasMadeFrom() {
        using Change = std::function<void(yaxui::PigDoc&)>;
        // Each entry reaches the records through a different accessor and changes something there
        // without calling markChanged, which the loop does afterwards.
        const std::pair<const char*, Change> ways[] = {
            {"images", [](yaxui::PigDoc& doc) { doc.images()[1]->AvgColor = 77; }},
            {"sounds", [](yaxui::PigDoc& doc) { doc.sounds().pop_back(); }},
            {"contents", [](yaxui::PigDoc& doc) { doc.contents().images[2]->AvgColor = 99; }},
            {"core",
             [](yaxui::PigDoc& doc) { yax::replaceSoundData(*doc.core().contents.sounds[0], filled(5, 1)); }},
        };
        for (const bool savedFirst : {false, true})
            for (const auto& [way, change] : ways) {
                PigFixture f(false);
                // Reading goes through a const reference, so this look at the images does not
                // count as handing them out for change. contentsOf takes the document as const for
                // the same effect.
                const yaxui::PigDoc& looked = *f.doc;
                const QString what = QString(way) + (savedFirst ? ", saved first" : "");
                QCOMPARE(looked.images().size(), std::size_t(4));
                if (savedFirst) f.doc->save(q(f.path));
                const QStringList original = contentsOf(*f.doc);
                change(*f.doc);
                f.doc->markChanged("Change");
                const QStringList changed = contentsOf(*f.doc);
                QVERIFY2(changed != original, qPrintable(what));
                f.doc->undoStack().undo();
                QVERIFY2(contentsOf(*f.doc) == original, qPrintable(what));
                QVERIFY2(!f.doc->isModified(), qPrintable(what));
                f.doc->undoStack().redo();
                QVERIFY2(contentsOf(*f.doc) == changed, qPrintable(what));
            }
    }

    void threeReplacesInTheImageManagerOneUndoneSaveTheOtherTwo() {
        PigFixture f(true);
        const std::string bmp = f.files.dir.file("red.bmp");
        QImage picture(8, 4, QImage::Format_RGB888);
        picture.fill(qRgb(255, 0, 0));
        QVERIFY(picture.save(q(bmp), "BMP"));
        const QStringList original = contentsOf(*f.doc);
        {
            // The manager lives in its own block and is gone before the document is saved.
            TTextureForm form(nullptr, *f.doc, f.ws);
            form.setCategory(7);  // Other: every image of the fixture
            form.show();
            for (int row = 0; row < 3; ++row) {
                TextureListT(form)->setCurrentRow(row);
                // The file choice and the click on OK are arranged beforehand, because the click
                // on Replace does not return while a modal dialog is open.
                f.dlg.choose(q(bmp));
                whenModal([](QDialog* modal) { modal->findChild<QPushButton*>("btnOk")->click(); });
                BtnReplace(form)->click();
            }
            QCOMPARE(f.doc->undoStack().count(), 3);
            auto* popup = form.findChild<QMenu*>("PopupMenu1");
            popup->popup(form.mapToGlobal(QPoint(60, 60)));
            QVERIFY(QTest::qWaitForWindowExposed(popup));
            saveScreenshot(*popup, "image-manager-popup");
            popup->hide();
            auto* undo = form.findChild<QAction*>("Undo1");
            QVERIFY(undo);
            QCOMPARE(undo->text(), "&Undo Replace image " + q(f.doc->images()[2]->Name));
            // Ctrl+Z in the manager takes back the third.
            QApplication::setActiveWindow(&form);
            TextureListT(form)->setFocus();
            QTest::keyClick(TextureListT(form), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(f.doc->undoStack().index(), 2);
            QVERIFY(form.findChild<QAction*>("Redo1")->isEnabled());
            QVERIFY(!f.doc->images()[2]->isReplaced());
        }
        f.doc->save(q(f.path));
        yaxui::Workspace other;
        const QStringList saved = contentsOf(*other.openPatchDocument(q(f.path)));
        QCOMPARE(saved.size(), original.size());
        QVERIFY(saved[0] != original[0]);
        QVERIFY(saved[1] != original[1]);
        // The undone image 2, the untouched image 3 and the three sounds must be exactly as in the
        // first file.
        for (int i = 2; i < saved.size(); ++i) QCOMPARE(saved[i], original[i]);
    }

    void everyManagersPopUpMenuHasLettersOfItsOwn() {
        PigFixture f(true);
        Workspace files;
        const std::string path = files.dir.file("m.hog");
        writeHog(path, {{"level01.rdl", "L"}});
        yaxui::HogDoc* hog = f.ws.openHogDocument(q(path));
        // Declared after the fixture and the HOG document's pointer, so the managers are destroyed
        // before the documents they refer to.
        std::vector<std::unique_ptr<QWidget>> managers;
        managers.push_back(std::make_unique<TTextureForm>(nullptr, *f.doc, f.ws));
        managers.push_back(std::make_unique<TSoundForm>(nullptr, *f.doc, f.ws));
        managers.push_back(std::make_unique<TMusicForm>(nullptr, *hog, f.ws));
        managers.push_back(std::make_unique<THogResForm>(nullptr, *hog, f.ws));
        for (const auto& manager : managers) {
            auto* popup = manager->findChild<QMenu*>("PopupMenu1");
            QVERIFY(popup);
            QStringList letters;
            for (QAction* action : popup->actions())
                if (!action->isSeparator()) letters << QKeySequence::mnemonic(action->text()).toString();
            // An item without a marked letter gives an empty key sequence, which would show up
            // here as an empty string.
            QVERIFY2(!letters.contains(QString()), qPrintable(letters.join(' ')));
            // A set drops repeats: three items with the letters U, R and U give a list of 3 but a
            // set of 2, and the check fails.
            QVERIFY2(QSet<QString>(letters.begin(), letters.end()).size() == letters.size(),
                     qPrintable(manager->objectName() + ": " + letters.join(' ')));
        }
    }

    void theEditMenuFollowsTheMainFilesAndRevertToSavedAsksFirst() {
        Workspace files;
        files.writeMainFilesAndSettings();
        ScriptedDialogs dlg;
        auto form = startMainForm(files.options());
        auto* undo = form->findChild<QAction*>("Undo1");
        auto* redo = form->findChild<QAction*>("Redo1");
        auto* revert = form->findChild<QAction*>("revertFile2");
        auto* edit = form->findChild<QMenu*>("Edit1");
        QVERIFY(undo && redo && revert && edit);
        // Between File and Resources.
        const QList<QAction*> menus = form->menuBar()->actions();
        QCOMPARE(menus.indexOf(edit->menuAction()), 1);
        QVERIFY(!undo->isEnabled());
        yaxui::PigDoc* pig = workspaceOf(*form).mainPig();
        QVERIFY(pig);
        // The change is made on the document and not through a window, so the menu can only learn
        // of it from the document's stack.
        replaceImage(*pig, 0, 7);
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->text(), "&Undo Replace image " + q(pig->images()[0]->Name));
        QVERIFY(revert->isEnabled());
        form->show();
        edit->popup(form->mapToGlobal(QPoint(40, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        saveScreenshot(*edit, "edit-menu");
        edit->hide();
        QApplication::setActiveWindow(form.get());
        // Keyboard shortcuts act for the active window, so the key presses wait until the form is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!pig->isModified());
        QCOMPARE(redo->text(), "&Redo Replace image " + q(pig->images()[0]->Name));
        QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(pig->isModified());
        // No keeps the changes; Yes reads the file again.
        dlg.answer(yaxui::Answer::No);
        revert->trigger();
        QVERIFY(pig->isModified());
        dlg.answer(yaxui::Answer::Yes);
        revert->trigger();
        // The pointer taken before the revert is still used, so reading the file again must keep
        // the same document object.
        QVERIFY(!pig->isModified());
        QVERIFY(!pig->images()[0]->isReplaced());
        // Reverting also leaves nothing to undo: the discarded steps cannot be brought back from
        // the menu.
        QVERIFY(!undo->isEnabled());
        QVERIFY(dlg.shown.last().text.startsWith("Discard the changes to "));
        QVERIFY(dlg.shown.last().text.endsWith(" since it was saved?"));
    }
};

QTEST_MAIN(UndoTest)
#include "UndoTest.moc"

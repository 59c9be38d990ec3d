// The editor's foundation: the workspace and its documents, list rows that follow a document,
// the main window as a view of the workspace, document windows behind their interface, and the
// error edge of a user operation.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "DocumentWindow.h"
#include "EditorTestSupport.h"
#include "FileError.h"
#include "ListBoxT.h"
#include "ResourceClipboard.h"
#include "ResourceNames.h"
#include "UserOperation.h"
#include "Workspace.h"

using namespace edtest;
using yaxui::Document;
using yaxui::ScriptedDialogs;

namespace {

// Rows of every image of a document, in list order.
yaxui::ResourceListModel::Builder imageRows(yaxui::PigDoc& doc) {
    // The lambda holds doc by reference and runs again each time the rows are rebuilt, so the
    // document must outlive any list that uses this builder.
    return [&doc] {
        QVector<yaxui::ResourceListModel::Row> rows;
        // Each row pairs the key's text with a bare pointer to a record the document owns. Erasing
        // or replacing that record leaves the pointer stale until the rows are built again.
        for (const auto& image : doc.images()) rows.push_back({q(image->key()), image.get()});
        return rows;
    };
}

}  // namespace

// Qt Test runs each private slot as a test of its own, and all state is local to the slot, so none
// depends on another. Two classes share a name here: plain Workspace is the test support's folder
// of files, while yaxui::Workspace is the editor's set of open documents.
class WorkspaceTest : public QObject {
    Q_OBJECT

private slots:
    void documentsOpenAreFoundByExactPathAndClosedWithSignalsInOrder() {
        Workspace files;
        writePig(files.dir.file("a.yax"), 3, 2, false);
        yaxui::Workspace ws;
        QStringList events;
        // Both connections are made before the first document exists, otherwise its opening would
        // be missing from events.
        connect(&ws, &yaxui::Workspace::documentOpened,
                [&](Document* d) { events << "opened " + d->fileName(); });
        connect(&ws, &yaxui::Workspace::documentClosed,
                [&](Document* d) { events << "closed " + d->fileName(); });

        yaxui::HogDoc* hog = ws.newHogDocument();
        QVERIFY(hog->untitled());
        QVERIFY(!hog->isMain());
        yaxui::PigDoc* patch = ws.openPatchDocument(files.path("a.yax"));
        QCOMPARE(patch->count(), std::size_t(5));
        QVERIFY(!patch->isModified());
        QCOMPARE(ws.findDocument(files.path("a.yax"), Document::Kind::Pig), patch);
        // The kind is part of the lookup: the right path with the wrong kind finds nothing.
        QCOMPARE(ws.findDocument(files.path("a.yax"), Document::Kind::Hog), nullptr);
        QCOMPARE(ws.findDocument(files.path("A.yax"), Document::Kind::Pig), nullptr);  // exact comparison
        QCOMPARE(ws.documents().size(), 2);

        // A file that cannot be read adds nothing.
        QVERIFY_THROWS_EXCEPTION(yax::FileError, ws.openPatchDocument(files.path("missing.yax")));
        QCOMPARE(ws.documents().size(), 2);

        // From here on patch serves only as an address to ask about and is not dereferenced.
        ws.closeDocument(patch);
        QVERIFY(!ws.holds(patch));
        QCOMPARE(ws.documents().size(), 1);
        // The failed open left no event, and the HOG document, still open, has no closing one. A
        // document without a file reports "untitled" as its name.
        QCOMPARE(events, QStringList({"opened untitled", "opened " + files.path("a.yax"),
                                      "closed " + files.path("a.yax")}));
    }

    void markChangedSetsTheFlagOnceAndTellsEveryView() {
        yaxui::Workspace ws;
        yaxui::PigDoc* doc = ws.newPatchDocument();
        QSignalSpy modified(doc, &Document::modifiedChanged);
        QSignalSpy contents(doc, &Document::contentsChanged);
        QSignalSpy changed(&ws, &yaxui::Workspace::documentChanged);
        doc->markChanged();
        doc->markChanged();
        QVERIFY(doc->isModified());
        QCOMPARE(modified.size(), 1);  // the flag changed once
        QCOMPARE(contents.size(), 2);  // the contents twice
        // Two marks gave one workspace signal, so it goes with the flag and not with each edit. A
        // view that must refresh on every edit has to listen to contentsChanged.
        QCOMPARE(changed.size(), 1);
        doc->setModified(false);
        // Clearing the flag is a change too, which brings the count from 1 to 2.
        QCOMPARE(modified.size(), 2);
        QVERIFY(!doc->isModified());
    }

    void everyDocumentAsksItsOwnUnsavedChangesQuestion() {
        Workspace files;
        writeHog(files.dir.file("descent.hog"), {{"a.txt", "x"}});
        writePig(files.dir.file("descent.pig"), 1, 1, true);
        yaxui::Workspace ws;
        const struct {
            const Document* doc;
            QString question;
        } cases[] = {
            {ws.loadMainHog(files.path("descent.hog")),
             "HOG resources have changed.\rSave main HOG file before closing?"},
            {ws.loadMainPig(files.path("descent.pig")),
             "PIG resources have changed.\rSave main PIG file before closing?"},
            {ws.newHogDocument(), "untitled\r\rHOG resources have changed.\rSave HOG file before closing?"},
            {ws.newPatchDocument(),
             "untitled\r\rPIG resources have changed.\rSave PIG patch file before closing?"},
        };
        // The argument is inserted just before the question mark. Documents other than the main
        // ones put their file name in front, as several of them can be open at once.
        for (const auto& c : cases) QCOMPARE(c.doc->unsavedQuestion(" before closing"), c.question);
        QCOMPARE(ws.mainPig()->unsavedQuestion(),
                 QString("PIG resources have changed.\rSave main PIG file?"));
    }

    void aPatchDocumentIsSavedAndReadBackUnderItsNewName() {
        Workspace files;
        writePig(files.dir.file("descent.pig"), 4, 2, true);
        yaxui::Workspace ws;
        yaxui::PigDoc* main = ws.loadMainPig(files.path("descent.pig"));
        QVERIFY(main->isMain());
        QCOMPARE(ws.defaultDir(), files.path(""));

        yaxui::PigDoc* patch = ws.newPatchDocument();
        // Images 1 and 3 of the four are taken, so that their places in the patch, 0 and 1, differ
        // from those in the source.
        std::vector<const yax::TTexture*> chosen{main->images()[1].get(), main->images()[3].get()};
        ws.clipboard().copyImages(yax::PigFileLocation{main->dataPath(), main->dataStart()}, main->images(),
                                  chosen);
        // The paste works on the bare contents and is not handed the document, so markChanged has
        // to follow it to set the flag and tell the views.
        QVERIFY(yax::pasteIntoPatch(ws.clipboard(), patch->contents()));
        patch->markChanged();

        // The spies start after markChanged, so they count only what the save itself emits: one
        // new name and one cleared flag.
        QSignalSpy names(patch, &Document::fileNameChanged);
        QSignalSpy flags(patch, &Document::modifiedChanged);
        patch->save(files.path("fix.yax"));
        QCOMPARE(patch->fileName(), files.path("fix.yax"));
        QVERIFY(!patch->isModified());
        QCOMPARE(names.size(), 1);
        QCOMPARE(flags.size(), 1);
        // Once saved, no image may still count as replaced.
        for (const auto& image : patch->images()) QVERIFY(!image->isReplaced());

        yaxui::PigDoc* again = ws.openPatchDocument(files.path("fix.yax"));
        QCOMPARE(again->images().size(), std::size_t(2));
        QCOMPARE(again->images()[0]->key(), main->images()[1]->key());
        QCOMPARE(again->images()[1]->key(), main->images()[3]->key());
    }

    void listRowsFollowTheDocumentWhenAPasteChangesItsList() {
        Workspace files;
        writePig(files.dir.file("descent.pig"), 5, 0, false);
        yaxui::Workspace ws;
        yaxui::PigDoc* main = ws.loadMainPig(files.path("descent.pig"));
        yaxui::PigDoc* patch = ws.newPatchDocument();
        const yax::PigFileLocation from{main->dataPath(), main->dataStart()};
        std::vector<const yax::TTexture*> all;
        // These pointers stay good for the whole test because the main PIG's own list is never
        // altered; only the patch's is.
        for (const auto& image : main->images()) all.push_back(image.get());
        ws.clipboard().copyImages(from, main->images(), all);
        yax::pasteIntoPatch(ws.clipboard(), patch->contents());

        TListBoxTabs list;
        // The builder is set before the list follows the document. The five rows are there without
        // a markChanged, although the paste came before the list existed.
        list.lines()->setBuilder(imageRows(*patch));
        list.lines()->follow(patch);
        QCOMPARE(list.count(), 5);

        // Pasting two of them again replaces their records: the old ones are gone, the rows move on.
        ws.clipboard().copyImages(from, main->images(), {all[0], all[2]});
        // Until markChanged below, the rows still point at the records this paste replaced, so
        // nothing may read the list between the two calls.
        yax::pasteIntoPatch(ws.clipboard(), patch->contents());
        patch->markChanged();
        // Equal keys replace instead of adding: 5 rows, not 7.
        QCOMPARE(list.count(), 5);
        for (int row = 0; row < list.count(); ++row)
            QCOMPARE(list.recordAt<yax::TTexture>(row), patch->images()[row].get());
        // A replaced record does not keep its place: all[2] was in row 2 and is now in the last
        // row, 4.
        QCOMPARE(list.lineText(4), q(all[2]->key()));

        // A delete shrinks the rows with the list.
        patch->images().erase(patch->images().begin(), patch->images().begin() + 3);
        patch->markChanged();
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.model()->data(list.model()->index(1, 0), Qt::AccessibleTextRole).toString(),
                 q(all[2]->key()));

        // A row gives its record only as what it is.
        using Model = yaxui::ResourceListModel;
        const QModelIndex last = list.model()->index(1, 0);
        QCOMPARE(last.data(Model::ImageRole).value<yax::TTexture*>(), patch->images()[1].get());
        QVERIFY(!last.data(Model::SoundRole).isValid());
        // Asking for the wrong type gives null instead of a miscast pointer, so callers can probe
        // a row without knowing its kind.
        QCOMPARE(list.recordAt<yax::TSound>(1), nullptr);
        QCOMPARE(list.lines()->rowOf(patch->images()[1].get()), 1);
        // A line added by hand lands in row 2, after the document's rows, and has no record behind
        // it.
        list.addLine("a plain line");
        QCOMPARE(list.recordAt<yax::TTexture>(2), nullptr);
    }

    void theMainWindowsStatusLinesAndCommandsFollowItsWorkspace() {
        Workspace ws;
        // The files and settings must be on disk before the form starts, as it loads the main
        // files while starting.
        ws.writeMainFilesAndSettings();
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        auto* hogLine = form->findChild<QLabel*>("hogStatusBar");
        QCOMPARE(hogLine->text(), "Main HOG file: " + ws.path("descent.hog") + " (version 1.0)");
        QVERIFY(control<QAction>(*form, "Other2")->isEnabled());

        // A save under another name, by whatever window, shows in the status line.
        workspaceOf(*form).mainHog()->markChanged();
        // Saving moves the document to the new name instead of writing a side copy. The tool tip
        // checked further down relies on this, since it names copy.hog.
        workspaceOf(*form).mainHog()->save(ws.path("copy.hog"));
        QCOMPARE(hogLine->text(), "Main HOG file: " + ws.path("copy.hog") + " (version 1.0)");
        QCOMPARE(workspaceOf(*form).mainHog()->fileName(), ws.path("copy.hog"));

        // Another main PIG loaded into the workspace replaces the status line's file.
        writePig(ws.dir.file("other.pig"), 2, 1, false);
        workspaceOf(*form).loadMainPig(ws.path("other.pig"));
        QCOMPARE(form->findChild<QLabel*>("pigStatusBar")->text(),
                 "Main PIG file: " + ws.path("other.pig") +
                     " (version 1.0, modified: DXX-Rebirth reads it as a Macintosh PIG)");
        // Its tool tip says what the game's tables gave: a layout-1.0 PIG has them in the HOG.
        QCOMPARE(form->findChild<QLabel*>("pigStatusBar")->toolTip(),
                 ws.path("other.pig") + "\nGame tables: none; copy.hog has no bitmaps.bin");
        QCOMPARE(workspaceOf(*form).defaultDir(), ws.path(""));

        // Icon-only buttons are announced by their tooltip.
        for (QToolButton* button : form->findChildren<QToolButton*>())
            if (button->objectName().startsWith("speed"))
                QCOMPARE(button->accessibleName(), button->toolTip());
    }

    void documentWindowsTakeTheSaveCommandsOfTheirKindAndCloseTheirDocument() {
        Workspace ws;
        ws.writeMainFilesAndSettings();
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        yaxui::Workspace& space = workspaceOf(*form);

        // Save of an untitled document goes through Save As: each command asks once for a name.
        control<QAction>(*form, "newHogFile2")->trigger();
        // The save commands follow the kind of the active document window: HOG ones on, PIG ones
        // off. Opening the PIG window below turns this round.
        QVERIFY(control<QAction>(*form, "saveHogFile2")->isEnabled());
        QVERIFY(control<QToolButton>(*form, "speedSaveHog2")->isEnabled());
        QVERIFY(!control<QAction>(*form, "savePigFile2")->isEnabled());
        // The reply is queued before the trigger because the dialog opens and ends inside that
        // call.
        dlg.cancelNextDialog();
        control<QAction>(*form, "saveHogFile2")->trigger();
        dlg.cancelNextDialog();
        control<QAction>(*form, "saveHogFileAs2")->trigger();
        control<QAction>(*form, "savePigFile2")->trigger();  // disabled: nothing
        // Two entries for three triggers: a disabled QAction ignores trigger(), so the PIG command
        // opened no dialog.
        QCOMPARE(dlg.log(), QStringList({"save: Save HOG file", "save: Save HOG file"}));

        control<QAction>(*form, "newPigFile2")->trigger();
        TDocumentWindow* pigWindow = activeDocumentWindow(*form);
        QVERIFY(pigWindow);
        // The address is kept so that the workspace can still be asked about the document once its
        // window is gone.
        yaxui::Document* patch = &pigWindow->document();
        QCOMPARE(patch->kind(), Document::Kind::Pig);
        QVERIFY(control<QAction>(*form, "savePigFile2")->isEnabled());
        QVERIFY(!control<QAction>(*form, "saveHogFile2")->isEnabled());

        // A window that refuses to close keeps its document; one that closes takes it along.
        patch->markChanged();
        dlg.answer(yaxui::Answer::Cancel);
        control<QMdiArea>(*form, "ClientArea")->closeActiveSubWindow();
        QVERIFY(space.holds(patch));
        dlg.answer(yaxui::Answer::No);
        control<QMdiArea>(*form, "ClientArea")->closeActiveSubWindow();
        // The close may finish only when the event loop runs, so this check and the next poll
        // instead of looking once.
        QTRY_VERIFY(!space.holds(patch));
        QTRY_COMPARE(control<QMdiArea>(*form, "ClientArea")->subWindowList().size(), 1);
        // Only the untitled HOG document is left. The two main files are loaded as well, yet
        // documents() does not count them.
        QCOMPARE(space.documents().size(), 1);
        QCOMPARE(dlg.unanswered, 0);
    }

    void aSaveRefusesASourceThatChangedOnDiskAndTheWindowClosesOnlyAfterASave() {
        Workspace ws;
        ws.writeMainFilesAndSettings();
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        yaxui::HogDoc* hog = workspaceOf(*form).mainHog();
        hog->markChanged();
        // Another program rewrites the main HOG after it was read.
        writeHog(ws.dir.file("descent.hog"), {{"other.txt", "not the same file any more"}});
        try {
            // The save has to copy entries from the file that was read, so it must notice the
            // rewrite before it writes anything.
            hog->save(ws.path("copy.hog"));
            QFAIL("a changed source was copied from");
        } catch (const yax::FileError& error) {
            QVERIFY2(std::string(error.what()).find("changed on disk since it was read") != std::string::npos,
                     error.what());
        }
        // A failed save leaves everything as it was: the flag still set, the old name kept and no
        // target file created.
        QVERIFY(hog->isModified());
        QCOMPARE(hog->fileName(), ws.path("descent.hog"));
        QVERIFY(!QFileInfo::exists(ws.path("copy.hog")));

        // Closing while the gauge runs waits for the save's end, saying so.
        hog->setModified(false);
        // The gauge is started by hand to imitate a save in progress.
        workspaceOf(*form).progress()->start("Saving main HOG file", 10);
        form->close();
        QVERIFY(form->isVisible());
        QCOMPARE(control<QLabel>(*form, "mainStatusBar")->text(),
                 QString("YAX closes when the save has finished."));
        // The refused close is remembered: ending the gauge closes the form with no second call to
        // close().
        workspaceOf(*form).progress()->end();
        QTRY_VERIFY(!form->isVisible());
    }

    void aMainFileIsNotSavedOverAFileTheEditorStillReads() {
        Workspace ws;
        ws.writeMainFilesAndSettings();
        writePig(ws.dir.file("fix.yax"), 1, 1, false);
        ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        yaxui::Workspace& space = workspaceOf(*form);
        space.openPatchDocument(ws.path("fix.yax"));
        // Both files' bytes are kept to prove later that a refused save did not touch its target.
        const auto patchBytes = yaxtest::readFile(ws.dir.file("fix.yax"));
        const auto pigBytes = yaxtest::readFile(ws.dir.file("descent.pig"));
        // Both documents are marked so that a flag still set afterwards shows that no save took
        // place.
        space.mainHog()->markChanged();
        space.mainPig()->markChanged();

        // The main HOG over the main PIG, the main PIG over an open patch document: both refused.
        dlg.choose(ws.path("descent.pig"));
        control<QAction>(*form, "saveMainHogFileAs2")->trigger();
        // The "./" spells the open patch's path differently, so the refusal cannot rest on
        // comparing the two strings as they are.
        dlg.choose(ws.path("./fix.yax"));
        control<QAction>(*form, "saveMainPigFileAs2")->trigger();
        // Only the last three entries are compared; the file dialog of the first save stands just
        // before them and is left out.
        QCOMPARE(dlg.log().mid(dlg.log().size() - 3),
                 QStringList(
                     {"information: " + ws.path("descent.pig") + " is a main file of the editor; not saved",
                      "save: Save main PIG file",
                      "information: " + ws.path("./fix.yax") + " is open in another window; not saved"}));
        QVERIFY(space.mainHog()->isModified());
        QVERIFY(space.mainPig()->isModified());
        QCOMPARE(yaxtest::readFile(ws.dir.file("fix.yax")), patchBytes);
        QCOMPARE(yaxtest::readFile(ws.dir.file("descent.pig")), pigBytes);

        // Its own name is its own file.
        dlg.choose(ws.path("descent.pig"));
        // Saving onto the document's own file is allowed even though that is a main file, and it
        // clears the flag.
        control<QAction>(*form, "saveMainPigFileAs2")->trigger();
        QVERIFY(!space.mainPig()->isModified());
    }

    void anyFailureOfAnOperationEndsItInOneErrorBox() {
        ScriptedDialogs dlg;
        QVERIFY(!yaxui::runUserOperation([] { throw std::bad_alloc(); }));
        QVERIFY(!yaxui::runUserOperation([] { throw std::runtime_error("broken"); }));
        // An int is not a std::exception, so this passes only if the operation also catches what
        // has no what() text.
        QVERIFY(!yaxui::runUserOperation([] { throw 42; }));
        QVERIFY(!yaxui::runUserOperation([] { throw yax::FileError("x.hog", "read", "short"); }));
        QVERIFY(yaxui::runUserOperation([] {}));
        // Five calls give four boxes: the one that succeeds returns true and shows nothing.
        QCOMPARE(dlg.shown.size(), 4);
        // Running out of memory gets a fixed text, while an ordinary exception shows its own
        // what() unchanged.
        QCOMPARE(dlg.log()[0], QString("error: ") + yaxui::kOutOfMemory);
        QCOMPARE(dlg.log()[1], QString("error: broken"));
    }
};

// The macro supplies main() with the application object that widgets need. The moc file is
// included below because a Q_OBJECT class defined in a .cpp needs its generated code in the same
// translation unit.
QTEST_MAIN(WorkspaceTest)
#include "WorkspaceTest.moc"

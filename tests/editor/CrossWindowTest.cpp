// Flows that cross windows in one sitting: the same file reached by another spelling of its
// path (a link, "..") is the file already open, in the document windows and for the main HOG.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <filesystem>

#include "DescHogF.h"
#include "HogDoc.h"
#include "DescPigF.h"
#include "DocumentWindow.h"
#include "EditorTestSupport.h"

using namespace edtest;
using yaxui::ScriptedDialogs;

namespace {
struct Fixture {
    Workspace ws;
    ScriptedDialogs dlg;
    std::unique_ptr<TMainForm> form;

    Fixture() {
        ws.writeMainFiles();
        writeHog(ws.dir.file("doc.hog"), {{"readme.txt", "hello"}});
        ws.writeIni("[Descent Files]\nMainPIG=" + ws.dir.file("descent.pig") +
                    "\nMainHOG=" + ws.dir.file("descent.hog") + "\n");
        form = startMainForm(ws.options());
        form->show();
    }
    int windows() const { return static_cast<int>(form->ClientArea->subWindowList().size()); }
    // The same file under a symbolic link and through "sub/..".
    QStringList spellings(const std::string& name) const {
        std::filesystem::create_directories(ws.dir.file("sub"));
        const std::string link = ws.dir.file("link-" + name);
        std::filesystem::create_symlink(ws.dir.file(name), link);
        return {q(link), q(ws.dir.file("sub/../" + name))};
    }
};
}  // namespace

class CrossWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName("YAX"); }

    void anotherSpellingOfAnOpenFileFocusesItsWindow() {
        Fixture f;
        f.dlg.choose(f.ws.path("doc.hog"));
        f.form->openHogFile2->trigger();
        TDocumentWindow* hog = f.form->activeDocumentWindow();
        QVERIFY(hog);
        // A patch file written by the window itself.
        f.form->newPigFile2->trigger();
        f.dlg.choose(f.ws.path("patch.yax"));
        f.form->savePigFile2->trigger();
        TDocumentWindow* pig = f.form->activeDocumentWindow();
        QCOMPARE(pig->document().fileName(), f.ws.path("patch.yax"));
        QCOMPARE(f.windows(), 2);

        for (const QString& other : f.spellings("doc.hog")) {
            f.dlg.choose(other);
            f.form->openHogFile2->trigger();
            QCOMPARE(f.windows(), 2);
            QCOMPARE(f.form->activeDocumentWindow(), hog);
        }
        for (const QString& other : f.spellings("patch.yax")) {
            f.dlg.choose(other);
            f.form->openPigFile2->trigger();
            QCOMPARE(f.windows(), 2);
            QCOMPARE(f.form->activeDocumentWindow(), pig);
        }
        // Both windows still save under their own names.
        f.form->savePigFile2->trigger();
        QVERIFY(!f.dlg.log().join('\n').contains("not saved"));
    }

    void anotherSpellingOfTheMainHogIsRefused() {
        Fixture f;
        for (const QString& other : f.spellings("descent.hog")) {
            f.dlg.choose(other);
            f.form->openHogFile2->trigger();
            QCOMPARE(f.dlg.log().last(), QString("information: Opening the current main HOG file is not allowed"));
            QCOMPARE(f.windows(), 0);
        }
    }

    void anExitCalledOffByALaterWindowKeepsTheMissionChangeOfAnEarlierOne() {
        Fixture f;
        f.dlg.choose(f.ws.path("doc.hog"));
        f.form->openHogFile2->trigger();
        auto* hog = qobject_cast<THogForm*>(f.form->activeDocumentWindow());
        QVERIFY(hog);
        hog->hogDoc().markChanged();
        hog->hogDoc().mission().MsnModified = true;
        f.form->newPigFile2->trigger();
        f.form->activeDocumentWindow()->document().markChanged();

        // No to the HOG question (so no mission question), Cancel in the patch window.
        f.dlg.answer(yaxui::Answer::No);
        f.dlg.answer(yaxui::Answer::Cancel);
        f.form->close();
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.windows(), 2);
        QVERIFY(hog->hogDoc().mission().MsnModified);
        QVERIFY(!f.dlg.log().join('\n').contains("Mission info has changed"));
    }
};

QTEST_MAIN(CrossWindowTest)
#include "CrossWindowTest.moc"

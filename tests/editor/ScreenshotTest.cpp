// Pictures of the windows (QWidget::grab) for looking at them: written as PNG files into the
// folder YAX_SCREENSHOT_DIR names. Each check here is only that a picture was taken.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "About.h"
#include "DescMsn.h"
#include "DescSave.h"
#include "DescSpla.h"
#include "EditorTestSupport.h"
#include "Help.h"
#include "ListBoxT.h"
#include "Settings.h"

using namespace edtest;

namespace {
// QSKIP and QVERIFY return from this helper, not from the test that calls it, so without the
// folder a test still drives its windows to the end.
void save(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("YAX_SCREENSHOT_DIR");
    // An unset variable and an empty one both read as an empty string, so both skip.
    if (dir.isEmpty()) QSKIP("YAX_SCREENSHOT_DIR is not set");
    // QPixmap::save creates no folders; mkpath makes the whole path and succeeds when it already
    // exists.
    QDir().mkpath(dir);
    // grab() paints the widget and its children into a pixmap, so windows lying over it on the
    // screen do not get into the picture.
    const QPixmap picture = widget.grab();
    QVERIFY(!picture.isNull());
    QVERIFY(picture.save(dir + "/" + name + ".png"));
}
}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName("YAX"); }

    void mainWindow() {
        Workspace ws;
        ws.writeMainFiles();
        // The ini stands ready before the form starts: one recent file for the menu and the path
        // of the PIG just written to the workspace.
        ws.writeIni("[Recent Files List]\n1=/home/player/levels/mine.hog\n[Descent Files]\nMainPIG=" +
                    ws.dir.file("descent.pig") + "\n");
        yaxui::ScriptedDialogs dlg;
        StartOptions options = ws.options();
        auto form = startMainForm(options);
        form->resize(760, 480);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        save(*form, "main-window");
        // Tabbed to the first tool button: its focus frame shows.
        form->activateWindow();
        auto* first = control<QToolButton>(*form, "speedNewHog2");
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_Tab);
        // Focus has moved on after the Tab, so Shift+Tab goes to whichever widget holds it now,
        // and must lead back to the first button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), first);
        save(*control<QToolBar>(*form, "SpeedBar"), "main-tool-bar-focus");
        // The gauge is driven by hand and nothing is saved: 40 of 100 steps leave it partly filled
        // for the picture. end() must follow before the later pictures are taken.
        yax::Progress& gauge = *workspaceOf(*form).progress();
        gauge.start("Saving main HOG file", 100);
        gauge.step(40);
        save(*form, "main-window-saving");
        gauge.end();
        // The Options menu open, its item highlighted: the hint stands in the status bar.
        form->menuBar()->setActiveAction(control<QMenu>(*form, "Options1")->menuAction());
        // The popup may need turns of the event loop to appear, so its visibility is polled.
        QTRY_VERIFY(control<QMenu>(*form, "Options1")->isVisible());
        control<QMenu>(*form, "Options1")->setActiveAction(control<QAction>(*form, "SoundFont2"));
        save(*form, "main-window-options");
        // An open menu is a window of its own and is missing from the grab of the form, hence this
        // second picture.
        save(*control<QMenu>(*form, "Options1"), "options-menu");
        control<QMenu>(*form, "Options1")->close();
    }

    // A HOG document and a PIG patch document open in the main window (a screen's worth of it).
    void documentWindows() {
        Workspace ws;
        ws.writeMainFilesAndSettings();
        writeHog(ws.dir.file("doc.hog"), {{"level01.rdl", "one"}, {"readme.txt", "hello"}});
        yaxui::ScriptedDialogs dlg;
        auto form = startMainForm(ws.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The answer is queued before the action is triggered, because the file dialog is asked
        // for inside trigger().
        dlg.choose(ws.path("doc.hog"));
        control<QAction>(*form, "openHogFile2")->trigger();
        control<QAction>(*form, "newPigFile2")->trigger();
        // Lets the new subwindows be laid out and painted before they are grabbed.
        QApplication::processEvents();
        save(*form, "document-windows");
        for (QMdiSubWindow* sub : control<QMdiArea>(*form, "ClientArea")->subWindowList())
            save(*sub, "document-" + sub->widget()->objectName());
    }

    // The start-up question, and the one box after Cancel, as the real dialogs show them.
    void startUpQuestion() {
        // No main files are written and no ScriptedDialogs exists here, so the start asks its
        // question in a real box.
        Workspace ws;
        // Waits for each box (the splash takes the first turns of the event loop), then closes it.
        QStringList names{"start-up-question", "start-up-not-loaded"};
        // startMainForm() does not return while a box is up, but a timer still fires in the box's
        // own event loop.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&names] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || names.isEmpty()) return;
            // Taking the name off the list makes the next box use the next name; an empty list at
            // the end proves that both appeared.
            save(*box, names.takeFirst());
            box->done(-1);
        });
        poll.start(50);
        auto form = startMainForm(ws.options());
        QVERIFY(names.isEmpty());
    }

    // The Options menu's dialogs as the real dialogs show them, each cancelled.
    void optionsDialogs() {
        Workspace ws;
        // Declared outside the block so that the form outlives the scripted dialogs: the script
        // answers the start-up question, the real dialogs serve the menu items.
        std::unique_ptr<TMainForm> form;
        {
            yaxui::ScriptedDialogs dlg;
            dlg.cancelNextDialog();
            form = startMainForm(ws.options());
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (const char* item : {"SoundFont2", "ImageEditor2", "D1XFolder2"}) {
            // Armed before trigger(), which blocks while the dialog is open.
            whenModal([item](QDialog* d) { save(*d, QString("options-") + item); });
            control<QAction>(*form, item)->trigger();
        }
    }

    void missionDetails() {
        // The qualified yaxui::Workspace supplies the document here; the plain name in the other
        // tests is the fixture that writes files. It is declared before the form that refers to
        // its document, so it is destroyed after it.
        yaxui::Workspace ws;
        TMsnForm form(nullptr, *ws.newHogDocument());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        save(form, "mission-details");
    }

    void mainWindowWithNothingLoaded() {
        Workspace ws;
        yaxui::ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(ws.options());
        form->resize(640, 400);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        save(*form, "main-window-not-loaded");
    }

    void aboutBox() {
        TAboutBox box;
        box.show();
        save(box, "about-box");
    }

    void splash() {
        TSplashForm splash;
        splash.showNow();
        save(splash, "splash");
    }

    void saveDirectoryDialog() {
        // Set before the form is built, since the form takes its starting folder from it.
        setSaveDir(QDir::homePath());
        TSaveForm form;
        form.show();
        save(form, "save-directory");
    }

    void tabbedList() {
        TListBoxTabs list;
        SetTabStops(&list, {24, 88, 92, 96, 100, 104, 108, 122});
        // Each tab moves to the next stop, so shorter numbers get more tabs: 123456 starts at 88,
        // 12345 at 92 and 7 at 108.
        list.addLine("\tlevel01.rdl\t123456\tR");
        list.addLine("\tbriefing.txb\t\t\t\t2345\t");
        list.addLine("\tsong01.hmp\t\t12345\tR");
        list.addLine("\tx.pof\t\t\t\t\t\t7\t");
        list.addLine("plain line without tabs");
        list.resize(360, 120);
        list.show();
        save(list, "tabbed-list");
    }

    void helpWindow() {
        yaxui::showHelp(100);
        save(*edtest::helpWindow(), "help");
        yaxui::quitHelp();
    }
};

// Supplies main() with a QApplication and runs the private slots in order of declaration. The moc
// file is included below because the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"

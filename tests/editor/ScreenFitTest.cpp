// The main window on screens of several sizes and scales: the stored bounds are the outer
// frame, fitted into the usable area of the screen, and what is written back comes back the
// same at the next start. CTest runs this program on more screens (see CMakeLists.txt):
// 1024x768, 1280x1024 and 1920x1080 at 2x.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "About.h"
#include "DemoFiles.h"
#include "DescMusi.h"
#include "DescNewT.h"
#include "DescOthe.h"
#include "DescPort.h"
#include "DescSave.h"
#include "DescSoun.h"
#include "DescSpla.h"
#include "DescText.h"
#include "EditorTestSupport.h"
#include "IniFile.h"
#include "ScriptedMusicPlayer.h"
#include "SelChg.h"
#include "Settings.h"

using namespace edtest;
using yaxui::ScriptedDialogs;

namespace {
QRect storedFrame(const Workspace& ws) {
    const auto ini = yax::IniFile::load(ws.dir.file("yax.ini"));
    return {ini.readInteger("Position", "Left", -1), ini.readInteger("Position", "Top", -1),
            ini.readInteger("Position", "Width", -1), ini.readInteger("Position", "Height", -1)};
}

QRect globalRect(const QWidget* widget) { return {widget->mapToGlobal(QPoint(0, 0)), widget->size()}; }

QString describe(const QRect& frame) {
    return QString("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}
}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName("YAX"); }

    // Screens given to the window: a panel at the bottom, none, one at the top, and 1920x1080
    // at 2x (960x540 in the window's pixels) with a panel at the top.
    void storedBoundsAreFittedIntoTheUsableArea_data() {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("usable");
        QTest::addColumn<QRect>("frame");
        const QRect bottomPanel(0, 0, 1024, 740), wholeScreen(0, 0, 1280, 1024), topPanel(0, 32, 1920, 1048),
            scaled(0, 14, 960, 526);
        QTest::newRow("1024x768 first start") << "" << QSize(1024, 768) << bottomPanel << bottomPanel;
        QTest::newRow("1024x768 too tall") << "Left=100\nTop=100\nWidth=800\nHeight=700\n"
                                           << QSize(1024, 768) << bottomPanel << QRect(100, 72, 800, 668);
        QTest::newRow("1280x1024 first start") << "" << QSize(1280, 1024) << wholeScreen << wholeScreen;
        QTest::newRow("1280x1024 kept") << "Left=30\nTop=40\nWidth=500\nHeight=300\n"
                                        << QSize(1280, 1024) << wholeScreen << QRect(30, 40, 500, 300);
        QTest::newRow("1920x1080 under the panel") << "Left=0\nTop=0\nWidth=800\nHeight=600\n"
                                                   << QSize(1920, 1080) << topPanel << QRect(0, 32, 800, 600);
        QTest::newRow("1920x1080 first start") << "" << QSize(1920, 1080) << topPanel << topPanel;
        QTest::newRow("2x from 800x600") << "Left=0\nTop=0\nWidth=800\nHeight=600\n"
                                         << QSize(960, 540) << scaled << QRect(0, 14, 800, 526);
        QTest::newRow("2x stored at 1600x1080") << "Left=0\nTop=0\nWidth=1600\nHeight=1080\n"
                                                << QSize(960, 540) << scaled << scaled;
    }
    void storedBoundsAreFittedIntoTheUsableArea() {
        QFETCH(QString, position);
        QFETCH(QSize, screen);
        QFETCH(QRect, usable);
        QFETCH(QRect, frame);
        Workspace ws;
        ws.writeIni("[Position]\n" + s(position));
        StartOptions options = ws.options();
        options.screen = ScreenMetrics{screen.width(), screen.height(), 32, usable};
        ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(options);
        QVERIFY(form->isVisible());  // shown for the dialogs that look for the main files
        QTRY_VERIFY(!placingFrame(*form));
        QCOMPARE(form->frameGeometry(), frame);
        form.reset();
        QCOMPARE(storedFrame(ws), frame);
    }

    // The demo's settings (as yaxtool demo and the start without the game write them) on small
    // screens: the window, with the demo's files loaded, fits the usable area whole.
    void theDemosSettingsOpenAWindowThatFitsTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("usable");
        QTest::newRow("640x480") << QSize(640, 480) << QRect(0, 0, 640, 480);
        QTest::newRow("800x600 with a panel") << QSize(800, 600) << QRect(0, 0, 800, 572);
        QTest::newRow("1024x768 at 2x") << QSize(512, 384) << QRect(0, 14, 512, 370);
        QTest::newRow("the screen itself, with its window frame") << QSize() << QRect();
    }
    void theDemosSettingsOpenAWindowThatFitsTheScreen() {
        QFETCH(QSize, screen);
        QFETCH(QRect, usable);
        if (screen.isEmpty()) usable = QApplication::primaryScreen()->availableGeometry();
        static yaxtest::TempDir demo;
        if (!QFileInfo::exists(q(demo.file("yax.ini"))))
            yax::writeDemoFiles(demo.path(), 1, yax::demoRampPalette());
        yaxtest::TempDir copy;  // the settings the window writes back stay out of the next row
        QVERIFY(QFile::copy(q(demo.file("yax.ini")), q(copy.file("yax.ini"))));
        StartOptions options;
        options.iniPath = q(copy.file("yax.ini"));
        if (!screen.isEmpty()) options.screen = ScreenMetrics{screen.width(), screen.height(), 32, usable};
        ScriptedDialogs dlg;
        auto form = startMainForm(options);
        QCOMPARE(dlg.log(), QStringList());
        QVERIFY(workspaceOf(*form).mainPig());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(!placingFrame(*form));
        QVERIFY2(usable.contains(form->frameGeometry()), qPrintable(describe(form->frameGeometry())));
        QVERIFY(form->minimumSizeHint().width() <= usable.width());
        QVERIFY(form->minimumSizeHint().height() <= usable.height());
    }

    // The export dialogs open at their whole size where the screen has room: no part of them is
    // squeezed over the next (a wrapped text at two thirds of a 2x screen once was).
    void theExportDialogsOpenWithNothingOverlapping() {
        TPortPatchForm patch(nullptr, 12, "descent.hog");
        TPortSongsForm songs(nullptr, {"descent.hmp", "", "", "", "", "", "game02.hmp"},
                             {"descent.hmp", "game02.hmp"});
        const QSize usable = QApplication::primaryScreen()->availableGeometry().size();
        for (QDialog* dialog : {static_cast<QDialog*>(&patch), static_cast<QDialog*>(&songs)}) {
            // Even a small screen (1024x768 at 2x) has room for the dialog's least size.
            QVERIFY2(dialog->minimumSizeHint().width() <= usable.width() &&
                         dialog->minimumSizeHint().height() <= usable.height(),
                     qPrintable(dialog->objectName()));
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QLayout* layout = dialog->layout();
            for (int i = 0; i + 1 < layout->count(); ++i)
                QVERIFY2(layout->itemAt(i)->geometry().bottom() < layout->itemAt(i + 1)->geometry().top(),
                         qPrintable(dialog->objectName() + QString(" item %1").arg(i)));
            dialog->hide();
        }
    }

    // On the screen itself, with the frame the platform puts round the window.
    void theShownWindowAndItsStatusBarFitTheScreen_data() {
        QTest::addColumn<QString>("position");
        QTest::newRow("first start") << "";
        QTest::newRow("800x600") << "Left=0\nTop=0\nWidth=800\nHeight=600\n";
        QTest::newRow("maximized before") << "Left=-4\nTop=-4\nWidth=4000\nHeight=3000\n";
    }
    void theShownWindowAndItsStatusBarFitTheScreen() {
        QFETCH(QString, position);
        Workspace ws;
        ws.writeIni("[Position]\n" + s(position));
        StartOptions options = ws.options();
        options.screen.reset();
        const QRect usable = QApplication::primaryScreen()->availableGeometry();
        QRect firstFrame;
        for (int start = 0; start < 2; ++start) {
            ScriptedDialogs dlg;
            dlg.cancelNextDialog();
            auto form = startMainForm(options);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            QTRY_VERIFY(!placingFrame(*form));
            QVERIFY2(usable.contains(form->frameGeometry()), qPrintable(describe(form->frameGeometry())));
            QVERIFY(usable.contains(globalRect(control<QLabel>(*form, "mainStatusBar"))));
            QVERIFY(usable.contains(globalRect(control<QFrame>(*form, "mainMeterBar")->parentWidget())));
            const QRect frame = form->frameGeometry();
            form.reset();
            // What is written is the frame, and it comes back the same: it does not grow.
            QCOMPARE(storedFrame(ws), frame);
            if (start == 0)
                firstFrame = frame;
            else
                QCOMPARE(frame, firstFrame);
        }
    }

    // The four managers and their dialogs open inside the usable area of the screen: no smaller
    // than their minimum where that fits, the area's size where it does not.
    void theManagersAndTheirDialogsOpenInsideTheScreen() {
        Workspace files;
        files.writeMainFiles();
        writeHog(files.dir.file("doc.hog"), {{"level01.rdl", "r"}});
        ScriptedDialogs dlg;
        yaxui::ScriptedMusicPlayer player;
        yaxui::Workspace ws;
        ws.setTables(yax::DescTables::load(yaxtest::binDir() + "/yax.dat"));
        yaxui::PigDoc* pig = ws.loadMainPig(files.path("descent.pig"));
        yaxui::HogDoc* hog = ws.openHogDocument(files.path("doc.hog"));
        const QString picture = q(files.dir.file("pic.png"));
        QImage pixels(64, 64, QImage::Format_RGB32);
        pixels.fill(qRgb(40, 120, 200));
        QVERIFY(pixels.save(picture));
        TTextureForm images(nullptr, *pig, ws);
        TSoundForm sounds(nullptr, *pig, ws);
        TMusicForm songs(nullptr, *hog, ws);
        THogResForm entries(nullptr, *hog, ws);
        TNewTForm imported(&images, *pig->images().front(), picture, ws.gameColors());
        TSelChangeForm volume(&sounds);
        TSaveForm save(&entries);
        const QRect usable = QApplication::primaryScreen()->availableGeometry();
        for (QDialog* window :
             std::initializer_list<QDialog*>{&images, &sounds, &songs, &entries, &imported, &volume, &save}) {
            const QSize wanted = window->minimumSizeHint();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            // (Under a window manager the frame is known a moment after the window is up.)
            QTRY_VERIFY2(usable.contains(window->frameGeometry()),
                         qPrintable(window->objectName() + " " + describe(window->frameGeometry())));
            const QRect frame = window->frameGeometry();
            const QString name = window->objectName() + " " + describe(frame) + " usable " + describe(usable);
            const QSize room = usable.size() - (frame.size() - window->size());
            QVERIFY2(window->width() >= std::min(wanted.width(), room.width()), qPrintable(name));
            QVERIFY2(window->height() >= std::min(wanted.height(), room.height()), qPrintable(name));
            QVERIFY(saveScreenshot(*window, "fit-" + window->objectName()));
            window->hide();
        }
    }

    // The banner and the icon in as many pixels as the screen has for them.
    void theArtworkIsSharpAtTheScreensScale() {
        TAboutBox box;
        const qreal scale = box.devicePixelRatioF();
        const QPixmap banner = box.findChild<QLabel*>("Image1")->pixmap();
        QCOMPARE(banner.devicePixelRatio(), scale >= 2 ? 2.0 : 1.0);
        QCOMPARE(banner.deviceIndependentSize().toSize(), QSize(269, 98));
        const QPixmap icon = box.findChild<QLabel*>("icon")->pixmap();
        QCOMPARE(icon.size(), QSize(32, 32) * scale);
        QVERIFY(!box.windowIcon().pixmap(QSize(64, 64), scale).isNull());
        QVERIFY(box.windowIcon().availableSizes().contains(QSize(128, 128)));
    }
};

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"

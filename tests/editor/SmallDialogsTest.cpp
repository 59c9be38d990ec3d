// The small shared windows: the tabbed list box, the About box, the splash window and the
// save-directory dialog.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "About.h"
#include "DataFiles.h"
#include "DescSave.h"
#include "DescSpla.h"
#include "DialogReporter.h"
#include "DirectoryList.h"
#include "EditorTestSupport.h"
#include "Help.h"
#include "IniFile.h"
#include "ListBoxT.h"
#include "QtDialogs.h"
#include "Reporter.h"
#include "Resources.h"
#include "Settings.h"

using namespace edtest;

namespace {
// An event filter that counts mouse presses on the object it is installed on. The comparison adds
// 1 for a press and 0 for other events; returning false lets the event go on to its receiver.
struct ClickCounter : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::MouseButtonPress;
        return false;
    }
};

}  // namespace

class SmallDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setApplicationDisplayName("YAX");
        // Installed once for the whole class, before the tests that press F1.
        yaxui::installHelpKey();
    }

    void tabsAdvanceToTheStopsInDialogUnits() {
        TListBoxTabs list;
        SetTabStops(&list, {24, 88, 92, 96, 100, 104, 108, 122});
        // Stops are given in dialog units, four of which make one base unit of the list's font.
        // With a base of 8 pixels, for example, the stop at 88 lies at 88 * 8 / 4 = 176 pixels.
        const int base = TListBoxTabs::dialogBaseUnitX(list.font());
        QVERIFY(base > 0);
        const QList<int> stops = list.tabStopPixels();
        QCOMPARE(stops.size(), 8);
        QCOMPARE(stops[1], 88 * base / 4);
        // No tab: the first column only.
        QCOMPARE(list.pieceOffsets("plain line"), QList<int>({0}));
        // The HOG Manager's lines: a 6-digit length starts at 88, a 1-digit one five stops later.
        const QList<int> six = list.pieceOffsets("\tlevel01.rdl\t123456\tR");
        QCOMPARE(six[1], stops[0]);
        QCOMPARE(six[2], stops[1]);
        // This is the third tab, yet the R belongs at the last stop, 122: the six-digit number
        // reaches past the stops in between, and a tab goes to the first stop beyond the text.
        QCOMPARE(six[3], stops[7]);
        const QList<int> one = list.pieceOffsets("\tx.rdl\t\t\t\t\t\t7\t");
        // Six tabs after the short name leave five empty pieces, so the 7 is piece 7 and starts at
        // stops[6], which is 108. The tab after it leads to the last stop, as in the line above.
        QCOMPARE(one[7], stops[6]);
        QCOMPARE(one[8], stops[7]);
    }

    void sortedListsIgnoreCaseAndMultiSelectionIsOptional() {
        TListBoxTabs list;
        list.setSorted(true);
        // Added out of order and in mixed case. A comparison that minded case would put ALPHA2
        // before Alpha and Beta0 before beta.
        for (const char* line : {"beta", "Alpha", "gamma", "ALPHA2", "Beta0"}) list.addLine(line);
        QStringList order;
        for (int i = 0; i < list.count(); ++i) order << list.lineText(i);
        QCOMPARE(order, QStringList({"Alpha", "ALPHA2", "beta", "Beta0", "gamma"}));
        list.setMultiSelect(true);
        QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
        list.setMultiSelect(false);
        QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
    }

    void aboutBoxShowsTheVersionAndEndsWithOkOnEnterAndEscape() {
        // A fresh box for each key. Escape must give Accepted as well, unlike a plain QDialog,
        // where it rejects.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            TAboutBox box;
            QCOMPARE(box.windowTitle(), QString("About"));
            QCOMPARE(box.findChild<QLabel*>("name")->text(), QString("YAX"));
            QCOMPARE(box.findChild<QLabel*>("version")->text(), QString("Version 1.0"));
            QCOMPARE(box.findChild<QPushButton*>("Button1")->text(), QString("&Ok"));
            QVERIFY(!box.findChild<QLabel*>("Image1")->pixmap().isNull());
            QCOMPARE(box.size(), QSize(289, 225));
            whenModal([key](QDialog* d) { QTest::keyClick(d, key); });
            QCOMPARE(box.exec(), int(QDialog::Accepted));
        }
    }

    void f1InTheAboutBoxShowsItsHelp() {
        TAboutBox box;
        int clicksInHelp = 0;
        whenModal([&clicksInHelp](QDialog* d) {
            // The key goes to the focused widget as a real one would, and to the box itself when
            // nothing has the focus.
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F1);
            // The modal box does not block the help window: a click through the window system reaches it.
            QWidget* help = edtest::helpWindow();
            // Mouse events of a scroll area arrive at its viewport and not at the browser widget,
            // so the counter is installed there.
            QWidget* page = help->findChild<QTextBrowser*>()->viewport();
            ClickCounter counter;
            page->installEventFilter(&counter);
            // Sent to the native window handle, so the event passes Qt's check for modal blocking,
            // which this test is about. The point is converted from the page to the coordinates of
            // the help window.
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, page->mapTo(help, QPoint(20, 20)));
            clicksInHelp = counter.presses;
            page->removeEventFilter(&counter);
            d->accept();
        });
        box.exec();
        QCOMPARE(clicksInHelp, 1);
        QCOMPARE(edtest::shownHelpContext(), 101);
        // The help stays open after the box.
        QVERIFY(edtest::helpWindow() && edtest::helpWindow()->isVisible());
        // Without a parent the help window does not go away with the box that opened it.
        QVERIFY(!edtest::helpWindow()->parentWidget());
        yaxui::quitHelp();
    }

    // The help window of a dialog goes beside it, or over it when there is no room, and always
    // inside the screen with its title bar.
    void helpFromADialogGoesBesideItOnTheScreen_data() {
        QTest::addColumn<QPoint>("dialogAt");
        QTest::addColumn<bool>("beside");
        // The dialog is 200 by 150. At the left edge the help fits to its right; the second row
        // counts on a screen too narrow to hold the help beside a dialog that starts at x = 200.
        QTest::newRow("room on the right") << QPoint(0, 0) << true;
        QTest::newRow("no room beside") << QPoint(200, 150) << false;
    }
    void helpFromADialogGoesBesideItOnTheScreen() {
        QFETCH(QPoint, dialogAt);
        QFETCH(bool, beside);
        // A help window left by an earlier test would keep its old position. Its closing may take
        // some turns of the event loop, so the test waits until it is gone.
        yaxui::quitHelp();
        QTRY_VERIFY(!edtest::helpWindow());
        QDialog dialog;
        // The help key finds the section to show through this property, so F1 must open context
        // 201.
        dialog.setProperty("helpContext", 201);
        dialog.resize(200, 150);
        dialog.move(dialogAt);
        QRect dialogFrame, helpFrame;
        whenModal([&](QDialog* d) {
            QTest::keyClick(d->windowHandle(), Qt::Key_F1);
            QWidget* help = edtest::helpWindow();
            // Without an exposed help window both rectangles stay null. contains() is false for a
            // null rectangle, so the check after exec() then fails.
            if (!help || !QTest::qWaitForWindowExposed(help)) return;
            // The frames, title bars included, are noted while both windows are up, because the
            // dialog is gone once exec() returns.
            dialogFrame = d->frameGeometry();
            helpFrame = help->frameGeometry();
        });
        dialog.exec();
        QCOMPARE(edtest::shownHelpContext(), 201);
        const QRect usable = QApplication::primaryScreen()->availableGeometry();
        QVERIFY(usable.contains(helpFrame));
        // QRect::right() is the last column inside the rectangle, so right() + 1 makes the help
        // touch the dialog without covering it: a frame from 0 to 199 puts the help at 200. In the
        // other case a difference of one pixel is allowed, as centres of even widths are rounded.
        if (beside)
            QCOMPARE(helpFrame.topLeft(), QPoint(dialogFrame.right() + 1, dialogFrame.top()));
        else  // over its middle (not its corner), as far as the screen allows
            QVERIFY2(std::abs(helpFrame.center().x() - dialogFrame.center().x()) <= 1,
                     qPrintable(QString("%1 %2").arg(helpFrame.center().x()).arg(dialogFrame.center().x())));
        yaxui::quitHelp();
    }

    void theHelpWindowGoesBackHomeAndClosesOnEscapeOrCtrlW_data() {
        QTest::addColumn<QKeySequence>("closeKey");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }
    void theHelpWindowGoesBackHomeAndClosesOnEscapeOrCtrlW() {
        QFETCH(QKeySequence, closeKey);
        yaxui::showHelp(201);
        // The second call uses the same window and adds to its history, which is what enables the
        // Back button.
        yaxui::showHelp(202);
        QWidget* help = edtest::helpWindow();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        auto* back = help->findChild<QPushButton*>("helpBack");
        auto* home = help->findChild<QPushButton*>("helpHome");
        auto* browser = help->findChild<QTextBrowser*>("helpBrowser");
        QVERIFY(back && home && back->isEnabled());
        back->click();
        // The page and the reported context must move together: the anchor is named context- plus
        // the number, and shownHelpContext() has to follow Back and Home as well as showHelp().
        QCOMPARE(browser->source().fragment(), QString("context-201"));
        QCOMPARE(edtest::shownHelpContext(), 201);
        home->click();
        QCOMPARE(browser->source().fragment(), QString("context-100"));
        QCOMPARE(edtest::shownHelpContext(), 100);
        QTest::keySequence(help->windowHandle(), closeKey);
        // The window disappears through the event loop, so its end is waited for.
        QTRY_VERIFY(!edtest::helpWindow());
    }

    void theHelpBookHasASectionForEveryContext() {
        const QString book = yaxui::findDataFile("help/yax.html");
        const std::string text = yaxtest::readText(s(book));
        // These are the contexts the book must cover. The search is for the literal anchor text,
        // so an anchor with other quotes or an extra attribute would not be found.
        for (int context : {100, 101, 102, 103, 201, 202, 203, 204, 205, 206, 901, 902})
            QVERIFY2(text.find("<a name=\"context-" + std::to_string(context) + "\">") != std::string::npos,
                     qPrintable(QString::number(context)));
    }

    void theCoresMessagesGoToTheBoxes() {
        yaxui::ScriptedDialogs dlg;
        // While it exists, the reporter passes the core's messages on to the dialogs, which here
        // are the scripted ones that record them.
        yaxui::DialogReporter reporter;
        yax::showInformation("WAV files must be in standard PCM format.", 901);
        yax::showProblem("Bad BMP");
        yax::showPlain("a warning");
        // The log holds kind and text only, so the help context and the captions are checked one
        // by one below. A problem gets the caption Problem, a plain message the application's
        // name.
        QCOMPARE(dlg.log(), QStringList({"information: WAV files must be in standard PCM format.",
                                         "plain: Bad BMP", "plain: a warning"}));
        QCOMPARE(dlg.shown[0].helpContext, 901);
        QCOMPARE(dlg.shown[1].caption, QString("Problem"));
        QCOMPARE(dlg.shown[2].caption, QString("YAX"));
    }

    void realBoxesAnswerWithTheButtonPressedAndHelpKeepsThemOpen() {
        // The real dialogs are used here, so a callback must be armed before each call, which
        // otherwise waits for a person.
        yaxui::QtDialogs real;
        whenModal([](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            QVERIFY(box);
            QCOMPARE(box->text(), QString("Two\nlines"));
            box->button(QMessageBox::No)->click();
        });
        // A carriage return in the text separates lines; the box shows it as a newline.
        QCOMPARE(real.confirm("Two\rlines"), yaxui::Answer::No);

        bool stayedOpen = false;
        whenModal([&stayedOpen](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            QVERIFY(box);
            box->button(QMessageBox::Help)->click();
            // The box is shown again after the help, owning it: press OK on it then.
            QTimer::singleShot(0, [&stayedOpen] {
                auto* again = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // Both must hold: a message box is modal again, and the help window is its child.
                // Being its child lets the help be used although the box is modal.
                stayedOpen = again != nullptr && edtest::helpWindow()->parentWidget() == again;
                if (again) again->button(QMessageBox::Ok)->click();
            });
        });
        real.information("Some images may not be imported correctly.", 902);
        QVERIFY(stayedOpen);
        QCOMPARE(edtest::shownHelpContext(), 902);
        // The box is closed by now and the help is still up. Qt destroys children together with
        // their parent, so the help must have been released from the box first.
        QVERIFY(edtest::helpWindow()->isVisible());
        yaxui::quitHelp();

        // Escape ends a box with a Help button as its OK would.
        bool closedByEscape = false;
        whenModal([&closedByEscape](QDialog* d) {
            QTest::keyClick(d, Qt::Key_Escape);
            // Noted right after the key, so that it shows the effect of Escape itself.
            closedByEscape = !d->isVisible();
        });
        real.information("Some images may not be imported correctly.", 902);
        QVERIFY(closedByEscape);
        // The text alternates between descriptions and patterns. A description that already names
        // its pattern is kept; the other gets it added in brackets, as All files becomes All files
        // (*.*).
        QCOMPARE(yaxui::nameFilters("HOG files (*.hog)|*.hog|All files|*.*"),
                 QStringList({"HOG files (*.hog)", "All files (*.*)"}));
    }

    void theRealChoiceOfActionsAnswersWithTheButtonPressed() {
        yaxui::QtDialogs real;
        QStringList buttons;
        whenModal([&buttons](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            QVERIFY(box);
            QCOMPARE(box->text(), QString("Where\nnow?"));
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
            // The first action offered is the default button, the one Enter presses.
            QCOMPARE(box->defaultButton()->text(), QString("&Locate..."));
            for (QAbstractButton* button : box->buttons())
                if (button->text() == "Try the &demo data") button->click();
        });
        // The answer is the position in the list passed in, counted from 0, so the second action
        // gives 1.
        QCOMPARE(real.chooseAction("Where\rnow?", {"&Locate...", "Try the &demo data"}), 1);
        // Three buttons for two actions: the box adds one of its own. Only the number is compared,
        // as the order of buttons() can differ between platforms.
        QCOMPARE(buttons.size(), 3);
        whenModal([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
        // Escape chooses none of the actions and gives -1, which cannot be mistaken for a
        // position.
        QCOMPARE(real.chooseAction("Where now?", {"&Locate...", "Try the &demo data"}), -1);
    }

    void realFileDialogsCarryTheWindowsSettings() {
        yaxtest::TempDir dir;
        // The file has to exist, because a dialog for opening does not accept the name of a
        // missing one.
        yaxtest::writeText(dir.file("game.hog"), "DHF");
        yaxui::FileDialogSpec request;
        request.objectName = "openMainHogDlg";
        request.title = "Open main HOG file";
        request.filter = "HOG files (*.hog)|*.hog";
        request.directory = q(dir.path());
        request.helpContext = 102;
        QString shownTitle, shownName;
        QStringList shownFilters;
        int shownContext = 0;
        // The settings are copied out while the dialog lives and compared after openFile() has
        // returned.
        whenModal([&](QDialog* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            QVERIFY(dialog);
            shownTitle = dialog->windowTitle();
            shownName = dialog->objectName();
            shownFilters = dialog->nameFilters();
            shownContext = yaxui::helpContextOf(dialog);
            dialog->selectFile(q(dir.file("game.hog")));
            d->accept();
        });
        QCOMPARE(yaxui::QtDialogs().openFile(request), q(dir.file("game.hog")));
        QCOMPARE(shownTitle, request.title);
        QCOMPARE(shownName, request.objectName);
        QCOMPARE(shownFilters, QStringList({"HOG files (*.hog)"}));
        QCOMPARE(shownContext, 102);
        whenModal([](QDialog* d) { d->reject(); });
        // A rejected dialog gives an empty string, which callers can tell from a chosen path.
        QCOMPARE(yaxui::QtDialogs().saveFile(request), QString());
    }

    // Each dialog starts where, and with the filter, it was last used for the same purpose, in
    // this session and the next (the settings file keeps it); another dialog is not affected.
    void fileDialogsStartWhereTheyWereLastUsedAcrossSessions() {
        yaxtest::TempDir dir;
        QVERIFY(QDir().mkpath(q(dir.file("pictures"))));
        yaxtest::writeText(dir.file("pictures/wall.png"), "PNG");
        const QString ini = q(dir.file("yax.ini"));
        // The settings file does not exist yet, so the first session starts with no remembered
        // folders or filters.
        loadProgramSettings(ini, ScreenMetrics{800, 600, 32, QRect()});
        yaxui::FileDialogSpec request =
            yaxui::fileDialog("OpenBMPDlg", "Replace image", "Pictures|*.bmp;*.png|PNG images|*.png");
        // The fallback folder, used as long as nothing is remembered for this dialog.
        request.directory = q(dir.path());
        struct Shown {
            QString folder, filter;
        };
        // Arranges the answer to the next dialog: notes the folder and filter it opened with, then
        // rejects it if pick is empty, or else chooses the PNG filter and the file. It returns
        // before the dialog opens, so pick is captured by value, and shown must stay alive in the
        // caller.
        auto pickOrLook = [](Shown& shown, const QString& pick) {
            whenModal([&shown, pick](QDialog* d) {
                auto* dialog = qobject_cast<QFileDialog*>(d);
                QVERIFY(dialog);
                shown = {QDir::cleanPath(dialog->directory().absolutePath()), dialog->selectedNameFilter()};
                if (pick.isEmpty()) return d->reject();
                dialog->selectNameFilter("PNG images (*.png)");
                dialog->selectFile(pick);
                d->accept();
            });
        };
        Shown shown;
        pickOrLook(shown, q(dir.file("pictures/wall.png")));
        QCOMPARE(yaxui::QtDialogs().openFile(request), q(dir.file("pictures/wall.png")));
        QCOMPARE(shown.folder, QDir::cleanPath(q(dir.path())));
        // Saving and loading again stands in for ending the program and starting it anew: what the
        // next dialog knows must have passed through the file.
        saveProgramSettings(ini);

        loadProgramSettings(ini, ScreenMetrics{800, 600, 32, QRect()});
        pickOrLook(shown, QString());
        yaxui::QtDialogs().openFile(request);
        // The folder of the picked file is remembered, not the one in the request, which still
        // names its parent.
        QCOMPARE(shown.folder, q(dir.file("pictures")));
        QCOMPARE(shown.filter, QString("PNG images (*.png)"));
        // Folders and filters are kept under the object name. The same request under another name
        // starts from its own folder and the first filter again.
        request.objectName = "OpenWAVDlg";
        pickOrLook(shown, QString());
        yaxui::QtDialogs().openFile(request);
        QCOMPARE(shown.folder, QDir::cleanPath(q(dir.path())));
        QCOMPARE(shown.filter, QString("Pictures (*.bmp *.png)"));
        const auto file = yax::IniFile::load(s(ini));
        // Each setting has its own section, with the dialog's object name as the key.
        QCOMPARE(q(file.readString("File Dialog Folders", "OpenBMPDlg", "")), q(dir.file("pictures")));
        QCOMPARE(q(file.readString("File Dialog Filters", "OpenBMPDlg", "")), QString("PNG images (*.png)"));
    }

    // The program's icon reads a picture when a pixmap of it is first wanted, and answers as the
    // icon made of all three pictures does.
    void theProgramIconReadsAPictureWhenFirstWantedAndLooksAsBefore() {
        // The pictures are compiled-in resources, and the :/yax/ paths below can be read only
        // after this call.
        yaxui::initResources();
        // The icon to compare with: an ordinary QIcon that holds the three pictures from the
        // start.
        QIcon all;
        for (const char* file : {":/yax/icon.png", ":/yax/icon-48.png", ":/yax/icon-128.png"})
            all.addPixmap(QPixmap(file));
        // Taken before programIcon(), so a picture read while the icon is made would be counted
        // too.
        const int before = yaxui::picturesReadSoFar();
        const QIcon icon = yaxui::programIcon();
        // Covers no size at all, sizes that match a picture, sizes between two pictures, one
        // larger than the largest and one that is not square.
        const QList<QSize> sizes{{0, 0},   {16, 16}, {32, 32},   {33, 33},   {40, 40},
                                 {48, 48}, {64, 64}, {128, 128}, {200, 200}, {64, 16}};
        const auto modes = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
        for (QIcon::Mode mode : modes)
            for (QIcon::State state : {QIcon::Off, QIcon::On}) {
                QCOMPARE(icon.availableSizes(mode, state), all.availableSizes(mode, state));
                for (const QSize& size : sizes)
                    QCOMPARE(icon.actualSize(size, mode, state), all.actualSize(size, mode, state));
            }
        // Questions about sizes must be answered without reading a picture; so far the count has
        // not moved.
        QCOMPARE(yaxui::picturesReadSoFar(), before);
        // 40 pixels are drawn from the 48-pixel picture; the others are still unread, also by a copy.
        QCOMPARE(icon.pixmap(QSize(40, 40)).toImage(), all.pixmap(QSize(40, 40)).toImage());
        QCOMPARE(yaxui::picturesReadSoFar(), before + 1);
        QIcon copy = icon;
        // detach() gives the copy an icon engine of its own. The 48-pixel picture was read before
        // the copy was made, and the copy must use it without reading it again.
        copy.detach();
        QCOMPARE(copy.pixmap(QSize(48, 48), QIcon::Disabled).toImage(),
                 all.pixmap(QSize(48, 48), QIcon::Disabled).toImage());
        QCOMPARE(yaxui::picturesReadSoFar(), before + 1);

        // At ratio 2 a size stands for twice as many pixels, so other pictures get chosen than at
        // ratio 1: 64 then asks for 128 pixels.
        for (qreal ratio : {1.0, 2.0})
            for (QIcon::Mode mode : modes)
                for (QIcon::State state : {QIcon::Off, QIcon::On})
                    for (const QSize& size : sizes.mid(1)) {  // no pixmap of no pixels
                        const QPixmap mine = icon.pixmap(size, ratio, mode, state);
                        const QPixmap theirs = all.pixmap(size, ratio, mode, state);
                        QCOMPARE(mine.devicePixelRatio(), theirs.devicePixelRatio());
                        QCOMPARE(mine.toImage(), theirs.toImage());
                        // Painted into a picture of that scale, off the picture's edges too.
                        auto painted = [&](const QIcon& drawn) {
                            // The eight extra pixels leave a border around the icon. For size 16
                            // at ratio 2 the image is 40 pixels wide and the icon covers 4 to 36,
                            // as the painter's offset of 2 is scaled too.
                            QImage image(size * ratio + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
                            image.setDevicePixelRatio(ratio);
                            // A new QImage has undefined contents; unfilled, the border could
                            // differ between the two images.
                            image.fill(Qt::transparent);
                            QPainter painter(&image);
                            drawn.paint(&painter, QRect(QPoint(2, 2), size), Qt::AlignCenter, mode, state);
                            return image;
                        };
                        QCOMPARE(painted(icon), painted(all));
                    }
        // One read for each of the three files, however many sizes, modes and ratios were asked
        // for.
        QCOMPARE(yaxui::picturesReadSoFar(), before + 3);
    }

    void splashSaysLoading() {
        TSplashForm splash;
        // showNow() stands in place of show() for the splash, which has to be seen while the
        // program is busy starting.
        splash.showNow();
        QCOMPARE(splash.size(), QSize(302, 128));
        QCOMPARE(splash.findChild<QLabel*>("Label2")->text(), QString("Loading..."));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    }

    void saveFormStartsAtSaveDirAndOnlyOkChangesIt() {
        yaxtest::TempDir dir;
        QDir(q(dir.path())).mkpath("first/inner");
        QDir(q(dir.path())).mkpath("second");
        // The paths are compared as strings further down, so this one is brought into the same
        // clean form that the list reports.
        const QString start = QDir::cleanPath(q(dir.file("first")));
        setSaveDir(start);

        // Cancel after browsing leaves SaveDir.
        {
            TSaveForm form;
            QCOMPARE(form.windowTitle(), QString("Save selected resources"));
            auto* list = form.findChild<TDirectoryListBox*>("saveDirList");
            QCOMPARE(list->directory(), start);
            QCOMPARE(form.findChild<QLabel*>("saveDirLabel")->text(), start);
            whenModal([list](QDialog* d) {
                // Browsing moves the list but not SaveDir; the check after exec() shows that
                // Cancel leaves the setting alone.
                list->setDirectory(list->directory() + "/inner");
                QTest::mouseClick(d->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
            });
            QCOMPARE(form.exec(), int(QDialog::Rejected));
            QCOMPARE(SaveDir(), start);
        }
        // Opening a folder in the list and OK takes it.
        {
            TSaveForm form;
            auto* list = form.findChild<TDirectoryListBox*>("saveDirList");
            QListWidgetItem* inner = nullptr;
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().trimmed() == "inner") inner = list->item(i);
            QVERIFY(inner);
            // Emitted by hand in place of a double click. The label must follow at once, while
            // SaveDir changes only with Ok.
            emit list->itemActivated(inner);
            QCOMPARE(form.findChild<QLabel*>("saveDirLabel")->text(), start + "/inner");
            whenModal(
                [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("btnOk"), Qt::LeftButton); });
            QCOMPARE(form.exec(), int(QDialog::Accepted));
            QCOMPARE(SaveDir(), start + "/inner");
        }
        // Moving to a folder opens it; Enter then presses OK, as there is no other folder to open.
        // The list has room for ten folders.
        {
            TSaveForm form;
            auto* list = form.findChild<TDirectoryListBox*>("saveDirList");
            int rowsShown = 0;
            whenModal([&](QDialog* d) {
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text().trimmed() == "inner") list->setCurrentRow(i);
                list->setFocus();
                // The number of whole rows that fit, measured while the dialog is shown and its
                // layout is settled.
                rowsShown = list->viewport()->height() / list->sizeHintForRow(0);
                QTest::keyClick(list, Qt::Key_Return);
                // If Enter did not close the dialog, this ends exec() so that the test fails on
                // the result and does not hang.
                if (d->isVisible()) d->reject();
            });
            // The block before left SaveDir at the inner folder. It is put back to the outer one,
            // so the last check can pass only if Ok has written it.
            setSaveDir(start);
            QCOMPARE(form.exec(), int(QDialog::Accepted));
            QCOMPARE(list->directory(), start + "/inner");
            QVERIFY2(rowsShown >= 10, qPrintable(QString::number(rowsShown)));
            QCOMPARE(SaveDir(), start + "/inner");
        }
        // A folder that is gone opens its nearest parent.
        setSaveDir(q(dir.file("second/removed/deeper")));
        TSaveForm form;
        QCOMPARE(form.findChild<TDirectoryListBox*>("saveDirList")->directory(),
                 QDir::cleanPath(q(dir.file("second"))));
    }

    void aLongDirectoryOrDriveDoesNotWidenTheSaveDialog() {
        yaxtest::TempDir dir;
        // Three names of 60 characters make a path much wider than the dialog, while each name
        // stays within the limits of usual file systems.
        const QString deep = QDir::cleanPath(q(dir.path()) + "/" + QString(60, 'a') + "/" + QString(60, 'b') +
                                             "/" + QString(60, 'c') + "/last");
        QVERIFY(QDir().mkpath(deep));
        setSaveDir(deep);
        TSaveForm form;
        form.show();
        // Widths count only after the layout is done, so the window has to be exposed before
        // anything is measured.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* label = form.findChild<TDirectoryLabel*>("saveDirLabel");
        QVERIFY(label);
        // text() and the tool tip keep the full path; shownText() is the shortened form on the
        // screen. It keeps the start and the last folder and puts an ellipsis (U+2026) for the
        // middle.
        QCOMPARE(label->text(), deep);
        QCOMPARE(label->toolTip(), deep);
        const QString shown = label->shownText();
        QVERIFY2(shown.startsWith("/") && shown.endsWith("/last") && shown.contains(QChar(0x2026)),
                 qPrintable(shown));
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
        QVERIFY(label->geometry().right() < form.width());

        // A long mount point does not widen the dialog either.
        TSaveForm withLongDrive;
        // Added before the dialog is shown, so that the long entry takes part in the first layout.
        // The width must equal that of the form without it.
        withLongDrive.findChild<TDriveComboBox*>("saveDriveList")
            ->addItem("/var/lib/containers/" + QString(90, 'f') + "/merged");
        withLongDrive.show();
        QVERIFY(QTest::qWaitForWindowExposed(&withLongDrive));
        QCOMPARE(withLongDrive.width(), form.width());
    }

    void theDriveBoxListsFileSystemsAndMovesTheList() {
        setSaveDir(QDir::tempPath());
        TSaveForm form;
        auto* drives = form.findChild<TDriveComboBox*>("saveDriveList");
        auto* list = form.findChild<TDirectoryListBox*>("saveDirList");
        QVERIFY(drives->count() > 0);
        QVERIFY(drives->findData("/") >= 0);
        // The box must start on the file system that holds the folder, which need not be the root.
        QCOMPARE(drives->drive(), drives->driveOf(QDir::tempPath()));
        QCOMPARE(list->directory(), QDir::tempPath());
        // Finds the first entry other than the current one; -1 means there is none. The rest of
        // the test needs two file systems and is skipped without them.
        int other = -1;
        for (int i = 0; i < drives->count() && other < 0; ++i)
            if (drives->itemData(i).toString() != drives->drive()) other = i;
        if (other < 0) QSKIP("only one file system is mounted here");
        // Another file system: the list goes to its root (nothing was used there yet), the label follows.
        const QString home = drives->drive();
        drives->setCurrentIndex(other);
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices by the user, so
        // the signal is sent by hand.
        emit drives->activated(other);
        QCOMPARE(list->directory(), QDir::cleanPath(drives->itemData(other).toString()));
        QCOMPARE(form.findChild<QLabel*>("saveDirLabel")->text(), list->directory());
        // Back: the folder last used on the first one.
        const int first = drives->findData(home);
        drives->setCurrentIndex(first);
        emit drives->activated(first);
        // The list returns to the temporary folder and not to the root of that file system: the
        // last folder is remembered for each drive.
        QCOMPARE(list->directory(), QDir::tempPath());
    }
};

QTEST_MAIN(SmallDialogsTest)
#include "SmallDialogsTest.moc"

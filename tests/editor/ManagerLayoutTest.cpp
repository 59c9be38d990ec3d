// How the four managers share their room: one font, the filter line in one place, a larger
// window given to the list and the preview, and a HOG entry list that never scrolls sideways.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "DescMusi.h"
#include "DescOthe.h"
#include "DescSoun.h"
#include "DescText.h"
#include "EditorTestSupport.h"
#include "ListBoxT.h"
#include "ScriptedMusicPlayer.h"

using namespace edtest;

namespace {

// Members are destroyed in reverse order, so `ws` goes before `files`, the directory its documents
// were opened from. `pig` and `hog` are plain pointers got from `ws`; the fixture never deletes
// them.
struct Fixture {
    Workspace files;
    yaxui::ScriptedDialogs dlg;
    yaxui::ScriptedMusicPlayer player;
    yaxui::Workspace ws;
    yaxui::PigDoc* pig = nullptr;
    yaxui::HogDoc* hog = nullptr;

    Fixture() {
        files.writeMainFiles();
        // Enough entries for a vertical scroll bar, one of them five digits long.
        std::vector<Blob> entries{{"big.dat", std::string(99999, 'x')}};
        // Forty names from level10.rdl to level49.rdl, which with big.dat make 41 lines.
        for (int i = 0; i < 40; ++i) entries.push_back({"level" + std::to_string(10 + i) + ".rdl", "r"});
        writeHog(files.dir.file("doc.hog"), entries);
        ws.setTables(yax::DescTables::load(yaxtest::binDir() + "/yax.dat"));
        pig = ws.loadMainPig(files.path("descent.pig"));
        hog = ws.openHogDocument(files.path("doc.hog"));
    }
};

// Where `widget` is in `window`.
QRect placeIn(const QWidget* widget, const QWidget* window) {
    // mapTo() needs `window` to be an ancestor of `widget`. The results share one coordinate
    // system, so rectangles of controls with different parents can be compared.
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

// The filter line spans the list's width right above its headings.
void checkFilterAboveList(QWidget& window, const char* filterName, const char* listName,
                          const char* heading) {
    const QRect filter = placeIn(control<QLineEdit>(window, filterName), &window);
    const QRect list = placeIn(control<TListBoxTabs>(window, listName), &window);
    const QRect first = placeIn(control<QLabel>(window, heading), &window);
    // QRect::bottom() is top + height - 1, so a filter ending at 29 and a heading starting at 30
    // touch and still pass. A failure here returns from this helper alone; the calling test goes
    // on.
    QVERIFY2(filter.bottom() < first.top(), filterName);
    QVERIFY2(first.bottom() <= list.top(), filterName);
    QCOMPARE(filter.right(), list.right());
    // The left edge may lie up to a third of the list's width in: for a list at 10 that is 300
    // wide, 10 to 109 pass.
    QVERIFY2(filter.left() >= list.left() && filter.left() < list.left() + list.width() / 3, filterName);
}

}  // namespace

// QtTest runs the slots in the order they are declared. Each builds its own Fixture, so no test
// depends on what another left behind.
class ManagerLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void theManagersShareOneFontAndTheFilterPlace() {
        Fixture f;
        TTextureForm images(nullptr, *f.pig, f.ws);
        TSoundForm sounds(nullptr, *f.pig, f.ws);
        TMusicForm songs(nullptr, *f.hog, f.ws);
        THogResForm entries(nullptr, *f.hog, f.ws);
        for (QDialog* window : std::initializer_list<QDialog*>{&images, &sounds, &songs, &entries}) {
            window->show();
            // Positions and sizes are final once the window has been shown and laid out, so the
            // measuring below waits for that.
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCOMPARE(window->font(), QApplication::font());
        }
        // Three of the four are measured; the Music Manager takes part in the font check and the
        // screenshots.
        checkFilterAboveList(images, "filterEdit", "TextureListT", "Label2");
        checkFilterAboveList(sounds, "edtFilter", "soundList", "Label1");
        checkFilterAboveList(entries, "hogResFilter", "hogResList", "Label1");
        for (QDialog* window : std::initializer_list<QDialog*>{&images, &sounds, &songs, &entries})
            QVERIFY(saveScreenshot(*window, "layout-" + window->objectName()));
    }

    void escapeEmptiesAFilledFilterLineBeforeItClosesTheManager() {
        Fixture f;
        TTextureForm images(nullptr, *f.pig, f.ws);
        THogResForm entries(nullptr, *f.hog, f.ws);
        for (auto [window, name] :
             {std::pair<QDialog*, const char*>{&images, "filterEdit"}, {&entries, "hogResFilter"}}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            auto* filter = control<QLineEdit>(window, name);
            filter->setFocus();
            QTest::keyClicks(filter, "zz");
            // The same key is sent twice with different results: with "zz" in the line it empties
            // the line and the window stays, and on the empty line it closes the window.
            QTest::keyClick(filter, Qt::Key_Escape);
            QVERIFY2(filter->text().isEmpty() && window->isVisible(), name);
            QTest::keyClick(filter, Qt::Key_Escape);
            QVERIFY2(!window->isVisible(), name);
        }
    }

    void aMaximisedImageManagerGivesItsRoomToTheListAndThePreview() {
        Fixture f;
        TTextureForm form(nullptr, *f.pig, f.ws);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* show = control<QGroupBox>(form, "grpShow");
        auto* list = control<TListBoxTabs>(form, "TextureListT");
        auto* preview = control<QScrollArea>(form, "Panel2");
        // Copies taken before maximising, as the controls' own sizes change with the window.
        const QSize showSize = show->size(), listSize = list->size(), previewSize = preview->size();
        form.showMaximized();
        // A window system may maximise later than the call returns, so both the window's width and
        // the list's height are polled. The plain checks after them rely on the new layout being
        // in place.
        QTRY_VERIFY(form.width() > listSize.width() + 200);
        QTRY_VERIFY(list->height() > listSize.height() + 100);
        QCOMPARE(show->width(), showSize.width());
        QVERIFY(list->width() > listSize.width() + 100);
        QVERIFY(preview->width() > previewSize.width() + 100);
        QVERIFY(saveScreenshot(form, "image-manager-maximised"));
    }

    void theHogManagersSizeColumnFitsFiveDigits() {
        Fixture f;
        THogResForm form(nullptr, *f.hog, f.ws);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* list = control<TListBoxTabs>(form, "hogResList");
        // Five pieces parted by tabs, the third and the last of them empty. It proves that the
        // five-digit size really is in the list before the widths are judged.
        QCOMPARE(list->lineText(0), QString("dat\tbig.dat\t\t99999\t"));
        // The vertical bar takes width from the lines, so it has to be there before the absence of
        // a horizontal one means anything.
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        // The last heading stands inside the list too.
        const QRect rep = placeIn(control<QLabel>(form, "Label9"), &form);
        QVERIFY(rep.right() <= placeIn(list, &form).right());
    }
};

// The class with Q_OBJECT stands in this .cpp file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(ManagerLayoutTest)
#include "ManagerLayoutTest.moc"

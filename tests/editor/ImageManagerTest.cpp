// The Image Manager and the Imported bitmap dialog on small fixture PIG documents: categories,
// animations and their frames, saving, replacing (clamps, stretch and cut, refusals), the
// clipboard, and the game's own palette from the main HOG.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <functional>
#include <set>

#include "Bitmap.h"
#include "Bmp.h"
#include "DescNewT.h"
#include "DescSave.h"
#include "DescText.h"
#include "EditorTestSupport.h"
#include "ExtEdit.h"
#include "ImageView.h"
#include "ListBoxT.h"
#include "ManagerControls.h"
#include "Picture.h"
#include "PigBuilder.h"
#include "PigDocument.h"
#include "Png.h"
#include "ResourceClipboard.h"
#include "ResourceEdit.h"
#include "Settings.h"
#include "TablesBuilder.h"
#include "Workspace.h"

using namespace edtest;
using yaxtest::TestImage;
using yaxui::ScriptedDialogs;

namespace {

// Records 1 to 8 are prefixes: "door" walls (T), "ctrl" cockpit (C), the rest never match.
yax::DescTables fixtureTables() {
    std::vector<yax::DescRecord> images = {{"", "?", "Other image"},
                                           {"door", "T", "Door"},
                                           {"ctrl", "C", "Cockpit"},
                                           {"zz1", "I", "-"},
                                           {"zz2", "I", "-"},
                                           {"zz3", "I", "-"},
                                           {"zz4", "I", "-"},
                                           {"zz5", "I", "-"},
                                           {"zz6", "I", "-"},
                                           {"abc123", "I", "Still item"},
                                           {"abcdefgh", "I", "Spinning item"}};
    yax::RawPalette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i % 64);
        palette[3 * i + 1] = static_cast<std::uint8_t>((i / 4) % 64);
        palette[3 * i + 2] = static_cast<std::uint8_t>((255 - i) / 4);
    }
    return yax::DescTables::fromParts(std::move(images), {{"", "?", "Other sound"}},
                                      {{"", "?", "Other song"}}, palette);
}

TestImage image(const std::string& name, std::uint8_t frame, std::uint8_t w, std::uint8_t h,
                std::uint8_t seed) {
    TestImage t = yaxtest::plainImage(name, w, h, seed, frame);
    return t;
}

// A PIG of these images in a fresh folder, opened as the main PIG or as a patch document.
struct Fixture {
    Workspace files;
    yaxui::Workspace ws;
    ScriptedDialogs dlg;
    yaxui::PigDoc* doc = nullptr;

    // `cut` bytes are left off the end of the file; `tables` is the game tables block before the
    // headers of a layout-1.4 main PIG.
    Fixture(const std::vector<TestImage>& images, bool patch, std::size_t cut = 0,
            yaxtest::Bytes tables = {}) {
        ws.setTables(fixtureTables());
        yaxtest::TestPig pig;
        pig.images = images;
        pig.prefix = std::move(tables);
        const std::string path = files.dir.file(patch ? "p.yax" : "descent.pig");
        yaxtest::Bytes bytes = yaxtest::buildPig(pig);
        bytes.resize(bytes.size() - cut);
        yaxtest::writeFile(path, bytes);
        doc = patch ? ws.openPatchDocument(q(path)) : ws.loadMainPig(q(path));
    }
    yax::TTexture* find(const std::string& key) const {
        for (auto& t : doc->images())
            if (t->key() == key) return t.get();
        return nullptr;
    }
};

QStringList lines(const TTextureForm& form) { return edtest::lines(*TextureListT(form)); }

void clickRow(TTextureForm& form, int row) {
    TextureListT(form)->setCurrentRow(row);  // selects it alone, as a click does
}

// How many pictures the preview shows in turn as the frame timer ticks (1 for a still image).
int framesShown(TTextureForm& form) {
    const QImage first = paintBox1(form)->picture();
    int count = 1;
    for (; count < 100; ++count) {
        form.FrameTimerTimer();
        if (paintBox1(form)->picture() == first) break;
    }
    return count;
}

// A 24-bit BMP whose pixel (x, y) has the colour colorAt(x, y).
void write24BitBmp(const std::string& path, int w, int h, const std::function<QRgb(int, int)>& colorAt) {
    yax::Dib dib;
    QImage picture(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.setPixel(x, y, colorAt(x, y));
    QVERIFY(picture.save(q(path), "BMP"));
}

void wheelUp(QWidget* widget, int delta = 120) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

std::set<int> distinctIndices(const yax::Dib& dib) {
    std::set<int> used;
    for (int y = 0; y < dib.height(); ++y) used.insert(dib.row(y), dib.row(y) + dib.width());
    return used;
}

std::set<int> distinctIndices(const QImage& picture) {
    std::set<int> used;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) used.insert(picture.pixelIndex(x, y));
    return used;
}

// A PNG of one colour, as another program would save it (RGB, no palette).
void writeFlatPng(const std::string& path, int w, int h, QRgb color) {
    QImage picture(w, h, QImage::Format_RGB888);
    picture.fill(color);
    QVERIFY(picture.save(q(path), "PNG"));
}

int confirmations(const ScriptedDialogs& dlg) {
    return static_cast<int>(
        std::count_if(dlg.shown.begin(), dlg.shown.end(),
                      [](const yaxui::ShownDialog& d) { return d.kind == yaxui::BoxKind::Confirmation; }));
}

QRgb gameColor(const yax::GameColorTable& colors, int index) {
    return qRgb(colors[index].red, colors[index].green, colors[index].blue);
}

// The colour a grabbed widget shows at `point` of its own: on a scaled screen the grab holds the
// device pixels, several to each of the widget's.
QRgb shownAt(const QImage& grab, const QPoint& point) {
    return grab.pixel((QPointF(point) * grab.devicePixelRatio()).toPoint());
}

// Rests the mouse on `point` of `widget`, as the window system would: its window is entered and
// the cursor moved there. (The offscreen platform compares a scaled screen's cursor with the
// windows' unscaled frames and finds none entered, so the window is told itself.)
void restMouse(QWidget* widget, const QPoint& point) {
    QWindow* window = widget->window()->windowHandle();
    const QPointF global = widget->mapToGlobal(QPointF(point));
    QEnterEvent enter(window->mapFromGlobal(global), window->mapFromGlobal(global), global);
    QCoreApplication::sendEvent(window, &enter);
    QTest::mouseMove(widget, point);
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int count = 0;
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

}  // namespace

class ImageManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setApplicationDisplayName("YAX");
        setAnimate(true);
    }

    void anEmptyCategoryTurnsEveryActionOffAndShowsPlainGrey() {
        Fixture f({image("door1", 0, 8, 8, 1)}, false);
        TTextureForm form(nullptr, *f.doc, f.ws);
        QCOMPARE(form.windowTitle(), "Image Manager - " + f.doc->fileName() + "[*]");
        QCOMPARE(form.property("helpContext").toInt(), 201);
        QVERIFY(showItem(form, 0)->isChecked());  // Items: nothing there
        QCOMPARE(TextureListT(form)->count(), 0);
        for (QWidget* w : std::initializer_list<QWidget*>{BtnSave(form), BtnReplace(form), btnExpand(form),
                                                          btnContract(form), chkAnimate(form)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!FrameTimer(form)->isActive());
        const QImage shown = paintBox1(form)->grab().toImage();
        QCOMPARE(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(128, 128, 128));

        form.setCategory(4);  // Walls/Doors
        QCOMPARE(lines(form), QStringList{"Door\t8 x 8\tdoor1\t\t\t\t"});
        QVERIFY(BtnSave(form)->isEnabled() && BtnReplace(form)->isEnabled());
    }

    void anAnimationIsOneLineWhoseFramesCycleAndExpand() {
        Fixture f({image("door5", 0x41, 4, 4, 1), image("door5", 0x40, 4, 4, 2),
                   image("door5", 0x42, 4, 4, 3), image("door2", 0, 4, 4, 4)},
                  false);
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(4);
        QCOMPARE(lines(form), (QStringList{"Door\t4 x 4\tdoor2\t\t\t\t", "Door\t4 x 4\tdoor5\t\t\tA\t"}));
        clickRow(form, 1);
        QCOMPARE(framesShown(form), 3);
        QVERIFY(btnExpand(form)->isEnabled() && !btnContract(form)->isEnabled() &&
                chkAnimate(form)->isEnabled());
        QVERIFY(!BtnReplace(form)->isEnabled());
        QCOMPARE(FrameTimer(form)->interval(), 100);
        QVERIFY(FrameTimer(form)->isActive());
        // The Animate box acts on its state, whatever changed it.
        chkAnimate(form)->setChecked(false);
        QVERIFY(!Animate());
        chkAnimate(form)->setChecked(true);
        QVERIFY(Animate());
        // The frames follow 64, 65, 66 and wrap; each is the decoded image of its texture.
        QList<int> shown;
        for (int i = 0; i < 4; ++i) {
            form.FrameTimerTimer();
            shown << paintBox1(form)->picture().pixelIndex(0, 0);
        }
        QCOMPARE(shown, (QList<int>{1, 3, 2, 1}));                 // frames 65, 66, 64, 65
        QCOMPARE(paintBox1(form)->picture().pixelIndex(0, 0), 1);  // frame 65, the first in the file
        setAnimate(false);
        form.FrameTimerTimer();
        QCOMPARE(paintBox1(form)->picture().pixelIndex(0, 0), 1);
        setAnimate(true);

        btnExpand(form)->click();
        QCOMPARE(lines(form).mid(1), (QStringList{"Door\t4 x 4\tdoor5\t\t\tA\t", "  Frame 1\t\t\t\t\t\t",
                                                  "  Frame 2\t\t\t\t\t\t", "  Frame 3\t\t\t\t\t\t"}));
        QVERIFY(!btnExpand(form)->isEnabled() && btnContract(form)->isEnabled());
        clickRow(form, 3);  // frame 2 alone: a still image
        QCOMPARE(framesShown(form), 1);
        QVERIFY(BtnReplace(form)->isEnabled() && !chkAnimate(form)->isEnabled());
        QVERIFY(!Copy1(form)->isEnabled());  // frame lines are never copied by themselves
        clickRow(form, 1);
        form.TextureListTDblClick();
        QCOMPARE(TextureListT(form)->count(), 2);
        QVERIFY(btnExpand(form)->isEnabled());
    }

    void aLongAnimationLoadsTwentySixFramesAndExpandsInFull() {
        std::vector<TestImage> frames;
        for (int i = 0; i < 30; ++i)
            frames.push_back(image("door9", std::uint8_t(0x40 + i), 2, 2, std::uint8_t(i)));
        Fixture f(frames, false);
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(4);
        QCOMPARE(TextureListT(form)->count(), 1);
        QCOMPARE(framesShown(form), 26);  // the most an animation's preview loads
        btnExpand(form)->click();
        QCOMPARE(TextureListT(form)->count(), 31);
        QCOMPARE(TextureListT(form)->lineText(30), QString("  Frame 30\t\t\t\t\t\t"));
    }

    void aGapEndsTheAnimationAndALoneFrameIsAStill() {
        Fixture f({image("door5", 0x40, 4, 4, 1), image("door5", 0x41, 4, 4, 2),
                   image("door5", 0x43, 4, 4, 3), image("door7", 0x41, 6, 2, 4)},
                  true);
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(4);
        // Frame 67 after the gap belongs to the animation's line; door7's lone frame 65 is a still.
        QCOMPARE(lines(form), (QStringList{"Door\t4 x 4\tdoor5\t\t\tA\t", "Door\t6 x 2\tdoor7\t\t\t\t"}));
        clickRow(form, 0);
        QCOMPARE(framesShown(form), 2);
        btnExpand(form)->click();
        QCOMPARE(TextureListT(form)->count(), 4);
        btnContract(form)->click();
        clickRow(form, 0);
        Copy1(form)->trigger();
        QCOMPARE(f.ws.clipboard().images.size(), std::size_t(2));
        QCOMPARE(f.ws.clipboard().ClipboardKind, 'I');

        clickRow(form, 1);  // door7, frame 65 alone
        QCOMPARE(framesShown(form), 1);
        QVERIFY(BtnReplace(form)->isEnabled() && !btnExpand(form)->isEnabled());
        f.dlg.cancelNextDialog();
        BtnSave(form)->click();
        QCOMPARE(f.dlg.shown.last().file.fileName, QString("door7.bmp"));

        // Delete in a patch document takes the animation's two frames and leaves frame 67.
        clickRow(form, 0);
        QVERIFY(Delete1(form)->isEnabled());
        Delete1(form)->trigger();
        QVERIFY(f.doc->isModified());
        QCOMPARE(f.doc->images().size(), std::size_t(2));
        QVERIFY(f.find("door5067") && f.find("door7065"));
        QCOMPARE(TextureListT(form)->count(), 2);  // frame 67 now stands alone
    }

    void proposedNamesAndSavingFrames() {
        Fixture f(
            {image("abc123", 0, 4, 4, 1), image("abcdefgh", 0x40, 5, 3, 2), image("abcdefgh", 0x41, 5, 3, 3),
             image("abcdefgh", 0x42, 5, 3, 4), image("abc", 0x40, 2, 2, 5), image("abc", 0x41, 2, 2, 6)},
            false);
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(7);  // Other: abc
        QCOMPARE(TextureListT(form)->count(), 1);
        const QString out = f.files.path("out");
        QDir().mkpath(out);
        // A short name's proposal ("abc_01.bmp") maps back to the base "abc".
        f.dlg.choose(out + "/abc_01.bmp");
        f.dlg.answer(yaxui::Answer::Yes);
        BtnSave(form)->click();
        QCOMPARE(f.dlg.shown[0].file.fileName, QString("abc_01.bmp"));
        QCOMPARE(f.dlg.shown[0].file.title, QString("Save image"));
        QCOMPARE(
            f.dlg.shown[0].file.filter,
            QString("Pictures (*.bmp *.png)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|PNG images (*.png)|*.png"));
        QCOMPARE(f.dlg.shown[1].text, QString("Do you want to save all animation frames\rof this image?"));
        QCOMPARE(f.dlg.shown[2].text, QString("2 frames saved to disk (abc_01 to abc_02)."));
        QVERIFY(QFile::exists(out + "/abc_01.bmp") && QFile::exists(out + "/abc_02.bmp"));

        form.setCategory(0);  // Items: abc123 and the animation abcdefgh
        QCOMPARE(TextureListT(form)->count(), 2);
        const int still = TextureListT(form)->lineText(0).contains("abc123") ? 0 : 1;
        clickRow(form, still);
        f.dlg.cancelNextDialog();
        BtnSave(form)->click();
        QCOMPARE(f.dlg.shown.last().file.fileName, QString("abc123.bmp"));
        clickRow(form, 1 - still);
        btnExpand(form)->click();
        clickRow(form, 1 - still + 3);  // frame 3
        f.dlg.cancelNextDialog();
        BtnSave(form)->click();
        QCOMPARE(f.dlg.shown.last().file.fileName, QString("abcdh_03.bmp"));

        // Cancelling the question about the frames writes nothing.
        clickRow(form, 1 - still);
        f.dlg.choose(out + "/spin.bmp");
        f.dlg.answer(yaxui::Answer::Cancel);
        BtnSave(form)->click();
        QVERIFY(!QFile::exists(out + "/spin_01.bmp") && !QFile::exists(out + "/spin.bmp"));
    }

    void savingSeveralLinesCountsAnAnimationOnceAndRefusesUnsafeNames() {
        Fixture f({image("abc123", 0, 4, 4, 1), image("abcdefgh", 0x40, 5, 3, 2),
                   image("abcdefgh", 0x41, 5, 3, 3), image("../evil", 0, 2, 2, 4), image("a/b", 0, 2, 2, 5)},
                  false);
        const QString out = f.files.path("several");
        QDir().mkpath(out);
        setSaveDir(out);
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(0);
        TextureListT(form)->selectAll();
        QCOMPARE(int(TextureListT(form)->selectedRows().size()), 2);
        whenModal([](QDialog* modal) { modal->findChild<QPushButton*>("btnOk")->click(); });
        BtnSave(form)->click();
        QCOMPARE(f.dlg.log().last(), QString("information: 2 images saved to disk."));
        QStringList written = QDir(out).entryList(QDir::Files);
        written.sort();
        QCOMPARE(written, (QStringList{"abc123.bmp", "abcdh_01.bmp", "abcdh_02.bmp"}));

        // Names that would leave the folder: proposed made plain, refused when saved as they are.
        form.setCategory(7);
        QCOMPARE(TextureListT(form)->count(), 2);
        for (int row = 0; row < 2; ++row) {
            clickRow(form, row);
            f.dlg.cancelNextDialog();
            BtnSave(form)->click();
            QVERIFY(!f.dlg.shown.last().file.fileName.contains('/'));
        }
        TextureListT(form)->selectAll();
        f.dlg.shown.clear();
        whenModal([](QDialog* modal) { modal->findChild<QPushButton*>("btnOk")->click(); });
        BtnSave(form)->click();
        QCOMPARE(f.dlg.shown.size(), 3);
        QVERIFY(f.dlg.shown[0].text.contains("not a plain file name"));
        QCOMPARE(f.dlg.shown[2].text, QString("0 of 2 image files saved to disk."));
        QVERIFY(!QFile::exists(f.files.path("evil.bmp")));
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 3);
    }

    void replacingAFrameLineKeepsItAFrameLineMarkedR() {
        Fixture f(
            {image("door5", 0x40, 4, 4, 1), image("door5", 0x41, 4, 4, 2), image("door5", 0x42, 4, 4, 3)},
            false);
        const std::string bmp = f.files.dir.file("red.bmp");
        write24BitBmp(bmp, 8, 8, [](int, int) { return qRgb(255, 0, 0); });
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(4);
        clickRow(form, 0);
        btnExpand(form)->click();
        const QString mainLine = TextureListT(form)->lineText(0);
        clickRow(form, 2);  // frame 2
        f.dlg.choose(q(bmp));
        whenModal([](QDialog* modal) { modal->findChild<QPushButton*>("btnOk")->click(); });
        BtnReplace(form)->click();
        QVERIFY(f.doc->isModified());
        QCOMPARE(TextureListT(form)->count(), 4);
        QCOMPARE(TextureListT(form)->lineText(2), QString("  Frame 2\t\t\t\t\t\tR"));
        QCOMPARE(TextureListT(form)->lineText(0), mainLine);
        QCOMPARE(TextureListT(form)->currentRow(), 2);
        QCOMPARE(f.dlg.shown[0].file.title, QString("Replace image with:"));
        const yax::TTexture* frame2 = f.find("door5065");
        QVERIFY(frame2->DataHandle.has_value());
        QCOMPARE(int(frame2->Width), 4);  // the dialog's default keeps the size
        // Every pixel took the palette entry nearest to red.
        yax::ColorMatcher matcher(f.ws.gameColors());
        QCOMPARE(paintBox1(form)->picture().pixelIndex(1, 1), int(matcher.nearest(255, 0, 0, 255)));
    }

    void aPictureDroppedOnALineReplacesItThroughTheImportedBitmapDialog() {
        Fixture f({image("door1", 0, 8, 8, 1), image("door2", 0, 8, 8, 2)}, true);
        const std::string bmp = f.files.dir.file("red.bmp");
        write24BitBmp(bmp, 8, 8, [](int, int) { return qRgb(255, 0, 0); });
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(4);
        form.show();
        QWidget* viewport = TextureListT(form)->viewport();
        const QPoint at = TextureListT(form)->visualRect(TextureListT(form)->model()->index(1, 0)).center();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(q(bmp))});
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        whenModal([](QDialog* modal) { modal->findChild<QPushButton*>("btnOk")->click(); });
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(f.find("door2000")->isReplaced());
        QVERIFY(!f.find("door1000")->isReplaced());
        QVERIFY(f.dlg.shown.isEmpty());  // no open dialog: the dropped file is the one
    }

    void replaceStoresTheNewSizeInTheHeaderAndRefusesOneThatCannotBeStored() {
        Fixture f({image("door1", 0, 16, 16, 1)}, true);
        const std::string bmp = f.files.dir.file("pic.bmp");
        write24BitBmp(bmp, 40, 20, [](int x, int) { return qRgb(x * 6, 0, 0); });
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(4);
        auto replaceAt = [&](int width, int height) {
            f.dlg.choose(q(bmp));
            whenModal([=](QDialog* modal) {
                auto* newT = static_cast<TNewTForm*>(modal);
                control<TSpinEdit>(newT, "xSpin")->setValue(width);
                control<TSpinEdit>(newT, "ySpin")->setValue(height);
                control<QPushButton>(newT, "btnOk")->click();
            });
            BtnReplace(form)->click();
        };
        replaceAt(300, 20);  // wider than a header can say
        QVERIFY(f.dlg.shown.last().text.contains("at most 255 pixels wide"));
        QVERIFY(!f.doc->isModified());
        QVERIFY(!f.find("door1000")->DataHandle);

        replaceAt(40, 20);
        QCOMPARE(TextureListT(form)->lineText(0), QString("Door\t40 x 20\tdoor1\t\t\t\tR"));
        const yax::TTexture* t = f.find("door1000");
        QCOMPARE(int(t->WidthByte), 40);
        QCOMPARE(int(t->HeightByte), 20);
        // Saved and read back, the image has its new size.
        f.doc->save(f.files.path("saved.yax"));
        const yax::PigDocument back = yax::openPigDocument(f.files.dir.file("saved.yax"), true);
        QCOMPARE(int(back.contents.images[0]->Width), 40);
        QCOMPARE(int(back.contents.images[0]->Height), 20);
    }

    void pastingTheSameKeyReplacesAndDeleteIsOffOnTheMainPig() {
        Fixture f({image("door1", 0, 4, 4, 1), image("door2", 0, 4, 4, 2)}, false);
        TTextureForm form(nullptr, *f.doc, f.ws);
        QVERIFY(!Paste1(form)->isEnabled());
        form.setCategory(4);
        clickRow(form, 0);
        QVERIFY(Copy1(form)->isEnabled());
        QVERIFY(!Delete1(form)->isEnabled());
        Delete1(form)->trigger();
        QCOMPARE(f.doc->images().size(), std::size_t(2));
        Copy1(form)->trigger();
        QVERIFY(Paste1(form)->isEnabled());
        Paste1(form)->trigger();
        Paste1(form)->trigger();
        QCOMPARE(f.doc->images().size(), std::size_t(2));
        QVERIFY(f.doc->isModified());
        QCOMPARE(f.doc->images().back()->Name, std::string("door1"));
        QVERIFY(f.doc->images().back()->DataHandle.has_value());
        QCOMPARE(TextureListT(form)->lineText(0), QString("Door\t4 x 4\tdoor1\t\t\t\tR"));

        // Another manager of images opened on a patch document offers Paste at once.
        yaxui::PigDoc* patch = f.ws.newPatchDocument();
        TTextureForm other(nullptr, *patch, f.ws);
        QVERIFY(Paste1(other)->isEnabled());
        Paste1(other)->trigger();
        QCOMPARE(patch->images().size(), std::size_t(1));
    }

    void picturesGoOutAndComeInAsPngByNameAndContent() {
        Fixture f({image("door1", 0, 6, 3, 40), image("door5", 0x40, 2, 2, 1), image("door5", 0x41, 2, 2, 2)},
                  false);
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(4);
        const QString still = f.files.path("door1.png");
        clickRow(form, 0);
        f.dlg.choose(still);
        BtnSave(form)->click();
        QVERIFY(yax::isPngFile(s(still)));
        const yax::Dib back = yax::readPngFile(s(still), f.ws.gameColors());
        const yax::Dib original =
            yax::BuildTextureDIB(yax::location(f.doc->core()), *f.find("door1000"), f.ws.gameColors());
        QCOMPARE(yaxui::paletteImage(back), yaxui::paletteImage(original));  // padding aside
        clickRow(form, 1);
        f.dlg.choose(f.files.path("door5_01.png"));
        f.dlg.answer(yaxui::Answer::Yes);
        BtnSave(form)->click();
        QVERIFY(yax::isPngFile(f.files.dir.file("door5_02.png")));

        // Replace from that PNG: its game-palette indices come back exactly.
        yaxui::PigDoc* patch = f.ws.newPatchDocument();
        patch->images().push_back(std::make_unique<yax::TTexture>(*f.find("door1000")));
        patch->images().back()->DataHandle = original.pixels;  // any data of the right size
        patch->images().back()->DataHandle->resize(18);
        TTextureForm other(nullptr, *patch, f.ws);
        other.setCategory(4);
        f.dlg.choose(still);
        whenModal([](QDialog* modal) { modal->findChild<QPushButton*>("btnOk")->click(); });
        BtnReplace(other)->click();
        QCOMPARE(yaxui::paletteImage(back), paintBox1(other)->picture());
    }

    void theFilterFindsNamesAndDescriptionsInEveryCategory() {
        Fixture f({image("ctrl01", 0, 4, 4, 1), image("door1", 0, 4, 4, 2), image("door2", 0, 4, 4, 3)},
                  false);
        TTextureForm form(nullptr, *f.doc, f.ws);
        filterEdit(form)->setText("CTRL0");
        QCOMPARE(lines(form), QStringList{"Cockpit\t4 x 4\tctrl01\t\t\t\t"});
        filterEdit(form)->setText("door");  // the description "Door"
        QCOMPARE(TextureListT(form)->count(), 2);
        form.setCategory(2);  // a category clears the filter
        QVERIFY(filterEdit(form)->text().isEmpty());
        QCOMPARE(TextureListT(form)->count(), 1);
    }

    void theGameTablesFillTheGroupsWhereYaxDatKnowsOnlyRecordZero() {
        yaxtest::TestTables t;
        t.textures = {1};                            // rock01: wall texture 0
        t.vclips = {{{2, 3}, 255}};                  // both frames of pwshld
        t.powerups = {{-1, -1}, {-1, -1}, {0, -1}};  // powerup 2, the shield boost, shows clip 0
        Fixture f({image("rock01", 0, 4, 4, 1), image("pwshld", 64, 4, 4, 2), image("pwshld", 65, 4, 4, 3),
                   image("door1", 0, 4, 4, 4)},
                  false, 0, yaxtest::buildTablesBlock(t));
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(0);  // Items
        QCOMPARE(lines(form), QStringList{"Powerup: shield boost\t4 x 4\tpwshld\t\t\tA\t"});
        form.setCategory(4);  // Walls/Doors: the door by yax.dat, the texture by the tables
        QCOMPARE(lines(form),
                 (QStringList{"Door\t4 x 4\tdoor1\t\t\t\t", "Wall texture 0\t4 x 4\trock01\t\t\t\t"}));
        filterEdit(form)->setText("shield");
        QCOMPARE(lines(form), QStringList{"Powerup: shield boost\t4 x 4\tpwshld\t\t\tA\t"});
    }

    void aDamagedImageShowsNothingAndSaysWhyOnTheStatusLine() {
        // door2's runs do not decode; the file ends inside door3's data, so door4 is lost too.
        Fixture f({image("door1", 0, 4, 4, 1), yaxtest::rleImage("door2", 4, 4, 12, 2),
                   image("door3", 0, 4, 4, 3), image("door4", 0, 4, 4, 4)},
                  false, 20);
        const QString pig = f.files.path("descent.pig");
        QCOMPARE(f.dlg.log(), QStringList({"plain: " + pig +
                                           " ends inside image 3's data: images from 3 on cannot be shown"}));
        f.dlg.shown.clear();
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.show();
        form.setCategory(4);
        QCOMPARE(lines(form).size(), 4);
        const struct {
            int row;
            QString note;
        } cases[] = {{1, "Cannot show image \"door2\" of \"" + pig + "\": its compressed data is damaged"},
                     {2, "Cannot show image \"door3\" of \"" + pig + "\": the file ends inside its data"},
                     {3, "Cannot show image \"door4\" of \"" + pig + "\": the file ends inside its data"},
                     {0, "Palette: yax.dat"}};
        for (const auto& c : cases) {
            clickRow(form, c.row);
            QCOMPARE(paintBox1(form)->picture().isNull(), c.row != 0);
            QCOMPARE(statusLine(form)->text(), "Zoom 1x    " + c.note);
        }
        QVERIFY(f.dlg.shown.isEmpty());
    }

    void zoomAndThePixelUnderTheMouse() {
        Fixture f({image("door1", 0, 4, 4, 9), image("door2", 0, 64, 64, 3)}, false);
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // At least its minimum: on a screen smaller than that (800x800 at 2x) it opens squeezed,
        // the preview partly out of sight.
        form.resize(form.size().expandedTo(form.minimumSizeHint()));
        form.setCategory(4);
        yaxui::ImageView& view = *paintBox1(form);
        QCOMPARE(view.pictureRect(), QRect(158, 98, 4, 4));
        // A small picture keeps the box's size, yet every step of the zoom repaints it.
        PaintCounter painted(&view);
        QTest::qWait(20);
        for (int step = 0; step < 3; ++step) {
            const int before = painted.count;
            ZoomIn1(form)->trigger();
            QTRY_VERIFY(painted.count > before);
        }
        const int before = painted.count;
        ZoomOut1(form)->trigger();
        QTRY_VERIFY(painted.count > before);
        QCOMPARE(view.zoom(), 4);
        QVERIFY(statusLine(form)->text().startsWith("Zoom 4x"));
        const QImage grab = view.grab().toImage();
        const QPoint origin((view.width() - 16) / 2, (view.height() - 16) / 2);
        QCOMPARE(view.pixelAt(origin + QPoint(5, 1)), QPoint(1, 0));
        // Pixel (1, 0) is drawn 4 x 4 in its palette colour (the grid runs along its edges).
        const int index = view.picture().pixelIndex(1, 0);
        QCOMPARE(shownAt(grab, origin + QPoint(6, 2)), gameColor(f.ws.gameColors(), index));
        restMouse(&view, origin + QPoint(6, 2));
        QCOMPARE(statusLine(form)->text(), QString("Zoom 4x    Pixel (1, 0): index %1, RGB %2, %3, %4")
                                               .arg(index)
                                               .arg(f.ws.gameColors()[index].red)
                                               .arg(f.ws.gameColors()[index].green)
                                               .arg(f.ws.gameColors()[index].blue));
        // Another picture under the resting mouse: the line tells its pixel, not the old one's.
        clickRow(form, 1);
        const QPoint under = view.pixelAt(view.mapFromGlobal(QCursor::pos()));
        QVERIFY(under.x() >= 0);
        QVERIFY2(statusLine(form)->text().contains(QString("Pixel (%1, %2): index %3,")
                                                       .arg(under.x())
                                                       .arg(under.y())
                                                       .arg(view.picture().pixelIndex(under))),
                 qPrintable(statusLine(form)->text()));
        clickRow(form, 0);
        ZoomOut1(form)->trigger();
        QCOMPARE(view.zoom(), 2);
        wheelUp(&view);
        QCOMPARE(view.zoom(), 4);
        // Parts of a notch (a touch pad) add up to one step.
        for (int i = 0; i < 7; ++i) wheelUp(&view, 15);
        QCOMPARE(view.zoom(), 4);
        wheelUp(&view, 15);
        QCOMPARE(view.zoom(), 8);
        wheelUp(&view, -120);
        QCOMPARE(view.zoom(), 4);
        // A picture larger than the box at this zoom is shown from its middle.
        clickRow(form, 1);
        QScrollBar* bar = Panel2(form)->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum() / 2);
        view.setZoom(8);
        QCOMPARE(Panel2(form)->horizontalScrollBar()->value(),
                 Panel2(form)->horizontalScrollBar()->maximum() / 2);
        clickRow(form, 0);

        // On a large screen the box is drawn at twice the size, each pixel 2 x 2.
        view.setZoom(1);
        view.setBaseScale(2);
        QCOMPARE(view.size(), QSize(640, 400));
        QCOMPARE(view.pixelAt(QPoint(2 * 158 + 3, 2 * 98 + 1)), QPoint(1, 0));
        const QImage big = view.grab().toImage();
        QCOMPARE(shownAt(big, QPoint(2 * 158 + 3, 2 * 98 + 1)), gameColor(f.ws.gameColors(), index));
    }

    void theMainHogsOwnPaletteColoursExportAndMatching() {
        Fixture f({image("door1", 0, 4, 4, 1)}, false);
        const yax::GameColorTable datColors = f.ws.gameColors();
        QCOMPARE(f.ws.paletteSource(), QString("yax.dat"));
        // A game palette in which every entry is a grey (i / 4): red matches to index 72ish.
        std::string palette(768, '\0');
        for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = char(i / 4);
        palette[3 * 200] = 63;  // one pure red
        palette[3 * 200 + 1] = palette[3 * 200 + 2] = 0;
        writeHog(f.files.dir.file("descent.hog"), {{"level01.rdl", "x"}, {"PALETTE.256", palette + "fade"}});
        f.ws.loadMainHog(f.files.path("descent.hog"));
        QVERIFY(f.ws.paletteSource().startsWith("palette.256 of "));
        const yax::GameColorTable& hogColors = f.ws.gameColors();
        QCOMPARE(int(hogColors[200].red), 252);
        QVERIFY(hogColors[5].blue != datColors[5].blue || hogColors[5].red != datColors[5].red);

        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(4);
        QVERIFY(statusLine(form)->text().contains("palette.256 of"));
        const QString out = f.files.path("door1.bmp");
        f.dlg.choose(out);
        BtnSave(form)->click();
        const std::vector<std::uint8_t> bmp = yaxtest::readFile(f.files.dir.file("door1.bmp"));
        QCOMPARE(int(bmp[54 + 4 * 200 + 2]), 252);  // the colour table is the HOG's palette
        QCOMPARE(int(bmp[54 + 4 * 200 + 1]), 0);

        const std::string red = f.files.dir.file("red.bmp");
        write24BitBmp(red, 4, 4, [](int, int) { return qRgb(250, 0, 0); });
        f.dlg.choose(q(red));
        whenModal([](QDialog* modal) { modal->findChild<QPushButton*>("btnOk")->click(); });
        BtnReplace(form)->click();
        QCOMPARE(paintBox1(form)->picture().pixelIndex(0, 0), 200);
        yax::ColorMatcher datMatch(datColors);
        QVERIFY(datMatch.nearest(250, 0, 0, 255) != 200);
    }

    void theImportedBitmapDialogClampsStretchesAndCuts() {
        Fixture f({image("door1", 0, 64, 64, 1)}, false);
        const std::string bmp = f.files.dir.file("wide.bmp");
        // 128 x 32: column x has red 2x, row y green 8y, so every pixel tells where it came from.
        write24BitBmp(bmp, 128, 32, [](int x, int y) { return qRgb(x * 2, y * 8, 0); });
        const yax::TTexture& target = *f.find("door1000");
        TNewTForm dialog(nullptr, target, q(bmp), f.ws.gameColors());
        QCOMPARE(dialog.windowTitle(), QString("Imported bitmap"));
        QCOMPARE(dialog.property("helpContext").toInt(), 201);
        auto* preview = control<yaxui::ImageView>(dialog, "importBmp");
        auto* xSpin = control<TSpinEdit>(dialog, "xSpin");
        auto* ySpin = control<TSpinEdit>(dialog, "ySpin");
        auto* xOfsSpin = control<TSpinEdit>(dialog, "xOfsSpin");
        auto* yOfsSpin = control<TSpinEdit>(dialog, "yOfsSpin");
        QCOMPARE(control<QLabel>(dialog, "offScreenSize")->text(), QString("128 x 32"));
        QCOMPARE(control<QLabel>(dialog, "oldBitmapSize")->text(), QString("64 x 64"));
        QVERIFY(control<QToolButton>(dialog, "stretchBtn")->isChecked());
        QVERIFY(!xOfsSpin->isEnabled());
        // Squeezed into a 64 x 64 frame centred at (128, 68).
        QCOMPARE(preview->pictureRect(), QRect(128, 68, 64, 64));
        // The dialog's preview has no scroll area: the wheel leaves it at 320 x 200.
        wheelUp(preview);
        QCOMPARE(preview->zoom(), 1);

        struct Typed {
            TSpinEdit* spin;
            QString text;
            int value;
        };
        // Stretch up: the offsets take part, whatever switched the button (a screen reader's
        // Toggle action sets the state without a click).
        control<QToolButton>(dialog, "stretchBtn")->setChecked(false);
        QVERIFY(xOfsSpin->isEnabled());
        for (const Typed& t : {Typed{xSpin, "400", 320}, Typed{xSpin, "0", 1}, Typed{ySpin, "999", 200},
                               Typed{xOfsSpin, "-999", -320}, Typed{yOfsSpin, "250", 200}}) {
            t.spin->selectAll();
            QTest::keyClicks(t.spin, t.text);
            QCOMPARE(t.spin->value(), t.value);
        }

        // Cut at its own size, the preview is the picture as read.
        xSpin->setValue(128);
        ySpin->setValue(32);
        xOfsSpin->setValue(0);
        yOfsSpin->setValue(0);
        const QImage picture = preview->picture();
        QCOMPARE(picture.size(), QSize(128, 32));
        // 32 x 32 at (16, 8): the unscaled window of the picture.
        xSpin->setValue(32);
        ySpin->setValue(32);
        xOfsSpin->setValue(16);
        yOfsSpin->setValue(8);
        control<QPushButton>(dialog, "btnOk")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.NewDIB.has_value());
        QCOMPARE(dialog.NewWidth, 32);
        QCOMPARE(dialog.NewHeight, 32);
        QCOMPARE(int(dialog.NewDIB->pixel(0, 0)), picture.pixelIndex(16, 8));
        QCOMPARE(int(dialog.NewDIB->pixel(31, 23)), picture.pixelIndex(47, 31));
    }

    void theDitherBoxIsRememberedAndReachesPreviewAndResult() {
        Fixture f({image("door1", 0, 160, 100, 1)}, false);
        f.ws.setTables(yax::DescTables::load(yaxtest::binDir() + "/yax.dat"));  // the game's colours
        const yax::TTexture& target = *f.find("door1000");
        // A smooth gradient of the image's own size, so the new image is the picture as read:
        // green to magenta across, dark to light down.
        const std::string png = f.files.dir.file("gradient.png");
        {
            QImage picture(160, 100, QImage::Format_RGB888);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 160; ++x) {
                    const int t = x * 252 / 159, light = 128 + y * 127 / 99;
                    picture.setPixel(x, y, qRgb(t * light / 255, (252 - t) * light / 255, t * light / 255));
                }
            QVERIFY(picture.save(q(png), "PNG"));
        }
        setDither(false);
        auto importOnce = [&](const std::string& file, bool click) {
            TNewTForm dialog(nullptr, target, q(file), f.ws.gameColors());
            if (click) control<QCheckBox>(dialog, "chkDither")->click();
            const std::set<int> shown =
                distinctIndices(control<yaxui::ImageView>(dialog, "importBmp")->picture());
            control<QPushButton>(dialog, "btnOk")->click();
            [&] { QVERIFY(dialog.NewDIB.has_value()); }();
            // The preview is the new image in the colours it will have.
            [&] { QCOMPARE(distinctIndices(*dialog.NewDIB), shown); }();
            return std::pair(control<QCheckBox>(dialog, "chkDither")->isChecked(),
                             distinctIndices(*dialog.NewDIB));
        };
        const auto [offAtFirst, plain] = importOnce(png, false);
        QVERIFY(!offAtFirst);
        const auto [on, dithered] = importOnce(png, true);
        QVERIFY(on && Dither());  // remembered
        QVERIFY2(dithered.size() > plain.size(),
                 qPrintable(QString("%1 vs %2").arg(dithered.size()).arg(plain.size())));
        QVERIFY(!dithered.count(254) && !dithered.count(255));
        {  // the next import starts with the box on; clicking it off gives plain matching again
            TNewTForm dialog(nullptr, target, q(png), f.ws.gameColors());
            QVERIFY(control<QCheckBox>(dialog, "chkDither")->isChecked() &&
                    control<QCheckBox>(dialog, "chkDither")->isEnabled());
            QCOMPARE(distinctIndices(control<yaxui::ImageView>(dialog, "importBmp")->picture()), dithered);
            control<QCheckBox>(dialog, "chkDither")->click();
            QCOMPARE(distinctIndices(control<yaxui::ImageView>(dialog, "importBmp")->picture()), plain);
            control<QCheckBox>(dialog, "chkDither")->click();
            QCOMPARE(distinctIndices(control<yaxui::ImageView>(dialog, "importBmp")->picture()), dithered);
        }
        // A picture with a colour table is matched entry by entry: the box is off and disabled.
        const std::string bmp8 = f.files.dir.file("indexed.bmp");
        QImage indexed = QImage(q(png)).convertToFormat(QImage::Format_Indexed8);
        QVERIFY(indexed.save(q(bmp8), "BMP"));
        QCOMPARE(int(yaxtest::readFile(bmp8)[28]), 8);
        TNewTForm dialog(nullptr, target, q(bmp8), f.ws.gameColors());
        QVERIFY(!control<QCheckBox>(dialog, "chkDither")->isChecked() &&
                !control<QCheckBox>(dialog, "chkDither")->isEnabled());
        QVERIFY(Dither());  // the setting stays as the user left it
        setDither(false);
    }

    void theSmoothScalingBoxIsRememberedAndReachesPreviewAndResult() {
        Fixture f({image("door1", 0, 4, 4, 1)}, false);
        f.ws.setTables(yax::DescTables::load(yaxtest::binDir() + "/yax.dat"));
        const yax::TTexture& target = *f.find("door1000");
        // A checkerboard of two game colours shrunk to 4 x 4: the plain stretch keeps one of
        // them, smooth scaling their mix.
        const std::string png = f.files.dir.file("checker.png");
        const yax::GameColorTable& colors = f.ws.gameColors();
        {
            QImage picture(8, 8, QImage::Format_RGB888);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const auto& c = colors[(x + y) % 2 ? 20 : 200];
                    picture.setPixel(x, y, qRgb(c.red, c.green, c.blue));
                }
            QVERIFY(picture.save(q(png), "PNG"));
        }
        setSmoothScaling(false);
        setDither(false);
        yax::ImportChoice choice = yax::defaultImportChoice(target);
        const auto colours = yax::readPictureColors(png);
        QVERIFY(colours.has_value());
        const yax::Dib smooth = yax::smoothImportedBitmap(*colours, choice, colors, false);
        {
            TNewTForm dialog(nullptr, target, q(png), colors);
            QVERIFY(!control<QCheckBox>(dialog, "chkSmooth")->isChecked());
            QCOMPARE(distinctIndices(control<yaxui::ImageView>(dialog, "importBmp")->picture()),
                     (std::set<int>{200}));
            control<QCheckBox>(dialog, "chkSmooth")->toggle();
            QVERIFY(SmoothScaling());  // remembered
            QCOMPARE(distinctIndices(control<yaxui::ImageView>(dialog, "importBmp")->picture()),
                     distinctIndices(smooth));
            control<QPushButton>(dialog, "btnOk")->click();
            QVERIFY(dialog.NewDIB.has_value());
            QCOMPARE(dialog.NewDIB->pixels, smooth.pixels);
        }
        QVERIFY(distinctIndices(smooth) != (std::set<int>{200}));
        {  // the next import starts with the box on
            TNewTForm dialog(nullptr, target, q(png), colors);
            QVERIFY(control<QCheckBox>(dialog, "chkSmooth")->isChecked());
            control<QCheckBox>(dialog, "chkSmooth")->toggle();
            QVERIFY(!SmoothScaling());
        }
    }

    // A shell script stands in for the user's image editor: each start puts next.png in place of
    // the file, by writing over it or (when the folder holds "rename") by renaming a new file over it.
    void anImageEditedInAnotherProgramIsReplacedOnYesOnly() {
        Fixture f({image("door1", 0, 8, 8, 1), image("door5", 0x40, 4, 4, 2), image("door5", 0x41, 4, 4, 3)},
                  true);
        setDither(false);
        const std::string script = f.files.dir.file("editor.sh");
        const std::string folder = f.files.dir.path();
        yaxtest::writeText(script, "#!/bin/sh\necho \"$1\" >> '" + folder + "/opened'\nif [ -e '" + folder +
                                       "/rename' ]; then cp '" + folder +
                                       "/next.png' \"$1.new\" && mv \"$1.new\" \"$1\"; else cat '" + folder +
                                       "/next.png' > \"$1\"; fi\n");
        QFile::setPermissions(q(script), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        programSettings().ImageEditor = q(script);
        const auto openedFiles = [&] {
            if (!yax::fileExists(folder + "/opened")) return QStringList();
            return q(yaxtest::readText(folder + "/opened")).split('\n', Qt::SkipEmptyParts);
        };

        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(4);
        QCOMPARE(EditExternal1(form)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QVERIFY(PopupMenu1(form)->actions().contains(EditExternal1(form)));
        // Only one still image: not an animation, not a frame line, not two lines.
        const int still = 0, animation = 1;
        QVERIFY(TextureListT(form)->lineText(still).contains("door1"));
        clickRow(form, animation);
        QVERIFY(!EditExternal1(form)->isEnabled());
        btnExpand(form)->click();
        clickRow(form, animation + 1);
        QVERIFY(TextureListT(form)->lineText(animation + 1).startsWith("  Frame") &&
                !EditExternal1(form)->isEnabled());
        TextureListT(form)->selectRow(still);
        QCOMPARE(int(TextureListT(form)->selectedRows().size()), 2);
        QVERIFY(!EditExternal1(form)->isEnabled());
        clickRow(form, animation);
        btnContract(form)->click();
        clickRow(form, still);
        QVERIFY(EditExternal1(form)->isEnabled());

        const yax::TTexture* door1 = f.find("door1000");
        yax::ColorMatcher matcher(f.ws.gameColors());
        struct Save {
            const char* how;
            QRgb color;
            yaxui::Answer answer;
        };
        int asked = 0;
        for (const Save& save : {Save{"over", qRgb(0, 255, 0), yaxui::Answer::No},
                                 Save{"over", qRgb(255, 0, 0), yaxui::Answer::Yes},
                                 Save{"rename", qRgb(0, 0, 255), yaxui::Answer::Yes}}) {
            writeFlatPng(f.files.dir.file("next.png"), 8, 8, save.color);
            if (std::string(save.how) == "rename") yaxtest::writeText(f.files.dir.file("rename"), "");
            f.dlg.answer(save.answer);
            EditExternal1(form)->trigger();  // the first starts the watch, later ones the editor again
            QTRY_COMPARE_WITH_TIMEOUT(confirmations(f.dlg), asked + 1, 10000);
            ++asked;
            // Every start is given the same file.
            const QStringList opened = openedFiles();
            QCOMPARE(opened.size(), asked);
            QCOMPARE(QStringList(opened).filter(opened[0]).size(), asked);
            QCOMPARE(QFileInfo(opened[0]).fileName(), QString("door1.png"));
            QCOMPARE(f.dlg.shown.last().text,
                     "The picture " + opened[0] + " was saved.\rReplace the image door1 with it?");
            if (save.answer == yaxui::Answer::No) {
                QVERIFY(!door1->DataHandle && !f.doc->isModified());
                continue;
            }
            QVERIFY(f.doc->isModified());
            QVERIFY(TextureListT(form)->lineText(still).endsWith("R"));
            const int expected =
                matcher.nearest(qRed(save.color), qGreen(save.color), qBlue(save.color), 255);
            QCOMPARE(paintBox1(form)->picture().pixelIndex(3, 3), expected);
            QCOMPARE(int(yax::BuildTextureDIB(yax::location(f.doc->core()), *door1, f.ws.gameColors())
                             .pixel(3, 3)),
                     expected);
        }
        // One question per save, and the manager is still usable during the watch.
        QTest::qWait(3 * yaxui::ExternalImageEdit::kSettleMs);
        QCOMPARE(confirmations(f.dlg), asked);
        clickRow(form, animation);
        QVERIFY(framesShown(form) == 2);

        // Closing ends the watch and takes the file away.
        const QString file = openedFiles()[0];
        BtnOk(form)->click();
        QVERIFY(!QFileInfo::exists(file) && !QFileInfo::exists(QFileInfo(file).path()));

        // An editor that cannot be started is told, and nothing is left watching.
        TTextureForm again(nullptr, *f.doc, f.ws);
        again.setCategory(4);
        clickRow(again, still);
        programSettings().ImageEditor = f.files.path("no such editor");
        EditExternal1(again)->trigger();
        QCOMPARE(f.dlg.shown.last().text,
                 "The image editor " + f.files.path("no such editor") + " could not be started.");
        programSettings().ImageEditor.clear();
        QCOMPARE(f.dlg.unanswered, 0);
    }

    void cancelChangesNothing() {
        Fixture f({image("door1", 0, 8, 8, 1)}, false);
        const std::string bmp = f.files.dir.file("any.bmp");
        write24BitBmp(bmp, 8, 8, [](int, int) { return qRgb(0, 255, 0); });
        TTextureForm form(nullptr, *f.doc, f.ws);
        form.setCategory(4);
        const yax::TTexture before = *f.find("door1000");
        f.dlg.choose(q(bmp));
        whenModal([](QDialog* modal) { modal->findChild<QPushButton*>("btnCancel")->click(); });
        BtnReplace(form)->click();
        const yax::TTexture& after = *f.find("door1000");
        QVERIFY(!f.doc->isModified());
        QVERIFY(!after.DataHandle);
        QCOMPARE(after.Flags, before.Flags);
        QCOMPARE(after.header(), before.header());

        // A file that is not a BMP is refused with its message and nothing changes.
        yaxtest::writeText(f.files.dir.file("not.bmp"), "hello");
        f.dlg.choose(f.files.path("not.bmp"));
        BtnReplace(form)->click();
        QCOMPARE(f.dlg.shown.last().text, f.files.path("not.bmp") +
                                              " cannot be imported: it is not a BMP bitmap file (no \"BM\" "
                                              "signature). PNG pictures are accepted too.");
        QVERIFY(!f.doc->isModified());
    }

    // Truncated and hostile pictures picked for Replace: a message naming the file (or the
    // reader's own "Problem"), the image untouched, and the dialog never left open.
    void badPicturesForReplaceChangeNothing() {
        Fixture f({image("door1", 0, 8, 8, 1)}, false);
        const std::string good = f.files.dir.file("good.bmp");
        write24BitBmp(good, 8, 8, [](int, int) { return qRgb(0, 0, 255); });
        std::vector<std::uint8_t> bmp = yaxtest::readFile(good);
        const std::string png = f.files.dir.file("good.png");
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(q(png), "PNG"));
        const std::vector<std::uint8_t> pngBytes = yaxtest::readFile(png);
        auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
        };
        struct Case {
            const char* name;
            std::vector<std::uint8_t> bytes;
        };
        std::vector<std::uint8_t> truncated(bmp.begin(), bmp.begin() + 80);
        put32(truncated, 2, 0);  // a size field of 0 passes the check; the rows are missing
        std::vector<std::uint8_t> huge = truncated;
        put32(huge, 18, 30000);
        put32(huge, 22, 30000);
        std::vector<std::uint8_t> negativeWidth = truncated;
        put32(negativeWidth, 18, 0xFFFFFFF0u);
        std::vector<std::uint8_t> shortPng(pngBytes.begin(), pngBytes.begin() + pngBytes.size() / 2);
        std::vector<std::uint8_t> badCrc = pngBytes;
        badCrc[40] ^= 0x55;
        for (const Case& c :
             {Case{"truncated.bmp", truncated}, Case{"huge.bmp", huge}, Case{"negative.bmp", negativeWidth},
              Case{"short.png", shortPng}, Case{"crc.png", badCrc}}) {
            const std::string path = f.files.dir.file(c.name);
            yaxtest::writeFile(path, c.bytes);
            TTextureForm form(nullptr, *f.doc, f.ws);
            form.setCategory(4);
            f.dlg.shown.clear();
            f.dlg.choose(q(path));
            whenModal([](QDialog* modal) { modal->findChild<QPushButton*>("btnOk")->click(); });
            BtnReplace(form)->click();
            QCoreApplication::processEvents();  // no stale hook for the next case
            QVERIFY2(f.dlg.shown.size() >= 2, c.name);
            const yaxui::ShownDialog& told = f.dlg.shown.last();
            QVERIFY2(told.text.contains(c.name) || told.caption == "Problem", qPrintable(told.text));
            QVERIFY2(!f.doc->isModified() && !f.find("door1000")->DataHandle, c.name);
            QCOMPARE(TextureListT(form)->lineText(0), QString("Door\t8 x 8\tdoor1\t\t\t\t"));
        }
    }

    void theMainWindowOpensTheManagerOnTheMainPig() {
        Workspace ws;
        ws.writeMainFiles();
        ws.writeIni("[Descent Files]\nMainPIG=" + ws.dir.file("descent.pig") +
                    "\nMainHOG=" + ws.dir.file("descent.hog") + "\n");
        ScriptedDialogs dlg;
        auto main = startMainForm(ws.options());
        bool seen = false;
        whenModal([&](QDialog* modal) {
            auto* form = qobject_cast<TTextureForm*>(modal);
            seen = form && form->windowTitle() == "Image Manager - " + ws.path("descent.pig") + "[*]";
            if (form) QVERIFY(!Delete1(*form)->isEnabled());
        });
        control<QAction>(*main, "Images2")->trigger();
        QVERIFY(seen);
    }

    // Pictures of both windows on the demo images, checked for their true colours.
    void screenshotsOnTheDemoImages() {
        yaxtest::TempDir dir;
        const auto made = yaxtest::runProcess(yaxtest::binDir() + "/yaxtool", {"demo", dir.path()});
        QCOMPARE(made.exitCode, 0);
        yaxui::Workspace ws;
        ws.setTables(yax::DescTables::load(yaxtest::binDir() + "/yax.dat"));
        ScriptedDialogs dlg;
        ws.loadMainHog(q(dir.file("descent.hog")));
        yaxui::PigDoc* pig = ws.loadMainPig(q(dir.file("descent.pig")));
        TTextureForm form(nullptr, *pig, ws);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const auto showFirst = [&](auto pick) {
            for (int c = 0; c < 8; ++c) {
                form.setCategory(c);
                for (int row = 0; row < TextureListT(form)->count(); ++row)
                    if (pick(*TextureListT(form)->recordAt<yax::TTexture>(row))) return clickRow(form, row);
            }
        };
        showFirst([](const yax::TTexture& t) { return t.FrameFlags == 0 && t.Width >= 32 && !t.Flags; });
        QVERIFY(saveScreenshot(form, "image-manager-still"));
        // The preview's centre pixel is the game colour of the image's centre pixel.
        const QImage picture = paintBox1(form)->picture();
        const QImage shown = paintBox1(form)->grab().toImage();
        const QRect at = paintBox1(form)->pictureRect();
        const QPoint centre(picture.width() / 2, picture.height() / 2);
        QCOMPARE(shownAt(shown, at.topLeft() + centre),
                 gameColor(ws.gameColors(), picture.pixelIndex(centre)));
        showFirst([](const yax::TTexture& t) { return t.FrameFlags == 0x40; });
        QVERIFY(framesShown(form) > 1);
        btnExpand(form)->click();
        QVERIFY(saveScreenshot(form, "image-manager-animation"));
        showFirst([](const yax::TTexture& t) { return (t.Flags & 1) && t.isCompressed(); });
        paintBox1(form)->setZoom(4);
        QVERIFY(saveScreenshot(form, "image-manager-sprite-zoom4"));
        paintBox1(form)->setZoom(1);

        // The Imported bitmap dialog on a picture of the demo's own colours.
        const std::string bmp = dir.file("pic.bmp");
        write24BitBmp(bmp, 128, 32, [](int x, int y) { return qRgb(x * 2, y * 8, 255 - x); });
        TNewTForm dialog(&form,
                         *TextureListT(form)->recordAt<yax::TTexture>(TextureListT(form)->currentRow()),
                         q(bmp), ws.gameColors());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(saveScreenshot(dialog, "imported-bitmap"));
        control<TSpinEdit>(dialog, "xSpin")->setValue(128);
        control<TSpinEdit>(dialog, "ySpin")->setValue(32);
        control<QCheckBox>(dialog, "chkDither")->click();
        QVERIFY(saveScreenshot(dialog, "imported-bitmap-dithered"));
        control<QCheckBox>(dialog, "chkDither")->click();  // the setting back as it was
        dialog.close();
        PopupMenu1(form)->popup(TextureListT(form)->mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(PopupMenu1(form)));
        QVERIFY(saveScreenshot(*PopupMenu1(form), "image-manager-menu"));
        PopupMenu1(form)->close();
    }
};

QTEST_MAIN(ImageManagerTest)
#include "ImageManagerTest.moc"

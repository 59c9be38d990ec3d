// The speed buttons' pictures: read from the resources at 18 x 18 and at 36 x 36, the very pixels
// the art/make-glyphs program draws, and shown by the main window's buttons in as many pixels as
// the screen has for them, reading only that picture (this test runs at 1x and again at 2x).
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "EditorTestSupport.h"
#include "Resources.h"
#include "ScriptedDialogs.h"
#include "SpeedGlyphs.h"

using namespace edtest;

namespace {
struct Glyph {
    SpeedGlyph glyph;
    const char* picture;  // the file art/make-glyphs writes
    const char* button;   // the main window's button that shows it
};

const Glyph kGlyphs[] = {
    {SpeedGlyph::NewHog, "new-hog", "speedNewHog2"},
    {SpeedGlyph::OpenHog, "open-hog", "speedOpenHog2"},
    {SpeedGlyph::SaveHog, "save-hog", "speedSaveHog2"},
    {SpeedGlyph::NewPig, "new-pig", "speedNewPig2"},
    {SpeedGlyph::OpenPig, "open-pig", "speedOpenPig2"},
    {SpeedGlyph::SavePig, "save-pig", "speedSavePig2"},
    {SpeedGlyph::HogManager, "hog-manager", "speedOther2"},
    {SpeedGlyph::Music, "music", "speedMusic2"},
    {SpeedGlyph::Images, "images", "speedImages2"},
    {SpeedGlyph::Sounds, "sounds", "speedSounds2"},
};

QImage premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture at `scale` as the icon gives it for an 18 x 18 button picture.
QImage shown(const QIcon& icon, int scale) {
    return premultiplied(icon.pixmap(QSize(18, 18), scale).toImage());
}

int visiblePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) != 0;
    return count;
}

// Whether `picture` is drawn somewhere in `grab`: each of its opaque pixels at the same place
// relative to one another.
bool drawnIn(const QImage& grab, const QImage& picture) {
    for (int top = 0; top + picture.height() <= grab.height(); ++top) {
        for (int left = 0; left + picture.width() <= grab.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < picture.height(); ++y)
                for (int x = 0; same && x < picture.width(); ++x)
                    if (qAlpha(picture.pixel(x, y)) == 255)
                        same = grab.pixel(left + x, top + y) == picture.pixel(x, y);
            if (same) return true;
        }
    }
    return false;
}
}  // namespace

class SpeedGlyphsTest : public QObject {
    Q_OBJECT

private slots:
    // Both sizes of every picture, not blank, each pixel as the program that draws them draws it:
    // the kept pictures are what it makes today.
    void thePicturesAreTheDrawingsAtBothSizes() {
        QTemporaryDir drawn;
        QVERIFY(drawn.isValid());
        QCOMPARE(QProcess::execute(YAX_MAKE_GLYPHS, {drawn.path()}), 0);
        for (const Glyph& g : kGlyphs) {
            const QIcon icon = speedGlyph(g.glyph);
            QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(18, 18), QSize(36, 36)}));
            for (const int scale : {1, 2}) {
                const QImage picture = shown(icon, scale);
                QCOMPARE(picture.size(), QSize(18, 18) * scale);
                QVERIFY2(visiblePixels(picture) > picture.width() * picture.height() / 4, g.picture);
                const QString file = drawn.filePath(QString(g.picture) + (scale == 2 ? "@2x" : "") + ".png");
                QVERIFY2(picture == premultiplied(QImage(file)), qPrintable(file));
            }
        }
    }

    // Each main window button shows its picture, at 2x the one of 36 x 36 (not the small one
    // scaled up); the disabled Save buttons show it otherwise (greyed).
    void theToolBarButtonsShowThePictures() {
        Workspace ws;
        yaxui::ScriptedDialogs dlg;
        dlg.cancelNextDialog();
        auto form = startMainForm(ws.options());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const int scale = qRound(form->devicePixelRatioF());
        for (const Glyph& g : kGlyphs) {
            auto* button = control<QToolButton>(*form, g.button);
            // Of a glyph's pictures only the one for the screen's scale is read.
            const int before = yaxui::picturesReadSoFar();
            const QImage picture = shown(speedGlyph(g.glyph), scale);
            QCOMPARE(yaxui::picturesReadSoFar(), before + 1);
            QCOMPARE(shown(button->icon(), scale), picture);
            const QImage grab = premultiplied(button->grab().toImage());
            QCOMPARE(grab.size(), button->size() * scale);
            QVERIFY2(drawnIn(grab, picture) == button->isEnabled(), g.button);
        }
        QVERIFY(!control<QToolButton>(*form, "speedSaveHog2")->isEnabled());
    }
};

QTEST_MAIN(SpeedGlyphsTest)
#include "SpeedGlyphsTest.moc"

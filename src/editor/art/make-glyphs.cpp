// Draws the pictures of the editor's speed buttons, at 18 x 18 and at twice that for screens at
// 2x, into the folder it is given: NAME.png and NAME@2x.png. The pictures are kept in the
// repository (art/glyphs), so the editor reads them rather than drawing them at every start;
// make-glyphs.sh runs this and stores the files for quick reading.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {
constexpr int kSize = 18;

void sheet(QPainter& p) {  // a page with a folded corner
    QPainterPath page;
    page.moveTo(3, 1);
    page.lineTo(11, 1);
    page.lineTo(15, 5);
    page.lineTo(15, 17);
    page.lineTo(3, 17);
    page.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(11, 1, 11, 5);
    p.drawLine(11, 5, 15, 5);
}

void folder(QPainter& p) {
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(250, 210, 80));
    p.drawRect(1, 5, 15, 11);
    p.drawRect(1, 3, 6, 2);
}

void disk(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(40, 60, 160));
    p.drawRect(1, 1, 15, 15);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 9, 6);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(4, 10, 9, 6);
}

void letter(QPainter& p, QChar c, QColor color) {
    QFont f("DejaVu Sans");
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(8, 8, 10, 10, 2, 2);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 8, 10, 10), Qt::AlignCenter, QString(c));
}

void archive(QPainter& p) {
    p.setPen(QPen(QColor(90, 50, 10), 1));
    p.setBrush(QColor(200, 140, 70));
    p.drawRect(1, 6, 16, 11);
    p.setBrush(QColor(230, 170, 100));
    p.drawRect(0, 3, 17, 3);
    p.setBrush(QColor(90, 50, 10));
    p.drawRect(6, 9, 5, 2);
}

void note(QPainter& p) {
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(7, 13, 7, 3);
    p.drawLine(14, 11, 14, 1);
    p.drawLine(7, 3, 14, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(2, 11, 6, 5));
    p.drawEllipse(QRectF(9, 9, 6, 5));
}

void picture(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(120, 190, 255));
    p.drawRect(1, 2, 15, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 140, 40));
    p.drawPolygon(QPolygon({QPoint(2, 15), QPoint(7, 7), QPoint(11, 12), QPoint(13, 10), QPoint(16, 15)}));
    p.setBrush(QColor(255, 220, 0));
    p.drawEllipse(11, 4, 3, 3);
}

void speaker(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(90, 90, 90));
    p.drawPolygon(
        QPolygon({QPoint(1, 6), QPoint(5, 6), QPoint(10, 2), QPoint(10, 16), QPoint(5, 12), QPoint(1, 12)}));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRect(9, 5, 5, 8), -60 * 16, 120 * 16);
    p.drawArc(QRect(9, 2, 8, 14), -60 * 16, 120 * 16);
}
struct Glyph {
    const char* name;
    std::function<void(QPainter&)> draw;
};

const QColor kHog(170, 60, 0), kPig(150, 0, 120);

const Glyph kGlyphs[] = {
    {"new-hog", [](QPainter& p) { sheet(p), letter(p, 'H', kHog); }},
    {"open-hog", [](QPainter& p) { folder(p), letter(p, 'H', kHog); }},
    {"save-hog", [](QPainter& p) { disk(p), letter(p, 'H', kHog); }},
    {"new-pig", [](QPainter& p) { sheet(p), letter(p, 'P', kPig); }},
    {"open-pig", [](QPainter& p) { folder(p), letter(p, 'P', kPig); }},
    {"save-pig", [](QPainter& p) { disk(p), letter(p, 'P', kPig); }},
    {"hog-manager", archive},
    {"music", note},
    {"images", picture},
    {"sounds", speaker},
};

// The picture in scale x scale pixels for each of its 18 x 18: the same drawing, finer.
QImage draw(const Glyph& glyph, int scale) {
    QImage image(kSize * scale, kSize * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    glyph.draw(p);
    p.end();
    return image;
}
}  // namespace

int main(int argc, char** argv) {
    // The same pixels whatever display the program is started on: on a screen of more than one
    // pixel to a point Qt draws letters unhinted.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* scaling : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                                "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        qunsetenv(scaling);
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    for (const Glyph& glyph : kGlyphs) {
        for (const int scale : {1, 2}) {
            const QString path = folder + "/" + glyph.name + (scale == 2 ? "@2x" : "") + ".png";
            if (!draw(glyph, scale).save(path, "png")) {
                std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}

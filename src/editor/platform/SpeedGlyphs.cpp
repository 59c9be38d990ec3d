#include "SpeedGlyphs.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionToolBar>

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
}  // namespace

QIcon speedGlyph(SpeedGlyph glyph) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor hog(170, 60, 0), pig(150, 0, 120);
    switch (glyph) {
        case SpeedGlyph::NewHog:
            sheet(p), letter(p, 'H', hog);
            break;
        case SpeedGlyph::OpenHog:
            folder(p), letter(p, 'H', hog);
            break;
        case SpeedGlyph::SaveHog:
            disk(p), letter(p, 'H', hog);
            break;
        case SpeedGlyph::NewPig:
            sheet(p), letter(p, 'P', pig);
            break;
        case SpeedGlyph::OpenPig:
            folder(p), letter(p, 'P', pig);
            break;
        case SpeedGlyph::SavePig:
            disk(p), letter(p, 'P', pig);
            break;
        case SpeedGlyph::HogManager:
            archive(p);
            break;
        case SpeedGlyph::Music:
            note(p);
            break;
        case SpeedGlyph::Images:
            picture(p);
            break;
        case SpeedGlyph::Sounds:
            speaker(p);
            break;
    }
    p.end();
    return QIcon(pixmap);
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) { setFocusPolicy(Qt::TabFocus); }

void TSpeedButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    // As the styles draw focus: once the keyboard has moved it in this window, not at its opening.
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

TSpeedBar::TSpeedBar(QWidget* parent) : QToolBar(parent) {}

void TSpeedBar::paintEvent(QPaintEvent* event) {
    // A bar that is a window of its own, or shows its extension (too narrow for its buttons), is
    // drawn as Qt draws it.
    const auto* extension = findChild<QWidget*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly);
    if (isWindow() || (extension && extension->isVisible())) {
        QToolBar::paintEvent(event);
        return;
    }
    constexpr int kSquare = 64;
    QPainter painter(this);
    QStyleOptionToolBar option;
    initStyleOption(&option);
    const QRect area = event->rect();
    for (int y = area.top(); y <= area.bottom(); y += kSquare) {
        for (int x = area.left(); x <= area.right(); x += kSquare) {
            painter.setClipRect(QRect(x, y, kSquare, kSquare).intersected(area));
            style()->drawControl(QStyle::CE_ToolBar, &option, &painter, this);
        }
    }
    painter.setClipping(false);
    option.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
    if (option.rect.isValid())
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
}

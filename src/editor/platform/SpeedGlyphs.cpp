#include "SpeedGlyphs.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionToolBar>

#include "Resources.h"

namespace {
const char* pictureName(SpeedGlyph glyph) {
    switch (glyph) {
        case SpeedGlyph::NewHog:
            return "new-hog";
        case SpeedGlyph::OpenHog:
            return "open-hog";
        case SpeedGlyph::SaveHog:
            return "save-hog";
        case SpeedGlyph::NewPig:
            return "new-pig";
        case SpeedGlyph::OpenPig:
            return "open-pig";
        case SpeedGlyph::SavePig:
            return "save-pig";
        case SpeedGlyph::HogManager:
            return "hog-manager";
        case SpeedGlyph::Music:
            return "music";
        case SpeedGlyph::Images:
            return "images";
        case SpeedGlyph::Sounds:
            return "sounds";
    }
    return "";
}
}  // namespace

// Each picture at 18 x 18 and at 36 x 36 for screens at 2x (read only there), drawn by
// art/make-glyphs.cpp.
QIcon speedGlyph(SpeedGlyph glyph) {
    const QString name = QStringLiteral(":/yax/glyphs/") + QLatin1String(pictureName(glyph));
    return yaxui::picturePairIcon(name + ".png", name + "@2x.png");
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

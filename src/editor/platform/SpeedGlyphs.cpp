#include "SpeedGlyphs.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionToolBar>

#include "Resources.h"

namespace {
struct Pictures {
    const char* picture;
    const char* picture2x;
};

// In the order of SpeedGlyph.
constexpr Pictures kPictures[] = {
    {":/yax/glyphs/new-hog.png", ":/yax/glyphs/new-hog@2x.png"},
    {":/yax/glyphs/open-hog.png", ":/yax/glyphs/open-hog@2x.png"},
    {":/yax/glyphs/save-hog.png", ":/yax/glyphs/save-hog@2x.png"},
    {":/yax/glyphs/new-pig.png", ":/yax/glyphs/new-pig@2x.png"},
    {":/yax/glyphs/open-pig.png", ":/yax/glyphs/open-pig@2x.png"},
    {":/yax/glyphs/save-pig.png", ":/yax/glyphs/save-pig@2x.png"},
    {":/yax/glyphs/hog-manager.png", ":/yax/glyphs/hog-manager@2x.png"},
    {":/yax/glyphs/music.png", ":/yax/glyphs/music@2x.png"},
    {":/yax/glyphs/images.png", ":/yax/glyphs/images@2x.png"},
    {":/yax/glyphs/sounds.png", ":/yax/glyphs/sounds@2x.png"},
};
}  // namespace

// Each picture at 18 x 18 and at 36 x 36 for screens at 2x (read only there), drawn by
// art/make-glyphs.cpp.
QIcon speedGlyph(SpeedGlyph glyph) {
    const Pictures& pictures = kPictures[static_cast<int>(glyph)];
    return yaxui::pictureIcon({{pictures.picture, QSize(18, 18)}, {pictures.picture2x, QSize(36, 36)}});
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

/*
 * Draws the label's text itself, shortening it anew for the current width at each paint.
 */
#include "ElidedLabel.h"

#include <QPainter>

QSize TElidedLabel::minimumSizeHint() const {
    // Room for just "/…/", so a layout may make the label narrower than its text.
    return {fontMetrics().horizontalAdvance(QStringLiteral("/\u2026/")), QLabel::minimumSizeHint().height()};
}

QString TElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void TElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

// A one-line label for paths: a text too long for the label is shortened in the middle, so
// that its start and its end stay in sight and the window keeps its width. text() is always
// the whole text.
#pragma once

#include <QLabel>

class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    // The text as drawn in the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

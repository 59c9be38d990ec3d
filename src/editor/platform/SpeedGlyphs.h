// The small pictures on the main window's speed buttons (pictures in the resources), and the speed
// button itself: a tool button that shows a focus frame while it has the keyboard focus; and the
// bar that holds them.
#pragma once

#include <QIcon>
#include <QToolBar>
#include <QToolButton>

enum class SpeedGlyph {
    NewHog,
    OpenHog,
    SaveHog,
    NewPig,
    OpenPig,
    SavePig,
    HogManager,
    Music,
    Images,
    Sounds
};

QIcon speedGlyph(SpeedGlyph glyph);

// Reached with Tab (a click does not take the focus), and framed in the highlight colour while
// the keyboard has the focus on it, whatever the style draws for a tool button.
class TSpeedButton : public QToolButton {
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The main window's bar of speed buttons. Qt's raster engine hands the pixels of a line longer
// than about a hundred spans to its thread pool and waits for them: the lines the style draws
// across a tool bar wake several threads at every paint (and start them at the first), which
// costs far more than it saves. The bar's panel is drawn in squares smaller than that, to the
// same pixels.
class TSpeedBar : public QToolBar {
public:
    explicit TSpeedBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

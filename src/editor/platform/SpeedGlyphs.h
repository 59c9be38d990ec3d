// The small pictures on the main window's speed buttons, drawn at run time, and the speed
// button itself: a tool button that shows a focus frame while it has the keyboard focus.
#pragma once

#include <QIcon>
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

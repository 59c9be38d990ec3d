// WindowPlacement: where the main window goes. It takes the outer frame stored in yax.ini,
// fitted into the usable area of the screen it opens on; the window manager tells the frame's
// size only after the window is up, so the frame is placed again once that is known (or after
// a moment at the latest), and kept inside the screen while the window is being placed.
#pragma once

#include <QObject>
#include <QRect>
#include <optional>

#include "Settings.h"

class QWidget;

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // Watches the window's first show and its moves while it is placed.
    explicit WindowPlacement(QWidget& window);

    // The stored frame, fitted to the usable area of `screen` (when given) or of the screen
    // that holds the frame's corner; a maximized window is maximized.
    void restore(const WindowBounds& bounds, const std::optional<ScreenMetrics>& screen);
    // From the window's setVisible(): the frame asked for before it first goes up (moved or
    // resized since start-up or not).
    void aboutToShow(bool visible);
    // True until the window has been placed with its frame after it was first shown.
    bool placing() const { return pending_.has_value(); }
    // The outer frame the next start restores (the aim, while the window is not yet placed).
    QRect frameToKeep() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const QRect& frame);
    void fitToScreen();
    QWidget& window_;
    bool shown_ = false;
    QRect usableArea_;
    std::optional<QRect> pending_;  // the stored frame, until the platform's frame is known
};

/*
 * Brings a window up at a stored outer frame although its decorations are measured only after it
 * is shown. restore() or aboutToShow() puts the aim in pending_; the first Show event then starts
 * timed calls of fitToScreen(), which applies the aim once the margins are known and clears it.
 * While pending_ is set, moves and resizes trigger further corrections; later ones start none.
 */
#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The usable area of the screen that holds a point (the primary screen's when none does).
QRect usableAreaAt(const QPoint& point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

WindowPlacement::WindowPlacement(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
}

void WindowPlacement::restore(const WindowBounds& bounds, const std::optional<ScreenMetrics>& screen) {
    usableArea_ = screen ? screen->usableArea() : usableAreaAt(QPoint(bounds.left, bounds.top));
    pending_ = fitFrame(bounds, usableArea_);
    apply(*pending_);
    if (bounds.maximized) window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
}

void WindowPlacement::aboutToShow(bool visible) {
    if (visible && !shown_ && !window_.isMaximized()) pending_ = window_.frameGeometry();
}

QRect WindowPlacement::frameToKeep() const {
    return pending_ && shown_ && !window_.isMaximized() ? *pending_ : window_.frameGeometry();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    if (event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        QTimer::singleShot(0, this, [this] { fitToScreen(); });
        // Ends the placing even if the platform has reported no margins by then.
        QTimer::singleShot(500, this, [this] {
            fitToScreen();
            pending_.reset();
        });
    } else if (pending_ && shown_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        QTimer::singleShot(0, this, [this] { fitToScreen(); });
    }
    return false;
}

void WindowPlacement::apply(const QRect& frame) {
    // move() places the outer frame but resize() sets the inside, so the margins come off: 800 x
    // 600 with 8 at the sides and bottom and 31 on top gives 784 x 561. Before the window has a
    // handle nothing is taken off.
    const QMargins margins = window_.windowHandle() ? window_.windowHandle()->frameMargins() : QMargins();
    window_.move(frame.topLeft());
    window_.resize(frame.size().shrunkBy(margins));
}

void WindowPlacement::fitToScreen() {
    if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    // Until the frame is known the stored frame is the aim; after that, the frame as it is.
    QWindow* handle = window_.windowHandle();
    if (pending_ && handle && !handle->frameMargins().isNull()) {
        const QRect target = *pending_;
        // Cleared before apply(), whose own move and resize events would otherwise schedule
        // another fit.
        pending_.reset();
        if (window_.frameGeometry() != target) apply(target);
        return;
    }
    const QRect frame = pending_ ? *pending_ : window_.frameGeometry();
    const QRect fitted = fitFrame({frame.x(), frame.y(), frame.width(), frame.height(), false}, usableArea_);
    if (fitted != frame) apply(fitted);
}

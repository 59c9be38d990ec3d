#include "ScreenFit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "Settings.h"

namespace yaxui {

namespace {

// The frame the window system puts round `window`: its own once known, else its owner's (the
// same window manager frames both), else none.
QMargins frameMarginsOf(const QWidget& window, const QWidget* owner) {
    for (const QWidget* widget : {&window, owner})
        if (const QWindow* handle = widget ? widget->windowHandle() : nullptr)
            if (!handle->frameMargins().isNull()) return handle->frameMargins();
    return {};
}

class ScreenFit : public QObject {
public:
    explicit ScreenFit(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        if (event->type() == QEvent::Show && !shown_) {
            // Before the dialog's own show handler places it: it is placed at the fitted size.
            shown_ = true;
            fit();
            // The window manager tells the frame only once the window is up: fitted again when
            // it is known, and kept inside while the window is being placed.
            QTimer::singleShot(0, this, [this] { fit(); });
            QTimer::singleShot(500, this, [this] {
                fit();
                window_.removeEventFilter(this);
                deleteLater();
            });
        } else if (shown_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            QTimer::singleShot(0, this, [this] { fit(); });
        }
        return false;
    }

private:
    void fit() {
        const QWidget* owner = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
        const QScreen* screen = owner ? owner->screen() : window_.screen();
        if (!screen || !window_.isVisible()) return;
        const QRect usable = screen->availableGeometry();
        const QMargins margins = frameMarginsOf(window_, owner);
        // After the first fit, only a frame learnt since is reason to fit again.
        if (placed_ && margins == margins_) return;
        margins_ = margins;
        const QSize room = usable.size().shrunkBy(margins);
        if (room.isEmpty()) return;
        QLayout* layout = window_.layout();
        if (layout) layout->activate();
        const QSize size = window_.size();
        const bool fits = size.width() <= room.width() && size.height() <= room.height();
        // Once placed, a frame inside the area stays where it is.
        if (fits && (!placed_ || usable.contains(window_.frameGeometry()))) return;
        if (!fits) {
            // A layout that fixes the size would undo the fitting at its next activation.
            if (layout && layout->sizeConstraint() == QLayout::SetFixedSize)
                layout->setSizeConstraint(QLayout::SetDefaultConstraint);
            const QSize minimum = window_.minimumSize();
            if (minimum.width() > room.width() || minimum.height() > room.height())
                window_.setMinimumSize(minimum.boundedTo(room));
            window_.resize(size.boundedTo(room));
        }
        // First over the middle of its owner (of the screen without one); always inside the area.
        QRect frame(placed_ ? window_.frameGeometry().topLeft() : QPoint(), window_.size().grownBy(margins));
        if (!placed_) frame.moveCenter(owner ? owner->frameGeometry().center() : usable.center());
        frame = fitFrame({frame.x(), frame.y(), frame.width(), frame.height(), false}, usable);
        placed_ = true;
        if (frame.topLeft() != window_.frameGeometry().topLeft()) window_.move(frame.topLeft());
    }

    bool shown_ = false;
    bool placed_ = false;
    QMargins margins_;  // the frame the last fit counted with
    QWidget& window_;
};

}  // namespace

void fitToScreenWhenShown(QWidget& window) { new ScreenFit(window); }

}  // namespace yaxui

#include "ScreenFit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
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
        // Before the dialog's own show handler places it: the size it is placed with is the fitted one.
        if (watched == &window_ && event->type() == QEvent::Show) {
            window_.removeEventFilter(this);
            fit();
            deleteLater();
        }
        return false;
    }

private:
    void fit() {
        const QWidget* owner = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
        const QScreen* screen = owner ? owner->screen() : window_.screen();
        if (!screen) return;
        const QRect usable = screen->availableGeometry();
        const QMargins margins = frameMarginsOf(window_, owner);
        const QSize room = usable.size().shrunkBy(margins);
        if (room.isEmpty()) return;
        QLayout* layout = window_.layout();
        if (layout) layout->activate();
        const QSize size = window_.size();
        if (size.width() <= room.width() && size.height() <= room.height()) return;
        // A layout that fixes the size would undo the fitting at its next activation.
        if (layout && layout->sizeConstraint() == QLayout::SetFixedSize)
            layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        const QSize minimum = window_.minimumSize();
        if (minimum.width() > room.width() || minimum.height() > room.height())
            window_.setMinimumSize(minimum.boundedTo(room));
        window_.resize(size.boundedTo(room));
        // Over the middle of its owner (of the screen without one), inside the area.
        QRect frame(QPoint(), window_.size().grownBy(margins));
        frame.moveCenter(owner ? owner->frameGeometry().center() : usable.center());
        frame = fitFrame({frame.x(), frame.y(), frame.width(), frame.height(), false}, usable);
        window_.move(frame.topLeft());
    }

    QWidget& window_;
};

}  // namespace

void fitToScreenWhenShown(QWidget& window) { new ScreenFit(window); }

}  // namespace yaxui

#include "Help.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "DataFiles.h"

namespace yaxui {

namespace {
const int kKnownContexts[] = {100, 101, 102, 103, 201, 202, 203, 204, 205, 901, 902};

// Where a window of `size` (its frame) goes beside `owner`: to its right, else to its left, else
// over it; always inside the usable area of the owner's screen, title bar included.
QRect placeBeside(const QWidget* owner, QSize size) {
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect usable = screen ? screen->availableGeometry() : QRect(0, 0, size.width(), size.height());
    size = size.boundedTo(usable.size());
    const QRect beside = owner ? owner->frameGeometry() : QRect(usable.center(), QSize(0, 0));
    int left = beside.right() + 1;
    if (left + size.width() > usable.right() + 1) left = beside.left() - size.width();
    // No room on either side (a window that fills the screen): over its middle, not its corner.
    const bool over = left < usable.left();
    if (over) left = beside.center().x() - size.width() / 2;
    left = std::clamp(left, usable.left(), usable.right() + 1 - size.width());
    const int top = std::clamp(over ? beside.center().y() - size.height() / 2 : beside.top(), usable.top(),
                               usable.bottom() + 1 - size.height());
    return {QPoint(left, top), size};
}

class HelpWindow : public QWidget {
public:
    HelpWindow() : QWidget(nullptr, Qt::Window) {
        setObjectName("helpWindow");
        setWindowTitle(QString(kProgramTitle) + " Help");
        setAttribute(Qt::WA_DeleteOnClose);
        // An open help window must not keep the program running after the main window closed.
        setAttribute(Qt::WA_QuitOnClose, false);
        browser_ = new QTextBrowser(this);
        browser_->setObjectName("helpBrowser");
        browser_->setOpenExternalLinks(false);

        back_ = new QPushButton("&Back", this);
        back_->setObjectName("helpBack");
        back_->setEnabled(false);
        home_ = new QPushButton("H&ome", this);
        home_->setObjectName("helpHome");
        for (QPushButton* button : {back_, home_}) button->setAutoDefault(false);
        connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
        connect(home_, &QPushButton::clicked, this, [this] { showContext(kHelpContents); });
        connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
        connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
            const QString fragment = url.fragment();
            if (fragment.startsWith("context-")) context_ = fragment.mid(8).toInt();
        });
        // Escape and Ctrl+W close it, as they close other viewers.
        for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, &QWidget::close);
        }

        auto* buttons = new QHBoxLayout;
        buttons->setContentsMargins(4, 4, 4, 0);
        buttons->addWidget(back_);
        buttons->addWidget(home_);
        buttons->addStretch(1);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        layout->addLayout(buttons);
        layout->addWidget(browser_);
        resize(560, 600);
        book_ = findDataFile("help/yax.html");
        if (!QFileInfo(book_).isFile())
            browser_->setPlainText("The help book " + book_ + " is missing; reinstall the program.");
    }
    void showContext(int context) {
        bool known = false;
        for (int c : kKnownContexts) known = known || c == context;
        context_ = known ? context : kHelpContents;
        if (!QFileInfo(book_).isFile()) return;
        QUrl url = QUrl::fromLocalFile(book_);
        url.setFragment(QString("context-%1").arg(context_));
        // Through the browser's history, so that Back returns to the section shown before.
        if (browser_->source() == url)
            browser_->scrollToAnchor(url.fragment());
        else
            browser_->setSource(url);
        context_ = context;
    }

    // Moves the window to another owner (nullptr: none), where it is shown as it was.
    void setOwner(QWidget* owner) {
        if (parentWidget() == owner) return;
        if (parentWidget()) parentWidget()->removeEventFilter(this);
        const QRect place = geometry();
        const bool visible = isVisible();
        setParent(owner, Qt::Window);
        if (visible) setGeometry(place);
        if (owner) owner->installEventFilter(this);
        if (visible) show();
    }

    // A window not on screen yet goes beside the window it helps with.
    void placeBy(const QWidget* owner) {
        if (isVisible()) return;
        QMargins frame = owner && owner->windowHandle() ? owner->windowHandle()->frameMargins() : QMargins();
        // Before the window manager has told any frame, a title bar is counted all the same, so
        // that the window does not run past the bottom of a small screen.
        if (frame.isNull()) frame = QMargins(4, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4, 4, 4);
        const QRect place = placeBeside(owner, size().grownBy(frame));
        move(place.topLeft());
        resize(place.size().shrunkBy(frame));
    }

protected:
    // The owning dialog closes: the help window goes on alone.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Hide) setOwner(nullptr);
        return false;
    }

private:
    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* home_ = nullptr;
    QString book_;
    int context_ = 0;
};

QPointer<HelpWindow> window;

class HelpKey : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool press = event->type() == QEvent::KeyPress;
        if ((!press && event->type() != QEvent::ShortcutOverride) ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        // F1 is shown beside Contents, but what it opens depends on where it is pressed.
        if (!press) {
            event->accept();
            return true;
        }
        int context = 0;
        // An open menu takes every key, whichever object the key reaches first.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) menu = qobject_cast<QMenu*>(watched);
        if (menu) {
            if (QAction* action = menu->activeAction()) context = action->property("helpContext").toInt();
            if (context <= 0) context = menu->property("helpContext").toInt();
            menu->close();
        }
        if (context <= 0) {
            QWidget* focus = QApplication::focusWidget();
            if (!focus) focus = qobject_cast<QWidget*>(watched);
            // A key reaches the window before its widgets: a window without a focused control.
            if (!focus)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->windowHandle() && top->windowHandle() == watched) focus = top;
            if (!focus) focus = QApplication::activeWindow();
            context = helpContextOf(focus);
        }
        showHelp(context > 0 ? context : kHelpContents);
        return true;
    }
};
}  // namespace

int helpContextOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const int context = w->property("helpContext").toInt();
        if (context > 0) return context;
    }
    return 0;
}

void showHelp(int context, QWidget* owner) {
    if (!window) window = new HelpWindow;
    QWidget* modal = owner ? owner : QApplication::activeModalWidget();
    window->setOwner(modal);
    window->placeBy(modal ? modal : QApplication::activeWindow());
    window->show();
    window->raise();
    window->showContext(context);
}

void quitHelp() {
    if (window) window->close();
}

namespace {
class ContextMenuKey : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier || !focus || watched != focus)
            return false;
        // Where the Menu key would put it: the focus widget's middle (a list's current line).
        QPoint at = focus->rect().center();
        if (auto* view = qobject_cast<QAbstractItemView*>(focus); view && view->currentIndex().isValid())
            at = view->viewport()->mapTo(focus, view->visualRect(view->currentIndex()).center());
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
        QApplication::sendEvent(focus, &menu);
        return true;
    }
};
}  // namespace

void installContextMenuKey() {
    static ContextMenuKey* filter = nullptr;
    if (filter) return;
    filter = new ContextMenuKey;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

void installHelpKey() {
    static HelpKey* filter = nullptr;
    if (filter) return;
    filter = new HelpKey;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace yaxui

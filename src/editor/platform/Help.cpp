#include "Help.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "DataFiles.h"

namespace yaxui {

namespace {
const int kKnownContexts[] = {100, 101, 102, 103, 201, 202, 203, 204, 205, 901, 902};

class HelpWindow : public QWidget {
public:
    HelpWindow() : QWidget(nullptr, Qt::Window) {
        setObjectName("helpWindow");
        setWindowTitle(QApplication::applicationDisplayName() + " Help");
        setAttribute(Qt::WA_DeleteOnClose);
        // An open help window must not keep the program running after the main window closed.
        setAttribute(Qt::WA_QuitOnClose, false);
        browser_ = new QTextBrowser(this);
        browser_->setObjectName("helpBrowser");
        browser_->setOpenExternalLinks(false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser_);
        resize(560, 600);
        const QString book = findDataFile("help/yax.html");
        if (QFileInfo(book).isFile())
            browser_->setSource(QUrl::fromLocalFile(book));
        else
            browser_->setPlainText("The help book " + book + " is missing; reinstall the program.");
    }
    void showContext(int context) {
        context_ = context;
        bool known = false;
        for (int c : kKnownContexts) known = known || c == context;
        browser_->scrollToAnchor(QString("context-%1").arg(known ? context : kHelpContents));
    }
    int context() const { return context_; }

    // Moves the window to another owner (nullptr: none), where it is shown as it was.
    void setOwner(QWidget* owner) {
        if (parentWidget() == owner) return;
        if (parentWidget()) parentWidget()->removeEventFilter(this);
        const QRect place = geometry();
        const bool visible = isVisible();
        setParent(owner, Qt::Window);
        setGeometry(place);
        if (owner) owner->installEventFilter(this);
        if (visible) show();
    }

protected:
    // The owning dialog closes: the help window goes on alone.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Hide) setOwner(nullptr);
        return false;
    }

private:
    QTextBrowser* browser_ = nullptr;
    int context_ = 0;
};

QPointer<HelpWindow> window;

class HelpKey : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        int context = 0;
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            if (QAction* action = menu->activeAction()) context = action->property("helpContext").toInt();
            if (context <= 0) context = menu->property("helpContext").toInt();
            menu->close();
        }
        if (context <= 0) {
            QWidget* focus = QApplication::focusWidget();
            if (!focus) focus = qobject_cast<QWidget*>(watched);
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
    window->setOwner(owner ? owner : QApplication::activeModalWidget());
    window->show();
    window->raise();
    window->showContext(context);
}

QWidget* helpWindow() { return window; }
int shownHelpContext() { return window ? window->context() : 0; }

void quitHelp() {
    if (window) window->close();
}

void installHelpKey() {
    static HelpKey* filter = nullptr;
    if (filter) return;
    filter = new HelpKey;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace yaxui

/*
 * Ties the lifetime of an MDI child window to that of its document. A close request passes through
 * closeEvent(), which may ask about unsaved changes; once accepted, the window is deleted and its
 * destructor takes the document out of the workspace. Paste is one action shared by the pop-up and
 * the shortcut, enabled by the subclass's canPaste(). The remaining functions place the window in
 * its MDI area and build the bar's buttons and count.
 */
#include "DocumentWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

#include "DocumentCommands.h"
#include "UserOperation.h"

TDocumentWindow::TDocumentWindow(yaxui::Workspace& workspace, yaxui::Document& document, QWidget* parent)
    : QWidget(parent), workspace_(&workspace), document_(&document) {
    // Closing must delete the window, because the destructor is what closes the document.
    setAttribute(Qt::WA_DeleteOnClose);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Paste1 = PopupMenu1->addAction("&Paste");
    Paste1->setObjectName("Paste1");
    Paste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    Paste1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Ctrl+V works in the window without opening the pop-up.
    addAction(Paste1);
    connect(Paste1, &QAction::triggered, this, [this] { yaxui::runUserOperation([&] { Paste1Click(); }); });
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    // The shortcut follows the clipboard as the pop-up would.
    connect(&workspace, &yaxui::Workspace::clipboardChanged, this, [this] { updatePaste(); });
}

void TDocumentWindow::updatePaste() { Paste1->setEnabled(canPaste()); }

void TDocumentWindow::PopupMenu1Popup() {
    setFocus();
    updatePaste();
}

void TDocumentWindow::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

// The workspace pointer is null if the workspace went first, and holds() skips a document it has
// already let go.
TDocumentWindow::~TDocumentWindow() {
    // The window owns its document's place in the workspace: closing one closes the other.
    if (workspace_ && workspace_->holds(document_)) workspace_->closeDocument(document_);
}

void TDocumentWindow::closeEvent(QCloseEvent* event) {
    if (!asked_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

// Call this after queryClose() has agreed, since asked_ makes closeEvent() skip the question.
// Resetting the flag after close() is valid because Qt defers the deletion to the event loop.
void TDocumentWindow::closeAsked() {
    asked_ = true;
    // The MDI frame closes with its child; a window without one closes alone.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    (frame ? frame : this)->close();
    asked_ = false;
}

bool TDocumentWindow::event(QEvent* event) {
    // Putting the widget into an MDI area gives it a new parent, the first moment its frame can be
    // reached.
    if (event->type() == QEvent::ParentChange) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            sub->setWindowIcon(QIcon(":/yax/icon.png"));
        }
    }
    return QWidget::event(event);
}

void TDocumentWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again after hiding, so the flag keeps a window the user has moved where it
    // is.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TDocumentWindow::FormShow() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea()) return;
    sub->adjustSize();
    const auto count = sub->mdiArea()->subWindowList().size();
    // The count includes this window: the third one, 200 high, goes to y = 2 * 200 = 400. The
    // stacking fits windows of equal height.
    sub->move(0, static_cast<int>(count - 1) * sub->height());
}

QToolButton* TDocumentWindow::speedButton(const char* name, const QString& hint, SpeedGlyph glyph, int x) {
    QToolButton* button = new TSpeedButton(this);
    button->setObjectName(name);
    button->setIcon(speedGlyph(glyph));
    button->setIconSize(QSize(18, 18));
    button->setGeometry(x, -1, 24, 22);
    button->setAutoRaise(false);
    // "Save|Save the file" splits at 4 into tool tip and status text. Without a bar the index is
    // -1, and left(-1) and mid(0) both give the whole hint.
    const auto bar = hint.indexOf('|');
    button->setToolTip(hint.left(bar));
    button->setStatusTip(hint.mid(bar + 1));
    button->setAccessibleName(button->toolTip());
    return button;
}

TDocumentWindow::CountLabels TDocumentWindow::countLabels(const QString& caption, const char* name) {
    auto* label = new QLabel(caption, this);
    label->setObjectName("Label1");
    label->move(56, 3);
    label->adjustSize();
    auto* number = new QLabel("0", this);
    number->setObjectName(name);
    // After the caption, however wide this platform's font draws it.
    number->move(std::max(160, label->geometry().right() + 8), 3);
    // Uses the window's width at this moment, so size the window before calling. A caption 120
    // wide ends at x 175 and puts the number at 183; one 90 wide leaves it at 160.
    number->resize(width() - number->x(), label->height());
    number->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setBuddy(number);
    return {label, number};
}

void TDocumentWindow::saveDocument() { yaxui::saveDocument(document(), workspace()); }

void TDocumentWindow::saveDocumentAs() { yaxui::saveDocumentAs(document(), workspace()); }

bool TDocumentWindow::FormCloseQuery() { return yaxui::queryClose(document(), workspace()); }

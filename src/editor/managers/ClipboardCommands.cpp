/*
 * Builds the Copy, Paste and Delete actions of a manager window and keeps Paste in step with the
 * shared clipboard. The constructor makes the actions through one helper, which hangs them on the
 * window and its pop-up menu and runs their handlers as user operations. A manager's copy handler
 * fills the workspace's clipboard and then calls copied(); its paste handler goes through
 * pasteInto(), which checks the kind letter before handing the clipboard over. Copy and Delete
 * start disabled, and it is the manager that enables them as its selection changes.
 */
#include "ClipboardCommands.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "Document.h"
#include "ResourceClipboard.h"
#include "UserOperation.h"
#include "Workspace.h"

namespace yaxui {

namespace {

QAction* command(QWidget* manager, QMenu* popup, const char* name, const char* text, const QKeySequence& key,
                 std::function<void()> handler) {
    auto* action = new QAction(text, manager);
    action->setObjectName(name);
    action->setShortcut(key);
    // The keys work wherever the focus is in the manager, not in the other windows.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The key works through the window, so the action has to be added to it as well: the pop-up is
    // normally closed when the key is pressed.
    manager->addAction(action);
    popup->addAction(action);
    QObject::connect(action, &QAction::triggered, manager,
                     [handler = std::move(handler)] { runUserOperation([&] { handler(); }); });
    return action;
}

}  // namespace

ClipboardCommands::ClipboardCommands(QWidget* manager, QMenu* popup, Workspace& workspace, char kind,
                                     Handlers handlers)
    : QObject(manager), workspace_(workspace), kind_(kind) {
    if (handlers.copy) {
        copy_ = command(manager, popup, "Copy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), handlers.copy);
        paste_ =
            command(manager, popup, "Paste1", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), handlers.paste);
        copy_->setEnabled(false);
        // Called once by hand, because the clipboard may have been filled before this window
        // opened and no signal will tell of that.
        followClipboard();
        connect(&workspace_, &Workspace::clipboardChanged, this, &ClipboardCommands::followClipboard);
    }
    remove_ = command(manager, popup, "Delete1", "&Delete", QKeySequence(Qt::Key_Delete), handlers.remove);
    remove_->setEnabled(false);
}

void ClipboardCommands::followClipboard() {
    const yax::TResourceClipboard& clipboard = workspace_.clipboard();
    paste_->setEnabled(clipboard.ClipboardKind == kind_ && clipboard.size() > 0);
}

void ClipboardCommands::copied() {
    workspace_.notifyClipboardChanged();
    paste_->setEnabled(true);
}

void ClipboardCommands::pasteInto(Document& doc,
                                  const std::function<void(const yax::TResourceClipboard&)>& into,
                                  const QString& one, const QString& many) {
    const yax::TResourceClipboard& clipboard = workspace_.clipboard();
    const bool ours = clipboard.ClipboardKind == kind_;
    if (ours) into(clipboard);
    doc.markChanged(stepName("Paste", ours ? clipboard.size() : 0, one, many));
}

}  // namespace yaxui

/*
 * Puts three actions on a manager and its pop-up menu and keeps them in step with the document's
 * undo stack. Undo and redo act on that stack directly, while revert is left to the caller's two
 * callbacks. One refresh closure sets the enabled states and texts: once at the start, when the
 * stack's index changes and when the menu is about to show.
 */
#include "HistoryActions.h"

#include <QAction>
#include <QMenu>
#include <QUndoStack>
#include <QWidget>

#include "UserOperation.h"

namespace yaxui {

HistoryActions addHistoryActions(QWidget* manager, QMenu* popup, Document& doc,
                                 std::function<bool()> canRevert, std::function<void()> revert) {
    HistoryActions actions;
    auto command = [&](QAction*& field, const char* name, const char* text, QList<QKeySequence> keys) {
        field = new QAction(text, manager);
        field->setObjectName(name);
        field->setShortcuts(keys);
        // The keys work while the manager or one of its children has the focus, which is why the
        // action is added to the manager as well as to the menu.
        field->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        manager->addAction(field);
        popup->addAction(field);
    };
    popup->addSeparator();
    command(actions.undo, "Undo1", "&Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    command(actions.redo, "Redo1", "&Redo",
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    command(actions.revert, "Revert1", "Re&vert", {});
    QUndoStack* stack = &doc.undoStack();
    QObject::connect(actions.undo, &QAction::triggered, manager,
                     [stack] { runUserOperation([&] { stack->undo(); }); });
    QObject::connect(actions.redo, &QAction::triggered, manager,
                     [stack] { runUserOperation([&] { stack->redo(); }); });
    QObject::connect(actions.revert, &QAction::triggered, manager, [canRevert, revert] {
        // Asked again here because the answer may have changed since the last refresh.
        if (canRevert()) runUserOperation([&] { revert(); });
    });
    // Captures the action pointers by value, as the local struct is gone when the signals arrive;
    // the three commands must therefore be made first.
    const auto refresh = [actions, stack, canRevert] {
        actions.undo->setEnabled(stack->canUndo());
        actions.undo->setText(stack->canUndo() ? "&Undo " + stack->undoText() : QString("&Undo"));
        actions.redo->setEnabled(stack->canRedo());
        actions.redo->setText(stack->canRedo() ? "&Redo " + stack->redoText() : QString("&Redo"));
        actions.revert->setEnabled(canRevert());
    };
    QObject::connect(popup, &QMenu::aboutToShow, manager, refresh);
    QObject::connect(stack, &QUndoStack::indexChanged, manager, refresh);
    refresh();
    return actions;
}

}  // namespace yaxui

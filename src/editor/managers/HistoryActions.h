// HistoryActions: Undo, Redo and Revert in a manager's pop-up menu, with the keys of the main
// window's Edit menu (a manager is modal, so the main window's keys do not reach it).
#pragma once

#include <QObject>
#include <functional>

#include "Document.h"
#include "Records.h"

class QAction;
class QMenu;
class QWidget;

namespace yaxui {

struct HistoryActions {
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAction* revert = nullptr;
};

// Adds a separator, "&Undo …", "&Redo …" and "Re&vert" to `popup` and the keys to `manager`.
// `canRevert` says whether the current line holds a change of its own; `revert` takes it back
// (and makes it one step on the stack).
HistoryActions addHistoryActions(QWidget* manager, QMenu* popup, Document& doc,
                                 std::function<bool()> canRevert, std::function<void()> revert);

// Where `record` stands in `list` (list.size() when it is not there).
template <class T>
std::size_t indexIn(const yax::RecordList<T>& list, const T* record) {
    std::size_t i = 0;
    while (i < list.size() && list[i].get() != record) ++i;
    return i;
}

// Whether Revert can take back the change of the current line's record: an editable document
// with a file, and a record that holds a change of its own. (A step reaches the stack after the
// lines are made again, so the current line's record is one the document holds.)
template <class T>
bool canRevertRecord(bool editable, const Document& doc, const T* record) {
    return editable && record && !doc.untitled() && record->isReplaced();
}

}  // namespace yaxui

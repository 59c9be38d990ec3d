// ClipboardCommands: Copy, Paste and Delete of a manager's lines, made once for every manager:
// the actions with their texts and keys, in the manager's pop-up menu, each running what the
// manager says it does at the edge of a user operation. Paste is offered while the workspace's
// resource clipboard holds the manager's kind of resource.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace yax {
class TResourceClipboard;
}

namespace yaxui {
class Document;
class Workspace;

class ClipboardCommands : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void()> copy;  // none: the manager has no Copy and no Paste
        std::function<void()> paste;
        std::function<void()> remove;  // Delete
    };

    // `kind`: the clipboard's letter for the resources the manager copies and pastes ('I', 'S', 'M').
    ClipboardCommands(QWidget* manager, QMenu* popup, Workspace& workspace, char kind, Handlers handlers);

    QAction* copy() const { return copy_; }      // Copy1, Ctrl+C
    QAction* paste() const { return paste_; }    // Paste1, Ctrl+V
    QAction* remove() const { return remove_; }  // Delete1, Delete

    // After a copy: the other windows hear of it, and Paste is offered (even after an empty copy,
    // when it adds nothing).
    void copied();
    // Pastes through `into` when the clipboard holds the manager's kind, then makes the paste one
    // step of `doc` named by the count ("Paste 2 sounds").
    void pasteInto(Document& doc, const std::function<void(const yax::TResourceClipboard&)>& into,
                   const QString& one, const QString& many);

private:
    void followClipboard();

    Workspace& workspace_;
    char kind_;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
    QAction* remove_ = nullptr;
};

}  // namespace yaxui

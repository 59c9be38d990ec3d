// DocumentCommands: the flows every document shares, written once for the main window and the
// document windows: the question about unsaved changes, Save, Save As with the refusal check
// and the recent-file list, the close question, and a manager opened under the hourglass.
// Each command shows its own errors and says whether it got through.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "Document.h"
#include "HourGlass.h"
#include "Workspace.h"

class QWidget;

namespace yaxui {

enum class SaveAnswer {
    Kept,       // nothing is lost: the changes were saved, or there were none
    Discarded,  // No: the changes may go
    Cancelled,  // Cancel, or a save that failed or was cancelled
};

// Asks `question` with Yes, No and Cancel; Yes runs `save`, which says whether it saved.
SaveAnswer askToSave(const QString& question, const std::function<bool()>& save);
// Asks the document's own question (followed by `ending`, e.g. " before closing") while it has
// unsaved changes; Yes saves it as saveDocument() does.
SaveAnswer askToSave(Document& doc, Workspace& workspace, const QString& ending = QString());

// Writes the document to `target` under the hourglass, with the gauge, unless the workspace
// refuses the target (told in an information box); a document's file goes on the recent-file
// list. False when it was refused or failed (the error is shown).
bool saveDocumentTo(Document& doc, Workspace& workspace, const QString& target);
// Save: under the document's own name; an untitled document or a main file asks for one.
bool saveDocument(Document& doc, Workspace& workspace);
// Save As: the document's dialog, then saveDocumentTo(). False when cancelled.
bool saveDocumentAs(Document& doc, Workspace& workspace);
// Closing: true when the document may go (saved, unchanged, or its changes given up).
bool queryClose(Document& doc, Workspace& workspace);

// A manager on `doc`, built under the hourglass, shown modally, gone when it closes.
template <class Manager, class Doc>
void showManager(QWidget* owner, Doc& doc, Workspace& workspace) {
    std::unique_ptr<Manager> manager;
    {
        HourGlass hourGlass;
        manager = std::make_unique<Manager>(owner, doc, workspace);
    }
    manager->exec();
}

}  // namespace yaxui

/*
 * Funnels saving and closing through a few nested functions: closing asks the question, a Yes goes
 * to saving, and a save with a chosen path ends in saveDocumentTo(), where the document is
 * written. Results travel back as a bool or a SaveAnswer, so a caller can stop what it was about
 * to do.
 */
#include "DocumentCommands.h"

#include <QScopeGuard>

#include "Dialogs.h"
#include "UserOperation.h"

namespace yaxui {

SaveAnswer askToSave(const QString& question, const std::function<bool()>& save) {
    switch (dialogs().confirm(question)) {
        case Answer::Yes:
            return save() ? SaveAnswer::Kept : SaveAnswer::Cancelled;
        case Answer::No:
            return SaveAnswer::Discarded;
        default:
            return SaveAnswer::Cancelled;
    }
}

SaveAnswer askToSave(Document& doc, Workspace& workspace, const QString& ending) {
    if (!doc.isModified()) return SaveAnswer::Kept;
    // Yes is judged by the document's state afterwards, not by saveDocument()'s result: one still
    // modified gives Cancelled, so a close stops.
    return askToSave(doc.unsavedQuestion(ending), [&] {
        saveDocument(doc, workspace);
        return !doc.isModified();
    });
}

bool saveDocumentTo(Document& doc, Workspace& workspace, const QString& target) {
    if (const QString refusal = workspace.refusalToWrite(doc, target); !refusal.isEmpty()) {
        dialogs().information(refusal);
        return false;
    }
    return runUserOperation([&] {
        HourGlass hourGlass;
        yax::Progress* progress = workspace.progress();
        // Declared after the hourglass, so it runs first on the way out, and also when save()
        // throws. Noting the recent file is skipped in that case.
        const auto hideGauge = qScopeGuard([progress] {
            if (progress) progress->end();
        });
        doc.save(target, progress);
        // The main files are no documents to open again from the File menu.
        if (!doc.isMain()) workspace.noteRecentFile(target);
    });
}

bool saveDocument(Document& doc, Workspace& workspace) {
    if (doc.untitled() || doc.isMain()) return saveDocumentAs(doc, workspace);
    return saveDocumentTo(doc, workspace, doc.fileName());
}

bool saveDocumentAs(Document& doc, Workspace& workspace) {
    const QString target = dialogs().saveFile(doc.saveAsDialog(workspace.defaultDir()));
    return !target.isEmpty() && saveDocumentTo(doc, workspace, target);
}

bool queryClose(Document& doc, Workspace& workspace) {
    return askToSave(doc, workspace, " before closing") != SaveAnswer::Cancelled;
}

}  // namespace yaxui

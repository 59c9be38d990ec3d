/*
 * Keeps the Undo, Redo and Revert to Saved items in step with whichever document target() picks at
 * the moment. Signals from the workspace, the MDI area, the menus and each watched document lead
 * to refresh(), which recomputes captions and enabled states from scratch. The commands call
 * target() again when triggered, so no chosen document is stored between events. The one thing
 * remembered is the main file whose undo stack moved last, used when no document window is active.
 */
#include "EditMenu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

#include "Dialogs.h"
#include "HourGlass.h"
#include "UserOperation.h"

using yaxui::Document;

namespace {

// "&Undo Replace image door01"; "&Undo" alone when there is nothing to undo.
QString stepCaption(const QString& verb, const QString& step) {
    return step.isEmpty() ? verb : verb + ' ' + step;
}

}  // namespace

// The workspace is kept by reference and must outlive this object. The callback must work already,
// because the constructor calls refresh(), which uses it.
TEditMenu::TEditMenu(QMenuBar* bar, QMenu* before, QMenu* fileMenu, QAction* fileBefore, QMdiArea* area,
                     yaxui::Workspace& workspace, std::function<Document*()> activeDocument)
    : QObject(bar), workspace_(workspace), activeDocument_(std::move(activeDocument)) {
    Edit1 = new QMenu("&Edit", bar);
    Edit1->setObjectName("Edit1");
    bar->insertMenu(before->menuAction(), Edit1);
    Undo1 = Edit1->addAction("&Undo");
    Undo1->setObjectName("Undo1");
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Undo1->setStatusTip("Take back the last change");
    Redo1 = Edit1->addAction("&Redo");
    Redo1->setObjectName("Redo1");
    Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    Redo1->setStatusTip("Make the change taken back again");
    connect(Undo1, &QAction::triggered, this, [this] {
        if (Document* doc = target()) yaxui::runUserOperation([&] { doc->undoStack().undo(); });
    });
    connect(Redo1, &QAction::triggered, this, [this] {
        if (Document* doc = target()) yaxui::runUserOperation([&] { doc->undoStack().redo(); });
    });
    connect(Edit1, &QMenu::aboutToShow, this, [this] { refresh(); });

    revertFile2 = new QAction("&Revert to Saved", fileMenu);
    revertFile2->setObjectName("revertFile2");
    revertFile2->setStatusTip("Discard the changes since the file was saved");
    // Above the separator that stands before Exit.
    const QList<QAction*> items = fileMenu->actions();
    // With the separator at 4 and fileBefore at 5, the new item goes in before 4. The test at > 0
    // covers both a first item and the -1 of an action that is not in this menu.
    const auto at = items.indexOf(fileBefore);
    if (at > 0 && items[at - 1]->isSeparator()) fileBefore = items[at - 1];
    fileMenu->insertAction(fileBefore, revertFile2);
    connect(revertFile2, &QAction::triggered, this, [this] { revertToSaved(); });
    connect(fileMenu, &QMenu::aboutToShow, this, [this] { refresh(); });

    connect(area, &QMdiArea::subWindowActivated, this, [this] { refresh(); });
    connect(&workspace_, &yaxui::Workspace::documentOpened, this, [this](Document* doc) { watch(doc); });
    connect(&workspace_, &yaxui::Workspace::mainHogReplaced, this, [this](Document* doc) { watch(doc); });
    connect(&workspace_, &yaxui::Workspace::mainPigReplaced, this, [this](Document* doc) { watch(doc); });
    connect(&workspace_, &yaxui::Workspace::documentClosed, this, [this] { refresh(); });
    // Documents opened before this point sent their signals with no one connected here, so they
    // are picked up by hand.
    for (Document* doc :
         {static_cast<Document*>(workspace_.mainHog()), static_cast<Document*>(workspace_.mainPig())})
        if (doc) watch(doc);
    for (Document* doc : workspace_.documents()) watch(doc);
    refresh();
}

// Call once for each document, as a second call would connect the handlers twice. Qt drops the
// connections when the document's objects are destroyed.
void TEditMenu::watch(Document* doc) {
    connect(&doc->undoStack(), &QUndoStack::indexChanged, this, [this, doc] {
        // The index moves on a new edit and on undo and redo alike, so each of these makes a main
        // file the fallback target. This must be set before refresh(), which reads it through
        // target().
        if (doc->isMain()) lastMain_ = doc;
        refresh();
    });
    connect(&doc->undoStack(), &QUndoStack::cleanChanged, this, [this] { refresh(); });
    connect(doc, &Document::modifiedChanged, this, [this] { refresh(); });
    refresh();
}

Document* TEditMenu::target() const {
    if (Document* active = activeDocument_()) return active;
    // The guarded pointer turns null when the document is destroyed; holds() also rules out one
    // that still exists but has left the workspace, such as a replaced main file.
    if (lastMain_ && workspace_.holds(lastMain_)) return lastMain_;
    // Before any edit, the main PIG, whose images and sounds are edited most.
    if (workspace_.mainPig()) return workspace_.mainPig();
    return workspace_.mainHog();
}

void TEditMenu::refresh() {
    Document* doc = target();
    // With no document the stack is null, which disables both items and leaves the bare captions.
    QUndoStack* stack = doc ? &doc->undoStack() : nullptr;
    Undo1->setEnabled(stack && stack->canUndo());
    Undo1->setText(stepCaption("&Undo", stack ? stack->undoText() : QString()));
    Redo1->setEnabled(stack && stack->canRedo());
    Redo1->setText(stepCaption("&Redo", stack ? stack->redoText() : QString()));
    // An untitled document has no file to go back to, and an unmodified one has nothing to
    // discard.
    revertFile2->setEnabled(doc && !doc->untitled() && doc->isModified());
}

void TEditMenu::revertToSaved() {
    Document* doc = target();
    if (!doc || doc->untitled()) return;
    // Asked before the hourglass starts, and any answer but Yes leaves the document as it is.
    if (yaxui::dialogs().confirmYesNo("Discard the changes to " + doc->fileName() + " since it was saved?") !=
        yaxui::Answer::Yes)
        return;
    yaxui::runUserOperation([&] {
        yaxui::HourGlass hourGlass;
        doc->revert();
    });
    refresh();
}

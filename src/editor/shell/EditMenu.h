// EditMenu: the main window's Edit menu (Undo and Redo of the document the user works on: the
// active document window's, or else the main file edited last) and File > Revert to Saved.
// No window of its own; the main window gives it its menu bar, its MDI area and the workspace.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "Document.h"
#include "Workspace.h"

class QAction;
class QMdiArea;
class QMenu;
class QMenuBar;

class TEditMenu : public QObject {
    Q_OBJECT
public:
    // The Edit menu goes before `before` (the Resources menu); Revert to Saved into `fileMenu`
    // before `fileBefore` (the separator above Exit). `activeDocument` is the document of the active
    // document window, or null.
    TEditMenu(QMenuBar* bar, QMenu* before, QMenu* fileMenu, QAction* fileBefore, QMdiArea* area,
              yaxui::Workspace& workspace, std::function<yaxui::Document*()> activeDocument);

private:
    QMenu* Edit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* revertFile2 = nullptr;

    // The document the commands act on, or null.
    yaxui::Document* target() const;
    // Texts and enabled states as the target's stack stands.
    void refresh();
    // Revert to Saved: asks first, then reads the target's file again.
    void revertToSaved();
    void watch(yaxui::Document* doc);

    yaxui::Workspace& workspace_;
    std::function<yaxui::Document*()> activeDocument_;
    QPointer<yaxui::Document> lastMain_;
};

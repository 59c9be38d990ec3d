// DocumentWindow: what the main window knows of an MDI child that shows a document (a HOG
// document or a PIG patch document): the document, its save commands, and its close query.
// The main window enables the File menu's save items of the active child's kind and runs its
// Save and Save As through this interface; each kind of window says how it saves.
#pragma once

#include <QPointer>
#include <QWidget>

#include "Dialogs.h"
#include "Document.h"
#include "SpeedGlyphs.h"
#include "Workspace.h"

class QAction;
class QMenu;
class QLabel;
class QToolButton;

class TDocumentWindow : public QWidget {
    Q_OBJECT
public:
    TDocumentWindow(yaxui::Workspace& workspace, yaxui::Document& document, QWidget* parent = nullptr);
    ~TDocumentWindow() override;

    yaxui::Document& document() const { return *document_; }
    yaxui::Workspace& workspace() const { return *workspace_; }

    // The File menu's Save (untitled documents go through Save As) and Save As: the document
    // commands on this window's document.
    virtual void saveDocument();
    virtual void saveDocumentAs();

    // Closing with others (the main window's exit): each is asked first, and only when none
    // refuses are they closed, without being asked again.
    bool queryClose() { return FormCloseQuery(); }
    void closeAsked();

protected:
    virtual void Paste1Click() = 0;
    // The window's frame: a fixed bar with the system menu and the close button only.
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // What the clipboard must hold for Paste; subclasses call updatePaste() once they are built.
    virtual bool canPaste() const = 0;
    void updatePaste();
    // Shown for the first time: each new window goes below the ones already open, at the left edge.
    virtual void FormShow();
    // A speed button of the bar at x: its glyph, its hint ("tool tip|status text"), its tool tip
    // as accessible name.
    QToolButton* speedButton(const char* name, const QString& hint, SpeedGlyph glyph, int x);
    // The bar's count: `caption` ("HOG Resources:") at 56,3 and the number (objectName `name`)
    // after it, laid out the same way in every document window.
    struct CountLabels {
        QLabel* caption;
        QLabel* number;
    };
    CountLabels countLabels(const QString& caption, const char* name);
    // Asked before the window closes (the document's unsaved-changes question); false keeps it open.
    virtual bool FormCloseQuery();
    void closeEvent(QCloseEvent* event) override;

private:
    // The pop-up menu with its one item, Paste (also Ctrl+V in the window), offered while the
    // clipboard holds what the window takes.
    QMenu* PopupMenu1;
    QAction* Paste1;
    void PopupMenu1Popup();

    // Guarded: at shutdown the workspace may go before its last windows.
    QPointer<yaxui::Workspace> workspace_;
    QPointer<yaxui::Document> document_;
    bool shown_ = false;
    bool asked_ = false;
};

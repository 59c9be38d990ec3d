// DescPigF: the PIG patch document window (TPigForm), an MDI child showing one patch file of
// the workspace: a thin bar with the Image and Sound Manager buttons and the number of
// resources it holds, a pop-up Paste of the clipboard's images or sounds, and the patch file's
// Save, Save As and close question.
#pragma once

#include "Dialogs.h"
#include "DocumentWindow.h"
#include "PigDoc.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

class TPigForm : public TDocumentWindow {
    Q_OBJECT
public:
    TPigForm(yaxui::Workspace& workspace, yaxui::PigDoc& document, QWidget* parent = nullptr);

    // A window on a new, untitled patch document of the workspace.
    static TPigForm* newDocument(yaxui::Workspace& workspace);
    // A window on the patch file at `path` (which passed IsPigFile); the recent-file list takes
    // it. Throws on a read failure, leaving the workspace as it was.
    static TPigForm* openDocument(yaxui::Workspace& workspace, const QString& path);

    // The patch file's open dialog.
    static yaxui::FileDialogSpec openPigDlg();

protected:
    // Paste is offered only for images or sounds on the clipboard.
    void Paste1Click() override;
    bool canPaste() const override;

private:
    yaxui::PigDoc& pigDoc() const { return static_cast<yaxui::PigDoc&>(document()); }
    void speedImagesClick();
    void speedSoundsClick();
    void updateCount();

    QToolButton* speedImages;
    QToolButton* speedSounds;
    QLabel* Label1;
    QLabel* numPigRes;
};

// DescHogF: the HOG document window (THogForm), an MDI child bar for one HOG file the user
// creates or opens for editing. Its buttons open the HOG Manager and the Music Manager on the
// document, it shows the number of entries, pastes songs from the resource clipboard, takes
// files dropped on it as Add/Replace does, saves the HOG file with its mission file, and asks
// about unsaved entries and mission details before it closes.
#pragma once

#include "DocumentWindow.h"
#include "HogDoc.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

class THogForm : public TDocumentWindow {
    Q_OBJECT
public:
    // The window of a document of the workspace (new or opened).
    THogForm(yaxui::Workspace& workspace, yaxui::HogDoc& doc, QWidget* parent = nullptr);

protected:
    // Paste is offered while the clipboard holds songs.
    void Paste1Click() override;
    bool FormCloseQuery() override;
    bool canPaste() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    yaxui::HogDoc& hogDoc() const { return static_cast<yaxui::HogDoc&>(document()); }
    void speedOtherClick();
    void speedMusicClick();
    // Files dropped on the bar, added as the HOG Manager's Add/Replace adds them.
    void addFiles(const QStringList& paths);
    void updateCount();

    QToolButton* speedOther;
    QToolButton* speedMusic;
    QLabel* Label1;
    QLabel* numHogRes;
};

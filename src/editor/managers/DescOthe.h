// DescOthe: the HOG Manager (THogResForm), the modal dialog that lists every entry of one HOG
// file (the main HOG or a HOG document) and saves entries to disk, adds or replaces entries
// from files, deletes entries (documents only) and opens the mission details (documents with
// levels). It edits the document's lists in place; nothing is written until the document is saved.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "HogDoc.h"
#include "HogDocument.h"
#include "Workspace.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPushButton;
class TListBoxTabs;

namespace yaxui {
class ResourceListPanel;
// Add/Replace of one file, as the HOG Manager's Add does it (also for files dropped on a HOG
// document's bar or the manager's list): the document's lists change and it is marked changed.
// Throws yax::FileError (an unreadable file, a bad song, a name the entry field cannot hold).
yax::HogAddResult addFileToHog(HogDoc& doc, const QString& path);
// Add/Replace of several files as one step (each refused one told in its own box).
void addFilesToHog(HogDoc& doc, const QStringList& paths);
// The local files among dropped URLs.
QStringList droppedFiles(const QMimeData* data);
}  // namespace yaxui

class THogResForm : public QDialog {
    Q_OBJECT
public:
    THogResForm(QWidget* owner, yaxui::HogDoc& doc, yaxui::Workspace& workspace);

    void BtnSaveClick();
    void BtnAddClick();
    void Delete1Click();
    void BtnMissionClick();
    // Adds the files as Add/Replace does, one after another.
    void addFiles(const QStringList& paths);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls, found from outside by their objectNames.
    TListBoxTabs* hogResList;
    QPushButton* BtnMission;
    QPushButton* BtnSave;
    QPushButton* BtnAdd;
    QPushButton* BtnOk;
    QMenu* PopupMenu1;
    QAction* Delete1;
    // Typing here shows only the entries whose name contains the text (Ctrl+F).
    QLineEdit* hogResFilter;

    void FormShow();
    void buildControls();
    void countLevels();
    // After Add and Delete: line 0 current and selected, the buttons as the list now stands.
    void selectFirstLine(bool focusList = true);
    void hogResListClick();
    void updateCommands();
    std::string hogPath() const;

    yaxui::HogDoc& doc_;
    yaxui::Workspace& workspace_;
    const bool Editable;
    yaxui::ResourceListPanel* listPanel_;
    int selCount_ = 0;
    int levelCount_ = 0;
    bool shown_ = false;
    bool settingSelection_ = false;
};

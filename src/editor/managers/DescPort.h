// DescPort: the export dialogs for the engine port DXX-Rebirth: Export Patch for DXX-Rebirth
// (TPortPatchForm: which levels get the patch, where the result goes) and Export Songs for
// DXX-Rebirth (TPortSongsForm: which song plays where), and the commands that run them. The
// results go to the D1X folder (where the port finds them) or a folder the user picks, never into
// the game's own folder.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "Dialogs.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace yaxui {
class HogDoc;
class Workspace;
}  // namespace yaxui

// The D1X folder: the [Misc] D1XFolder setting, or the port's own default (~/.d1x-rebirth).
QString d1xFolder();

// "Put it:" the D1X folder, or a folder the user picks.
class TPortPlaceBox : public QWidget {
    Q_OBJECT
public:
    explicit TPortPlaceBox(QWidget* parent);
    bool inD1xFolder() const;
    // The choice besides the D1X folder, which the patch dialog names as its target asks.
    void setOtherFolderText(const QString& text);

private:
    QGroupBox* grpPut;
    QRadioButton* rbD1xFolder;
    QRadioButton* rbOtherFolder;
};

class TPortPatchForm : public QDialog {
    Q_OBJECT
public:
    // `gameLevels`: how many levels the main HOG has (0 when there is none).
    TPortPatchForm(QWidget* owner, int gameLevels, const QString& mainHogName);

    bool missionLevels() const;
    QString missionHog() const;
    bool intoMission() const;
    // Where the result goes.
    const TPortPlaceBox& placeBox() const { return *place; }

private:
    QRadioButton* rbGameLevels;
    QRadioButton* rbMissionLevels;
    QLineEdit* edMissionHog;
    QPushButton* BtnBrowseHog;
    QCheckBox* chkIntoMission;
    TPortPlaceBox* place;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

    void BtnBrowseHogClick();
    void updateControls();
};

class TPortSongsForm : public QDialog {
    Q_OBJECT
public:
    // Slots filled as `plan` has them; `songs` are the names the user may choose from.
    TPortSongsForm(QWidget* owner, const std::vector<std::string>& plan,
                   const std::vector<std::string>& songs);

    // What each slot plays: a song name, or "" for the game's own.
    std::vector<std::string> plan() const;
    // Where the result goes.
    const TPortPlaceBox& placeBox() const { return *place; }

private:
    QSpinBox* spinLevels;
    std::vector<QComboBox*> slotBoxes;  // one a slot, objectName "slotN"
    TPortPlaceBox* place;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

    void rebuildSlots(int levels);
    QGridLayout* grid_;
    QWidget* slotArea_;
    std::vector<std::string> songs_;
    std::vector<std::string> kept_;  // choices of places taken away by a smaller level count
};

// File > Export Patch for DXX-Rebirth...: the patch file at `patchPath` (saved) checked against
// the main PIG, then exported as the user chooses. Returns whether something was written.
bool exportPatchForPort(QWidget* owner, yaxui::Workspace& workspace, const QString& patchPath);
// Export Songs for DXX-Rebirth... of a HOG document or the main HOG.
bool exportSongsForPort(QWidget* owner, yaxui::Workspace& workspace, yaxui::HogDoc& hog);

// Asked before Apply PIG Patch to Game when the main PIG has a size DXX-Rebirth knows and the
// patched one would not: Yes exports the patch instead, No applies it, Cancel does nothing.
inline const char* const kPortPatchWarning =
    "DXX-Rebirth recognises DESCENT.PIG by its size. After this patch it will read the file as a Macintosh "
    "PIG and play no sounds. Export the patch for DXX-Rebirth instead?";
// The answer to that question, or No when there is nothing to ask.
yaxui::Answer askBeforeApplyingForPort(const QString& mainPath, const QString& patchPath);

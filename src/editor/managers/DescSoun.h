// DescSoun: the Sound Manager (TSoundForm), in which the user browses the sounds of one PIG
// document by category, plays them, saves them as WAV files, replaces one from a WAV file,
// changes a sound's volume, and copies, pastes or deletes sounds through the resource clipboard.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>

#include "Records.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TListBoxTabs;

namespace yaxui {
class ClipboardCommands;
class PigDoc;
class ResourceListPanel;
class SoundWave;
class Workspace;
}  // namespace yaxui

class TSoundForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 202;
    static constexpr int kStartPercent = 200;

    // Over the main window for the main PIG, over a patch window for its patch file; only a
    // patch document's sounds may be deleted.
    TSoundForm(QWidget* owner, yaxui::PigDoc& doc, yaxui::Workspace& workspace);

    // Shows the category item (0 to 5).
    void setShowItem(int item);

    void grpShowClick();
    void soundListClick();
    void soundListDblClick();
    void BtnPlayClick();
    void BtnSaveClick();
    void BtnReplaceClick();
    // Replace of the current sound with `dropped`, or with the file the open dialog gives when empty.
    void replaceWith(const QString& dropped);
    void BtnAdjustVolumeClick();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The controls, found from outside by their objectNames.
    QGroupBox* grpShow;
    QButtonGroup* grpShowItems;  // the six category items, ids 0 to 5
    QLineEdit* edtFilter;        // lines whose name or description holds this text (Ctrl+F)
    TListBoxTabs* soundList;
    QPushButton* BtnPlay;
    QPushButton* BtnSave;
    QPushButton* BtnReplace;
    QPushButton* BtnAdjustVolume;
    QCheckBox* chkHighQuality;  // Replace resamples, mixes and dithers instead of picking frames
    QPushButton* BtnOk;
    QMenu* PopupMenu1;
    yaxui::SoundWave* soundWave;  // the selected sound's samples

    yax::PigFileLocation pig() const;
    yax::TSound* currentSound() const;
    std::vector<yax::TSound*> selectedSounds() const;
    void setButtonsEnabled(bool enabled);
    // After a Replace or volume change: one step named `verb` and the sound's name.
    void showChanged(yax::TSound* sound, const QString& verb);
    void showWave();

    yaxui::PigDoc& doc_;
    yaxui::Workspace& workspace_;
    bool editable_;
    yaxui::ResourceListPanel* listPanel_;
    yaxui::ClipboardCommands* clipboardCommands_;
    int selCount_ = 0;
};

// Shows the Adjust volume dialog for the sound at startPercent; on OK the sound's samples scaled
// by the chosen percentage, else nothing.
std::optional<std::vector<std::uint8_t>> AdjustSoundVolume(QWidget* owner, const yax::PigFileLocation& pig,
                                                           const yax::TSound& sound, int startPercent);

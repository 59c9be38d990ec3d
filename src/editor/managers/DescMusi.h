// DescMusi: the Music Manager (TMusicForm), the modal dialog in which the songs of one HOG file
// (the main HOG or a HOG document) are listed by category, played, saved as HMP or MIDI files,
// replaced from MIDI or HMP files, made louder or softer, copied, pasted and deleted.
#pragma once

#include <QDialog>
#include <string>

#include "Dialogs.h"
#include "MediaPlayer.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class TListBoxTabs;

namespace yax {
class TMusic;
}
namespace yaxui {
class ClipboardCommands;
class HogDoc;
class ResourceListPanel;
class Workspace;
}  // namespace yaxui

class TMusicForm : public QDialog {
    Q_OBJECT
public:
    // Deleting is offered only on a HOG document, never on the main HOG.
    TMusicForm(QWidget* owner, yaxui::HogDoc& doc, yaxui::Workspace& workspace);
    ~TMusicForm() override;

    // The file dialogs of the window.
    static yaxui::FileDialogSpec OpenMusicDlg();
    static yaxui::FileDialogSpec SaveHMPDlg();
    static yaxui::FileDialogSpec SaveMIDDlg();

    // Escape and the system menu end the dialog as Done does.
    void reject() override { accept(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls, found from outside by their objectNames.
    QGroupBox* grpShow;
    QRadioButton* showItems[3];
    QLabel* mediaPlayPos;
    TMediaPlayer* mediaPlay;
    QSlider* seekBar;  // the position in the loaded song; dragging or keys jump there
    QPushButton* BtnSaveHMP;
    QPushButton* BtnSaveMID;
    QPushButton* BtnReplace;
    QPushButton* BtnAdjustVolume;
    QPushButton* BtnOk;
    TListBoxTabs* musicList;
    QLabel* soundFontLabel;
    QTimer* Timer1;
    QMenu* PopupMenu1;
    QAction* ExportPort1;

    void grpShowClick();
    void musicListClick();
    void musicListDblClick();
    void mediaPlayClick(TMediaPlayer::Button button);
    void mediaPlayNotify();
    void Timer1Timer();
    void showTime(std::int64_t ms);
    void seekBarChange(int ms);
    void BtnSaveHMPClick() { saveSongs(false); }
    void BtnSaveMIDClick() { saveSongs(true); }
    void BtnReplaceClick();
    void BtnAdjustVolumeClick();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();

    void buildControls();
    void saveSongs(bool midi);
    void showPosition();
    // The seek bar's range: the loaded song's length.
    void followSong();
    int currentLine() const;
    yax::TMusic* currentSong() const;
    // The line of `song` made the list's current and only selected line.
    void selectSong(const yax::TMusic* song);
    void showSoundFont();

    yaxui::HogDoc& doc_;
    yaxui::Workspace& workspace_;
    bool Editable;
    yaxui::ResourceListPanel* listPanel_;
    yaxui::ClipboardCommands* clipboardCommands_;
    std::string hogPath_;  // the HOG file the songs not in memory are read from
    int LastIndex = -1;
    int SelCount = 0;
    bool keyInput_ = false;  // a key is down in the list
};

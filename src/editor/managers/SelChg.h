// SelChg: the Adjust volume dialog (TSelChangeForm). It asks for a percentage of a sound's or a
// song's volume and lets the user hear the result first; it changes nothing itself, the
// opener applies the percentage when the dialog closes with OK.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "Records.h"

class QLabel;
class QPushButton;
class QSpinBox;

class TSelChangeForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinPercent = 1;
    static constexpr int kMaxPercent = 300;

    explicit TSelChangeForm(QWidget* owner);
    ~TSelChangeForm() override;

    // Set by the opener before the dialog is shown: the sound being adjusted and where its
    // samples lie (sound mode), or the song and the HOG file it is read from (music mode).
    const yax::TSound* Sound = nullptr;
    yax::PigFileLocation SoundPig;
    const yax::TMusic* Music = nullptr;
    std::string ArchiveFile;

    int percent() const;
    // The percentage the dialog opens with.
    void setPercent(int percent);

private:
    void btnTestClick();
    void testSound();
    void testMusic();
    void stopTestSong();

    QLabel* Label1;
    QSpinBox* SpinEdit1;
    QPushButton* btnTest;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    bool testSongLoaded_ = false;
};

// Music mode: shows the dialog at startPercent over the Music Manager and returns the song
// scaled by the chosen percentage when it is closed with OK, else nullptr.
std::unique_ptr<yax::THMPFile> AskMusicVolume(QWidget* owner, const yax::TMusic& music,
                                              const std::string& archiveFile, int startPercent);

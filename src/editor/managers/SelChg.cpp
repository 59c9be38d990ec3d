// SelChg: the Adjust volume dialog (TSelChangeForm).
#include "SelChg.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "GameSound.h"
#include "HourGlass.h"
#include "Midi.h"
#include "MusicPlayer.h"
#include "MusicVolume.h"
#include "ScreenFit.h"
#include "UserOperation.h"
#include "Wav.h"

namespace {
// The captions also hold the state of the music test: testMusic compares the button's text with
// kStopCaption to tell a start from a stop.
const char* const kTestCaption = "&Test";
const char* const kStopCaption = "&Stop";
}  // namespace

TSelChangeForm::TSelChangeForm(QWidget* owner) : QDialog(owner) {
    setObjectName("SelChangeForm");
    setWindowTitle("Adjust volume");
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    Label1 = new QLabel("Percent of original volume (1 - 300):", this);
    Label1->setObjectName("Label1");
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName("SpinEdit1");
    // The spin box keeps its value within 1 to 300, whether typed or set through setPercent, so
    // the casts of percent() to 16 bits below lose nothing.
    SpinEdit1->setRange(kMinPercent, kMaxPercent);
    SpinEdit1->setAccessibleName("Percent of original volume");
    Label1->setBuddy(SpinEdit1);

    btnTest = new QPushButton(kTestCaption, this);
    btnTest->setObjectName("btnTest");
    // Without this the button would become the default one when it gets the focus, and Enter would
    // start a test instead of confirming.
    btnTest->setAutoDefault(false);
    btnOk = new QPushButton("&Ok", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);

    connect(btnTest, &QPushButton::clicked, this, &TSelChangeForm::btnTestClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* button : {btnTest, btnOk, btnCancel}) button->setMinimumSize(81, 25);
    SpinEdit1->setMinimumWidth(57);

    // Laid out rather than placed, so that the bold text fits whatever font the system has.
    auto* percentRow = new QHBoxLayout;
    percentRow->addWidget(Label1);
    percentRow->addSpacing(12);
    percentRow->addWidget(SpinEdit1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(7);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnTest);
    buttonRow->addWidget(btnOk);
    buttonRow->addWidget(btnCancel);
    buttonRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 8);
    layout->setSpacing(14);
    layout->addLayout(percentRow);
    layout->addLayout(buttonRow);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    yaxui::fitToScreenWhenShown(*this);

    setTabOrder(SpinEdit1, btnTest);
    setTabOrder(btnTest, btnOk);
    setTabOrder(btnOk, btnCancel);
    SpinEdit1->setFocus();
}

// The player is not owned by the dialog, so a test song has to be stopped here, however the dialog
// ends. The button that stopTestSong relabels still exists: child widgets are deleted later, in
// the base class destructor.
TSelChangeForm::~TSelChangeForm() { stopTestSong(); }

int TSelChangeForm::percent() const {
    // A value still being typed counts as what the spin edit would make of it.
    SpinEdit1->interpretText();
    return SpinEdit1->value();
}

void TSelChangeForm::setPercent(int percent) { SpinEdit1->setValue(percent); }

// The mode follows from which pointer the opener has set. Sound is looked at first, and with
// neither set a click does nothing.
void TSelChangeForm::btnTestClick() {
    yaxui::runUserOperation([&] {
        if (Sound)
            testSound();
        else if (Music)
            testMusic();
    });
}

// Each test scales the sound's record afresh by the current percentage, so repeated tests do not
// add up: 50 tried twice is still 50 percent. The new length goes into a copy, and the opener's
// record stays as it was.
void TSelChangeForm::testSound() {
    const std::vector<std::uint8_t> scaled = yax::ScaleSoundVolume(SoundPig, percent(), *Sound);
    // Heard as OK would leave it: a sound longer than the scaled block is cut to it, rather
    // than ending in zero bytes (a loud click).
    yax::TSound heard = *Sound;
    heard.Length = static_cast<std::int32_t>(scaled.size());
    const std::vector<std::uint8_t> image = yax::BuildWavImage(SoundPig, &scaled, heard);
    yaxui::playWavImage(image, QString::fromStdString(Sound->Name));
}

// Works as a toggle: one click scales, loads and plays the song, the next stops it. The percentage
// is read at the start, so a change made while the song plays is heard only after stopping and
// starting again.
void TSelChangeForm::testMusic() {
    if (btnTest->text() == kStopCaption) {
        stopTestSong();
        return;
    }
    std::vector<std::uint8_t> midi;
    {
        // The scope ends the hourglass, and frees the scaled song, before playback begins; only
        // the MIDI bytes are kept.
        yaxui::HourGlass hourGlass;
        const auto scaled = yax::ScaledSong(*Music, static_cast<std::uint16_t>(percent()), ArchiveFile);
        midi = yax::MIDIBytes(*scaled, "", Music->Name);
    }
    // The player takes the song from memory: no temporary MIDI file is written.
    yaxui::MusicPlayer& player = yaxui::musicPlayer();
    player.load(midi, QString::fromStdString(Music->Name));
    // Set after load has returned and before play, so that a failure in play still leaves
    // stopTestSong a song to close, while a failure in load leaves the flag as it was.
    testSongLoaded_ = true;
    btnTest->setText(kStopCaption);
    player.play();
}

// May be called at any time. The flag keeps it from stopping the player when this dialog has
// loaded nothing into it, and the caption is reset in either case.
void TSelChangeForm::stopTestSong() {
    if (testSongLoaded_) {
        yaxui::MusicPlayer& player = yaxui::musicPlayer();
        player.stop();
        player.close();
        testSongLoaded_ = false;
    }
    btnTest->setText(kTestCaption);
}

std::unique_ptr<yax::THMPFile> AskMusicVolume(QWidget* owner, const yax::TMusic& music,
                                              const std::string& archiveFile, int startPercent) {
    TSelChangeForm form(owner);
    form.setPercent(startPercent);
    // Sound stays null, which sends the Test button to testMusic. Both fields must be set before
    // exec, as a test can be started as soon as the dialog is up.
    form.Music = &music;
    form.ArchiveFile = archiveFile;
    if (form.exec() != QDialog::Accepted) return nullptr;
    const int chosen = form.percent();
    form.close();
    std::unique_ptr<yax::THMPFile> result;
    {
        yaxui::HourGlass hourGlass;
        // Scaled anew from the given song, since a test keeps no result and may have used another
        // percentage.
        result = yax::ScaledSong(music, static_cast<std::uint16_t>(chosen), archiveFile);
    }
    return result;
}

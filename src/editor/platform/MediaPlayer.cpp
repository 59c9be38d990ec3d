/*
 * A row of four buttons that drives the music player for one song at a time. open() loads the song
 * and marks the control open; player() hands out the player just while that mark is set, so
 * without a song the transport calls do nothing and the queries give fixed values. A click runs
 * the matching transport call, and the song's end comes back as notify().
 */
#include "MediaPlayer.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "SpeedGlyphs.h"

using yaxui::MusicState;

namespace {
struct ButtonLook {
    TMediaPlayer::Button button;
    const char* objectName;
    const char* tip;
    QStyle::StandardPixmap icon;
};
// The order must match slot(): the constructor fills buttons_ by this index and button() reads it
// by slot(), so btStop is 2 in both.
constexpr ButtonLook kLooks[4] = {
    {TMediaPlayer::btPlay, "btPlay", "Play", QStyle::SP_MediaPlay},
    {TMediaPlayer::btPause, "btPause", "Pause", QStyle::SP_MediaPause},
    {TMediaPlayer::btStop, "btStop", "Stop", QStyle::SP_MediaStop},
    {TMediaPlayer::btPrev, "btPrev", "Back to the start", QStyle::SP_MediaSkipBackward},
};
int slot(TMediaPlayer::Button button) {
    switch (button) {
        case TMediaPlayer::btPlay:
            return 0;
        case TMediaPlayer::btPause:
            return 1;
        case TMediaPlayer::btStop:
            return 2;
        case TMediaPlayer::btPrev:
            break;
    }
    return 3;
}
}  // namespace

TMediaPlayer::TMediaPlayer(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < 4; ++i) {
        QToolButton* b = new TSpeedButton(this);
        b->setObjectName(kLooks[i].objectName);
        b->setIcon(style()->standardIcon(kLooks[i].icon));
        b->setToolTip(kLooks[i].tip);
        b->setAccessibleName(kLooks[i].tip);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const Button which = kLooks[i].button;
        connect(b, &QToolButton::clicked, this, [this, which] { buttonClicked(which); });
        layout->addWidget(b);
        buttons_[i] = b;
    }
    // Has to follow the loop, since button() reads buttons_; the four buttons start disabled.
    setEnabledButtons({});
}

TMediaPlayer::~TMediaPlayer() { close(); }

QToolButton* TMediaPlayer::button(Button which) const { return buttons_[slot(which)]; }

void TMediaPlayer::setEnabledButtons(Buttons buttons) {
    for (const ButtonLook& look : kLooks) button(look.button)->setEnabled(buttons.testFlag(look.button));
}

yaxui::MusicPlayer* TMediaPlayer::player() const { return open_ ? player_.data() : nullptr; }

void TMediaPlayer::open(const std::vector<std::uint8_t>& midi, const QString& name) {
    close();
    yaxui::MusicPlayer& now = yaxui::musicPlayer();
    // Loading comes before the marks below: if it throws, the control stays closed.
    now.load(midi, name);
    player_ = &now;
    open_ = true;
    // The connection is kept so that close() can drop it; otherwise a second open() on the same
    // player would emit notify() twice for one ending.
    finished_ = connect(&now, &yaxui::MusicPlayer::finished, this, [this] {
        if (open_) emit notify();
    });
}

void TMediaPlayer::close() {
    // Without a song of its own the control leaves the player alone, also when it is destroyed.
    if (!open_) return;
    open_ = false;
    disconnect(finished_);
    if (player_) player_->close();
    player_ = nullptr;
}

void TMediaPlayer::play() {
    if (auto* p = player()) p->play();
}

// Works as a toggle: a paused song plays on, and in other states the player is asked to pause.
void TMediaPlayer::pause() {
    auto* p = player();
    if (!p) return;
    if (p->state() == MusicState::Paused)
        p->play();
    else
        p->pause();
}

void TMediaPlayer::stop() {
    if (auto* p = player()) p->stop();
}

void TMediaPlayer::previous() { stop(); }

void TMediaPlayer::rewind() {
    // As the sequencer's seek: a song that plays does not go on from its start.
    if (auto* p = player()) p->stop();
}

void TMediaPlayer::seek(std::int64_t ms) {
    if (auto* p = player()) p->seek(ms);
}

MusicState TMediaPlayer::mode() const {
    auto* p = player();
    return p ? p->state() : MusicState::Empty;
}

std::int64_t TMediaPlayer::positionMs() const {
    auto* p = player();
    return p ? p->positionMs() : 0;
}

std::int64_t TMediaPlayer::lengthMs() const {
    auto* p = player();
    return p ? p->lengthMs() : -1;
}

// The signal goes out before the action, so a directly connected handler still sees the mode from
// before the press, and if it closes the song the action does nothing.
void TMediaPlayer::buttonClicked(Button which) {
    emit clicked(which);
    switch (which) {
        case btPlay:
            return play();
        case btPause:
            return pause();
        case btStop:
            return stop();
        case btPrev:
            return previous();
    }
}

// The media player control of the Music Manager: the Play, Pause, Stop and Prev buttons over the
// program's music player (musicPlayer()). The window that holds it decides which buttons are
// enabled; a click first tells that window (clicked), then the player does what the button
// says. While a song is open, its end is told as notify().
#pragma once

#include <QFlags>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "MusicPlayer.h"

class QToolButton;

class TMediaPlayer : public QWidget {
    Q_OBJECT
public:
    enum Button { btPlay = 1, btPause = 2, btStop = 4, btPrev = 8 };
    Q_DECLARE_FLAGS(Buttons, Button)

    explicit TMediaPlayer(QWidget* parent = nullptr);
    ~TMediaPlayer() override;

    // A standard MIDI file from memory, ready at its start; whatever was open is closed first.
    void open(const std::vector<std::uint8_t>& midi, const QString& name);
    void close();
    bool isOpen() const { return open_; }

    void play();
    // Pauses a playing song; goes on with a paused one.
    void pause();
    void stop();
    // Back to the start: playing ends there, as the sequencer's seek did.
    void previous();
    // Moves the position to 0; playing ends there.
    void rewind();
    // Moves the position to `ms`; a playing song goes on from there.
    void seek(std::int64_t ms);

    // Empty while nothing is open.
    yaxui::MusicState mode() const;
    std::int64_t positionMs() const;
    // The open song's length in milliseconds; -1 when nothing is open or it is not known.
    std::int64_t lengthMs() const;

    void setEnabledButtons(Buttons buttons);
    QToolButton* button(Button which) const;

signals:
    // Before the player does the button's action.
    void clicked(TMediaPlayer::Button button);
    // The open song stopped by itself (its end).
    void notify();

private:
    void buttonClicked(Button which);
    yaxui::MusicPlayer* player() const;

    QToolButton* buttons_[4] = {};
    bool open_ = false;
    QPointer<yaxui::MusicPlayer> player_;  // the one the open song was given to
    QMetaObject::Connection finished_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TMediaPlayer::Buttons)

/*
 * Fakes music playback with a small state machine: each command first logs itself in `calls`, then
 * updates `state_` and `position`. While Empty, play(), pause() and seek() are logged but change
 * nothing.
 */
#include "ScriptedMusicPlayer.h"

namespace yaxui {

ScriptedMusicPlayer::ScriptedMusicPlayer() : previous_(setMusicPlayer(this)) {}

// Puts back the player found at construction, so nested instances must be destroyed in reverse
// order.
ScriptedMusicPlayer::~ScriptedMusicPlayer() { setMusicPlayer(previous_); }

void ScriptedMusicPlayer::load(const std::vector<std::uint8_t>& midi, const QString&) {
    calls << "load";
    loaded.push_back(midi);
    position = 0;
    state_ = MusicState::Stopped;
}

void ScriptedMusicPlayer::close() {
    calls << "close";
    position = 0;
    state_ = MusicState::Empty;
}

void ScriptedMusicPlayer::play() {
    calls << "play";
    if (state_ != MusicState::Empty) state_ = MusicState::Playing;
}

void ScriptedMusicPlayer::pause() {
    calls << "pause";
    if (state_ == MusicState::Playing) state_ = MusicState::Paused;
}

void ScriptedMusicPlayer::stop() {
    calls << "stop";
    position = 0;
    if (state_ != MusicState::Empty) state_ = MusicState::Stopped;
}

void ScriptedMusicPlayer::rewind() {
    calls << "rewind";
    position = 0;
}

void ScriptedMusicPlayer::seek(std::int64_t ms) {
    calls << QString("seek %1").arg(ms);
    if (state_ != MusicState::Empty) position = ms;
}

// State and position are settled before the signal, so a slot that loads the next song is not
// overwritten.
void ScriptedMusicPlayer::endSong() {
    position = 0;
    state_ = MusicState::Stopped;
    emit finished();
}

}  // namespace yaxui

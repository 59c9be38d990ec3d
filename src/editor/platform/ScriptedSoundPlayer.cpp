/*
 * Fakes playback by logging image and name, with `playing_` true only while the hook runs.
 */
#include "ScriptedSoundPlayer.h"

namespace yaxui {

ScriptedSoundPlayer::ScriptedSoundPlayer() : previous_(setSoundPlayer(this)) {}

ScriptedSoundPlayer::~ScriptedSoundPlayer() { setSoundPlayer(previous_); }

void ScriptedSoundPlayer::play(const std::vector<std::uint8_t>& wavImage, const QString& name) {
    played.push_back(wavImage);
    names << name;
    playing_ = true;
    // The hook sees isPlaying() true and may call stop().
    if (whilePlaying) whilePlaying();
    playing_ = false;
}

void ScriptedSoundPlayer::stop() {
    ++stops;
    playing_ = false;
}

}  // namespace yaxui

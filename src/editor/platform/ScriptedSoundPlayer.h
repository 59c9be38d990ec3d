// The sound player of the tests: records every image it was asked to play and every stop,
// plays nothing and returns at once. `whilePlaying`, when set, runs inside play() as if the
// user acted while the sound was heard (e.g. sends Escape). Installs itself for its lifetime.
#pragma once

#include <QStringList>
#include <functional>

#include "SoundPlayer.h"

namespace yaxui {

class ScriptedSoundPlayer : public SoundPlayer {
public:
    ScriptedSoundPlayer();
    ~ScriptedSoundPlayer() override;

    void play(const std::vector<std::uint8_t>& wavImage,
              const QString& name = QStringLiteral("sound")) override;
    void stop() override;
    bool isPlaying() const override { return playing_; }

    std::vector<std::vector<std::uint8_t>> played;
    QStringList names;
    int stops = 0;  // stop() calls, while playing or not
    std::function<void()> whilePlaying;

private:
    bool playing_ = false;
    SoundPlayer* previous_ = nullptr;
};

}  // namespace yaxui

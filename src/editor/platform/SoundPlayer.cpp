/*
 * Decides which player soundPlayer() hands out: an installed one first, else a real one created on
 * first use and kept. createSoundPlayer() falls back to a silent player when the SDL library or
 * the audio output is unavailable.
 */
#include "SoundPlayer.h"

#include "AudioLibraries.h"
#include "Dialogs.h"
#include "SdlSoundPlayer.h"

namespace yaxui {

namespace {
std::unique_ptr<SoundPlayer>& realPlayer() {
    static std::unique_ptr<SoundPlayer> player;
    return player;
}
SoundPlayer* installed = nullptr;
}  // namespace

void SilentSoundPlayer::play(const std::vector<std::uint8_t>&, const QString&) {
    if (told_) return;
    told_ = true;
    dialogs().information(reason_);
}

std::unique_ptr<SoundPlayer> createSoundPlayer() {
    QString whyNot;
    if (!sdlLibrary(&whyNot))
        return std::make_unique<SilentSoundPlayer>("Sounds cannot be played: " + whyNot + ".");
    if (auto output = AudioOutput::shared(&whyNot))
        return std::make_unique<SdlSoundPlayer>(std::move(output));
    return std::make_unique<SilentSoundPlayer>("Sounds cannot be played: no audio device could be opened (" +
                                               whyNot + ").");
}

SoundPlayer& soundPlayer() {
    // Checked first, so an installed player keeps the audio device from being opened.
    if (installed) return *installed;
    auto& real = realPlayer();
    if (!real) real = createSoundPlayer();
    return *real;
}

SoundPlayer* setSoundPlayer(SoundPlayer* implementation) {
    SoundPlayer* previous = installed;
    installed = implementation;
    return previous;
}

// References to the real player obtained earlier become invalid; an installed player is
// unaffected.
void resetSoundPlayer() { realPlayer().reset(); }

}  // namespace yaxui

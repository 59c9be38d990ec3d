/*
 * Hands out the one music player that the program shares. An installed player wins; without one, a
 * real player is made on first use and kept until it is reset. Making it goes through soundfont,
 * libraries and audio device in turn, and the first that fails gives a silent player carrying the
 * reason, so callers get a player even when nothing can sound.
 */
#include "MusicPlayer.h"

#include <QTimer>

#include "AudioLibraries.h"
#include "Dialogs.h"
#include "FileError.h"
#include "FluidSynthMusicPlayer.h"
#include "Settings.h"

namespace yaxui {

namespace {
// Built on the first call, so it does not depend on the order in which statics of different files
// are set up.
std::unique_ptr<MusicPlayer>& realPlayer() {
    static std::unique_ptr<MusicPlayer> player;
    return player;
}
MusicPlayer* installed = nullptr;
}  // namespace

SilentMusicPlayer::SilentMusicPlayer(QString reason, QObject* parent)
    : MusicPlayer(parent), reason_(std::move(reason)) {}

void SilentMusicPlayer::load(const std::vector<std::uint8_t>&, const QString&) {
    state_ = MusicState::Stopped;
}

void SilentMusicPlayer::play() {
    // The flag lasts as long as this object: a silent player made after a reset tells its reason
    // once more.
    if (state_ == MusicState::Empty) return;
    if (!told_) {
        told_ = true;
        dialogs().information(reason_);
    }
    // Nothing sounds, so the song is over at once; whoever shows the buttons hears of it as usual.
    QTimer::singleShot(0, this, &MusicPlayer::finished);
}

std::unique_ptr<MusicPlayer> createMusicPlayer() {
    const QString soundFont = chooseSoundFont(programSettings().SoundFont);
    if (soundFont.isEmpty())
        return std::make_unique<SilentMusicPlayer>(
            "Songs cannot be played: no General MIDI soundfont was found. Install one (for example the "
            "package timgm6mb-soundfont) or name one in yax.ini, section [Misc], key SoundFont.");
    QString whyNot;
    // The || stops at the first library that fails, so the second is then not tried.
    if (!fluidSynthLibrary(&whyNot) || !sdlLibrary(&whyNot))
        return std::make_unique<SilentMusicPlayer>("Songs cannot be played: " + whyNot + ".");
    auto output = AudioOutput::shared(&whyNot);
    if (!output)
        return std::make_unique<SilentMusicPlayer>(
            "Songs cannot be played: no audio device could be opened (" + whyNot + ").");
    if (auto player = FluidSynthMusicPlayer::create(std::move(output), soundFont, &whyNot)) return player;
    return std::make_unique<SilentMusicPlayer>("Songs cannot be played: " + whyNot);
}

MusicPlayer& musicPlayer() {
    if (installed) return *installed;
    auto& real = realPlayer();
    if (!real) real = createMusicPlayer();
    return *real;
}

MusicPlayer* setMusicPlayer(MusicPlayer* implementation) {
    MusicPlayer* previous = installed;
    installed = implementation;
    return previous;
}

// References got from musicPlayer() before this call die with the player, so callers must ask
// again. An installed player is left alone.
void resetMusicPlayer() { realPlayer().reset(); }

}  // namespace yaxui

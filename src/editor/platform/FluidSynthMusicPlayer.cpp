#include "FluidSynthMusicPlayer.h"

#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <climits>

#include "AudioLibraries.h"
#include "FileError.h"

namespace yaxui {

namespace {
// How long notes released by a pause or the song's end may ring on at most.
constexpr int kTailFrames = AudioOutput::kRate * 3;
// FluidSynth's player acts once every 64 frames: what it renders before a jump takes effect is
// not heard.
constexpr int kSeekFrames = 64;

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }
}  // namespace

QString chooseSoundFont(const QString& configured) {
    if (!configured.isEmpty()) return configured;
    QStringList candidates;
    // FluidSynth's own default first: on Debian the alternatives link to the best one installed.
    const FluidSynthLibrary* fs = fluidSynthLibrary();
    if (fluid_settings_t* settings = fs ? fs->new_fluid_settings() : nullptr) {
        char* path = nullptr;
        if (fs->fluid_settings_dupstr(settings, "synth.default-soundfont", &path) == FLUID_OK && path) {
            candidates << QString::fromLocal8Bit(path);
            fs->fluid_free(path);
        }
        fs->delete_fluid_settings(settings);
    }
    candidates << "/usr/share/sounds/sf2/default-GM.sf2"
               << "/usr/share/sounds/sf2/FluidR3_GM.sf2"
               << "/usr/share/sounds/sf2/TimGM6mb.sf2"
               << "/usr/share/sounds/sf3/default-GM.sf3"
               << "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3"
               << "/usr/share/soundfonts/default.sf2"
               << "/usr/share/soundfonts/FluidR3_GM.sf2";
    for (const QString& candidate : candidates)
        if (isFile(candidate)) return candidate;
    return QString();
}

QString soundFontProblem(const QString& path) {
    if (!isFile(path)) return "does not exist";
    // Without FluidSynth songs are silent whatever is chosen; the player says why when asked to play.
    const FluidSynthLibrary* fs = fluidSynthLibrary();
    if (!fs) return {};
    // A synthesiser of its own loads the whole file: a damaged one fails here, not at the next Play.
    fluid_settings_t* settings = fs->new_fluid_settings();
    fluid_synth_t* synth = settings ? fs->new_fluid_synth(settings) : nullptr;
    const bool loaded =
        synth && fs->fluid_synth_sfload(synth, QFile::encodeName(path).constData(), 0) != FLUID_FAILED;
    if (synth) fs->delete_fluid_synth(synth);
    if (settings) fs->delete_fluid_settings(settings);
    return loaded ? QString() : "is not a soundfont FluidSynth can load";
}

std::unique_ptr<FluidSynthMusicPlayer> FluidSynthMusicPlayer::create(std::shared_ptr<AudioOutput> output,
                                                                     const QString& soundFont,
                                                                     QString* whyNot) {
    const auto fail = [&](const QString& reason) {
        if (whyNot) *whyNot = reason;
        return nullptr;
    };
    QString missing;
    const FluidSynthLibrary* fs = fluidSynthLibrary(&missing);
    if (!fs) return fail(missing + ".");
    std::unique_ptr<FluidSynthMusicPlayer> player(
        new FluidSynthMusicPlayer(*fs, std::move(output), soundFont));
    if (!player->synth_) return fail("the software synthesiser could not be started.");
    if (!isFile(soundFont)) return fail("the soundfont " + soundFont + " does not exist.");
    if (fs->fluid_synth_sfload(player->synth_, QFile::encodeName(soundFont).constData(), 1) == FLUID_FAILED)
        return fail("the soundfont " + soundFont + " could not be loaded.");
    player->output_->add(player.get());
    return player;
}

FluidSynthMusicPlayer::FluidSynthMusicPlayer(const FluidSynthLibrary& fs, std::shared_ptr<AudioOutput> output,
                                             QString soundFont)
    : fs_(fs),
      output_(std::move(output)),
      soundFont_(std::move(soundFont)),
      scratch_(AudioOutput::kBufferFrames * 2) {
    settings_ = fs_.new_fluid_settings();
    if (!settings_) return;
    fs_.fluid_settings_setnum(settings_, "synth.sample-rate", AudioOutput::kRate);
    fs_.fluid_settings_setstr(settings_, "player.timing-source", "sample");
    synth_ = fs_.new_fluid_synth(settings_);
}

FluidSynthMusicPlayer::~FluidSynthMusicPlayer() {
    output_->remove(this);
    if (player_) fs_.delete_fluid_player(player_);
    if (synth_) fs_.delete_fluid_synth(synth_);
    if (settings_) fs_.delete_fluid_settings(settings_);
}

void FluidSynthMusicPlayer::startOver(bool letRingOut) {
    if (player_) {
        fs_.fluid_player_stop(player_);
        fs_.delete_fluid_player(player_);
        player_ = nullptr;
    }
    if (letRingOut) {
        // The last notes fade as they would; the reset waits for the next start.
        fs_.fluid_synth_all_notes_off(synth_, -1);
        tailFrames_ = kTailFrames;
        resetPending_ = true;
    } else {
        resetSynth();
    }
    frames_ = 0;
    ending_ = false;
    seekTicks_ = -1;
    if (song_.empty()) return;
    player_ = fs_.new_fluid_player(synth_);
    if (player_) fs_.fluid_player_add_mem(player_, song_.data(), song_.size());
}

void FluidSynthMusicPlayer::resetSynth() {
    // Programs, controllers and sounding voices of the last song must not carry over.
    fs_.fluid_synth_system_reset(synth_);
    tailFrames_ = 0;
    resetPending_ = false;
}

void FluidSynthMusicPlayer::load(const std::vector<std::uint8_t>& midi, const QString& name) {
    static const std::uint8_t kSignature[] = {'M', 'T', 'h', 'd'};
    if (midi.size() < 14 || !std::equal(std::begin(kSignature), std::end(kSignature), midi.begin()))
        throw yax::FileError(name.toStdString(), "play", "not a MIDI file");
    yax::MidiTiming timing = yax::midiTiming(midi);
    AudioOutput::Lock lock(*output_);
    song_ = midi;
    timing_ = std::move(timing);
    startOver();
    state_ = player_ ? MusicState::Stopped : MusicState::Empty;
}

void FluidSynthMusicPlayer::close() {
    AudioOutput::Lock lock(*output_);
    song_.clear();
    timing_ = {};
    startOver();
    state_ = MusicState::Empty;
}

void FluidSynthMusicPlayer::play() {
    AudioOutput::Lock lock(*output_);
    if (!player_ || state_ == MusicState::Playing) return;
    if (resetPending_) resetSynth();
    if (fs_.fluid_player_play(player_) == FLUID_OK) state_ = MusicState::Playing;
}

void FluidSynthMusicPlayer::pause() {
    AudioOutput::Lock lock(*output_);
    if (state_ != MusicState::Playing) return;
    fs_.fluid_player_stop(player_);
    fs_.fluid_synth_all_notes_off(synth_, -1);
    tailFrames_ = kTailFrames;
    state_ = MusicState::Paused;
}

void FluidSynthMusicPlayer::stop() {
    AudioOutput::Lock lock(*output_);
    // At the start already: the last song's end may still be ringing out.
    if (state_ == MusicState::Empty || atStart()) return;
    startOver();
    state_ = MusicState::Stopped;
}

void FluidSynthMusicPlayer::rewind() {
    AudioOutput::Lock lock(*output_);
    if (state_ == MusicState::Empty || atStart()) return;
    const bool playing = state_ == MusicState::Playing;
    startOver();
    state_ = MusicState::Stopped;
    if (playing && fs_.fluid_player_play(player_) == FLUID_OK) state_ = MusicState::Playing;
}

MusicState FluidSynthMusicPlayer::state() const {
    AudioOutput::Lock lock(*output_);
    return state_;
}

std::int64_t FluidSynthMusicPlayer::positionMs() const {
    AudioOutput::Lock lock(*output_);
    return frames_ * 1000 / AudioOutput::kRate;
}

std::int64_t FluidSynthMusicPlayer::lengthMs() const {
    AudioOutput::Lock lock(*output_);
    return player_ ? timing_.lengthMs() : -1;
}

void FluidSynthMusicPlayer::seek(std::int64_t ms) {
    AudioOutput::Lock lock(*output_);
    if (!player_ || !timing_.timed()) return;
    const std::uint64_t ticks = timing_.tickAt(static_cast<double>(ms));
    seekTicks_ = static_cast<std::int64_t>(std::min<std::uint64_t>(ticks, INT_MAX));
    frames_ = static_cast<std::int64_t>(timing_.msAt(ticks) * AudioOutput::kRate / 1000.0);
    // What still rings belongs to the old place.
    fs_.fluid_synth_all_notes_off(synth_, -1);
}

void FluidSynthMusicPlayer::songEnded() {
    {
        AudioOutput::Lock lock(*output_);
        if (!ending_) return;  // stopped, rewound or reloaded in the meantime
        startOver(true);
        state_ = MusicState::Stopped;
    }
    emit finished();
}

void FluidSynthMusicPlayer::mixInto(std::int16_t* out, int frames) {
    const bool playing = state_ == MusicState::Playing && !ending_;
    if (!playing && (tailFrames_ <= 0 || fs_.fluid_synth_get_active_voice_count(synth_) == 0)) return;
    int heard = 0;
    for (int done = 0; done < frames;) {
        int count = std::min(frames - done, static_cast<int>(scratch_.size() / 2));
        bool muted = false;
        if (playing && seekTicks_ >= 0) {
            // FluidSynth's player reads the song on its first turn after play(), and jumps
            // only within a song it has read.
            const int total = fs_.fluid_player_get_total_ticks(player_);
            if (total > 0 && fs_.fluid_player_seek(player_, static_cast<int>(std::min<std::int64_t>(
                                                                seekTicks_, total))) == FLUID_OK)
                seekTicks_ = -1;
            muted = true;
            count = std::min(count, kSeekFrames);
        }
        fs_.fluid_synth_write_s16(synth_, count, scratch_.data(), 0, 2, scratch_.data(), 1, 2);
        if (!muted) {
            AudioOutput::mix(out + done * 2, scratch_.data(), count * 2);
            heard += count;
        }
        done += count;
    }
    if (!playing) {
        tailFrames_ -= frames;
        return;
    }
    frames_ += heard;
    // FluidSynth's player reports its end some seconds after the last event; the song is over
    // at its last tick, and what still sounds then rings out as the tail.
    const int total = fs_.fluid_player_get_total_ticks(player_);
    if (seekTicks_ < 0 && (fs_.fluid_player_get_status(player_) == FLUID_PLAYER_DONE ||
                           (total > 0 && fs_.fluid_player_get_current_tick(player_) >= total))) {
        ending_ = true;
        tailFrames_ = kTailFrames;
        QMetaObject::invokeMethod(this, &FluidSynthMusicPlayer::songEnded, Qt::QueuedConnection);
    }
}

}  // namespace yaxui

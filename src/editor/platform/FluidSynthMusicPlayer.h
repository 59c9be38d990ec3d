// The music player on FluidSynth (loaded when the first player is made, see AudioLibraries.h):
// one synthesiser with its soundfont for the whole run, one
// FluidSynth MIDI player per loaded song, both driven by the shared audio output's callback
// (the player's clock is the synthesiser's sample count, so a song runs exactly as fast as it
// is heard). The position is the number of frames rendered while playing.
#pragma once

#include <memory>
#include <vector>

#include "AudioOutput.h"
#include "MidiTiming.h"
#include "MusicPlayer.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_player_t fluid_player_t;

namespace yaxui {

struct FluidSynthLibrary;

class FluidSynthMusicPlayer : public MusicPlayer, private AudioSource {
    Q_OBJECT
public:
    // The player, or null with the reason in `whyNot` when FluidSynth or the soundfont cannot be
    // loaded.
    static std::unique_ptr<FluidSynthMusicPlayer> create(std::shared_ptr<AudioOutput> output,
                                                         const QString& soundFont, QString* whyNot);
    ~FluidSynthMusicPlayer() override;

    void load(const std::vector<std::uint8_t>& midi, const QString& name = QStringLiteral("song")) override;
    void close() override;
    void play() override;
    void pause() override;
    void stop() override;
    void rewind() override;
    void seek(std::int64_t ms) override;
    MusicState state() const override;
    std::int64_t positionMs() const override;
    std::int64_t lengthMs() const override;
    QString soundFont() const override { return soundFont_; }

private:
    FluidSynthMusicPlayer(const FluidSynthLibrary& fs, std::shared_ptr<AudioOutput> output,
                          QString soundFont);
    void mixInto(std::int16_t* out, int frames) override;
    // A fresh FluidSynth player at the song's start, the synthesiser reset or (at the song's end)
    // its notes left to ring out; the output is locked.
    void startOver(bool letRingOut = false);
    void resetSynth();
    bool atStart() const { return state_ == MusicState::Stopped && frames_ == 0; }
    void songEnded();

    const FluidSynthLibrary& fs_;
    std::shared_ptr<AudioOutput> output_;
    QString soundFont_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    // Guarded by the output's lock.
    fluid_player_t* player_ = nullptr;
    std::vector<std::uint8_t> song_;
    yax::MidiTiming timing_;  // the song's tempo map: milliseconds to ticks and back
    // A jump FluidSynth's player has not been given yet (it takes one only while it plays, with
    // the song read); -1 for none. Guarded by the output's lock.
    std::int64_t seekTicks_ = -1;
    MusicState state_ = MusicState::Empty;
    bool ending_ = false;        // the end was seen on the audio thread, not yet on the main one
    std::int64_t frames_ = 0;    // rendered while playing, since the song's start
    int tailFrames_ = 0;         // released notes still sounding after a pause or the end
    bool resetPending_ = false;  // the end's notes rang out: reset before the next start
    std::vector<std::int16_t> scratch_;
};

}  // namespace yaxui

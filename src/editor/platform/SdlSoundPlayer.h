// The sound player on the shared SDL2 audio output. A WAV image is read by SDL and turned
// into the output's 16-bit stereo frames before it starts: 8-bit samples become
// (sample - 128) * 256, mono goes to both channels, and the rate is matched by repeating or
// dropping whole frames (11025 Hz, the game's rate, becomes exactly four frames a sample),
// so what is heard is the game's own samples and nothing smoothed in between.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "AudioOutput.h"
#include "SoundPlayer.h"

namespace yaxui {

class SdlSoundPlayer : public SoundPlayer, private AudioSource {
public:
    explicit SdlSoundPlayer(std::shared_ptr<AudioOutput> output);
    ~SdlSoundPlayer() override;

    void play(const std::vector<std::uint8_t>& wavImage,
              const QString& name = QStringLiteral("sound")) override;
    void stop() override;
    bool isPlaying() const override;

    // The image as the output's interleaved stereo frames; a yax::FileError naming `name` when
    // SDL cannot read it.
    static std::vector<std::int16_t> outputFrames(const std::vector<std::uint8_t>& wavImage,
                                                  const QString& name);

private:
    void mixInto(std::int16_t* out, int frames) override;

    std::shared_ptr<AudioOutput> output_;
    // Guarded by the output's lock.
    std::vector<std::int16_t> samples_;
    std::size_t position_ = 0;  // in samples, not frames
    bool playing_ = false;
    std::uint64_t generation_ = 0;  // one per play(), so a nested play ends the outer wait
};

}  // namespace yaxui

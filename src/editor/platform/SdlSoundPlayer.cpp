/*
 * Converts a whole WAV image to stereo samples at the output's rate, then plays them from memory
 * through the shared AudioOutput. play() hands the samples over under the output's lock and waits
 * in a local event loop, while mixInto() consumes them and clears `playing_` one call after the
 * last sample went out. stop() and a newer play() end the wait early, through `playing_` and
 * `generation_`. The object stays registered with the output from constructor to destructor.
 */
#include "SdlSoundPlayer.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "AudioLibraries.h"
#include "FileError.h"

namespace yaxui {

namespace {

constexpr int kMaxSeconds = 600;

struct WavBuffer {
    const SdlLibrary& sdl;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // Frees SDL's buffer also when refuse() throws; SDL accepts a null pointer here.
    ~WavBuffer() { sdl.SDL_FreeWAV(data); }
};

[[noreturn]] void refuse(const QString& name, const char* reason) {
    throw yax::FileError(name.toStdString(), "play", reason);
}

// Formats other than 8-bit and 16-bit PCM (24-bit, float, ADPCM as SDL decodes them) go
// through SDL's converter to 16-bit stereo at their own rate first.
void convertToS16Stereo(const SdlLibrary& sdl, SDL_AudioSpec& audio, std::vector<Uint8>& bytes,
                        const QString& name) {
    SDL_AudioCVT cvt;
    if (sdl.SDL_BuildAudioCVT(&cvt, audio.format, audio.channels, audio.freq, AUDIO_S16SYS, 2, audio.freq) <
        0)
        refuse(name, sdl.SDL_GetError());
    cvt.len = static_cast<int>(bytes.size());
    // SDL converts in place, so the buffer must first grow to the largest size a conversion step
    // needs; `len` keeps the original byte count.
    bytes.resize(bytes.size() * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    cvt.buf = bytes.data();
    if (sdl.SDL_ConvertAudio(&cvt) < 0) refuse(name, sdl.SDL_GetError());
    bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
    audio.format = AUDIO_S16SYS;
    audio.channels = 2;
}

}  // namespace

SdlSoundPlayer::SdlSoundPlayer(std::shared_ptr<AudioOutput> output) : output_(std::move(output)) {
    output_->add(this);
}

SdlSoundPlayer::~SdlSoundPlayer() { output_->remove(this); }

std::vector<std::int16_t> SdlSoundPlayer::outputFrames(const std::vector<std::uint8_t>& wavImage,
                                                       const QString& name) {
    QString whyNot;
    const SdlLibrary* sdl = sdlLibrary(&whyNot);
    if (!sdl) refuse(name, whyNot.toUtf8().constData());
    SDL_AudioSpec audio{};
    WavBuffer wav{*sdl};
    SDL_RWops* source = sdl->SDL_RWFromConstMem(wavImage.data(), static_cast<int>(wavImage.size()));
    if (!source || !sdl->SDL_LoadWAV_RW(source, 1, &audio, &wav.data, &wav.length))
        refuse(name, sdl->SDL_GetError());
    // Copied out because SDL owns its buffer and the converter has to resize this one.
    std::vector<Uint8> bytes(wav.data, wav.data + wav.length);
    const bool plain = (audio.format == AUDIO_U8 || audio.format == AUDIO_S16LSB) && audio.channels <= 2;
    if (!plain) convertToS16Stereo(*sdl, audio, bytes, name);

    if (audio.freq <= 0) refuse(name, "no sample rate");
    const int sampleBytes = audio.format == AUDIO_U8 ? 1 : 2;
    // Integer division drops an incomplete frame at the end, so sampleAt() stays within `bytes`.
    const std::size_t inFrames = bytes.size() / static_cast<std::size_t>(sampleBytes * audio.channels);
    const auto sampleAt = [&](std::size_t frame, int channel) -> std::int16_t {
        const std::size_t at = (frame * audio.channels + static_cast<std::size_t>(channel)) * sampleBytes;
        // Unsigned 8-bit silence is 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        if (sampleBytes == 1) return static_cast<std::int16_t>((bytes[at] - 128) * 256);
        return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
    };
    const std::uint64_t outFrames =
        std::uint64_t{inFrames} * AudioOutput::kRate / static_cast<Uint32>(audio.freq);
    // A tiny rate in the header would otherwise stretch a few bytes into gigabytes.
    if (outFrames > std::uint64_t{kMaxSeconds} * AudioOutput::kRate) refuse(name, "longer than ten minutes");
    std::vector<std::int16_t> frames(outFrames * AudioOutput::kChannels);
    for (std::uint64_t t = 0; t < outFrames; ++t) {
        // Rounds down to the source frame: at 11025 Hz output frames 4 to 7 all take source frame
        // 1.
        const std::size_t frame =
            static_cast<std::size_t>(t * static_cast<Uint32>(audio.freq) / AudioOutput::kRate);
        frames[t * 2] = sampleAt(frame, 0);
        frames[t * 2 + 1] = sampleAt(frame, audio.channels == 2 ? 1 : 0);
    }
    return frames;
}

void SdlSoundPlayer::play(const std::vector<std::uint8_t>& wavImage, const QString& name) {
    // Converted before the lock is taken, so an unreadable image throws while an earlier sound
    // plays on undisturbed, and the lock is held only briefly.
    std::vector<std::int16_t> frames = outputFrames(wavImage, name);
    std::uint64_t mine = 0;
    {
        AudioOutput::Lock lock(*output_);
        samples_ = std::move(frames);
        position_ = 0;
        playing_ = true;
        mine = ++generation_;
    }
    // A nested play() changes `generation_`, which makes the outer loop quit, but the outer call
    // returns only after the nested one has.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        AudioOutput::Lock lock(*output_);
        if (!playing_ || generation_ != mine) loop.quit();
    });
    poll.start(5);
    loop.exec();
}

void SdlSoundPlayer::stop() {
    AudioOutput::Lock lock(*output_);
    playing_ = false;
    samples_.clear();
    position_ = 0;
}

bool SdlSoundPlayer::isPlaying() const {
    AudioOutput::Lock lock(*output_);
    return playing_;
}

// Takes no lock itself, though the fields it uses are guarded by the output's lock. An empty sound
// ends at the first call.
void SdlSoundPlayer::mixInto(std::int16_t* out, int frames) {
    if (!playing_) return;
    // The callback after the one that handed over the last samples: the device has them.
    if (position_ == samples_.size()) {
        playing_ = false;
        return;
    }
    // `frames` counts stereo frames and `position_` single samples: 512 frames ask for 1024
    // samples, and with 300 left only 300 are mixed.
    const std::size_t count =
        std::min(samples_.size() - position_, static_cast<std::size_t>(frames) * AudioOutput::kChannels);
    AudioOutput::mix(out, samples_.data() + position_, static_cast<int>(count));
    position_ += count;
}

}  // namespace yaxui

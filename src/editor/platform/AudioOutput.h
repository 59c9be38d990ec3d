// The one audio output of the program, shared by the sound player and the music player: an
// SDL2 device (SDL2 loaded then, see AudioLibraries.h) at 44100 Hz, 16-bit signed stereo, fed by a callback
// that adds up the sources registered with it. It opens when the first player asks for it and closes when the
// last one lets go, so nothing touches the sound system until something is played.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace yaxui {

struct SdlLibrary;

// Something that sounds through the output. mixInto runs on the audio thread with the
// output locked: it adds `frames` stereo frames into `out` (saturating) and must not block.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void mixInto(std::int16_t* out, int frames) = 0;
};

class AudioOutput {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBufferFrames = 512;  // about 12 ms: Play is heard at once

    // The shared output, opened on first use; null, with the reason in `whyNot`, when SDL2
    // cannot be loaded or no audio device can be opened.
    static std::shared_ptr<AudioOutput> shared(QString* whyNot);

    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput();

    void add(AudioSource* source);
    void remove(AudioSource* source);

    // Keeps the audio thread out while the holder changes what a source plays.
    class Lock {
    public:
        explicit Lock(AudioOutput& output);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        AudioOutput& output_;
    };

    // Adds `count` samples into `out`, clipping at the 16-bit limits.
    static void mix(std::int16_t* out, const std::int16_t* in, int count);

private:
    explicit AudioOutput(const SdlLibrary& sdl) : sdl_(sdl) {}
    static void callback(void* self, std::uint8_t* stream, int bytes);

    const SdlLibrary& sdl_;
    std::uint32_t device_ = 0;
    std::vector<AudioSource*> sources_;
};

}  // namespace yaxui

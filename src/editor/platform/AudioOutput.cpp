/*
 * Opens one SDL playback device and hands it out through shared pointers, so it stays open only
 * while some holder keeps it. SDL's audio thread enters through the callback, which clears the
 * buffer and lets each registered source add its samples. That thread shares the source list with
 * add and remove, which therefore change it only under the device lock.
 */
#include "AudioOutput.h"

#include <algorithm>
#include <cstring>

#include "AudioLibraries.h"

namespace yaxui {

namespace {
// Weak, so this reference does not keep the device open; once the last holder is gone, the next
// request opens a new one.
std::weak_ptr<AudioOutput> openOutput;
}

std::shared_ptr<AudioOutput> AudioOutput::shared(QString* whyNot) {
    if (auto output = openOutput.lock()) return output;
    const SdlLibrary* sdl = sdlLibrary(whyNot);
    if (!sdl) return nullptr;
    // The editor is a Qt program: SDL must not take over its signals.
    sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "YAX");
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (whyNot) *whyNot = QString::fromUtf8(sdl->SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = &AudioOutput::callback;
    // Made before the device because its address is the callback's userdata. From here on its
    // destructor also balances SDL_InitSubSystem.
    std::shared_ptr<AudioOutput> output(new AudioOutput(*sdl));
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants, the sources never do.
    output->device_ = sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->device_ == 0) {
        if (whyNot) *whyNot = QString::fromUtf8(sdl->SDL_GetError());
        return nullptr;  // the destructor quits the subsystem again
    }
    // SDL opens a device paused; the callback starts running with this call.
    sdl->SDL_PauseAudioDevice(output->device_, 0);
    openOutput = output;
    return output;
}

AudioOutput::~AudioOutput() {
    // The device goes first: once it is closed, no callback can reach the members being destroyed.
    if (device_ != 0) sdl_.SDL_CloseAudioDevice(device_);
    sdl_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::add(AudioSource* source) {
    Lock lock(*this);
    sources_.push_back(source);
}

// Once this returns, the callback no longer reaches the source, so its owner may destroy it.
void AudioOutput::remove(AudioSource* source) {
    Lock lock(*this);
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

AudioOutput::Lock::Lock(AudioOutput& output) : output_(output) {
    output_.sdl_.SDL_LockAudioDevice(output_.device_);
}
AudioOutput::Lock::~Lock() { output_.sdl_.SDL_UnlockAudioDevice(output_.device_); }

void AudioOutput::mix(std::int16_t* out, const std::int16_t* in, int count) {
    // Summing as int keeps the total from wrapping before the clamp: 30000 + 10000 is stored as
    // 32767.
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(int{out[i]} + int{in[i]}, -32768, 32767));
}

void AudioOutput::callback(void* self, std::uint8_t* stream, int bytes) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    auto* output = static_cast<AudioOutput*>(self);
    // A stereo frame takes 4 bytes, so 2048 bytes are 512 frames.
    const int frames = bytes / static_cast<int>(kChannels * sizeof(std::int16_t));
    for (AudioSource* source : output->sources_)
        source->mixInto(reinterpret_cast<std::int16_t*>(stream), frames);
}

}  // namespace yaxui

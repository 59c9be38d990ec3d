// Sound playback from memory, behind one small interface like the dialogs. The program calls
// soundPlayer(); the real implementation (SdlSoundPlayer) plays through the shared audio
// output, a SilentSoundPlayer stands in when there is no audio device, and tests install a
// ScriptedSoundPlayer that records what it was asked to play.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace yaxui {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays a WAV image (PCM, 8 or 16 bits, mono or stereo, any rate) and returns when it has
    // been heard to its end or stop() was called. Events keep being processed meanwhile, so a
    // key or a timer can call stop(). A play() while another plays stops the earlier one.
    // An image that is not a WAV is a yax::FileError naming `name`.
    virtual void play(const std::vector<std::uint8_t>& wavImage,
                      const QString& name = QStringLiteral("sound")) = 0;
    // Ends the sound that is playing now; nothing when none is.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // False when play() would only tell the user why nothing can be heard.
    virtual bool isAvailable() const { return true; }
};

// Used when no audio device could be opened: plays nothing, and the first play() tells the
// user why (an information box through dialogs()).
class SilentSoundPlayer : public SoundPlayer {
public:
    explicit SilentSoundPlayer(QString reason) : reason_(std::move(reason)) {}
    void play(const std::vector<std::uint8_t>& wavImage,
              const QString& name = QStringLiteral("sound")) override;
    void stop() override {}
    bool isPlaying() const override { return false; }
    bool isAvailable() const override { return false; }
    const QString& reason() const { return reason_; }

private:
    QString reason_;
    bool told_ = false;
};

// The real player on the shared audio output, or a silent one saying why there is none.
std::unique_ptr<SoundPlayer> createSoundPlayer();

// The implementation in force (made by createSoundPlayer() on first use until one is installed).
SoundPlayer& soundPlayer();
// Installs an implementation (not owned) and returns the one installed before (nullptr: the real
// one); nullptr restores the real one.
SoundPlayer* setSoundPlayer(SoundPlayer* implementation);
// Drops the real player, so the next soundPlayer() opens the device anew.
void resetSoundPlayer();

}  // namespace yaxui

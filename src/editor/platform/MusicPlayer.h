// Song playback, behind one small interface like the dialogs. The program calls musicPlayer();
// the real implementation (FluidSynthMusicPlayer) renders MIDI through the shared audio output
// with a General MIDI soundfont loaded once per run, a SilentMusicPlayer stands in when there
// is no soundfont or no audio device, and tests install a ScriptedMusicPlayer.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace yaxui {

enum class MusicState { Empty, Stopped, Playing, Paused };

class MusicPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A standard MIDI file from memory, ready to play from its start; stops what played before.
    // Bytes that are not a MIDI file are a yax::FileError naming `name`.
    virtual void load(const std::vector<std::uint8_t>& midi,
                      const QString& name = QStringLiteral("song")) = 0;
    // Stops and forgets the loaded song.
    virtual void close() = 0;
    // Starts, or goes on after pause(). Nothing without a song.
    virtual void play() = 0;
    // Holds the position; play() goes on from there.
    virtual void pause() = 0;
    // Ends playing and moves the position to 0.
    virtual void stop() = 0;
    // Moves the position to 0; a playing song plays on from its start.
    virtual void rewind() = 0;
    // Moves the position to `ms` (within the song): a playing song plays on from there, a paused
    // or stopped one starts there when play() comes.
    virtual void seek(std::int64_t ms) = 0;
    virtual MusicState state() const = 0;
    // Milliseconds heard since the song's start.
    virtual std::int64_t positionMs() const = 0;
    // The song's length in milliseconds, or -1 when it is not known.
    virtual std::int64_t lengthMs() const = 0;
    // The soundfont in use ("" for none).
    virtual QString soundFont() const = 0;

signals:
    // The song played to its end; the player is stopped at position 0 again.
    void finished();
};

// Used when there is no soundfont or no audio device: the first play() tells the user why (an
// information box through dialogs()); every play() ends the song at once (finished, queued).
class SilentMusicPlayer : public MusicPlayer {
    Q_OBJECT
public:
    explicit SilentMusicPlayer(QString reason, QObject* parent = nullptr);
    void load(const std::vector<std::uint8_t>& midi, const QString& name = QStringLiteral("song")) override;
    void close() override { state_ = MusicState::Empty; }
    void play() override;
    void pause() override {}
    void stop() override {}
    void rewind() override {}
    void seek(std::int64_t) override {}
    MusicState state() const override { return state_; }
    std::int64_t positionMs() const override { return 0; }
    std::int64_t lengthMs() const override { return -1; }
    QString soundFont() const override { return QString(); }
    const QString& reason() const { return reason_; }

private:
    QString reason_;
    MusicState state_ = MusicState::Empty;
    bool told_ = false;
};

// The General MIDI soundfont to use: `configured` (yax.ini "Misc"/"SoundFont") when given,
// else the system's default one; "" when there is none.
QString chooseSoundFont(const QString& configured);
// Why FluidSynth cannot play songs with the file at `path` ("does not exist", "is not a
// soundfont FluidSynth can load"), or "" when it can: a soundfont is tried when it is chosen.
QString soundFontProblem(const QString& path);

// The real player with the soundfont yax.ini names or the system's default, or a silent one
// saying why there is none.
std::unique_ptr<MusicPlayer> createMusicPlayer();

// The implementation in force (made by createMusicPlayer() on first use until one is installed).
MusicPlayer& musicPlayer();
// Installs an implementation (not owned) and returns the one installed before (nullptr: the real
// one); nullptr restores the real one.
MusicPlayer* setMusicPlayer(MusicPlayer* implementation);
// Drops the real player (and its soundfont), e.g. after the SoundFont setting changed.
void resetMusicPlayer();

}  // namespace yaxui

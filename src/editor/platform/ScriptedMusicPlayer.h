// The music player of the tests: records every song loaded and every call ("load", "play",
// "pause", "stop", "rewind", "close", "seek N" for N ms), keeps the state a real player would,
// and lets the test move the position and end the song. Installs itself for its lifetime.
#pragma once

#include <QStringList>

#include "MusicPlayer.h"

namespace yaxui {

class ScriptedMusicPlayer : public MusicPlayer {
    Q_OBJECT
public:
    ScriptedMusicPlayer();
    ~ScriptedMusicPlayer() override;

    void load(const std::vector<std::uint8_t>& midi, const QString& name = QStringLiteral("song")) override;
    void close() override;
    void play() override;
    void pause() override;
    void stop() override;
    void rewind() override;
    void seek(std::int64_t ms) override;
    MusicState state() const override { return state_; }
    std::int64_t positionMs() const override { return position; }
    std::int64_t lengthMs() const override { return length; }
    QString soundFont() const override { return soundFontName; }

    // As if the song had played to its end: stopped at 0, finished emitted.
    void endSong();

    std::vector<std::vector<std::uint8_t>> loaded;
    QStringList calls;
    std::int64_t position = 0;  // a test may set it, as if the song had played that far
    std::int64_t length = -1;
    QString soundFontName = QStringLiteral("test.sf2");

private:
    MusicState state_ = MusicState::Empty;
    MusicPlayer* previous_ = nullptr;
};

}  // namespace yaxui

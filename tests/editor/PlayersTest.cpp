// The sound and music players: what the real ones hand to the audio device (captured through
// SDL's disk driver), and the silent stand-ins that say once why nothing is heard.
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "AudioOutput.h"
#include "EditorTestSupport.h"
#include "FileError.h"
#include "FluidSynthMusicPlayer.h"
#include "MusicPlayer.h"
#include "SdlSoundPlayer.h"
#include "Settings.h"
#include "SoundPlayer.h"
#include "Wav.h"

using namespace yaxui;
using edtest::q;

namespace {

// The three tests that load this font skip themselves where the file is missing, so a machine
// without the package still passes the rest.
const char* const kSmallSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// SDL reads these when the output opens, so a test sets them before it makes a player.
struct CapturedAudio {
    // The directory has to be declared before the file name, because members are initialised in
    // this order and the name is built from the directory.
    yaxtest::TempDir dir;
    std::string file = dir.file("captured.raw");
    CapturedAudio() {
        // Environment variables belong to the whole process, so a capture lasts until the
        // destructor runs. That is why each test keeps its players and output in an inner block
        // and reads the samples after the block.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QByteArray::fromStdString(file));
    }
    // Puts later tests back on a driver that writes no file. The file variable stays set, but the
    // dummy driver does not look at it.
    ~CapturedAudio() { qputenv("SDL_AUDIODRIVER", "dummy"); }
    // The output's samples; read once every player is gone and the device has closed.
    std::vector<std::int16_t> samples() const {
        const std::string bytes = yaxtest::readText(file);
        // Two bytes make one sample, low byte first, so 0x00 0x7F becomes 0x7F00, which is 32512.
        // A stray last byte is dropped by the division. The casts to unsigned keep a low byte of
        // 0x80 or more from being sign-extended over the high one.
        std::vector<std::int16_t> out(bytes.size() / 2);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
        return out;
    }
};

// Wraps raw 8-bit samples in a WAV image by way of a sound record made in memory. The samples
// travel in DataHandle, so no PIG file is passed along, and both length fields must match their
// number.
std::vector<std::uint8_t> wavOf(const std::vector<std::uint8_t>& samples) {
    yax::TSound sound;
    sound.Name = "test";
    sound.Length = sound.DataLength = static_cast<std::int32_t>(samples.size());
    sound.DataHandle = samples;
    return yax::BuildWavImage(yax::PigFileLocation{}, nullptr, sound);
}

// Game samples that never rest on silence (128), so where the sound starts and ends shows.
std::vector<std::uint8_t> gameSamples(int count) {
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(count));
    // Odd places hold 0 and even places hold 255 down to 159, so neighbours lie on opposite sides
    // of 128. After conversion these become -32768 and at least 7936, and no sample turns into the
    // zero that the tests take for silence.
    for (int i = 0; i < count; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 2 ? 0 : 255 - i % 97);
    return samples;
}

// A format 1 MIDI file: a tempo track (one quarter note a second, 120 ticks to it) and one
// piano note of 36 ticks, 0.3 s.
std::vector<std::uint8_t> shortSong() {
    // The tests rely on the length that comes out of these tracks: 36 ticks at 120 ticks a second
    // are 0.3 s, the 300 ms they compare with.
    const std::vector<std::uint8_t> tempo = {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42,
                                             0x40, 0x00, 0xFF, 0x2F, 0x00};
    const std::vector<std::uint8_t> notes = {0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64, 0x24,
                                             0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 120};
    for (const auto* track : {&tempo, &notes}) {
        // The chunk length is written high byte first, as MIDI files require, and counts the
        // track's bytes without the eight of the chunk header. The tempo track's 11 bytes give 0,
        // 0, 0, 11.
        const auto size = static_cast<std::uint32_t>(track->size());
        file.insert(file.end(), {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(size >> 24),
                                 static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 8),
                                 static_cast<std::uint8_t>(size)});
        file.insert(file.end(), track->begin(), track->end());
    }
    return file;
}

// Gives the shared output, or null after printing the reason, so a failing test shows in its log
// why no device opened. The caller holds a share of it, which keeps the device open until that
// share and the player's are gone.
std::shared_ptr<AudioOutput> openOutput() {
    QString whyNot;
    auto output = AudioOutput::shared(&whyNot);
    if (!output) qWarning("%s", qPrintable(whyNot));
    return output;
}

// Skips the silence the device wrote before the sound began. Returns the number of samples when
// all of them are zero, so a comparison that starts from here then fails on length.
std::size_t firstSound(const std::vector<std::int16_t>& samples) {
    std::size_t at = 0;
    while (at < samples.size() && samples[at] == 0) ++at;
    return at;
}

}  // namespace

class PlayersTest : public QObject {
    Q_OBJECT

private slots:
    void aPlayedSoundReachesTheDeviceSampleForSample() {
        CapturedAudio capture;
        const std::vector<std::uint8_t> samples = gameSamples(2205);  // 0.2 s, odd: the pad byte is not heard
        {
            auto output = openOutput();
            QVERIFY(output);
            SdlSoundPlayer player(output);
            player.play(wavOf(samples));
            // Checked with no wait in between: play() has to come back only when the sound is
            // over.
            QVERIFY(!player.isPlaying());
        }
        const std::vector<std::int16_t> heard = capture.samples();
        const std::size_t start = firstSound(heard);
        // Each game sample at 11025 Hz is four stereo frames at 44100 Hz, both channels alike.
        QVERIFY(heard.size() >= start + samples.size() * 8);
        // Sample i fills the eight values from start + 8 * i. An unsigned 255 must arrive as (255
        // - 128) * 256 = 32512 and a 0 as -32768, with no smoothing between neighbours and no
        // change of volume.
        for (std::size_t i = 0; i < samples.size(); ++i)
            for (std::size_t k = 0; k < 8; ++k)
                QCOMPARE(heard[start + i * 8 + k], static_cast<std::int16_t>((samples[i] - 128) * 256));
        // After the last sample there must be silence. A pad byte of 0 played by mistake would
        // show up here as eight values of -32768.
        for (std::size_t i = start + samples.size() * 8; i < heard.size(); ++i)
            QCOMPARE(heard[i], std::int16_t{0});
    }

    void stopEndsASoundThatIsPlaying() {
        CapturedAudio capture;
        // Three seconds of sound, long enough that the stop after 0.1 s and an undisturbed end
        // cannot be confused.
        const std::vector<std::uint8_t> samples = gameSamples(3 * 11025);
        {
            auto output = openOutput();
            QVERIFY(output);
            SdlSoundPlayer player(output);
            // The timer has to be set before play(), which does not return while the sound lasts.
            // It can fire only because play() keeps handling events as it waits.
            QTimer::singleShot(100, [&] { player.stop(); });
            player.play(wavOf(samples));
            QVERIFY(!player.isPlaying());
        }
        const std::vector<std::int16_t> heard = capture.samples();
        // Trims the silence after the sound. The game samples hold no zero, so the last value that
        // is not zero is the last one played.
        std::size_t last = heard.size();
        while (last > 0 && heard[last - 1] == 0) --last;
        const std::size_t played = last - firstSound(heard);
        QVERIFY(played > 0);
        // Half of the sound is 1.5 s. A stop asked for at 0.1 s may therefore come well over a
        // second late on a busy machine and the test still passes.
        QVERIFY(played < samples.size() * 8 / 2);
    }

    void imagesThatAreNoSoundAreRefusedAndAnEmptySoundIsOver() {
        qputenv("SDL_AUDIODRIVER", "dummy");
        auto output = openOutput();
        QVERIFY(output);
        SdlSoundPlayer player(output);
        // One sample a second in the header: 10000 samples would be hours at the output's rate.
        std::vector<std::uint8_t> crawling = wavOf(gameSamples(10000));
        // Bytes 24 to 27 of a WAV header hold the sample rate and 28 to 31 the bytes per second,
        // low byte first. 11025 needs only the two low bytes of each, so setting those makes both
        // fields 1.
        crawling[24] = crawling[28] = 1;
        crawling[25] = crawling[29] = 0;
        // Starts from the image above, whose upper rate bytes are already 0, so clearing the two
        // low bytes leaves a rate of 0.
        std::vector<std::uint8_t> noRate = crawling;
        noRate[24] = noRate[28] = 0;
        for (const std::vector<std::uint8_t>& bad :
             {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 1, 2, 3},
              shortSong(), crawling, noRate}) {
            try {
                // The second argument is the name the error must carry, so a message can tell the
                // user which sound was refused.
                player.play(bad, "BOOM");
                QFAIL("no error");
            } catch (const yax::FileError& error) {
                QCOMPARE(QString::fromStdString(error.file()), QString("BOOM"));
            }
        }
        // An empty sound is valid, unlike the images above: it raises no error and is over at
        // once.
        player.play(wavOf({}));
        QVERIFY(!player.isPlaying());
    }

    void aSongRendersThroughFluidSynthAndItsPositionAdvances() {
        if (!QFileInfo::exists(kSmallSoundFont)) QSKIP("the timgm6mb-soundfont package is not installed");
        CapturedAudio capture;
        {
            QString whyNot;
            auto player = FluidSynthMusicPlayer::create(openOutput(), kSmallSoundFont, &whyNot);
            QVERIFY2(player, qPrintable(whyNot));
            QCOMPARE(player->soundFont(), QString(kSmallSoundFont));
            QCOMPARE(player->state(), MusicState::Empty);
            player->load(shortSong());
            QCOMPARE(player->state(), MusicState::Stopped);
            // The spy is made before play(), so a signal sent early would be counted too and the
            // count of one below would fail.
            QSignalSpy finished(player.get(), &MusicPlayer::finished);
            player->play();
            QCOMPARE(player->state(), MusicState::Playing);
            // Waits for a third of the song, so that the pause falls inside it and at least 0.1 s
            // of the note has been rendered for the check on the captured samples.
            QTRY_VERIFY_WITH_TIMEOUT(player->positionMs() >= 100, 3000);
            QCOMPARE(player->lengthMs(), std::int64_t{300});

            player->pause();
            const std::int64_t held = player->positionMs();
            // Long enough for a song that is still running to move on, which the comparison with
            // the held position would show.
            QTest::qWait(60);
            QCOMPARE(player->positionMs(), held);
            QCOMPARE(player->state(), MusicState::Paused);

            player->play();
            // The rest of the song lasts under 0.2 s, but the limit is generous because the end
            // may be reported much later than the last note.
            QVERIFY(finished.wait(8000));
            QCOMPARE(finished.count(), 1);
            QCOMPARE(player->state(), MusicState::Stopped);
            // A song that ends by itself goes back to the start, as it does after stop(), and
            // stays loaded.
            QCOMPARE(player->positionMs(), std::int64_t{0});
        }
        const std::vector<std::int16_t> heard = capture.samples();
        // A soft piano (the synthesiser's gain is 0.2) for at least the 0.1 s before the pause.
        int heardSamples = 0;
        // Adds one for each sample louder than 100. The 0.1 s before the pause is 4410 stereo
        // frames, or 8820 samples, so the 3000 asked for leaves room for the quiet parts of each
        // wave.
        for (std::int16_t sample : heard) heardSamples += std::abs(int{sample}) > 100;
        QVERIFY2(heardSamples > 3000, qPrintable(QString::number(heardSamples)));
    }

    // FluidSynth's own player tells its end seconds after the last note; the position must not
    // run on past the song, and the last note fades rather than being cut off.
    void aSongEndsAtItsLastTickAndItsLastNoteRingsOut() {
        if (!QFileInfo::exists(kSmallSoundFont)) QSKIP("the timgm6mb-soundfont package is not installed");
        CapturedAudio capture;
        {
            QString whyNot;
            auto player = FluidSynthMusicPlayer::create(openOutput(), kSmallSoundFont, &whyNot);
            QVERIFY2(player, qPrintable(whyNot));
            QSignalSpy finished(player.get(), &MusicPlayer::finished);
            std::int64_t furthest = 0;
            player->load(shortSong());
            player->play();
            // Looks at the position about every 5 ms until the end is reported and keeps the
            // largest value seen. The limit of 8000 ms stops the test if the position runs on.
            while (finished.count() == 0) {
                furthest = std::max(furthest, player->positionMs());
                if (!finished.wait(5)) QVERIFY(player->positionMs() < 8000);
            }
            QCOMPARE(player->state(), MusicState::Stopped);
            // The position may pass the 300 ms by two output buffers at most. The frames times
            // 1000 over the rate give a buffer's length in milliseconds.
            QVERIFY2(furthest <= 300 + 2 * 1000 * AudioOutput::kBufferFrames / AudioOutput::kRate,
                     qPrintable(QString::number(furthest)));
            // Already at the start: neither cuts the tail.
            player->stop();
            player->rewind();
            QTest::qWait(600);  // the tail
        }
        // The note is 0.3 s long; its release goes on being heard after it.
        const std::vector<std::int16_t> heard = capture.samples();
        const std::size_t start = firstSound(heard);
        std::size_t last = heard.size();
        while (last > start && std::abs(int{heard[last - 1]}) < 50) --last;
        // Two channels times four tenths of the rate are the samples in 0.4 s. A note cut off at
        // the song's end would give about 0.3 s, so passing needs at least another 0.1 s of
        // release.
        QVERIFY2(last - start > 2 * AudioOutput::kRate * 4 / 10, qPrintable(QString::number(last - start)));
    }

    void stopAndRewindReturnToTheStart() {
        if (!QFileInfo::exists(kSmallSoundFont)) QSKIP("the timgm6mb-soundfont package is not installed");
        qputenv("SDL_AUDIODRIVER", "dummy");
        QString whyNot;
        auto player = FluidSynthMusicPlayer::create(openOutput(), kSmallSoundFont, &whyNot);
        QVERIFY2(player, qPrintable(whyNot));
        player->play();  // nothing loaded: nothing happens
        QCOMPARE(player->state(), MusicState::Empty);
        // A file cut off inside its header is refused with an error, and the same player must
        // still accept the good song after it.
        QVERIFY_THROWS_EXCEPTION(yax::FileError, player->load({'M', 'T', 'h'}));
        player->load(shortSong());
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->positionMs() > 0, 3000);
        player->rewind();
        QCOMPARE(player->positionMs(), std::int64_t{0});
        QCOMPARE(player->state(), MusicState::Playing);
        // Rewinding a playing song restarts it without a pause, so the position has to leave zero
        // again with no further play().
        QTRY_VERIFY_WITH_TIMEOUT(player->positionMs() > 0, 3000);
        player->stop();
        QCOMPARE(player->positionMs(), std::int64_t{0});
        QCOMPARE(player->state(), MusicState::Stopped);
        player->close();
        QCOMPARE(player->state(), MusicState::Empty);
    }

    void theSilentStandInsSayWhyOnce() {
        ScriptedDialogs dialogs;
        SilentSoundPlayer sound("no sound here");
        sound.play(wavOf(gameSamples(10)));
        sound.play(wavOf(gameSamples(10)));
        SilentMusicPlayer music("no music here");
        QSignalSpy finished(&music, &MusicPlayer::finished);
        music.load(shortSong());
        music.play();
        music.play();
        // Four plays give two messages, one from each player, in the order in which they were
        // first asked to play. Loading the song adds none.
        QCOMPARE(dialogs.log(), QStringList({"information: no sound here", "information: no music here"}));
        // Each play() still reports an end, though nothing is heard, so code waiting for the song
        // to finish goes on. The signals may come after play() returns, hence the wait.
        QTRY_COMPARE(finished.count(), 2);
    }

    void withoutADeviceOrASoundFontTheDefaultPlayersAreSilentAndSayWhy() {
        ScriptedDialogs dialogs;
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        // The driver is set first, because the next call of soundPlayer() after the reset makes a
        // player that reads it.
        resetSoundPlayer();
        soundPlayer().play(wavOf(gameSamples(10)));
        soundPlayer().play(wavOf(gameSamples(10)));
        qputenv("SDL_AUDIODRIVER", "dummy");
        resetSoundPlayer();

        programSettings().SoundFont = "/no/such/font.sf2";
        resetMusicPlayer();
        musicPlayer().load(shortSong());
        musicPlayer().play();
        musicPlayer().play();
        // The setting and the player outlive this test, so both are put back. Otherwise a later
        // test would get the player that is silent for want of this font.
        programSettings().SoundFont.clear();
        resetMusicPlayer();

        // Checked before the entries are used, since both must exist. Two players were each played
        // twice, so a message repeated on the second play would give more than two.
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY2(
            dialogs.shown[0].text.startsWith("Sounds cannot be played: no audio device could be opened ("),
            qPrintable(dialogs.shown[0].text));
        QCOMPARE(dialogs.shown[1].text,
                 QString("Songs cannot be played: the soundfont /no/such/font.sf2 does not exist."));
    }

    void theSystemSoundFontIsFoundUnlessOneIsNamed() {
        // A named font is returned as it is, with no check that the file exists. This comes before
        // the skip, so it is tested on machines without the package too.
        QCOMPARE(chooseSoundFont("/my/own.sf2"), QString("/my/own.sf2"));
        if (!QFileInfo::exists(kSmallSoundFont)) QSKIP("the timgm6mb-soundfont package is not installed");
        QVERIFY(QFileInfo(chooseSoundFont(QString())).isFile());
    }
};

QTEST_MAIN(PlayersTest)
#include "PlayersTest.moc"

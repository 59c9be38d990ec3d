// Without the audio libraries the editor still runs: the players are the silent stand-ins, each
// says once which library is missing, and nothing loads SDL2 or FluidSynth behind their back.
#include <QFile>
#include <QTest>

#include "AudioLibraries.h"
#include "EditorTestSupport.h"
#include "MusicPlayer.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "SoundPlayer.h"

using namespace yaxui;

namespace {
// Linux lists the files mapped into the process here, so a library loaded by any route shows up by
// part of its name. A list that cannot be opened counts as not loaded.
bool loaded(const char* library) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}
}  // namespace

class AudioLibrariesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Qt Test runs initTestCase before the tests, so the names that cannot be found are in
        // place before a player is asked for.
        setAudioLibraryNames({"libyax-no-such-sdl.so.0"}, {"libyax-no-such-fluidsynth.so.3"});
    }

    void missingLibrariesGiveTheSilentPlayersWithTheReason() {
        ScriptedDialogs dialogs;
        // Checked before playing as well, so that the same checks at the end speak for the calls
        // in between.
        QVERIFY(!loaded("libSDL2"));
        QVERIFY(!loaded("libfluidsynth"));
        resetSoundPlayer();
        soundPlayer().play({'R', 'I', 'F', 'F'});
        // A second play must not bring a second message; the count below checks that.
        soundPlayer().play({'R', 'I', 'F', 'F'});
        programSettings().SoundFont = QFINDTESTDATA("AudioLibrariesTest.cpp");  // any file: never read
        resetMusicPlayer();
        musicPlayer().load({'M', 'T', 'h', 'd'});
        musicPlayer().play();
        // Clears the setting and resets both players, so this test's state is not carried further.
        programSettings().SoundFont.clear();
        resetMusicPlayer();
        resetSoundPlayer();

        // Four calls, two messages: the two sound plays share one, and the song's load and play
        // share the other.
        QCOMPARE(dialogs.shown.size(), 2);
        // Compared only up to the colon after the library name, because the reason that follows is
        // the system loader's own text and varies.
        QVERIFY2(dialogs.shown[0].text.startsWith("Sounds cannot be played: the SDL2 library could not be "
                                                  "loaded (libyax-no-such-sdl.so.0: "),
                 qPrintable(dialogs.shown[0].text));
        QVERIFY2(dialogs.shown[1].text.startsWith("Songs cannot be played: the FluidSynth library could not "
                                                  "be loaded (libyax-no-such-fluidsynth.so.3: "),
                 qPrintable(dialogs.shown[1].text));
        QVERIFY(dialogs.shown[1].text.endsWith(")."));
        QVERIFY(!loaded("libSDL2"));
        QVERIFY(!loaded("libfluidsynth"));
    }
};

QTEST_MAIN(AudioLibrariesTest)
#include "AudioLibrariesTest.moc"

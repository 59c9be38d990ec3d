// The Adjust volume dialog: the percentage it offers, the test playing of a sound (scaled, with
// the AUDIOON cursor, Escape ending it) and of a song (Test and Stop alternating), and what the
// opener gets back.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "../formats/SongFixtures.h"
#include "EditorTestSupport.h"
#include "GameSound.h"
#include "Midi.h"
#include "MusicVolume.h"
#include "ScriptedMusicPlayer.h"
#include "ScriptedSoundPlayer.h"
#include "SelChg.h"
#include "Wav.h"

using namespace edtest;
using songtest::Bytes;

namespace {

// With DataHandle filled the samples come from memory and no PIG file is needed. Both lengths are
// set to the number of samples.
yax::TSound memorySound(const Bytes& samples) {
    yax::TSound sound;
    sound.Name = "laser";
    sound.Length = sound.DataLength = static_cast<std::int32_t>(samples.size());
    sound.DataHandle = samples;
    return sound;
}

// Cuts off the WAV header and keeps what follows, including the padding byte after an odd number
// of samples. The input must be at least a header long.
Bytes dataOf(const std::vector<std::uint8_t>& wav) {
    return Bytes(wav.begin() + yax::kWavHeaderSize, wav.end());
}

// Builds a song of two tracks: the first holds nothing but its end, the second one note, switched
// on with velocity 0x50 and off 60 ticks later. Tests that compare velocities therefore look at
// Tracks[1].
yax::TMusic memorySong() {
    yax::TMusic music;
    music.Name = music.DiskName = "game01.hmp";
    const Bytes notes = songtest::cat({songtest::hmpDelta(0),
                                       {0x90, 0x3C, 0x50},
                                       songtest::hmpDelta(60),
                                       {0x80, 0x3C, 0x40},
                                       songtest::hmpDelta(0),
                                       songtest::endOfTrack()});
    music.Song = std::make_unique<yax::THMPFile>(
        songtest::makeSong({songtest::cat({songtest::hmpDelta(0), songtest::endOfTrack()}), notes}));
    return music;
}

}  // namespace

class SelChgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName("YAX"); }

    void formAsLaidOut() {
        TSelChangeForm form(nullptr);
        QCOMPARE(form.windowTitle(), QString("Adjust volume"));
        QCOMPARE(control<QLabel>(form, "Label1")->text(), QString("Percent of original volume (1 - 300):"));
        QCOMPARE(control<QPushButton>(form, "btnTest")->text(), QString("&Test"));
        QCOMPARE(control<QPushButton>(form, "btnOk")->text(), QString("&Ok"));
        QCOMPARE(control<QPushButton>(form, "btnCancel")->text(), QString("&Cancel"));
        QVERIFY(control<QPushButton>(form, "btnOk")->isDefault());
        QCOMPARE(control<QSpinBox>(form, "SpinEdit1")->minimum(), 1);
        QCOMPARE(control<QSpinBox>(form, "SpinEdit1")->maximum(), 300);
        for (const char* name : {"SpinEdit1", "btnTest", "btnOk", "btnCancel"})
            QVERIFY2(form.findChild<QWidget*>(name), name);
        // Typed values outside 1..300 are held to the range.
        control<QSpinBox>(form, "SpinEdit1")->setValue(200);
        // Writing into the inner line edit goes round the clamping of setValue(), as typing does.
        // 450 is no valid value, so percent() keeps the last valid one, 200; for 0 only the lower
        // limit is checked.
        control<QSpinBox>(form, "SpinEdit1")->findChild<QLineEdit*>()->setText("450");
        QCOMPARE(form.percent(), 200);
        control<QSpinBox>(form, "SpinEdit1")->findChild<QLineEdit*>()->setText("0");
        QVERIFY(form.percent() >= 1);
    }

    void escapeCancelsAndEnterConfirms() {
        // The int() casts give both pairs the same type, which the braced list needs.
        for (const auto& [key, result] : {std::pair{Qt::Key_Escape, int(QDialog::Rejected)},
                                          std::pair{Qt::Key_Return, int(QDialog::Accepted)}}) {
            TSelChangeForm form(nullptr);
            // The key press is arranged before exec(), which blocks until the dialog closes. The
            // init-capture is there because C++17 lambdas cannot capture a structured binding by
            // its name.
            whenModal([key = key](QDialog* d) { QTest::keyClick(d, key); });
            QCOMPARE(form.exec(), result);
        }
    }

    void testPlaysTheScaledSoundAndChangesNothing() {
        yaxui::ScriptedSoundPlayer player;
        const Bytes samples = {127, 191, 200, 63, 128};
        const yax::TSound sound = memorySound(samples);
        TSelChangeForm form(nullptr);
        form.Sound = &sound;
        control<QSpinBox>(form, "SpinEdit1")->setValue(200);
        bool audioCursor = false;
        // Called back while the sound is playing, the one moment at which the cursor can be seen.
        // The finding is stored and checked later, since a QVERIFY in here would only leave the
        // lambda.
        player.whilePlaying = [&] {
            const QCursor* shown = QApplication::overrideCursor();
            audioCursor = shown && shown->pixmap().toImage() == yaxui::audioOnCursor().pixmap().toImage();
        };
        control<QPushButton>(form, "btnTest")->click();
        QCOMPARE(player.played.size(), std::size_t{1});
        // A 44-byte header, five samples and one byte that pads the odd data to an even length, as
        // RIFF chunks require.
        QCOMPARE(player.played[0].size(), std::size_t{44 + 5 + 1});
        // Samples are scaled around 127 and clamped to 0..255. At 200 percent 191 is 64 above the
        // middle and becomes 127 + 128 = 255; 200 would become 273 and is held at 255; 63 would
        // become -1 and is held at 0; 128 becomes 129. The last 0 is the padding.
        QCOMPARE(dataOf(player.played[0]), (Bytes{127, 255, 255, 0, 129, 0}));
        QVERIFY(audioCursor);
        // The override cursor must be taken back when playing ends, or the whole application would
        // keep it.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(control<QPushButton>(form, "btnTest")->text(), QString("&Test"));
        // The value at the moment of the click counts; the sound keeps its samples.
        control<QSpinBox>(form, "SpinEdit1")->setValue(50);
        control<QPushButton>(form, "btnTest")->click();
        // At 50 percent the distance from 127 is halved and its fraction dropped: 200 is 73 above,
        // which gives 36 and so 163; 128 is 1 above, which gives 0 and so 127.
        QCOMPARE(dataOf(player.played[1]), (Bytes{127, 159, 163, 95, 127, 0}));
        QCOMPARE(*sound.DataHandle, samples);
    }

    void aLongSoundIsHeardAsOkWouldLeaveIt() {
        yaxui::ScriptedSoundPlayer player;
        // 70000 samples are more than a sound may keep: the test plays the first 65500. At 100
        // percent the value 140 stays as it is, and the even length needs no padding byte.
        const yax::TSound sound = memorySound(Bytes(70000, 140));
        TSelChangeForm form(nullptr);
        form.Sound = &sound;
        control<QSpinBox>(form, "SpinEdit1")->setValue(100);
        control<QPushButton>(form, "btnTest")->click();
        QCOMPARE(player.played.size(), std::size_t{1});
        QCOMPARE(dataOf(player.played[0]), Bytes(65500, 140));
    }

    void whilePlayingOnlyEscapeIsHeard() {
        yaxui::ScriptedSoundPlayer player;
        const yax::TSound sound = memorySound(Bytes(100, 128));
        TSelChangeForm form(nullptr);
        form.Sound = &sound;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool closedWhilePlaying = false;
        // Runs inside the click on Test. Cancel and Enter are tried first and must have no effect;
        // the visibility is noted before Escape, so that it shows the result of those two alone.
        player.whilePlaying = [&] {
            QTest::mouseClick(control<QPushButton>(form, "btnCancel"), Qt::LeftButton);
            QTest::keyClick(&form, Qt::Key_Return);
            closedWhilePlaying = !form.isVisible();
            QTest::keyClick(control<QPushButton>(form, "btnTest"), Qt::Key_Escape);
        };
        control<QPushButton>(form, "btnTest")->click();
        QVERIFY(!closedWhilePlaying);
        // Escape during playing is used up by the stop: the player is stopped once and the dialog
        // stays open. The same key closes the dialog further down, when nothing plays.
        QCOMPARE(player.stops, 1);
        QVERIFY(form.isVisible());
        // Afterwards the keys work again.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }

    void aSoundThatCannotBeReadIsReportedAndTheDialogStays() {
        yaxui::ScriptedSoundPlayer player;
        yaxui::ScriptedDialogs dlg;
        yaxtest::TempDir dir;
        yax::TSound sound;
        sound.Name = "gone";
        // The lengths promise ten bytes but DataHandle stays empty, so the dialog has to read them
        // from SoundPig, which names a file that does not exist.
        sound.Length = sound.DataLength = 10;
        TSelChangeForm form(nullptr);
        form.Sound = &sound;
        form.SoundPig = yax::PigFileLocation{dir.file("missing.pig"), 0};
        form.show();
        control<QPushButton>(form, "btnTest")->click();
        QCOMPARE(dlg.shown.size(), 1);
        QCOMPARE(dlg.shown[0].kind, yaxui::BoxKind::Error);
        QVERIFY(dlg.shown[0].text.contains("missing.pig"));
        QVERIFY(player.played.empty());
        QVERIFY(form.isVisible());
    }

    void musicTestAndStopAlternate() {
        yaxui::ScriptedMusicPlayer player;
        const yax::TMusic music = memorySong();
        yaxtest::TempDir dir;
        const QString before = QDir::currentPath();
        // The current folder becomes an empty temporary one, so any file the test song left there
        // would be noticed. It is set back at the end, before the temporary folder object goes
        // away.
        QDir::setCurrent(q(dir.path()));
        {
            TSelChangeForm form(nullptr);
            form.Music = &music;
            control<QSpinBox>(form, "SpinEdit1")->setValue(50);
            control<QPushButton>(form, "btnTest")->click();
            QCOMPARE(control<QPushButton>(form, "btnTest")->text(), QString("&Stop"));
            QCOMPARE(player.calls, (QStringList{"load", "play"}));
            QCOMPARE(player.state(), yaxui::MusicState::Playing);
            // The expected bytes are built the same way from the unscaled song, so the comparison
            // shows that 50 percent was applied exactly once.
            const auto scaled = yax::ScaleVelocities(*music.Song, 50);
            QCOMPARE(player.loaded[0], yax::MIDIBytes(*scaled, ""));
            // The song is handed over from memory: nothing is written beside the program.
            QVERIFY(QDir(q(dir.path())).isEmpty());
            // Even after the song has ended, the next click stops and restores the caption.
            player.endSong();
            QCOMPARE(control<QPushButton>(form, "btnTest")->text(), QString("&Stop"));
            control<QPushButton>(form, "btnTest")->click();
            QCOMPARE(control<QPushButton>(form, "btnTest")->text(), QString("&Test"));
            // Stopping also closes the song, so the next Test has to load it again; the second
            // round of calls below shows that.
            QCOMPARE(player.calls, (QStringList{"load", "play", "stop", "close"}));
            control<QPushButton>(form, "btnTest")->click();
            QCOMPARE(control<QPushButton>(form, "btnTest")->text(), QString("&Stop"));
            QVERIFY(!music.Song->Tracks.empty());
        }
        // Closing the dialog ends the test song.
        QCOMPARE(player.calls.mid(4), (QStringList{"load", "play", "stop", "close"}));
        QCOMPARE(player.state(), yaxui::MusicState::Empty);
        QDir::setCurrent(before);
    }

    void aDialogWithoutATestLeavesThePlayerAlone() {
        yaxui::ScriptedMusicPlayer player;
        const yax::TMusic music = memorySong();
        {
            // Built and destroyed without a click on Test. The destructor may stop only a song the
            // dialog started itself; here it must make no call at all.
            TSelChangeForm form(nullptr);
            form.Music = &music;
        }
        QVERIFY(player.calls.isEmpty());
    }

    void askMusicVolumeReturnsTheScaledSongOnOkOnly() {
        yaxui::ScriptedMusicPlayer player;
        const yax::TMusic music = memorySong();
        // A copy of the tracks, to prove afterwards that the caller's song was left as it was.
        const auto original = music.Song->Tracks;
        int shownAt = 0;
        // The cast holds because the modal dialog that AskMusicVolume opens is a TSelChangeForm.
        // The starting value is read before it is changed, to show that the 200 passed in reached
        // the spin box.
        whenModal([&](QDialog* d) {
            auto* form = static_cast<TSelChangeForm*>(d);
            shownAt = control<QSpinBox>(form, "SpinEdit1")->value();
            control<QSpinBox>(form, "SpinEdit1")->setValue(300);
            control<QPushButton>(form, "btnOk")->click();
        });
        // Returns after the callback has pressed Ok. The result is a separate scaled song; the one
        // passed in is not altered.
        const auto louder = AskMusicVolume(nullptr, music, "", 200);
        QCOMPARE(shownAt, 200);
        QVERIFY(louder);
        QCOMPARE(louder->Tracks[1].Data, yax::ScaleVelocities(*music.Song, 300)->Tracks[1].Data);
        QCOMPARE(music.Song->Tracks[1].Data, original[1].Data);

        whenModal([](QDialog* d) {
            auto* form = static_cast<TSelChangeForm*>(d);
            control<QPushButton>(form, "btnTest")->click();
            control<QPushButton>(form, "btnCancel")->click();
        });
        // Cancel yields null even though the song was played. The last call of the player is
        // close, so the test song ended with the dialog.
        QVERIFY(!AskMusicVolume(nullptr, music, "", 200));
        QCOMPARE(player.calls.last(), QString("close"));
    }

    void screenshot() {
        TSelChangeForm form(nullptr);
        control<QSpinBox>(form, "SpinEdit1")->setValue(200);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(saveScreenshot(form, "adjust-volume"));
        const QPixmap cursor = yaxui::audioOnCursor().pixmap();
        QVERIFY(!cursor.isNull());
        QLabel shown;
        // The cursor is enlarged to 128 by 128 so that its picture can be judged by eye.
        shown.setPixmap(cursor.scaled(128, 128));
        shown.resize(128, 128);
        QVERIFY(saveScreenshot(shown, "audioon-cursor"));
    }
};

QTEST_MAIN(SelChgTest)
#include "SelChgTest.moc"

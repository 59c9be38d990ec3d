// The Music Manager: its categories and list lines, the enabled states that follow the
// selection, the player's buttons and position, Save HMP and MIDI (one or several), Replace,
// Adjust volume, Copy, Paste and Delete, on small HOG files of HMP songs.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../formats/SongFixtures.h"
#include "DescMusi.h"
#include "DescTables.h"
#include "EditorTestSupport.h"
#include "HogDoc.h"
#include "ListBoxT.h"
#include "ManagerControls.h"
#include "Midi.h"
#include "ResourceClipboard.h"
#include "ScriptedMusicPlayer.h"
#include "Settings.h"
#include "Workspace.h"

using namespace edtest;
using songtest::Bytes;
using yaxui::MusicState;
using yaxui::ScriptedDialogs;
using yaxui::ScriptedMusicPlayer;
using Buttons = TMediaPlayer::Buttons;

namespace {

// The three button sets the tests expect: a loaded song at rest offers Play alone, a playing one
// offers the rest without Play, and a paused one offers all four.
const Buttons kPlayOnly = TMediaPlayer::btPlay;
const Buttons kPlaying = TMediaPlayer::btPause | TMediaPlayer::btStop | TMediaPlayer::btPrev;
const Buttons kAll = kPlaying | TMediaPlayer::btPlay;

// The media player's buttons the user can press.
Buttons enabledButtons(const TMediaPlayer* player) {
    // Starts as the empty set and collects one flag for each enabled button, so a player that
    // offers nothing compares equal to Buttons().
    Buttons on;
    for (TMediaPlayer::Button b :
         {TMediaPlayer::btPlay, TMediaPlayer::btPause, TMediaPlayer::btStop, TMediaPlayer::btPrev})
        if (player->button(b)->isEnabled()) on |= b;
    return on;
}

// One note that lasts `seconds`, then the end of the track.
using songtest::noteSong;
using songtest::noteTrack;

// Levels: game01 (3 s) and game02 (65 s); Intermission: none; Other: song05.hmq, zz.hmp and
// aa.hmp. A text entry sits between them.
std::vector<Blob> fixtureBlobs() {
    // The stored order differs from the shown one: game02 stands before game01 here, yet the list
    // puts Level theme 1 first. Tests therefore look rows up by name where the row matters. Five
    // of the six entries are songs.
    return {{"game02.hmp", noteSong(62, 65)}, {"readme.txt", "not a song"}, {"game01.hmp", noteSong(60, 3)},
            {"song05.hmq", noteSong(64, 5)},  {"zz.hmp", noteSong(65, 7)},  {"aa.hmp", noteSong(66, 9)}};
}

// The string is built from a range, so zero bytes inside the song are kept; building it from a C
// string would stop at the first one.
void writeFile(const std::string& path, const Bytes& bytes) {
    yaxtest::writeText(path, std::string(bytes.begin(), bytes.end()));
}

// A format 1 MIDI file of one note lasting `seconds` at 120 ticks a second.
Bytes midiSong(int seconds, std::uint16_t format = 1) {
    // The tempo is 1000000 microseconds a quarter note and the file has 120 ticks a quarter, which
    // makes 120 ticks a second. For 187 seconds the note ends after 120 * 187 = 22440 ticks.
    const Bytes track = songtest::cat({songtest::midiDelta(0),
                                       songtest::tempoEvent(1000000),
                                       songtest::midiDelta(0),
                                       {0x90, 0x40, 0x60},
                                       songtest::midiDelta(120 * seconds),
                                       {0x80, 0x40, 0x40},
                                       songtest::midiDelta(0),
                                       songtest::endOfTrack()});
    // The format goes into the header as given. Passing 2 makes a file that is recognised as MIDI
    // but that Replace must refuse to convert.
    return songtest::midiFile({track}, 120, format);
}

// A workspace with the tables read and a fixture HOG as its main HOG or as a document.
struct Fixture {
    // `files` is declared first and so destroyed last, after `ws`. `doc` is a plain pointer
    // obtained from `ws` and must not be used once the fixture is gone.
    Workspace files;
    yaxui::Workspace ws;
    yaxui::HogDoc* doc = nullptr;
    std::string hogPath;

    explicit Fixture(bool main, std::vector<Blob> blobs = fixtureBlobs()) {
        ws.setTables(yax::DescTables::load(yaxtest::binDir() + "/yax.dat"));
        // The path is kept because tests need it again, for the window title and for reading a
        // song out of the HOG. `main` picks both the name and, below, the way of opening; Delete
        // is offered in a document but not on the main HOG.
        hogPath = files.dir.file(main ? "descent.hog" : "mine.hog");
        writeHog(hogPath, blobs);
        doc = main ? ws.loadMainHog(q(hogPath)) : ws.openHogDocument(q(hogPath));
    }
};

// Item 0 is the Levels, 1 the Intermission and 2 the Other songs. Clicking the radio button takes
// the same path as a user does.
void showCategory(TMusicForm& form, int item) { showItem(form, item)->click(); }

void clickRow(TMusicForm& form, int row, Qt::KeyboardModifiers keys = {}) {
    // An item view gets its mouse events through its viewport, and visualRect() is given in the
    // viewport's coordinates, so the click goes there and not to the list itself. The row has to
    // exist and be in view.
    QListView* list = musicList(form);
    const QRect place = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, place.center());
}

// Selects exactly these rows by a click and Ctrl+clicks.
void selectRows(TMusicForm& form, const QList<int>& rows) {
    // The plain click drops the former selection; each Ctrl+click then toggles one row. The rows
    // must be distinct, as a repeated one would be switched off again, and the list must not be
    // empty, because first() needs an element.
    clickRow(form, rows.first());
    for (int row : rows.mid(1)) clickRow(form, row, Qt::ControlModifier);
}

int rowNamed(const TMusicForm& form, const std::string& name) {
    // Searches the lines of the category now shown, so showCategory() has to come first for a song
    // of another one. Returns -1 if the name is not among them.
    for (int i = 0; i < musicList(form)->count(); ++i)
        if (musicList(form)->recordAt<yax::TMusic>(i)->Name == name) return i;
    return -1;
}

bool noCommandEnabled(const TMusicForm& form) {
    // Covers the player and the four buttons. Copy and Delete are left out, so a test that cares
    // about them checks them itself.
    return !mediaPlay(form)->isEnabled() && !BtnSaveHMP(form)->isEnabled() &&
           !BtnSaveMID(form)->isEnabled() && !BtnReplace(form)->isEnabled() &&
           !BtnAdjustVolume(form)->isEnabled();
}

// Runs the test in a fresh current directory and checks that nothing was left there.
struct CleanCurrentDir {
    // The destructor's body runs before the members are destroyed, so the old current directory is
    // back in place when `dir` goes. `before` is filled by its initialiser, ahead of the change in
    // the constructor's body.
    yaxtest::TempDir dir;
    QString before = QDir::currentPath();
    CleanCurrentDir() { QDir::setCurrent(q(dir.path())); }
    ~CleanCurrentDir() { QDir::setCurrent(before); }
    QStringList entries() const {
        return QDir(q(dir.path())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

}  // namespace

// Each slot makes its own fixture, scripted dialogs and player, with the form declared after them.
// The form is thus destroyed first, while the document and the player it uses still exist.
class MusicManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName("YAX"); }

    void opensOnTheLevelsWithTheFirstLineLoaded() {
        Fixture fx(true);
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        TMusicForm form(nullptr, *fx.doc, fx.ws);
        // "[*]" is Qt's placeholder for the mark of a modified window. windowTitle() returns it as
        // written, so it belongs in the expected text.
        QCOMPARE(form.windowTitle(), "Music Manager - " + q(fx.hogPath) + "[*]");
        QCOMPARE(form.property("helpContext").toInt(), 203);
        QCOMPARE(musicList(form)->tabStops(), QList<int>({128, 160, 209}));
        QCOMPARE(grpShow(form)->title(), QString("Show:"));
        QCOMPARE(showItem(form, 1)->text(), QString("&Intermission"));
        QVERIFY(showItem(form, 0)->isChecked());
        // The pieces are title, length, file name and a last one that stays empty until the song
        // is changed. 65 seconds show as 1:05.
        QCOMPARE(lines(musicList(form)),
                 QStringList({"Level theme 1\t0:03\tgame01.hmp\t", "Level theme 2\t1:05\tgame02.hmp\t"}));
        QCOMPARE(musicList(form)->selectedRows(), QList<int>({0}));
        QCOMPARE(int(musicList(form)->selectedRows().size()), 1);
        // The song is handed over as the MIDI file an export writes, from memory.
        QCOMPARE(player.loaded.size(), std::size_t(1));
        const yax::TMusic& first = *musicList(form)->recordAt<yax::TMusic>(0);
        // `holder` stands outside the call, so whatever songOf() puts into it lives until the
        // comparison is over.
        std::unique_ptr<yax::THMPFile> holder;
        QVERIFY(player.loaded[0] == yax::MIDIBytes(yax::songOf(first, fx.hogPath, holder), "YAX 1.0"));
        // Opening the window loads the song but does not start it.
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlayOnly);
        QVERIFY(mediaPlay(form)->isEnabled() && BtnSaveHMP(form)->isEnabled() &&
                BtnSaveMID(form)->isEnabled() && BtnReplace(form)->isEnabled() &&
                BtnAdjustVolume(form)->isEnabled());
        QVERIFY(Copy1(form)->isEnabled());
        // Nothing has been copied in this workspace yet, so there is nothing to paste.
        QVERIFY(!Paste1(form)->isEnabled());
        QCOMPARE(mediaPlayPos(form)->text(), QString("0:00"));
        QCOMPARE(soundFontLabel(form)->text(), QString("Soundfont: test.sf2"));
        QVERIFY(dlg.shown.isEmpty());

        // Intermission has no songs here: nothing is offered.
        showCategory(form, 1);
        QCOMPARE(musicList(form)->count(), 0);
        QVERIFY(noCommandEnabled(form));
        QCOMPARE(enabledButtons(mediaPlay(form)), Buttons());
        // The state is Empty, not Stopped: the song of the former category has to leave the
        // player, or it could still be played with no line selected.
        QCOMPARE(player.state(), MusicState::Empty);
        // Other: song05.hmq has no description of its own.
        showCategory(form, 2);
        QCOMPARE(lines(musicList(form)).size(), 3);
        // A category with songs brings the commands back after the empty one, without a click on a
        // line.
        QVERIFY(BtnReplace(form)->isEnabled());
    }

    void theSelectionDecidesWhatIsEnabledAndTheLoadedLineIsNotMadeAgain() {
        // A document this time and not the main HOG, which is why Delete is offered below.
        Fixture fx(false);
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        TMusicForm form(nullptr, *fx.doc, fx.ws);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(Delete1(form)->isEnabled());

        // The loaded line clicked again: no new MIDI.
        clickRow(form, 0);
        // The count follows the loads: 1 from opening the window, still 1 after a click on the
        // same line, 2 for the other line, and still 2 when that one is clicked again.
        QCOMPARE(player.loaded.size(), std::size_t(1));
        clickRow(form, 1);
        QCOMPARE(player.loaded.size(), std::size_t(2));
        QVERIFY(player.loaded.back() != player.loaded.front());  // the other song
        clickRow(form, 1);
        QCOMPARE(player.loaded.size(), std::size_t(2));

        // Two lines: only the exports (through the folder dialog) stay.
        QTest::mouseClick(musicList(form)->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          musicList(form)->visualRect(musicList(form)->model()->index(0, 0)).center());
        QCOMPARE(int(musicList(form)->selectedRows().size()), 2);
        // Playing, replacing and adjusting the volume work on a single song, so a second selected
        // line turns them off, while exporting, copying and deleting can take several.
        QVERIFY(!mediaPlay(form)->isEnabled() && !BtnReplace(form)->isEnabled() &&
                !BtnAdjustVolume(form)->isEnabled());
        QVERIFY(BtnSaveHMP(form)->isEnabled() && BtnSaveMID(form)->isEnabled());
        QVERIFY(Copy1(form)->isEnabled() && Delete1(form)->isEnabled());

        // Keyboard: the list follows the arrow keys like clicks.
        musicList(form)->setFocus();
        // An arrow key without Shift leaves one line selected where there were two, so the
        // single-song commands must return without the mouse.
        QTest::keyClick(musicList(form), Qt::Key_Down);
        QCOMPARE(int(musicList(form)->selectedRows().size()), 1);
        QVERIFY(BtnReplace(form)->isEnabled());

        // Back to one line by Ctrl+clicking the other off: the line left is put in the player
        // and all its commands are offered again.
        showCategory(form, 2);
        clickRow(form, 0);
        clickRow(form, 2, Qt::ControlModifier);
        QCOMPARE(int(musicList(form)->selectedRows().size()), 2);
        // The row clicked last is row 2, but the row still selected is row 0. The form has to go
        // by the selection; going by the last click would load the wrong song.
        clickRow(form, 2, Qt::ControlModifier);
        QCOMPARE(musicList(form)->selectedRows(), QList<int>({0}));
        QCOMPARE(int(musicList(form)->selectedRows().size()), 1);
        QVERIFY(mediaPlay(form)->isEnabled() && BtnReplace(form)->isEnabled() &&
                BtnAdjustVolume(form)->isEnabled());
        std::unique_ptr<yax::THMPFile> holder;
        const yax::TMusic& first = *musicList(form)->recordAt<yax::TMusic>(0);
        // Compares the bytes and not just the number of loads, so that loading a song again is not
        // enough if it is the wrong one.
        QVERIFY(player.loaded.back() == yax::MIDIBytes(yax::songOf(first, fx.hogPath, holder), "YAX 1.0"));
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlayOnly);
    }

    void playerButtonsPositionAndTheEndOfTheSong() {
        Fixture fx(true);
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        TMusicForm form(nullptr, *fx.doc, fx.ws);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QToolButton* play = mediaPlay(form)->button(TMediaPlayer::btPlay);
        QToolButton* pause = mediaPlay(form)->button(TMediaPlayer::btPause);
        QCOMPARE(play->accessibleName(), QString("Play"));
        QCOMPARE(pause->toolTip(), QString("Pause"));
        QVERIFY(play->isEnabled() && !pause->isEnabled());
        // The time is read out with its value; the button without the mnemonics' ampersands.
        QCOMPARE(mediaPlayPos(form)->accessibleName(), QString("Time 0:00"));
        QCOMPARE(BtnSaveHMP(form)->accessibleName(), QString("Save HMP..."));

        // Enter on the list plays, as in the Sound Manager; the dialog stays.
        musicList(form)->setFocus();
        // In a dialog, Return may press the default button and close the window. The check after
        // it shows that the list takes the key for itself.
        QTest::keyClick(musicList(form), Qt::Key_Return);
        QVERIFY(form.isVisible());
        QCOMPARE(player.state(), MusicState::Playing);
        mediaPlay(form)->button(TMediaPlayer::btStop)->click();
        QCOMPARE(player.state(), MusicState::Stopped);

        play->click();
        QCOMPARE(player.state(), MusicState::Playing);
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlaying);
        // The position label follows while the song plays.
        player.position = 65400;
        QTRY_COMPARE(mediaPlayPos(form)->text(), QString("1:05"));

        pause->click();
        QCOMPARE(player.state(), MusicState::Paused);
        // While paused, Play is enabled next to Pause, Stop and Previous, since either of the
        // first two can take the song up again.
        QCOMPARE(enabledButtons(mediaPlay(form)), kAll);
        QCOMPARE(player.position, 65400);  // paused where it was
        pause->click();                    // a second Pause goes on
        QCOMPARE(player.state(), MusicState::Playing);
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlaying);

        // Stop ends playing there and then: the song is not first started over.
        player.calls.clear();
        mediaPlay(form)->button(TMediaPlayer::btStop)->click();
        QVERIFY2(!player.calls.contains("rewind") && !player.calls.contains("play"),
                 qPrintable(player.calls.join(' ')));
        QCOMPARE(player.state(), MusicState::Stopped);
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlayOnly);
        // Compared at once, without polling: Stop itself must reset the label and not leave it to
        // the next update.
        QCOMPARE(mediaPlayPos(form)->text(), QString("0:00"));

        play->click();
        // 600000 ms are ten minutes, so the minutes need two digits here.
        player.position = 600000;
        QTRY_COMPARE(mediaPlayPos(form)->text(), QString("10:00"));
        player.calls.clear();
        // Previous on a playing song ends like Stop: at 0:00, not playing, with Play alone
        // enabled.
        mediaPlay(form)->button(TMediaPlayer::btPrev)->click();
        QVERIFY(!player.calls.contains("rewind") && !player.calls.contains("play"));
        QCOMPARE(player.state(), MusicState::Stopped);
        QCOMPARE(mediaPlayPos(form)->text(), QString("0:00"));
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlayOnly);

        // A double click on the selected line plays it; its end brings back 0:00 and Play alone.
        QListView* list = musicList(form);
        const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
        // The press and release come first, as they would from a mouse, so the list sees an
        // ordinary click on the selected line before the double click.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(player.state(), MusicState::Playing);
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlaying);
        player.position = 2000;
        QTRY_COMPARE(mediaPlayPos(form)->text(), QString("0:02"));
        // The song ends by itself, with no button pressed. Label and buttons must already be reset
        // when endSong() returns.
        player.endSong();
        QCOMPARE(mediaPlayPos(form)->text(), QString("0:00"));
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlayOnly);

        // Another line while one plays: the time shown is the new song's start.
        play->click();
        player.position = 2000;
        QTRY_COMPARE(mediaPlayPos(form)->text(), QString("0:02"));
        // Loading the other song ends the one that plays. The time is compared at once, so an old
        // 0:02 must not linger until the next update.
        clickRow(form, 1);
        QCOMPARE(mediaPlayPos(form)->text(), QString("0:00"));
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlayOnly);
        QVERIFY(dlg.shown.isEmpty());
    }

    // The seek bar spans the song, follows the position while it plays, and jumps the player on
    // keys, clicks and at the end of a drag (not during it).
    void theSeekBarFollowsThePositionAndJumps() {
        Fixture fx(true);
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        // The length is set before the form is made, because the form loads the first song while
        // it opens and takes the bar's range from it.
        player.length = 65000;
        TMusicForm form(nullptr, *fx.doc, fx.ws);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSlider* bar = seekBar(form);
        QCOMPARE(bar->objectName(), QString("seekBar"));
        QCOMPARE(bar->accessibleName(), QString("Position"));
        QVERIFY(bar->isEnabled());
        // The bar counts in milliseconds, so its values are the player's positions without
        // conversion.
        QCOMPARE(bar->maximum(), 65000);
        QCOMPARE(bar->value(), 0);
        // In a row of its own: it covers none of the other controls, and all stay inside the form.
        for (QWidget* other : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == bar || other->isWindow() || !other->isVisible()) continue;
            QVERIFY2(!bar->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
            QVERIFY2(form.rect().contains(other->geometry()), qPrintable(other->objectName()));
        }

        mediaPlay(form)->button(TMediaPlayer::btPlay)->click();
        player.position = 30000;
        QTRY_COMPARE(bar->value(), 30000);
        // When the form moves the bar to follow the song, the change must not go back to the
        // player as a jump, or playing would be disturbed by its own display.
        QVERIFY(!player.calls.join(' ').contains("seek"));  // following is no jump

        // Keys: a second, ten seconds, the end.
        player.calls.clear();
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Right);
        QTest::keyClick(bar, Qt::Key_PageUp);
        QTest::keyClick(bar, Qt::Key_Left);
        // From 30000 the Right key adds a second, giving 31000, Page Up adds ten, giving 41000,
        // and Left takes one off, giving 40000. Each key sends one jump, and the song goes on
        // playing.
        QCOMPARE(player.calls, QStringList({"seek 31000", "seek 41000", "seek 40000"}));
        QCOMPARE(mediaPlayPos(form)->text(), QString("0:40"));
        QCOMPARE(player.state(), MusicState::Playing);
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlaying);

        // A drag by the mouse: the label shows where it would land, the player jumps on release.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Horizontal;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.subControls = QStyle::SC_All;
        const QRect handle =
            bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
        const QRect groove =
            bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, bar);
        player.calls.clear();
        QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
        // Makes sure the handle was really grabbed. A press beside it would move the bar in a page
        // step and the rest would test no drag.
        QVERIFY(bar->isSliderDown());
        // A move event names no button as its cause but reports the ones held down, hence NoButton
        // followed by LeftButton. Without the held button the slider would not take it for a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(groove.left() + 2, handle.center().y()),
                         bar->mapToGlobal(QPointF(groove.left() + 2, handle.center().y())), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        // sliderPosition() is where the handle stands during the drag, whether or not value() has
        // followed yet. The release must send exactly this number.
        const int target = bar->sliderPosition();
        QVERIFY2(target < 5000, qPrintable(QString::number(target)));
        QCOMPARE(mediaPlayPos(form)->text(), QString("0:00"));
        // The wait gives the updates time to happen. If they still acted, the label would show
        // 0:45 and the handle would be pulled from under the mouse.
        player.position = 45000;  // it plays on meanwhile: neither label nor bar follow it
        QTest::qWait(450);
        QCOMPARE(mediaPlayPos(form)->text(), QString("0:00"));
        QVERIFY(player.calls.isEmpty());
        // Released at the same point as the last move, so that the release itself does not shift
        // the target.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(groove.left() + 2, handle.center().y()));
        QCOMPARE(player.calls, QStringList({QString("seek %1").arg(target)}));
        QCOMPARE(player.position, target);

        // Stopped or at the song's end: back to the start. A jump while stopped leaves Play alone
        // enabled, and Play goes on from there.
        mediaPlay(form)->button(TMediaPlayer::btStop)->click();
        QCOMPARE(bar->value(), 0);
        // End goes to the bar's maximum, 65000, shown as 1:05. The jump is taken while stopped and
        // does not start the song.
        QTest::keyClick(bar, Qt::Key_End);
        QCOMPARE(player.position, 65000);
        QCOMPARE(mediaPlayPos(form)->text(), QString("1:05"));
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlayOnly);
        mediaPlay(form)->button(TMediaPlayer::btPlay)->click();
        // Checked right after Play: had Play gone back to the start, the position chosen while
        // stopped would be lost.
        QCOMPARE(player.position, 65000);
        player.endSong();
        QCOMPARE(bar->value(), 0);

        // Another song: its own length; two lines or an empty category: nothing to seek in.
        player.length = 3000;
        clickRow(form, 1);
        QCOMPARE(bar->maximum(), 3000);
        QCOMPARE(bar->value(), 0);
        // Ctrl adds the first line to the second, and with two songs selected there is no single
        // time line to move in.
        clickRow(form, 0, Qt::ControlModifier);
        QVERIFY(!bar->isEnabled());
        showCategory(form, 1);
        QVERIFY(!bar->isEnabled());
        showCategory(form, 0);
        QVERIFY(bar->isEnabled());
        // A song whose length is not known cannot be sought in.
        player.length = -1;
        clickRow(form, 1);
        QVERIFY(!bar->isEnabled());
        QVERIFY(dlg.shown.isEmpty());
    }

    // The real player: FluidSynth with the small soundfont, heard through SDL's disk driver.
    void theRealPlayerIsHeardAndItsPositionFollows() {
        // The one test that needs something installed on the machine. It is skipped, not failed,
        // where the soundfont is missing.
        const char* soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
        if (!QFileInfo::exists(soundFont)) QSKIP("the timgm6mb-soundfont package is not installed");
        // A single song of one second keeps the test short, as its end is waited for in real time.
        Fixture fx(true, {{"game01.hmp", noteSong(60, 1)}});
        ScriptedDialogs dlg;
        yaxtest::TempDir audio;
        const std::string captured = audio.file("heard.raw");
        // The driver and its output file are named in the environment, which SDL looks at when it
        // opens the audio. Both must therefore be set before a player is made.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QByteArray::fromStdString(captured));
        const QString configured = programSettings().SoundFont;
        programSettings().SoundFont = soundFont;
        // Comes after the environment and the soundfont are set, so that the form below works with
        // a player made from them and not with an earlier one.
        yaxui::resetMusicPlayer();
        {
            // The form lives in a block of its own so that it is gone before the player is reset
            // below.
            TMusicForm form(nullptr, *fx.doc, fx.ws);
            QCOMPARE(soundFontLabel(form)->text(), QString("Soundfont: TimGM6mb.sf2"));
            mediaPlay(form)->button(TMediaPlayer::btPlay)->click();
            // Real playing takes time to start, so the position is polled for up to three seconds
            // instead of being expected after a fixed wait.
            QTRY_VERIFY_WITH_TIMEOUT(mediaPlay(form)->positionMs() > 300, 3000);
            mediaPlay(form)->button(TMediaPlayer::btPause)->click();
            const std::int64_t paused = mediaPlay(form)->positionMs();
            QTest::qWait(300);
            // An exact comparison is right here: a paused song must not move on by a single
            // millisecond in the 300 waited.
            QCOMPARE(mediaPlay(form)->positionMs(), paused);
            QCOMPARE(enabledButtons(mediaPlay(form)), kAll);
            // The seek bar spans the song and moves the paused player.
            QCOMPARE(seekBar(form)->maximum(), 1000);
            // Unlike the form's own following of the song, a value set from outside counts as a
            // jump. The 5 ms allow for a player that cannot stop at each millisecond.
            seekBar(form)->setValue(700);
            QVERIFY(qAbs(mediaPlay(form)->positionMs() - 700) <= 5);
            // Goes on from about 700 ms, which leaves some 300 ms of the song. The eight seconds
            // allowed below are a limit and not the expected time.
            mediaPlay(form)->button(TMediaPlayer::btPlay)->click();
            // The end of the song: back at 0:00 with Play alone.
            QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(mediaPlay(form)), kPlayOnly, 8000);
            QCOMPARE(mediaPlayPos(form)->text(), QString("0:00"));
            QCOMPARE(mediaPlay(form)->positionMs(), 0);
        }
        // Reset once the form is gone and before the capture is read. The soundfont setting is
        // then put back, and tests that follow get SDL's dummy driver.
        yaxui::resetMusicPlayer();
        programSettings().SoundFont = configured;
        qputenv("SDL_AUDIODRIVER", "dummy");
        const std::string heard = yaxtest::readText(captured);
        // Silence is written as zero samples, so one byte other than zero shows that something
        // sounded.
        QVERIFY(std::any_of(heard.begin(), heard.end(), [](char c) { return c != 0; }));
        QVERIFY(dlg.shown.isEmpty());
    }

    void withoutSoundfontOrDeviceOneMessageAndTheRestWorks() {
        Fixture fx(true);
        ScriptedDialogs dlg;
        yaxui::SilentMusicPlayer silent("Songs cannot be played: no General MIDI soundfont was found.");
        // Keeps the player that was in use. `silent` is a local object, so the old one must be put
        // back before this function ends, and after the form in the block is gone.
        yaxui::MusicPlayer* before = yaxui::setMusicPlayer(&silent);
        {
            TMusicForm form(nullptr, *fx.doc, fx.ws);
            QCOMPARE(soundFontLabel(form)->text(), QString("Songs are silent"));
            QCOMPARE(soundFontLabel(form)->toolTip(), silent.reason());
            // Two rounds with different songs: the first ends by clicking row 1, the second by
            // clicking row 0. Play is tried twice, yet the log below holds a single message. After
            // a failed start Play stays enabled.
            for (int round = 0; round < 2; ++round) {
                mediaPlay(form)->button(TMediaPlayer::btPlay)->click();
                QTRY_COMPARE(enabledButtons(mediaPlay(form)), kPlayOnly);
                clickRow(form, 1 - round);
            }
            QCOMPARE(dlg.log(),
                     QStringList({"information: Songs cannot be played: no General MIDI soundfont was "
                                  "found."}));
            // The rest goes on: an export works.
            dlg.choose(fx.files.path("one.mid"));
            BtnSaveMID(form)->click();
            QVERIFY(yax::IsMIDIFile(fx.files.dir.file("one.mid"), false));
        }
        yaxui::setMusicPlayer(before);
    }

    void savesOneSongUnderItsProposedNameAndSeveralIntoTheChosenFolder() {
        CleanCurrentDir cwd;
        Fixture fx(true);
        writePig(fx.files.dir.file("descent.pig"), 1, 1, false);
        QVERIFY(fx.ws.loadMainPig(q(fx.files.dir.file("descent.pig"))));
        // Guards the comparison of directories below, which would prove nothing if both sides were
        // empty.
        QVERIFY(!fx.ws.defaultDir().isEmpty());
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        TMusicForm form(nullptr, *fx.doc, fx.ws);
        showCategory(form, 2);
        // Its ending is .hmq, so the proposals also show that the ending is replaced by that of
        // the format written: song05.hmp and song05.mid.
        clickRow(form, rowNamed(form, "song05.hmq"));
        QCOMPARE(int(musicList(form)->selectedRows().size()), 1);

        struct Case {
            QPushButton* button;
            const char* proposed;
            const char* dialog;
            const char* filter;
        };
        for (const Case& c :
             {Case{BtnSaveHMP(form), "song05.hmp", "SaveHMPDlg", "HMP files (*.hmp)|*.hmp"},
              Case{BtnSaveMID(form), "song05.mid", "SaveMIDDlg", "MIDI files (*.mid)|*.mid"}}) {
            // The name chosen differs from the one proposed, so finding the file later proves that
            // the dialog's answer was used.
            dlg.choose(fx.files.path(std::string("out-") + c.proposed));
            c.button->click();
            const yaxui::ShownDialog& shown = dlg.shown.last();
            QCOMPARE(shown.kind, yaxui::BoxKind::SaveFile);
            QCOMPARE(shown.file.objectName, QString(c.dialog));
            QCOMPARE(shown.file.title, QString("Save music"));
            QCOMPARE(shown.file.fileName, QString(c.proposed));
            QCOMPARE(shown.file.filter, QString(c.filter));
            QCOMPARE(shown.file.directory, fx.ws.defaultDir());
        }
        // Both underlined letters of Save HMP take the user to its dialog.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The number of dialogs is noted first, as the key has to bring up exactly one more. The
        // result is polled because a button pressed by its shortcut may act a little later than
        // the key.
        const int shownBefore = dlg.shown.size();
        dlg.cancelNextDialog();
        QTest::keyClick(&form, Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(dlg.shown.size(), shownBefore + 1);
        QCOMPARE(dlg.shown.last().file.objectName, QString("SaveHMPDlg"));
        QVERIFY(yax::IsHMPFile(fx.files.dir.file("out-song05.hmp"), false));
        QVERIFY(yax::IsMIDIFile(fx.files.dir.file("out-song05.mid"), false));
        // A cancelled dialog writes nothing.
        dlg.cancelNextDialog();
        BtnSaveHMP(form)->click();

        // All three Other songs: through the folder dialog, into SaveDir.
        const std::string folder = fx.files.dir.file("songs");
        QVERIFY(QDir().mkpath(q(folder)));
        // The folder must exist before it is made the save directory; pressing OK in the folder
        // dialog then takes it as it stands.
        setSaveDir(q(folder));
        selectRows(form, {0, 1, 2});
        QCOMPARE(int(musicList(form)->selectedRows().size()), 3);
        for (bool midi : {false, true}) {
            // Set up before the click: the folder dialog is modal, so the click does not return
            // until this handler has closed it.
            whenModal([](QDialog* d) {
                QCOMPARE(d->windowTitle(), QString("Save selected resources"));
                QTest::mouseClick(d->findChild<QPushButton*>("btnOk"), Qt::LeftButton);
            });
            (midi ? BtnSaveMID(form) : BtnSaveHMP(form))->click();
            QCOMPARE(dlg.log().last(), QString("information: 3 music files saved to disk."));
        }
        QStringList written = QDir(q(folder)).entryList(QDir::Files, QDir::Name);
        // The second round writes into the same folder, but the endings differ, so nothing is
        // replaced and three songs give six files.
        QCOMPARE(written, QStringList({"aa.hmp", "aa.mid", "song05.hmp", "song05.mid", "zz.hmp", "zz.mid"}));
        for (const QString& name : written)
            QVERIFY(name.endsWith(".mid") ? yax::IsMIDIFile(folder + "/" + s(name), false)
                                          : yax::IsHMPFile(folder + "/" + s(name), false));
        // Cancel in the folder dialog saves nothing.
        const int boxes = dlg.shown.size();
        whenModal(
            [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("btnCancel"), Qt::LeftButton); });
        BtnSaveHMP(form)->click();
        QCOMPARE(dlg.shown.size(), boxes);
        // Checked last, after each way of saving, so a file written relative to the current
        // directory by any of them would show up here.
        QCOMPARE(cwd.entries(), QStringList());
    }

    void severalSongsWithUnsafeNamesAreCountedAsWritten() {
        // The first name would lead out of the chosen folder if it were used as a path: from "out"
        // it points to up.mid one level higher, which is where the test looks for it.
        Fixture fx(true, {{"../up.hmp", noteSong(60, 1)}, {"ok.hmp", noteSong(61, 1)}});
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        TMusicForm form(nullptr, *fx.doc, fx.ws);
        showCategory(form, 2);
        const std::string folder = fx.files.dir.file("out");
        QVERIFY(QDir().mkpath(q(folder)));
        setSaveDir(q(folder));
        selectRows(form, {0, 1});
        whenModal([](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("btnOk"), Qt::LeftButton); });
        BtnSaveMID(form)->click();
        // Two songs are selected but one is written, and the message must give the number written
        // and not the number selected.
        QCOMPARE(dlg.log().last(), QString("information: 1 music files saved to disk."));
        QVERIFY(!QFileInfo::exists(q(fx.files.dir.file("up.mid"))));
        QCOMPARE(QDir(q(folder)).entryList(QDir::Files), QStringList({"ok.mid"}));
        // One song alone: the proposal is a plain name in the chosen folder.
        selectRows(form, {rowNamed(form, "../up.hmp")});
        dlg.cancelNextDialog();
        BtnSaveHMP(form)->click();
        // The slash becomes an underscore, so "../up.hmp" turns into ".._up.hmp", which can name
        // nothing outside the folder.
        QCOMPARE(dlg.shown.last().file.fileName, QString(".._up.hmp"));
    }

    void replaceRefusesWhatIsNoMusicAndTakesMidiOrHmp() {
        CleanCurrentDir cwd;
        Fixture fx(true);
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        TMusicForm form(nullptr, *fx.doc, fx.ws);
        const std::string text = fx.files.dir.file("notes.txt");
        yaxtest::writeText(text, "just some text, long enough to be looked at by both tests");
        const std::string format2 = fx.files.dir.file("two.mid");
        writeFile(format2, midiSong(2, 2));
        // Kept to show that neither refusal touches the line.
        const QString before = musicList(form)->lineText(0);

        dlg.choose(q(text));
        BtnReplace(form)->click();
        QCOMPARE(dlg.shown[0].file.objectName, QString("OpenMusicDlg"));
        QCOMPARE(dlg.shown[0].file.title, QString("Replace music with:"));
        QCOMPARE(dlg.shown[0].file.directory, fx.ws.defaultDir());
        QCOMPARE(dlg.shown[0].file.filter,
                 QString("Music (*.mid *.hm?)|*.mid;*.hm?|MIDI Music (*.mid)|*.mid|HMP Music (*.hm?)|*.hm?"));
        QCOMPARE(dlg.log().last(), "information: " + q(text) + " is not a music file");
        // A MIDI file that cannot be converted gets one box, its own.
        const int boxes = static_cast<int>(dlg.log().size());
        dlg.choose(q(format2));
        BtnReplace(form)->click();
        QCOMPARE(dlg.log().mid(boxes + 1),  // after the file dialog
                 QStringList({"information: " + q(format2) +
                              " cannot be converted to a song: it is a format 2 MIDI file (independent "
                              "patterns, with no single time line); formats 0 and 1 can be converted."}));
        QCOMPARE(musicList(form)->lineText(0), before);
        QVERIFY(!fx.doc->isModified());
        // The song is back in the player after a refusal.
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlayOnly);
        // A song must be open again whatever the outcome, or the selected line could not be played
        // after a refused file.
        QVERIFY(mediaPlay(form)->isOpen());

        // A MIDI file of 187 seconds replaces game01 (3 s).
        const std::string midi = fx.files.dir.file("long.mid");
        writeFile(midi, midiSong(187));
        // Counted before the replacement, so that the check can demand exactly one load: the new
        // song, without the old one being loaded in between.
        const int loads = static_cast<int>(player.loaded.size());
        dlg.choose(q(midi));
        BtnReplace(form)->click();
        // Looked up anew, as the line may stand elsewhere after the change. 187 seconds are 3 * 60
        // + 7, hence 3:07, and the last piece now holds the R.
        const int row = rowNamed(form, "game01.hmp");
        QCOMPARE(musicList(form)->lineText(row), QString("Level theme 1\t3:07\tgame01.hmp\tR"));
        QCOMPARE(musicList(form)->selectedRows(), QList<int>({row}));
        QVERIFY(fx.doc->isModified());
        QCOMPARE(static_cast<int>(player.loaded.size()), loads + 1);  // the new song is loaded
        yax::TMusic* song = musicList(form)->recordAt<yax::TMusic>(row);
        // The song is now kept in memory, and its length and size must be those of the converted
        // song and not of the MIDI file.
        QVERIFY(song->Song);
        QCOMPARE(song->Seconds, 187);
        QCOMPARE(song->Size, song->Song->TotalLength);
        // The HOG entry is a record apart from the song, and the two must agree on the size.
        // `entry` refers into the document's own list, so it must not be used after entries are
        // added or removed.
        const auto& entry = *std::find_if(fx.doc->entries().begin(), fx.doc->entries().end(),
                                          [](const auto& e) { return e->Name == "game01.hmp"; });
        QCOMPARE(entry->SourcePath, std::string("dummy"));
        QCOMPARE(entry->Size, song->Size);
        QCOMPARE(entry->DataPos, 0);

        // An HMP file replaces game02.
        const std::string hmp = fx.files.dir.file("short.hmq");
        // The content is HMP though the file is called .hmq. The song in the HOG keeps its own
        // name, game02.hmp, and takes nothing but the music.
        yaxtest::writeText(hmp, noteSong(70, 4));
        clickRow(form, rowNamed(form, "game02.hmp"));
        dlg.choose(q(hmp));
        BtnReplace(form)->click();
        QCOMPARE(musicList(form)->lineText(rowNamed(form, "game02.hmp")),
                 QString("Level theme 2\t0:04\tgame02.hmp\tR"));
        QCOMPARE(cwd.entries(), QStringList());
    }

    void aReplaceThatFailsToReadKeepsTheSong() {
        Fixture fx(true);
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        TMusicForm form(nullptr, *fx.doc, fx.ws);
        yax::TMusic* song = musicList(form)->recordAt<yax::TMusic>(0);
        // The song is put in memory directly, so there is something that a failed replacement
        // could lose.
        song->Song = std::make_unique<yax::THMPFile>(songtest::makeSong({noteTrack(61, 2)}, 2));
        // A full copy, not a pointer, so that a change made inside the song would be noticed.
        const yax::THMPFile kept = *song->Song;
        // Passes the MIDI test, but its track runs past the end of the file.
        Bytes broken = midiSong(2);
        // The six bytes cut are the tail of the only track, while the length in its chunk header
        // stays as it was.
        broken.resize(broken.size() - 6);
        const std::string path = fx.files.dir.file("broken.mid");
        writeFile(path, broken);
        dlg.choose(q(path));
        BtnReplace(form)->click();
        // A file that is no music gets an information box, but one that breaks while it is read
        // gets an error box.
        QCOMPARE(dlg.shown.last().kind, yaxui::BoxKind::Error);
        QVERIFY(dlg.shown.last().text.contains("broken.mid"));
        QVERIFY(song->Song);
        // Comparing the bytes rules out a song replaced halfway: the old one may be given up only
        // after the new one has been read completely.
        QVERIFY(song->Song->toBytes() == kept.toBytes());
        QVERIFY(!fx.doc->isModified());
    }

    void adjustVolumeTakesTheScaledSongOnOkOnly() {
        CleanCurrentDir cwd;
        Fixture fx(true);
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        TMusicForm form(nullptr, *fx.doc, fx.ws);
        yax::TMusic* song = musicList(form)->recordAt<yax::TMusic>(0);
        // The iterator and the song pointer are used until the end of the test. That works as long
        // as adjusting the volume changes the records in place and does not rebuild the lists.
        const auto entry = std::find_if(fx.doc->entries().begin(), fx.doc->entries().end(),
                                        [](const auto& e) { return e->Name == "game01.hmp"; });
        const std::int32_t entrySize = (*entry)->Size;

        whenModal([](QDialog* d) {
            QCOMPARE(d->findChild<QSpinBox*>("SpinEdit1")->value(), 200);
            QTest::mouseClick(d->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        });
        BtnAdjustVolume(form)->click();
        // Still null after Cancel: opening the dialog must not leave a copy in the song, or the
        // song would count as changed.
        QVERIFY(!song->Song);
        QVERIFY(!fx.doc->isModified());
        QVERIFY(mediaPlay(form)->isOpen());  // loaded again for the list

        whenModal([](QDialog* d) {
            d->findChild<QSpinBox*>("SpinEdit1")->setValue(50);
            // Test is pressed before OK so that the dialog's trial song has been in the player.
            // The checks below then show that the list's own song is back.
            QTest::mouseClick(d->findChild<QPushButton*>("btnTest"), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        });
        BtnAdjustVolume(form)->click();
        QVERIFY(song->Song);
        // Velocity 0x50 at 50 percent.
        const Bytes& data = song->Song->Tracks[0].Data;
        // 0x50 is 80, half of it is 40, which is 0x28. The velocity is the fourth byte, after the
        // time, the status and the note.
        QCOMPARE(int(data[3]), 0x28);
        QCOMPARE(musicList(form)->lineText(musicList(form)->rowOf(song)),
                 QString("Level theme 1\t0:03\tgame01.hmp\tR"));
        QVERIFY(musicList(form)->isRowSelected(musicList(form)->rowOf(song)));
        QVERIFY(fx.doc->isModified());
        QCOMPARE((*entry)->SourcePath, std::string("dummy"));
        // Scaling changes the values of velocity bytes but not their number, so the entry keeps
        // its size while its source becomes "dummy".
        QCOMPARE((*entry)->Size, entrySize);
        QCOMPARE(enabledButtons(mediaPlay(form)), kPlayOnly);
        QCOMPARE(player.state(), MusicState::Stopped);  // the song of the list again, not the test's
        QCOMPARE(cwd.entries(), QStringList());
    }

    void copyAndPasteReplaceByNameAtTheEnd() {
        Fixture source(true);
        // This document already has a game01.hmp, eight seconds long, so the paste must replace
        // one song and add another. The text entry shows where the new entries go.
        Fixture target(false, {{"game01.hmp", noteSong(50, 8)}, {"other.txt", "x"}});
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        {
            TMusicForm form(nullptr, *source.doc, source.ws);
            musicList(form)->setFocus();
            selectRows(form, {0, 1});
            // The shortcut belongs to the list, which is why the list was given the focus first.
            QTest::keyClick(musicList(form), Qt::Key_C, Qt::ControlModifier);
            const yax::TResourceClipboard& clip = source.ws.clipboard();
            QCOMPARE(clip.ClipboardKind, 'M');
            QCOMPARE(clip.songs.size(), std::size_t(2));
            // The copies carry the music itself and not a place in the source HOG, so they can be
            // pasted into a document that knows nothing of that file.
            QVERIFY(clip.songs[0]->Song && clip.songs[1]->Song);
            QVERIFY(Paste1(form)->isEnabled());
            QVERIFY(!Delete1(form)->isEnabled());  // never on the main HOG
            QTest::keyClick(musicList(form), Qt::Key_Delete);
            // The key must do as little as the disabled command: all five songs are still there.
            QCOMPARE(source.doc->songs().size(), std::size_t(5));
        }
        // The clipboard is the program's: hand its songs to the other workspace's.
        for (const auto& s : source.ws.clipboard().songs)
            target.ws.clipboard().songs.push_back(std::make_unique<yax::TMusic>(*s));
        target.ws.clipboard().ClipboardKind = 'M';

        TMusicForm form(nullptr, *target.doc, target.ws);
        QVERIFY(Paste1(form)->isEnabled());
        Paste1(form)->trigger();
        auto& songs = target.doc->songs();
        auto& entries = target.doc->entries();
        // One song before, two pasted, one of the same name replaced: two remain. The entries go
        // from two to three, with other.txt now first, because the replaced one was removed and
        // both new ones were added at the end.
        QCOMPARE(songs.size(), std::size_t(2));
        QCOMPARE(songs[0]->Name, std::string("game01.hmp"));
        QCOMPARE(songs[1]->Name, std::string("game02.hmp"));
        QCOMPARE(entries.size(), std::size_t(3));
        QCOMPARE(entries[0]->Name, std::string("other.txt"));
        QCOMPARE(entries[1]->Name, std::string("game01.hmp"));
        QCOMPARE(entries[1]->SourcePath, std::string("dummy"));
        QCOMPARE(entries[2]->Name, std::string("game02.hmp"));
        // The length tells the two songs of the same name apart: three seconds for the pasted one,
        // eight for the old one.
        QCOMPARE(songs[0]->Seconds, 3);  // the pasted one, not the one that was there
        QVERIFY(target.doc->isModified());
        QCOMPARE(lines(musicList(form)),
                 QStringList({"Level theme 1\t0:03\tgame01.hmp\tR", "Level theme 2\t1:05\tgame02.hmp\tR"}));
        QCOMPARE(musicList(form)->selectedRows(), QList<int>({0}));
    }

    void deleteInADocumentRemovesSongsAndTheirEntries() {
        Fixture fx(false);
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        TMusicForm form(nullptr, *fx.doc, fx.ws);
        showCategory(form, 2);
        // The rows are found by name, since the list is not in the order of the HOG.
        selectRows(form, {rowNamed(form, "aa.hmp"), rowNamed(form, "zz.hmp")});
        QVERIFY(Delete1(form)->isEnabled());
        Delete1(form)->trigger();
        QCOMPARE(lines(musicList(form)), QStringList({"Unidentified song\t0:05\tsong05.hmq\t"}));
        // Five songs less two. The document's songs and its entries are separate lists, so each is
        // checked; the entries left keep their order, with readme.txt still among them.
        QCOMPARE(fx.doc->songs().size(), std::size_t(3));
        QStringList names;
        for (const auto& e : fx.doc->entries()) names << q(e->Name);
        QCOMPARE(names, QStringList({"game02.hmp", "readme.txt", "game01.hmp", "song05.hmq"}));
        QVERIFY(fx.doc->isModified());
        // The selection moves to the line that is left, so the commands, and the second Delete
        // below, have a song to work on.
        QCOMPARE(int(musicList(form)->selectedRows().size()), 1);
        // The last one: an empty list offers nothing, not even Copy or Delete.
        Delete1(form)->trigger();
        // Only the category is empty now; the two level songs are still in the document.
        QCOMPARE(musicList(form)->count(), 0);
        QVERIFY(noCommandEnabled(form));
        QVERIFY(!Copy1(form)->isEnabled() && !Delete1(form)->isEnabled());
        QCOMPARE(int(musicList(form)->selectedRows().size()), 0);
    }

    void theMainWindowOpensItOnTheMainHog() {
        Workspace ws;
        ws.writeMainFilesAndSettings();
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        auto form = startMainForm(ws.options());
        QVERIFY(workspaceOf(*form).mainHog());
        QString title;
        // The starting values are the opposite of what is expected, so the test also fails if the
        // handler never runs. `result` starts at -1 for the same reason.
        bool deleteOffered = true;
        int result = -1;
        whenModal([&](QDialog* d) {
            title = d->windowTitle();
            deleteOffered = d->findChild<QAction*>("Delete1")->isEnabled();
            // The lambda keeps references to locals. They are valid because the dialog ends inside
            // trigger(), before this function goes on.
            QObject::connect(d, &QDialog::finished, [&](int r) { result = r; });
            QTest::keyClick(d, Qt::Key_Escape);
        });
        control<QAction>(*form, "Music2")->trigger();
        // Qt ends a dialog with Rejected on Escape; this window must end with Accepted, so Escape
        // closes it without meaning Cancel.
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(title, "Music Manager - " + workspaceOf(*form).mainHog()->fileName() + "[*]");
        QVERIFY(!deleteOffered);
        QVERIFY(!dlg.log().contains("information: Not available yet."));
    }

    void screenshot() {
        Fixture fx(true);
        ScriptedDialogs dlg;
        ScriptedMusicPlayer player;
        // 185000 ms are 3:05, so at 65400 the handle stands a little over a third of the way along
        // the bar.
        player.length = 185000;
        TMusicForm form(nullptr, *fx.doc, fx.ws);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        mediaPlay(form)->button(TMediaPlayer::btPlay)->click();
        player.position = 65400;
        QTRY_COMPARE(mediaPlayPos(form)->text(), QString("1:05"));
        // The label and the bar are both waited for, so the picture does not catch one of them
        // still at the start.
        QTRY_COMPARE(seekBar(form)->value(), 65400);
        QVERIFY(saveScreenshot(form, "music-manager"));
        // The column heads stand over their columns.
        const QList<int> pieces = musicList(form)->pieceOffsets(musicList(form)->lineText(0));
        const int textLeft = musicList(form)->mapTo(&form, QPoint(0, 0)).x();
        // Both sides are in the form's coordinates: the heading's left edge against the list's
        // left edge plus the offset. Up to 4 pixels either way are allowed.
        QVERIFY(qAbs(Label8(form)->mapTo(&form, QPoint(0, 0)).x() - (textLeft + pieces.value(2))) <= 4);
    }
};

QTEST_MAIN(MusicManagerTest)
#include "MusicManagerTest.moc"

// The Sound Manager on small PIG files: categories and list lines, selection and enabled
// states, Play, Save (one and several), Replace, Adjust volume, Copy, Paste and Delete, the
// filter line, and opening it from the main window.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "AudioOutput.h"
#include "DescSave.h"
#include "DescSoun.h"
#include "DirectoryList.h"
#include "EditorTestSupport.h"
#include "GameSound.h"
#include "Help.h"
#include "ListBoxT.h"
#include "ManagerControls.h"
#include "PigBuilder.h"
#include "PigDoc.h"
#include "ScriptedSoundPlayer.h"
#include "SdlSoundPlayer.h"
#include "SelChg.h"
#include "Settings.h"
#include "SoundWave.h"
#include "Wav.h"
#include "Workspace.h"

using namespace edtest;
using yaxtest::Bytes;

namespace {

// Positions of the Show: buttons, counted from 0 in the order formAsLaidOut checks: Weapons,
// Enemies, Voices, Effects, Doors, Other. Reordering the buttons in the form means changing these
// numbers too.
constexpr int kWeapons = 0, kEnemies = 1, kEffects = 3, kOther = 5;

// laser 1.00 s and missile 0.57 s (weapons), robot1 and robot2 (enemies), alarm 10.00 s and an
// unknown name (other); no effects.
struct Fixture {
    // The member order matters: pigPath is built from dir, and the constructor needs both, and ws,
    // before it can load the PIG. The folder is declared first, so it is destroyed last, after
    // everything that reads the file.
    yaxtest::TempDir dir;
    std::string pigPath = dir.file("descent.pig");
    yaxui::Workspace ws;
    yaxui::PigDoc* main = nullptr;
    yaxui::ScriptedDialogs dlg;
    yaxui::ScriptedSoundPlayer player;

    // Writes the PIG to disk before loading it, so a sound starts with its samples in the file and
    // no DataHandle. Several tests use an empty DataHandle as proof that a sound was left alone.
    Fixture() {
        yaxtest::TestPig pig;
        pig.sounds = {yaxtest::testSound("laser", 11025, 1),  yaxtest::testSound("missile", 6284, 2),
                      yaxtest::testSound("robot1", 300, 3),   yaxtest::testSound("robot2", 200, 4),
                      yaxtest::testSound("alarm", 110250, 5), yaxtest::testSound("zzz", 10, 6)};
        yaxtest::writeFile(pigPath, yaxtest::buildPig(pig));
        ws.setTables(yax::DescTables::load(yaxtest::binDir() + "/yax.dat"));
        main = ws.loadMainPig(q(pigPath));
    }
    // Searches the main PIG unless another document is given, and returns the first sound of that
    // name. The reference is to the document's own object, so tests can change it directly, but it
    // must not be used after that sound has been deleted.
    yax::TSound& sound(const std::string& name, yaxui::PigDoc* doc = nullptr) {
        for (auto& s : (doc ? doc : main)->sounds())
            if (s->Name == name) return *s;
        throw std::runtime_error("no sound " + name);
    }
};

QStringList lines(const TSoundForm& form) { return edtest::lines(*soundList(form)); }

// The order is Play, Save, Replace, Adjust volume, Copy, Delete, and the expected lists below rely
// on it. Paste is left out because it depends on the clipboard and not on the selected lines.
QList<bool> states(const TSoundForm& form) {
    return {BtnPlay(form)->isEnabled(),         BtnSave(form)->isEnabled(), BtnReplace(form)->isEnabled(),
            BtnAdjustVolume(form)->isEnabled(), Copy1(form)->isEnabled(),   Delete1(form)->isEnabled()};
}

// As a click on the first row and Ctrl+clicks on the others.
void selectRows(TSoundForm& form, const QList<int>& rows) {
    // The first row becomes current, then each row is added to the selection, the first one again
    // without effect. The list must not be empty, since first() needs an element.
    soundList(form)->setCurrentRow(rows.first());
    for (int row : rows) soundList(form)->selectRow(row);
}

// Builds a mono 8-bit PCM file with the plain 44-byte header. The offsets that follow from this
// order are used by hostileWavFilesChangeNothing: fmt size at 16, format at 20, channels at 22,
// rate at 24, block align at 32, data size at 40, samples from 44.
Bytes wavFile(std::uint32_t rate, const Bytes& frames) {
    Bytes out = yaxtest::bytesOf("RIFF");
    // A RIFF size leaves out the tag and the size field itself, so it is 44 - 8 = 36 plus the
    // samples; 500 frames give 536.
    yaxtest::appendInt32(out, static_cast<std::int32_t>(36 + frames.size()));
    for (const char* tag : {"WAVE", "fmt "}) {
        const Bytes b = yaxtest::bytesOf(tag);
        out.insert(out.end(), b.begin(), b.end());
    }
    yaxtest::appendInt32(out, 16);
    yaxtest::appendUInt16(out, 1);
    yaxtest::appendUInt16(out, 1);
    yaxtest::appendInt32(out, static_cast<std::int32_t>(rate));
    // Bytes per second equal the sample rate here, because one mono 8-bit frame is one byte. For
    // the same reason the block align below is 1.
    yaxtest::appendInt32(out, static_cast<std::int32_t>(rate));
    yaxtest::appendUInt16(out, 1);
    yaxtest::appendUInt16(out, 8);
    const Bytes data = yaxtest::bytesOf("data");
    out.insert(out.end(), data.begin(), data.end());
    yaxtest::appendInt32(out, static_cast<std::int32_t>(frames.size()));
    out.insert(out.end(), frames.begin(), frames.end());
    return out;
}

}  // namespace

// Each test builds its own Fixture, so documents, clipboard and scripted answers start fresh. The
// save folder, the high-quality setting and the current sound player are reached through free
// functions and outlive a form, so a test that changes one puts it back before it ends.
class DescSounTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setApplicationDisplayName("YAX");
        yaxui::installHelpKey();
    }

    void formAsLaidOut() {
        Fixture f;
        TSoundForm form(nullptr, *f.main, f.ws);
        // The "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it
        // unreplaced, so it belongs in the expected text.
        QCOMPARE(form.windowTitle(), "Sound Manager - " + q(f.pigPath) + "[*]");
        QCOMPARE(yaxui::helpContextOf(&form), 202);
        QCOMPARE(grpShow(form)->title(), QString("Show:"));
        QStringList captions;
        for (int i = 0; i < 6; ++i) captions << showItem(form, i)->text();
        QCOMPARE(captions, (QStringList{"&Weapons", "&Enemies", "&Voices", "E&ffects", "D&oors", "O&ther"}));
        QCOMPARE((QStringList{Label1(form)->text(), Label2(form)->text(), Label3(form)->text(),
                              Label4(form)->text()}),
                 (QStringList{"Description", "Length", "Name", "Rep"}));
        QCOMPARE((QStringList{BtnPlay(form)->text(), BtnSave(form)->text(), BtnReplace(form)->text(),
                              BtnAdjustVolume(form)->text(), BtnOk(form)->text()}),
                 (QStringList{"&Play", "&Save...", "&Replace...", "&Adjust volume...", "&Done"}));
        QVERIFY(BtnPlay(form)->isDefault());
        QCOMPARE(soundList(form)->tabStops(), (QList<int>{128, 160, 200, 248}));
        QCOMPARE(Copy1(form)->text(), QString("&Copy"));
        QCOMPARE(Copy1(form)->shortcut(), QKeySequence("Ctrl+C"));
        QCOMPARE(Paste1(form)->shortcut(), QKeySequence("Ctrl+V"));
        QCOMPARE(Delete1(form)->shortcut(), QKeySequence(Qt::Key_Delete));
        // An empty clipboard offers no Paste; the main PIG no Delete.
        QCOMPARE(states(form), (QList<bool>{true, true, true, true, true, false}));
        QVERIFY(!Paste1(form)->isEnabled());
        // Done closes with OK, Escape too.
        whenModal([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
        // exec() blocks, which is why the Escape is queued before it. If the key did not close the
        // form, whenModal would end it with -1 and this comparison would fail.
        QCOMPARE(form.exec(), int(QDialog::Accepted));
    }

    void linesPerCategoryWithTheLengthColumn() {
        Fixture f;
        TSoundForm form(nullptr, *f.main, f.ws);
        // The fields are description, length, name and a mark that stays empty until the sound is
        // replaced. Lengths are samples divided by 11025: 6284 / 11025 is 0.57. A length below ten
        // gets two leading spaces, while 10.00 gets none.
        QCOMPARE(lines(form),
                 (QStringList{"Laser shot\t  1.00\tlaser\t", "Missile launch\t  0.57\tmissile\t"}));
        QCOMPARE(soundList(form)->selectedRows(), (QList<int>{0}));
        QCOMPARE(int(soundList(form)->selectedRows().size()), 1);
        // Switched as a screen reader's Toggle action does: by its state, without a click.
        showItem(form, kOther)->setChecked(true);
        // Sorted by the whole line without regard to case.
        QCOMPARE(lines(form),
                 (QStringList{"Reactor alarm\t10.00\talarm\t", "Unidentified sound\t  0.00\tzzz\t"}));
        form.setShowItem(kEffects);
        QCOMPARE(soundList(form)->count(), 0);
        QCOMPARE(states(form), (QList<bool>{false, false, false, false, false, false}));
        // The buttons are disabled at this point, so the handlers are called directly. They must
        // cope with an empty list themselves: nothing is played and no box appears.
        form.BtnPlayClick();
        form.BtnSaveClick();
        QVERIFY(f.player.played.empty());
        QVERIFY(f.dlg.shown.isEmpty());
    }

    void twoLinesSelectedLeaveOnlySaveAndCopy() {
        Fixture f;
        auto* patch = f.ws.newPatchDocument();
        TSoundForm form(nullptr, *f.main, f.ws);
        form.setShowItem(kEnemies);
        selectRows(form, {0, 1});
        QCOMPARE(int(soundList(form)->selectedRows().size()), 2);
        // Play, Replace and Adjust volume work on a single sound, so two lines switch them off.
        // Delete is off for another reason: this is the main PIG.
        QCOMPARE(states(form), (QList<bool>{false, true, false, false, true, false}));
        // Nothing selected: the caret line is selected again.
        soundList(form)->setCurrentRow(1);
        // Clearing the selection leaves the caret on row 1, and the form selects that line again.
        // The single-line states therefore come back.
        soundList(form)->clearSelection();
        QCOMPARE(soundList(form)->selectedRows(), (QList<int>{1}));
        QCOMPARE(states(form), (QList<bool>{true, true, true, true, true, false}));
        // In a patch document two lines may be deleted.
        f.ws.clipboard().copySounds(yax::location(f.main->core()), {&f.sound("robot1"), &f.sound("robot2")});
        yax::pasteIntoPatch(f.ws.clipboard(), patch->contents());
        TSoundForm patchForm(nullptr, *patch, f.ws);
        patchForm.setShowItem(kEnemies);
        selectRows(patchForm, {0, 1});
        QCOMPARE(states(patchForm), (QList<bool>{false, true, false, false, true, true}));
    }

    // Three ways to play are counted together: the button, a double click and Enter. The total of
    // 3 at the end also shows that the plain click before the double click played nothing.
    void playByButtonAndDoubleClick() {
        Fixture f;
        TSoundForm form(nullptr, *f.main, f.ws);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool audioCursor = false;
        // The cursor can only be seen while a sound plays, so the scripted player calls this in
        // the middle of playing. Afterwards the override cursor must be gone again.
        f.player.whilePlaying = [&] {
            audioCursor =
                QApplication::overrideCursor() && QApplication::overrideCursor()->pixmap().toImage() ==
                                                      yaxui::audioOnCursor().pixmap().toImage();
        };
        BtnPlay(form)->click();
        QCOMPARE(f.player.played.size(), std::size_t{1});
        // The player receives a complete WAV image, header included, and not bare samples.
        // adjustVolumeOpensAt200AndCancelKeepsTheSound skips that header for this reason.
        QCOMPARE(f.player.played[0],
                 yax::BuildWavImage(yax::location(f.main->core()), nullptr, f.sound("laser")));
        QVERIFY(audioCursor);
        QVERIFY(!QApplication::overrideCursor());
        // Clicking the button would leave the focus on it. The form hands it back to the list, so
        // the arrow keys keep moving through the sounds.
        QVERIFY(soundList(form)->hasFocus());
        const QRect second = soundList(form)->visualRect(soundList(form)->indexOfRow(1));
        QTest::mouseClick(soundList(form)->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(soundList(form)->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(f.player.names.last(), QString("missile"));
        // Enter plays the line too (Play is the default button).
        QTest::keyClick(soundList(form), Qt::Key_Return);
        QCOMPARE(f.player.played.size(), std::size_t{3});
    }

    void saveOneSound() {
        Fixture f;
        TSoundForm form(nullptr, *f.main, f.ws);
        const QString target = q(f.dir.file("out.wav"));
        // The answer is queued before the click, because the file dialog is asked for and answered
        // inside it.
        f.dlg.choose(target);
        BtnSave(form)->click();
        // This refers to an element inside shown, so it is read only before the next dialog is
        // added to that list.
        const yaxui::FileDialogSpec& request = f.dlg.shown.last().file;
        QCOMPARE(f.dlg.shown.last().kind, yaxui::BoxKind::SaveFile);
        QCOMPARE(request.objectName, QString("SaveWAVDlg"));
        QCOMPARE(request.title, QString("Save sound"));
        QCOMPARE(request.filter, QString("Sounds (*.wav)|*.wav"));
        QCOMPARE(request.defaultSuffix, QString("WAV"));
        QCOMPARE(request.fileName, QString("laser.wav"));
        QCOMPARE(yaxtest::readFile(s(target)),
                 yax::BuildWavImage(yax::location(f.main->core()), nullptr, f.sound("laser")));
        // A name that is no plain file name is proposed as one.
        f.sound("laser").Name = "../la:ser";
        f.dlg.cancelNextDialog();
        BtnSave(form)->click();
        // The slash and the colon each become an underscore, while the dots stay: "../la:ser"
        // gives ".._la_ser" plus the extension.
        QCOMPARE(f.dlg.shown.last().file.fileName, QString(".._la_ser.wav"));
        QVERIFY(!f.main->isModified());
    }

    void saveSeveralIntoTheChosenFolder() {
        Fixture f;
        yaxtest::TempDir out;
        // Kept to show at the end that picking a folder in the save form does not move the working
        // directory of the process.
        const QString before = QDir::currentPath();
        TSoundForm form(nullptr, *f.main, f.ws);
        form.setShowItem(kEnemies);
        selectRows(form, {0, 1});
        // With several lines selected, Save opens a TSaveForm that asks for a folder in place of a
        // file dialog. The steps are queued first, because the click does not return until that
        // form closes.
        whenModal([&](QDialog* d) {
            auto* save = qobject_cast<TSaveForm*>(d);
            // A failing QVERIFY leaves only this lambda, not the test. whenModal then closes the
            // form, so the click below still returns.
            QVERIFY(save);
            control<TDirectoryListBox>(save, "saveDirList")->setDirectory(q(out.path()));
            control<QPushButton>(save, "btnOk")->click();
        });
        BtnSave(form)->click();
        QCOMPARE(out.list(), (std::vector<std::string>{"robot1.wav", "robot2.wav"}));
        QCOMPARE(yaxtest::readFile(out.file("robot2.wav")),
                 yax::BuildWavImage(yax::location(f.main->core()), nullptr, f.sound("robot2")));
        QCOMPARE(f.dlg.log(), (QStringList{"information: 2 sounds saved to disk."}));
        QCOMPARE(QDir::currentPath(), before);

        // A save folder that is gone stops before anything is written.
        setSaveDir(q(out.file("gone")));
        whenModal([](QDialog* d) { static_cast<TSaveForm*>(d)->accept(); });
        BtnSave(form)->click();
        QCOMPARE(f.dlg.shown.last().kind, yaxui::BoxKind::Error);
        // Still the two files of the first save, so the missing folder was neither created nor
        // replaced by another one.
        QCOMPARE(out.list().size(), std::size_t{2});
        // Cancel saves nothing.
        const int boxes = f.dlg.shown.size();
        whenModal([](QDialog* d) { control<QPushButton>(d, "btnCancel")->click(); });
        BtnSave(form)->click();
        // An unchanged number of boxes means that Cancel gave neither an error nor the message
        // about saved sounds.
        QCOMPARE(f.dlg.shown.size(), boxes);
        // The save folder does not belong to the Fixture, so without this reset later tests would
        // start with the folder "gone".
        setSaveDir(QString());
    }

    void aWavDroppedOnALineReplacesThatSound() {
        Fixture f;
        TSoundForm form(nullptr, *f.main, f.ws);
        form.setShowItem(kWeapons);
        form.show();
        const std::string wav = f.dir.file("drop.wav");
        yaxtest::writeFile(wav, wavFile(11025, Bytes(500, 90)));
        const std::string text = f.dir.file("notes.txt");
        yaxtest::writeText(text, "x");
        QWidget* viewport = soundList(form)->viewport();
        // Row 1 is missile, while the form starts with row 0 selected. The drop must therefore go
        // by the mouse position and not by the selection.
        const QPoint at = soundList(form)->visualRect(soundList(form)->model()->index(1, 0)).center();
        // Sends the two events a real drag would end in and returns whether the first was
        // accepted. The drop is sent even after a refusal, so the text file also shows that a drop
        // by itself changes nothing. The events only point to data, which has to live until both
        // are handled.
        auto drop = [&](const std::string& path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(q(path))});
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &enter);
            QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &dropped);
            return enter.isAccepted();
        };
        QVERIFY(!drop(text));
        QVERIFY(!f.main->isModified());
        QVERIFY(drop(wav));
        // The line under the drop, without the open dialog.
        QCOMPARE(*f.sound("missile").DataHandle, Bytes(500, 90));
        // The replaced line is now the selected one, although row 0 was selected before the drop.
        QCOMPARE(soundList(form)->selectedRows(), (QList<int>{1}));
        QVERIFY(f.dlg.shown.isEmpty());
        QCOMPARE(f.main->undoStack().undoText(), QString("Replace sound missile"));
    }

    void replaceFromAWavAtTwiceTheRate() {
        Fixture f;
        TSoundForm form(nullptr, *f.main, f.ws);
        // One second at 22050 Hz, alternating between 200 on even frames and 7 on odd ones.
        // Halving the rate by taking every second frame gives 11025 samples that are all 200, so
        // the result shows exactly which frames were taken.
        Bytes frames(22050);
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i] = static_cast<std::uint8_t>(i % 2 ? 7 : 200);
        const std::string wav = f.dir.file("fast.wav");
        yaxtest::writeFile(wav, wavFile(22050, frames));
        f.dlg.choose(q(wav));
        form.setShowItem(kWeapons);
        selectRows(form, {1});  // missile
        BtnReplace(form)->click();
        QCOMPARE(f.dlg.shown.last().file.objectName, QString("OpenWAVDlg"));
        QCOMPARE(f.dlg.shown.last().file.title, QString("Replace sound with:"));
        // The reference is kept across the later Replace calls, so those checks also rely on
        // Replace changing the existing sound object and not putting a new one in its place.
        const yax::TSound& missile = f.sound("missile");
        QCOMPARE(missile.Length, 11025);
        QCOMPARE(missile.DataLength, 11025);
        QCOMPARE(*missile.DataHandle, Bytes(11025, 200));
        // 11025 samples make 1.00 s where the old sound had 0.57, and the last field now carries
        // the R of a replaced sound.
        QCOMPARE(lines(form)[1], QString("Missile launch\t  1.00\tmissile\tR"));
        QCOMPARE(soundList(form)->selectedRows(), (QList<int>{1}));
        QVERIFY(f.main->isModified());

        // High-quality conversion, off by default: its box is remembered and Replace then
        // filters out the 11025 Hz tone that picking turned into a constant.
        QVERIFY(!chkHighQuality(form)->isChecked());
        chkHighQuality(form)->toggle();
        // The box changes the setting at once; the form does not have to be closed first.
        QVERIFY(HighQualitySound());
        f.dlg.choose(q(wav));
        BtnReplace(form)->click();
        QCOMPARE(*missile.DataHandle, yax::ReadWavAsGameSound(wav, true));
        QCOMPARE(missile.Length, 11025);
        // The exact mean is 103.5. Sample 5000 lies far from both ends, where a filter has no full
        // set of neighbours, and the tolerance of 2 leaves room for rounding.
        QVERIFY(std::abs(missile.DataHandle->at(5000) - 103) <= 2);  // the mean of 7 and 200
        // A second form on the same document shows that the box starts from the stored setting.
        TSoundForm again(nullptr, *f.main, f.ws);
        QVERIFY(chkHighQuality(again)->isChecked());
        // Switched off again through the form, because the setting would otherwise stay on for the
        // tests that follow.
        chkHighQuality(again)->toggle();
        QVERIFY(!HighQualitySound());

        // A file that is no WAV is refused with its message and changes nothing.
        f.main->setModified(false);
        const std::string text = f.dir.file("notes.wav");
        yaxtest::writeText(text, std::string(100, 'x'));
        f.dlg.choose(q(text));
        BtnReplace(form)->click();
        QCOMPARE(f.dlg.shown.last().text, q(text) + " is not a WAV sound file");
        QCOMPARE(missile.Length, 11025);
        QVERIFY(!f.main->isModified());
    }

    void hostileWavFilesChangeNothing() {
        Fixture f;
        TSoundForm form(nullptr, *f.main, f.ws);
        const Bytes good = wavFile(11025, Bytes(500, 60));
        // Returns a copy of the good file with the bytes at one offset overwritten. The offsets
        // are those of wavFile, and offset plus byte count must stay within the file, as nothing
        // here grows it.
        auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
            Bytes b = good;
            std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
            return b;
        };
        // Each case spoils one thing in an otherwise valid file: a zero rate, block align or
        // channel count, a data size past the end, a huge fmt size, format code 2 in place of 1
        // for PCM, or a file of 43 bytes, one short of the full header. The told flag says whether
        // a message is expected.
        const struct {
            const char* name;
            Bytes bytes;
            bool told;
        } cases[] = {
            {"rate0.wav", patched(24, {0, 0, 0, 0}), true},
            {"align0.wav", patched(32, {0, 0}), true},
            {"channels0.wav", patched(22, {0, 0}), true},
            {"pastend.wav", patched(40, {0xff, 0xff, 0xff, 0x7f}), true},
            {"hugefmt.wav", patched(16, {0xf0, 0xff, 0xff, 0xff}), true},
            {"adpcm.wav", patched(20, {2, 0}), true},
            {"cut.wav", Bytes(good.begin(), good.begin() + 43), false},  // refused without a word
        };
        const yax::TSound before = f.sound("laser");
        for (const auto& c : cases) {
            const std::string path = f.dir.file(c.name);
            yaxtest::writeFile(path, c.bytes);
            // Emptied for every case, so that entry 0 is the open dialog and entry 1, if there is
            // one, the message about this file.
            f.dlg.shown.clear();
            f.dlg.choose(q(path));
            BtnReplace(form)->click();
            const yax::TSound& laser = f.sound("laser");
            // The length must be the old one and DataHandle still empty. A half-finished Replace
            // would leave samples in memory even if the length happened to match.
            QVERIFY2(laser.Length == before.Length && !laser.DataHandle, c.name);
            QVERIFY2(!f.main->isModified(), c.name);
            QCOMPARE(f.dlg.shown.size() > 1, c.told);  // the open dialog, then what was wrong
            if (c.told) QVERIFY2(f.dlg.shown[1].text.contains(q(path)), qPrintable(f.dlg.shown[1].text));
        }
    }

    void adjustVolumeOpensAt200AndCancelKeepsTheSound() {
        Fixture f;
        TSoundForm form(nullptr, *f.main, f.ws);
        // Alarm is the first of the two lines in this category, and the first line is selected
        // when the category changes.
        form.setShowItem(kOther);  // alarm, 110250 samples still in the PIG file
        QList<int> shownAt;
        whenModal([&](QDialog* d) {
            auto* volume = static_cast<TSelChangeForm*>(d);
            shownAt << control<QSpinBox>(volume, "SpinEdit1")->value();
            // Test plays the scaled sound while the volume form stays open. The Cancel after it
            // must leave the samples in the file and the document unmodified.
            control<QPushButton>(volume, "btnTest")->click();
            control<QPushButton>(volume, "btnCancel")->click();
        });
        BtnAdjustVolume(form)->click();
        yax::TSound& alarm = f.sound("alarm");
        QCOMPARE(alarm.Length, 110250);
        QVERIFY(!alarm.DataHandle);
        QVERIFY(!f.main->isModified());
        // The test played the sound scaled at 200 percent.
        QCOMPARE(f.player.played.size(), std::size_t{1});
        // The location of the PIG is passed along because alarm's samples are still in that file.
        // This must be computed now, before OK puts the scaled samples into the sound.
        const Bytes scaled = yax::ScaleSoundVolume(yax::location(f.main->core()), 200, alarm);
        // Drops the 44 header bytes of the WAV image to compare the samples alone.
        QCOMPARE(Bytes(f.player.played[0].begin() + 44, f.player.played[0].end()), scaled);

        whenModal([&](QDialog* d) {
            auto* volume = static_cast<TSelChangeForm*>(d);
            shownAt << control<QSpinBox>(volume, "SpinEdit1")->value();
            control<QPushButton>(volume, "btnOk")->click();
        });
        BtnAdjustVolume(form)->click();
        // The form opens at 200 both times, so a cancelled adjustment leaves no other value
        // behind.
        QCOMPARE(shownAt, (QList<int>{200, 200}));
        // The scaled copy is cut to 65500 samples. That is why the line below shows 65500 / 11025
        // = 5.94 s where alarm had 10.00.
        QCOMPARE(alarm.Length, 65500);
        QCOMPARE(alarm.DataLength, 65500);
        QCOMPARE(*alarm.DataHandle, scaled);
        QCOMPARE(soundWave(form)->samples(), scaled);  // the wave shows the new volume
        QCOMPARE(lines(form)[0], QString("Reactor alarm\t  5.94\talarm\tR"));
        QVERIFY(f.main->isModified());
    }

    void copyPasteAndDelete() {
        Fixture f;
        auto* patch = f.ws.newPatchDocument();
        {
            TSoundForm form(nullptr, *f.main, f.ws);
            form.setShowItem(kEnemies);
            selectRows(form, {0, 1});
            // The form that copied is destroyed at the end of this block. The clipboard belongs to
            // the workspace, so the patch form can still paste from it.
            Copy1(form)->trigger();
            QCOMPARE(f.ws.clipboard().ClipboardKind, 'S');
            QCOMPARE(f.ws.clipboard().sounds.size(), std::size_t{2});
            QVERIFY(Paste1(form)->isEnabled());
        }
        TSoundForm patchForm(nullptr, *patch, f.ws);
        QVERIFY(Paste1(patchForm)->isEnabled());
        Paste1(patchForm)->trigger();
        Paste1(patchForm)->trigger();  // the second paste replaces the first
        QCOMPARE(patch->sounds().size(), std::size_t{2});
        // In the main PIG these samples are still in the file, but the pasted sound holds them in
        // memory, so the patch does not depend on a file offset.
        QCOMPARE(*f.sound("robot1", patch).DataHandle, yaxtest::pattern(300, 3));
        QVERIFY(patch->isModified());
        patchForm.setShowItem(kEnemies);
        QCOMPARE(lines(patchForm),
                 (QStringList{"Robot alert chirp\t  0.02\trobot2\tR", "Robot growl\t  0.03\trobot1\tR"}));
        // Row 1 is robot1, because "Robot alert chirp" sorts before "Robot growl".
        selectRows(patchForm, {1});
        Delete1(patchForm)->trigger();
        QCOMPARE(patch->sounds().size(), std::size_t{1});
        QCOMPARE(patch->sounds()[0]->Name, std::string("robot2"));
        QCOMPARE(lines(patchForm), (QStringList{"Robot alert chirp\t  0.02\trobot2\tR"}));

        // Pasting into the main PIG replaces by name and appends; deleting there is not offered.
        TSoundForm mainForm(nullptr, *f.main, f.ws);
        Paste1(mainForm)->trigger();
        // Still six: the two old robot sounds are removed and the pasted ones go to the end. The
        // order becomes laser, missile, alarm, zzz, robot2, robot1, which puts the pasted sounds
        // at 4 and 5.
        QCOMPARE(f.main->sounds().size(), std::size_t{6});
        // The clipboard holds the lines top to bottom: robot2 ("Robot alert chirp"), then robot1.
        QCOMPARE(f.main->sounds()[4]->Name, std::string("robot2"));
        QCOMPARE(f.main->sounds()[5]->Name, std::string("robot1"));
        QVERIFY(f.main->sounds()[5]->isReplaced());
        mainForm.setShowItem(kEnemies);
        selectRows(mainForm, {0});
        QVERIFY(!Delete1(mainForm)->isEnabled());
        // The action is disabled, so the handler is called directly. It must refuse by itself, and
        // the count stays at six.
        mainForm.Delete1Click();
        QCOMPARE(f.main->sounds().size(), std::size_t{6});
    }

    void copyWithNothingSelectedEmptiesTheClipboard() {
        Fixture f;
        f.ws.clipboard().copySounds(yax::location(f.main->core()), {&f.sound("laser")});
        TSoundForm form(nullptr, *f.main, f.ws);
        form.setShowItem(kEffects);
        // Copy is disabled in an empty category, so its handler is called directly. It takes over
        // the empty selection, and the laser that was copied before is gone.
        form.Copy1Click();
        QCOMPARE(f.ws.clipboard().ClipboardKind, ' ');
        QCOMPARE(f.ws.clipboard().size(), std::size_t{0});
        QVERIFY(Paste1(form)->isEnabled());
        form.Paste1Click();
        QCOMPARE(f.main->sounds().size(), std::size_t{6});
        QVERIFY(f.main->isModified());
    }

    void filterLineOnNameOrDescription() {
        Fixture f;
        TSoundForm form(nullptr, *f.main, f.ws);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setShowItem(kEnemies);
        QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(edtFilter(form)->hasFocus());
        // Matches the description only, as the name is robot1. The filter works within the chosen
        // category, and the match becomes the selected line, which keeps Play enabled.
        QTest::keyClicks(edtFilter(form), "growl");
        QCOMPARE(lines(form), (QStringList{"Robot growl\t  0.03\trobot1\t"}));
        QCOMPARE(int(soundList(form)->selectedRows().size()), 1);
        QVERIFY(BtnPlay(form)->isEnabled());
        // Matches the name robot2 in spite of the capitals.
        edtFilter(form)->setText("ROBOT2");
        QCOMPARE(lines(form), (QStringList{"Robot alert chirp\t  0.02\trobot2\t"}));
        edtFilter(form)->setText("nothing like it");
        QCOMPARE(soundList(form)->count(), 0);
        QVERIFY(!BtnSave(form)->isEnabled());
        // Escape empties a filled filter first, then closes.
        edtFilter(form)->setFocus();
        // Two lines in the list again show that Escape emptied the filter, and the visible form
        // shows that the same key press did not also close it.
        QTest::keyClick(edtFilter(form), Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QCOMPARE(soundList(form)->count(), 2);
    }

    void escapeEndsASoundOnTheRealPlayer() {
        Fixture f;
        // SDL's disk driver writes the sound to a file, so the real player runs without a device.
        // SDL reads these variables when audio is opened, so they are set before the shared output
        // is requested.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QByteArray::fromStdString(f.dir.file("captured.raw")));
        QString whyNot;
        {
            auto output = yaxui::AudioOutput::shared(&whyNot);
            if (!output) QSKIP(qPrintable("no disk audio: " + whyNot));
            yaxui::SdlSoundPlayer real(output);
            // Returns the player in use until now. It is put back before the block ends, because
            // real is destroyed there and must not remain the current player.
            yaxui::SoundPlayer* before = yaxui::setSoundPlayer(&real);
            TSoundForm form(nullptr, *f.main, f.ws);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.setShowItem(kOther);  // alarm, 10 s
            // Started before the click, since Play does not return until the sound is over. The
            // key arrives 150 ms into a 10 s sound.
            QTimer::singleShot(150, [&] { QTest::keyClick(soundList(form), Qt::Key_Escape); });
            QElapsedTimer clock;
            clock.start();
            BtnPlay(form)->click();
            // Far below the 10 s the sound lasts, so only the Escape can have ended it this early.
            // The same key must leave the form open.
            QVERIFY(clock.elapsed() < 5000);
            QVERIFY(!real.isPlaying());
            QVERIFY(form.isVisible());
            yaxui::setSoundPlayer(before);
        }
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    void theWaveformFollowsTheSelection() {
        Fixture f;
        // laser: half a second of silence, then full-scale samples that clip.
        Bytes samples(11025, 128);
        // Samples 0 to 5511 stay at 128, the silent middle value. From 5512 on, even positions
        // hold 255 and odd ones 0, the two ends of the 8-bit range.
        for (std::size_t i = 5512; i < samples.size(); ++i) samples[i] = i % 2 ? 0 : 255;
        f.sound("laser").DataHandle = samples;
        TSoundForm form(nullptr, *f.main, f.ws);
        yaxui::SoundWave& wave = *soundWave(form);
        QCOMPARE(wave.samples(), samples);
        // Two columns split the 11025 samples at 5512, just where the silence ends, so the first
        // is flat at 128 without clipping and the second spans 0 to 255.
        const auto halves = wave.envelope(2);
        QCOMPARE(halves.size(), std::size_t{2});
        QCOMPARE((QList<int>{halves[0].low, halves[0].high, halves[0].clipped}), (QList<int>{128, 128, 0}));
        QCOMPARE((QList<int>{halves[1].low, halves[1].high, halves[1].clipped}), (QList<int>{0, 255, 1}));
        // All samples after the silence count as clipped, at either end of the range: 11025 - 5512
        // = 5513.
        QCOMPARE(wave.clippedCount(), 5513);
        QCOMPARE(wave.peakPercent(), 100);
        QVERIFY(wave.accessibleDescription().startsWith("laser: peak 100%"));
        // More columns than samples: each column still shows a sample.
        form.setShowItem(kOther);
        selectRows(form, {1});  // zzz, 10 samples from the PIG file
        QCOMPARE(wave.samples(), yaxtest::pattern(10, 6));
        QCOMPARE(wave.envelope(40).size(), std::size_t{40});
        // Forty columns share ten samples, so column 39 falls on sample 39 * 10 / 40 = 9, the last
        // one.
        QCOMPARE(wave.envelope(40)[39].high, yaxtest::pattern(10, 6)[9]);

        selectRows(form, {0, 1});
        QVERIFY(wave.samples().empty());
        QCOMPARE(wave.note(), QString("2 sounds selected"));
        form.setShowItem(kEffects);
        QVERIFY(wave.samples().empty());

        // A PIG file cut short: selecting shows no wave and no error box; Play reports the file.
        yaxtest::writeFile(f.pigPath, Bytes(16, 0));
        form.setShowItem(kOther);
        QVERIFY(wave.samples().empty());
        QVERIFY(wave.note().contains("alarm"));
        QVERIFY(f.dlg.shown.isEmpty());
        BtnPlay(form)->click();
        QCOMPARE(f.dlg.shown.size(), 1);
        QCOMPARE(f.dlg.shown[0].kind, yaxui::BoxKind::Error);
        QVERIFY(f.dlg.shown[0].text.contains(q(f.pigPath)));
    }

    void withoutADeviceTheBoxSayingWhyTakesInput() {
        Fixture f;
        TSoundForm form(nullptr, *f.main, f.ws);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The box is answered by the user: nothing may hold back their keys or show the sound cursor.
        struct Answering : yaxui::ScriptedDialogs {
            QLineEdit* probe = nullptr;
            bool cursorShown = false;
            QString typed;
            // Stands in for a user in front of the open box: it records whether an override cursor
            // is set, then types a letter into the filter line. A key held back by the playing
            // code would leave typed empty.
            void information(const QString& text, int helpContext) override {
                ScriptedDialogs::information(text, helpContext);
                cursorShown = QApplication::overrideCursor() != nullptr;
                QTest::keyClick(probe, Qt::Key_Q);
                typed = probe->text();
            }
        } answering;
        answering.probe = edtFilter(form);
        yaxui::SilentSoundPlayer silent("no device here");
        yaxui::SoundPlayer* before = yaxui::setSoundPlayer(&silent);
        BtnPlay(form)->click();
        // The typed "q" matches no weapon, so the list is empty and Play disabled. Clearing the
        // filter brings a selected line back; without it the second click would do nothing and
        // prove nothing.
        edtFilter(form)->clear();
        BtnPlay(form)->click();  // told once
        // The earlier player is put back before silent goes out of scope.
        yaxui::setSoundPlayer(before);
        QCOMPARE(answering.log(), (QStringList{"information: no device here"}));
        QVERIFY(!answering.cursorShown);
        QCOMPARE(answering.typed, QString("q"));
        // The boxes went to answering, the scripted dialogs created last, and none reached those
        // of the Fixture.
        QVERIFY(f.dlg.shown.isEmpty());
    }

    void openedFromTheMainWindow() {
        Workspace ws;
        ws.writeMainFiles();
        // The ini file names the main PIG and HOG, so the main window has a PIG for the Sound
        // Manager to open.
        ws.writeIni("[Descent Files]\nMainPIG=" + ws.dir.file("descent.pig") +
                    "\nMainHOG=" + ws.dir.file("descent.hog") + "\n");
        yaxui::ScriptedDialogs dlg;
        auto main = startMainForm(ws.options());
        QString title;
        // Only reads the title; whenModal closes the form afterwards, which lets trigger() return.
        whenModal([&](QDialog* d) { title = d->windowTitle(); });
        main->findChild<QAction*>("Sounds2")->trigger();
        QCOMPARE(title, "Sound Manager - " + ws.path("descent.pig") + "[*]");
    }

    void screenshot() {
        Fixture f;
        f.sound("robot1").DataHandle = Bytes(300, 128);
        TSoundForm form(nullptr, *f.main, f.ws);
        form.setShowItem(kEnemies);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Succeeds without writing anything when no screenshot folder is set, so an ordinary run
        // only checks that the form can be shown.
        QVERIFY(saveScreenshot(form, "sound-manager"));
    }
};

// Supplies main() with a QApplication. The .moc file is included below because a class with
// Q_OBJECT that is defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(DescSounTest)
#include "DescSounTest.moc"

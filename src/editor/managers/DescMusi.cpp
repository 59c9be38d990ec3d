// DescMusi: the Music Manager (TMusicForm).
#include "DescMusi.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

#include "ClipboardCommands.h"
#include "Controls.h"
#include "DescPort.h"
#include "DescSave.h"
#include "HistoryActions.h"
#include "HogDoc.h"
#include "HourGlass.h"
#include "ListBoxT.h"
#include "ListLines.h"
#include "Midi.h"
#include "QtText.h"
#include "ResourceClipboard.h"
#include "ResourceExport.h"
#include "ResourceListPanel.h"
#include "ResourceRevert.h"
#include "ScreenFit.h"
#include "SelChg.h"
#include "Settings.h"
#include "SongEdit.h"
#include "UserOperation.h"
#include "Workspace.h"

using yaxui::dialogs;
using yaxui::FileDialogSpec;
using yaxui::HourGlass;
using yaxui::MusicState;

namespace {

constexpr int kHelpContext = 203;
// The order is that of the Show buttons made in buildControls. Each letter is compared with the
// category that yax::songCategory gives a row, so the two sets of letters have to agree.
constexpr char kCategories[3] = {'L', 'I', '?'};  // the items of grpShow
constexpr int kAdjustStartPercent = 200;
const char* const kSongText = "YAX 1.0";  // carried by every MIDI file made of a song

using yaxui::qstr;
// 0 shows 0:00, 65,400 ms 1:05, 600,000 ms 10:00.
QString positionText(std::int64_t ms) {
    // Both divisions cut the fraction off, so 1,999 ms still shows 0:01. Minutes are not turned
    // into hours: 3,600,000 ms shows 60:00.
    return QString("%1:%2").arg(ms / 60000).arg((ms / 1000) % 60, 2, 10, QChar('0'));
}
using yaxui::str;

// The form is laid out for a font whose dialog base units are 7 x 13 pixels; other fonts
// stretch it so that every text keeps its room.
struct Scale {
    double x = 1, y = 1;
    explicit Scale(const QFont& font) {
        // Neither factor goes below 1, so a smaller font leaves the form at its designed size. A
        // font with units of 8 x 16 gives x = 1.143 and y = 1.231: a button of 113 x 25 becomes
        // 129 x 31 after rounding.
        x = std::max(1.0, TListBoxTabs::dialogBaseUnitX(font) / 7.0);
        y = std::max(1.0, QFontMetrics(font).height() / 13.0);
    }
    int h(int v) const { return static_cast<int>(v * x + 0.5); }
    int v(int v) const { return static_cast<int>(v * y + 0.5); }
    QRect operator()(int left, int top, int width, int height) const {
        return {h(left), v(top), h(width), v(height)};
    }
    QPoint operator()(int left, int top) const { return {h(left), v(top)}; }
};

}  // namespace

FileDialogSpec TMusicForm::OpenMusicDlg() {
    return yaxui::fileDialog(
        "OpenMusicDlg", "Replace music with:",
        "Music (*.mid *.hm?)|*.mid;*.hm?|MIDI Music (*.mid)|*.mid|HMP Music (*.hm?)|*.hm?", kHelpContext,
        "MID");
}
FileDialogSpec TMusicForm::SaveHMPDlg() {
    return yaxui::fileDialog("SaveHMPDlg", "Save music", "HMP files (*.hmp)|*.hmp", kHelpContext, "HMP");
}
FileDialogSpec TMusicForm::SaveMIDDlg() {
    return yaxui::fileDialog("SaveMIDDlg", "Save music", "MIDI files (*.mid)|*.mid", kHelpContext, "MID");
}

TMusicForm::TMusicForm(QWidget* owner, yaxui::HogDoc& doc, yaxui::Workspace& workspace)
    : QDialog(owner), doc_(doc), workspace_(workspace), Editable(!doc.isMain()) {
    // Taken once when the form opens. Playing, saving, copying and adjusting a song pass this path
    // on so that the song's data can be found.
    hogPath_ = str(doc.fileName());
    buildControls();
    yaxui::showInTitle(*this, doc, "Music Manager - ");
    SetTabStops(musicList, {yax::kSongListTabStops.begin(), yax::kSongListTabStops.end()});

    // A row carries its text, the song record behind it and the category letter by which the Show
    // group picks rows. Without the game tables neither text nor category can be worked out, so
    // the list stays empty.
    musicList->lines()->setBuilder([this] {
        QVector<yaxui::ResourceListModel::Row> rows;
        const yax::DescTables* tables = workspace_.tables();
        if (!tables) return rows;
        for (const auto& song : doc_.songs())
            rows.push_back(
                {qstr(yax::songListLine(*tables, *song)), song.get(), {}, yax::songCategory(*tables, *song)});
        return rows;
    });
    // The builder is set before the model starts to follow the document, and both come before the
    // first Show button is checked, because its handler already counts the rows.
    musicList->lines()->follow(&doc_);
    // Rows made again are other rows: nothing of them is loaded in the player.
    connect(musicList->lines(), &QAbstractItemModel::modelReset, this, [this] { LastIndex = -1; });

    showSoundFont();
    showItems[0]->setChecked(true);  // runs the Show handler: the Levels songs
    Timer1->start();
}

// The timer and the player are child objects and are destroyed only after this body, by the base
// class. Stopping them here keeps a tick or a playing song from reaching a form that is half gone.
TMusicForm::~TMusicForm() {
    Timer1->stop();
    mediaPlay->close();
}

// Creates the controls and connects them, and loads no songs. The constructor calls it first,
// since the title, the tab stops and the row builder work on what is made here.
void TMusicForm::buildControls() {
    setObjectName("MusicForm");
    setProperty("helpContext", kHelpContext);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const Scale at(font());
    setFixedSize(at.h(553), at.v(351));
    yaxui::fitToScreenWhenShown(*this);

    listPanel_ = new yaxui::ResourceListPanel(this, "musicList", "Songs");
    grpShow = listPanel_->addShowGroup(
        {{"&Levels", kCategories[0]}, {"&Intermission", kCategories[1]}, {"O&ther", kCategories[2]}},
        "grpShowItem");
    grpShow->setGeometry(at(8, 8, 113, 73));
    grpShow->layout()->setContentsMargins(8, 2, 4, 4);
    grpShow->layout()->setSpacing(0);
    // The button ids run from 0 in the order of the group's items, so showItems[i] belongs to
    // kCategories[i].
    for (int i = 0; i < 3; ++i) showItems[i] = static_cast<QRadioButton*>(listPanel_->showItems()->button(i));
    connect(listPanel_, &yaxui::ResourceListPanel::shownItemChanged, this,
            yaxui::userOperation([this] { grpShowClick(); }));

    yaxui::label(this, "mediaPlayText", "Time:", at(32, 94));
    mediaPlayPos = yaxui::label(this, "mediaPlayPos", "0:00", at(72, 94));
    mediaPlayPos->setMinimumWidth(at.h(48));
    showTime(0);
    mediaPlay = new TMediaPlayer(this);
    mediaPlay->setObjectName("mediaPlay");
    mediaPlay->setGeometry(at(8, 112, 113, 25));
    connect(mediaPlay, &TMediaPlayer::clicked, this, [this](TMediaPlayer::Button b) { mediaPlayClick(b); });
    connect(mediaPlay, &TMediaPlayer::notify, this, [this] { mediaPlayNotify(); });

    // Under the list and the buttons, as wide as both: the longer the bar, the finer a drag.
    seekBar = new QSlider(Qt::Horizontal, this);
    seekBar->setObjectName("seekBar");
    seekBar->setAccessibleName("Position");
    seekBar->setAccessibleDescription(
        "Where the song plays from; the arrow keys move it a second, "
        "Page Up and Page Down ten seconds");
    seekBar->setToolTip("Position: drag to jump");
    seekBar->setGeometry(at(8, 312, 537, 18));
    seekBar->setFocusPolicy(Qt::StrongFocus);
    seekBar->setSingleStep(1000);
    seekBar->setPageStep(10000);
    // The bar counts in milliseconds, so a single step of 1000 is a second. A maximum of 0 stands
    // for no song to move in; followSong sets the real length, and musicListClick enables the bar
    // only above 0.
    seekBar->setRange(0, 0);
    seekBar->setEnabled(false);
    // A drag jumps when the bar is let go, showing meanwhile where it will land; keys and
    // clicks beside the handle jump at once.
    connect(seekBar, &QSlider::sliderMoved, this, [this](int ms) { showTime(ms); });
    connect(seekBar, &QSlider::sliderReleased, this,
            yaxui::userOperation([this] { seekBarChange(seekBar->value()); }));
    // Changes made by the form itself do not arrive here, because showPosition and followSong
    // block the bar's signals. During a drag the slider is down and the jump is left to
    // sliderReleased, so the player does not seek at each pixel.
    connect(seekBar, &QSlider::valueChanged, this, [this](int ms) {
        if (!seekBar->isSliderDown()) yaxui::runUserOperation([this, ms] { seekBarChange(ms); });
    });

    BtnSaveHMP = yaxui::pushButton(this, "BtnSaveHMP", "&Save &HMP...", at(8, 144, 113, 25));
    BtnSaveHMP->setAccessibleName("Save HMP...");
    BtnSaveMID = yaxui::pushButton(this, "BtnSaveMID", "Save &MIDI...", at(8, 176, 113, 25));
    BtnReplace = yaxui::pushButton(this, "BtnReplace", "&Replace...", at(8, 208, 113, 25));
    BtnAdjustVolume = yaxui::pushButton(this, "BtnAdjustVolume", "&Adjust volume...", at(8, 240, 113, 25));
    BtnOk = yaxui::pushButton(this, "BtnOk", "&Done", at(8, 280, 113, 25));
    BtnOk->setDefault(true);
    // Both letters of "&Save &HMP..." are underlined; the button takes Alt+S, so Alt+H too.
    auto* saveHmpKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_H), this);
    // A shortcut of the form fires whatever the state of the button, so that is tested here.
    // animateClick then goes the same way as a mouse click, through BtnSaveHMPClick.
    connect(saveHmpKey, &QShortcut::activated, BtnSaveHMP, [this] {
        if (BtnSaveHMP->isEnabled()) BtnSaveHMP->animateClick();
    });
    connect(BtnSaveHMP, &QPushButton::clicked, this, yaxui::userOperation([this] { BtnSaveHMPClick(); }));
    connect(BtnSaveMID, &QPushButton::clicked, this, yaxui::userOperation([this] { BtnSaveMIDClick(); }));
    connect(BtnReplace, &QPushButton::clicked, this, yaxui::userOperation([this] { BtnReplaceClick(); }));
    connect(BtnAdjustVolume, &QPushButton::clicked, this,
            yaxui::userOperation([this] { BtnAdjustVolumeClick(); }));
    // Done, Escape and the system menu all end the dialog with OK.
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);

    listPanel_->setGeometry(at(136, 3, 409, 304));
    listPanel_->setHeadings(
        {{"Label6", "Description"}, {"Label7", "Length"}, {"Label8", "Name"}, {"Label9", "Rep"}});
    musicList = listPanel_->list();
    // Enter on a song plays it, as on a sound in the Sound Manager; Done stays the default button
    // everywhere else.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // Return and the keypad's Enter are different keys to Qt, so each gets its own shortcut.
        // The widget context limits both to the time when the list itself has the focus.
        auto* enter = new QShortcut(QKeySequence(key), musicList, nullptr, nullptr, Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            // Goes through the button and not straight to the player, so that mediaPlayClick sets
            // the enabled buttons as for a mouse click.
            if (QToolButton* play = mediaPlay->button(TMediaPlayer::btPlay); play->isEnabled()) play->click();
        });
    }
    musicList->setMultiSelect(true);
    musicList->setSorted(true);
    musicList->setUniformItemSizes(true);
    // The list's click is what the user does to it: a mouse click, or keys that change the selection.
    musicList->installEventFilter(this);
    // This signal also comes when the form selects rows itself, as in selectSong or grpShowClick.
    // keyInput_, kept by eventFilter, lets through only changes made while a key is handled; mouse
    // clicks come by the clicked signal below.
    connect(musicList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (keyInput_) yaxui::runUserOperation([this] { musicListClick(); });
    });
    connect(musicList, &QAbstractItemView::clicked, this, yaxui::userOperation([this] { musicListClick(); }));
    connect(musicList, &QAbstractItemView::doubleClicked, this,
            yaxui::userOperation([this] { musicListDblClick(); }));

    soundFontLabel = new QLabel(this);
    soundFontLabel->setObjectName("soundFontLabel");
    soundFontLabel->setGeometry(at(8, 332, 537, 16));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    PopupMenu1 = yaxui::popupMenu(this, "PopupMenu1");
    clipboardCommands_ = new yaxui::ClipboardCommands(
        this, PopupMenu1, workspace_, 'M',
        {[this] { Copy1Click(); }, [this] { Paste1Click(); }, [this] { Delete1Click(); }});
    yaxui::addHistoryActions(
        this, PopupMenu1, doc_,
        [this] {
            // An empty list is passed on as a null song, so the question whether Revert is
            // possible is asked without reading a row.
            const yax::TMusic* song = musicList->count() > 0 ? currentSong() : nullptr;
            return yaxui::canRevertRecord<yax::TMusic>(Editable, doc_, song);
        },
        [this] {
            yax::TMusic* song = currentSong();
            // Copied before the revert, so that the step's label does not depend on what the
            // record holds afterwards.
            const std::string name = song->Name;
            mediaPlay->stop();
            mediaPlay->close();
            // The player was just closed, so no row counts as loaded; the next musicListClick
            // opens the song again even if it stands in the same row.
            LastIndex = -1;
            // The record is found by its place among all the document's songs, not by its row, as
            // the list is sorted and shows one category. The document gets a step only when
            // something was really reverted.
            if (yax::revertSong(doc_.core(), yaxui::indexIn(doc_.songs(), song)))
                doc_.markChanged("Revert song " + qstr(name));
        });
    PopupMenu1->addSeparator();
    ExportPort1 = PopupMenu1->addAction("E&xport Songs for DXX-Rebirth...");
    ExportPort1->setObjectName("ExportPort1");
    connect(ExportPort1, &QAction::triggered, this,
            yaxui::userOperation([this] { exportSongsForPort(this, workspace_, doc_); }));
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(musicList)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The point comes in the coordinates of the widget that was clicked, so each connection
        // keeps its own w to turn it into a screen position.
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { PopupMenu1->popup(w->mapToGlobal(at)); });
    }

    // Keyboard order: the categories, the player, the commands, the list.
    setTabOrder(showItems[0], mediaPlay->button(TMediaPlayer::btPlay));
    setTabOrder(mediaPlay->button(TMediaPlayer::btPlay), mediaPlay->button(TMediaPlayer::btPause));
    setTabOrder(mediaPlay->button(TMediaPlayer::btPause), mediaPlay->button(TMediaPlayer::btStop));
    setTabOrder(mediaPlay->button(TMediaPlayer::btStop), mediaPlay->button(TMediaPlayer::btPrev));
    setTabOrder(mediaPlay->button(TMediaPlayer::btPrev), seekBar);
    setTabOrder(seekBar, BtnSaveHMP);
    setTabOrder(BtnSaveHMP, BtnSaveMID);
    setTabOrder(BtnSaveMID, BtnReplace);
    setTabOrder(BtnReplace, BtnAdjustVolume);
    setTabOrder(BtnAdjustVolume, BtnOk);
    setTabOrder(BtnOk, musicList);
}

// Notes whether a key is being handled and gives the clipboard commands their keys before the list
// sees them. Other keys go on to the list; if they change the selection, the selectionChanged
// handler finds keyInput_ set and runs musicListClick.
bool TMusicForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == musicList && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        keyInput_ = event->type() == QEvent::KeyPress;
        // The list would take Ctrl+C as its own copy of the line text: the popup menu's keys win.
        if (keyInput_) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (QAction* command :
                 {clipboardCommands_->copy(), clipboardCommands_->paste(), clipboardCommands_->remove()})
                if (command->shortcut() == pressed) {
                    // The commands select rows themselves when they are done, as Delete1Click does
                    // through grpShowClick. With the flag still set, each of those selections
                    // would run musicListClick as well.
                    keyInput_ = false;
                    // The key is swallowed even when its command is disabled; otherwise Ctrl+C
                    // would fall through to the list's own copy of the text.
                    if (command->isEnabled()) command->trigger();
                    return true;
                }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMusicForm::showSoundFont() {
    yaxui::MusicPlayer& player = yaxui::musicPlayer();
    const QString font = player.soundFont();
    if (font.isEmpty()) {
        // No soundfont or no audio device: the tooltip says which.
        auto* silent = qobject_cast<yaxui::SilentMusicPlayer*>(&player);
        soundFontLabel->setText("Songs are silent");
        // The cast gives null when the player is another one than the silent one; the tooltip is
        // then left empty.
        soundFontLabel->setToolTip(silent ? silent->reason() : QString());
        return;
    }
    soundFontLabel->setText("Soundfont: " + QFileInfo(font).fileName());
    soundFontLabel->setToolTip(font);
}

// Gives the row the commands work on. With one row selected it is that row, which need not be the
// current one: with rows 2 and 5 selected, Ctrl+click on 5 deselects it but leaves it current, and
// the answer is 2. With several selected it is the current row.
int TMusicForm::currentLine() const {
    if (SelCount != 1) return musicList->currentRow();
    for (int row = 0; row < musicList->count(); ++row)
        if (musicList->isRowSelected(row)) return row;
    // Reached when SelCount says 1 but no row is selected: the last row is taken, or -1 on an
    // empty list, which currentSong turns into null.
    return musicList->count() - 1;
}

yax::TMusic* TMusicForm::currentSong() const {
    const int line = currentLine();
    return line >= 0 && line < musicList->count() ? musicList->recordAt<yax::TMusic>(line) : nullptr;
}

// The song is looked up by its record, because a change to the document can make the rows again
// and sort them differently. A song that has no row leaves the selection as it is. The old
// selection is cleared first, since the list allows several selected rows.
void TMusicForm::selectSong(const yax::TMusic* song) {
    const int row = musicList->rowOf(song);
    if (row < 0) return;
    musicList->clearSelection();
    musicList->setCurrentRow(row);
    musicList->selectRow(row);
}

// ---- categories and the list ----

void TMusicForm::grpShowClick() {
    // The rows follow the document; the list shows the category's.
    setUpdatesEnabled(false);
    // musicListClick compares row numbers only. Row 0 of Levels and row 0 of Intermission are
    // different songs with the same number, so without this the player would keep the old one.
    LastIndex = -1;
    if (musicList->count() > 0) {
        musicList->setCurrentRow(0);
        musicList->selectRow(0);
        SelCount = 1;
        musicList->setFocus();
        // Updates are turned on again before the song is loaded, so the new rows can be painted
        // while musicListClick opens the song. Both ways out of this method have to turn them on,
        // or the form would stay frozen.
        setUpdatesEnabled(true);
        musicList->viewport()->update();
        musicListClick();
        return;
    }
    // Nothing to copy or delete: a stray Ctrl+C must not empty the clipboard, nor Del mark the
    // file changed.
    SelCount = 0;
    // Paste is left alone: a song can also be pasted while the category shown is empty.
    clipboardCommands_->copy()->setEnabled(false);
    clipboardCommands_->remove()->setEnabled(false);
    mediaPlay->close();
    mediaPlay->setEnabledButtons({});
    // Done after the player is closed, so the bar and the time label no longer show the length and
    // position of the song played before.
    followSong();
    showPosition();
    for (QWidget* w : {static_cast<QWidget*>(mediaPlay), static_cast<QWidget*>(seekBar),
                       static_cast<QWidget*>(BtnSaveHMP), static_cast<QWidget*>(BtnReplace),
                       static_cast<QWidget*>(BtnSaveMID), static_cast<QWidget*>(BtnAdjustVolume)})
        w->setEnabled(false);
    setUpdatesEnabled(true);
}

// Brings the player and the buttons in line with the selection; clicks, selection keys and the
// commands all end here. It counts the selected rows, loads the current line into the player if it
// is not there yet, and enables what fits the count.
void TMusicForm::musicListClick() {
    if (musicList->count() == 0) return;
    SelCount = static_cast<int>(musicList->selectedRows().size());
    // The list is not left without a selection: after a Ctrl+click on the only selected row, the
    // current row is selected again, or the first one when there is no current row (-1 becomes 0).
    if (SelCount == 0) {
        musicList->selectRow(std::max(musicList->currentRow(), 0));
        SelCount = 1;
    }
    clipboardCommands_->copy()->setEnabled(SelCount > 0);
    clipboardCommands_->remove()->setEnabled(SelCount > 0 && Editable);
    // The line in the player is the one the commands take; clicked again it is not made again,
    // but what is enabled follows the selection all the same.
    const int line = currentLine();
    if (line != LastIndex) {
        HourGlass hourGlass;
        mediaPlay->close();
        yax::TMusic* song = currentSong();
        if (!song) return;
        // The song is played from memory as the MIDI file an export would write.
        std::unique_ptr<yax::THMPFile> holder;
        const yax::THMPFile& hmp = yax::songOf(*song, hogPath_, holder);
        mediaPlay->open(yax::MIDIBytes(hmp, kSongText, song->Name), qstr(song->Name));
        mediaPlay->setEnabledButtons(TMediaPlayer::btPlay);
        followSong();
        showPosition();  // the new song stands at its start, whatever the last one had reached
        // Set only once the song is open. If reading or opening it fails with an exception,
        // LastIndex keeps its old value and the line is not taken for loaded.
        LastIndex = line;
    }
    // Playing, replacing and adjusting take exactly one song, while saving takes any number from
    // one up. With three rows selected only the two save buttons stay enabled.
    mediaPlay->setEnabled(SelCount == 1);
    seekBar->setEnabled(SelCount == 1 && seekBar->maximum() > 0);
    BtnSaveHMP->setEnabled(SelCount > 0);
    BtnSaveMID->setEnabled(SelCount > 0);
    BtnReplace->setEnabled(SelCount == 1);
    BtnAdjustVolume->setEnabled(SelCount == 1);
}

// The first click of the pair has already loaded the song through musicListClick, so it only has
// to be started. A double click that leaves the row unselected, as with Ctrl held down, plays
// nothing.
void TMusicForm::musicListDblClick() {
    const int row = musicList->currentRow();
    if (row < 0 || !musicList->isRowSelected(row)) return;
    mediaPlay->setEnabledButtons(TMediaPlayer::btPause | TMediaPlayer::btStop | TMediaPlayer::btPrev);
    mediaPlay->play();
}

// ---- the player ----

void TMusicForm::mediaPlayClick(TMediaPlayer::Button button) {
    switch (button) {
        case TMediaPlayer::btPlay:
            mediaPlay->setEnabledButtons(TMediaPlayer::btPause | TMediaPlayer::btStop | TMediaPlayer::btPrev);
            break;
        case TMediaPlayer::btPause:
            // Pause works as a switch. Unless the mode read here is Paused, Play is offered beside
            // it as a second way to go on; otherwise Play is taken away again.
            if (mediaPlay->mode() != MusicState::Paused)
                mediaPlay->setEnabledButtons(TMediaPlayer::btPlay | TMediaPlayer::btPause |
                                             TMediaPlayer::btStop | TMediaPlayer::btPrev);
            else
                mediaPlay->setEnabledButtons(TMediaPlayer::btPause | TMediaPlayer::btStop |
                                             TMediaPlayer::btPrev);
            break;
        case TMediaPlayer::btStop:
        case TMediaPlayer::btPrev:
            mediaPlay->rewind();
            mediaPlay->setEnabledButtons(TMediaPlayer::btPlay);
            // The timer refreshes the position only while a song plays, so after a rewind the
            // label and the bar have to be set by hand.
            showPosition();
            break;
    }
}

// Runs on the player's own notice, not on a button, and leaves the same state as Stop: the song at
// its start and only Play offered.
void TMusicForm::mediaPlayNotify() {
    mediaPlay->rewind();
    mediaPlay->setEnabledButtons(TMediaPlayer::btPlay);
    showPosition();
}

// The time label says its value to a screen reader too, with what it is.
void TMusicForm::showTime(std::int64_t ms) {
    mediaPlayPos->setText(positionText(ms));
    mediaPlayPos->setAccessibleName("Time " + mediaPlayPos->text());
}

void TMusicForm::Timer1Timer() {
    if (mediaPlay->mode() == MusicState::Playing) showPosition();
}

void TMusicForm::showPosition() {
    if (seekBar->isSliderDown()) return;  // the label shows where the drag will land
    const std::int64_t p = mediaPlay->positionMs();
    showTime(p);
    // Without the blocker, setValue would emit valueChanged and lead to seekBarChange, so the
    // timer would make the player seek to its own position five times a second.
    const QSignalBlocker quiet(seekBar);
    // The smaller value is taken while still in 64 bits, so the cast to int cannot overflow and a
    // position beyond the length leaves the handle at the end.
    seekBar->setValue(static_cast<int>(std::min<std::int64_t>(p, seekBar->maximum())));
}

void TMusicForm::followSong() {
    const std::int64_t length = mediaPlay->lengthMs();
    // A shorter song can push the bar's value down: at 90,000 ms, a new maximum of 60,000 moves it
    // to 60,000. Blocked, that change does not count as a jump by the user.
    const QSignalBlocker quiet(seekBar);
    // A negative length becomes 0, which keeps the bar disabled, and a length beyond the range of
    // int is cut to INT_MAX before the cast.
    seekBar->setRange(0, static_cast<int>(std::clamp<std::int64_t>(length, 0, INT_MAX)));
}

// Does nothing while no song is open. After the jump the label and bar show the position the
// player reports, which need not be exactly the ms asked for.
void TMusicForm::seekBarChange(int ms) {
    if (!mediaPlay->isOpen()) return;
    mediaPlay->seek(ms);
    showPosition();
}

// ---- commands ----

void TMusicForm::saveSongs(bool midi) {
    if (musicList->count() == 0) return;
    if (SelCount == 1) {
        yax::TMusic* song = currentSong();
        FileDialogSpec request = midi ? SaveMIDDlg() : SaveHMPDlg();
        request.directory = workspace_.defaultDir();  // where the other managers' dialogs start
        request.fileName = qstr(yax::proposedSongFileName(*song, midi ? ".mid" : ".hmp"));
        const QString path = dialogs().saveFile(request);
        if (!path.isEmpty()) {
            HourGlass hourGlass;
            if (midi)
                yax::SaveAsMIDI(*song, str(path), hogPath_);
            else
                yax::SaveAsHMP(*song, str(path), hogPath_);
        }
    } else {
        TSaveForm form(this);
        if (form.exec() == QDialog::Accepted) {
            HourGlass hourGlass;
            std::vector<yax::ExportItem> items;
            for (int row : musicList->selectedRows())
                items.push_back(yax::songExportItem(hogPath_, *musicList->recordAt<yax::TMusic>(row), midi));
            // SaveDir() is read only after the form was accepted, so that it gives the folder just
            // chosen.
            const yax::ExportCounts counts = yax::saveResourcesToFolder(str(SaveDir()), items);
            dialogs().information(QString::number(counts.written) + " music files saved to disk.");
        }
    }
    musicList->setFocus();
}

// Puts a song from a file in the place of the current one. The file is checked and read completely
// before the record is touched, and on each way out after the player was closed musicListClick
// loads a song again. A cancelled file dialog leaves even the player as it was.
void TMusicForm::BtnReplaceClick() {
    if (musicList->count() == 0) return;
    yax::TMusic* song = currentSong();
    FileDialogSpec request = OpenMusicDlg();
    request.directory = workspace_.defaultDir();
    const QString path = dialogs().openFile(request);
    if (path.isEmpty()) {
        musicList->setFocus();
        return;
    }
    mediaPlay->setEnabledButtons(TMediaPlayer::btPlay);
    mediaPlay->stop();
    mediaPlay->close();
    // The player is empty now; whatever follows loads the song again.
    LastIndex = -1;
    const std::string file = str(path);
    // A MIDI file that cannot be converted has said why; only a file of neither kind gets this box.
    const yax::MidiCheck midiCheck = yax::checkMIDIFile(file, false);
    const bool midi = midiCheck == yax::MidiCheck::Accepted;
    // The second test is made only for a file that is not MIDI. One that is MIDI but was not
    // accepted gives false for both kinds and ends below without a second message.
    const bool hmp = midiCheck == yax::MidiCheck::NotMidi && yax::IsHMPFile(file, false);
    if (!midi && !hmp) {
        if (midiCheck == yax::MidiCheck::NotMidi) dialogs().information(path + " is not a music file");
        // The record is unchanged here, but the player was emptied above, so the old song is
        // loaded again.
        musicListClick();
        musicList->setFocus();
        return;
    }
    HourGlass hourGlass;
    // Read before the record gives up its song, so a file that fails to read changes nothing.
    std::unique_ptr<yax::THMPFile> newSong = yax::readSongFile(file, midi);
    yax::replaceSong(*song, doc_.entries(), std::move(newSong), true);
    doc_.markChanged("Replace song " + qstr(song->Name));
    // Comes after markChanged, because the list follows the document and may have made its rows
    // again, without the selection or in another order. The record itself stays the same object,
    // so its pointer still finds the row.
    selectSong(song);
    // Selecting the row may already have run musicListClick. Reset once more, so that the call
    // below opens the replaced song even when its row number is the same.
    LastIndex = -1;
    musicListClick();
    musicList->setFocus();
}

void TMusicForm::BtnAdjustVolumeClick() {
    if (musicList->count() == 0) return;
    yax::TMusic* song = currentSong();
    mediaPlay->setEnabledButtons(TMediaPlayer::btPlay);
    mediaPlay->stop();
    // The form's player is released before the volume dialog opens. Whether the user accepts or
    // cancels, the song is loaded again at the end of this method.
    mediaPlay->close();
    LastIndex = -1;
    std::unique_ptr<yax::THMPFile> scaled = AskMusicVolume(this, *song, hogPath_, kAdjustStartPercent);
    // A null result means there is nothing to store: the record keeps its song and the document
    // gets no step.
    if (scaled) {
        yax::replaceSong(*song, doc_.entries(), std::move(scaled), false);
        doc_.markChanged("Adjust volume of song " + qstr(song->Name));
        selectSong(song);
    }
    LastIndex = -1;
    musicListClick();
    musicList->setFocus();
}

void TMusicForm::Copy1Click() {
    yax::TResourceClipboard& clipboard = workspace_.clipboard();
    // The old contents go first, so the clipboard holds just this selection, and with nothing
    // selected it ends up empty.
    clipboard.ClearResourceClipboard();
    if (SelCount > 0) {
        HourGlass hourGlass;
        std::vector<const yax::TMusic*> chosen;
        for (int row : musicList->selectedRows()) chosen.push_back(musicList->recordAt<yax::TMusic>(row));
        clipboard.copySongs(hogPath_, chosen);
    }
    // Called after the songs are in, since it tells the other windows, which then look at the kind
    // and number of items to decide on their own Paste.
    clipboardCommands_->copied();
}

void TMusicForm::Paste1Click() {
    // The lambda runs only when the clipboard holds songs. It is given the document's entries
    // beside its songs, because a song in the file consists of both.
    clipboardCommands_->pasteInto(
        doc_, [this](const auto& clipboard) { yax::pasteIntoHog(clipboard, doc_.entries(), doc_.songs()); },
        "song", "songs");
    // Starts the category afresh with its first row selected and loaded; a pasted song of another
    // category is not seen until that category is chosen.
    grpShowClick();
}

void TMusicForm::Delete1Click() {
    // Tested here too, not only through the enabled state of the action, so that a document opened
    // as the main one cannot lose a song.
    if (!Editable || SelCount == 0) return;
    {
        HourGlass hourGlass;
        const QList<int> rows = musicList->selectedRows();
        std::vector<const yax::TMusic*> doomed;
        // The records are collected before the first deletion, while the row numbers still hold.
        // They are taken from the last row to the first: rows 1, 4 and 6 are deleted as 6, 4, 1.
        for (auto row = rows.crbegin(); row != rows.crend(); ++row)
            doomed.push_back(musicList->recordAt<yax::TMusic>(*row));
        for (const yax::TMusic* song : doomed) yax::deleteSong(doc_.songs(), doc_.entries(), song);
        // One mark after the loop makes the whole deletion a single step, named by the count, such
        // as "Delete 3 songs".
        doc_.markChanged(yaxui::stepName("Delete", doomed.size(), "song", "songs"));
    }
    // The hourglass ended with the block above. This call forgets the loaded row, so the player
    // leaves the deleted song and takes the first one left, or is closed when the category is
    // empty.
    grpShowClick();
}

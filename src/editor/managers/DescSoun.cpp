// DescSoun: the Sound Manager (TSoundForm).
#include "DescSoun.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "ClipboardCommands.h"
#include "Controls.h"
#include "DescSave.h"
#include "Dialogs.h"
#include "FileError.h"
#include "GameSound.h"
#include "HistoryActions.h"
#include "HourGlass.h"
#include "LineDrop.h"
#include "ListBoxT.h"
#include "ListLines.h"
#include "Paths.h"
#include "PigDoc.h"
#include "QtText.h"
#include "ResourceClipboard.h"
#include "ResourceEdit.h"
#include "ResourceExport.h"
#include "ResourceListPanel.h"
#include "ResourceNames.h"
#include "ResourceRevert.h"
#include "ScreenFit.h"
#include "SelChg.h"
#include "Settings.h"
#include "SoundWave.h"
#include "UserOperation.h"
#include "Wav.h"
#include "Workspace.h"

namespace {

// Runs the dialog that lists one document's sounds and plays, exports, replaces, rescales, copies,
// pastes or deletes them. A builder turns doc_.sounds() into rows that hold raw record pointers,
// and the category and filter choose which rows show. A new category or filter leads to
// grpShowClick, which selects the first row; a new selection leads to soundListClick, which
// refreshes selCount_, the buttons and the waveform. Edits change the records first and then call
// doc_.markChanged, which has the rows made again, so row numbers from before an edit must not be
// used after it.
struct Category {
    const char* caption;
    char letter;
};
// The position in this table is the item number setShowItem takes, so 0 is Weapons and 5 is Other.
// The tab order in the constructor also counts on button 5 being the last one.
constexpr Category kCategories[] = {{"&Weapons", 'W'}, {"&Enemies", 'E'}, {"&Voices", 'V'},
                                    {"E&ffects", 'F'}, {"D&oors", 'D'},   {"O&ther", '?'}};

using yaxui::qstr;

// The file name Save proposes: the sound's name, kept to one plain name in the chosen folder.
QString proposedFileName(const yax::TSound& sound) {
    return qstr(yax::plainFileName(yax::soundFileName(sound)));
}

// Shared by Save and Replace, so both offer the same filter; Save adds its proposed file name
// afterwards.
yaxui::FileDialogSpec wavDialog(const char* name, const char* title, const QString& directory) {
    yaxui::FileDialogSpec request = yaxui::fileDialog(name, title, "Sounds (*.wav)|*.wav", 0, "WAV");
    request.directory = directory;
    return request;
}

}  // namespace

// The document and the workspace are kept by reference and must outlive the form. editable_ is
// false for the main PIG and limits Delete and Revert; Play, Save, Replace and Adjust volume do
// not look at it.
TSoundForm::TSoundForm(QWidget* owner, yaxui::PigDoc& doc, yaxui::Workspace& workspace)
    : QDialog(owner), doc_(doc), workspace_(workspace), editable_(!doc.isMain()) {
    setObjectName("SoundForm");
    yaxui::showInTitle(*this, doc, "Sound Manager - ");
    setProperty("helpContext", kHelpContext);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    listPanel_ = new yaxui::ResourceListPanel(this, "soundList", "Sounds");
    std::vector<yaxui::ResourceListPanel::ShowItem> items;
    for (const Category& category : kCategories) items.push_back({category.caption, category.letter});
    grpShow = listPanel_->addShowGroup(items, "grpShow");
    grpShowItems = listPanel_->showItems();
    edtFilter = listPanel_->addFilter("edtFilter", "F&ilter:", "Ctrl+F", "Filter");
    edtFilter->setToolTip("Show only the sounds whose name or description holds this text");
    listPanel_->setHeadings(
        {{"Label1", "Description"}, {"Label2", "Length"}, {"Label3", "Name"}, {"Label4", "Rep"}});
    soundList = listPanel_->list();
    soundList->setMultiSelect(true);
    soundList->setSorted(true);
    SetTabStops(soundList, QList<int>(yax::kSoundListTabStops.begin(), yax::kSoundListTabStops.end()));
    soundWave = new yaxui::SoundWave(this);

    auto button = [this](const char* name, const char* text) { return yaxui::pushButton(this, name, text); };
    BtnPlay = button("BtnPlay", "&Play");
    BtnPlay->setDefault(true);
    BtnSave = button("BtnSave", "&Save...");
    BtnReplace = button("BtnReplace", "&Replace...");
    BtnAdjustVolume = button("BtnAdjustVolume", "&Adjust volume...");
    BtnOk = button("BtnOk", "&Done");
    chkHighQuality = new QCheckBox("&High-quality conversion", this);
    chkHighQuality->setObjectName("chkHighQuality");
    chkHighQuality->setToolTip(
        "Replace resamples the sound with a filter, mixes its channels and dithers it to 8 bits, "
        "instead of picking sample frames");
    // Set before the toggled signal is connected further down, so loading the setting does not
    // write it back.
    chkHighQuality->setChecked(HighQualitySound());

    PopupMenu1 = yaxui::popupMenu(this, "PopupMenu1");
    clipboardCommands_ = new yaxui::ClipboardCommands(
        this, PopupMenu1, workspace_, 'S',
        {[this] { Copy1Click(); }, [this] { Paste1Click(); }, [this] { Delete1Click(); }});
    yaxui::addHistoryActions(
        this, PopupMenu1, doc_,
        [this] { return yaxui::canRevertRecord<yax::TSound>(editable_, doc_, currentSound()); },
        [this] {
            yax::TSound* sound = currentSound();
            // Copied before the revert, so the step's text does not depend on what revertSound
            // does to the record.
            const std::string name = sound->Name;
            if (yax::revertSound(doc_.core(), yaxui::indexIn(doc_.sounds(), sound)))
                doc_.markChanged("Revert sound " + qstr(name));
        });

    // Layout: categories and filter on the left, the list in the middle, the buttons on the right.
    auto* left = new QVBoxLayout;
    left->addWidget(grpShow);
    left->addStretch(1);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    middle->addWidget(listPanel_, 1);
    middle->addSpacing(4);
    middle->addWidget(soundWave);
    auto* right = new QVBoxLayout;
    for (QPushButton* b : {BtnPlay, BtnSave, BtnReplace}) right->addWidget(b);
    right->addWidget(chkHighQuality);
    right->addWidget(BtnAdjustVolume);
    right->addStretch(1);
    right->addWidget(BtnOk);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(left);
    layout->addLayout(middle, 1);
    layout->addLayout(right);
    // Room for every column up to the last tab stop, in whatever font the system gives.
    soundList->setMinimumWidth(soundList->tabStopPixels().last() + 2 * soundList->frameWidth() +
                               style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    // The width follows the layout but never drops below 537: a hint of 500 gives 537, a hint of
    // 600 gives 600. The waveform's own height is added to the fixed part.
    resize(std::max(537, sizeHint().width()), 313 + 40 + soundWave->sizeHint().height());
    yaxui::fitToScreenWhenShown(*this);

    // Each call places its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(grpShowItems->button(5), edtFilter);
    setTabOrder(edtFilter, soundList);
    setTabOrder(soundList, BtnPlay);
    setTabOrder(BtnPlay, BtnSave);
    setTabOrder(BtnSave, BtnReplace);
    setTabOrder(BtnReplace, chkHighQuality);
    setTabOrder(chkHighQuality, BtnAdjustVolume);
    setTabOrder(BtnAdjustVolume, BtnOk);

    connect(listPanel_, &yaxui::ResourceListPanel::shownItemChanged, this,
            yaxui::userOperation([this] { grpShowClick(); }));
    connect(listPanel_, &yaxui::ResourceListPanel::filterChanged, this,
            yaxui::userOperation([this] { grpShowClick(); }));
    // This signal also fires when code changes the selection, so grpShowClick and showChanged can
    // reach soundListClick this way as well as by their own call.
    connect(soundList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            yaxui::userOperation([this] { soundListClick(); }));
    connect(soundList, &QAbstractItemView::doubleClicked, this,
            yaxui::userOperation([this] { soundListDblClick(); }));
    // A scroll area reports this position in viewport coordinates, so it is mapped from the
    // viewport and not from the list.
    connect(soundList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->exec(soundList->viewport()->mapToGlobal(at)); });
    connect(BtnPlay, &QPushButton::clicked, this, yaxui::userOperation([this] { BtnPlayClick(); }));
    connect(BtnSave, &QPushButton::clicked, this, yaxui::userOperation([this] { BtnSaveClick(); }));
    connect(BtnReplace, &QPushButton::clicked, this, yaxui::userOperation([this] { BtnReplaceClick(); }));
    // A WAV file dropped on a line replaces that sound, as Replace does.
    yaxui::acceptLineDrops(soundList, {".wav"}, [this](const QString& path) {
        // The button's state is the test, so a drop obeys the same rule as Replace: exactly one
        // sound selected.
        if (BtnReplace->isEnabled()) yaxui::runUserOperation([&] { replaceWith(path); });
    });
    connect(chkHighQuality, &QCheckBox::toggled, this, [](bool on) { setHighQualitySound(on); });
    connect(BtnAdjustVolume, &QPushButton::clicked, this,
            yaxui::userOperation([this] { BtnAdjustVolumeClick(); }));
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);

    // Each row holds the line's text, the record pointer that recordAt gives back, the name and
    // description for the filter, and the category letter. The document still owns the sounds, so
    // the rows must be made again once a sound is erased.
    soundList->lines()->setBuilder([this] {
        QVector<yaxui::ResourceListModel::Row> rows;
        const yax::DescTables* tables = workspace_.tables();
        // Neither the line nor the category can be made without the description tables, so the
        // list stays empty.
        if (!tables) return rows;
        for (const auto& sound : doc_.sounds())
            rows.push_back({qstr(yax::soundListLine(*tables, *sound)), sound.get(),
                            qstr(sound->Name) + '\n' + qstr(tables->soundDesc(sound->Name).DescText),
                            yax::soundCategory(*tables, *sound)});
        return rows;
    });
    // showChanged counts on this link: it looks up the sound's new row straight after markChanged.
    soundList->lines()->follow(&doc_);

    // Comes last, since filling the list leads to grpShowClick, which uses the buttons, the
    // clipboard commands and the waveform made above.
    setShowItem(0);
}

// Checking the item fills the list; the item already checked is filled again.
void TSoundForm::setShowItem(int item) { listPanel_->showItem(item); }

yax::PigFileLocation TSoundForm::pig() const { return yax::location(doc_.core()); }

// A coarse switch for grpShowClick; when there are rows, soundListClick then sets each button by
// the number of sounds selected.
void TSoundForm::setButtonsEnabled(bool enabled) {
    for (QPushButton* b : {BtnPlay, BtnSave, BtnReplace, BtnAdjustVolume}) b->setEnabled(enabled);
}

// Starts afresh when the set of shown rows has changed. Paste and Delete end here too, so after
// them the first row is selected rather than the former place in the list.
void TSoundForm::grpShowClick() {
    // The rows follow the document; the list shows the category's and the filter's.
    soundList->setUpdatesEnabled(false);
    if (soundList->count() == 0) {
        selCount_ = 0;
        setButtonsEnabled(false);
        clipboardCommands_->copy()->setEnabled(false);
        clipboardCommands_->remove()->setEnabled(false);
        soundWave->clear("No sound shown");
        // Both ways out must turn updates on again, or the list would stop repainting.
        soundList->setUpdatesEnabled(true);
        return;
    }
    // The current row moves first; clearing and selecting afterwards leaves row 0 as the only
    // selected row, whatever the move itself selected.
    soundList->setCurrentRow(0);
    soundList->clearSelection();
    soundList->selectRow(0);
    selCount_ = 1;
    setButtonsEnabled(true);
    // Each change of the filter comes through here, so taking the focus would interrupt the user's
    // typing.
    if (!edtFilter->hasFocus()) soundList->setFocus();
    soundList->setUpdatesEnabled(true);
    soundList->viewport()->update();
    soundListClick();
}

// Brings selCount_, the commands and the waveform into line with the selection. Play, Replace and
// Adjust volume need exactly one sound, Save and Copy at least one, and Delete an editable
// document as well. With three rows selected, Save is the only one of the four buttons left on.
void TSoundForm::soundListClick() {
    if (soundList->count() == 0) return;
    selCount_ = static_cast<int>(soundList->selectedRows().size());
    if (selCount_ == 0) {
        // The list is not left without a selection: the current row is selected again, or row 0
        // when currentRow() is -1. The blocker keeps selectRow from calling this method from
        // within itself.
        const QSignalBlocker quiet(soundList->selectionModel());
        soundList->selectRow(std::max(soundList->currentRow(), 0));
        // With the model's signals blocked the view is not told of the new selection, so the
        // repaint is asked for here.
        soundList->viewport()->update();
        selCount_ = static_cast<int>(soundList->selectedRows().size());
    }
    clipboardCommands_->copy()->setEnabled(selCount_ > 0);
    clipboardCommands_->remove()->setEnabled(selCount_ > 0 && editable_);
    BtnSave->setEnabled(selCount_ > 0);
    for (QPushButton* b : {BtnPlay, BtnReplace, BtnAdjustVolume}) b->setEnabled(selCount_ == 1);
    showWave();
}

void TSoundForm::showWave() {
    yax::TSound* sound = selCount_ == 1 ? currentSound() : nullptr;
    if (!sound) return soundWave->clear(QString("%1 sounds selected").arg(selCount_));
    try {
        const std::vector<std::uint8_t> image = yax::BuildWavImage(pig(), nullptr, *sound);
        // The image is a whole WAV file, so the header is skipped and the Length bytes after it
        // are taken. BuildWavImage must therefore return at least kWavHeaderSize + Length bytes.
        const auto first = image.begin() + static_cast<std::ptrdiff_t>(yax::kWavHeaderSize);
        soundWave->setSamples({first, first + sound->Length}, qstr(sound->Name));
    } catch (const yax::FileError&) {
        // Selecting must not bring up error boxes: Play and Save say what is wrong.
        soundWave->clear("The samples of " + qstr(sound->Name) + " cannot be read");
    }
}

void TSoundForm::soundListDblClick() {
    const int caret = soundList->currentRow();
    // A double-click with Ctrl held can leave the current row unselected, and then nothing is
    // played.
    if (caret >= 0 && soundList->isRowSelected(caret)) BtnPlayClick();
}

// A single selected row wins over the current row; otherwise the current row is used. With row 4
// selected and row 7 current the result is row 4, but with rows 2 and 4 selected it is row 7. An
// empty list gives null. The pointer is borrowed from the document.
yax::TSound* TSoundForm::currentSound() const {
    const QList<int> selected = soundList->selectedRows();
    const int row = selected.size() == 1 ? selected.first() : soundList->currentRow();
    return row >= 0 && row < soundList->count() ? soundList->recordAt<yax::TSound>(row) : nullptr;
}

std::vector<yax::TSound*> TSoundForm::selectedSounds() const {
    std::vector<yax::TSound*> sounds;
    for (int row : soundList->selectedRows()) sounds.push_back(soundList->recordAt<yax::TSound>(row));
    return sounds;
}

void TSoundForm::showChanged(yax::TSound* sound, const QString& verb) {
    doc_.markChanged(verb + qstr(sound->Name));  // the list follows the document and is made again
    // Looked up only after the lines are made again: the list is sorted and the line shows the
    // length, so the sound may have moved.
    const int row = soundList->rowOf(sound);
    soundList->setCurrentRow(row);
    soundList->clearSelection();
    soundList->selectRow(row);
    soundListClick();
}

void TSoundForm::BtnPlayClick() {
    if (soundList->count() == 0) return;
    if (yax::TSound* sound = currentSound()) yaxui::PlayGameSound(pig(), *sound);
    soundList->setFocus();
}

// One sound is saved under a name from the file dialog. Several go to the folder that TSaveForm
// leaves in SaveDir(), with no question about single names.
void TSoundForm::BtnSaveClick() {
    if (soundList->count() == 0) return;
    if (selCount_ != 1) {
        TSaveForm form(this);
        if (form.exec() == QDialog::Accepted) {
            std::vector<yax::ExportItem> items;
            for (yax::TSound* sound : selectedSounds()) items.push_back(yax::soundExportItem(pig(), *sound));
            yax::ExportCounts counts;
            {
                // The inner block ends the HourGlass before the message opens.
                yaxui::HourGlass hourGlass;
                counts = yax::saveResourcesToFolder(SaveDir().toStdString(), items);
            }
            yaxui::dialogs().information(QString::number(counts.written) + " sounds saved to disk.");
        }
    } else if (yax::TSound* sound = currentSound()) {
        yaxui::FileDialogSpec request = wavDialog("SaveWAVDlg", "Save sound", workspace_.defaultDir());
        request.fileName = proposedFileName(*sound);
        const QString path = yaxui::dialogs().saveFile(request);
        if (!path.isEmpty()) yax::SaveSoundWAV(pig(), *sound, path.toStdString());
    }
    soundList->setFocus();
}

void TSoundForm::BtnReplaceClick() { replaceWith(QString()); }

// A cancelled dialog gives an empty path; that, or a file CheckWAVFile turns down, leaves the
// sound as it was and records no step.
void TSoundForm::replaceWith(const QString& dropped) {
    if (soundList->count() == 0) return;
    yax::TSound* sound = currentSound();
    const QString path = dropped.isEmpty()
                             ? yaxui::dialogs().openFile(
                                   wavDialog("OpenWAVDlg", "Replace sound with:", workspace_.defaultDir()))
                             : dropped;
    if (sound && !path.isEmpty() && yax::CheckWAVFile(path.toStdString())) {
        yaxui::HourGlass hourGlass;
        // The file is read and converted in full before replaceSoundData is entered, so an
        // exception while reading leaves the record unchanged.
        yax::replaceSoundData(*sound,
                              yax::ReadWavAsGameSound(path.toStdString(), chkHighQuality->isChecked()));
        showChanged(sound, "Replace sound ");
    }
    soundList->setFocus();
}

void TSoundForm::BtnAdjustVolumeClick() {
    if (soundList->count() == 0) return;
    yax::TSound* sound = currentSound();
    if (!sound) return;
    // An empty result means the dialog was cancelled, and then no step is recorded.
    if (auto samples = AdjustSoundVolume(this, pig(), *sound, kStartPercent)) {
        yax::replaceSoundData(*sound, std::move(*samples));
        showChanged(sound, "Adjust volume of sound ");
    }
    soundList->setFocus();
}

void TSoundForm::Copy1Click() {
    std::vector<const yax::TSound*> chosen;
    if (selCount_ > 0)
        for (yax::TSound* sound : selectedSounds()) chosen.push_back(sound);
    {
        yaxui::HourGlass hourGlass;
        workspace_.clipboard().copySounds(pig(), chosen);
    }
    clipboardCommands_->copied();
}

void TSoundForm::Paste1Click() {
    clipboardCommands_->pasteInto(
        doc_, [this](const auto& clipboard) { yax::pasteIntoPatch(clipboard, doc_.contents()); }, "sound",
        "sounds");
    grpShowClick();
}

void TSoundForm::Delete1Click() {
    // Repeats the condition soundListClick puts on the Delete action, so a direct call cannot
    // delete from the main PIG either.
    if (!editable_ || selCount_ == 0) return;
    {
        yaxui::HourGlass hourGlass;
        // Gathered before the erase, because the selection is read through the rows. After the
        // erase these pointers are dangling and only their number is used.
        const std::vector<yax::TSound*> doomed = selectedSounds();
        yax::SoundList& sounds = doc_.sounds();
        std::erase_if(sounds, [&](const std::unique_ptr<yax::TSound>& s) {
            return std::find(doomed.begin(), doomed.end(), s.get()) != doomed.end();
        });
        // Until this call has the rows made again they still point at destroyed sounds, so nothing
        // may read a record from the list before it.
        doc_.markChanged(yaxui::stepName("Delete", doomed.size(), "sound", "sounds"));
    }
    grpShowClick();
}

// QDialog would answer Escape with reject(); taking the plain key here gives the caller the same
// result as Done.
void TSoundForm::keyPressEvent(QKeyEvent* event) {
    // Done is the cancel button and closes with OK (a filled filter line takes Escape first).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) return accept();
    QDialog::keyPressEvent(event);
}

std::optional<std::vector<std::uint8_t>> AdjustSoundVolume(QWidget* owner, const yax::PigFileLocation& pig,
                                                           const yax::TSound& sound, int startPercent) {
    TSelChangeForm form(owner);
    form.setPercent(startPercent);
    // The form gets a pointer to the caller's sound, which must stay alive until exec() returns.
    form.Sound = &sound;
    form.SoundPig = pig;
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    yaxui::HourGlass hourGlass;
    return yax::ScaleSoundVolume(pig, form.percent(), sound);
}

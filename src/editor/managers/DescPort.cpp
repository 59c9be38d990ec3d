/*
 * Builds the two export dialogs for DXX-Rebirth and runs the commands around them. Each command
 * first checks that there is something to export, then shows its dialog, reads the choices back
 * through the dialog's accessors, and hands them to the yax export functions that write the
 * result. Results saved as a .dxa get their path from chooseTarget, where an empty path means the
 * user backed out; a patch added to a mission's HOG file takes a separate path. The last function
 * is a question asked before a patch is applied to the main PIG itself, and it writes nothing.
 */
#include "DescPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "Dialogs.h"
#include "Edition.h"
#include "FileError.h"
#include "Hog.h"
#include "HogDoc.h"
#include "HourGlass.h"
#include "Paths.h"
#include "PigDoc.h"
#include "PigPatcher.h"
#include "PortExport.h"
#include "Settings.h"
#include "Workspace.h"

using yaxui::Answer;

// The help book's "Playing your changes in DXX-Rebirth".
constexpr int kPortHelpContext = 206;
using yaxui::dialogs;

namespace {

// Both conversions go through UTF-8, so a song name or path put into a control comes back as the
// same std::string.
std::string str(const QString& text) { return text.toStdString(); }
QString qstr(const std::string& text) { return QString::fromStdString(text); }

// The canonical path resolves links and ".." so that two spellings of one folder compare equal. It
// is empty when the folder does not exist.
QString folderOf(const QString& path) { return QFileInfo(path).absoluteDir().canonicalPath(); }

// The game's own folder: where its main PIG and main HOG are. Nothing is put there.
bool inGameFolder(const yaxui::Workspace& workspace, const QString& target) {
    const QString folder = folderOf(target);
    // Either document may be null when none is open. The check for an empty folder matters because
    // canonicalPath gives an empty string for every missing folder, and two missing folders would
    // otherwise count as the same one.
    for (const yaxui::Document* doc : {static_cast<const yaxui::Document*>(workspace.mainPig()),
                                       static_cast<const yaxui::Document*>(workspace.mainHog())})
        if (doc && !folder.isEmpty() && folder == folderOf(doc->fileName())) return true;
    return false;
}

const char* const kGameFolderLeftAlone =
    "The game's own folder is left as it is: DXX-Rebirth finds add-ons in the D1X folder. Choose another "
    "folder.";

// Where an export goes: `name` in the D1X folder (made when missing), or where the user saves it.
QString chooseTarget(const yaxui::Workspace& workspace, const TPortPlaceBox& place, const QString& name,
                     const char* dialogName, const char* title) {
    // An empty result tells the caller to stop without writing: the user declined to replace a
    // file, cancelled the file dialog, or picked the game's own folder.
    QString target;
    if (place.inD1xFolder()) {
        const QString folder = d1xFolder();
        // mkpath also succeeds when the folder is already there, so the throw means it could not
        // be created. The FileError is not caught here and passes through the export command to
        // its caller.
        if (!QDir().mkpath(folder))
            throw yax::FileError(str(folder), "create the folder", "it cannot be made");
        target = QDir(folder).filePath(name);
        // The name in the D1X folder is fixed by the caller, so a file from an earlier export is
        // likely to be there. Any answer but Yes ends the export.
        if (QFileInfo::exists(target) &&
            dialogs().confirmYesCancel(target + " already exists.\rReplace it?") != Answer::Yes)
            return {};
    } else {
        yaxui::FileDialogSpec request =
            yaxui::fileDialog(dialogName, title, "DXX-Rebirth add-ons (*.dxa)|*.dxa", 0, "dxa");
        // The file dialog starts in the D1X folder only if that folder exists, since this branch
        // does not create it; otherwise it starts in the workspace's default folder.
        request.directory = QFileInfo(d1xFolder()).isDir() ? d1xFolder() : workspace.defaultDir();
        request.fileName = name;
        target = dialogs().saveFile(request);
        if (target.isEmpty()) return {};
    }
    // Checked after both branches, so a D1X folder setting that points at the game's folder is
    // refused just like a folder picked by hand.
    if (inGameFolder(workspace, target)) {
        dialogs().information(kGameFolderLeftAlone);
        return {};
    }
    return target;
}

// Only the last suffix is dropped: "my.levels.pig" gives "my.levels". An empty path gives the
// fallback, so a suggested file name never consists of a suffix alone.
QString baseName(const QString& path, const QString& fallback) {
    const QString base = QFileInfo(path).completeBaseName();
    return base.isEmpty() ? fallback : base;
}

}  // namespace

QString d1xFolder() {
    // The setting is read again at each call, so a changed D1X folder applies to the next export
    // without a restart.
    const QString chosen = programSettings().D1XFolder;
    return chosen.isEmpty() ? qstr(yax::defaultD1xFolder()) : chosen;
}

// ---- where the result goes

TPortPlaceBox::TPortPlaceBox(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    grpPut = new QGroupBox("Put the result", this);
    grpPut->setObjectName("grpPut");
    auto* layout = new QVBoxLayout(grpPut);
    rbD1xFolder = new QRadioButton("In the &D1X folder, where DXX-Rebirth finds it: " + d1xFolder(), grpPut);
    rbD1xFolder->setObjectName("rbD1xFolder");
    rbOtherFolder = new QRadioButton("In a folder I &choose", grpPut);
    rbOtherFolder->setObjectName("rbOtherFolder");
    // One button is checked from the start, so inD1xFolder always has a definite answer. The two
    // exclude each other because they share the group box as parent.
    rbD1xFolder->setChecked(true);
    layout->addWidget(rbD1xFolder);
    layout->addWidget(rbOtherFolder);
    outer->addWidget(grpPut);
}

bool TPortPlaceBox::inD1xFolder() const { return rbD1xFolder->isChecked(); }

void TPortPlaceBox::setOtherFolderText(const QString& text) { rbOtherFolder->setText(text); }

namespace {

// OK and Cancel at the foot of a dialog.
void addButtons(QDialog* dialog, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
    // Only Cancel is connected here. Each dialog connects OK itself, because the patch dialog has
    // to check its input before it accepts.
    auto* box = new QDialogButtonBox(dialog);
    ok = box->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("BtnOk");
    ok->setDefault(true);
    cancel = box->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("BtnCancel");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    layout->addWidget(box);
}

// The dialog at its whole preferred size, up to the screen's: Qt's own first size is at most two
// thirds of the screen, and a wrapped text squeezed below its height overlaps what follows it.
void showWhole(QDialog* dialog) {
    QSize size = dialog->sizeHint();
    // The available geometry leaves out task bars and docks, so the buttons at the foot stay
    // reachable on a small screen.
    if (const QScreen* screen = dialog->screen()) size = size.boundedTo(screen->availableGeometry().size());
    dialog->resize(size);
}

}  // namespace

// ---- Export Patch for DXX-Rebirth

TPortPatchForm::TPortPatchForm(QWidget* owner, int gameLevels, const QString& mainHogName) : QDialog(owner) {
    setObjectName("PortPatchForm");
    setProperty("helpContext", kPortHelpContext);
    setWindowTitle("Export Patch for DXX-Rebirth");
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        "DXX-Rebirth loads the patch with each level it plays, so DESCENT.PIG itself stays as it is.", this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* grpLevels = new QGroupBox("Levels that get the patch", this);
    grpLevels->setObjectName("grpLevels");
    auto* levels = new QGridLayout(grpLevels);
    rbGameLevels = new QRadioButton(
        gameLevels > 0 ? QString("The &game's levels (%1 in %2)").arg(gameLevels).arg(mainHogName)
                       : QString("The &game's levels (no main HOG file with levels)"),
        grpLevels);
    rbGameLevels->setObjectName("rbGameLevels");
    rbMissionLevels = new QRadioButton("A &mission's levels:", grpLevels);
    rbMissionLevels->setObjectName("rbMissionLevels");
    edMissionHog = new QLineEdit(grpLevels);
    edMissionHog->setObjectName("edMissionHog");
    edMissionHog->setAccessibleName("Mission HOG file");
    BtnBrowseHog = new QPushButton("&Browse...", grpLevels);
    BtnBrowseHog->setObjectName("BtnBrowseHog");
    chkIntoMission =
        new QCheckBox("&Add the patch to the mission's own HOG file instead of a .dxa", grpLevels);
    chkIntoMission->setObjectName("chkIntoMission");
    levels->addWidget(rbGameLevels, 0, 0, 1, 3);
    levels->addWidget(rbMissionLevels, 1, 0);
    levels->addWidget(edMissionHog, 1, 1);
    levels->addWidget(BtnBrowseHog, 1, 2);
    // Under the mission's line, indented, across the whole group: beside the mission's label it
    // made the dialog wider than a small screen.
    auto* intoMission = new QHBoxLayout;
    intoMission->addSpacing(style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                            style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
    intoMission->addWidget(chkIntoMission, 1);
    levels->addLayout(intoMission, 2, 0, 1, 3);
    layout->addWidget(grpLevels);

    place = new TPortPlaceBox(this);
    layout->addWidget(place);
    addButtons(this, layout, BtnOk, BtnCancel);

    // Without game levels that choice is disabled and the mission's is checked instead, so the
    // dialog never opens with a disabled choice selected.
    rbGameLevels->setEnabled(gameLevels > 0);
    (gameLevels > 0 ? rbGameLevels : rbMissionLevels)->setChecked(true);
    // Listening to one radio button is enough: the two exclude each other, so this one toggles
    // whichever is clicked.
    connect(rbMissionLevels, &QRadioButton::toggled, this, [this] { updateControls(); });
    connect(chkIntoMission, &QCheckBox::toggled, this, [this] { updateControls(); });
    connect(BtnBrowseHog, &QPushButton::clicked, this, [this] { BtnBrowseHogClick(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        // The HOG file is checked before the dialog closes, so the user can correct the path
        // without starting over. Code that runs after acceptance relies on this: when
        // missionLevels() is true, missionHog() named a HOG file at that moment.
        if (missionLevels() && !yax::IsHogFile(str(missionHog()))) {
            dialogs().information(
                (missionHog().isEmpty() ? QString("The mission's HOG file") : missionHog()) +
                " is not a HOG file");
            return;
        }
        accept();
    });
    // The first choice was checked before the signals were connected, so the controls are brought
    // into line by hand. This comes before showWhole because the button text set here affects the
    // preferred size.
    updateControls();
    showWhole(this);
}

bool TPortPatchForm::missionLevels() const { return rbMissionLevels->isChecked(); }
QString TPortPatchForm::missionHog() const { return edMissionHog->text().trimmed(); }
// The check box keeps its tick while it is disabled, so the tick alone does not count: it applies
// only while the mission's levels are chosen.
bool TPortPatchForm::intoMission() const { return missionLevels() && chkIntoMission->isChecked(); }

void TPortPatchForm::BtnBrowseHogClick() {
    yaxui::FileDialogSpec request =
        yaxui::fileDialog("openMissionHogDlg", "Mission HOG file", "HOG files (*.hog)|*.hog");
    request.directory = QFileInfo(missionHog()).absolutePath();
    const QString chosen = dialogs().openFile(request);
    if (chosen.isEmpty()) return;
    edMissionHog->setText(chosen);
    // Picking a file also switches to the mission's levels, and the toggled signal then enables
    // the path field and the check box.
    rbMissionLevels->setChecked(true);
}

void TPortPatchForm::updateControls() {
    // The Browse button is left out because it stays usable with the game's levels chosen: picking
    // a file there switches the choice over.
    for (QWidget* w : {static_cast<QWidget*>(edMissionHog), static_cast<QWidget*>(chkIntoMission)})
        w->setEnabled(missionLevels());
    // Into the mission's HOG: the D1X folder means its missions folder; otherwise the HOG stays where it is.
    place->setOtherFolderText(intoMission() ? "&Only in the mission's HOG file, where it is"
                                            : "In a folder I &choose");
}

// ---- Export Songs for DXX-Rebirth

TPortSongsForm::TPortSongsForm(QWidget* owner, const std::vector<std::string>& plan,
                               const std::vector<std::string>& songs)
    : QDialog(owner), songs_(songs), kept_(plan) {
    setObjectName("PortSongsForm");
    setProperty("helpContext", kPortHelpContext);
    setWindowTitle("Export Songs for DXX-Rebirth");
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        "DXX-Rebirth plays the songs of its list dxx-r.sng in this order. \"The game's own\" plays the song "
        "the game has in that place.",
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* levelsRow = new QHBoxLayout;
    auto* levelsLabel = new QLabel("&Levels with a song of their own:", this);
    spinLevels = new QSpinBox(this);
    spinLevels->setObjectName("spinLevels");
    spinLevels->setRange(1, 99);
    // The level count is what the plan holds beyond the fixed songs: four places more give 4. The
    // maximum is taken before subtracting because the sizes are unsigned, and a plan shorter than
    // the fixed songs would wrap round to a huge number; it gives 1 instead.
    spinLevels->setValue(static_cast<int>(std::max<std::size_t>(plan.size(), yax::kPortFixedSongs + 1) -
                                          yax::kPortFixedSongs));
    levelsLabel->setBuddy(spinLevels);
    levelsRow->addWidget(levelsLabel);
    levelsRow->addWidget(spinLevels);
    levelsRow->addStretch();
    layout->addLayout(levelsRow);
    auto* note = new QLabel("Later levels play these songs again from level 1.", this);
    layout->addWidget(note);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("slotArea");
    // The scroll area resizes its widget, so the slots fill the width and the content grows or
    // shrinks when rows are rebuilt.
    scroll->setWidgetResizable(true);
    slotArea_ = new QWidget(scroll);
    grid_ = new QGridLayout(slotArea_);
    scroll->setWidget(slotArea_);
    // It scrolls: a short screen takes its height from it, not from the rest of the dialog.
    scroll->setMinimumSize(420, 120);
    layout->addWidget(scroll, 1);

    place = new TPortPlaceBox(this);
    layout->addWidget(place);
    addButtons(this, layout, BtnOk, BtnCancel);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Connected after the value is set, so the slots are built just once here, by the direct call
    // below, when grid_ and slotArea_ exist.
    connect(spinLevels, &QSpinBox::valueChanged, this, [this](int levels) { rebuildSlots(levels); });
    rebuildSlots(spinLevels->value());
    showWhole(this);
}

void TPortSongsForm::rebuildSlots(int levels) {
    // The choices must be read before the boxes are deleted below. On the first call there are no
    // boxes yet, so this is empty and kept_ still holds the plan given to the constructor.
    const std::vector<std::string> current = plan();
    // Only the places on show are overwritten, so choices beyond them survive. Going from 5 levels
    // to 2 removes the last three boxes, but their songs stay in kept_ and return when the count
    // goes back to 5. If more boxes were on show than kept_ has places, it is replaced whole and
    // so grows.
    for (std::size_t i = 0; i < current.size() && i < kept_.size(); ++i) kept_[i] = current[i];
    if (kept_.size() < current.size()) kept_ = current;
    // takeAt hands over the layout item but not its widget, so both are deleted. The pointers in
    // slotBoxes dangle from here until the clear below, and plan() must not be called in between.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    slotBoxes.clear();
    const std::size_t count = yax::kPortFixedSongs + static_cast<std::size_t>(levels);
    for (std::size_t slot = 0; slot < count; ++slot) {
        auto* label = new QLabel(qstr(yax::portSongSlotName(slot)) + ":", slotArea_);
        auto* box = new QComboBox(slotArea_);
        box->setObjectName(QString("slot%1").arg(slot));
        box->setAccessibleName(qstr(yax::portSongSlotName(slot)));
        // The first entry carries empty data, which is how plan() reports the game's own song.
        box->addItem("The game's own (" + qstr(yax::portGameSongName(slot)) + ")", QString());
        for (const std::string& song : songs_) box->addItem(qstr(song), qstr(song));
        const std::string chosen = slot < kept_.size() ? kept_[slot] : std::string();
        // findData gives -1 for a song that is not in the list, and the maximum turns that into
        // entry 0, the game's own.
        box->setCurrentIndex(std::max(0, box->findData(qstr(chosen))));
        label->setBuddy(box);
        grid_->addWidget(label, static_cast<int>(slot), 0);
        grid_->addWidget(box, static_cast<int>(slot), 1);
        slotBoxes.push_back(box);
    }
    grid_->setRowStretch(static_cast<int>(count), 1);
}

std::vector<std::string> TPortSongsForm::plan() const {
    std::vector<std::string> places;
    // The item's data is read, not its text, so the label of the first entry never ends up in the
    // plan as a song name.
    for (const QComboBox* box : slotBoxes) places.push_back(str(box->currentData().toString()));
    return places;
}

// ---- the commands

bool exportPatchForPort(QWidget* owner, yaxui::Workspace& workspace, const QString& patchPath) {
    const std::string patch = str(patchPath);
    if (!yax::IsPigFile(patch)) {
        dialogs().error(patchPath + " is not a PIG patch file");
        return false;
    }
    // The main PIG may be missing, in which case the check gets a null pointer in place of its
    // contents.
    yax::PigContents* mainPig = workspace.mainPig() ? &workspace.mainPig()->contents() : nullptr;
    const yax::PortPatchCheck check = yax::checkPatchForPort(yax::ReadPatchFile(patch), mainPig);
    if (check.refused) {
        dialogs().information(qstr(check.message()));
        return false;
    }
    // A refused patch has already ended the export above. What remains are findings the user may
    // accept, and only Yes goes on to the dialog.
    if (!check.clean() &&
        dialogs().confirmYesCancel(qstr(check.message()) + "\r\rExport the patch anyway?") != Answer::Yes)
        return false;

    const yaxui::HogDoc* mainHog = workspace.mainHog();
    const std::vector<std::string> gameLevels =
        mainHog ? yax::portLevelBases(mainHog->core().Entries) : std::vector<std::string>();
    TPortPatchForm form(owner, static_cast<int>(gameLevels.size()),
                        mainHog ? QFileInfo(mainHog->fileName()).fileName() : QString());
    if (form.exec() != QDialog::Accepted) return false;

    if (form.intoMission()) {
        const QString hog = form.missionHog();
        // This path does not go through chooseTarget, so the main HOG needs its own guard, and it
        // must come before the patch is added because that changes the chosen file.
        if (mainHog && yaxui::sameFile(hog, mainHog->fileName())) {
            dialogs().information("The game's own HOG file is left as it is: choose a mission's HOG file.");
            return false;
        }
        yaxui::HourGlass busy;
        yax::addPatchToMissionHog(patch, str(hog));
        if (!form.placeBox().inD1xFolder()) {
            dialogs().information("The patch was added to " + hog + " for each of its levels.");
            return true;
        }
        // The mission is put in the D1X folder only after the patch has gone into its HOG file, so
        // that what is installed includes the patch. The first path returned supplies the folder
        // named in the message.
        const auto written = yax::installForPort(str(hog), str(d1xFolder()));
        dialogs().information("The patch was added to " + hog +
                              " for each of its levels, and the mission put in " +
                              folderOf(qstr(written.front())) + ".");
        return true;
    }

    // For a mission the levels are read from its HOG file only now, after the dialog has confirmed
    // it is one; for the game they are those already counted for the dialog.
    const std::vector<std::string> levels =
        form.missionLevels() ? yax::portLevelBases(yax::ReadHogDirectory(str(form.missionHog())).entries)
                             : gameLevels;
    const QString target = chooseTarget(workspace, form.placeBox(), baseName(patchPath, "patch") + ".dxa",
                                        "savePortPatchDlg", "Export patch for DXX-Rebirth");
    if (target.isEmpty()) return false;
    yaxui::HourGlass busy;
    yax::exportPatchDxa(patch, levels, str(target));
    dialogs().information("Exported the patch for " + QString::number(levels.size()) + " levels to " +
                          target + ".");
    return true;
}

bool exportSongsForPort(QWidget* owner, yaxui::Workspace& workspace, yaxui::HogDoc& hog) {
    if (hog.songs().empty()) {
        dialogs().information(hog.fileName() + " has no songs.");
        return false;
    }
    std::vector<std::string> names;
    for (const auto& song : hog.songs()) names.push_back(song->Name);
    // The dialog starts from the default plan for these songs, and the names offered are in the
    // document's own order.
    TPortSongsForm form(owner, yax::defaultPortSongPlan(hog.songs()).places, names);
    if (form.exec() != QDialog::Accepted) return false;
    yax::PortSongPlan plan;
    plan.places = form.plan();
    const QString target =
        chooseTarget(workspace, form.placeBox(), baseName(hog.fileName(), "songs") + "-songs.dxa",
                     "savePortSongsDlg", "Export songs for DXX-Rebirth");
    if (target.isEmpty()) return false;
    yaxui::HourGlass busy;
    // An untitled document has no file on disk, so an empty path is passed in place of its name;
    // the songs themselves come from the document in memory.
    yax::exportSongsDxa(hog.core().untitled() ? std::string() : str(hog.fileName()), hog.songs(), plan,
                        str(target));
    dialogs().information("Exported the song list dxx-r.sng to " + target + ".");
    return true;
}

Answer askBeforeApplyingForPort(const QString& mainPath, const QString& patchPath) {
    const std::string main = str(mainPath), patch = str(patchPath);
    // Files that are no PIG files are refused by the patcher itself, with its own message.
    if (!yax::IsPigFile(main) || !yax::IsPigFile(patch)) return Answer::No;
    // If DXX-Rebirth would not know the main PIG's size as it is, the patch takes nothing away, so
    // there is no question to ask.
    if (!yax::gameEditionOfFile(yax::GameFileKind::Pig, main).known) return Answer::No;
    yax::PigPatcher patcher(main, patch);
    // The directories are read before the new size is asked for. If that size is also a known one,
    // the answer is No and the patch is applied without a question.
    patcher.readDirectories();
    if (yax::gameEdition(yax::GameFileKind::Pig, patcher.newMainSize()).known) return Answer::No;
    return dialogs().confirm(kPortPatchWarning);
}

// DescOthe: the HOG Manager (THogResForm).
#include "DescOthe.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "ClipboardCommands.h"
#include "Controls.h"
#include "DescMsn.h"
#include "DescSave.h"
#include "Dialogs.h"
#include "HistoryActions.h"
#include "HourGlass.h"
#include "ListBoxT.h"
#include "ListLines.h"
#include "Paths.h"
#include "QtText.h"
#include "ResourceExport.h"
#include "ResourceListPanel.h"
#include "ResourceRevert.h"
#include "ScreenFit.h"
#include "Settings.h"
#include "UserOperation.h"

using yaxui::dialogs;
using yaxui::FileDialogSpec;
using yaxui::HourGlass;
using yaxui::runUserOperation;

namespace yaxui {

namespace {

// The core keeps a document's mission levels in step; the main HOG has none.
yax::HogAddResult addWithoutStep(HogDoc& doc, const QString& path) {
    // Marking the document as changed is left to the caller, so that several files can share one
    // step.
    return yax::addToHogDocument(doc.core(), path.toStdString());
}

// Needs a result that came from a successful add, since it reads the name through result.entry. A
// file new to the HOG gives "Add entry" and its name, one that took the place of an entry "Replace
// entry" and its name.
QString addStepName(const yax::HogAddResult& result) {
    return (result.added ? "Add entry " : "Replace entry ") + QString::fromStdString(result.entry->Name);
}

}  // namespace

// The step is named after the add, because only the result tells whether the entry is new. There
// is no runUserOperation here: a failure that is thrown goes on to the caller, and the document is
// not marked as changed.
yax::HogAddResult addFileToHog(HogDoc& doc, const QString& path) {
    yax::HogAddResult result = addWithoutStep(doc, path);
    doc.markChanged(addStepName(result));
    return result;
}

void addFilesToHog(HogDoc& doc, const QStringList& paths) {
    HourGlass hourGlass;
    std::size_t done = 0;
    yax::HogAddResult last;
    // A refused file does not stop the ones after it; the files taken are one step.
    for (const QString& path : paths)
        if (runUserOperation([&] { last = addWithoutStep(doc, path); })) ++done;
    // last holds the result of the latest file that was taken. With three files of which two are
    // refused, done is 1 and the step carries that entry's name; with one refused, done is 2 and
    // the step gives the count; with all refused, no step is made.
    if (done == 1)
        doc.markChanged(addStepName(last));
    else if (done > 1)
        doc.markChanged(stepName("Add/Replace", done, "file", "files"));
}

// Gives the paths of the local files in a drag, leaving out links to other places. Null data or
// data without URLs gives an empty list, which eventFilter takes as a drag that is not for it.
QStringList droppedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

}  // namespace yaxui

namespace {
using yaxui::qstr;

bool isLevel(const yax::THogDirEntry& entry) { return entry.type() == "RDL"; }
}  // namespace

// doc and workspace are kept as references and must outlive the dialog. The lines are first built
// in FormShow, when the dialog appears; until then there is no selection to count, so Delete
// starts out from whether the document has entries.
THogResForm::THogResForm(QWidget* owner, yaxui::HogDoc& doc, yaxui::Workspace& workspace)
    : QDialog(owner), doc_(doc), workspace_(workspace), Editable(!doc.isMain()) {
    setObjectName("HogResForm");
    // A fixed dialog: a close button, no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    yaxui::showInTitle(*this, doc, "HOG Manager - ");
    setProperty("helpContext", 204);
    buildControls();
    countLevels();
    Delete1->setEnabled(!doc_.entries().empty() && Editable);
}

void THogResForm::buildControls() {
    listPanel_ = new yaxui::ResourceListPanel(this, "hogResList", "HOG entries");
    hogResFilter = listPanel_->addFilter("hogResFilter", "&Filter:", "Part of a name (Ctrl+F)",
                                         "Filter entries by name");
    // The size's digits stand at the stops after the name's; the mark after the last stop.
    listPanel_->setHeadings(
        {{"Label1", "Type", 0}, {"Label8", "Name", 1}, {"Label7", "Size", 2}, {"Label9", "Rep", 8}});
    hogResList = listPanel_->list();
    // Has to come before the width is worked out below, which reads the last of these stops in
    // pixels.
    SetTabStops(hogResList, QList<int>(yax::kHogEntryListTabStops.begin(), yax::kHogEntryListTabStops.end()));
    // Every column fits, the size's digits and the replaced mark included, with room for the
    // vertical scroll bar: no line scrolls sideways, in whatever font.
    const QFontMetrics metrics(hogResList->font());
    // The last column starts at the last tab stop and is as wide as its mark or its heading,
    // whichever is wider, plus 8 pixels of room.
    const int lineWidth =
        hogResList->tabStopPixels().last() +
        std::max(metrics.horizontalAdvance("R"), listPanel_->headings()[3]->sizeHint().width()) + 8;
    const int textLeft = hogResList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    // Frame and text margin count on both sides, the scroll bar once. With a line of 300 pixels, a
    // frame of 1, a text margin of 3 and a scroll bar of 17, the least width is 300 + 8 + 17 =
    // 325; 257 is the lower bound for narrow fonts.
    hogResList->setMinimumSize(
        std::max(257, lineWidth + 2 * (hogResList->frameWidth() + textLeft) +
                          hogResList->style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
        224);
    hogResList->setMultiSelect(true);
    hogResList->setSorted(true);
    hogResList->setAccessibleName("HOG entries");
    hogResList->setAcceptDrops(true);
    hogResList->viewport()->setAcceptDrops(true);
    // In a scroll area the drag and drop events arrive at the viewport, not at the list itself, so
    // that is where eventFilter has to listen.
    hogResList->viewport()->installEventFilter(this);
    // Each row carries a bare pointer to its entry, which recordAt gives back to Save, Delete and
    // Revert. The document owns the entries, so a row's pointer is good only while its entry is
    // still in the document.
    hogResList->lines()->setBuilder([this] {
        QVector<yaxui::ResourceListModel::Row> rows;
        rows.reserve(static_cast<int>(doc_.entries().size()));
        for (const auto& entry : doc_.entries())
            rows.push_back({qstr(yax::hogEntryListLine(*entry)), entry.get(), qstr(entry->Name)});
        return rows;
    });
    hogResList->lines()->follow(&doc_);
    // The focus is not moved to the list, so the user can go on typing in the filter.
    connect(listPanel_, &yaxui::ResourceListPanel::filterChanged, this, [this] { selectFirstLine(false); });
    // This signal also comes when code changes the selection, which is why selectFirstLine sets
    // settingSelection_ while it works.
    connect(hogResList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { hogResListClick(); });

    BtnMission = yaxui::pushButton(this, "BtnMission", "&Mission details...", true);
    BtnSave = yaxui::pushButton(this, "BtnSave", "&Save...", true);
    BtnAdd = yaxui::pushButton(this, "BtnAdd", "&Add/Replace...", true);
    BtnOk = yaxui::pushButton(this, "BtnOk", "&Done", true);
    BtnOk->setDefault(true);
    // The buttons beside the list, from its top line to its bottom; the dialog as large as both.
    auto* buttons = new QVBoxLayout;
    buttons->addSpacing(hogResFilter->sizeHint().height() + listPanel_->headings()[0]->sizeHint().height() +
                        8);
    buttons->addWidget(BtnMission);
    buttons->addSpacing(16);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnAdd);
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    for (QPushButton* b : {BtnMission, BtnSave, BtnAdd, BtnOk}) b->setMinimumWidth(113);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 8);
    layout->setSpacing(15);
    layout->addLayout(buttons);
    layout->addWidget(listPanel_, 1);
    // The dialog is held at the size its layout asks for and cannot be resized, so the list's
    // minimum size above decides how wide it gets.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    yaxui::fitToScreenWhenShown(*this);
    connect(BtnMission, &QPushButton::clicked, this, yaxui::userOperation([this] { BtnMissionClick(); }));
    connect(BtnSave, &QPushButton::clicked, this, yaxui::userOperation([this] { BtnSaveClick(); }));
    connect(BtnAdd, &QPushButton::clicked, this, yaxui::userOperation([this] { BtnAddClick(); }));
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);

    PopupMenu1 = yaxui::popupMenu(this, "PopupMenu1");
    // Only the third function is given, the one for Delete. The action that remove() returns is
    // kept so that updateCommands can switch it on and off.
    Delete1 =
        (new yaxui::ClipboardCommands(this, PopupMenu1, workspace_, 0, {{}, {}, [this] { Delete1Click(); }}))
            ->remove();
    // Revert goes by the current line, not by the selection, so it concerns one entry even when
    // several are selected. Null stands for no current line or a row past the end of the list.
    const auto currentEntry = [this]() -> yax::THogDirEntry* {
        const int row = hogResList->currentRow();
        return row >= 0 && row < hogResList->count() ? hogResList->recordAt<yax::THogDirEntry>(row) : nullptr;
    };
    yaxui::addHistoryActions(
        this, PopupMenu1, doc_,
        [this, currentEntry] {
            return yaxui::canRevertRecord<yax::THogDirEntry>(Editable, doc_, currentEntry());
        },
        [this, currentEntry] {
            // Counts on the function above having allowed the revert, so the entry is taken to
            // exist. Its name is copied first, so that the step's name does not depend on what the
            // revert does to the entry.
            yax::THogDirEntry* entry = currentEntry();
            const std::string name = entry->Name;
            if (yax::revertHogEntry(doc_.core(), yaxui::indexIn(doc_.entries(), entry)))
                doc_.markChanged("Revert entry " + QString::fromStdString(name));
        });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in the coordinates of the widget that was clicked; for a scroll area such
    // as the list these are the viewport's, hence the different widget passed for each.
    auto popup = [this](QWidget* from) {
        return [this, from](const QPoint& at) { PopupMenu1->popup(from->mapToGlobal(at)); };
    };
    connect(this, &QWidget::customContextMenuRequested, this, popup(this));
    connect(hogResList, &QWidget::customContextMenuRequested, this, popup(hogResList->viewport()));

    setTabOrder(hogResFilter, hogResList);
    setTabOrder(hogResList, BtnMission);
    setTabOrder(BtnMission, BtnSave);
    setTabOrder(BtnSave, BtnAdd);
    setTabOrder(BtnAdd, BtnOk);
}

// An untitled document has no file on disk yet, and an empty path says so to the saving functions.
std::string THogResForm::hogPath() const {
    return doc_.untitled() ? std::string() : doc_.fileName().toStdString();
}

// Counts the document's entries, not the lines, so a filter that hides the levels does not turn
// off Mission details.
void THogResForm::countLevels() {
    levelCount_ = 0;
    for (const auto& entry : doc_.entries())
        if (isLevel(*entry)) ++levelCount_;
}

// Uses levelCount_ and selCount_ as they stand, so both must be up to date before the call.
// Mission details and Delete also need a HOG document; Save works for the main HOG too, and
// Add/Replace is not switched here at all.
void THogResForm::updateCommands() {
    BtnMission->setEnabled(levelCount_ > 0 && Editable);
    BtnSave->setEnabled(hogResList->count() > 0);
    Delete1->setEnabled(selCount_ > 0 && Editable);
}

// A line stays selected while there are lines: taking the last one out of the selection
// selects the current line again, so Save and Delete always have something to act on.
void THogResForm::hogResListClick() {
    // While selectFirstLine clears the selection, the step below would select the old current line
    // again; selectFirstLine does the counting itself afterwards.
    if (settingSelection_) return;
    selCount_ = 0;
    if (hogResList->count() > 0) {
        if (hogResList->selectedRows().isEmpty() && hogResList->currentRow() >= 0) {
            // Selecting it comes back here with the line selected.
            hogResList->selectRow(hogResList->currentRow());
            // The nested call has already counted the line and updated the commands.
            return;
        }
        selCount_ = static_cast<int>(hogResList->selectedRows().size());
    }
    updateCommands();
}

void THogResForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can get more than one show event; filling the list only at the first keeps the
    // user's selection at later ones.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void THogResForm::FormShow() {
    // Painting is held back so that the list appears once, filled and with its line selected.
    setUpdatesEnabled(false);
    hogResList->lines()->rebuild();
    selectFirstLine(hogResList->count() > 0);
    setUpdatesEnabled(true);
}

// Brings list, counts and commands back in step after the first show, a new filter, an add or a
// delete. hogResListClick is kept out meanwhile, so its work is done here by hand, once, after the
// selection is final. With no lines selCount_ becomes 0 and Delete is turned off.
void THogResForm::selectFirstLine(bool focusList) {
    settingSelection_ = true;
    hogResList->clearSelection();
    if (hogResList->count() > 0) {
        hogResList->setCurrentRow(0);
        hogResList->selectRow(0);
    }
    settingSelection_ = false;
    selCount_ = static_cast<int>(hogResList->selectedRows().size());
    // Added or deleted files can be levels, so their number is taken again before the commands are
    // updated.
    countLevels();
    updateCommands();
    if (focusList) hogResList->setFocus();
}

// ---- Save to disk ----

void THogResForm::BtnSaveClick() {
    if (hogResList->count() == 0) return;
    const QList<int> rows = hogResList->selectedRows();
    std::vector<const yax::THogDirEntry*> chosen;
    for (int row : rows) chosen.push_back(hogResList->recordAt<yax::THogDirEntry>(row));

    // One entry goes to a file the user names; several go to a folder picked once for all of them.
    if (chosen.size() != 1) {
        TSaveForm folder(this);
        if (folder.exec() == QDialog::Accepted) {
            HourGlass hourGlass;
            const std::vector<yax::ExportItem> items =
                yax::hogEntryExportItems(hogPath(), chosen, doc_.songs());
            // Joined to the folder: the current directory stays where it is.
            const yax::ExportCounts counts = yax::saveResourcesToFolder(SaveDir().toStdString(), items);
            // Reports what the core says it wrote, which need not be the number of entries
            // selected.
            dialogs().information(QString::number(counts.written) + " resources saved to disk.");
        }
    } else {
        const yax::THogDirEntry& entry = *chosen.front();
        // The entry's name is offered as the file name in the dialog, so a name that fails this
        // test is turned down with a message before the dialog opens.
        if (!yax::isSafeFileName(entry.Name)) {
            dialogs().information("entry \"" + qstr(entry.Name) + "\" is not a plain file name; not saved");
        } else {
            FileDialogSpec request = yaxui::fileDialog("SaveResDlg", "Save resource", "All files (*.*)|*.*");
            request.fileName = qstr(entry.Name);
            const QString target = dialogs().saveFile(request);
            // An empty name means the user cancelled; nothing is written then.
            if (!target.isEmpty()) {
                HourGlass hourGlass;
                yax::saveHogEntryToFile(entry, doc_.songs(), hogPath(), target.toStdString());
            }
        }
    }
    hogResList->setFocus();
}

// ---- Add/Replace ----

void THogResForm::BtnAddClick() {
    const FileDialogSpec request = yaxui::fileDialog("AddResDlg", "Add/replace resource",
                                                     "All files (*.*)|*.*|Descent levels (*.rdl)|*.rdl");
    // Several files at once are one Add/Replace.
    const QStringList chosen = dialogs().openFiles(request);
    if (chosen.isEmpty()) {
        hogResList->setFocus();
        return;
    }
    addFiles(chosen);
}

// The common way in for the Add/Replace button and for files dropped on the list. An empty list
// leaves the selection as it is; otherwise the first line is selected afterwards, even if every
// file was refused.
void THogResForm::addFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    yaxui::addFilesToHog(doc_, paths);
    selectFirstLine();
}

// ---- Delete ----

void THogResForm::Delete1Click() {
    if (!Editable) return;
    const QList<int> rows = hogResList->selectedRows();
    if (rows.isEmpty()) return;
    {
        HourGlass hourGlass;
        // The entries are collected before the first one goes, because each deletion shifts the
        // indexes behind it and rows would no longer match.
        std::vector<const yax::THogDirEntry*> doomed;
        for (int row : rows) doomed.push_back(hogResList->recordAt<yax::THogDirEntry>(row));
        // From the last selected line to the first, as the list shows them.
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
            // The index is looked up again for each entry by comparing pointers. With entries A,
            // B, C, D and lines B and D selected, D is found at 3 and deleted, then B at 1. The
            // search stops right after a deletion, since the list it walks has just changed.
            auto& entries = doc_.entries();
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i].get() == *it) {
                    yax::deleteFromHogDocument(doc_.core(), i);
                    break;
                }
        }
        // One step for the whole selection; the pointers in doomed are no longer followed here,
        // only counted.
        doc_.markChanged(yaxui::stepName("Delete", doomed.size(), "entry", "entries"));
    }
    selectFirstLine();
}

// ---- Mission details ----

void THogResForm::BtnMissionClick() {
    if (!Editable) return;
    TMsnForm form(this, doc_);
    form.exec();
}

// ---- files dropped on the list ----

bool THogResForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hogResList->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent in Qt, so this cast
            // holds for either. Moves are accepted as well as the entry, and returning true keeps
            // the list's own drag handling from deciding otherwise.
            auto* drag = static_cast<QDropEvent*>(event);
            if (!yaxui::droppedFiles(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = yaxui::droppedFiles(drop->mimeData());
            // A drop without local files falls through to the default handling, as do all other
            // events.
            if (!files.isEmpty()) {
                drop->acceptProposedAction();
                addFiles(files);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

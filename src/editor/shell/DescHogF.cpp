// DescHogF: the HOG document window (THogForm).
#include "DescHogF.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "DescMusi.h"
#include "DescOthe.h"
#include "Dialogs.h"
#include "DocumentCommands.h"
#include "HourGlass.h"
#include "Mission.h"
#include "Paths.h"
#include "QtText.h"
#include "ResourceClipboard.h"
#include "SpeedGlyphs.h"
#include "UserOperation.h"

using yaxui::dialogs;
using yaxui::HourGlass;
using yaxui::runUserOperation;

namespace {
using yaxui::qstr;

}  // namespace

THogForm::THogForm(yaxui::Workspace& workspace, yaxui::HogDoc& doc, QWidget* parent)
    : TDocumentWindow(workspace, doc, parent) {
    setObjectName("HogForm");
    setProperty("helpContext", 102);
    setFixedSize(417, 20);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);

    speedOther = speedButton("speedOther", "HOG Manager|Manage HOG Resources", SpeedGlyph::HogManager, -1);
    speedMusic = speedButton("speedMusic", "Music Manager|Manage Music", SpeedGlyph::Music, 22);
    connect(speedOther, &QToolButton::clicked, this,
            [this] { runUserOperation([&] { speedOtherClick(); }); });
    connect(speedMusic, &QToolButton::clicked, this,
            [this] { runUserOperation([&] { speedMusicClick(); }); });

    const CountLabels count = countLabels("HOG Resources:", "numHogRes");
    Label1 = count.caption;
    numHogRes = count.number;

    updatePaste();

    connect(&doc, &yaxui::Document::contentsChanged, this, [this] { updateCount(); });
    yaxui::showInTitle(*this, doc);
    updateCount();
}

void THogForm::updateCount() { numHogRes->setText(QString::number(hogDoc().count())); }

// ---- saving ----

// ---- closing ----

bool THogForm::FormCloseQuery() {
    yaxui::HogDoc& doc = hogDoc();
    yax::MissionFields& mission = doc.mission();
    bool canClose = true;
    // No to the HOG question drops the mission question too; the flag itself stays, for when a
    // later window calls the closing off and this one stays open.
    bool askMission = mission.MsnModified;
    switch (yaxui::askToSave(doc, workspace(), " before closing")) {
        case yaxui::SaveAnswer::Cancelled:
            // A failed or cancelled save keeps the window, its flags and its lists.
            canClose = false;
            break;
        case yaxui::SaveAnswer::Discarded:
            askMission = false;
            break;
        case yaxui::SaveAnswer::Kept:
            break;
    }
    // A HOG opened without a mission file gets the one its next save would write; an untitled
    // document has no mission file to write (and stays open here, as its HOG question kept it).
    askMission = askMission && mission.MsnModified;
    if (askMission && mission.MsnFileName.empty() && !doc.untitled())
        mission.MsnFileName = yax::MissionFileNameFor(doc.fileName().toStdString());
    if (askMission && !mission.MsnFileName.empty()) {
        const QString question =
            qstr(mission.MsnFileName) + "\r\rMission info has changed.\rSave MSN file before closing?";
        // Closing after a failed write would lose the edited mission.
        const auto writeMission = [&] {
            return runUserOperation([&] {
                HourGlass hourGlass;
                yax::WriteMissionFile(mission);
            });
        };
        if (yaxui::askToSave(question, writeMission) == yaxui::SaveAnswer::Cancelled) canClose = false;
    }
    return canClose;
}

// ---- the managers ----

void THogForm::speedOtherClick() {
    yaxui::showManager<THogResForm>(this, hogDoc(), workspace());
    updateCount();
}

void THogForm::speedMusicClick() {
    yaxui::showManager<TMusicForm>(this, hogDoc(), workspace());
    updateCount();
}

// ---- paste and drop ----

bool THogForm::canPaste() const {
    const yax::TResourceClipboard& clip = workspace().clipboard();
    return clip.size() > 0 && clip.ClipboardKind == 'M';
}

void THogForm::Paste1Click() {
    yax::TResourceClipboard& clip = workspace().clipboard();
    if (clip.ClipboardKind != 'M') return;
    HourGlass hourGlass;
    yax::pasteIntoHog(clip, hogDoc().entries(), hogDoc().songs());
    hogDoc().markChanged(yaxui::stepName("Paste", clip.size(), "song", "songs"));
    updateCount();
}

void THogForm::addFiles(const QStringList& paths) {
    yaxui::addFilesToHog(hogDoc(), paths);
    updateCount();
}

void THogForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!yaxui::droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void THogForm::dropEvent(QDropEvent* event) {
    const QStringList files = yaxui::droppedFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    addFiles(files);
}

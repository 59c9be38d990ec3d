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
#include "HourGlass.h"
#include "Mission.h"
#include "Paths.h"
#include "ResourceClipboard.h"
#include "SpeedGlyphs.h"
#include "UserOperation.h"

using yaxui::Answer;
using yaxui::dialogs;
using yaxui::HourGlass;
using yaxui::runUserOperation;

namespace {
QString qstr(const std::string& text) { return QString::fromStdString(text); }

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

    Label1 = new QLabel("HOG Resources:", this);
    Label1->setObjectName("Label1");
    Label1->move(56, 3);
    Label1->adjustSize();
    numHogRes = new QLabel("0", this);
    numHogRes->setObjectName("numHogRes");
    // After the caption, however wide this platform's font draws it.
    numHogRes->move(std::max(160, Label1->geometry().right() + 8), 3);
    numHogRes->setMinimumWidth(60);
    numHogRes->adjustSize();
    Label1->setBuddy(numHogRes);

    updatePaste();

    connect(&doc, &yaxui::Document::contentsChanged, this, [this] { updateCount(); });
    connect(&doc, &yaxui::Document::fileNameChanged, this, [this] { updateCaption(); });
    updateCaption();
    updateCount();
}

void THogForm::updateCount() { numHogRes->setText(QString::number(hogDoc().count())); }

void THogForm::updateCaption() { setWindowTitle(document().fileName()); }

// ---- saving ----

void THogForm::save(const QString& target) {
    if (const QString refusal = workspace().refusalToWrite(document(), target); !refusal.isEmpty()) {
        dialogs().information(refusal);
        return;
    }
    HourGlass hourGlass;
    hogDoc().save(target, workspace().progress());
    workspace().noteRecentFile(target);
}

void THogForm::saveDocument() {
    if (document().untitled())
        saveDocumentAs();
    else
        save(document().fileName());
}

void THogForm::saveDocumentAs() {
    // The mission file's name follows the HOG name's ending, so the ending is always there.
    yaxui::FileDialogSpec request =
        yaxui::fileDialog("saveHogDlg", "Save HOG file", "HOG files (*.hog)|*.hog", 0, "hog");
    presetSaveAs(request, "*.hog");
    const QString target = dialogs().saveFile(request);
    if (!target.isEmpty()) save(target);
}

// ---- closing ----

bool THogForm::FormCloseQuery() {
    yaxui::HogDoc& doc = hogDoc();
    yax::MissionFields& mission = doc.mission();
    bool canClose = true;
    // No to the HOG question drops the mission question too; the flag itself stays, for when a
    // later window calls the closing off and this one stays open.
    bool askMission = mission.MsnModified;
    if (doc.isModified()) {
        switch (dialogs().confirm(doc.fileName() +
                                  "\r\rHOG resources have changed.\rSave HOG file before closing?")) {
            case Answer::Yes:
                // A failed or cancelled save keeps the window, its flags and its lists.
                runUserOperation([&] {
                    if (doc.untitled())
                        saveDocumentAs();
                    else
                        save(doc.fileName());
                });
                canClose = !doc.isModified();
                break;
            case Answer::No:
                askMission = false;
                break;
            default:
                canClose = false;
        }
    }
    // A HOG opened without a mission file gets the one its next save would write; an untitled
    // document has no mission file to write (and stays open here, as its HOG question kept it).
    askMission = askMission && mission.MsnModified;
    if (askMission && mission.MsnFileName.empty() && !doc.untitled())
        mission.MsnFileName = yax::MissionFileNameFor(doc.fileName().toStdString());
    if (askMission && !mission.MsnFileName.empty()) {
        switch (dialogs().confirm(qstr(mission.MsnFileName) +
                                  "\r\rMission info has changed.\rSave MSN file before closing?")) {
            case Answer::Yes:
                // Closing after a failed write would lose the edited mission.
                if (!runUserOperation([&] {
                        HourGlass hourGlass;
                        yax::WriteMissionFile(mission);
                    }))
                    canClose = false;
                break;
            case Answer::No:
                break;
            default:
                canClose = false;
        }
    }
    return canClose;
}

// ---- the managers ----

void THogForm::speedOtherClick() {
    showManager([this] { return std::make_unique<THogResForm>(this, hogDoc(), workspace()); });
}

void THogForm::speedMusicClick() {
    showManager([this] { return std::make_unique<TMusicForm>(this, hogDoc(), workspace()); });
}

// The hourglass while the manager is made, then the manager modally; the count afterwards.
void THogForm::showManager(const std::function<std::unique_ptr<QDialog>()>& make) {
    std::unique_ptr<QDialog> form;
    {
        HourGlass hourGlass;
        form = make();
    }
    form->exec();
    form.reset();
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
    hogDoc().markChanged();
    updateCount();
}

void THogForm::addFiles(const QStringList& paths) {
    HourGlass hourGlass;
    // A refused file does not stop the ones after it.
    for (const QString& path : paths) runUserOperation([&] { yaxui::addFileToHog(hogDoc(), path); });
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

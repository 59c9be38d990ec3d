// DescPigF: the PIG patch document window (TPigForm).
#include "DescPigF.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <memory>

#include "DescSoun.h"
#include "DescText.h"
#include "HourGlass.h"
#include "Paths.h"
#include "ResourceClipboard.h"
#include "SpeedGlyphs.h"
#include "UserOperation.h"

using yaxui::dialogs;
using yaxui::FileDialogSpec;
using yaxui::HourGlass;

namespace {
constexpr int kClientWidth = 417;
constexpr int kClientHeight = 20;
constexpr int kHelpContext = 103;
const char* const kPatchFilter = "PIG patch files (*.yax)|*.yax";

// A manager on the document, shown modally and gone when it closes.
template <class Manager>
void runManager(QWidget* owner, yaxui::PigDoc& doc, yaxui::Workspace& workspace) {
    std::unique_ptr<Manager> form;
    {
        HourGlass hourGlass;
        form = std::make_unique<Manager>(owner, doc, workspace);
    }
    form->exec();
}

}  // namespace

TPigForm::TPigForm(yaxui::Workspace& workspace, yaxui::PigDoc& document, QWidget* parent)
    : TDocumentWindow(workspace, document, parent) {
    setObjectName("PigForm");
    setProperty("helpContext", kHelpContext);
    setFixedSize(kClientWidth, kClientHeight);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    speedImages = speedButton("speedImages", "Image Manager|Manage images", SpeedGlyph::Images, -1);
    speedSounds = speedButton("speedSounds", "Sound Manager|Manage sounds", SpeedGlyph::Sounds, 22);
    connect(speedImages, &QToolButton::clicked, this,
            [this] { yaxui::runUserOperation([&] { speedImagesClick(); }); });
    connect(speedSounds, &QToolButton::clicked, this,
            [this] { yaxui::runUserOperation([&] { speedSoundsClick(); }); });

    Label1 = new QLabel("PIG Resources:", this);
    Label1->setObjectName("Label1");
    Label1->move(56, 3);
    numPigRes = new QLabel("0", this);
    numPigRes->setObjectName("numPigRes");
    numPigRes->setGeometry(160, 3, kClientWidth - 160, kClientHeight - 3);
    numPigRes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->adjustSize();
    Label1->setBuddy(numPigRes);

    updatePaste();
    setFocusPolicy(Qt::StrongFocus);

    setWindowTitle(document.fileName());
    connect(&document, &yaxui::Document::fileNameChanged, this,
            [this](const QString& name) { setWindowTitle(name); });
    connect(&document, &yaxui::Document::contentsChanged, this, [this] { updateCount(); });
    updateCount();
}

TPigForm* TPigForm::newDocument(yaxui::Workspace& workspace) {
    return new TPigForm(workspace, *workspace.newPatchDocument());
}

TPigForm* TPigForm::openDocument(yaxui::Workspace& workspace, const QString& path) {
    HourGlass hourGlass;
    auto* window = new TPigForm(workspace, *workspace.openPatchDocument(path));
    workspace.noteRecentFile(path);
    return window;
}

void TPigForm::updateCount() { numPigRes->setText(QString::number(pigDoc().count())); }

// ---- saving ----

FileDialogSpec TPigForm::openPigDlg() {
    return yaxui::fileDialog("openPigDlg", "Open PIG patch file", kPatchFilter);
}

FileDialogSpec TPigForm::savePigDlg() const {
    FileDialogSpec request = yaxui::fileDialog("savePigDlg", "Save PIG patch file", kPatchFilter, 0, "YAX");
    presetSaveAs(request, "*.yax");
    return request;
}

void TPigForm::Save(const QString& path) {
    if (const QString refusal = workspace().refusalToWrite(document(), path); !refusal.isEmpty()) {
        dialogs().information(refusal);
        return;
    }
    HourGlass hourGlass;
    pigDoc().save(path);
    workspace().noteRecentFile(path);
}

void TPigForm::saveDocument() {
    if (document().untitled())
        saveDocumentAs();
    else
        Save(document().fileName());
}

void TPigForm::saveDocumentAs() {
    const QString target = dialogs().saveFile(savePigDlg());
    if (!target.isEmpty()) Save(target);
}

bool TPigForm::FormCloseQuery() {
    if (!document().isModified()) return true;
    switch (dialogs().confirm(document().fileName() +
                              "\r\rPIG resources have changed.\rSave PIG patch file before closing?")) {
        case yaxui::Answer::Yes:
            // A failed save keeps the window and its document as they were.
            yaxui::runUserOperation([&] { saveDocument(); });
            return !document().isModified();
        case yaxui::Answer::No:
            return true;
        default:
            return false;
    }
}

// ---- showing ----

// ---- the managers ----

void TPigForm::speedImagesClick() {
    runManager<TTextureForm>(this, pigDoc(), workspace());
    updateCount();
}

void TPigForm::speedSoundsClick() {
    runManager<TSoundForm>(this, pigDoc(), workspace());
    updateCount();
}

// ---- paste ----

bool TPigForm::canPaste() const {
    const yax::TResourceClipboard& clipboard = workspace().clipboard();
    return clipboard.size() > 0 && (clipboard.ClipboardKind == 'I' || clipboard.ClipboardKind == 'S');
}

void TPigForm::Paste1Click() {
    if (!canPaste()) return;
    HourGlass hourGlass;
    if (yax::pasteIntoPatch(workspace().clipboard(), pigDoc().contents())) pigDoc().markChanged();
}

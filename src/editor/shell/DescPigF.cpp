// DescPigF: the PIG patch document window (TPigForm).
#include "DescPigF.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

#include "DescSoun.h"
#include "DescText.h"
#include "DocumentCommands.h"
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
}  // namespace

// Builds the bar from left to right, the two manager buttons and then the resource count, and ties
// the count to the document so that it follows later changes.
TPigForm::TPigForm(yaxui::Workspace& workspace, yaxui::PigDoc& document, QWidget* parent)
    : TDocumentWindow(workspace, document, parent) {
    setObjectName("PigForm");
    setProperty("helpContext", kHelpContext);
    setFixedSize(kClientWidth, kClientHeight);
    // Set on the window itself, so child widgets with no font of their own inherit the bold face.
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    speedImages = speedButton("speedImages", "Image Manager|Manage images", SpeedGlyph::Images, -1);
    speedSounds = speedButton("speedSounds", "Sound Manager|Manage sounds", SpeedGlyph::Sounds, 22);
    connect(speedImages, &QToolButton::clicked, this,
            [this] { yaxui::runUserOperation([&] { speedImagesClick(); }); });
    connect(speedSounds, &QToolButton::clicked, this,
            [this] { yaxui::runUserOperation([&] { speedSoundsClick(); }); });

    const CountLabels count = countLabels("PIG Resources:", "numPigRes");
    Label1 = count.caption;
    numPigRes = count.number;

    updatePaste();
    setFocusPolicy(Qt::StrongFocus);

    yaxui::showInTitle(*this, document);
    // The signal covers only later changes, so the direct call below fills in the first number.
    // With the window as context, Qt drops the connection when the window is destroyed.
    connect(&document, &yaxui::Document::contentsChanged, this, [this] { updateCount(); });
    updateCount();
}

TPigForm* TPigForm::newDocument(yaxui::Workspace& workspace) {
    // The window is created without a parent, so the caller has to place or own it.
    return new TPigForm(workspace, *workspace.newPatchDocument());
}

TPigForm* TPigForm::openDocument(yaxui::Workspace& workspace, const QString& path) {
    HourGlass hourGlass;
    // A throw while opening skips the next line, so a file that could not be read does not enter
    // the recent-file list.
    auto* window = new TPigForm(workspace, *workspace.openPatchDocument(path));
    workspace.noteRecentFile(path);
    return window;
}

void TPigForm::updateCount() { numPigRes->setText(QString::number(pigDoc().count())); }

FileDialogSpec TPigForm::openPigDlg() {
    return yaxui::fileDialog("openPigDlg", "Open PIG patch file", yaxui::PigDoc::kPatchFilter);
}

// ---- the managers ----

void TPigForm::speedImagesClick() {
    // The count is read again when the manager call returns, in addition to the contentsChanged
    // connection.
    yaxui::showManager<TTextureForm>(this, pigDoc(), workspace());
    updateCount();
}

void TPigForm::speedSoundsClick() {
    yaxui::showManager<TSoundForm>(this, pigDoc(), workspace());
    updateCount();
}

// ---- paste ----

bool TPigForm::canPaste() const {
    const yax::TResourceClipboard& clipboard = workspace().clipboard();
    // The size test comes first: an empty clipboard offers no paste, whatever its kind says.
    return clipboard.size() > 0 && (clipboard.ClipboardKind == 'I' || clipboard.ClipboardKind == 'S');
}

void TPigForm::Paste1Click() {
    // Besides stopping an empty paste, this guarantees the kind is 'I' or 'S', so the else branch
    // below can only mean sounds.
    if (!canPaste()) return;
    HourGlass hourGlass;
    const yax::TResourceClipboard& clipboard = workspace().clipboard();
    // The paste works directly on the document's contents, and the document is marked changed only
    // when it returns true. With three images on the clipboard, the step name is built from
    // "Paste", 3 and the image/images pair.
    if (yax::pasteIntoPatch(clipboard, pigDoc().contents()))
        pigDoc().markChanged(clipboard.ClipboardKind == 'I'
                                 ? yaxui::stepName("Paste", clipboard.size(), "image", "images")
                                 : yaxui::stepName("Paste", clipboard.size(), "sound", "sounds"));
}

// DescText: the Image Manager (TTextureForm), "Image Manager".
#include "DescText.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "Bmp.h"
#include "ClipboardCommands.h"
#include "Controls.h"
#include "DescNewT.h"
#include "DescSave.h"
#include "Dialogs.h"
#include "ExtEdit.h"
#include "FileError.h"
#include "HistoryActions.h"
#include "HourGlass.h"
#include "ImageView.h"
#include "LineDrop.h"
#include "ListBoxT.h"
#include "ListLines.h"
#include "Paths.h"
#include "Picture.h"
#include "Pig.h"
#include "PigDoc.h"
#include "Png.h"
#include "QtText.h"
#include "ResourceClipboard.h"
#include "ResourceEdit.h"
#include "ResourceExport.h"
#include "ResourceListPanel.h"
#include "ResourceNames.h"
#include "ResourceRevert.h"
#include "ScreenFit.h"
#include "Settings.h"
#include "TextUtil.h"
#include "UserOperation.h"
#include "Workspace.h"

using yaxui::dialogs;

namespace {

// Runs the dialog that browses, previews, exports, replaces, copies, pastes and deletes one
// document's images. buildIndexes turns the document into DisplayIndex, and the row builder turns
// that into lines, with frame lines below each expanded animation. A change of selection reaches
// TextureListTClick, which sets the counts and buttons and decodes the frames that FrameTimer
// cycles through. Two fields steer this: quiet_ above zero mutes the list's signals while code
// moves the selection, and lastShown_ at -1 makes the next click decode again. Edits finish with
// doc_.markChanged, after which documentChanged rebuilds indexes and rows.
constexpr int kHelpContext = 201;
constexpr QRgb kPreviewGrey = qRgb(128, 128, 128);
// The constructor pairs this table with yax::kImageCategories by index, so both must keep the same
// order over 0 to 7.
const char* const kCategoryCaptions[8] = {"&Items",           "&Weapons/Ammo", "&Cockpit info",
                                          "&Floors/Ceilings", "W&alls/Doors",  "Ro&bot textures",
                                          "&Effects",         "O&ther"};
// The name's ending chooses the format a picture is saved in; a picked file is read by its content.
const char* const kBitmapFilter =
    "Pictures (*.bmp *.png)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|PNG images (*.png)|*.png";

using yaxui::qstr;
using yaxui::str;

}  // namespace

// The document and the workspace are held by reference and must outlive the form. Editable is
// false for the main PIG, which rules out Delete and Revert; Replace does not depend on it.
TTextureForm::TTextureForm(QWidget* owner, yaxui::PigDoc& doc, yaxui::Workspace& workspace)
    : QDialog(owner), doc_(doc), workspace_(workspace), Editable(!doc.isMain()) {
    // Tested once here because buildIndexes and the row builder dereference tables() without a
    // check. The throw means no form comes into being, so whoever creates one must be ready for a
    // FileError.
    if (!workspace_.tables())
        throw yax::FileError("yax.dat", "read", "the description tables are not loaded");
    setObjectName("TextureForm");
    yaxui::showInTitle(*this, doc_, "Image Manager - ");
    setProperty("helpContext", kHelpContext);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // ---- category, filter, list
    listPanel_ = new yaxui::ResourceListPanel(this, "TextureListT", "Images");
    std::vector<yaxui::ResourceListPanel::ShowItem> items;
    for (int i = 0; i < 8; ++i) items.push_back({kCategoryCaptions[i], yax::kImageCategories[i]});
    grpShow = listPanel_->addShowGroup(items, "grpShow");
    grpShowItems = listPanel_->showItems();
    filterEdit = listPanel_->addFilter("filterEdit", "Fi&lter:", "Find by name or description (Ctrl+F)",
                                       "Find by name or description", true);
    TextureListT = listPanel_->list();
    TextureListT->setMultiSelect(true);
    // The rows must stay in the builder's order; sorting would part the frame lines from the
    // animation above them.
    TextureListT->setSorted(false);
    SetTabStops(TextureListT, QList<int>(yax::kImageListTabStops.begin(), yax::kImageListTabStops.end()));
    listPanel_->setHeadings({{"Label2", "Description"},
                             {"Label1", "Size"},
                             {"Label4", "Name"},
                             {"Label3", "Transp"},
                             {"Label5", "S-Thru"},
                             {"Label6", "Anim"},
                             {"Label7", "Rep"}});

    // ---- preview
    const int scale = yaxui::previewScaleFor(owner ? owner->screen() : screen());
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2 = new QScrollArea(Panel1);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel2->setAlignment(Qt::AlignCenter);
    // The view keeps its own size instead of being stretched to the viewport, so scroll bars
    // appear once a zoomed picture outgrows the box.
    Panel2->setWidgetResizable(false);
    paintBox1 = new yaxui::ImageView;
    paintBox1->setObjectName("paintBox1");
    paintBox1->setAccessibleName("Preview");
    paintBox1->setBaseScale(scale);
    paintBox1->setBackground(QColor(kPreviewGrey));
    // The scroll area takes ownership here, which is why the view is created without a parent.
    Panel2->setWidget(paintBox1);
    // A picture smaller than the box leaves part of the viewport bare, so the viewport is filled
    // with the same grey as the view.
    Panel2->viewport()->setAutoFillBackground(true);
    QPalette grey = Panel2->viewport()->palette();
    grey.setColor(QPalette::Window, QColor(kPreviewGrey));
    Panel2->viewport()->setPalette(grey);
    // The frame lies inside the scroll area's own size, so it is added for both edges: a frame of
    // 1 at scale 2 gives a minimum width of 2 * kWidth + 2.
    const int frame = Panel2->frameWidth();
    // At least the picture's room; a larger window gives the preview more (a zoomed picture
    // needs less scrolling).
    Panel2->setMinimumSize(yaxui::ImageView::kWidth * scale + 2 * frame,
                           yaxui::ImageView::kHeight * scale + 2 * frame);
    Panel2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(Panel2);

    // ---- buttons
    auto button = [this](QPushButton*& field, const char* name, const char* text) {
        field = yaxui::pushButton(this, name, text);
    };
    button(BtnSave, "BtnSave", "&Save...");
    button(BtnReplace, "BtnReplace", "&Replace...");
    button(BtnAdd, "BtnAdd", "&Add...");
    BtnAdd->setVisible(false);
    button(BtnOk, "BtnOk", "&Done");
    BtnOk->setDefault(true);
    BtnOk->setAutoDefault(true);
    chkAnimate = new QCheckBox("A&nimate", this);
    chkAnimate->setObjectName("chkAnimate");
    button(btnExpand, "btnExpand", "Sh&ow frames");
    button(btnContract, "btnContract", "&Hide frames");

    FrameTimer = new QTimer(this);
    FrameTimer->setObjectName("FrameTimer");
    // 100 ms a frame, so an animation of ten frames takes about a second to go round.
    FrameTimer->setInterval(100);

    statusLine = new QLabel(this);
    statusLine->setObjectName("statusLine");
    statusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // ---- the pop-up menu and the form's keys
    PopupMenu1 = yaxui::popupMenu(this, "PopupMenu1");
    // Makes an action that belongs to the whole form: added to the form with this shortcut
    // context, its keys work while any child widget has the focus, but not from another window.
    auto command = [this](QAction*& field, const char* name, const char* text, QList<QKeySequence> keys) {
        field = new QAction(text, this);
        field->setObjectName(name);
        field->setShortcuts(keys);
        field->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(field);
    };
    clipboardCommands_ = new yaxui::ClipboardCommands(
        this, PopupMenu1, workspace_, 'I',
        {[this] { Copy1Click(); }, [this] { Paste1Click(); }, [this] { Delete1Click(); }});
    command(EditExternal1, "EditExternal1", "Edit in e&xternal program",
            {QKeySequence(Qt::CTRL | Qt::Key_E)});
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(EditExternal1);
    // Revert works on the current row, not on the selection. The range check turns the -1 of an
    // empty list into null.
    const auto currentImage = [this]() -> yax::TTexture* {
        const int row = TextureListT->currentRow();
        return row >= 0 && row < TextureListT->count() ? textureAt(row) : nullptr;
    };
    yaxui::addHistoryActions(
        this, PopupMenu1, doc_,
        [this, currentImage] {
            return yaxui::canRevertRecord<yax::TTexture>(Editable, doc_, currentImage());
        },
        [this, currentImage] {
            yax::TTexture* image = currentImage();
            // Copied before the revert, so the step's text does not depend on what revertImage
            // does to the record.
            const std::string name = image->Name;
            if (yax::revertImage(doc_.core(), yaxui::indexIn(doc_.images(), image))) {
                // The row can stay the same while its picture changes; with the old value the next
                // TextureListTClick would return early and keep the old preview.
                lastShown_ = -1;
                doc_.markChanged("Revert image " + qstr(name));
            }
        });
    // Ctrl+= is accepted too, because on many keyboards the plus sign shares that key and needs
    // Shift.
    command(ZoomIn1, "ZoomIn1", "Zoom &in",
            {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    command(ZoomOut1, "ZoomOut1", "Zoom &out", {QKeySequence(Qt::CTRL | Qt::Key_Minus)});

    // ---- layout
    auto* side = new QVBoxLayout;
    // The casts give the braced list one element type; pointers to different widget classes would
    // not compile here.
    for (QWidget* w : {static_cast<QWidget*>(BtnSave), static_cast<QWidget*>(BtnReplace),
                       static_cast<QWidget*>(BtnAdd), static_cast<QWidget*>(chkAnimate),
                       static_cast<QWidget*>(btnExpand), static_cast<QWidget*>(btnContract)})
        side->addWidget(w);
    side->addStretch(1);
    side->addWidget(BtnOk);
    auto* top = new QHBoxLayout;
    // The room a larger window gives goes to the preview and (below) the list.
    top->addWidget(grpShow);
    top->addWidget(Panel1, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(listPanel_, 1);
    layout->addWidget(statusLine);

    QWidget* order[] = {grpShowItems->button(0),
                        filterEdit,
                        TextureListT,
                        BtnSave,
                        BtnReplace,
                        chkAnimate,
                        btnExpand,
                        btnContract,
                        BtnOk};
    // Ties each widget to the one after it, so nine entries make eight pairs; the bound on i + 1
    // keeps the last pair, btnContract and BtnOk, inside the array.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    // ---- handlers
    connect(listPanel_, &yaxui::ResourceListPanel::shownItemChanged, this,
            yaxui::userOperation([this] { GrpShowClick(); }));
    connect(listPanel_, &yaxui::ResourceListPanel::filterChanged, this, [this] {
        // While quiet_ is above zero the form itself is rebuilding or reselecting rows, and a
        // refill must not start in the middle of that.
        if (!quiet_) yaxui::runUserOperation([&] { GrpShowClick(); });
    });
    auto click = [this] {
        if (!quiet_) yaxui::runUserOperation([&] { TextureListTClick(); });
    };
    // The selection and the current row can change separately, and in either order, so both
    // signals lead to the same handler. The later of the two finds both values up to date.
    connect(TextureListT->selectionModel(), &QItemSelectionModel::selectionChanged, this, click);
    connect(TextureListT->selectionModel(), &QItemSelectionModel::currentChanged, this, click);
    connect(TextureListT, &QAbstractItemView::doubleClicked, this,
            yaxui::userOperation([this] { TextureListTDblClick(); }));
    connect(TextureListT, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(TextureListT->viewport()->mapToGlobal(at)); });
    connect(btnExpand, &QPushButton::clicked, this, yaxui::userOperation([this] { btnExpandClick(); }));
    connect(btnContract, &QPushButton::clicked, this, yaxui::userOperation([this] { btnContractClick(); }));
    connect(chkAnimate, &QCheckBox::toggled, this, yaxui::userOperation([this] { chkAnimateClick(); }));
    connect(FrameTimer, &QTimer::timeout, this, [this] { FrameTimerTimer(); });
    connect(BtnSave, &QPushButton::clicked, this, yaxui::userOperation([this] { BtnSaveClick(); }));
    connect(BtnReplace, &QPushButton::clicked, this, yaxui::userOperation([this] { BtnReplaceClick(); }));
    // A picture dropped on a line replaces it, with the Imported bitmap dialog as Replace.
    yaxui::acceptLineDrops(TextureListT, {".bmp", ".png"}, [this](const QString& path) {
        if (BtnReplace->isEnabled()) yaxui::runUserOperation([&] { replaceWith(path); });
    });
    connect(BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    // accept() and reject() both end in done(), which emits finished, so the timer does not run on
    // behind a closed dialog.
    connect(this, &QDialog::finished, FrameTimer, &QTimer::stop);
    connect(EditExternal1, &QAction::triggered, this, yaxui::userOperation([this] { EditExternal1Click(); }));
    connect(ZoomIn1, &QAction::triggered, paintBox1, &yaxui::ImageView::zoomIn);
    connect(ZoomOut1, &QAction::triggered, paintBox1, &yaxui::ImageView::zoomOut);
    // A new zoom changes the picture's size and with it the scroll ranges, so the middle has to be
    // found again.
    connect(paintBox1, &yaxui::ImageView::zoomChanged, this, [this] {
        centrePreview();
        updateStatus();
    });
    connect(paintBox1, &yaxui::ImageView::pixelHovered, this, [this](QPoint pixel, int index, QRgb color) {
        hovered_ = QString("Pixel (%1, %2): index %3, RGB %4, %5, %6")
                       .arg(pixel.x())
                       .arg(pixel.y())
                       .arg(index)
                       .arg(qRed(color))
                       .arg(qGreen(color))
                       .arg(qBlue(color));
        updateStatus();
    });
    connect(paintBox1, &yaxui::ImageView::hoverLeft, this, [this] {
        hovered_.clear();
        updateStatus();
    });
    connect(&doc_, &yaxui::Document::contentsChanged, this, [this] { documentChanged(); });

    // The rows: the display index, each expanded animation followed by its frame lines, which
    // the filter shows or hides with it.
    TextureListT->lines()->setBuilder([this] {
        QVector<yaxui::ResourceListModel::Row> rows;
        const yax::DescTables& tables = *workspace_.tables();
        for (const Entry& entry : DisplayIndex) {
            const QString keys = entry.name + '\n' + entry.description;
            rows.push_back(
                {qstr(yax::imageListLine(tables, *entry.texture)), entry.texture, keys, entry.category});
            // Frame lines carry the filter text and category of their animation, so the whole
            // group is shown or hidden together. framesOf includes the first image, which
            // therefore stands on two rows: an expanded animation of five frames gives six rows,
            // the main line and five frame lines.
            if (entry.texture->FrameFlags == yax::kFirstFrame && expanded_.count(entry.texture))
                for (yax::TTexture* frameImage : framesOf(entry.texture))
                    rows.push_back({qstr(yax::imageListLine(tables, *frameImage, true)), frameImage, keys,
                                    entry.category});
        }
        return rows;
    });

    // ---- creation
    EditExternal1->setEnabled(false);
    // The builder reads DisplayIndex, so the indexes must exist before the rows are built.
    buildIndexes();
    TextureListT->lines()->rebuild();
    {
        // The toggled signal is already connected; without the blocker, loading the setting would
        // run chkAnimateClick, which writes it back and moves the focus.
        const QSignalBlocker setting(chkAnimate);
        chkAnimate->setChecked(Animate());
    }
    // The layout's hint counts only above these minimums: a hint of 500 by 380 opens at 577 by
    // 469.
    resize(std::max(577, sizeHint().width()), std::max(409, sizeHint().height()) + 60);
    yaxui::fitToScreenWhenShown(*this);
    setCategory(0);
    yaxui::runUserOperation([&] { TextureListTClick(); });
    updateStatus();
}

TTextureForm::~TTextureForm() {
    FrameTimer->stop();
    // The dialog is hidden after this form's fields are gone, and hiding tells the preview the
    // mouse left it: what the preview says must no longer reach the status line.
    disconnect(paintBox1, nullptr, this, nullptr);
}

// ---- indexes and rows

void TTextureForm::buildIndexes() {
    // Both indexes serve to reach the document's own image records, so they must be made again
    // whenever images are added or erased, and before the rows are.
    NameIndex = yax::NameIndex(doc_.images());
    DisplayIndex.clear();
    for (const yax::ImageDisplayEntry& entry : yax::imageDisplayEntries(*workspace_.tables(), doc_.images()))
        DisplayIndex.push_back(
            {entry.image, entry.category, qstr(entry.desc->DescText), qstr(entry.image->Name)});
    // Animations that are no longer there are no longer expanded.
    std::set<const yax::TTexture*> still;
    // Compares pointer values only, so an expanded animation that has been erased drops out
    // without being dereferenced.
    for (const Entry& entry : DisplayIndex)
        if (expanded_.count(entry.texture)) still.insert(entry.texture);
    expanded_.swap(still);
}

std::vector<yax::TTexture*> TTextureForm::framesOf(const yax::TTexture* first) const {
    return yax::animationFrames(NameIndex, first);
}

yax::TTexture* TTextureForm::textureAt(int row) const { return TextureListT->recordAt<yax::TTexture>(row); }

// The leading space in the line's text is the only mark of a frame line. Changing the format of
// imageListLine, or letting a main line begin with a space, would upset selection, saving,
// replacing and deleting.
bool TTextureForm::isFrameLine(int row) const {
    const QString text = TextureListT->lineText(row);
    return !text.isEmpty() && text[0] == ' ';
}

// Answers false for a row out of range, so callers may pass currentRow() as it is, even the -1 of
// an empty list.
bool TTextureForm::isAnimationMain(int row) const {
    return row >= 0 && row < TextureListT->count() && yax::isAnimationLine(*textureAt(row), isFrameLine(row));
}

bool TTextureForm::isExpanded(const yax::TTexture* first) const { return expanded_.count(first) > 0; }

// The pointer alone is not enough, because the first image of an expanded animation has both a
// main line and a frame line. Gives -1 when the line is not shown, for example after its animation
// was closed.
int TTextureForm::rowOf(const yax::TTexture* texture, bool frameLine) const {
    for (int row = 0; row < TextureListT->count(); ++row)
        if (textureAt(row) == texture && isFrameLine(row) == frameLine) return row;
    return -1;
}

// Remembers lines by image and kind instead of by number, since numbers shift when the rows are
// rebuilt. The image pointers are only copied, so this also works right after images have been
// erased.
TTextureForm::Selection TTextureForm::selection() const {
    Selection s;
    for (int row : TextureListT->selectedRows()) s.selected.emplace_back(textureAt(row), isFrameLine(row));
    const int caret = TextureListT->currentRow();
    if (caret >= 0) s.caret = {textureAt(caret), isFrameLine(caret)};
    return s;
}

// Puts back what selection() remembered. The saved pointers are compared with those of the new
// rows and never dereferenced, as their images may be gone.
void TTextureForm::restore(const Selection& s) {
    // A count rather than a flag, so a silent step inside another one does not turn the signals on
    // too early.
    ++quiet_;
    TextureListT->selectionModel()->clearSelection();
    const int caret = s.caret.first ? rowOf(s.caret.first, s.caret.second) : -1;
    // NoUpdate moves the current row without touching the selection, which the loop below then
    // builds up.
    if (caret >= 0)
        TextureListT->selectionModel()->setCurrentIndex(TextureListT->indexOfRow(caret),
                                                        QItemSelectionModel::NoUpdate);
    for (const auto& [texture, frameLine] : s.selected) TextureListT->selectRow(rowOf(texture, frameLine));
    --quiet_;
}

// Works silently, so a caller that needs the buttons and the preview to follow must call
// TextureListTClick itself.
void TTextureForm::selectOnly(int row) {
    ++quiet_;
    TextureListT->selectionModel()->setCurrentIndex(TextureListT->indexOfRow(row),
                                                    QItemSelectionModel::ClearAndSelect);
    --quiet_;
}

void TTextureForm::setCategory(int item) { listPanel_->showItem(item); }  // fills the list

void TTextureForm::documentChanged() {
    // Read from the old rows before the rebuild. The indexes come next and the rows after them,
    // because each step uses the result of the one before.
    const Selection kept = selection();
    buildIndexes();
    ++quiet_;
    TextureListT->lines()->rebuild();
    --quiet_;
    restore(kept);
    // The picture behind an unchanged row number may be a new one, so the next click must decode
    // it.
    lastShown_ = -1;
}

// ---- filling the list and following the selection

void TTextureForm::GrpShowClick() {
    // The rows follow the document; the list shows the category's or the filter's.
    TextureListT->setUpdatesEnabled(false);
    // The first row may now be another image although its number equals the one last shown.
    lastShown_ = -1;
    if (TextureListT->count() == 0) {
        for (QWidget* w : {static_cast<QWidget*>(BtnSave), static_cast<QWidget*>(BtnReplace),
                           static_cast<QWidget*>(BtnAdd), static_cast<QWidget*>(btnExpand),
                           static_cast<QWidget*>(btnContract), static_cast<QWidget*>(chkAnimate)})
            w->setEnabled(false);
        clipboardCommands_->copy()->setEnabled(false);
        clipboardCommands_->remove()->setEnabled(false);
        EditExternal1->setEnabled(false);
        // Frames of the image shown before must not go on playing over an empty list.
        FrameTimer->stop();
        clearPreview();
        // Replace and Delete test these counts, so zeroes make them return at once.
        selCount_ = selMainCount_ = 0;
        TextureListT->setUpdatesEnabled(true);
        return;
    }
    selectOnly(0);
    // Row 0 is a main line, because frame lines are placed after their animation; so both counts
    // are 1.
    selCount_ = selMainCount_ = 1;
    // Typing in the filter leads here too, and the focus must then stay in the filter line.
    if (!filterEdit->hasFocus()) TextureListT->setFocus();
    TextureListT->setUpdatesEnabled(true);
    TextureListTClick();
}

// A single selected row wins over the current row; with several selected, the current row is the
// answer. If row 3 alone is selected while row 8 is current, it returns 3 and also sets lastShown_
// to -1. The result can be -1 when there is no current row.
int TTextureForm::CurrentIndex() {
    const int caret = TextureListT->currentRow();
    if (selCount_ != 1) return caret;
    const QList<int> rows = TextureListT->selectedRows();
    if (rows.isEmpty()) return caret;
    if (rows.first() != caret) lastShown_ = -1;
    return rows.first();
}

QImage TTextureForm::decode(const yax::TTexture& texture) {
    try {
        return yaxui::paletteImage(
            yax::BuildIntactTextureDIB(yax::location(doc_.core()), texture, workspace_.gameColors()));
    } catch (const yax::FileError& error) {
        // A frame that cannot be read shows nothing, and the status line says why (the file
        // itself was told about once, when it was opened).
        if (damage_.isEmpty()) damage_ = QString::fromStdString(error.what());
        // A null image still fills its place in frames_, so the later frames keep their numbers.
        // Only the first failure's text is kept until damage_ is cleared for the next preview.
        return {};
    }
}

// Works in two parts. The counts, the clipboard commands and the external edit action are
// refreshed on each call; the buttons and the decoded frames only when the current row differs
// from lastShown_.
void TTextureForm::TextureListTClick() {
    if (TextureListT->count() == 0) return;
    QList<int> rows = TextureListT->selectedRows();
    // The list is not left without a selection: the current row, or row 0 when there is none, is
    // selected again. selectOnly is silent, so this does not call the method from within itself.
    if (rows.isEmpty()) {
        const int caret = std::max(0, TextureListT->currentRow());
        selectOnly(caret);
        rows = {caret};
    }
    selCount_ = static_cast<int>(rows.size());
    // Copy and Delete act on main lines only. Two main lines and three frame lines selected give a
    // selCount_ of 5 and a selMainCount_ of 2.
    selMainCount_ =
        static_cast<int>(std::count_if(rows.begin(), rows.end(), [this](int r) { return !isFrameLine(r); }));
    clipboardCommands_->copy()->setEnabled(selMainCount_ > 0);
    clipboardCommands_->remove()->setEnabled(selMainCount_ > 0 && Editable);
    // One still image: a frame line or an animation's frames do not fit one picture file.
    EditExternal1->setEnabled(rows.size() == 1 && !isFrameLine(rows[0]) && !isAnimationMain(rows[0]));

    const int caret = TextureListT->currentRow();
    // The preview already shows this row, so it is not decoded again and a running animation is
    // not sent back to its first frame. Code that changes the picture behind a row must set
    // lastShown_ to -1 first.
    if (caret == lastShown_) return;
    FrameTimer->stop();
    frames_.clear();
    currentFrame_ = 0;
    const int index = CurrentIndex();
    if (index < 0) return;
    yax::TTexture* texture = textureAt(index);
    // Cleared before the first decode, so the status line speaks only of the image now shown.
    damage_.clear();
    frames_.push_back(decode(*texture));
    if (isAnimationMain(index)) {
        yaxui::HourGlass busy;
        const std::vector<yax::TTexture*> frames = framesOf(texture);
        // Starts at 1 because framesOf begins with the image decoded above. That first frame
        // counts towards kMaxFrames, so frames_ never grows beyond the limit.
        for (std::size_t i = 1; i < frames.size() && frames_.size() < kMaxFrames; ++i)
            frames_.push_back(decode(*frames[i]));
        const bool expanded = isExpanded(texture);
        BtnSave->setEnabled(true);
        // A main line stands for a whole animation, which one picture cannot replace; single
        // frames are replaced through their frame lines.
        BtnReplace->setEnabled(false);
        BtnAdd->setEnabled(false);
        btnExpand->setEnabled(!expanded);
        btnContract->setEnabled(expanded);
        chkAnimate->setEnabled(true);
    } else {
        BtnSave->setEnabled(true);
        BtnReplace->setEnabled(selCount_ == 1);
        for (QWidget* w : {static_cast<QWidget*>(BtnAdd), static_cast<QWidget*>(btnExpand),
                           static_cast<QWidget*>(btnContract), static_cast<QWidget*>(chkAnimate)})
            w->setEnabled(false);
    }
    showFrame(0);
    centrePreview();
    updateStatus();
    // With one row selected, the row really shown is stored. If row 3 is selected while the
    // current row has already moved to 8, 3 is stored, so the signal that follows compares 8 with
    // 3 and decodes the right image.
    lastShown_ = selCount_ != 1 ? caret : index;
    // Started only now, so the first frame stays for a full interval.
    FrameTimer->start();
}

void TTextureForm::showFrame(int frame) {
    currentFrame_ = frame;
    // A number past the end shows an empty picture instead of reading outside frames_.
    paintBox1->setPicture(frame < frames_.size() ? frames_[frame] : QImage());
}

// A zoomed picture larger than the box is shown from its middle.
void TTextureForm::centrePreview() {
    // A range of 0 to 200 gives 100; a picture that fits has an empty range and stays at 0.
    for (QScrollBar* bar : {Panel2->horizontalScrollBar(), Panel2->verticalScrollBar()})
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
}

void TTextureForm::clearPreview() {
    damage_.clear();
    frames_.clear();
    currentFrame_ = 0;
    paintBox1->setPicture(QImage());
}

// ---- frames

void TTextureForm::toggleExpansion() {
    const int caret = TextureListT->currentRow();
    // Double-clicks on still images and on frame lines come here as well and do nothing.
    if (!isAnimationMain(caret)) return;
    const yax::TTexture* first = textureAt(caret);
    // Frame lines coming or going shift the rows below them: opening an animation of six frames
    // moves a selected row from 10 to 16. The selection is therefore kept by image and put back.
    const Selection kept = selection();
    if (isExpanded(first))
        expanded_.erase(first);
    else
        expanded_.insert(first);
    ++quiet_;
    TextureListT->lines()->rebuild();
    --quiet_;
    restore(kept);
    // lastShown_ is set to the current row below, so TextureListTClick would not refresh these two
    // buttons; they are set here instead.
    btnExpand->setEnabled(!isExpanded(first));
    btnContract->setEnabled(isExpanded(first));
    lastShown_ = TextureListT->currentRow();  // the same image stays in the preview
}

void TTextureForm::TextureListTDblClick() { toggleExpansion(); }

void TTextureForm::btnExpandClick() {
    toggleExpansion();
    TextureListT->setFocus();
}

void TTextureForm::btnContractClick() {
    toggleExpansion();
    TextureListT->setFocus();
}

void TTextureForm::chkAnimateClick() {
    setAnimate(chkAnimate->isChecked());
    TextureListT->setFocus();
}

void TTextureForm::FrameTimerTimer() {
    const int count = static_cast<int>(frames_.size());
    // The timer also runs for still images and with Animate off, and a tick then does nothing.
    // Checking the box thus takes effect at the next tick, with no need to restart the timer.
    if (count <= 1 || !Animate()) return;
    // Wraps round to the start: with four frames, frame 3 is followed by (3 + 1) % 4 = 0.
    showFrame((currentFrame_ + 1) % count);
}

// ---- saving

yaxui::FileDialogSpec TTextureForm::bitmapDialog(const char* name, const char* title) const {
    yaxui::FileDialogSpec request = yaxui::fileDialog(name, title, kBitmapFilter, kHelpContext, "BMP");
    request.directory = workspace_.defaultDir();
    return request;
}

yax::ImageLine TTextureForm::lineAt(int row) const { return {textureAt(row), isFrameLine(row)}; }

QString TTextureForm::lineFileName(int row) const {
    const yax::ImageLine line = lineAt(row);
    return qstr(yax::plainFileName(yax::imageLineFileName(*line.image, line.frameLine)));
}

void TTextureForm::SaveImageOrFrames(int row, const QString& fileName, bool message) {
    const yax::SavedFrames saved = yax::saveImageLine(yax::location(doc_.core()), NameIndex, lineAt(row),
                                                      str(fileName), workspace_.gameColors());
    // A count of zero brings no message. With a base of DOOR and a count of 4, the text names
    // DOOR_01 to DOOR_04.
    if (message && saved.count > 0)
        dialogs().information(QString("%1 frames saved to disk (%2_01 to %2_%3).")
                                  .arg(saved.count)
                                  .arg(qstr(saved.base))
                                  .arg(qstr(yax::IntToTextZeroPad(saved.count, 2))));
}

void TTextureForm::BtnSaveClick() {
    if (TextureListT->count() == 0) return;
    if (selCount_ != 1) {
        TSaveForm saveForm(this);
        if (saveForm.exec() != QDialog::Accepted) return TextureListT->setFocus();
        {
            yaxui::HourGlass busy;
            std::vector<yax::ImageLine> lines;
            for (int row : TextureListT->selectedRows()) lines.push_back(lineAt(row));
            // Everything that is to be written is listed first, from the document, the name index
            // and the game's colours; only then does writing to the folder begin.
            const std::vector<yax::ExportItem> items = yax::imageLineExportItems(
                yax::location(doc_.core()), NameIndex, lines, workspace_.gameColors());
            const yax::ExportCounts counts =
                yax::saveResourcesToFolder(str(SaveDir()), items, workspace_.progress());
            // The message for an incomplete save counts export items, while the one for a full
            // save counts the selected lines.
            if (!counts.allWritten()) {
                dialogs().information(QString("%1 of %2 image files saved to disk.")
                                          .arg(counts.written)
                                          .arg(static_cast<int>(items.size())));
                return TextureListT->setFocus();
            }
        }
        dialogs().information(QString("%1 images saved to disk.").arg(selCount_));
        return TextureListT->setFocus();
    }
    const int row = CurrentIndex();
    yaxui::FileDialogSpec request = bitmapDialog("SaveBMPDlg", "Save image");
    request.fileName = lineFileName(row);
    const QString chosen = dialogs().saveFile(request);
    if (!chosen.isEmpty()) {
        // A still image is saved without a question. For an animation's main line, any answer but
        // Yes saves nothing.
        if (!isAnimationMain(row) ||
            dialogs().confirmYesCancel("Do you want to save all animation frames\rof this image?") ==
                yaxui::Answer::Yes)
            SaveImageOrFrames(row, chosen, true);
    }
    TextureListT->setFocus();
}

// ---- replacing

void TTextureForm::BtnReplaceClick() { replaceWith(QString()); }

void TTextureForm::replaceWith(const QString& dropped) {
    // Tested here and not left to the button, whose state is refreshed only together with the
    // preview.
    if (selCount_ != 1 || TextureListT->count() == 0) return;
    const int row = CurrentIndex();
    if (row < 0 || isAnimationMain(row)) return;
    yax::TTexture* target = textureAt(row);
    // Kept so that the same line can be found after the rebuild, as an image may stand on both a
    // main line and a frame line.
    const bool frameLine = isFrameLine(row);
    const QString ImportFileName =
        dropped.isEmpty() ? dialogs().openFile(bitmapDialog("OpenBMPDlg", "Replace image with:")) : dropped;
    // CheckBMPFile is asked only when the file is not a PNG, so a PNG is not judged by the rules
    // for bitmaps.
    if (ImportFileName.isEmpty() ||
        (!yax::isPngFile(str(ImportFileName)) && !yax::CheckBMPFile(str(ImportFileName))))
        return TextureListT->setFocus();

    std::unique_ptr<TNewTForm> dialog;
    {
        // The busy cursor covers the making of the dialog and ends with this block, before exec().
        // The dialog is held by a pointer outside the block so that it outlives it.
        yaxui::HourGlass busy;
        dialog = std::make_unique<TNewTForm>(this, *target, ImportFileName, workspace_.gameColors());
    }
    // Ok alone is not enough: without a NewDIB there is nothing to put in place.
    if (dialog->exec() == QDialog::Accepted && dialog->NewDIB) {
        // The size is judged before the record is touched, so a refused picture leaves the image
        // as it was.
        const std::string problem =
            yax::imageSizeProblem(target->FrameFlags, dialog->NewWidth, dialog->NewHeight);
        if (!problem.empty()) {
            dialogs().information(qstr(problem) + "\rThe image was not replaced.", kHelpContext);
            return TextureListT->setFocus();
        }
        // The picture and its stored size are both changed before markChanged, so the document
        // reports one finished step.
        yax::replaceTextureImage(*target, *dialog->NewDIB);
        // The header bytes follow the new size, so the image is read back as it now is.
        yax::storeImageSize(*target);
        doc_.markChanged("Replace image " + qstr(target->Name));  // rebuilds the lines
        lastShown_ = -1;
        // Searched for again because the rebuild can move the line; -1 means it is no longer
        // shown, and then the selection stays as restored.
        const int again = rowOf(target, frameLine);
        if (again >= 0) selectOnly(again);
        TextureListTClick();
    }
    TextureListT->setFocus();
}

// ---- another program

void TTextureForm::EditExternal1Click() {
    if (!EditExternal1->isEnabled()) return;
    const QList<int> rows = TextureListT->selectedRows();
    // An outside edit belongs to one image, so several selected lines are turned down.
    if (rows.size() != 1) return;
    yax::TTexture* texture = textureAt(rows[0]);
    // An image already out for editing opens its file again.
    auto edit =
        std::find_if(edits_.begin(), edits_.end(), [&](const auto& e) { return e->image() == texture; });
    const bool fresh = edit == edits_.end();
    if (fresh) {
        const QString fileName =
            qstr(yax::withPictureExtension(str(lineFileName(rows[0])), yax::PictureFormat::Png));
        edits_.push_back(std::make_unique<yaxui::ExternalImageEdit>(doc_, workspace_, *texture, fileName));
        // push_back may move the vector's storage, so the iterator is taken anew. The edits
        // themselves are held by pointer and keep their addresses, which the connection below
        // needs.
        edit = edits_.end() - 1;
        // The lines follow the document already; the preview shows the new picture.
        connect(edit->get(), &yaxui::ExternalImageEdit::replaced, this, [this] {
            lastShown_ = -1;
            yaxui::runUserOperation([&] { TextureListTClick(); });
        });
    }
    // Only an edit created by this call is dropped when opening fails; an earlier one stays, since
    // its file may still be in use.
    if (!(*edit)->open() && fresh) edits_.erase(edit);
    TextureListT->setFocus();
}

// ---- the clipboard

std::vector<const yax::TTexture*> TTextureForm::selectedMainTextures() const {
    // Skipping the frame lines means an animation selected together with some of its frames is
    // listed once, by its first image.
    std::vector<const yax::TTexture*> chosen;
    for (int row : TextureListT->selectedRows())
        if (!isFrameLine(row)) chosen.push_back(textureAt(row));
    return chosen;
}

void TTextureForm::Copy1Click() {
    {
        yaxui::HourGlass busy;
        workspace_.clipboard().copyImages(
            yax::location(doc_.core()), doc_.images(),
            selMainCount_ > 0 ? selectedMainTextures() : std::vector<const yax::TTexture*>{});
    }
    clipboardCommands_->copied();
}

void TTextureForm::Paste1Click() {
    if (!clipboardCommands_->paste()->isEnabled()) return;
    clipboardCommands_->pasteInto(
        doc_, [this](const auto& clipboard) { yax::pasteIntoImageManager(clipboard, doc_.contents()); },
        "image", "images");
    // Selects the first shown row and draws its preview; the pasted images are not selected.
    GrpShowClick();
}

void TTextureForm::Delete1Click() {
    // Repeats the condition that TextureListTClick puts on the Delete action, so a direct call
    // cannot delete from the main PIG either.
    if (!Editable || selMainCount_ == 0) return;
    std::size_t deleted = 0;
    {
        yaxui::HourGlass busy;
        // A set, so no image is counted twice. Deleting an animation takes all its frames along:
        // one of five frames and one still image make six images in the step's name.
        std::set<const yax::TTexture*> doomed;
        for (const yax::TTexture* texture : selectedMainTextures()) {
            if (texture->FrameFlags == yax::kFirstFrame)
                for (const yax::TTexture* frame : framesOf(texture)) doomed.insert(frame);
            else
                doomed.insert(texture);
        }
        // With no frames left, a timer tick does nothing until GrpShowClick has built the next
        // preview.
        frames_.clear();
        // This destroys the images while the rows and indexes still point at them; markChanged
        // below must have those rebuilt before any record is read through them.
        std::erase_if(doc_.images(), [&](const auto& image) { return doomed.count(image.get()) > 0; });
        deleted = doomed.size();
    }
    doc_.markChanged(yaxui::stepName("Delete", deleted, "image", "images"));
    GrpShowClick();
}

// ---- status line and closing

void TTextureForm::updateStatus() {
    const QString zoom = QString("Zoom %1x").arg(paintBox1->zoom());
    // The pixel under the mouse comes first, then a reading error, then the palette. An error
    // hidden by the mouse shows again when the mouse leaves the picture.
    const QString rest = !hovered_.isEmpty()  ? hovered_
                         : !damage_.isEmpty() ? damage_
                                              : "Palette: " + workspace_.paletteSource();
    statusLine->setText(zoom + "    " + rest);
}

void TTextureForm::closeEvent(QCloseEvent* event) {
    FrameTimer->stop();
    QDialog::closeEvent(event);
}

// QDialog sends Escape and the window's close button here, so the caller gets Accepted however the
// form is closed.
void TTextureForm::reject() { accept(); }

void TTextureForm::done(int result) {
    // accept() ends here as well, so each way of closing the dialog drops the outside edits before
    // the result is given.
    edits_.clear();
    QDialog::done(result);
}

// DescNewT: the Imported bitmap dialog (TNewTForm), "Imported bitmap".
#include "DescNewT.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "Bmp.h"
#include "Controls.h"
#include "HourGlass.h"
#include "ImageView.h"
#include "Picture.h"
#include "ScreenFit.h"
#include "Settings.h"
#include "UserOperation.h"

namespace {

constexpr int kHelpContext = 201;

QString sizeText(int width, int height) { return QString("%1 x %2").arg(width).arg(height); }

// The small pictures beside the preview and the spin edits: line drawings of what each control
// does (picture, palette, stretch, cut, width, height, x offset, y offset).
QPixmap decoration(int kind) {
    // A new QPixmap holds undefined pixels, so it is filled before painting; the transparent fill
    // lets the dialog's background show around the lines.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 90), 2));
    // Draws a line from a to b with two barbs at b. d is the unit vector along the line and n is
    // at right angles to it, so each barb ends 6 pixels back and 4 to one side. From (16,16) to
    // (29,16), d is (1,0) and n is (0,1), and the barbs end at (23,20) and (23,12). The lower
    // bound of 1.0 keeps a line of no length from dividing by zero.
    auto arrow = [&](QPointF a, QPointF b) {
        p.drawLine(a, b);
        const QPointF d = (b - a) / std::max(1.0, std::hypot(b.x() - a.x(), b.y() - a.y()));
        const QPointF n(-d.y(), d.x());
        p.drawLine(b, b - 6 * d + 4 * n);
        p.drawLine(b, b - 6 * d - 4 * n);
    };
    switch (kind) {
        case 0:  // a picture
            p.drawRect(4, 6, 24, 20);
            p.drawPolyline(QPolygonF({{6, 24}, {13, 14}, {19, 21}, {23, 17}, {27, 24}}));
            break;
        case 1:  // a palette
            // Nine squares of 6 pixels at a pitch of 8, their hues 40 degrees apart. For i = 5 the
            // square is in column 2, row 1, which puts it at (21,13) with hue 200.
            for (int i = 0; i < 9; ++i)
                p.fillRect(5 + (i % 3) * 8, 5 + (i / 3) * 8, 6, 6, QColor::fromHsv(i * 40, 200, 220));
            break;
        case 2:  // stretch
            p.drawRect(10, 10, 12, 12);
            arrow({16, 16}, {29, 3});
            arrow({16, 16}, {3, 29});
            break;
        case 3:  // a cut window
            // The dashed pen is for the inner window only; the painter keeps its pen, so the solid
            // one is set again before the outer frame.
            p.setPen(QPen(QColor(40, 40, 90), 2, Qt::DashLine));
            p.drawRect(9, 9, 14, 14);
            p.setPen(QPen(QColor(40, 40, 90), 2));
            p.drawRect(3, 3, 26, 26);
            break;
        case 4:  // width
            arrow({16, 16}, {29, 16});
            arrow({16, 16}, {3, 16});
            break;
        case 5:  // height
            arrow({16, 16}, {16, 29});
            arrow({16, 16}, {16, 3});
            break;
        case 6:  // x offset
            p.drawLine(4, 6, 4, 26);
            arrow({4, 16}, {28, 16});
            break;
        default:  // y offset
            p.drawLine(6, 4, 26, 4);
            arrow({16, 4}, {16, 28});
            break;
    }
    return pixmap;
}

}  // namespace

// Two ranges are kept apart: min_ and max_ are the limits clamped() applies, while the range given
// to QSpinBox is only as wide as the characters allow. With the narrow range in QSpinBox itself,
// the box would refuse keys while a number is being typed.
TSpinEdit::TSpinEdit(int min, int max, int value, int maxLength, QWidget* parent)
    : QSpinBox(parent), min_(min), max_(max) {
    // Anything of maxLength characters may be typed; the owner clamps it.
    int widest = 1;
    // widest becomes 10 to the power of maxLength. Three characters with min 1 give the range 0 to
    // 999; four characters with min -320 give -999 to 9999, because the minus sign takes one of
    // the four.
    for (int i = 0; i < maxLength; ++i) widest *= 10;
    setRange(min < 0 ? -(widest / 10 - 1) : 0, widest - 1);
    lineEdit()->setMaxLength(maxLength);
    // Set after the range, since QSpinBox forces a value into the range it has at that moment, at
    // first 0 to 99.
    setValue(value);
}

// replaceTarget and colors are kept as references and must outlive the dialog; the file name is
// copied. The controls are built and connected first, and FormCreate then reads the picture and
// fills them in.
TNewTForm::TNewTForm(QWidget* owner, const yax::TTexture& replaceTarget, const QString& importFileName,
                     const yax::GameColorTable& colors)
    : QDialog(owner), ReplaceTarget(replaceTarget), ImportFileName(importFileName), colors_(colors) {
    setObjectName("NewTForm");
    setWindowTitle("Imported bitmap");
    setProperty("helpContext", kHelpContext);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    const int scale = yaxui::previewScaleFor(owner ? owner->screen() : screen());
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameStyle(QFrame::Box | QFrame::Plain);
    importBmp = new yaxui::ImageView(Panel2);
    importBmp->setObjectName("importBmp");
    importBmp->setAccessibleName("Imported bitmap preview");
    importBmp->setBaseScale(scale);
    importBmp->setBackground(Qt::white);
    importBmp->setFramed(true);
    importBmp->setZoomable(false);  // the dialog would grow past the screen
    auto* inner = new QVBoxLayout(Panel2);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(importBmp, 0, Qt::AlignCenter);
    auto* outer = new QVBoxLayout(Panel1);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addWidget(Panel2, 0, Qt::AlignCenter);

    auto label = [this](QLabel*& field, const char* name, const QString& text) {
        field = yaxui::label(this, name, text);
    };
    label(Label1, "Label1", "Imported bitmap size:");
    label(offScreenSize, "offScreenSize", "");
    label(Label2, "Label2", "Original bitmap size:");
    label(oldBitmapSize, "oldBitmapSize", "");
    label(Label4, "Label4", "X offset");
    label(Label3, "Label3", "Y offset");
    label(Label5, "Label5", "Width");
    label(Label6, "Label6", "Height");
    for (QLabel* small : {Label3, Label4, Label5, Label6}) {
        QFont font = small->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        small->setFont(font);
    }

    // min and max are the limits the change handlers clamp to, not the range of the box itself;
    // length is the number of characters that can be typed.
    auto spin = [this](TSpinEdit*& field, const char* name, int min, int max, int value, int length) {
        field = new TSpinEdit(min, max, value, length, this);
        field->setObjectName(name);
    };
    // The 64s are placeholders: FormCreate puts the default size for the replaced bitmap in their
    // place. The offsets below keep their 0.
    spin(xSpin, "xSpin", 1, 320, 64, 3);
    spin(ySpin, "ySpin", 1, 200, 64, 3);
    // Room for the minus sign of -320 and -200.
    spin(xOfsSpin, "xOfsSpin", -320, 320, 0, 4);
    spin(yOfsSpin, "yOfsSpin", -200, 200, 0, 4);
    Label5->setBuddy(xSpin);
    Label6->setBuddy(ySpin);
    // The numbers run crosswise here: Label4 is the caption of the x offset and Label3 that of the
    // y offset.
    Label4->setBuddy(xOfsSpin);
    Label3->setBuddy(yOfsSpin);
    xSpin->setAccessibleName("Width");
    ySpin->setAccessibleName("Height");
    xOfsSpin->setAccessibleName("X offset");
    yOfsSpin->setAccessibleName("Y offset");

    stretchBtn = new QToolButton(this);
    stretchBtn->setObjectName("stretchBtn");
    stretchBtn->setText("Stretch");
    stretchBtn->setCheckable(true);
    stretchBtn->setFocusPolicy(Qt::StrongFocus);
    centerBtn = new QToolButton(this);
    centerBtn->setObjectName("centerBtn");
    centerBtn->setText("Center");
    centerBtn->setVisible(false);

    btnOk = new QPushButton("&Ok", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setObjectName("btnCancel");

    chkDither = new QCheckBox("&Dither colors", this);
    chkDither->setObjectName("chkDither");
    chkDither->setToolTip("Mix neighboring game colors so that smooth shading stays smooth");
    chkSmooth = new QCheckBox("S&mooth scaling", this);
    chkSmooth->setObjectName("chkSmooth");
    chkSmooth->setToolTip(
        "Average the picture's pixels when shrinking and blend them when enlarging, before its colors are "
        "matched");
    // Set before the toggled signal is connected, so showing the remembered setting does not store
    // it again.
    chkSmooth->setChecked(SmoothScaling());
    isTransp = new QCheckBox("Transparent", this);
    isTransp->setObjectName("isTransp");
    isTransp->setVisible(false);
    isSeeThru = new QCheckBox("See-through", this);
    isSeeThru->setObjectName("isSeeThru");
    isSeeThru->setVisible(false);
    xOfs = new QLineEdit(this);
    xOfs->setObjectName("xOfs");
    xOfs->setVisible(false);
    yOfs = new QLineEdit(this);
    yOfs->setObjectName("yOfs");
    yOfs->setVisible(false);
    // The names count from 1 and the kinds from 0, so Image[0] is "Image1". The first four
    // pictures stand left and right of the preview, the last four beside the spin edits in the
    // order width, height, x offset, y offset.
    for (int i = 0; i < 8; ++i) {
        Image[i] = new QLabel(this);
        Image[i]->setObjectName(QString("Image%1").arg(i + 1));
        Image[i]->setPixmap(decoration(i));
        Image[i]->setFixedSize(32, 32);
        // What each picture shows, for a screen reader that meets it.
        static const char* const kShows[8] = {
            "Picture",       "Palette",        "Stretch",          "Cut",
            "Width picture", "Height picture", "X offset picture", "Y offset picture"};
        Image[i]->setAccessibleName(i < 4 ? QString(kShows[i]) + " picture" : QString(kShows[i]));
    }

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Image[0]);
    left->addWidget(Image[1]);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(Image[2]);
    right->addWidget(Image[3]);
    right->addStretch(1);
    top->addLayout(left);
    top->addWidget(Panel1, 1, Qt::AlignCenter);
    top->addLayout(right);

    auto* sizes = new QGridLayout;
    sizes->addWidget(Label1, 0, 0);
    sizes->addWidget(offScreenSize, 0, 1);
    sizes->addWidget(Label2, 1, 0);
    sizes->addWidget(oldBitmapSize, 1, 1);
    sizes->setColumnStretch(2, 1);

    auto* spins = new QGridLayout;
    // Puts picture, caption and box into three neighbouring columns. Two such groups start at
    // columns 0 and 3 of a row, which leaves column 6 for Stretch and the two check boxes; the
    // empty column 7 takes the spare width.
    auto place = [&](int row, int column, QLabel* picture, QLabel* caption, QSpinBox* box) {
        spins->addWidget(picture, row, column);
        spins->addWidget(caption, row, column + 1);
        spins->addWidget(box, row, column + 2);
    };
    place(0, 0, Image[4], Label5, xSpin);
    place(0, 3, Image[5], Label6, ySpin);
    place(1, 0, Image[6], Label4, xOfsSpin);
    place(1, 3, Image[7], Label3, yOfsSpin);
    spins->addWidget(stretchBtn, 0, 6);
    spins->addWidget(chkDither, 1, 6);
    spins->addWidget(chkSmooth, 2, 6);
    spins->setColumnStretch(7, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addLayout(sizes);
    layout->addLayout(spins);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Each call places its second control right after its first, so the calls follow the chain
    // from start to end. Without them Tab would follow the order of creation and reach the offsets
    // before the Stretch button that enables them.
    setTabOrder(xSpin, ySpin);
    setTabOrder(ySpin, stretchBtn);
    setTabOrder(stretchBtn, xOfsSpin);
    setTabOrder(xOfsSpin, yOfsSpin);
    setTabOrder(yOfsSpin, chkDither);
    setTabOrder(chkDither, chkSmooth);
    setTabOrder(chkSmooth, btnOk);
    setTabOrder(btnOk, btnCancel);

    // These connections are in place before FormCreate runs, so the sizes it sets pass through the
    // same clamping as typed ones. creating_ keeps the handlers from drawing a preview that early.
    connect(xSpin, &QSpinBox::valueChanged, this,
            [this] { yaxui::runUserOperation([&] { xSpinChange(); }); });
    connect(ySpin, &QSpinBox::valueChanged, this,
            [this] { yaxui::runUserOperation([&] { ySpinChange(); }); });
    connect(xOfsSpin, &QSpinBox::valueChanged, this,
            [this] { yaxui::runUserOperation([&] { xOfsSpinChange(); }); });
    connect(yOfsSpin, &QSpinBox::valueChanged, this,
            [this] { yaxui::runUserOperation([&] { yOfsSpinChange(); }); });
    connect(stretchBtn, &QToolButton::toggled, this,
            [this] { yaxui::runUserOperation([&] { stretchBtnClick(); }); });
    connect(chkDither, &QCheckBox::toggled, this,
            [this] { yaxui::runUserOperation([&] { chkDitherClick(); }); });
    connect(chkSmooth, &QCheckBox::toggled, this,
            [this](bool on) { yaxui::runUserOperation([&] { chkSmoothToggled(on); }); });
    connect(btnOk, &QPushButton::clicked, this, [this] { yaxui::runUserOperation([&] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate();
    // Measured after FormCreate, when the size labels and the preview have their contents; 449 by
    // 369 is the least size.
    resize(std::max(449, sizeHint().width()), std::max(369, sizeHint().height()));
    yaxui::fitToScreenWhenShown(*this);
}

TNewTForm::~TNewTForm() = default;

// Runs once, at the end of the constructor. creating_ is still true, so the handlers that fire
// while values are set return from updatePreview at once, and a single preview is drawn when
// everything is in place.
void TNewTForm::FormCreate() {
    // Only true-colour pictures are dithered; one with a colour table keeps the box off.
    const bool trueColor = yax::isTrueColorPicture(ImportFileName.toStdString());
    chkDither->setEnabled(trueColor);
    // Both boxes are silenced until this function returns. Otherwise unticking the box for a
    // picture with a colour table would run chkDitherClick and overwrite the remembered dither
    // setting.
    const QSignalBlocker settingDither(chkDither), settingStretch(stretchBtn);
    chkDither->setChecked(trueColor && Dither());
    if (!trueColor)
        chkDither->setToolTip("Pictures with a color table are matched color by color, never dithered");
    // Read after the box is set, because its state decides how the colours are matched. If src_
    // stays empty, the size label and the preview stay blank and OK hands back no image.
    src_ = yax::readPictureFile(ImportFileName.toStdString(), colors_, chkDither->isChecked());
    offScreenSize->setText(src_ ? sizeText(src_->width(), src_->height()) : "");
    oldBitmapSize->setText(sizeText(ReplaceTarget.Width, ReplaceTarget.Height));
    const yax::ImportChoice defaults = yax::defaultImportChoice(ReplaceTarget);
    // The size boxes are not silenced, so a default beyond the limits is clamped: a width of 400
    // would become 320 in xSpinChange.
    xSpin->setValue(defaults.width);
    ySpin->setValue(defaults.height);
    stretchBtn->setChecked(true);
    // From here on updatePreview draws, so this has to come before the call below.
    creating_ = false;
    updateOffsetControls();
    updatePreview();
}

// Gathers the controls into what the core needs, for the preview and for OK alike. The numbers go
// through clamped(), so a size of 0 or 999 never gets out. The offsets are filled in even while
// Stretch is on and their boxes are disabled.
yax::ImportChoice TNewTForm::choice() const {
    yax::ImportChoice choice;
    choice.width = xSpin->clamped();
    choice.height = ySpin->clamped();
    choice.stretch = stretchBtn->isChecked();
    choice.xOffset = xOfsSpin->clamped();
    choice.yOffset = yOfsSpin->clamped();
    return choice;
}

// Typing 400 as the width calls setValue(320), which emits valueChanged again; the nested handler
// finds 320 equal to its clamped value and stops there. Without the comparison the intent would be
// the same, but it is what marks the end of the round trip.
void TNewTForm::clampInto(TSpinEdit* spin) {
    if (spin->value() != spin->clamped()) spin->setValue(spin->clamped());  // comes back here once
}

void TNewTForm::xSpinChange() {
    // Clamped first, so the number in the box and the one used for the preview agree.
    clampInto(xSpin);
    updatePreview();
}

void TNewTForm::ySpinChange() {
    clampInto(ySpin);
    updatePreview();
}

void TNewTForm::xOfsSpinChange() {
    clampInto(xOfsSpin);
    updatePreview();
}

void TNewTForm::yOfsSpinChange() {
    clampInto(yOfsSpin);
    updatePreview();
}

// The offsets keep their values while they are disabled, so turning Stretch off again cuts the
// picture where it was cut before.
void TNewTForm::stretchBtnClick() {
    updateOffsetControls();
    updatePreview();
}

// The box is remembered for the next import; the picture is read the chosen way once.
void TNewTForm::chkDitherClick() {
    setDither(chkDither->isChecked());
    if (!src_) return;
    if (!other_) {
        yaxui::HourGlass busy;
        other_ = yax::readPictureFile(ImportFileName.toStdString(), colors_, chkDither->isChecked());
    }
    // src_ is the reading that matches the box and other_ the opposite one. If the dialog opened
    // undithered, the first tick reads the dithered picture into other_ and swaps; unticking then
    // only swaps back, without reading the file.
    std::swap(src_, other_);
    updatePreview();
}

// The box is remembered for the next import.
void TNewTForm::chkSmoothToggled(bool on) {
    setSmoothScaling(on);
    // src_ is not touched: smoothing only takes effect in newBitmap, so a new preview is enough.
    updatePreview();
}

// Makes the image in one of two ways. Smooth stretching starts from the picture's own colours,
// scales them and matches them to the game colours last; otherwise the core stretches or cuts
// src_, whose colours are matched already. src_ must hold a picture, which both callers check.
yax::Dib TNewTForm::newBitmap(const yax::ImportChoice& chosen) {
    if (chkSmooth->isChecked() && chosen.stretch) {
        // Read at the first smooth stretch and kept for later ones. If the colours cannot be read,
        // the plain way below is used.
        if (!colours_) {
            yaxui::HourGlass busy;
            colours_ = yax::readPictureColors(ImportFileName.toStdString());
        }
        if (colours_) return yax::smoothImportedBitmap(*colours_, chosen, colors_, chkDither->isChecked());
    }
    return yax::importedBitmap(*src_, chosen);
}

void TNewTForm::updateOffsetControls() {
    const bool stretching = stretchBtn->isChecked();
    for (TSpinEdit* spin : {xOfsSpin, yOfsSpin}) {
        spin->setEnabled(!stretching);
        QPalette colours = spin->palette();
        // Both colours come from the dialog's palette, not from the box's own, whose Base this
        // very call overwrites; that is how the normal background comes back when Stretch is
        // turned off.
        colours.setColor(QPalette::Base, palette().color(stretching ? QPalette::Button : QPalette::Base));
        spin->setPalette(colours);
    }
}

// The part of the picture drawn into the target rectangle at the chosen size: exactly the image
// OK makes, in the colours it will have.
void TNewTForm::updatePreview() {
    if (creating_) return;
    importBmp->setPicture(src_ ? yaxui::paletteImage(newBitmap(choice())) : QImage());
}

// Builds the image afresh from the current choice and leaves it in the public fields for the
// caller. The dialog is accepted even when the picture could not be read, so NewDIB has to be
// tested before use; width and height are set in both cases.
void TNewTForm::btnOkClick() {
    {
        // The inner block ends the hourglass before the dialog closes.
        yaxui::HourGlass busy;
        const yax::ImportChoice chosen = choice();
        NewDIB = src_ ? std::optional<yax::Dib>(newBitmap(chosen)) : std::nullopt;
        NewWidth = chosen.width;
        NewHeight = chosen.height;
    }
    accept();
}

// DescNewT: the Imported bitmap dialog (TNewTForm), in which the Image Manager's Replace lets the
// user choose the size of the new image and whether the picked picture is stretched to it or cut
// at an offset. The picture is read and matched to the game colours by the core; on OK the new
// image is made by the core's stretch/cut, in memory.
#pragma once

#include <QDialog>
#include <QSpinBox>
#include <algorithm>
#include <optional>

#include "Bitmap.h"
#include "DescTables.h"
#include "Records.h"
#include "ResourceEdit.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace yaxui {
class ImageView;
}

// A spin edit that takes whatever is typed (up to its number of characters) and leaves the
// clamping to its owner's change handler, which writes the clamped value back.
class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    TSpinEdit(int min, int max, int value, int maxLength, QWidget* parent = nullptr);
    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    int clamped() const { return std::clamp(value(), min_, max_); }

private:
    int min_, max_;
};

class TNewTForm : public QDialog {
    Q_OBJECT
public:
    // The picture is read from importFileName (a BMP file that passed CheckBMPFile, or a PNG file)
    // and matched to `colors`.
    TNewTForm(QWidget* owner, const yax::TTexture& replaceTarget, const QString& importFileName,
              const yax::GameColorTable& colors);
    ~TNewTForm() override;

    // After OK: the new image (none when the picture could not be read) and its size.
    std::optional<yax::Dib> NewDIB;
    int NewWidth = 0;
    int NewHeight = 0;

private:
    QFrame* Panel1;
    QFrame* Panel2;
    yaxui::ImageView* importBmp;
    TSpinEdit* xSpin;
    TSpinEdit* ySpin;
    TSpinEdit* xOfsSpin;
    TSpinEdit* yOfsSpin;
    QToolButton* stretchBtn;
    QToolButton* centerBtn;
    QLabel* Label1;
    QLabel* offScreenSize;
    QLabel* Label2;
    QLabel* oldBitmapSize;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QCheckBox* chkDither;  // dithers true-colour pictures; off for pictures with a colour table
    QCheckBox* chkSmooth;  // a stretched picture is resized smoothly before its colours are matched
    QCheckBox* isTransp;
    QCheckBox* isSeeThru;
    QLineEdit* xOfs;
    QLineEdit* yOfs;
    QLabel* Image[8];

    // The choice now made.
    yax::ImportChoice choice() const;
    void FormCreate();
    void xSpinChange();
    void ySpinChange();
    void xOfsSpinChange();
    void yOfsSpinChange();
    void stretchBtnClick();
    void chkDitherClick();
    void chkSmoothToggled(bool on);
    // The new image for a choice, smoothly scaled when chkSmooth says so and the picture is stretched.
    yax::Dib newBitmap(const yax::ImportChoice& chosen);
    void btnOkClick();
    void clampInto(TSpinEdit* spin);
    void updateOffsetControls();
    void updatePreview();

    const yax::TTexture& ReplaceTarget;
    QString ImportFileName;
    const yax::GameColorTable& colors_;
    std::optional<yax::Dib> src_;
    // The picture read the other way (plain or dithered), kept so the box can go back and forth.
    std::optional<yax::Dib> other_;
    // The picture's own colours, read when smooth scaling first needs them.
    std::optional<yax::RgbaImage> colours_;
    bool creating_ = true;
};

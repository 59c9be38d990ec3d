// ImageView: the editor's picture of a decoded image and the preview box of the Image Manager and
// the Imported bitmap dialog. A picture is a QImage in the game palette (Indexed8, the game colours
// as its colour table), so what the box shows is exactly the indices the image holds.
#pragma once

#include <QImage>
#include <QRect>
#include <QVector>
#include <QWidget>

#include "Bitmap.h"
#include "DescTables.h"

class QScreen;

namespace yaxui {

// The DIB as an Indexed8 image with the DIB's colours as colour table (top row first).
QImage paletteImage(const yax::Dib& dib);
// The game colours as a QImage colour table (opaque).
QVector<QRgb> colorTable(const yax::GameColorTable& colors);

// The whole factor a 320 x 200 preview is drawn at on this screen: 2 from 2560 x 1440 logical
// pixels on, else 1. High-DPI screens scale further through their device pixel ratio.
int previewScaleFor(const QScreen* screen);

class ImageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;
    static constexpr int kMaxZoom = 8;

    explicit ImageView(QWidget* parent = nullptr);

    // The box is 320 x 200 times this factor (logical pixels) at zoom 1.
    void setBaseScale(int scale);
    int baseScale() const { return baseScale_; }
    // 1, 2, 4 or 8: the picture is drawn that much larger; the box grows to hold it.
    void setZoom(int zoom);
    int zoom() const { return zoom_; }
    void zoomIn() { setZoom(zoom_ * 2); }
    // A box without a scroll area around it stays at zoom 1 (the wheel does nothing there).
    void setZoomable(bool zoomable);
    void zoomOut() { setZoom(zoom_ / 2); }

    // The picture drawn centred in the box (a null image shows the background alone).
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    void setBackground(const QColor& color);
    // A rectangle drawn one pixel outside the picture (the Imported bitmap dialog's target frame).
    void setFramed(bool framed);

    // Where the picture lies in 320 x 200 box coordinates at zoom 1 (left = (320 - width) div 2).
    QRect pictureRect() const;
    // The picture pixel under a point of the widget, or (-1, -1).
    QPoint pixelAt(const QPoint& widgetPos) const;
    QSize sizeHint() const override;

signals:
    // The mouse is over picture pixel `pixel` holding palette index `index` of colour `color`.
    void pixelHovered(QPoint pixel, int index, QRgb color);
    void hoverLeft();
    void zoomChanged(int zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Placement {
        int scale;      // device pixels per picture pixel
        QPoint origin;  // the picture's top left in device pixels
    };
    Placement placement() const;
    void updateSize();
    void reportPixelAt(const QPoint& widgetPos);

    QImage picture_;
    QColor background_{128, 128, 128};
    int baseScale_ = 1;
    int zoom_ = 1;
    bool framed_ = false;
    bool zoomable_ = true;
    int wheelRest_ = 0;  // wheel movement short of a whole notch
};

}  // namespace yaxui

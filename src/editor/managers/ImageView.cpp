// ImageView: the preview box of the image windows and the Indexed8 picture of a decoded image.
#include "ImageView.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace yaxui {

QVector<QRgb> colorTable(const yax::GameColorTable& colors) {
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i) table[i] = qRgb(colors[i].red, colors[i].green, colors[i].blue);
    return table;
}

QImage paletteImage(const yax::Dib& dib) {
    if (dib.width() <= 0 || dib.height() <= 0 || dib.pixels.empty()) return {};
    // The DIB's rows are bottom-up: wrap them as they are, then mirror into an image of our own.
    const QImage wrapped(dib.pixels.data(), dib.width(), dib.height(), static_cast<qsizetype>(dib.stride()),
                         QImage::Format_Indexed8);
    QImage image = wrapped.mirrored(false, true);
    image.setColorTable(colorTable(dib.colors));
    return image;
}

int previewScaleFor(const QScreen* screen) {
    if (!screen) return 1;
    const QSize size = screen->availableGeometry().size();
    return size.width() >= 2560 && size.height() >= 1400 ? 2 : 1;
}

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateSize();
}

void ImageView::setBaseScale(int scale) {
    baseScale_ = std::max(1, scale);
    updateSize();
}

void ImageView::setZoomable(bool zoomable) {
    zoomable_ = zoomable;
    if (!zoomable_) setZoom(1);
}

void ImageView::setZoom(int zoom) {
    zoom = std::clamp(zoom, 1, zoomable_ ? kMaxZoom : 1);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    updateSize();
    // A small picture keeps the box's size, so a resize alone would not redraw it.
    update();
    emit zoomChanged(zoom_);
}

void ImageView::setPicture(const QImage& picture) {
    picture_ = picture;
    updateSize();
    update();
    // What the mouse rests on has changed with the picture (another image, the next frame).
    if (underMouse()) reportPixelAt(mapFromGlobal(QCursor::pos()));
}

void ImageView::setBackground(const QColor& color) {
    background_ = color;
    update();
}

void ImageView::setFramed(bool framed) {
    framed_ = framed;
    update();
}

QRect ImageView::pictureRect() const {
    if (picture_.isNull()) return {};
    return {(kWidth - picture_.width()) / 2, (kHeight - picture_.height()) / 2, picture_.width(),
            picture_.height()};
}

QSize ImageView::sizeHint() const {
    const int w = std::max(kWidth, picture_.isNull() ? 0 : picture_.width() * zoom_);
    const int h = std::max(kHeight, picture_.isNull() ? 0 : picture_.height() * zoom_);
    return {w * baseScale_, h * baseScale_};
}

void ImageView::updateSize() {
    const QSize size = sizeHint();
    if (size != this->size()) setFixedSize(size);
}

ImageView::Placement ImageView::placement() const {
    const qreal ratio = devicePixelRatioF();
    // Whole device pixels per picture pixel, so that every pixel is drawn the same size.
    const int scale = std::max(1, static_cast<int>(std::floor(zoom_ * baseScale_ * ratio + 1e-6)));
    const int deviceWidth = static_cast<int>(std::lround(width() * ratio));
    const int deviceHeight = static_cast<int>(std::lround(height() * ratio));
    if (picture_.isNull()) return {scale, {}};
    // At zoom 1 on a plain screen this is ((320 - width) div 2, (200 - height) div 2).
    return {scale,
            {(deviceWidth - picture_.width() * scale) / 2, (deviceHeight - picture_.height() * scale) / 2}};
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    if (picture_.isNull()) return;
    const qreal ratio = devicePixelRatioF();
    const Placement at = placement();
    // Draw in device pixels: the picture is replicated, never smoothed.
    painter.scale(1 / ratio, 1 / ratio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect target(at.origin, picture_.size() * at.scale);
    painter.drawImage(target, picture_);
    if (zoom_ >= 4) {
        painter.setPen(QColor(0, 0, 0, 70));
        for (int x = 1; x < picture_.width(); ++x)
            painter.drawLine(target.left() + x * at.scale, target.top(), target.left() + x * at.scale,
                             target.bottom());
        for (int y = 1; y < picture_.height(); ++y)
            painter.drawLine(target.left(), target.top() + y * at.scale, target.right(),
                             target.top() + y * at.scale);
    }
    if (framed_) {
        const int t = std::max(1, static_cast<int>(std::floor(baseScale_ * ratio + 1e-6)));
        const QRect frame = target.adjusted(-t, -t, t, t);
        painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), t), Qt::black);
        painter.fillRect(QRect(frame.left(), frame.bottom() - t + 1, frame.width(), t), Qt::black);
        painter.fillRect(QRect(frame.left(), frame.top(), t, frame.height()), Qt::black);
        painter.fillRect(QRect(frame.right() - t + 1, frame.top(), t, frame.height()), Qt::black);
    }
}

QPoint ImageView::pixelAt(const QPoint& widgetPos) const {
    if (picture_.isNull()) return {-1, -1};
    const qreal ratio = devicePixelRatioF();
    const Placement at = placement();
    const int dx = static_cast<int>(std::floor(widgetPos.x() * ratio)) - at.origin.x();
    const int dy = static_cast<int>(std::floor(widgetPos.y() * ratio)) - at.origin.y();
    if (dx < 0 || dy < 0) return {-1, -1};
    const QPoint pixel(dx / at.scale, dy / at.scale);
    if (pixel.x() >= picture_.width() || pixel.y() >= picture_.height()) return {-1, -1};
    return pixel;
}

void ImageView::reportPixelAt(const QPoint& widgetPos) {
    const QPoint pixel = pixelAt(widgetPos);
    if (pixel.x() < 0) {
        emit hoverLeft();
        return;
    }
    const int index = picture_.pixelIndex(pixel);
    emit pixelHovered(pixel, index, picture_.color(index));
}

void ImageView::mouseMoveEvent(QMouseEvent* event) { reportPixelAt(event->position().toPoint()); }

// Scrolled under a resting mouse.
void ImageView::moveEvent(QMoveEvent*) {
    if (underMouse()) reportPixelAt(mapFromGlobal(QCursor::pos()));
}

void ImageView::leaveEvent(QEvent*) { emit hoverLeft(); }

void ImageView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0 || !zoomable_) return event->ignore();
    // A notch is 120; touch pads and fine wheels send parts of one, which add up to a step.
    if ((delta > 0) != (wheelRest_ > 0)) wheelRest_ = 0;
    wheelRest_ += delta;
    for (; wheelRest_ >= 120; wheelRest_ -= 120) zoomIn();
    for (; wheelRest_ <= -120; wheelRest_ += 120) zoomOut();
    event->accept();
}

}  // namespace yaxui

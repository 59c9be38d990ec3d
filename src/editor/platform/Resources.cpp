#include "Resources.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QWidget>
#include <QtGlobal>

static void registerYaxResources() { Q_INIT_RESOURCE(yax); }

namespace {
// Our pictures are read as the PNGs they are: finding a file's format by asking every image
// plug-in (each loaded for it) costs more at start-up than reading the picture.
QPixmap readPng(const char* resource) {
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// A picture and the same at twice its size as one icon, the larger read only when first asked for
// at a scale above 1: on a screen of ordinary pixels it never is. Each request goes to Qt's icon
// of the pictures read, which answers one at scale 1 with the smaller whatever else it has.
class PicturePair final : public QIconEngine {
public:
    PicturePair(QString picture, QString picture2x)
        : picture_(std::move(picture)), picture2x_(std::move(picture2x)) {}
    QIconEngine* clone() const override { return new PicturePair(*this); }
    bool isNull() override { return false; }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon(2).availableSizes(mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon(1).pixmap(size, 1.0, mode, state);
    }
    // `size` in device pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (scale <= 1) return pixmap(size, mode, state);
        return icon(scale).pixmap(size / scale, scale, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

private:
    const QIcon& icon(qreal scale) {
        if (icon_.isNull()) icon_.addPixmap(readPng(qPrintable(picture_)));
        if (scale > 1 && !large_) {
            icon_.addPixmap(readPng(qPrintable(picture2x_)));
            large_ = true;
        }
        return icon_;
    }

    QString picture_, picture2x_;
    QIcon icon_;
    bool large_ = false;
};
}  // namespace

namespace yaxui {
void initResources() {
    static const bool done = (registerYaxResources(), true);
    (void)done;
}

QIcon programIcon() {
    initResources();
    QIcon icon;
    for (const char* file : {":/yax/icon.png", ":/yax/icon-48.png", ":/yax/icon-128.png"})
        icon.addPixmap(readPng(file));
    return icon;
}

QPixmap bannerPixmap(const QWidget* widget) {
    initResources();
    const QSize size(269, 98);
    const qreal ratio = widget->devicePixelRatioF();
    // On a screen of ordinary pixels the picture is the one to show as it is.
    if (ratio == 1) return readPng(":/yax/banner.png");
    QIcon banner;
    banner.addPixmap(readPng(":/yax/banner.png"));
    banner.addPixmap(readPng(":/yax/banner@2x.png"));
    return banner.pixmap(size, ratio);
}

QIcon picturePairIcon(const QString& picture, const QString& picture2x) {
    initResources();
    return QIcon(new PicturePair(picture, picture2x));
}

QPixmap iconPixmap(const QWidget* widget) {
    return programIcon().pixmap(QSize(32, 32), widget->devicePixelRatioF());
}
}  // namespace yaxui

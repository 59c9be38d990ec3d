#include "Resources.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>
#include <QtGlobal>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

static void registerYaxResources() { Q_INIT_RESOURCE(yax); }

namespace {
int picturesRead = 0;

// Our pictures are read as the PNGs they are: finding a file's format by asking every image
// plug-in (each loaded for it) costs more at start-up than reading the picture.
QPixmap readPng(const char* resource) {
    ++picturesRead;
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// An icon of PNG pictures whose sizes are known beforehand, each read when a pixmap of it is
// first wanted: a window's icon is set at start-up, but most platforms never ask for its
// pixels. For a size it takes the smallest picture of at least that area (else the largest),
// drawn as that picture alone would be; at the pictures' own sizes that is what an icon made
// of the read pictures gives.
class PngIconEngine : public QIconEngine {
public:
    struct Picture {
        const char* resource;
        QSize size;
        QIcon read;  // the picture alone, once read
    };
    using Pictures = std::shared_ptr<std::vector<Picture>>;

    explicit PngIconEngine(Pictures pictures) : pictures_(std::move(pictures)) {}

    QIconEngine* clone() const override { return new PngIconEngine(pictures_); }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (const Picture& picture : *pictures_) sizes.push_back(picture.size);
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize actual = match(size).size;
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        Picture& picture = match(size);
        if (picture.read.isNull()) picture.read = QIcon(readPng(picture.resource));
        return picture.read.pixmap(size, 1.0, mode, state);
    }

    // The pictures are all of one scale: the size alone chooses.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return pixmap(size, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

private:
    static int area(const QSize& size) { return size.width() * size.height(); }

    Picture& match(const QSize& size) {
        Picture* smallest = nullptr;  // the smallest of at least the area asked for
        Picture* largest = nullptr;
        for (Picture& picture : *pictures_) {
            if (area(picture.size) >= area(size) && (!smallest || area(picture.size) < area(smallest->size)))
                smallest = &picture;
            if (!largest || area(picture.size) > area(largest->size)) largest = &picture;
        }
        return smallest ? *smallest : *largest;
    }

    Pictures pictures_;  // shared with the clones: a picture is read once
};
}  // namespace

namespace yaxui {
void initResources() {
    static const bool done = (registerYaxResources(), true);
    (void)done;
}

int picturesReadSoFar() { return picturesRead; }

QIcon programIcon() {
    return pictureIcon({{":/yax/icon.png", QSize(32, 32)},
                        {":/yax/icon-48.png", QSize(48, 48)},
                        {":/yax/icon-128.png", QSize(128, 128)}});
}

QPixmap bannerPixmap(const QWidget* widget) {
    initResources();
    const QSize size(269, 98);
    const qreal ratio = widget->devicePixelRatioF();
    // On a screen of ordinary pixels the picture is the one to show as it is.
    if (ratio == 1) return readPng(":/yax/banner.png");
    return pictureIcon({{":/yax/banner.png", size}, {":/yax/banner@2x.png", size * 2}}).pixmap(size, ratio);
}

QIcon pictureIcon(std::initializer_list<std::pair<const char*, QSize>> files) {
    initResources();
    auto pictures = std::make_shared<std::vector<PngIconEngine::Picture>>();
    for (const auto& [resource, size] : files) pictures->push_back({resource, size, QIcon()});
    return QIcon(new PngIconEngine(std::move(pictures)));
}

QPixmap iconPixmap(const QWidget* widget) {
    return programIcon().pixmap(QSize(32, 32), widget->devicePixelRatioF());
}
}  // namespace yaxui

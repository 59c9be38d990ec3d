#include "Resources.h"

#include <QImageReader>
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

QIcon pictureIcon(std::initializer_list<const char*> resources) {
    initResources();
    QIcon icon;
    for (const char* resource : resources) icon.addPixmap(readPng(resource));
    return icon;
}

QPixmap iconPixmap(const QWidget* widget) {
    return programIcon().pixmap(QSize(32, 32), widget->devicePixelRatioF());
}
}  // namespace yaxui

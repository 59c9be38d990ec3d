#include "Resources.h"

#include <QWidget>
#include <QtGlobal>

static void registerYaxResources() { Q_INIT_RESOURCE(yax); }

namespace yaxui {
void initResources() {
    static const bool done = (registerYaxResources(), true);
    (void)done;
}

QIcon programIcon() {
    initResources();
    QIcon icon;
    for (const char* file : {":/yax/icon.png", ":/yax/icon-48.png", ":/yax/icon-128.png"}) icon.addFile(file);
    return icon;
}

QPixmap bannerPixmap(const QWidget* widget) {
    initResources();
    QIcon banner;
    banner.addFile(":/yax/banner.png");
    banner.addFile(":/yax/banner@2x.png");
    return banner.pixmap(QSize(269, 98), widget->devicePixelRatioF());
}

QPixmap iconPixmap(const QWidget* widget) {
    return programIcon().pixmap(QSize(32, 32), widget->devicePixelRatioF());
}
}  // namespace yaxui

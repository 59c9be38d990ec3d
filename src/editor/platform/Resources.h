// The banner and icons compiled into the editor (art/yax.qrc). The editor's windows live in a
// static library, whose resources must be registered by a call before first use.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <initializer_list>
#include <utility>

class QWidget;

namespace yaxui {
void initResources();
// The program's icon in all its sizes (32, 48 and 128 pixels), sharp at any scale. A size's
// picture is read when a pixmap of it is first wanted.
QIcon programIcon();
// How many pictures have been read from the resources so far (what the start-up costs).
int picturesReadSoFar();
// The banner (269 x 98) or the icon (32 x 32) as drawn in `widget`, in as many pixels as its
// screen has for them.
QPixmap bannerPixmap(const QWidget* widget);
QPixmap iconPixmap(const QWidget* widget);
// An icon of PNG pictures in the resources, each named (by a string that lives as long as the
// program) with its size, and read when a pixmap of it is first wanted.
QIcon pictureIcon(std::initializer_list<std::pair<const char*, QSize>> pictures);
}  // namespace yaxui

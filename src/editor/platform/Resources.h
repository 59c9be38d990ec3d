// The banner and icons compiled into the editor (art/yax.qrc). The editor's windows live in a
// static library, whose resources must be registered by a call before first use.
#pragma once

#include <QIcon>
#include <QPixmap>

class QWidget;

namespace yaxui {
void initResources();
// The program's icon in all its sizes (32, 48 and 128 pixels), sharp at any scale.
QIcon programIcon();
// The banner (269 x 98) or the icon (32 x 32) as drawn in `widget`, in as many pixels as its
// screen has for them.
QPixmap bannerPixmap(const QWidget* widget);
QPixmap iconPixmap(const QWidget* widget);
// An icon of the PNG picture at `picture` and the same at twice its size for screens at 2x, each
// read when first needed.
QIcon picturePairIcon(const QString& picture, const QString& picture2x);
}  // namespace yaxui

// LineDrop: files dropped on a line of a manager's list. The line under the drop becomes the
// current one, alone, and the manager replaces it as its Replace button would, with the
// dropped file instead of the open dialog's.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class TListBoxTabs;

namespace yaxui {

// Drops of one file whose name ends in one of `endings` (".bmp", ".png") on a line of `list`
// call `replace(path)` once that line is the current one.
void acceptLineDrops(TListBoxTabs* list, const QStringList& endings,
                     std::function<void(const QString&)> replace);

}  // namespace yaxui

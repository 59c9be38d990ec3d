// The hourglass of long operations: QApplication's override cursor for the object's life,
// so that it is restored on every way out, errors included.
#pragma once

#include <QApplication>
#include <QCursor>

namespace yaxui {

class HourGlass {
public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

}  // namespace yaxui

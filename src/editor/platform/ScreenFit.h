// ScreenFit: a dialog that opens inside the usable area of its screen. The main window has its
// own placement (shell/WindowPlacement), which also restores the frame stored in yax.ini.
#pragma once

class QWidget;

namespace yaxui {

// From `window`'s first show: when it is larger than the usable area of its owner's screen, its
// frame included, it is shrunk to fit, no smaller than its minimum size where that fits and to
// the area's size where even the minimum does not, and placed over its owner inside the area.
// A window that fits opens as it would have.
void fitToScreenWhenShown(QWidget& window);

}  // namespace yaxui

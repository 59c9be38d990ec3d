// The banner and icons compiled into the editor (art/yax.qrc). The editor's windows live in a
// static library, whose resources must be registered by a call before first use.
#pragma once

namespace yaxui {
void initResources();
}

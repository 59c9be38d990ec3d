#include "Resources.h"

#include <QtGlobal>

static void registerYaxResources() { Q_INIT_RESOURCE(yax); }

namespace yaxui {
void initResources() {
    static const bool done = (registerYaxResources(), true);
    (void)done;
}
}  // namespace yaxui

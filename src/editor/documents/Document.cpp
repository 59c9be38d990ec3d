#include "Document.h"

namespace yaxui {

void Document::markChanged() {
    setModified(true);
    emit contentsChanged();
}

void Document::setModified(bool modified) {
    const bool was = isModified();
    storeModified(modified);
    if (was != modified) emit modifiedChanged(modified);
}

}  // namespace yaxui

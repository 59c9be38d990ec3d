#include "PigDoc.h"

namespace yaxui {

PigDoc::PigDoc(QObject* parent) : PigDoc(false, parent) { core_ = yax::newPatchDocument(); }

std::unique_ptr<PigDoc> PigDoc::open(const QString& path, bool main, QObject* parent) {
    std::unique_ptr<PigDoc> doc(new PigDoc(main, parent));
    doc->core_ = yax::openPigDocument(path.toStdString(), !main);
    return doc;
}

void PigDoc::save(const QString& target, yax::Progress* progress) {
    const bool wasModified = isModified();
    yax::savePigDocument(core_, target.toStdString(), progress);
    if (wasModified) emit modifiedChanged(false);
    notifyFileName();
    notifyContentsChanged();
}

}  // namespace yaxui

#include "HogDoc.h"

#include "Hog.h"

namespace yaxui {

HogDoc::HogDoc(QObject* parent) : HogDoc(false, parent) {}

std::unique_ptr<HogDoc> HogDoc::open(const QString& path, bool main, QObject* parent) {
    std::unique_ptr<HogDoc> doc(new HogDoc(main, parent));
    const std::string file = path.toStdString();
    if (main) {
        // The main HOG has no mission: only its entries and songs are read.
        yax::HogDirectory dir = yax::ReadHogDirectory(file, 160);
        doc->core_.FileName = file;
        doc->core_.Entries = std::move(dir.entries);
        doc->core_.Songs = std::move(dir.songs);
    } else {
        doc->core_ = yax::openHogDocument(file);
    }
    doc->version_ = yax::ContainsEntryName(doc->core_.Entries, "reactor.pof") ? 1.0 : 1.4;
    return doc;
}

void HogDoc::save(const QString& target, yax::Progress* progress) {
    const std::string file = target.toStdString();
    const bool wasModified = isModified();
    if (isMain()) {
        yax::WriteHogFile(file, core_.Entries, core_.Songs, core_.FileName, progress, 5);
        core_.FileName = file;
    } else {
        const std::string before = core_.FileName;
        try {
            yax::saveHogDocument(core_, file);
        } catch (...) {
            // The HOG file was written but its mission file was not: the views follow the new name.
            if (core_.FileName != before) {
                if (wasModified) emit modifiedChanged(false);
                notifyFileName();
                notifyContentsChanged();
            }
            throw;
        }
    }
    storeModified(false);
    if (wasModified) emit modifiedChanged(false);
    notifyFileName();
    notifyContentsChanged();
}

}  // namespace yaxui

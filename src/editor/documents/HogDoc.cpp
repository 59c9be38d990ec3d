#include "HogDoc.h"

#include "BinaryFile.h"
#include "FileLock.h"
#include "Hog.h"

namespace yaxui {

HogDoc::HogDoc(QObject* parent) : HogDoc(false, parent) {}

std::unique_ptr<HogDoc> HogDoc::open(const QString& path, bool main, QObject* parent) {
    std::unique_ptr<HogDoc> doc(new HogDoc(main, parent));
    const std::string file = path.toStdString();
    // No other program rewrites the file while it is read.
    yax::FileLock lock(file);
    if (main) {
        // The main HOG has no mission: only its entries and songs are read.
        yax::HogDirectory dir = yax::ReadHogDirectory(file, 160);
        doc->core_.FileName = file;
        doc->core_.Entries = std::move(dir.entries);
        doc->core_.Songs = std::move(dir.songs);
        doc->core_.FileStamp = dir.stamp;
    } else {
        doc->core_ = yax::openHogDocument(file);
    }
    doc->version_ = yax::ContainsEntryName(doc->core_.Entries, "reactor.pof") ? 1.0 : 1.4;
    return doc;
}

void HogDoc::save(const QString& target, yax::Progress* progress) {
    const std::string file = target.toStdString();
    const bool wasModified = isModified();
    // Both files stay ours from the check of the source to the rename of the new file.
    const yax::FileLocks locks({core_.untitled() ? std::string() : core_.FileName, file});
    if (isMain()) {
        yax::WriteHogFile(file, core_.Entries, core_.Songs, core_.FileName, progress, 5, core_.FileStamp);
        core_.FileName = file;
        core_.FileStamp = yax::BinaryFile::openRead(file).stamp();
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

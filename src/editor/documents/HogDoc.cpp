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
    doc->core_ = main ? yax::openMainHogDocument(file) : yax::openHogDocument(file);
    doc->version_ = yax::ContainsEntryName(doc->core_.Entries, "reactor.pof") ? 1.0 : 1.4;
    return doc;
}

void HogDoc::save(const QString& target, yax::Progress* progress) {
    const std::string file = target.toStdString();
    const bool wasModified = isModified();
    // Both files stay ours from the check of the source to the rename of the new file.
    const yax::FileLocks locks({core_.untitled() ? std::string() : core_.FileName, file});
    const std::string before = core_.FileName;
    try {
        yax::saveHogDocument(core_, file, progress);
    } catch (...) {
        // The HOG file was written but its mission file was not: the views follow the new name.
        if (core_.FileName != before) {
            if (wasModified) emit modifiedChanged(false);
            notifyFileName();
            notifyContentsChanged();
        }
        throw;
    }
    if (wasModified) emit modifiedChanged(false);
    notifyFileName();
    notifyContentsChanged();
}

yaxui::FileDialogSpec HogDoc::saveAsDialog(const QString& defaultDir) const {
    const char* const filter = "HOG files (*.hog)|*.hog";
    if (isMain())
        return presetMainSaveAs(fileDialog("saveMainHogDlg", "Save main HOG file", filter, 102), defaultDir);
    // The mission file's name follows the HOG name's ending, so the ending is always there.
    return presetSaveAs(fileDialog("saveHogDlg", "Save HOG file", filter, 0, "hog"), "*.hog", defaultDir);
}

}  // namespace yaxui

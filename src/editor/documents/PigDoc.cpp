#include "PigDoc.h"

#include "FileLock.h"

namespace yaxui {

PigDoc::PigDoc(QObject* parent) : PigDoc(false, parent) { core_ = yax::newPatchDocument(); }

std::unique_ptr<PigDoc> PigDoc::open(const QString& path, bool main, QObject* parent) {
    std::unique_ptr<PigDoc> doc(new PigDoc(main, parent));
    // No other program rewrites the file while it is read.
    yax::FileLock lock(path.toStdString());
    doc->core_ = yax::openPigDocument(path.toStdString(), !main);
    return doc;
}

void PigDoc::save(const QString& target, yax::Progress* progress) {
    const bool wasModified = isModified();
    // Both files stay ours from the check of the source to the rename of the new file.
    const yax::FileLocks locks({core_.untitled() ? std::string() : core_.FileName, target.toStdString()});
    yax::savePigDocument(core_, target.toStdString(), progress);
    if (wasModified) emit modifiedChanged(false);
    notifyFileName();
    notifyContentsChanged();
}

const char* const PigDoc::kPatchFilter = "PIG patch files (*.yax)|*.yax";

yaxui::FileDialogSpec PigDoc::saveAsDialog(const QString& defaultDir) const {
    if (isMain())
        return presetMainSaveAs(fileDialog("saveMainPigDlg", "Save main PIG file", "PIG files (*.pig)|*.pig"),
                                defaultDir);
    return presetSaveAs(fileDialog("savePigDlg", "Save PIG patch file", kPatchFilter, 0, "YAX"), "*.yax",
                        defaultDir);
}

}  // namespace yaxui

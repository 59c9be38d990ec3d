#include "Document.h"

#include "Paths.h"
#include "Settings.h"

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

QString Document::unsavedQuestion(const QString& ending) const {
    const bool hog = kind() == Kind::Hog;
    const QString file =
        isMain() ? (hog ? "main HOG file" : "main PIG file") : (hog ? "HOG file" : "PIG patch file");
    return (isMain() ? QString() : fileName() + "\r\r") + (hog ? "HOG" : "PIG") +
           " resources have changed.\rSave " + file + ending + "?";
}

FileDialogSpec Document::presetSaveAs(FileDialogSpec request, const QString& pattern,
                                      const QString& defaultDir) const {
    if (untitled()) {
        request.fileName = pattern;
        request.directory = defaultDir;
        return request;
    }
    const std::string path = fileName().toStdString();
    request.fileName = QString::fromStdString(yax::fileNamePart(path));
    request.directory = QString::fromStdString(yax::directoryPart(path));
    return request;
}

FileDialogSpec Document::presetMainSaveAs(FileDialogSpec request, const QString& defaultDir) const {
    request.directory = defaultDir;
    request.fileName =
        QString::fromStdString(yax::fileNamePart(fileName().toStdString())).left(kMaxRecentName);
    return request;
}

}  // namespace yaxui

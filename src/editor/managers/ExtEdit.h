// ExtEdit: one image of a PIG document edited in another program. The image is written to a
// PNG file in a folder of its own inside the program's private temporary folder, the user's
// image editor is started on it, and every save of the file asks whether the image should be
// replaced from it (at the image's size, as Replace with the dialog's defaults does). The watch
// ends, and the folder goes, when the object is destroyed or the image leaves the document.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <string>

#include "Records.h"

class QFileSystemWatcher;
class QTimer;

namespace yaxui {

class PigDoc;
class Workspace;

class ExternalImageEdit : public QObject {
    Q_OBJECT
public:
    // Writes the image as `fileName` (a plain name ending in ".png"); a FileError when it cannot.
    ExternalImageEdit(PigDoc& doc, Workspace& workspace, yax::TTexture& image, const QString& fileName,
                      QObject* parent = nullptr);
    ~ExternalImageEdit() override;

    const QString& file() const { return file_; }
    // The image edited; nullptr once it has left the document.
    yax::TTexture* image() const { return image_; }

    // Starts the program named in the settings (ImageEditor) on the file, without a shell, or
    // the desktop's default for PNG files. False, the reason told, when nothing was started.
    bool open();

    // Waiting for a save to settle: editors write in several steps.
    static constexpr int kSettleMs = 250;

signals:
    // The image took the file's picture (the document is marked changed already).
    void replaced(yax::TTexture* image);

private:
    void touched();
    void check();
    void replaceFromFile();
    void followDocument();
    QByteArray contentStamp() const;

    PigDoc& doc_;
    Workspace& workspace_;
    yax::TTexture* image_;
    std::string key_;  // the image's key, so a record at the same address is not taken for it
    QString folder_;
    QString file_;
    QFileSystemWatcher* watcher_;
    QTimer* settle_;
    QByteArray seen_;  // the content last written or offered
    bool asking_ = false;
    bool pending_ = false;
};

}  // namespace yaxui

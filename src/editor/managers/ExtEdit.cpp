// ExtEdit: an image edited in another program, watched through its temporary PNG file.
#include "ExtEdit.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "Dialogs.h"
#include "FileError.h"
#include "HourGlass.h"
#include "Paths.h"
#include "Picture.h"
#include "Pig.h"
#include "PigDoc.h"
#include "Png.h"
#include "ResourceEdit.h"
#include "Settings.h"
#include "UserOperation.h"
#include "Workspace.h"

namespace yaxui {

namespace {

// A fresh folder for one edit, so that the file keeps the image's own name and whatever the
// editor leaves beside it (backups, locks) goes with it.
QString newEditFolder() {
    static int next = 0;
    const QDir temp(QString::fromStdString(yax::privateTempDir()));
    for (;;) {
        const QString name = QString("edit-%1").arg(++next);
        if (temp.mkdir(name)) return temp.filePath(name);
        if (!temp.exists(name))
            throw yax::FileError(temp.filePath(name).toStdString(), "create the folder",
                                 "it could not be made");
    }
}

}  // namespace

ExternalImageEdit::ExternalImageEdit(PigDoc& doc, Workspace& workspace, yax::TTexture& image,
                                     const QString& fileName, QObject* parent)
    : QObject(parent), doc_(doc), workspace_(workspace), image_(&image), key_(image.key()) {
    folder_ = newEditFolder();
    file_ = QDir(folder_).filePath(fileName);
    try {
        yax::SaveTexturePNG(yax::location(doc_.core()), file_.toStdString(), image, workspace_.gameColors());
    } catch (...) {
        QDir(folder_).removeRecursively();
        throw;
    }
    seen_ = contentStamp();

    watcher_ = new QFileSystemWatcher(this);
    // The folder too: an editor that saves by writing a new file and renaming it over the old
    // one ends the watch of the old file.
    watcher_->addPath(folder_);
    watcher_->addPath(file_);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { touched(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { touched(); });
    connect(settle_, &QTimer::timeout, this, [this] { runUserOperation([&] { check(); }); });
    connect(&doc_, &Document::contentsChanged, this, [this] { followDocument(); });
}

ExternalImageEdit::~ExternalImageEdit() {
    settle_->stop();
    delete watcher_;
    QDir(folder_).removeRecursively();
}

bool ExternalImageEdit::open() {
    const QString program = ImageEditor();
    if (!program.isEmpty()) {
        // The program and the file as they are: no shell, so no name is ever taken apart.
        if (QProcess::startDetached(program, {file_})) return true;
        dialogs().information("The image editor " + program + " could not be started.");
        return false;
    }
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file_))) return true;
    dialogs().information(
        "No program for PNG images could be started.\rName one as ImageEditor in the "
        "Misc section of yax.ini.");
    return false;
}

void ExternalImageEdit::touched() {
    if (!image_) return;
    if (QFileInfo::exists(file_) && !watcher_->files().contains(file_)) watcher_->addPath(file_);
    settle_->start();
}

QByteArray ExternalImageEdit::contentStamp() const {
    QFile file(file_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result();
}

void ExternalImageEdit::check() {
    if (asking_) {  // a save during the question is looked at once it is answered
        pending_ = true;
        return;
    }
    // An empty file is one being written: its next change comes.
    if (!image_ || QFileInfo(file_).size() == 0) return;
    if (!watcher_->files().contains(file_)) watcher_->addPath(file_);
    const QByteArray stamp = contentStamp();
    if (stamp.isEmpty() || stamp == seen_) return;
    seen_ = stamp;
    asking_ = true;
    const Answer answer = dialogs().confirmYesNo("The picture " + file_ + " was saved.\rReplace the image " +
                                                 QString::fromStdString(image_->Name) + " with it?");
    asking_ = false;
    if (pending_) {
        pending_ = false;
        settle_->start();
    }
    if (answer == Answer::Yes && image_) replaceFromFile();
}

// As Replace with the Imported bitmap dialog's defaults: the whole picture at the image's size.
void ExternalImageEdit::replaceFromFile() {
    HourGlass busy;
    seen_ = contentStamp();
    const std::optional<yax::Dib> picture =
        yax::readPictureFile(file_.toStdString(), workspace_.gameColors(), Dither());
    if (!picture || !image_) return;
    yax::replaceTextureImage(*image_, yax::importedBitmap(*picture, yax::defaultImportChoice(*image_)));
    yax::storeImageSize(*image_);
    doc_.markChanged("Replace image " + QString::fromStdString(image_->Name));
    emit replaced(image_);
}

// Deleted, or replaced by a paste of another key: the watch ends, the file stays until the end.
void ExternalImageEdit::followDocument() {
    if (!image_) return;
    const auto& images = doc_.images();
    const bool still = std::any_of(images.begin(), images.end(), [this](const auto& record) {
        return record.get() == image_ && record->key() == key_;
    });
    if (still) return;
    image_ = nullptr;
    settle_->stop();
    watcher_->removePaths(watcher_->files() + watcher_->directories());
}

}  // namespace yaxui

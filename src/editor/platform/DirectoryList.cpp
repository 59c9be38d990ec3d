/*
 * Implements a folder list and a drive box that keep each other in step. Each move of the list
 * goes through setDirectory, which rebuilds the rows, updates the label and emits directoryChanged
 * if the folder differs. The drive box listens to that signal, remembers the folder under its
 * mount point and selects that mount point. A choice made by the user in the box goes the other
 * way, into setDirectory.
 */
#include "DirectoryList.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, &TDirectoryListBox::openItem);
}

void TDirectoryListBox::setDirectory(const QString& path) {
    QString dir = path.isEmpty() ? QDir::currentPath() : QDir(path).absolutePath();
    // Climbs until a folder exists: with only "/home/u" present, "/home/u/gone/x" goes to
    // "/home/u/gone" and then "/home/u".
    while (!QFileInfo(dir).isDir() && dir != QDir(dir).rootPath() && !dir.isEmpty())
        dir = QFileInfo(dir).absolutePath();
    if (!QFileInfo(dir).isDir()) dir = QDir::rootPath();
    dir = QDir::cleanPath(dir);

    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The path from the root down, each level indented one step further.
    QStringList parts = dir.split('/', Qt::SkipEmptyParts);
    QString built = "/";
    auto* root = new QListWidgetItem(openIcon, "/", this);
    root->setData(Qt::UserRole, built);
    // Two spaces per level: for "/a/b", "a" gets 2, "b" gets 4 and the folders inside "b" get 6.
    int depth = 0;
    for (const QString& part : parts) {
        built = built == "/" ? "/" + part : built + "/" + part;
        auto* item = new QListWidgetItem(openIcon, QString(++depth * 2, ' ') + part, this);
        item->setData(Qt::UserRole, built);
    }
    // Selects the open folder's own row, which is the last one until its children are added below.
    setCurrentRow(count() - 1);
    const QStringList children =
        QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children) {
        auto* item = new QListWidgetItem(closedIcon, QString((depth + 1) * 2, ' ') + child, this);
        item->setData(Qt::UserRole, dir == "/" ? "/" + child : dir + "/" + child);
    }

    // Compared before directory_ is overwritten, and emitted last, so that slots see the list and
    // the label already updated. Reopening the same folder rereads its children but emits nothing.
    const bool changed = dir != directory_;
    directory_ = dir;
    if (dirLabel_) {
        dirLabel_->setText(directory_);
        dirLabel_->setToolTip(directory_);
    }
    if (changed) emit directoryChanged(directory_);
}

QSize TDirectoryListBox::minimumSizeHint() const {
    constexpr int kRows = 10;
    const int row = std::max(fontMetrics().height(), iconSize().height() > 0 ? iconSize().height() : 16) + 2;
    // The frame, and a horizontal scroll bar for a long folder name.
    const int frame = 2 * frameWidth() + horizontalScrollBar()->sizeHint().height();
    // sizeHintForRow gives -1 for an empty list, and then the estimate from font and icon height
    // counts.
    return {QListWidget::minimumSizeHint().width(), kRows * std::max(row, sizeHintForRow(0)) + frame};
}

QSize TDirectoryListBox::sizeHint() const { return QListWidget::sizeHint().expandedTo(minimumSizeHint()); }

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // On the folder already open, Enter is the dialog's: its default button takes it.
    if (enter && currentItem() && currentItem()->data(Qt::UserRole).toString() == directory_) {
        // An ignored key event travels on to the parent widget, which is how the dialog gets it.
        event->ignore();
        return;
    }
    if (enter && currentItem()) {
        openItem(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TDirectoryListBox::setDirLabel(QLabel* label) {
    dirLabel_ = label;
    if (dirLabel_) {
        dirLabel_->setText(directory_);
        dirLabel_->setToolTip(directory_);
    }
}

void TDirectoryListBox::openItem(QListWidgetItem* item) {
    // The path is copied out of the item first, because setDirectory clears the list and so
    // deletes the item.
    if (item) setDirectory(item->data(Qt::UserRole).toString());
}

namespace {
// Picks the longest root that contains the path. With "/" and "/home", "/home/u" gives "/home",
// while "/homework" gives "/" because a match has to end at a slash. The result is empty when no
// root fits.
QString driveOfRoots(const QStringList& roots, const QString& path) {
    QString best;
    for (const QString& root : roots) {
        const bool inside = root == "/" || path == root || path.startsWith(root + "/");
        if (inside && root.size() > best.size()) best = root;
    }
    return best;
}
}  // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            roots << volume.rootPath();
    // Where the mount table cannot be read (a chroot, a container), the root file system and
    // the user's home are still there to choose.
    roots << "/";
    const QString home = QDir::homePath();
    // The home folder is added only if no mount point other than "/" already holds it.
    if (home != "/" && QFileInfo(home).isDir() && driveOfRoots(roots, home) == "/") roots << home;
    roots.removeDuplicates();
    roots.sort();
    for (const QString& root : roots) addItem(root, root);
    // Mount points can be long; the box keeps its width and its list shows them whole.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
    connect(this, &QComboBox::activated, this, &TDriveComboBox::driveChosen);
}

QString TDriveComboBox::driveOf(const QString& path) const {
    QStringList roots;
    for (int i = 0; i < count(); ++i) roots << itemData(i).toString();
    return driveOfRoots(roots, path);
}

void TDriveComboBox::setDirList(TDirectoryListBox* list) {
    list_ = list;
    // The signal reports later moves only, so followList is called once by hand for the present
    // folder. The list must not be null.
    connect(list_, &TDirectoryListBox::directoryChanged, this, &TDriveComboBox::followList);
    followList(list_->directory());
}

void TDriveComboBox::driveChosen(int index) {
    if (!list_ || index < 0) return;
    const QString root = itemData(index).toString();
    // A root not visited yet has no entry and opens at the root itself.
    list_->setDirectory(lastDirectory_.value(root, root));
}

void TDriveComboBox::followList(const QString& directory) {
    const QString root = driveOf(directory);
    if (root.isEmpty()) return;
    lastDirectory_[root] = directory;
    // This does not come back through driveChosen, since activated is emitted only for a choice by
    // the user.
    setCurrentIndex(findData(root));
}

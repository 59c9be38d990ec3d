// The directory list and the drive box of the old platform, on Qt: the list shows the path
// of its directory from the root down and the folders inside it (a double click or Enter
// opens one); the drive box lists the mounted file systems and moves the list to the last
// directory used on the one chosen (its root at first).
#pragma once

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>

#include "ElidedLabel.h"

// The label that shows a directory list's directory, shortened in the middle when too long.
class TDirectoryLabel : public TElidedLabel {
    Q_OBJECT
public:
    using TElidedLabel::TElidedLabel;
};

class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    QString directory() const { return directory_; }
    // Moves to a directory; one that does not exist gives its nearest existing parent, and
    // an empty one the current directory.
    void setDirectory(const QString& path);
    // The label that always shows the list's directory.
    void setDirLabel(QLabel* label);

    // Room for at least ten folders.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    void directoryChanged(const QString& directory);

protected:
    // Enter opens the folder and goes no further: it does not also press the dialog's default button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openItem(QListWidgetItem* item);

    QString directory_;
    QLabel* dirLabel_ = nullptr;
};

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // The directory list this box moves, and follows.
    void setDirList(TDirectoryListBox* list);
    // The mount point of the file system that holds a path.
    QString driveOf(const QString& path) const;
    QString drive() const { return currentData().toString(); }

private:
    void driveChosen(int index);
    void followList(const QString& directory);

    TDirectoryListBox* list_ = nullptr;
    QHash<QString, QString> lastDirectory_;  // per mount point
    bool following_ = false;
};

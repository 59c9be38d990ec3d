// The directory list and the drive box of the old platform, on Qt: the list shows the path
// of its directory from the root down and the folders inside it (a double click or Enter
// opens one); the drive box lists the mounted file systems and moves the list to the last
// directory used on the one chosen (its root at first).
#pragma once

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>

// The label that shows a directory list's directory: a path too long for it is shortened in
// the middle, so that its start and its last folder stay in sight and the dialog keeps its
// width. text() is always the whole path.
class TDirectoryLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    // The text as drawn in the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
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

signals:
    void directoryChanged(const QString& directory);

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

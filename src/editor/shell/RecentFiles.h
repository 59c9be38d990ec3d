// RecentFiles: the recent-file items at the end of the File menu, made from the program's
// settings: a separator, then "&1 path" ... for every non-empty place. Choosing one reports
// its place; the main window opens the file.
#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;

class TRecentFileMenu : public QObject {
    Q_OBJECT
public:
    explicit TRecentFileMenu(QMenu* menu);

    // The items now in the menu are the fixed ones; recent files go after them.
    void markBase();

    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);
    // Makes the items again from the settings.
    void BuildRecentMenu();

signals:
    void chosen(int place);

private:
    QMenu* menu_;
    int baseCount_ = 0;
};

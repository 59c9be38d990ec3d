// ResourceListPanel: what every manager lists its resources with. The filter line, the column
// headings and the tabbed list, one above the other, and the Show: group of category items,
// which the window places beside its own controls. The panel keeps the list's filter in step
// with the Show: item checked and the filter's text, then tells the window.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class TListBoxTabs;

namespace yaxui {

class ResourceListPanel : public QWidget {
    Q_OBJECT
public:
    struct ShowItem {
        const char* caption;  // "&Weapons"
        char group;           // the category letter of the rows it shows
    };
    struct Heading {
        const char* name;  // objectName
        const char* text;
        int column = -1;  // over the line's start (0) or after that tab stop; -1: after the last one's
    };

    // The list is named `listName`; `window` holds the Show: group and the Find command.
    ResourceListPanel(QWidget* window, const char* listName, const QString& accessibleName);

    TListBoxTabs* list() const { return list_; }

    // The Show: group (objectName "grpShow") of the items, named itemPrefix0, itemPrefix1, ...
    QGroupBox* addShowGroup(const std::vector<ShowItem>& items, const char* itemPrefix);
    QButtonGroup* showItems() const { return showItems_; }
    // The item checked (0 for the first when none is).
    int shownItem() const;
    // Checks the item; an item already checked tells the window again.
    void showItem(int item);

    // The filter line above the headings, with its label (none when empty) and the command
    // Find1 (Ctrl+F) of the window, which puts the cursor in it. `searchesAllGroups`: a text is
    // looked for in every category, and checking a Show: item empties the line. Escape in a
    // filled line empties it.
    QLineEdit* addFilter(const char* name, const QString& label, const QString& placeholder,
                         const QString& accessibleName, bool searchesAllGroups = false);

    // The headings over the columns, in column order, moved over the list's tab stops.
    void setHeadings(const std::vector<Heading>& headings);
    QList<QLabel*> headings() const { return headings_; }

signals:
    // After the list shows the item's category.
    void shownItemChanged(int item);
    // After the list shows the lines the text lets through.
    void filterChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showGroupOf(int item);

    QWidget* window_;
    QVBoxLayout* layout_;
    QWidget* headingStrip_;
    TListBoxTabs* list_;
    QGroupBox* showGroup_ = nullptr;
    QButtonGroup* showItems_ = nullptr;
    std::vector<char> groups_;
    QLineEdit* filter_ = nullptr;
    bool clearsFilterOnShow_ = false;
    QList<QLabel*> headings_;
    QList<int> columns_;
};

}  // namespace yaxui

// ListBoxT: the tabbed list box (TListBoxTabs) in which every manager shows one resource per
// line: tab characters in an item advance to the list's tab stops, given in dialog units of
// the list's font. Sorted lists compare their lines without regard to case.
#pragma once

#include <QList>
#include <QListWidget>

class TListBoxTabs : public QListWidget {
    Q_OBJECT
public:
    explicit TListBoxTabs(QWidget* parent = nullptr);

    // Appends a line (at its sorted place when the list is sorted).
    QListWidgetItem* addLine(const QString& text);
    void setSorted(bool sorted);
    bool isSorted() const { return isSortingEnabled(); }
    // Several lines may be selected at once (with Shift and Ctrl), or one only.
    void setMultiSelect(bool multi);

    void setTabStops(const QList<int>& dialogUnits);
    const QList<int>& tabStops() const { return tabStops_; }
    // The tab stops in pixels of the list's font.
    QList<int> tabStopPixels() const;
    // Where each tab-separated piece of a line starts, in pixels from the text's left edge.
    QList<int> pieceOffsets(const QString& text) const;
    // The horizontal dialog base unit of a font: the average width of the letters A-Z, a-z.
    static int dialogBaseUnitX(const QFont& font);

private:
    QList<int> tabStops_;
};

// The old list's call: sets the tab stops of a list, positions in dialog units.
void SetTabStops(TListBoxTabs* list, const QList<int>& dialogUnits);

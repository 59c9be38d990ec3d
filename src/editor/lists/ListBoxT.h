// ListBoxT: the tabbed list box (TListBoxTabs) in which every manager shows one resource per
// line: tab characters in a line advance to the list's tab stops, given in dialog units of
// the list's font. The lines are the rows of a ResourceListModel (its own one unless another is
// given) that its ResourceFilter lets through; sorted lists compare their lines without regard
// to case. Every row number the list takes or gives is a line as shown (a row of the filter).
#pragma once

#include <QList>
#include <QListView>

class QLabel;

#include "ResourceListModel.h"

class TListBoxTabs : public QListView {
    Q_OBJECT
public:
    explicit TListBoxTabs(QWidget* parent = nullptr);

    // All rows, shown or not; the list keeps its own model until it is given another (not owned).
    yaxui::ResourceListModel* lines() const { return model_; }
    void setLines(yaxui::ResourceListModel* model);
    // Which of them are shown.
    yaxui::ResourceFilter* filter() const { return filter_; }

    // Appends a line (at its sorted place when the list is sorted).
    void addLine(const QString& text, yaxui::ResourceRecord record = {});
    int count() const;
    QString lineText(int row) const { return model_->text(sourceRow(row)); }
    void clearLines() { model_->clear(); }
    void setSorted(bool sorted) { model_->setSorted(sorted); }
    bool isSorted() const { return model_->isSorted(); }

    // The current line (-1 for none) and the selected lines, top to bottom.
    int currentRow() const;
    void setCurrentRow(int row);
    QList<int> selectedRows() const;
    bool isRowSelected(int row) const;
    void selectRow(int row, bool selected = true);
    // Record of the line, as the model's rows carry it.
    template <class T>
    T* recordAt(int row) const {
        return model_->record<T>(sourceRow(row));
    }
    // The line that shows `record`, or -1 (also when the filter hides it).
    template <class T>
    int rowOf(const T* record) const {
        return shownRow(model_->rowOf(record));
    }
    // The model index of a line.
    QModelIndex indexOfRow(int row) const;
    // Several lines may be selected at once (with Shift and Ctrl), or one only.
    void setMultiSelect(bool multi);

    void setTabStops(const QList<int>& dialogUnits);
    const QList<int>& tabStops() const { return tabStops_; }
    // The tab stops in pixels of the list's font.
    QList<int> tabStopPixels() const;
    // Where each tab-separated piece of a line starts, in pixels from the text's left edge.
    QList<int> pieceOffsets(const QString& text) const;
    // Moves column headings (labels in a strip as wide as the list, above it) over the columns
    // the tab stops make: the first over the line's start, each next one over the next stop, or
    // where `columns` is given, heading i over the line's start (0) or after stop columns[i].
    void placeHeadings(const QList<QLabel*>& headings, const QList<int>& columns = {}) const;
    // The horizontal dialog base unit of a font: the average width of the letters A-Z, a-z.
    static int dialogBaseUnitX(const QFont& font);

private:
    int sourceRow(int row) const;
    int shownRow(int sourceRow) const;

    QList<int> tabStops_;
    yaxui::ResourceListModel* model_;
    yaxui::ResourceFilter* filter_;
};

// The old list's call: sets the tab stops of a list, positions in dialog units.
void SetTabStops(TListBoxTabs* list, const QList<int>& dialogUnits);

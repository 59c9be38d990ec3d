// ListBoxT: the tabbed list box (TListBoxTabs) in which every manager shows one resource per
// line in aligned columns.
#include "ListBoxT.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Draws a line in two passes: the style paints the item with its text taken out, then the pieces
// between the tabs go on top at the offsets the list computes. sizeHint() measures with the same
// offsets, so width and drawing agree.
class TabbedDelegate : public QStyledItemDelegate {
public:
    explicit TabbedDelegate(TListBoxTabs* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        const QStringList pieces = text.split('\t');
        const QList<int> offsets = list_->pieceOffsets(text);
        painter->save();
        painter->setFont(opt.font);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setClipRect(textRect);
        // Pieces and offsets both come from splitting the same text at its tabs, so index i fits
        // both. An empty piece is skipped here but still has its offset.
        for (int i = 0; i < pieces.size(); ++i) {
            if (pieces[i].isEmpty()) continue;
            QRect r = textRect.adjusted(offsets[i], 0, 0, 0);
            painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieces[i]);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QStringList pieces = text.split('\t');
        const QList<int> offsets = list_->pieceOffsets(text);
        const QFontMetrics metrics(list_->font());
        // The line is as wide as the end of its last piece: one starting at 60 and 30 pixels wide
        // gives 60 + 30 + 8 = 98. split() returns at least one piece even for an empty text, so
        // last() is valid.
        size.setWidth(offsets.last() + metrics.horizontalAdvance(pieces.last()) + 8);
        return size;
    }

private:
    TListBoxTabs* list_;
};

}  // namespace

TListBoxTabs::TListBoxTabs(QWidget* parent)
    : QListView(parent),
      model_(new yaxui::ResourceListModel(this)),
      filter_(new yaxui::ResourceFilter(this)) {
    setItemDelegate(new TabbedDelegate(this));
    setUniformItemSizes(true);
    filter_->setSourceModel(model_);
    setModel(filter_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// The filter object stays, and with it the group and text being shown. Sorting belongs to the
// model, so the list is now sorted only if the new model is.
void TListBoxTabs::setLines(yaxui::ResourceListModel* model) {
    model_ = model;
    filter_->setSourceModel(model);
}

int TListBoxTabs::count() const { return filter_->rowCount(); }

// The row must lie between 0 and count() - 1: lineText() and recordAt() index the model's rows
// with the result unchecked.
int TListBoxTabs::sourceRow(int row) const { return filter_->mapToSource(filter_->index(row, 0)).row(); }

int TListBoxTabs::shownRow(int sourceRow) const {
    if (sourceRow < 0) return -1;
    const QModelIndex shown = filter_->mapFromSource(model_->index(sourceRow));
    return shown.isValid() ? shown.row() : -1;
}

QModelIndex TListBoxTabs::indexOfRow(int row) const { return filter_->index(row, 0); }

// The new row has no group and no keys, so it shows in every category but stays hidden while the
// filter holds a text.
void TListBoxTabs::addLine(const QString& text, yaxui::ResourceRecord record) {
    model_->appendLine(text, record);
}

int TListBoxTabs::currentRow() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void TListBoxTabs::setCurrentRow(int row) {
    if (row < 0 || row >= count()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    // The line becomes the only selected one whatever keys the user holds at the moment.
    selectionModel()->setCurrentIndex(indexOfRow(row), QItemSelectionModel::ClearAndSelect);
}

QList<int> TListBoxTabs::selectedRows() const {
    QList<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows << index.row();
    // The selection model promises no order for its indexes, so the sort makes them run top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TListBoxTabs::isRowSelected(int row) const {
    return selectionModel() && selectionModel()->isSelected(indexOfRow(row));
}

// Changes this one line and leaves the other selected lines and the current line alone. It goes
// straight to the selection model, so the view's selection mode is not consulted.
void TListBoxTabs::selectRow(int row, bool selected) {
    if (!selectionModel() || row < 0 || row >= count()) return;
    selectionModel()->select(indexOfRow(row),
                             selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void TListBoxTabs::setMultiSelect(bool multi) {
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListBoxTabs::setTabStops(const QList<int>& dialogUnits) {
    tabStops_ = dialogUnits;
    // New stops change the lines' widths as well as their drawing, so the items are laid out again
    // besides being repainted.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

int TListBoxTabs::dialogBaseUnitX(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Halves the width per letter pair and rounds to the nearest pixel: 338 pixels give 338 / 26 =
    // 13, then (13 + 1) / 2 = 7.
    return (width / 26 + 1) / 2;
}

QList<int> TListBoxTabs::tabStopPixels() const {
    const int base = dialogBaseUnitX(font());
    QList<int> pixels;
    // Multiplying before dividing keeps the fraction until the end: 10 units at a base of 6 give
    // 60 / 4 = 15 pixels.
    for (int units : tabStops_) pixels << units * base / 4;
    return pixels;
}

// Walks the line with x as the end of the text so far. With one stop at 60, a base unit of 6 and
// pieces 35, 12 and 20 wide, the first starts at 0 and the second at 60; that one ends at 72, past
// the last stop, so the third starts at (72 / 48 + 1) * 48 = 96. The first stop beyond x wins, so
// the stops must be in ascending order.
QList<int> TListBoxTabs::pieceOffsets(const QString& text) const {
    const QFontMetrics metrics(font());
    const QList<int> stops = tabStopPixels();
    // Past the last stop (or with none), a tab moves on to the next multiple of eight average characters.
    const int defaultStep = 8 * dialogBaseUnitX(font());
    QList<int> offsets;
    int x = 0;
    const QStringList pieces = text.split('\t');
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            int next = -1;
            // A stop exactly at x does not count: a piece ending on a stop moves on to the next
            // one, so a tab always advances.
            for (int stop : stops)
                if (stop > x) {
                    next = stop;
                    break;
                }
            x = next >= 0 ? next : (x / defaultStep + 1) * defaultStep;
        }
        offsets << x;
        x += metrics.horizontalAdvance(pieces[i]);
    }
    return offsets;
}

void SetTabStops(TListBoxTabs* list, const QList<int>& dialogUnits) { list->setTabStops(dialogUnits); }

void TListBoxTabs::placeHeadings(const QList<QLabel*>& headings, const QList<int>& columns) const {
    const QList<int> stops = tabStopPixels();
    // Where the delegate starts a line's text: inside the frame and the focus frame's margin.
    const int left = frameWidth() + style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    for (int i = 0; i < headings.size(); ++i) {
        // Without an entry in columns, heading i takes column i: with stops at 60 and 120, heading
        // 2 goes to left + 120. A column past the last stop reads as 0 and lands at the line's
        // start.
        const int column = columns.value(i, i);
        headings[i]->move(left + (column == 0 ? 0 : stops.value(column - 1)), 0);
        headings[i]->adjustSize();
    }
}

/*
 * Keeps the rows of a list and decides which of them a view sees. Rows come from a builder, from
 * plain lines or one at a time, and the sorted flag is applied on each of these ways in. Changes
 * are announced through the begin and end calls of Qt's model classes, which the filter and the
 * view depend on to stay in step. The filter then judges a row by its group and keys, not by the
 * text it displays.
 */
#include "ResourceListModel.h"

#include <algorithm>

#include "Document.h"

namespace yaxui {

namespace {

// Gives an invalid QVariant when the row holds another kind of record. A null pointer of the right
// kind still gives a valid one.
template <class T>
QVariant typed(const ResourceListModel::Row& row) {
    T* const* held = std::get_if<T*>(&row.record);
    return held ? QVariant::fromValue(*held) : QVariant();
}

}  // namespace

ResourceListModel::ResourceListModel(QObject* parent) : QAbstractListModel(parent) {}

void ResourceListModel::setBuilder(Builder builder) {
    builder_ = std::move(builder);
    rebuild();
}

// Drops the earlier connection first, so only one document triggers rebuilds. Following does not
// fill the model itself; the rows change at the next contentsChanged.
void ResourceListModel::follow(Document* doc) {
    if (connection_) disconnect(connection_);
    followed_ = doc;
    if (doc) connection_ = connect(doc, &Document::contentsChanged, this, &ResourceListModel::rebuild);
}

// Turning sorting off leaves the rows as they stand; only lines appended later go to the end.
void ResourceListModel::setSorted(bool sorted) {
    if (sorted_ == sorted) return;
    sorted_ = sorted;
    if (sorted_) {
        beginResetModel();
        sortRows();
        endResetModel();
    }
}

// Stable, so rows that differ only in case keep their relative order. appendLine() searches with
// the same comparison and relies on this order.
void ResourceListModel::sortRows() {
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
}

void ResourceListModel::rebuild() {
    // Without a builder, rows set by hand survive; with one, they are all replaced.
    if (!builder_) return;
    beginResetModel();
    rows_ = builder_();
    if (sorted_) sortRows();
    endResetModel();
}

void ResourceListModel::setLines(const QStringList& lines) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(lines.size());
    for (const QString& line : lines) rows_.push_back({line, {}});
    if (sorted_) sortRows();
    endResetModel();
}

void ResourceListModel::appendLine(const QString& text, ResourceRecord record) {
    int at = static_cast<int>(rows_.size());
    if (sorted_) {
        // Finds the place after all equal texts: adding "BAT" to "apple", "Bat", "cat" gives 2.
        const auto place = std::upper_bound(
            rows_.begin(), rows_.end(), text,
            [](const QString& t, const Row& r) { return t.compare(r.text, Qt::CaseInsensitive) < 0; });
        at = static_cast<int>(place - rows_.begin());
    }
    beginInsertRows(QModelIndex(), at, at);
    rows_.insert(at, Row{text, record});
    endInsertRows();
}

void ResourceListModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int ResourceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ResourceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& r = rows_[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return r.text;
        case Qt::AccessibleTextRole: {
            // A screen reader reads the columns as a phrase, not as tab characters.
            QStringList pieces = r.text.split('\t', Qt::SkipEmptyParts);
            for (QString& piece : pieces) piece = piece.trimmed();
            // Pieces of blanks alone become empty only after trimming, so they go here: "Laser", "
            // ", "12" reads "Laser, 12".
            pieces.removeAll(QString());
            return pieces.join(", ");
        }
        case ImageRole:
            return typed<yax::TTexture>(r);
        case SoundRole:
            return typed<yax::TSound>(r);
        case SongRole:
            return typed<yax::TMusic>(r);
        case EntryRole:
            return typed<yax::THogDirEntry>(r);
        default:
            return {};
    }
}

ResourceFilter::ResourceFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

void ResourceFilter::setGroup(char group) {
    if (group_ == group) return;
    group_ = group;
    invalidateFilter();
}

void ResourceFilter::setText(const QString& text) {
    // A text of blanks alone counts as none and hides nothing.
    const QString trimmed = text.trimmed();
    if (text_ == trimmed) return;
    text_ = trimmed;
    invalidateFilter();
}

void ResourceFilter::setTextSearchesAllGroups(bool all) {
    if (searchAll_ == all) return;
    searchAll_ = all;
    invalidateFilter();
}

// The source must be a ResourceListModel, as the cast is unchecked. With group 'W' shown, a row of
// group 'P' with the key "Laser" passes for the text "las" only if all groups are searched. Rows
// of no group must still match the text.
bool ResourceFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* lines = static_cast<const ResourceListModel*>(sourceModel());
    const ResourceListModel::Row& row = lines->row(sourceRow);
    const bool inGroup =
        group_ == 0 || row.group == 0 || row.group == group_ || (searchAll_ && !text_.isEmpty());
    return inGroup && (text_.isEmpty() || row.keys.contains(text_, Qt::CaseInsensitive));
}

}  // namespace yaxui

// ResourceListModel: the lines of a manager's list as model rows. Each row carries its text
// (tab-separated columns, as the tabbed list box draws them) and the record it shows; the rows
// are made again by the model's builder whenever the document it follows reports changed
// contents, so no window keeps an index into a list that a paste or delete changed.
#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVector>
#include <functional>
#include <variant>

namespace yax {
class TTexture;
class TSound;
class TMusic;
class THogDirEntry;
}  // namespace yax

Q_DECLARE_OPAQUE_POINTER(yax::TTexture*)
Q_DECLARE_OPAQUE_POINTER(yax::TSound*)
Q_DECLARE_OPAQUE_POINTER(yax::TMusic*)
Q_DECLARE_OPAQUE_POINTER(yax::THogDirEntry*)

namespace yaxui {
class Document;

// What a row shows: an image, a sound, a song or a HOG entry; nothing for a plain line.
using ResourceRecord =
    std::variant<std::monostate, yax::TTexture*, yax::TSound*, yax::TMusic*, yax::THogDirEntry*>;

class ResourceListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The record a row shows, one role a kind: a yax::TTexture*, TSound*, TMusic* or
    // THogDirEntry*; no value for a row of another kind.
    enum Role { ImageRole = Qt::UserRole + 1, SoundRole, SongRole, EntryRole };

    struct Row {
        Row() = default;
        Row(QString text, ResourceRecord record = {}, QString keys = {}, char group = 0)
            : text(std::move(text)), record(record), keys(std::move(keys)), group(group) {}

        QString text;
        ResourceRecord record;
        QString keys;    // what a filter's text is looked for in (name, description), one a line
        char group = 0;  // the category the row is shown under (a Show: item's letter), 0 for none
    };
    using Builder = std::function<QVector<Row>()>;

    explicit ResourceListModel(QObject* parent = nullptr);

    // How the rows are made; the model is filled at once.
    void setBuilder(Builder builder);
    // Rebuilds whenever `doc` reports changed contents (nullptr: follows nothing).
    void follow(Document* doc);
    // Sorted models keep their rows in text order without regard to case.
    void setSorted(bool sorted);
    bool isSorted() const { return sorted_; }
    // Makes the rows again from the builder.
    void rebuild();
    // Rows without a builder (plain lines, no records).
    void setLines(const QStringList& lines);
    void appendLine(const QString& text, ResourceRecord record = {});
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const Row& row(int i) const { return rows_[i]; }
    QString text(int i) const { return rows_[i].text; }
    // The record of row i when it is a T, else null.
    template <class T>
    T* record(int i) const {
        T* const* held = std::get_if<T*>(&rows_[i].record);
        return held ? *held : nullptr;
    }
    // The row that shows `record`, or -1.
    template <class T>
    int rowOf(const T* record) const {
        for (int i = 0; i < rows_.size(); ++i)
            if (T* const* held = std::get_if<T*>(&rows_[i].record); held && *held == record) return i;
        return -1;
    }

private:
    void sortRows();

    Builder builder_;
    QPointer<Document> followed_;
    QMetaObject::Connection connection_;
    QVector<Row> rows_;
    bool sorted_ = false;
};

// Between a ResourceListModel and its view: the rows of the Show: item's category whose keys hold
// the filter's text (without regard to case). Rows of no category are always in the category.
class ResourceFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ResourceFilter(QObject* parent = nullptr);

    // 0 shows every category.
    void setGroup(char group);
    char group() const { return group_; }
    void setText(const QString& text);
    QString text() const { return text_; }
    // A text is looked for in every category, not only the one shown.
    void setTextSearchesAllGroups(bool all);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    char group_ = 0;
    QString text_;
    bool searchAll_ = false;
};

}  // namespace yaxui

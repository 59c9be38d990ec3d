// ResourceListModel: the lines of a manager's list as model rows. Each row carries its text
// (tab-separated columns, as the tabbed list box draws them) and the record it shows; the rows
// are made again by the model's builder whenever the document it follows reports changed
// contents, so no window keeps an index into a list that a paste or delete changed.
#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>

namespace yaxui {
class Document;

class ResourceListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The record a row shows (a TTexture*, TSound*, TMusic* or THogDirEntry*; may be null).
    static constexpr int RecordRole = Qt::UserRole + 1;

    struct Row {
        QString text;
        void* record = nullptr;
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
    void appendLine(const QString& text, void* record = nullptr);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const Row& row(int i) const { return rows_[i]; }
    QString text(int i) const { return rows_[i].text; }
    template <class T>
    T* record(int i) const {
        return static_cast<T*>(rows_[i].record);
    }
    // The row that shows `record`, or -1.
    int rowOf(const void* record) const;

private:
    void sortRows();

    Builder builder_;
    QPointer<Document> followed_;
    QMetaObject::Connection connection_;
    QVector<Row> rows_;
    bool sorted_ = false;
};

}  // namespace yaxui

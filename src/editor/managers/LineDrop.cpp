/*
 * Turns a file dropped on a list's line into a call of the caller's replace function. An event
 * filter on the list's viewport accepts a drag only while it carries one suitable local file over
 * a line. On the drop it checks both again, makes that line current and then hands over the path,
 * so the callback can work on the current line.
 */
#include "LineDrop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "ListBoxT.h"

namespace yaxui {

namespace {

class LineDropFilter : public QObject {
public:
    LineDropFilter(TListBoxTabs* list, QStringList endings, std::function<void(const QString&)> replace)
        : QObject(list), list_(list), endings_(std::move(endings)), replace_(std::move(replace)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (!fileOf(drag->mimeData()).isEmpty() && rowAt(drag->position().toPoint()) >= 0)
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                // True for a refused drag too, so the list's own drag handling does not see it.
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                const QString file = fileOf(drop->mimeData());
                const int row = rowAt(drop->position().toPoint());
                if (file.isEmpty() || row < 0) return true;
                drop->acceptProposedAction();
                // Must come before the callback, which is given only the path and not the row.
                list_->setCurrentRow(row);
                replace_(file);
                return true;
            }
            default:
                return false;
        }
    }

private:
    // Takes viewport coordinates; below the last line the index is invalid and its row is -1.
    int rowAt(const QPoint& at) const { return list_->indexAt(at).row(); }

    // The one local file of a drop whose name has one of the endings, or "".
    QString fileOf(const QMimeData* data) const {
        // Two files are refused together, even when both have a fitting ending.
        if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
        const QUrl url = data->urls().constFirst();
        if (!url.isLocalFile()) return {};
        const QString path = url.toLocalFile();
        for (const QString& ending : endings_)
            if (path.endsWith(ending, Qt::CaseInsensitive)) return path;
        return {};
    }

    TListBoxTabs* list_;
    QStringList endings_;
    std::function<void(const QString&)> replace_;
};

}  // namespace

void acceptLineDrops(TListBoxTabs* list, const QStringList& endings,
                     std::function<void(const QString&)> replace) {
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    // The filter sits on the viewport, whose coordinates indexAt expects, and belongs to the list,
    // which deletes it.
    list->viewport()->installEventFilter(new LineDropFilter(list, endings, std::move(replace)));
}

}  // namespace yaxui

/*
 * Builds the controls around a tabbed list and turns what the user does in them into settings of
 * the list's filter. A checked category or a typed text reaches that filter first and is signalled
 * to the window afterwards, so a receiver finds the list already up to date. The category buttons'
 * ids double as indexes into the stored group letters. An event filter handles Escape in the
 * filter line and places the headings when their strip is shown or resized.
 */
#include "ResourceListPanel.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ListBoxT.h"

namespace yaxui {

ResourceListPanel::ResourceListPanel(QWidget* window, const char* listName, const QString& accessibleName)
    : QWidget(window), window_(window) {
    setObjectName(QString(listName) + "Panel");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    headingStrip_ = new QWidget(this);
    headingStrip_->setObjectName("headings");
    headingStrip_->installEventFilter(this);
    list_ = new TListBoxTabs(this);
    list_->setObjectName(listName);
    list_->setAccessibleName(accessibleName);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout_->addWidget(headingStrip_);
    layout_->addWidget(list_, 1);
}

// Call it once: ids start at 0 on each call while groups_ only grows, and the two must match. No
// item is checked here, yet the list already shows the first one's group, in line with shownItem()
// returning 0.
QGroupBox* ResourceListPanel::addShowGroup(const std::vector<ShowItem>& items, const char* itemPrefix) {
    showGroup_ = new QGroupBox("Show:", window_);
    showGroup_->setObjectName("grpShow");
    showItems_ = new QButtonGroup(showGroup_);
    auto* column = new QVBoxLayout(showGroup_);
    column->setSpacing(2);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i].caption, showGroup_);
        item->setObjectName(QString("%1%2").arg(itemPrefix).arg(i));
        showItems_->addButton(item, static_cast<int>(i));
        column->addWidget(item);
        groups_.push_back(items[i].group);
    }
    column->addStretch(1);
    // Whatever checked the item (a click, a key, a screen reader's Toggle): the list follows.
    connect(showItems_, &QButtonGroup::idToggled, this, [this](int item, bool on) {
        // Changing the choice toggles two buttons, the old one off and the new one on; only the
        // second counts.
        if (on) showGroupOf(item);
    });
    if (!groups_.empty()) list_->filter()->setGroup(groups_.front());
    return showGroup_;
}

// checkedId() is -1 when nothing is checked, which max() turns into 0.
int ResourceListPanel::shownItem() const { return showItems_ ? std::max(showItems_->checkedId(), 0) : 0; }

// Needs addShowGroup() first and an id it gave out. Checking a checked button toggles nothing, so
// the signal is sent directly; otherwise setChecked() leads through showGroupOf(), which sends it.
void ResourceListPanel::showItem(int item) {
    QAbstractButton* button = showItems_->button(item);
    if (button->isChecked())
        emit shownItemChanged(item);
    else
        button->setChecked(true);
}

// filter_ exists whenever clearsFilterOnShow_ is set, since addFilter() sets both; without a
// filter line the test stops at the flag.
void ResourceListPanel::showGroupOf(int item) {
    if (clearsFilterOnShow_ && !filter_->text().isEmpty()) {
        // A category shows that category again.
        const QSignalBlocker quiet(filter_);
        // With signals blocked the textChanged handler does not run, so the list's filter is
        // emptied by hand below. The window gets no filterChanged, only the one shownItemChanged
        // once text and group are both in place.
        filter_->clear();
        list_->filter()->setText(QString());
    }
    list_->filter()->setGroup(groups_[static_cast<std::size_t>(item)]);
    emit shownItemChanged(item);
}

QLineEdit* ResourceListPanel::addFilter(const char* name, const QString& label, const QString& placeholder,
                                        const QString& accessibleName, bool searchesAllGroups) {
    filter_ = new QLineEdit(this);
    filter_->setObjectName(name);
    filter_->setPlaceholderText(placeholder);
    filter_->setAccessibleName(accessibleName);
    filter_->setClearButtonEnabled(true);
    filter_->installEventFilter(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    if (!label.isEmpty()) {
        auto* caption = new QLabel(label, this);
        caption->setObjectName(QString(name) + "Label");
        caption->setBuddy(filter_);
        row->addWidget(caption);
    }
    row->addWidget(filter_, 1);
    // Position 0 puts the line above the heading strip, and the gap goes in right after it.
    layout_->insertLayout(0, row);
    layout_->insertSpacing(1, 2);
    clearsFilterOnShow_ = searchesAllGroups;
    list_->filter()->setTextSearchesAllGroups(searchesAllGroups);
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        list_->filter()->setText(text);
        emit filterChanged(text);
    });

    auto* find = new QAction("&Find", window_);
    find->setObjectName("Find1");
    find->setShortcut(QKeySequence::Find);
    // The shortcut works while the focus is in this window or its children, so other windows can
    // have their own Ctrl+F. Adding the action to the window is what makes the shortcut active.
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window_->addAction(find);
    connect(find, &QAction::triggered, this, [this] {
        filter_->setFocus(Qt::ShortcutFocusReason);
        filter_->selectAll();
    });
    return filter_;
}

void ResourceListPanel::setHeadings(const std::vector<Heading>& headings) {
    for (const Heading& heading : headings) {
        auto* label = new QLabel(heading.text, headingStrip_);
        label->setObjectName(heading.name);
        // A heading without a column follows the one before it: 0, -1, 3, -1 become 0, 1, 3, 4.
        // columns_ grows along with headings_, so both share one index.
        columns_ << (heading.column >= 0 ? heading.column : columns_.isEmpty() ? 0 : columns_.last() + 1);
        headings_ << label;
    }
    // The labels are moved by hand and the strip has no layout, so its height must be set here.
    if (!headings_.isEmpty()) headingStrip_->setFixedHeight(headings_.first()->sizeHint().height() + 2);
}

bool ResourceListPanel::eventFilter(QObject* watched, QEvent* event) {
    // Escape in a filled filter line empties it; only in an empty one does it close the window.
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            !filter_->text().isEmpty()) {
            // Signals are not blocked here, so the list shows its lines again and the window gets
            // filterChanged. Returning true keeps the key from going any further.
            filter_->clear();
            return true;
        }
    }
    // The headings stand over the columns the list's tab stops make, in whatever font.
    if (watched == headingStrip_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        list_->placeHeadings(headings_, columns_);
    return QWidget::eventFilter(watched, event);
}

}  // namespace yaxui

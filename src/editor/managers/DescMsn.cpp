// DescMsn: the Mission Details dialog (TMsnForm).
#include "DescMsn.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>

#include "Controls.h"
#include "QtText.h"

namespace {
using yaxui::qstr;

// The memo's lines as the old memo control counted them: none for an empty text, and a final
// line break starts no line of its own.
std::vector<std::string> memoLines(const QString& text) {
    // "a\nb\n" splits into "a", "b" and "", and the last is dropped, which leaves two lines.
    // "a\n\n" keeps one empty line after "a", and a lone "\n" gives a single empty line, since one
    // piece is dropped and not every empty one.
    std::vector<std::string> lines;
    if (text.isEmpty()) return lines;
    QStringList pieces = text.split('\n');
    if (pieces.size() > 1 && pieces.last().isEmpty()) pieces.removeLast();
    for (const QString& piece : pieces) lines.push_back(piece.toStdString());
    return lines;
}

// The name edit keeps the cursor where it is when it gets the focus instead of selecting
// its whole text.
class NameEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The base class does the selecting, so it runs first and the selection is taken away
    // afterwards.
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (hasSelectedText()) deselect();
    }
};

}  // namespace

// The controls are built first, then filled from the document, and connected last. Filling them
// after the connections would set Changed through msnNameChange, and Done would then store a
// mission nobody edited.
TMsnForm::TMsnForm(QWidget* owner, yaxui::HogDoc& doc) : QDialog(owner), doc_(doc) {
    setObjectName("MsnForm");
    setWindowTitle("Mission Details");
    setProperty("helpContext", 205);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(433, 271);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    msnNameGrp = new QGroupBox("Mission Name", this);
    msnNameGrp->setObjectName("msnNameGrp");
    msnNameGrp->setGeometry(8, 8, 233, 44);
    msnName = new NameEdit(msnNameGrp);
    msnName->setObjectName("msnName");
    msnName->setGeometry(8, 16, 217, 20);
    msnName->setMaxLength(21);
    msnName->setAccessibleName("Mission Name");

    msnTypeGrp = new QGroupBox("Mission Type", this);
    msnTypeGrp->setObjectName("msnTypeGrp");
    msnTypeGrp->setGeometry(8, 64, 233, 57);
    msnTypeNormal = new QRadioButton("Normal or Anarchy", msnTypeGrp);
    msnTypeNormal->setObjectName("msnTypeNormal");
    msnTypeNormal->setGeometry(8, 16, 217, 17);
    msnTypeAnarchy = new QRadioButton("Anarchy only", msnTypeGrp);
    msnTypeAnarchy->setObjectName("msnTypeAnarchy");
    msnTypeAnarchy->setGeometry(8, 34, 217, 17);
    // The group box only frames the buttons; this group gives them the ids 0 and 1 and reports a
    // switch as idToggled.
    typeButtons_ = new QButtonGroup(this);
    typeButtons_->addButton(msnTypeNormal, 0);
    typeButtons_->addButton(msnTypeAnarchy, 1);

    BtnOk = new QPushButton("&Done", this);
    BtnOk->setObjectName("BtnOk");
    BtnOk->setGeometry(8, 136, 113, 25);
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton("&Cancel", this);
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->setGeometry(128, 136, 113, 25);

    msnCommentsGrp = new QGroupBox("Comments", this);
    msnCommentsGrp->setObjectName("msnCommentsGrp");
    msnCommentsGrp->setGeometry(8, 168, 417, 95);
    msnComments = new QPlainTextEdit(msnCommentsGrp);
    msnComments->setObjectName("msnComments");
    msnComments->setGeometry(8, 16, 401, 71);
    msnComments->setAccessibleName("Comments");
    // Tab moves on to the next control instead of putting a tab character into the comments, so
    // the keyboard can leave the memo.
    msnComments->setTabChangesFocus(true);
    msnComments->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    msnComments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    msnOrderGrp = new QGroupBox("Level Order", this);
    msnOrderGrp->setObjectName("msnOrderGrp");
    msnOrderGrp->setGeometry(256, 8, 169, 157);
    msnOrderList = new QListWidget(msnOrderGrp);
    msnOrderList->setObjectName("msnOrderList");
    msnOrderList->setGeometry(8, 16, 121, 133);
    msnOrderList->setSelectionMode(QAbstractItemView::SingleSelection);
    msnOrderList->setAccessibleName("Level Order");
    msnOrderUp =
        yaxui::arrowButton(msnOrderGrp, "msnOrderUp", Qt::UpArrow, "Move level up", {135, 54, 26, 25});
    msnOrderDown =
        yaxui::arrowButton(msnOrderGrp, "msnOrderDown", Qt::DownArrow, "Move level down", {135, 86, 26, 25});

    // The fields as the document holds them; filling the controls is not a change.
    const yax::MissionFields& mission = doc_.mission();
    // A longer name read from the file is shown whole: only what the user types is limited,
    // so a change elsewhere in the dialog does not cut the name.
    msnName->setMaxLength(std::max(21, static_cast<int>(qstr(mission.MissionName).size())));
    // Set after the limit is raised, because a line edit cuts its text to the maximum length. A
    // name of 30 characters gives a limit of 30, while one of 10 keeps the limit of 21.
    msnName->setText(qstr(mission.MissionName));
    (mission.MissionType == "anarchy" ? msnTypeAnarchy : msnTypeNormal)->setChecked(true);
    for (const std::string& level : mission.Levels) msnOrderList->addItem(qstr(level));
    QStringList comments;
    for (const std::string& comment : mission.Comments) comments << qstr(comment);
    msnComments->setPlainText(comments.join('\n'));
    // On an empty list no row becomes current and currentRow() stays -1, which msnOrderListClick
    // and moveLevel both allow for.
    msnOrderList->setCurrentRow(0);
    Changed = false;
    // The list's signal is not connected yet, so the arrows get their first state from this direct
    // call.
    msnOrderListClick();

    connect(msnName, &QLineEdit::textChanged, this, [this] { msnNameChange(); });
    // A switch toggles two buttons, one off and one on. Only the one going on is taken, so a
    // switch counts as one change.
    connect(typeButtons_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) msnNameChange();
    });
    connect(msnComments, &QPlainTextEdit::textChanged, this, [this] { msnNameChange(); });
    connect(msnOrderList, &QListWidget::currentRowChanged, this, [this] { msnOrderListClick(); });
    connect(msnOrderUp, &QToolButton::clicked, this, [this] { msnOrderUpClick(); });
    connect(msnOrderDown, &QToolButton::clicked, this, [this] { msnOrderDownClick(); });
    // Done stores the fields before the dialog closes. Cancel goes straight to reject, and since
    // the edits live only in the controls there is nothing to undo in the document.
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        BtnOkClick();
        accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(msnName, msnTypeNormal);
    setTabOrder(msnTypeNormal, BtnOk);
    setTabOrder(BtnOk, BtnCancel);
    setTabOrder(BtnCancel, msnComments);
    setTabOrder(msnComments, msnOrderList);
    setTabOrder(msnOrderList, msnOrderUp);
    setTabOrder(msnOrderUp, msnOrderDown);
}

int TMsnForm::typeIndex() const { return msnTypeAnarchy->isChecked() ? 1 : 0; }

// With three levels, row 0 offers only Down, row 1 both and row 2 only Up. Without a current row
// (-1) neither arrow is enabled, and the same holds for a list of one level.
void TMsnForm::msnOrderListClick() {
    const int i = msnOrderList->currentRow();
    msnOrderUp->setEnabled(i > 0);
    msnOrderDown->setEnabled(i >= 0 && i < msnOrderList->count() - 1);
}

// Moves the current level by one place and keeps it current, so that repeated clicks carry the
// same level further. With A, B, C and B current, a move by 1 takes B out, leaving A, C, and
// inserts it at 2, giving A, C, B. The target row needs no correction for the item taken out.
void TMsnForm::moveLevel(int by) {
    const int i = msnOrderList->currentRow();
    const int j = i + by;
    // The test of i is needed beside those of j: with no current row, i is -1 and a move down
    // would give j = 0, which looks like a valid row.
    if (i < 0 || j < 0 || j >= msnOrderList->count()) return;
    // takeItem hands the item over to the caller, and insertItem gives it back to the list; a
    // return between the two would leak it.
    QListWidgetItem* item = msnOrderList->takeItem(i);
    msnOrderList->insertItem(j, item);
    msnOrderList->setCurrentRow(j);
    // While the item is out, the list is one shorter and the row signal may have set the arrows by
    // that count. This call sets them by the final order.
    msnOrderListClick();
    Changed = true;
}

void TMsnForm::msnOrderUpClick() { moveLevel(-1); }

void TMsnForm::msnOrderDownClick() { moveLevel(1); }

void TMsnForm::BtnOkClick() {
    // Changed records that something was edited, not that the result differs: text typed and
    // deleted again still counts. Without an edit the document gets no new step and MsnModified
    // keeps its value.
    if (!Changed) return;
    yax::MissionFields& mission = doc_.mission();
    mission.MissionName = msnName->text().toStdString();
    // The constructor shows whatever is not "anarchy" as Normal, so a mission with another type
    // text is stored as "normal" once something in the dialog has changed.
    mission.MissionType = typeIndex() == 1 ? "anarchy" : "normal";
    // The list is rebuilt from the rows, whose order is the new level order; clearing first keeps
    // the old entries from staying in front of them.
    mission.Levels.clear();
    for (int i = 0; i < msnOrderList->count(); ++i)
        mission.Levels.push_back(msnOrderList->item(i)->text().toStdString());
    mission.Comments = memoLines(msnComments->toPlainText());
    mission.MsnModified = true;
    // The mission file is written beside the HOG: the HOG itself is not changed by this.
    doc_.markChanged("Change mission details", false);
}

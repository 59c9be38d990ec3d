// DescMsn: the Mission Details dialog (TMsnForm): the mission name, normal or anarchy-only
// play, the order of the levels and free comments of one HOG document. It works on copies of
// the document's mission fields and stores them back only when Done follows a change.
#pragma once

#include <QDialog>

#include "HogDoc.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TMsnForm : public QDialog {
    Q_OBJECT
public:
    TMsnForm(QWidget* owner, yaxui::HogDoc& doc);

private:
    QGroupBox* msnNameGrp;
    QLineEdit* msnName;
    QGroupBox* msnTypeGrp;
    QRadioButton* msnTypeNormal;   // item 0, "Normal or Anarchy"
    QRadioButton* msnTypeAnarchy;  // item 1, "Anarchy only"
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QGroupBox* msnCommentsGrp;
    QPlainTextEdit* msnComments;
    QGroupBox* msnOrderGrp;
    QListWidget* msnOrderList;
    QToolButton* msnOrderUp;
    QToolButton* msnOrderDown;

    // The type group's item index: 0 normal, 1 anarchy only.
    int typeIndex() const;

    void msnNameChange() { Changed = true; }
    void msnOrderListClick();
    void msnOrderUpClick();
    void msnOrderDownClick();
    void BtnOkClick();

    void moveLevel(int by);

    yaxui::HogDoc& doc_;
    QButtonGroup* typeButtons_;
    bool Changed = false;
};

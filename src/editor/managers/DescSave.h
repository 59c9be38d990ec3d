// DescSave: the save-directory dialog (TSaveForm, "Save selected resources") in which the user
// picks the folder the managers save several selected resources into.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TDirectoryListBox;
class TDriveComboBox;

class TSaveForm : public QDialog {
    Q_OBJECT
public:
    explicit TSaveForm(QWidget* parent = nullptr);

private:
    QLabel* infoLabel;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* saveDirLabel;
    QLabel* Label2;
    TDirectoryListBox* saveDirList;
    QLabel* Label1;
    TDriveComboBox* saveDriveList;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void FormCreate();
    void btnOkClick();
};

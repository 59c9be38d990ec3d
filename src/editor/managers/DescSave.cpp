// DescSave: the save-directory dialog (TSaveForm, "Save selected resources").
#include "DescSave.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "DirectoryList.h"
#include "ScreenFit.h"
#include "Settings.h"

// Asks for one folder and passes the answer on through a setting rather than a return value. The
// constructor builds and wires the widgets, then FormCreate loads the folder held by SaveDir(). On
// Ok, btnOkClick stores the folder the list stands on and accepts; Cancel rejects and leaves the
// setting as it was. A caller runs exec() and reads SaveDir() only when the result is Accepted.
TSaveForm::TSaveForm(QWidget* parent) : QDialog(parent) {
    setObjectName("SaveForm");
    setWindowTitle("Save selected resources");
    resize(385, 206);
    yaxui::fitToScreenWhenShown(*this);

    infoLabel = new QLabel("Choose a directory for saving all selected resources.", this);
    infoLabel->setObjectName("infoLabel");
    infoLabel->setWordWrap(true);
    Label3 = new QLabel(
        "Any existing resources in this directory will be overwritten by resources with identical names.",
        this);
    Label3->setObjectName("Label3");
    Label3->setWordWrap(true);
    Label4 = new QLabel("Selected directory:", this);
    Label4->setObjectName("Label4");
    saveDirLabel = new TDirectoryLabel(this);
    saveDirLabel->setObjectName("saveDirLabel");
    saveDirLabel->setMinimumWidth(200);

    Label2 = new QLabel("&Directory:", this);
    Label2->setObjectName("Label2");
    saveDirList = new TDirectoryListBox(this);
    saveDirList->setObjectName("saveDirList");
    saveDirList->setAccessibleName("Directory");
    saveDirList->setDirLabel(saveDirLabel);
    // A label cannot take the focus itself, so the buddy is what makes Alt+D jump to the list.
    Label2->setBuddy(saveDirList);

    Label1 = new QLabel("Dri&ve:", this);
    Label1->setObjectName("Label1");
    saveDriveList = new TDriveComboBox(this);
    saveDriveList->setObjectName("saveDriveList");
    Label1->setBuddy(saveDriveList);

    btnOk = new QPushButton("&Ok", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setObjectName("btnCancel");
    connect(btnOk, &QPushButton::clicked, this, &TSaveForm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* selected = new QHBoxLayout;
    selected->addWidget(Label4);
    selected->addWidget(saveDirLabel, 1);

    auto* lists = new QGridLayout;
    lists->addWidget(Label2, 0, 0, 1, 2);
    lists->addWidget(saveDirList, 1, 0, 1, 2);
    lists->addWidget(Label1, 2, 0);
    lists->addWidget(saveDriveList, 2, 1);
    lists->setColumnStretch(1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);

    auto* lower = new QHBoxLayout;
    lower->addLayout(lists, 1);
    lower->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(infoLabel);
    layout->addWidget(Label3);
    layout->addLayout(selected);
    layout->addLayout(lower, 1);

    // Has to come after both lists are created, because it uses their pointers, which hold no
    // value before that.
    FormCreate();
}

void TSaveForm::FormCreate() {
    // Starts in the same setting that btnOkClick writes, so an accepted folder is offered again
    // next time.
    saveDirList->setDirectory(SaveDir());
    saveDriveList->setDirList(saveDirList);
}

void TSaveForm::btnOkClick() {
    // The setting is the dialog's only result besides the accept code, so it must be written
    // before this handler ends and exec() returns.
    setSaveDir(saveDirList->directory());
    accept();
}

// About: the About box (TAboutBox), shown by Help > About....
#include "About.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "Help.h"
#include "Resources.h"

// Builds a box of fixed size with its widgets placed by hand in pixels, then has FormCreate fill
// in the version text as the last step, since the label it writes to must exist by then. The
// button and Escape both end in accept(), so whoever runs the box gets the same result either way.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    yaxui::initResources();
    setObjectName("AboutBox");
    setWindowTitle("About");
    setWindowIcon(yaxui::programIcon());
    setProperty("helpContext", 101);
    setFixedSize(289, 225);
    QFont bold = font();
    bold.setPointSize(8);
    bold.setBold(true);
    setFont(bold);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(yaxui::bannerPixmap(this));
    Image1->setGeometry(12, 8, 269, 98);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(8, 112, 273, 71);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    icon = new QLabel(Panel1);
    icon->setObjectName("icon");
    icon->setPixmap(yaxui::iconPixmap(this));
    icon->setGeometry(8, 8, 32, 32);

    name = new QLabel(QString(yaxui::kProgramTitle), Panel1);
    name->setObjectName("name");
    name->setGeometry(48, 8, 204, 16);

    version = new QLabel(Panel1);
    version->setObjectName("version");
    version->move(48, 24);

    Button1 = new QPushButton("&Ok", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(104, 192, 81, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
}

void TAboutBox::FormCreate() {
    version->setText("Version 1.0");
    // The constructor moves this label but gives it no size, so it is sized from its text, and
    // only after the text is set.
    version->adjustSize();
}

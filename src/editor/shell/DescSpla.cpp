// DescSpla: the splash window (TSplashForm), shown while the editor loads its data at start-up.
#include "DescSpla.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QScreen>

#include "FontConfiguration.h"
#include "Resources.h"

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    yaxui::initResources();
    setObjectName("SplashForm");
    setFixedSize(302, 128);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 0, 302, 128);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(4);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    Image1->setPixmap(yaxui::bannerPixmap(this));
    Image1->setGeometry(16, 14, 269, 98);

    Label2 = new QLabel("Loading...", Panel1);
    Label2->setObjectName("Label2");
    QFont bold = font();
    bold.setPointSize(10);
    bold.setBold(true);
    Label2->setFont(bold);
    // Black on the picture's dark sky would vanish: the text sits on a light plate instead. Set
    // through the palette: a style sheet would cost the start a style of its own for one label.
    QPalette plate = Label2->palette();
    plate.setColor(QPalette::WindowText, Qt::black);
    plate.setColor(QPalette::Window, QColor(255, 255, 255, 200));
    Label2->setPalette(plate);
    Label2->setAutoFillBackground(true);
    Label2->setContentsMargins(7, 0, 7, 0);
    // The first text the program measures: the font configuration read at start must be there.
    yaxui::waitForFontConfiguration();
    Label2->adjustSize();
    Label2->move(120, 56);
    Label2->raise();

    if (QScreen* screen = QApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

void TSplashForm::showNow() {
    show();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// DescSpla: the splash window (TSplashForm), shown while the editor loads its data at start-up.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);

    // Shows the window and paints it at once, before the event loop runs.
    void showNow();

private:
    QFrame* Panel1;
    QLabel* Image1;
    QLabel* Label2;
};

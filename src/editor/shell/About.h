// About: the About box (TAboutBox), shown by Help > About....
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

public slots:
    // Escape ends the box as the OK button does.
    void reject() override { accept(); }

private:
    void FormCreate();

    QLabel* Image1;
    QFrame* Panel1;
    QLabel* icon;
    QLabel* name;
    QLabel* version;
    QPushButton* Button1;
};

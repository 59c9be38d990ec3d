// Controls: the windows' push buttons, labels and arrow buttons made one way, each named by its
// objectName (the name the tests and the help find it by).
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

namespace yaxui {

// A push button. Without autoDefault, Enter presses the dialog's default button whichever
// button has the focus; with it, Enter presses the focused button.
QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, bool autoDefault = false);
QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, QRect place,
                        bool autoDefault = false);
// A label, as wide as its text when placed at a point.
QLabel* label(QWidget* parent, const char* name, const QString& text);
QLabel* label(QWidget* parent, const char* name, const QString& text, QPoint place);
// A pop-up menu of the window (shown by the caller where the user asked for it).
QMenu* popupMenu(QWidget* window, const char* name);
// A tool button showing an arrow; a screen reader reads its tooltip as its name.
QToolButton* arrowButton(QWidget* parent, const char* name, Qt::ArrowType arrow, const QString& tip,
                         QRect place);

}  // namespace yaxui

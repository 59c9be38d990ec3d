/*
 * Builds Qt widgets that belong to the parent passed in, with the object name set on each. The
 * overloads that take a place call the plain ones first and then position the result.
 */
#include "Controls.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace yaxui {

QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, bool autoDefault) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Qt turns autoDefault on by itself for buttons inside a QDialog, so the value is set
    // explicitly in both cases.
    button->setAutoDefault(autoDefault);
    return button;
}

QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, QRect place,
                        bool autoDefault) {
    QPushButton* button = pushButton(parent, name, text, autoDefault);
    button->setGeometry(place);
    return button;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* made = new QLabel(text, parent);
    made->setObjectName(name);
    return made;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QPoint place) {
    QLabel* made = label(parent, name, text);
    made->move(place);
    // Without a layout nothing else would fit the label to its text.
    made->adjustSize();
    return made;
}

QMenu* popupMenu(QWidget* window, const char* name) {
    auto* menu = new QMenu(window);
    menu->setObjectName(name);
    return menu;
}

QToolButton* arrowButton(QWidget* parent, const char* name, Qt::ArrowType arrow, const QString& tip,
                         QRect place) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setGeometry(place);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

}  // namespace yaxui

#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "Help.h"

namespace yaxui {

namespace {
QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

// Runs a message box; a Help button shows its help context and leaves the box open.
QMessageBox::StandardButton runBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                   QMessageBox::StandardButtons buttons, int helpContext) {
    QMessageBox box(icon, caption, displayText(text), buttons, dialogParent());
    if (helpContext > 0) box.addButton(QMessageBox::Help);
    box.setProperty("helpContext", helpContext);
    // Buttons carry text only, whatever the style would put on them.
    for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
    for (;;) {
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        if (clicked != QMessageBox::Help)
            return clicked == QMessageBox::NoButton ? QMessageBox::Cancel : clicked;
        showHelp(helpContext);
    }
}

QString runFileDialog(const FileDialogSpec& spec, bool save) {
    QFileDialog dialog(dialogParent(), spec.title, spec.directory);
    dialog.setObjectName(spec.objectName);
    dialog.setNameFilters(nameFilters(spec.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!spec.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(spec.defaultSuffix.toLower());
    if (!spec.fileName.isEmpty()) dialog.selectFile(spec.fileName);
    dialog.setProperty("helpContext", spec.helpContext);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}
}  // namespace

void QtDialogs::information(const QString& text, int helpContext) {
    runBox(QMessageBox::Information, QObject::tr("Information"), text, QMessageBox::Ok, helpContext);
}

Answer QtDialogs::confirm(const QString& text, int helpContext) {
    switch (runBox(QMessageBox::Question, QObject::tr("Confirm"), text,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, helpContext)) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

void QtDialogs::error(const QString& text) {
    runBox(QMessageBox::Critical, QObject::tr("Error"), text, QMessageBox::Ok, 0);
}

void QtDialogs::plain(const QString& text, const QString& caption) {
    runBox(QMessageBox::NoIcon, caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
           QMessageBox::Ok, 0);
}

QString QtDialogs::openFile(const FileDialogSpec& spec) { return runFileDialog(spec, false); }

QString QtDialogs::saveFile(const FileDialogSpec& spec) { return runFileDialog(spec, true); }

QString QtDialogs::chooseDirectory(const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(dialogParent(), title, start);
}

}  // namespace yaxui

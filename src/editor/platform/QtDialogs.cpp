/*
 * Shows the program's questions, messages and file dialogs with Qt and turns what the user does
 * into the program's own answers. Boxes with standard buttons go through runBox, file dialogs
 * through runFileDialog, which starts from the folder and filter kept in programSettings() under
 * the dialog's object name. Each call blocks in an event loop of its own until the user is done.
 * Backing out is no error: it comes back as Cancel, No, -1 or an empty result, depending on the
 * call.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "Help.h"
#include "Settings.h"

namespace yaxui {

namespace {
// The modal widget comes first because a box opened from a modal dialog has to belong to that
// dialog, not to a window it blocks. Without an active window the result is null and the box has
// no parent.
QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

// Runs a message box; a Help button shows its help context and leaves the box open.
QMessageBox::StandardButton runBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                   QMessageBox::StandardButtons buttons, int helpContext) {
    QMessageBox box(icon, caption, displayText(text), buttons, dialogParent());
    // Help is added to the box but not to the buttons argument, so the comparison with Ok below
    // still holds for a box that has a Help button.
    if (helpContext > 0) box.addButton(QMessageBox::Help);
    // With Help beside it Qt finds no escape button of its own; Escape means OK, as it does alone.
    if (buttons == QMessageBox::Ok) box.setEscapeButton(QMessageBox::Ok);
    box.setProperty("helpContext", helpContext);
    // Buttons carry text only, whatever the style would put on them.
    for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
    for (;;) {
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        // NoButton means the box was closed without a button being chosen. Callers that tell
        // answers apart see it as Cancel, which confirmYesNo in turn reports as No.
        if (clicked != QMessageBox::Help)
            return clicked == QMessageBox::NoButton ? QMessageBox::Cancel : clicked;
        // The box is shown again at once; the help window belongs to it meanwhile.
        showHelp(helpContext, &box);
    }
}

enum class FileChoice { Save, OpenOne, OpenSeveral };

QStringList runFileDialog(const FileDialogSpec& request, FileChoice choice) {
    const bool save = choice == FileChoice::Save;
    // Where and with which filter the same dialog was last used, in this session or an earlier one.
    const FileDialogUse last =
        request.remembers ? programSettings().FileDialogs.value(request.objectName) : FileDialogUse();
    // The remembered folder may have been deleted or be on a drive that is gone; the folder of the
    // request is used then.
    const bool lastFolderIsThere = !last.folder.isEmpty() && QFileInfo(last.folder).isDir();
    QFileDialog dialog(dialogParent(), request.title, lastFolderIsThere ? last.folder : request.directory);
    dialog.setObjectName(request.objectName);
    dialog.setNameFilters(nameFilters(request.filter));
    // A remembered filter counts only while the request still offers it in exactly the same words;
    // otherwise Qt's own choice, the first filter, stays.
    if (!last.filter.isEmpty() && nameFilters(request.filter).contains(last.filter))
        dialog.selectNameFilter(last.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save                                ? QFileDialog::AnyFile
                       : choice == FileChoice::OpenSeveral ? QFileDialog::ExistingFiles
                                                           : QFileDialog::ExistingFile);
    // Added to a name typed without a suffix: with "MID" given, saving as "tune" yields
    // "tune.mid".
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix.toLower());
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    dialog.setProperty("helpContext", request.helpContext);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QStringList chosen = dialog.selectedFiles();
    // Reached only after the user accepted, so cancelling leaves the stored folder and filter as
    // they were. Of several files the first one gives the folder: "/songs/a.mid" stores "/songs".
    programSettings().FileDialogs[request.objectName] = {QFileInfo(chosen.constFirst()).absolutePath(),
                                                         dialog.selectedNameFilter()};
    return chosen;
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
        // Takes in both the Cancel button and a box closed without an answer.
        default:
            return Answer::Cancel;
    }
}

Answer QtDialogs::confirmYesCancel(const QString& text, int helpContext) {
    return runBox(QMessageBox::Question, QObject::tr("Confirm"), text, QMessageBox::Yes | QMessageBox::Cancel,
                  helpContext) == QMessageBox::Yes
               ? Answer::Yes
               : Answer::Cancel;
}

Answer QtDialogs::confirmYesNo(const QString& text, int helpContext) {
    return runBox(QMessageBox::Question, QObject::tr("Confirm"), text, QMessageBox::Yes | QMessageBox::No,
                  helpContext) == QMessageBox::Yes
               ? Answer::Yes
               : Answer::No;
}

void QtDialogs::error(const QString& text) {
    runBox(QMessageBox::Critical, QObject::tr("Error"), text, QMessageBox::Ok, 0);
}

void QtDialogs::plain(const QString& text, const QString& caption) {
    runBox(QMessageBox::NoIcon, caption.isEmpty() ? QString(kProgramTitle) : caption, text, QMessageBox::Ok,
           0);
}

// Returns the index into actions of the button clicked, or -1 when the user cancels. With the
// actions "Merge" and "Replace", a click on "Replace" gives 1.
int QtDialogs::chooseAction(const QString& text, const QStringList& actions) {
    QMessageBox box(QMessageBox::Question, kProgramTitle, displayText(text), QMessageBox::NoButton,
                    dialogParent());
    // Kept in the order of actions, because the platform's style may arrange the buttons in the
    // box differently.
    QList<QAbstractButton*> buttons;
    for (const QString& action : actions) buttons << box.addButton(action, QMessageBox::AcceptRole);
    // Cancel is left out of the list above, so the lookup at the end does not find it and gives
    // -1; as the escape button it covers Escape and closing the box too.
    box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    if (!buttons.isEmpty()) box.setDefaultButton(qobject_cast<QPushButton*>(buttons.constFirst()));
    for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
    box.exec();
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

QString QtDialogs::openFile(const FileDialogSpec& request) {
    const QStringList chosen = runFileDialog(request, FileChoice::OpenOne);
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

QStringList QtDialogs::openFiles(const FileDialogSpec& request) {
    return runFileDialog(request, FileChoice::OpenSeveral);
}

QString QtDialogs::saveFile(const FileDialogSpec& request) {
    const QStringList chosen = runFileDialog(request, FileChoice::Save);
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

QString QtDialogs::chooseDirectory(const QString& title, const QString& start) {
    // A folder not made yet (the port's own before its first run): the nearest one that is there.
    QString folder = start;
    // Goes up one level at a time: if "/data/yax/songs" and "/data/yax" are missing, the dialog
    // starts in "/data". The last condition ends the loop at a root that is not there, whose
    // parent is itself and which would otherwise be tried forever.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir() && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    return QFileDialog::getExistingDirectory(dialogParent(), title, folder);
}

}  // namespace yaxui

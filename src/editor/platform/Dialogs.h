// The editor's message boxes and file dialogs, behind one small interface. The program
// calls dialogs(); the real implementation (QtDialogs) shows QMessageBox and QFileDialog,
// and tests install a ScriptedDialogs that records every box and answers from a queue.
#pragma once

#include <QString>

namespace yaxui {

enum class Answer { Ok, Yes, No, Cancel };

enum class BoxKind { Information, Confirmation, Error, Plain, Choice, OpenFile, SaveFile, Directory };

// One file dialog of a window. `filter` is written the old way, "HOG files (*.hog)|*.hog":
// pairs of description and pattern separated by '|'.
struct FileDialogSpec {
    QString objectName;  // the dialog's name in its window, e.g. "openMainHogDlg"
    QString title;
    QString filter;
    QString defaultSuffix;  // without the dot; "" for none
    QString directory;      // initial directory; "" for the current one
    QString fileName;       // initial file name
    int helpContext = 0;
    // The dialog starts in the folder and with the filter it was last used with for the same
    // purpose (objectName); false for a dialog that starts at a file of its own.
    bool remembers = true;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Refusals and results: an information box with OK, and a Help button when helpContext is given.
    virtual void information(const QString& text, int helpContext = 0) = 0;
    // Questions about unsaved changes: Yes, No and Cancel.
    virtual Answer confirm(const QString& text, int helpContext = 0) = 0;
    // File errors and unusable files: an error box with OK.
    virtual void error(const QString& text) = 0;
    // A box without an icon; an empty caption is the program's title.
    virtual void plain(const QString& text, const QString& caption = QString()) = 0;
    // A question with a button for each way on (texts with their mnemonics) and Cancel: the index
    // of the button pressed, or -1 for Cancel.
    virtual int chooseAction(const QString& text, const QStringList& actions) = 0;
    // The chosen path, or "" when the dialog was cancelled.
    virtual QString openFile(const FileDialogSpec& request) = 0;
    // Several files picked in one open dialog; empty when it was cancelled.
    virtual QStringList openFiles(const FileDialogSpec& request) = 0;
    virtual QString saveFile(const FileDialogSpec& request) = 0;
    virtual QString chooseDirectory(const QString& title, const QString& start) = 0;
    // A question that goes on only on Yes: a confirmation box with Yes and Cancel. Recorded
    // and answered like confirm() unless an implementation shows it its own way.
    virtual Answer confirmYesCancel(const QString& text, int helpContext = 0) {
        return confirm(text, helpContext);
    }
    // A question that is not about unsaved changes: a confirmation box with Yes and No.
    // Recorded and answered like confirm() (Cancel counting as No) unless an implementation
    // shows it its own way.
    virtual Answer confirmYesNo(const QString& text, int helpContext = 0) {
        return confirm(text, helpContext);
    }
};

// A window's file dialog by its name, title and filter (and help context and default suffix).
FileDialogSpec fileDialog(const QString& objectName, const QString& title, const QString& filter,
                          int helpContext = 0, const QString& defaultSuffix = QString());

// The implementation in force (a QtDialogs until one is installed).
Dialogs& dialogs();
// Installs an implementation (not owned) and returns the previous one; nullptr restores the real one.
Dialogs* setDialogs(Dialogs* implementation);

// "HOG files (*.hog)|*.hog" as Qt name filters: "HOG files (*.hog)".
QStringList nameFilters(const QString& oldFilter);
// Message texts use "\r" for a line break, as the old message boxes did.
QString displayText(const QString& text);

}  // namespace yaxui

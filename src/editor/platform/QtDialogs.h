// The real message boxes and file dialogs: QMessageBox and QFileDialog, parented to the
// active window so that they stay above it and are modal to it.
#pragma once

#include "Dialogs.h"

namespace yaxui {

class QtDialogs : public Dialogs {
public:
    void information(const QString& text, int helpContext = 0) override;
    Answer confirm(const QString& text, int helpContext = 0) override;
    void error(const QString& text) override;
    void plain(const QString& text, const QString& caption = QString()) override;
    int chooseAction(const QString& text, const QStringList& actions) override;
    QString openFile(const FileDialogSpec& request) override;
    QStringList openFiles(const FileDialogSpec& request) override;
    QString saveFile(const FileDialogSpec& request) override;
    QString chooseDirectory(const QString& title, const QString& start) override;
    Answer confirmYesCancel(const QString& text, int helpContext = 0) override;
    Answer confirmYesNo(const QString& text, int helpContext = 0) override;
};

}  // namespace yaxui

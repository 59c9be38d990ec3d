// The dialogs of the tests: every box and file dialog is recorded (kind, caption, text, help
// context, and for file dialogs their settings), and questions and file dialogs take their
// answers from a queue the test fills beforehand. Installs itself for its lifetime.
#pragma once

#include <QList>
#include <QString>

#include "Dialogs.h"

namespace yaxui {

struct ShownDialog {
    BoxKind kind = BoxKind::Information;
    QString caption;
    QString text;
    int helpContext = 0;
    FileDialogSpec file;  // for file and directory dialogs
};

class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // The next question gets this button.
    void answer(Answer button);
    // The next file or directory dialog returns this path ("" = cancelled); the next choice of
    // actions takes the button of this text (mnemonics left out).
    void choose(const QString& path);
    void cancelNextDialog() { choose(QString()); }

    QList<ShownDialog> shown;
    // Questions and file dialogs met with an empty queue (each got Cancel).
    int unanswered = 0;
    int pending() const { return static_cast<int>(queue_.size()); }
    // "kind: text" of every box, for comparing whole sequences in tests.
    QStringList log() const;

    void information(const QString& text, int helpContext = 0) override;
    Answer confirm(const QString& text, int helpContext = 0) override;
    void error(const QString& text) override;
    void plain(const QString& text, const QString& caption = QString()) override;
    int chooseAction(const QString& text, const QStringList& actions) override;
    QString openFile(const FileDialogSpec& request) override;
    // The scripted path holds the files one to a line.
    QStringList openFiles(const FileDialogSpec& request) override;
    QString saveFile(const FileDialogSpec& request) override;
    QString chooseDirectory(const QString& title, const QString& start) override;

private:
    struct Scripted {
        Answer button = Answer::Cancel;
        QString path;
    };
    Scripted next();
    QString nextPath(BoxKind kind, const FileDialogSpec& request);

    QList<Scripted> queue_;
    Dialogs* previous_ = nullptr;
};

QString kindName(BoxKind kind);

}  // namespace yaxui

/*
 * Stands in for the dialogs without showing anything: each call is recorded in shown, and those
 * that need an answer then take the first entry off one common queue. Buttons and paths share that
 * queue, so a test must fill it in the order in which the program will ask. Messages that need no
 * answer leave the queue untouched.
 */
#include "ScriptedDialogs.h"

#include <QApplication>

#include "Help.h"

namespace yaxui {

QString kindName(BoxKind kind) {
    switch (kind) {
        case BoxKind::Information:
            return "information";
        case BoxKind::Confirmation:
            return "confirm";
        case BoxKind::Error:
            return "error";
        case BoxKind::Plain:
            return "plain";
        case BoxKind::Choice:
            return "choice";
        case BoxKind::OpenFile:
            return "open";
        case BoxKind::SaveFile:
            return "save";
        case BoxKind::Directory:
            return "directory";
    }
    return "?";
}

// Objects that overlap must be destroyed in reverse order of their making, since each puts back
// the dialogs it found.
ScriptedDialogs::ScriptedDialogs() : previous_(setDialogs(this)) {}
ScriptedDialogs::~ScriptedDialogs() { setDialogs(previous_); }

void ScriptedDialogs::answer(Answer button) { queue_.append({button, QString()}); }
void ScriptedDialogs::choose(const QString& path) {
    queue_.append({path.isEmpty() ? Answer::Cancel : Answer::Ok, path});
}

QStringList ScriptedDialogs::log() const {
    QStringList lines;
    // File and directory dialogs are recorded without a text, so their caption is logged instead.
    // The comparison needs their kinds to stand after the box kinds in BoxKind.
    for (const auto& d : shown)
        lines << kindName(d.kind) + ": " + (d.kind >= BoxKind::OpenFile ? d.caption : d.text);
    return lines;
}

ScriptedDialogs::Scripted ScriptedDialogs::next() {
    if (queue_.isEmpty()) {
        ++unanswered;
        // A default entry is Cancel with an empty path, so it reads as cancelled for questions and
        // file dialogs alike.
        return {};
    }
    return queue_.takeFirst();
}

void ScriptedDialogs::information(const QString& text, int helpContext) {
    shown.append({BoxKind::Information, "Information", text, helpContext, {}});
}

Answer ScriptedDialogs::confirm(const QString& text, int helpContext) {
    shown.append({BoxKind::Confirmation, "Confirm", text, helpContext, {}});
    const Answer button = next().button;
    // An entry queued by choose() with a path carries Ok, which a question takes as Yes.
    return button == Answer::Ok ? Answer::Yes : button;
}

void ScriptedDialogs::error(const QString& text) { shown.append({BoxKind::Error, "Error", text, 0, {}}); }

void ScriptedDialogs::plain(const QString& text, const QString& caption) {
    shown.append({BoxKind::Plain, caption.isEmpty() ? QString(kProgramTitle) : caption, text, 0, {}});
}

int ScriptedDialogs::chooseAction(const QString& text, const QStringList& actions) {
    shown.append({BoxKind::Choice, kProgramTitle, text, 0, {}});
    // Compared without mnemonics: "Replace" picks the action "&Replace". An entry from answer()
    // has no text and so normally matches nothing, which gives -1.
    const QString picked = next().path;
    for (int i = 0; i < actions.size(); ++i)
        if (QString(actions[i]).remove('&') == picked) return i;
    return -1;
}

QString ScriptedDialogs::nextPath(BoxKind kind, const FileDialogSpec& request) {
    shown.append({kind, request.title, QString(), request.helpContext, request});
    return next().path;
}

QString ScriptedDialogs::openFile(const FileDialogSpec& request) {
    return nextPath(BoxKind::OpenFile, request);
}
QStringList ScriptedDialogs::openFiles(const FileDialogSpec& request) {
    const QString chosen = nextPath(BoxKind::OpenFile, request);
    // Splitting an empty string would give a list of one empty name, so a cancelled dialog needs
    // its own case.
    return chosen.isEmpty() ? QStringList() : chosen.split('\n');
}
QString ScriptedDialogs::saveFile(const FileDialogSpec& request) {
    return nextPath(BoxKind::SaveFile, request);
}

QString ScriptedDialogs::chooseDirectory(const QString& title, const QString& start) {
    // Wrapped in a request so that a test can check the start folder in the record.
    FileDialogSpec request;
    request.title = title;
    request.directory = start;
    return nextPath(BoxKind::Directory, request);
}

}  // namespace yaxui

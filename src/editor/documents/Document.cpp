/*
 * Keeps a document's undo history as whole captured states and works out its changed flag from
 * where the stack stands. An edit arrives through markChanged(), which pairs the last captured
 * state with a new one in an EditCommand; undo and redo hand one of the pair back to applyState().
 * The stack then signals its new index, and followStack() compares it with the clean index set by
 * markSaved(). The rest forms the titles, questions and dialog presets shown for a document.
 */
#include "Document.h"

#include <QWidget>
#include <algorithm>
#include <unordered_set>

#include "Paths.h"
#include "Settings.h"

namespace yaxui {

QString Document::displayName() const {
    return untitled() && untitledNumber_ > 1 ? fileName() + " " + QString::number(untitledNumber_)
                                             : fileName();
}

void showInTitle(QWidget& window, Document& doc, const QString& prefix) {
    const auto update = [&window, &doc, prefix] {
        window.setWindowTitle(prefix + doc.displayName() + "[*]");
        window.setWindowModified(doc.isModified());
    };
    // The window is the connection's context, so the lambda's reference to it is not used after it
    // is destroyed.
    QObject::connect(&doc, &Document::fileNameChanged, &window, update);
    QObject::connect(&doc, &Document::modifiedChanged, &window, update);
    update();
}

Document::Document(Kind kind, bool main, QObject* parent) : QObject(parent), kind_(kind), main_(main) {
    // Qt takes a limit of 0 as unlimited, so the setting is raised to at least 1.
    undoStack_.setUndoLimit(std::max(1, programSettings().UndoLimit));
    // Undoing back to the saved contents clears the changed flag; leaving them sets it.
    connect(&undoStack_, &QUndoStack::indexChanged, this, [this] { followStack(); });
    // Marking the stack clean moves no index, so this signal is needed too.
    connect(&undoStack_, &QUndoStack::cleanChanged, this, [this] { followStack(); });
}

// The stack goes after this body, when the flag it would set is no longer there.
Document::~Document() { undoStack_.disconnect(); }

void Document::markChanged(const QString& what, bool contents) {
    // The windows rebuild their lists before the step reaches the stack: whoever follows the stack
    // (the history items' enabled state, for one) must not meet rows of records already gone.
    std::shared_ptr<DocumentState> before = std::move(current_);
    current_ = captureState();
    if (contents) setModified(true);
    emit contentsChanged();
    // Without an earlier capture there is nothing to go back to, so no step is pushed.
    if (before) undoStack_.push(new EditCommand(*this, std::move(before), current_, what, contents));
}

void Document::followStack() {
    const int clean = undoStack_.cleanIndex();
    const int at = undoStack_.index();
    if (clean < 0) {
        // The saved state has been dropped from the stack: there is no way back to it.
        setModified(isModified() || at > 0);
        return;
    }
    // Command i leads from index i to i + 1: with the clean index at 2 and the stack at 4, or the
    // reverse, commands 2 and 3 are checked. Equal indexes check none and clear the flag.
    bool modified = false;
    for (int i = std::min(clean, at); i < std::max(clean, at) && !modified; ++i)
        modified = static_cast<const EditCommand*>(undoStack_.command(i))->changesContents();
    setModified(modified);
}

QString stepName(const QString& verb, std::size_t count, const QString& one, const QString& many) {
    return verb + ' ' + QString::number(count) + ' ' + (count == 1 ? one : many);
}

void Document::applyState(const std::shared_ptr<DocumentState>& state) {
    restoreState(*state);
    // The next step starts from this state without a new capture.
    current_ = state;
    emit contentsChanged();
}

std::vector<DocumentState*> Document::keptStates() {
    std::vector<DocumentState*> states;
    std::unordered_set<DocumentState*> seen;
    auto keep = [&](DocumentState* state) {
        if (state && seen.insert(state).second) states.push_back(state);
    };
    // Neighbouring steps can share a state: three steps in a row after one capture make seven
    // calls but keep four states.
    keep(current_.get());
    for (int i = 0; i < undoStack_.count(); ++i) {
        // Every command on the stack is one of ours.
        auto* step = static_cast<EditCommand*>(const_cast<QUndoCommand*>(undoStack_.command(i)));
        keep(&step->before());
        keep(&step->after());
    }
    return states;
}

void Document::markSaved() {
    startHistoryHere();
    undoStack_.setClean();
}

void EditCommand::undo() { doc_.applyState(before_); }

void EditCommand::redo() {
    // QUndoStack::push() calls redo() at once, when the edit is already in the document, so that
    // call is skipped.
    if (pushed_) {
        pushed_ = false;
        return;
    }
    doc_.applyState(after_);
}

void Document::setModified(bool modified) {
    const bool was = isModified();
    storeModified(modified);
    if (was != modified) emit modifiedChanged(modified);
}

QString Document::unsavedQuestion(const QString& ending) const {
    const bool hog = kind() == Kind::Hog;
    const QString file =
        isMain() ? (hog ? "main HOG file" : "main PIG file") : (hog ? "HOG file" : "PIG patch file");
    return (isMain() ? QString() : fileName() + "\r\r") + (hog ? "HOG" : "PIG") +
           " resources have changed.\rSave " + file + ending + "?";
}

FileDialogSpec Document::presetSaveAs(FileDialogSpec request, const QString& pattern,
                                      const QString& defaultDir) const {
    // An untitled document has no path to split, so `remembers` stays as the caller set it.
    if (untitled()) {
        request.fileName = pattern;
        request.directory = defaultDir;
        return request;
    }
    const std::string path = fileName().toStdString();
    request.remembers = false;
    request.fileName = QString::fromStdString(yax::fileNamePart(path));
    request.directory = QString::fromStdString(yax::directoryPart(path));
    return request;
}

FileDialogSpec Document::presetMainSaveAs(FileDialogSpec request, const QString& defaultDir) const {
    request.directory = defaultDir;
    request.fileName =
        QString::fromStdString(yax::fileNamePart(fileName().toStdString())).left(kMaxRecentName);
    return request;
}

}  // namespace yaxui

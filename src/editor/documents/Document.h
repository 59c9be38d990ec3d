// Document: what a window edits (the main HOG, the main PIG, a HOG document, a PIG patch
// document). It knows its file name and whether its contents changed since they were read or
// saved, and tells whoever shows it when either changes or its contents were edited.
// Windows change the core lists a document holds, then call markChanged().
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <memory>

#include "Dialogs.h"
#include "Progress.h"
#include "UndoHistory.h"

class QWidget;

namespace yaxui {

class Document : public QObject {
    Q_OBJECT
public:
    enum class Kind { Hog, Pig };
    static constexpr const char* kUntitled = "untitled";

    ~Document() override;

    Kind kind() const { return kind_; }
    // The main HOG or main PIG of the workspace, not a document of its own window.
    bool isMain() const { return main_; }

    virtual QString fileName() const = 0;
    bool untitled() const { return fileName() == kUntitled; }
    // What windows call it: the file name, or "untitled", "untitled 2", ... for new documents.
    QString displayName() const;
    void setUntitledNumber(int number) { untitledNumber_ = number; }
    int untitledNumber() const { return untitledNumber_; }
    virtual bool isModified() const = 0;
    // What was found wrong with the file when it was read ("" for nothing); told once, at open.
    virtual QString damage() const = 0;

    // The contents were edited: a step named `what` ("Replace image door01") goes on the undo
    // stack, the changed flag is set, then every view is told. A step that changes only what is
    // kept beside the file (a HOG's mission) leaves the flag alone (`contents` false).
    void markChanged(const QString& what = QStringLiteral("Change"), bool contents = true);
    // The steps back and forward; at its clean index the document is as its file holds it.
    QUndoStack& undoStack() { return undoStack_; }
    // Reads the file again: the changes and the steps are gone, every view follows. Only for a
    // document that has a file.
    virtual void revert() = 0;
    // Sets or clears the changed flag alone (a save or a load clears it).
    void setModified(bool modified);
    // The lists were replaced or edited without a change of the flag (a save re-points records).
    void notifyContentsChanged() { emit contentsChanged(); }

    // Writes the file to `target`, then takes that name, clears the changed flag and tells its
    // views; a long write reports to `progress`. On failure nothing changes.
    virtual void save(const QString& target, yax::Progress* progress = nullptr) = 0;
    // The Save As dialog preset for this document: its own name and folder; an untitled document
    // starts in `defaultDir`, a main file always does.
    virtual FileDialogSpec saveAsDialog(const QString& defaultDir) const = 0;
    // The question about unsaved changes, e.g. "HOG resources have changed.\rSave main HOG file"
    // followed by `ending` (" before closing") and "?"; a document's begins with its file name.
    QString unsavedQuestion(const QString& ending = QString()) const;

signals:
    void fileNameChanged(const QString& fileName);
    void modifiedChanged(bool modified);
    void contentsChanged();

protected:
    Document(Kind kind, bool main, QObject* parent);
    virtual void storeModified(bool modified) = 0;
    // The contents now, as a state that shares the unchanged records of the one captured before.
    virtual std::shared_ptr<DocumentState> captureState() = 0;
    virtual void restoreState(const DocumentState& state) = 0;
    // After a load, a revert or a save: the contents now are where the next step starts from.
    void startHistoryHere() {
        current_ = captureState();
        historyDue_ = false;
    }
    // After a load: the same, but taken when the contents are first handed out to be changed, so a
    // document that is only looked at never copies its records. Every way to change the contents
    // must then call beforeChange() before it hands them out.
    void startHistoryAtFirstChange() {
        current_.reset();
        historyDue_ = true;
    }
    void beforeChange() {
        if (historyDue_) startHistoryHere();
    }
    // Every state the steps keep (each once), for a save that moves the records along.
    std::vector<DocumentState*> keptStates();
    // A save wrote the contents now: the stack is clean there.
    void markSaved();
    // For subclasses that renamed the file.
    void notifyFileName() { emit fileNameChanged(fileName()); }
    // After a write under a new or the same name: the views learn the name, the contents (records
    // re-pointed into the new file) and, when it was set, the cleared flag.
    void notifySaved(bool wasModified) {
        if (wasModified) emit modifiedChanged(false);
        notifyFileName();
        notifyContentsChanged();
    }
    // A document's own Save As dialog: starts at its name and folder, or at `pattern` ("*.hog")
    // in `defaultDir` while untitled.
    FileDialogSpec presetSaveAs(FileDialogSpec request, const QString& pattern,
                                const QString& defaultDir) const;
    // A main file's Save As dialog: its name, in `defaultDir`.
    FileDialogSpec presetMainSaveAs(FileDialogSpec request, const QString& defaultDir) const;

private:
    int untitledNumber_ = 1;
    friend class EditCommand;
    void applyState(const std::shared_ptr<DocumentState>& state);
    // The changed flag after the stack moved: set while a step that changed the contents lies
    // between the saved state and the current one.
    void followStack();

    Kind kind_;
    bool main_;
    QUndoStack undoStack_;
    std::shared_ptr<DocumentState> current_;
    bool historyDue_ = false;
};

// A step's name for several records: "Delete 3 sounds", "Paste 1 image".
QString stepName(const QString& verb, std::size_t count, const QString& one, const QString& many);

// Keeps the window's title at `prefix` and the document's name, with Qt's modified mark shown
// while the document has unsaved changes.
void showInTitle(QWidget& window, Document& doc, const QString& prefix = QString());

}  // namespace yaxui

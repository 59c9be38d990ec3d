// Document: what a window edits (the main HOG, the main PIG, a HOG document, a PIG patch
// document). It knows its file name and whether its contents changed since they were read or
// saved, and tells whoever shows it when either changes or its contents were edited.
// Windows change the core lists a document holds, then call markChanged().
#pragma once

#include <QObject>
#include <QString>

#include "Dialogs.h"
#include "Progress.h"

namespace yaxui {

class Document : public QObject {
    Q_OBJECT
public:
    enum class Kind { Hog, Pig };
    static constexpr const char* kUntitled = "untitled";

    Kind kind() const { return kind_; }
    // The main HOG or main PIG of the workspace, not a document of its own window.
    bool isMain() const { return main_; }

    virtual QString fileName() const = 0;
    bool untitled() const { return fileName() == kUntitled; }
    virtual bool isModified() const = 0;
    // What was found wrong with the file when it was read ("" for nothing); told once, at open.
    virtual QString damage() const = 0;

    // The contents were edited: sets the changed flag, then tells every view.
    void markChanged();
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
    Document(Kind kind, bool main, QObject* parent) : QObject(parent), kind_(kind), main_(main) {}
    virtual void storeModified(bool modified) = 0;
    // For subclasses that renamed the file.
    void notifyFileName() { emit fileNameChanged(fileName()); }
    // A document's own Save As dialog: starts at its name and folder, or at `pattern` ("*.hog")
    // in `defaultDir` while untitled.
    FileDialogSpec presetSaveAs(FileDialogSpec request, const QString& pattern,
                                const QString& defaultDir) const;
    // A main file's Save As dialog: its name, in `defaultDir`.
    FileDialogSpec presetMainSaveAs(FileDialogSpec request, const QString& defaultDir) const;

private:
    Kind kind_;
    bool main_;
};

}  // namespace yaxui

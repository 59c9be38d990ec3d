// Document: what a window edits (the main HOG, the main PIG, a HOG document, a PIG patch
// document). It knows its file name and whether its contents changed since they were read or
// saved, and tells whoever shows it when either changes or its contents were edited.
// Windows change the core lists a document holds, then call markChanged().
#pragma once

#include <QObject>
#include <QString>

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

signals:
    void fileNameChanged(const QString& fileName);
    void modifiedChanged(bool modified);
    void contentsChanged();

protected:
    Document(Kind kind, bool main, QObject* parent) : QObject(parent), kind_(kind), main_(main) {}
    virtual void storeModified(bool modified) = 0;
    // For subclasses that renamed the file.
    void notifyFileName() { emit fileNameChanged(fileName()); }

private:
    Kind kind_;
    bool main_;
};

}  // namespace yaxui

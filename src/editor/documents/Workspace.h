// Workspace: everything the editor has open. It owns the description tables, the main HOG,
// the main PIG, every HOG and PIG patch document and the resource clipboard, and tells the
// windows when any of them is opened, replaced, changed or closed. The main window is a view
// of it; a manager is given the document it works on and the workspace, never another window.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "DescTables.h"
#include "Document.h"
#include "HogDoc.h"
#include "PigDoc.h"
#include "Progress.h"
#include "ResourceClipboard.h"

namespace yaxui {

// True when both names lead to one file: the same text, or two names (a link, "..") of an
// existing file.
bool sameFile(const QString& a, const QString& b);

class Workspace : public QObject {
    Q_OBJECT
public:
    explicit Workspace(QObject* parent = nullptr);
    ~Workspace() override;

    // ---- the description tables and game palette of yax.dat (absent until read)
    void setTables(std::optional<yax::DescTables> tables);
    const yax::DescTables* tables() const { return tables_ ? &*tables_ : nullptr; }
    // What the game's own tables in the main PIG and HOG said (lines for a tooltip); the tables
    // above fall back to them where yax.dat has only record 0 for a name.
    QString gameTablesNote() const { return gameTablesNote_; }

    // ---- the main files; nullptr while not loaded
    HogDoc* mainHog() const { return mainHog_.get(); }
    PigDoc* mainPig() const { return mainPig_.get(); }
    // Read the file, then replace the main file of that kind (the old one and its records go).
    // A file that fails half-way throws and leaves the current main file as it was.
    HogDoc* loadMainHog(const QString& path);
    PigDoc* loadMainPig(const QString& path);
    // While one lives, a main HOG loaded with no main PIG leaves the game tables, which need both
    // files, to the main PIG's load that follows; what is still due is read when it goes. The
    // start-up loads both so and reads the HOG once for its tables.
    class BothMainFiles {
    public:
        explicit BothMainFiles(Workspace& workspace) : workspace_(workspace) {
            workspace_.holdTables_ = true;
        }
        ~BothMainFiles() {
            workspace_.holdTables_ = false;
            if (workspace_.tablesDue_) workspace_.readGameTables();
        }
        BothMainFiles(const BothMainFiles&) = delete;
        BothMainFiles& operator=(const BothMainFiles&) = delete;

    private:
        Workspace& workspace_;
    };
    // The directory of the main PIG ("" before one was loaded): where save dialogs start.
    QString defaultDir() const { return defaultDir_; }

    // ---- HOG and PIG patch documents, in the order they were opened
    HogDoc* newHogDocument();
    HogDoc* openHogDocument(const QString& path);  // throws on a read failure
    PigDoc* newPatchDocument();
    PigDoc* openPatchDocument(const QString& path);
    const QList<Document*>& documents() const { return documents_; }
    // The open document of this kind with exactly this file name (never a main file).
    Document* findDocument(const QString& fileName, Document::Kind kind) const;
    // Forgets the document and deletes it once the caller's event is over.
    void closeDocument(Document* doc);
    // The main file or document that `doc` is (false for one that was closed).
    bool holds(const Document* doc) const;
    // Why `doc` may not be written to `target`: it is the file of a main file or another open
    // document, whose records the editor still reads from it. "" when it may.
    QString refusalToWrite(const Document& doc, const QString& target) const;

    // ---- the resource clipboard (copies of records that hold their own data)
    yax::TResourceClipboard& clipboard() { return clipboard_; }
    // A Copy filled it: windows that offer Paste look again.
    void notifyClipboardChanged() { emit clipboardChanged(); }

    // ---- progress of long writes, shown by the main window's gauge (may be null)
    void setProgress(yax::Progress* progress) { progress_ = progress; }
    yax::Progress* progress() const { return progress_; }

    // A document file was opened or saved: the recent-file list takes it.
    void noteRecentFile(const QString& path) { emit recentFileUsed(path); }

    // ---- the game colours of display, BMP export and colour matching: those of the main HOG's
    // own "palette.256" entry while the main HOG has one (the real game's files then show in
    // their true colours), else the palette of yax.dat
    const yax::GameColorTable& gameColors() const;
    // Where they come from: "yax.dat", or "palette.256 of " followed by the main HOG's path.
    QString paletteSource() const;

signals:
    void mainHogReplaced(yaxui::HogDoc* doc);
    void mainPigReplaced(yaxui::PigDoc* doc);
    void documentOpened(yaxui::Document* doc);
    void documentClosed(yaxui::Document* doc);
    // A main file or document changed its flag or file name.
    void documentChanged(yaxui::Document* doc);
    void clipboardChanged();
    void recentFileUsed(const QString& path);

private:
    void watch(Document* doc);
    static void tellDamage(const Document& doc);
    Document* adopt(std::unique_ptr<Document> doc);

    void readGameTables();
    std::optional<yax::DescTables> tables_;
    QString gameTablesNote_;
    bool holdTables_ = false;
    bool tablesDue_ = false;  // held back since the main HOG was loaded
    std::unique_ptr<HogDoc> mainHog_;
    std::unique_ptr<PigDoc> mainPig_;
    QList<Document*> documents_;  // owned (children of the workspace)
    QString defaultDir_;
    yax::TResourceClipboard clipboard_;
    yax::Progress* progress_ = nullptr;
    void readHogPalette();
    std::optional<yax::GameColorTable> hogColors_;
};

}  // namespace yaxui

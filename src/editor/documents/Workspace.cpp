/*
 * Keeps the open files and what is derived from them in step. A main file replaces the old one
 * only after it was read, and the game tables and the palette are then derived from it again.
 * Other documents pass through one adoption path that takes ownership, numbers the untitled ones
 * and announces them. Files are compared by identity on disk, both to find an open document and to
 * refuse a write over another one's file.
 */
#include "Workspace.h"

#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "FileError.h"
#include "GameTables.h"
#include "Hog.h"
#include "PaletteFile.h"
#include "Paths.h"
#include "Reporter.h"
#include "TextUtil.h"

namespace yaxui {

// Equal texts match without asking the disk, so two empty names are the same file. On an error,
// such as a missing file, equivalent returns false.
bool sameFile(const QString& a, const QString& b) {
    if (a == b) return true;
    if (a.isEmpty() || b.isEmpty()) return false;
    std::error_code error;
    return std::filesystem::equivalent(a.toStdString(), b.toStdString(), error);
}

Workspace::Workspace(QObject* parent) : QObject(parent) { clipboard_.ClearResourceClipboard(); }

Workspace::~Workspace() {
    // Documents first (they are children), then the clipboard and the main files.
    qDeleteAll(documents_);
    // qDeleteAll leaves the deleted pointers in the list.
    documents_.clear();
    clipboard_.ClearResourceClipboard();
}

void Workspace::setTables(std::optional<yax::DescTables> tables) {
    // The game descriptions are stored inside the tables object, so a new one needs them read
    // again.
    tables_ = std::move(tables);
    readGameTables();
}

void Workspace::readGameTables() {
    // Any read settles one held back by loadMainHog, so BothMainFiles does not repeat it.
    tablesDue_ = false;
    const std::string pigPath = mainPig_ ? mainPig_->fileName().toStdString() : std::string();
    const std::string hogPath = mainHog_ ? mainHog_->fileName().toStdString() : std::string();
    // as_const picks the const contents(); the other overload calls beforeChange, which is meant
    // for edits, and nothing is edited here.
    auto game = std::make_shared<yax::GameDescriptions>(yax::loadGameDescriptions(
        pigPath, mainPig_ ? &std::as_const(*mainPig_).contents() : nullptr, hogPath));
    QStringList lines;
    for (const std::string& note : game->notes) lines << QString::fromStdString(note);
    gameTablesNote_ = lines.join('\n');
    if (tables_) tables_->setGameDescriptions(std::move(game));
}

// A file that could be read with parts missing says so once, now, rather than at every use.
void Workspace::tellDamage(const Document& doc) {
    if (!doc.damage().isEmpty()) yax::showPlain((doc.fileName() + " " + doc.damage()).toStdString());
}

void Workspace::watch(Document* doc) {
    auto changed = [this, doc] { emit documentChanged(doc); };
    connect(doc, &Document::modifiedChanged, this, changed);
    connect(doc, &Document::fileNameChanged, this, changed);
}

HogDoc* Workspace::loadMainHog(const QString& path) {
    auto doc = HogDoc::open(path, true, nullptr);
    // The old main HOG is destroyed here, before mainHogReplaced goes out, so a slot must not use
    // its former pointer.
    mainHog_ = std::move(doc);
    watch(mainHog_.get());
    tellDamage(*mainHog_);
    readHogPalette();
    if (holdTables_ && !mainPig_)
        tablesDue_ = true;
    else
        readGameTables();
    // A main HOG saved under another name reads its palette from there.
    connect(mainHog_.get(), &Document::fileNameChanged, this, [this] { readHogPalette(); });
    // Sent after the palette was read, so slots already get the new colours; the game tables may
    // still be due.
    emit mainHogReplaced(mainHog_.get());
    return mainHog_.get();
}

PigDoc* Workspace::loadMainPig(const QString& path) {
    auto doc = PigDoc::open(path, true, nullptr);
    mainPig_ = std::move(doc);
    defaultDir_ = QString::fromStdString(yax::directoryPart(path.toStdString()));
    watch(mainPig_.get());
    readGameTables();
    tellDamage(*mainPig_);
    emit mainPigReplaced(mainPig_.get());
    return mainPig_.get();
}

Document* Workspace::adopt(std::unique_ptr<Document> doc) {
    // Ownership passes from the unique_ptr to the QObject parent; documents_ holds plain pointers.
    Document* raw = doc.release();
    raw->setParent(this);
    // A new document is "untitled", the next one open beside it "untitled 2", and so on.
    if (raw->untitled()) {
        // Finds the lowest free number: with 1 and 3 taken, the loop stops at 2. The new document
        // is not in the list yet, so it cannot count itself.
        int number = 1;
        const auto taken = [&](int n) {
            return std::any_of(documents_.begin(), documents_.end(),
                               [&](const Document* d) { return d->untitled() && d->untitledNumber() == n; });
        };
        while (taken(number)) ++number;
        raw->setUntitledNumber(number);
    }
    documents_ << raw;
    watch(raw);
    tellDamage(*raw);
    emit documentOpened(raw);
    return raw;
}

// The cast holds because adopt returns the same object it was given.
HogDoc* Workspace::newHogDocument() { return static_cast<HogDoc*>(adopt(std::make_unique<HogDoc>())); }

HogDoc* Workspace::openHogDocument(const QString& path) {
    return static_cast<HogDoc*>(adopt(HogDoc::open(path, false)));
}

PigDoc* Workspace::newPatchDocument() { return static_cast<PigDoc*>(adopt(std::make_unique<PigDoc>())); }

PigDoc* Workspace::openPatchDocument(const QString& path) {
    return static_cast<PigDoc*>(adopt(PigDoc::open(path, false)));
}

Document* Workspace::findDocument(const QString& fileName, Document::Kind kind) const {
    for (Document* doc : documents_)
        if (doc->kind() == kind && !doc->untitled() && sameFile(doc->fileName(), fileName)) return doc;
    return nullptr;
}

void Workspace::closeDocument(Document* doc) {
    // A second close of the same document ends here, so it is neither announced nor deleted twice.
    if (!documents_.removeOne(doc)) return;
    // The document lives on until its deferred deletion; without this its late signals would still
    // go out as documentChanged.
    disconnect(doc, nullptr, this, nullptr);
    emit documentClosed(doc);
    doc->deleteLater();
}

bool Workspace::holds(const Document* doc) const {
    // Compares addresses only and never dereferences doc, so a pointer to a closed document may be
    // asked about.
    return doc && (doc == mainHog_.get() || doc == mainPig_.get() ||
                   documents_.contains(const_cast<Document*>(doc)));
}

}  // namespace yaxui

namespace yaxui {

void Workspace::readHogPalette() {
    // Dropped first, so a HOG without a palette, or with one that fails to read, does not keep the
    // previous HOG's colours.
    hogColors_.reset();
    if (!mainHog_) return;
    const bool hasPalette =
        std::any_of(mainHog_->entries().begin(), mainHog_->entries().end(),
                    [](const auto& e) { return yax::equalsIgnoreCase(e->Name, "palette.256"); });
    if (!hasPalette) return;
    try {
        hogColors_ = yax::buildGameColors(
            yax::buildGamePalette(yax::readPaletteSource(mainHog_->fileName().toStdString())));
    } catch (const yax::FileError&) {
        // A damaged palette entry leaves the colours of yax.dat in use; paletteSource() says so.
    }
}

const yax::GameColorTable& Workspace::gameColors() const {
    // Static because a reference is returned. A reference into hogColors_ ends with the next
    // readHogPalette, so callers should ask again after a main HOG change.
    static const yax::GameColorTable none{};
    if (hogColors_) return *hogColors_;
    return tables_ ? tables_->GameColors() : none;
}

QString Workspace::paletteSource() const {
    if (hogColors_) return "palette.256 of " + mainHog_->fileName();
    return "yax.dat";
}

}  // namespace yaxui

namespace yaxui {

QString Workspace::refusalToWrite(const Document& doc, const QString& target) const {
    // Skipping doc itself lets a main file be saved in place.
    for (const Document* main :
         {static_cast<const Document*>(mainHog_.get()), static_cast<const Document*>(mainPig_.get())})
        if (main && main != &doc && sameFile(main->fileName(), target))
            return target + " is a main file of the editor; not saved";
    // The kind does not matter here, unlike in findDocument: a HOG may not overwrite an open patch
    // file either.
    for (const Document* other : documents_)
        if (other != &doc && !other->untitled() && sameFile(other->fileName(), target))
            return target + " is open in another window; not saved";
    return QString();
}

}  // namespace yaxui

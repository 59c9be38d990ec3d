// HogDoc: a HOG file in the editor: the main HOG (its entries and songs) or a HOG document of
// its own window (entries, songs and the mission description beside it). Wraps the core's
// HogDocument, which every window edits through the core's functions.
#pragma once

#include "Document.h"
#include "HogDocument.h"
#include "Progress.h"
#include "TempFile.h"

namespace yaxui {

class HogDoc : public Document {
    Q_OBJECT
public:
    // An untitled, empty HOG document.
    explicit HogDoc(QObject* parent = nullptr);
    // Reads a HOG file (which must pass IsHogFile): as the main HOG (no mission) or as a document.
    static std::unique_ptr<HogDoc> open(const QString& path, bool main, QObject* parent = nullptr);

    QString fileName() const override { return QString::fromStdString(core_.FileName); }
    bool isModified() const override { return core_.HogModified; }
    QString damage() const override { return QString::fromStdString(core_.Damage); }

    yax::HogDocument& core() { return core_; }
    const yax::HogDocument& core() const { return core_; }
    yax::HogEntryList& entries() { return core_.Entries; }
    yax::MusicList& songs() { return core_.Songs; }
    yax::MissionFields& mission() { return core_.Mission; }
    std::size_t count() const { return core_.Entries.size(); }

    // Game data version of a main HOG: 1.0 when it has "reactor.pof", otherwise 1.4.
    double version() const { return version_; }

    // Writes the file to `target` (a document also writes its mission file), then takes that
    // name, clears the changed flag and tells its views. On failure nothing changes.
    void save(const QString& target, yax::Progress* progress = nullptr) override;
    yaxui::FileDialogSpec saveAsDialog(const QString& defaultDir) const override;
    void revert() override;

protected:
    void storeModified(bool modified) override { core_.HogModified = modified; }
    std::shared_ptr<DocumentState> captureState() override;
    void restoreState(const DocumentState& state) override;

private:
    HogDoc(bool main, QObject* parent) : Document(Kind::Hog, main, parent) {}
    yax::HogDocument read(const std::string& file) const;
    yax::HogDocument core_;
    RecordSharing<yax::THogDirEntry> entryStates_;
    RecordSharing<yax::TMusic> songStates_;
    // Entries the steps keep that no saved HOG file holds any more, copied out before the save.
    std::vector<std::unique_ptr<yax::TempFile>> keptEntries_;
    double version_ = 1.4;
};

}  // namespace yaxui

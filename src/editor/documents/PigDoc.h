// PigDoc: a PIG file in the editor: the main PIG (images and sounds of the game) or a PIG patch
// document of its own window. Wraps the core's PigDocument.
#pragma once

#include "Document.h"
#include "PigDocument.h"
#include "Progress.h"

namespace yaxui {

class PigDoc : public Document {
    Q_OBJECT
public:
    // An untitled, empty patch document.
    explicit PigDoc(QObject* parent = nullptr);
    // Reads a main PIG or a patch file (which must pass IsPigFile).
    static std::unique_ptr<PigDoc> open(const QString& path, bool main, QObject* parent = nullptr);

    QString fileName() const override { return QString::fromStdString(core_.FileName); }
    bool isModified() const override { return core_.PigModified; }
    QString damage() const override { return QString::fromStdString(core_.contents.damage); }

    // The contents to change (the undo history's first state is taken first); const, to look at.
    yax::PigDocument& core() { return changing(); }
    const yax::PigDocument& core() const { return core_; }
    yax::PigContents& contents() { return changing().contents; }
    const yax::PigContents& contents() const { return core_.contents; }
    yax::TextureList& images() { return changing().contents.images; }
    const yax::TextureList& images() const { return core_.contents.images; }
    yax::SoundList& sounds() { return changing().contents.sounds; }
    const yax::SoundList& sounds() const { return core_.contents.sounds; }
    std::int64_t dataStart() const { return core_.contents.dataStart; }
    // The file records without data of their own point into ("" while untitled).
    std::string dataPath() const { return core_.untitled() ? std::string() : core_.FileName; }
    std::size_t count() const { return core_.contents.images.size() + core_.contents.sounds.size(); }
    double version() const { return core_.contents.version(); }

    // Writes the file to `target` (a whole main PIG, or the patch file), then takes that name,
    // clears the changed flag and tells its views. On failure nothing changes.
    void save(const QString& target, yax::Progress* progress = nullptr) override;
    yaxui::FileDialogSpec saveAsDialog(const QString& defaultDir) const override;
    void revert() override;
    // The patch files' dialogs share this filter.
    static const char* const kPatchFilter;

protected:
    void storeModified(bool modified) override { core_.PigModified = modified; }
    std::shared_ptr<DocumentState> captureState() override;
    void restoreState(const DocumentState& state) override;

private:
    PigDoc(bool main, QObject* parent) : Document(Kind::Pig, main, parent) {}
    yax::PigDocument& changing() {
        beforeChange();
        return core_;
    }
    yax::PigDocument core_;
    RecordSharing<yax::TTexture> imageStates_;
    RecordSharing<yax::TSound> soundStates_;
};

}  // namespace yaxui

/*
 * Moves a PIG's images and sounds between the disk, the live lists and the undo steps. Opening,
 * saving and reverting hold file locks while the core reads or writes, and capturing or restoring
 * a step converts both lists to shared states and back. The save depends on its order, because
 * records without data of their own read it from the file being replaced.
 */
#include "PigDoc.h"

#include "FileLock.h"

namespace yaxui {

namespace {

struct PigState : DocumentState {
    RecordStates<yax::TTexture> images;
    RecordStates<yax::TSound> sounds;
};

}  // namespace

PigDoc::PigDoc(QObject* parent) : PigDoc(false, parent) {
    core_ = yax::newPatchDocument();
    startHistoryHere();
}

std::shared_ptr<DocumentState> PigDoc::captureState() {
    auto state = std::make_shared<PigState>();
    state->images = imageStates_.capture(core_.contents.images);
    state->sounds = soundStates_.capture(core_.contents.sounds);
    return state;
}

// The cast is unchecked: the state must come from captureState of a PigDoc.
void PigDoc::restoreState(const DocumentState& state) {
    const auto& pig = static_cast<const PigState&>(state);
    imageStates_.restore(core_.contents.images, pig.images);
    soundStates_.restore(core_.contents.sounds, pig.sounds);
}

std::unique_ptr<PigDoc> PigDoc::open(const QString& path, bool main, QObject* parent) {
    std::unique_ptr<PigDoc> doc(new PigDoc(main, parent));
    // No other program rewrites the file while it is read.
    yax::FileLock lock(path.toStdString());
    doc->core_ = yax::openPigDocument(path.toStdString(), !main);
    doc->startHistoryAtFirstChange();
    return doc;
}

void PigDoc::save(const QString& target, yax::Progress* progress) {
    const bool wasModified = isModified();
    // Both files stay ours from the check of the source to the rename of the new file.
    const yax::FileLocks locks({core_.untitled() ? std::string() : core_.FileName, target.toStdString()});
    // The steps keep what they need of the file as it is now: the new file may not hold it.
    std::vector<RecordStates<yax::TTexture>*> images;
    std::vector<RecordStates<yax::TSound>*> sounds;
    // These point into the steps themselves, so the calls below rewrite the kept records in place.
    for (DocumentState* state : keptStates()) {
        images.push_back(&static_cast<PigState*>(state)->images);
        sounds.push_back(&static_cast<PigState*>(state)->sounds);
    }
    // Notes the offsets before the save changes them. If an image at 5000 ends up at 4200,
    // moveKeys turns 5000 into 4200 in the kept copies too.
    SaveRebase<yax::TTexture> imageRebase(core_.contents.images);
    SaveRebase<yax::TSound> soundRebase(core_.contents.sounds);
    const yax::PigFileLocation file = yax::location(core_);
    imageRebase.keepMissing(images, [&](const yax::TTexture& r) { return yax::TTexture(file, r); });
    soundRebase.keepMissing(sounds, [&](const yax::TSound& r) { return yax::TSound(file, r); });
    // A throw here skips moveKeys, so the steps keep their offsets into the old file.
    yax::savePigDocument(core_, target.toStdString(), progress);
    imageRebase.moveKeys(images);
    soundRebase.moveKeys(sounds);
    markSaved();
    notifySaved(wasModified);
}

void PigDoc::revert() {
    const QString path = fileName();
    yax::FileLock lock(path.toStdString());
    // Read into a local first, so a failed read leaves the contents and the undo steps as they
    // were.
    yax::PigDocument fresh = yax::openPigDocument(path.toStdString(), core_.patch);
    core_ = std::move(fresh);
    undoStack().clear();
    startHistoryHere();
    undoStack().setClean();
    setModified(false);
    emit contentsChanged();
}

const char* const PigDoc::kPatchFilter = "PIG patch files (*.yax)|*.yax";

yaxui::FileDialogSpec PigDoc::saveAsDialog(const QString& defaultDir) const {
    if (isMain())
        return presetMainSaveAs(fileDialog("saveMainPigDlg", "Save main PIG file", "PIG files (*.pig)|*.pig"),
                                defaultDir);
    return presetSaveAs(fileDialog("savePigDlg", "Save PIG patch file", kPatchFilter, 0, "YAX"), "*.yax",
                        defaultDir);
}

}  // namespace yaxui

#include "HogDoc.h"

#include "BinaryFile.h"
#include "FileLock.h"
#include "Hog.h"

namespace yaxui {

namespace {

struct HogState : DocumentState {
    RecordStates<yax::THogDirEntry> entries;
    RecordStates<yax::TMusic> songs;
    yax::MissionFields mission;
};

}  // namespace

HogDoc::HogDoc(QObject* parent) : HogDoc(false, parent) { startHistoryHere(); }

std::shared_ptr<DocumentState> HogDoc::captureState() {
    auto state = std::make_shared<HogState>();
    state->entries = entryStates_.capture(core_.Entries);
    state->songs = songStates_.capture(core_.Songs);
    state->mission = core_.Mission;
    return state;
}

void HogDoc::restoreState(const DocumentState& state) {
    const auto& hog = static_cast<const HogState&>(state);
    entryStates_.restore(core_.Entries, hog.entries);
    songStates_.restore(core_.Songs, hog.songs);
    core_.Mission = hog.mission;
}

yax::HogDocument HogDoc::read(const std::string& file) const {
    // No other program rewrites the file while it is read.
    yax::FileLock lock(file);
    return isMain() ? yax::openMainHogDocument(file) : yax::openHogDocument(file);
}

std::unique_ptr<HogDoc> HogDoc::open(const QString& path, bool main, QObject* parent) {
    std::unique_ptr<HogDoc> doc(new HogDoc(main, parent));
    doc->core_ = doc->read(path.toStdString());
    doc->version_ = yax::ContainsEntryName(doc->core_.Entries, "reactor.pof") ? 1.0 : 1.4;
    doc->startHistoryHere();
    return doc;
}

void HogDoc::save(const QString& target, yax::Progress* progress) {
    const std::string file = target.toStdString();
    const bool wasModified = isModified();
    // Both files stay ours from the check of the source to the rename of the new file.
    const yax::FileLocks locks({core_.untitled() ? std::string() : core_.FileName, file});
    const std::string before = core_.FileName;
    // The steps keep what they need of the file as it is now: the new file may not hold it.
    std::vector<RecordStates<yax::THogDirEntry>*> entries;
    std::vector<RecordStates<yax::TMusic>*> songs;
    for (DocumentState* state : keptStates()) {
        entries.push_back(&static_cast<HogState*>(state)->entries);
        songs.push_back(&static_cast<HogState*>(state)->songs);
    }
    SaveRebase<yax::THogDirEntry> entryRebase(core_.Entries);
    SaveRebase<yax::TMusic> songRebase(core_.Songs);
    entryRebase.keepMissing(entries, [&](const yax::THogDirEntry& entry) {
        static int kept = 0;
        auto copy = std::make_unique<yax::TempFile>("$$$kept" + std::to_string(++kept) + ".dat");
        yax::saveHogEntryToFile(entry, core_.Songs, core_.FileName, copy->path());
        yax::THogDirEntry held(entry);
        held.SourcePath = copy->path();
        keptEntries_.push_back(std::move(copy));
        return held;
    });
    songRebase.keepMissing(songs, [&](const yax::TMusic& song) { return yax::TMusic(core_.FileName, song); });
    try {
        yax::saveHogDocument(core_, file, progress);
    } catch (...) {
        // The HOG file was written but its mission file was not: the views follow the new name.
        if (core_.FileName != before) {
            notifySaved(wasModified);
        }
        throw;
    }
    entryRebase.moveKeys(entries);
    songRebase.moveKeys(songs);
    markSaved();
    notifySaved(wasModified);
}

void HogDoc::revert() {
    core_ = read(fileName().toStdString());
    undoStack().clear();
    startHistoryHere();
    undoStack().setClean();
    setModified(false);
    emit contentsChanged();
}

yaxui::FileDialogSpec HogDoc::saveAsDialog(const QString& defaultDir) const {
    const char* const filter = "HOG files (*.hog)|*.hog";
    if (isMain())
        return presetMainSaveAs(fileDialog("saveMainHogDlg", "Save main HOG file", filter, 102), defaultDir);
    // The mission file's name follows the HOG name's ending, so the ending is always there.
    return presetSaveAs(fileDialog("saveHogDlg", "Save HOG file", filter, 0, "hog"), "*.hog", defaultDir);
}

}  // namespace yaxui

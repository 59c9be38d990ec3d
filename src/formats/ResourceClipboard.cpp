/*
 * Moves image, sound and song records between windows through a clipboard that owns its copies.
 * The copy methods empty the clipboard, build new records and set the kind last; the paste
 * functions test that kind, copy the records again and leave the clipboard untouched. Pasting runs
 * through a batch that indexes the target list by key and leaves null pointers in place of
 * replaced records. Those nulls are erased when the batch is destroyed, so a target list must not
 * be read while a batch on it is alive.
 */
#include "ResourceClipboard.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "ResourceNames.h"

namespace yax {

void TResourceClipboard::ClearResourceClipboard() {
    images.clear();
    sounds.clear();
    songs.clear();
    ClipboardKind = ' ';
}

void TResourceClipboard::copyImages(const PigFileLocation& pig, const TextureList& all,
                                    const std::vector<const TTexture*>& chosen) {
    // Clearing comes before the empty test, so copying an empty choice also empties the clipboard.
    // The chosen pointers must not refer to the clipboard's own records, which are destroyed here.
    ClearResourceClipboard();
    if (chosen.empty()) return;
    for (const TTexture* image : imagesWithFrames(all, chosen))
        images.push_back(std::make_unique<TTexture>(pig, *image));
    // Set last: if building a copy throws, the kind stays ' ' and the paste functions return
    // false.
    ClipboardKind = 'I';
}

void TResourceClipboard::copySounds(const PigFileLocation& pig, const std::vector<const TSound*>& chosen) {
    ClearResourceClipboard();
    if (chosen.empty()) return;
    for (const TSound* sound : chosen) sounds.push_back(std::make_unique<TSound>(pig, *sound));
    ClipboardKind = 'S';
}

void TResourceClipboard::copySongs(const std::string& hogPath, const std::vector<const TMusic*>& chosen) {
    ClearResourceClipboard();
    if (chosen.empty()) return;
    for (const TMusic* song : chosen) songs.push_back(std::make_unique<TMusic>(hogPath, *song));
    ClipboardKind = 'M';
}

namespace {

// Pastes a batch: for each copy in order, the first record of its key is removed and the copy
// appended. The records of each key are kept in list order in an index, and removed ones are
// dropped in one pass at the end, so a paste of n records into a list of m takes n + m steps.
template <class T, class Key>
class BatchReplace {
public:
    // The list must hold no null pointers at this point, since each record is read for its key.
    // Indices are pushed in ascending order, so the front of each queue is the first record of
    // that key.
    BatchReplace(RecordList<T>& list, Key key) : list_(list), key_(key) {
        for (std::size_t i = 0; i < list_.size(); ++i) positions_[key_(*list_[i])].push_back(i);
    }
    // Erasing earlier would shift the later records and make the stored indices wrong.
    ~BatchReplace() {
        std::erase_if(list_, [](const auto& r) { return !r; });
    }
    void replaceOrAppend(std::unique_ptr<T> copy) {
        // The key is read into a local first because the move below empties the pointer it is read
        // from.
        const std::string key = key_(*copy);
        replaceOrAppend(std::move(copy), key);
    }
    void replaceOrAppend(std::unique_ptr<T> copy, const std::string& key) {
        removeFirst(key);
        append(std::move(copy), key);
    }
    // The first record of this key still in the list goes (none: nothing happens).
    void removeFirst(const std::string& key) {
        // An unseen key gets an empty queue here, so a missing key and one whose records are used
        // up take the same exit.
        auto& same = positions_[key];
        if (same.empty()) return;
        list_[same.front()].reset();
        same.pop_front();
    }
    void append(std::unique_ptr<T> copy, const std::string& key) {
        // The size before the push is the new record's index. Appended records can be replaced in
        // turn: pasting A and B, both of key K, into [K, x] empties slot 0, puts A in slot 2, then
        // empties slot 2 and puts B in slot 3, leaving [x, B].
        positions_[key].push_back(list_.size());
        list_.push_back(std::move(copy));
    }

private:
    RecordList<T>& list_;
    Key key_;
    std::unordered_map<std::string, std::deque<std::size_t>> positions_;
};

template <class T, class Key>
BatchReplace<T, Key> batchReplace(RecordList<T>& list, Key key) {
    return BatchReplace<T, Key>(list, key);
}

}  // namespace

bool pasteIntoPatch(const TResourceClipboard& clipboard, PigContents& patch) {
    if (clipboard.ClipboardKind == 'I') {
        auto batch = batchReplace(patch.images, [](const TTexture& t) { return t.key(); });
        for (const auto& image : clipboard.images) batch.replaceOrAppend(std::make_unique<TTexture>(*image));
        return true;
    }
    if (clipboard.ClipboardKind == 'S') {
        auto batch = batchReplace(patch.sounds, [](const TSound& s) { return s.Name; });
        for (const auto& sound : clipboard.sounds) batch.replaceOrAppend(std::make_unique<TSound>(*sound));
        return true;
    }
    return false;
}

PigContents copyIntoNewPatch(const PigContents& source, const std::string& sourcePath,
                             const std::vector<const TTexture*>& images,
                             const std::vector<const TSound*>& sounds) {
    PigContents patch;
    // The records copied below without their data point into the source file relative to this
    // start, so the patch has to carry the same value.
    patch.dataStart = source.dataStart;
    patch.stamp = source.stamp;
    {
        auto batch = batchReplace(patch.images, [](const TTexture& t) { return t.key(); });
        for (const TTexture* image : imagesWithFrames(source.images, images))
            batch.replaceOrAppend(std::make_unique<TTexture>(*image));
    }
    auto batch = batchReplace(patch.sounds, [](const TSound& s) { return s.Name; });
    // The game reads a patch's sounds as plain samples: compressed ones are decoded on the way.
    const PigFileLocation from{sourcePath, source.dataStart};
    for (const TSound* sound : sounds)
        batch.replaceOrAppend(sound->isCompressed() ? std::make_unique<TSound>(from, *sound)
                                                    : std::make_unique<TSound>(*sound));
    return patch;
}

bool pasteIntoImageManager(const TResourceClipboard& clipboard, PigContents& pig) {
    if (clipboard.ClipboardKind != 'I') return false;
    auto batch = batchReplace(pig.images, [](const TTexture& t) { return t.key(); });
    // All removals finish before the first append, so no clipboard image can remove another. With
    // A and B of key K and a list [K, x], the result is [x, A, B], where replaceOrAppend would
    // leave [x, B].
    for (const auto& image : clipboard.images) batch.removeFirst(image->key());
    for (const auto& image : clipboard.images) batch.append(std::make_unique<TTexture>(*image), image->key());
    return true;
}

bool pasteIntoHog(const TResourceClipboard& clipboard, HogEntryList& entries, MusicList& songs) {
    if (clipboard.ClipboardKind != 'M') return false;
    auto entryBatch = batchReplace(entries, [](const THogDirEntry& e) { return e.Name; });
    auto songBatch = batchReplace(songs, [](const TMusic& m) { return m.Name; });
    for (const auto& song : clipboard.songs) {
        auto copy = std::make_unique<TMusic>(*song);
        auto newEntry = std::make_unique<THogDirEntry>(copy->DiskName, copy->Size, 0);
        newEntry->SourcePath = THogDirEntry::kSongInMemory;
        // The entry is built from DiskName but matched and indexed under the song's Name. This has
        // to precede the next call, which moves the song away.
        entryBatch.replaceOrAppend(std::move(newEntry), copy->Name);
        songBatch.replaceOrAppend(std::move(copy));
    }
    return true;
}

}  // namespace yax

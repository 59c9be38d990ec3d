#include "ResourceClipboard.h"

#include <algorithm>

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
    ClearResourceClipboard();
    if (chosen.empty()) return;
    const std::vector<TTexture*> index = NameIndex(all);
    for (const TTexture* image : chosen)
        for (const TTexture* frame : animationFrames(index, image))
            images.push_back(std::make_unique<TTexture>(pig, *frame));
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

template <class T, class Key>
void replaceOrAppend(RecordList<T>& list, std::unique_ptr<T> copy, Key key) {
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& r) { return key(*r) == key(*copy); });
    if (found != list.end()) list.erase(found);
    list.push_back(std::move(copy));
}

}  // namespace

bool pasteIntoPatch(const TResourceClipboard& clipboard, PigContents& patch) {
    if (clipboard.ClipboardKind == 'I') {
        for (const auto& image : clipboard.images)
            replaceOrAppend(patch.images, std::make_unique<TTexture>(*image),
                            [](const TTexture& t) { return t.key(); });
        return true;
    }
    if (clipboard.ClipboardKind == 'S') {
        for (const auto& sound : clipboard.sounds)
            replaceOrAppend(patch.sounds, std::make_unique<TSound>(*sound),
                            [](const TSound& s) { return s.Name; });
        return true;
    }
    return false;
}

bool pasteIntoHog(const TResourceClipboard& clipboard, HogEntryList& entries, MusicList& songs) {
    if (clipboard.ClipboardKind != 'M') return false;
    for (const auto& song : clipboard.songs) {
        auto copy = std::make_unique<TMusic>(*song);
        auto entry = std::find_if(entries.begin(), entries.end(),
                                  [&](const auto& e) { return e->Name == copy->Name; });
        if (entry != entries.end()) entries.erase(entry);
        auto record =
            std::find_if(songs.begin(), songs.end(), [&](const auto& s) { return s->Name == copy->Name; });
        if (record != songs.end()) songs.erase(record);
        auto newEntry = std::make_unique<THogDirEntry>(copy->DiskName, copy->Size, 0);
        newEntry->SourcePath = THogDirEntry::kSongInMemory;
        entries.push_back(std::move(newEntry));
        songs.push_back(std::move(copy));
    }
    return true;
}

}  // namespace yax

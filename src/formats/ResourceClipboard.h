// The resource clipboard: independent copies of images, sounds or songs, each holding its data
// in memory, carried from one window to another. Copy fills it (replacing what it held);
// Paste makes fresh copies of its records in the target, replacing same-key records there.
#pragma once

#include <string>
#include <vector>

#include "Pig.h"
#include "Records.h"

namespace yax {

class TResourceClipboard {
public:
    // 'I' images, 'S' sounds, 'M' songs, ' ' empty.
    char ClipboardKind = ' ';
    TextureList images;
    SoundList sounds;
    MusicList songs;

    void ClearResourceClipboard();
    std::size_t size() const { return images.size() + sounds.size() + songs.size(); }

    // Image Manager Copy: each chosen image (an animation's first frame with all its frames);
    // the data comes from the image's block or from its PIG file.
    void copyImages(const PigFileLocation& pig, const TextureList& all, const std::vector<const TTexture*>& chosen);
    // Sound Manager Copy.
    void copySounds(const PigFileLocation& pig, const std::vector<const TSound*>& chosen);
    // Music Manager Copy: each song with its song in memory.
    void copySongs(const std::string& hogPath, const std::vector<const TMusic*>& chosen);
};

// Paste into a PIG patch document: for each clipboard image (sound), in order, a copy replaces
// the first record of the same key and is appended. Returns whether anything was pasted.
bool pasteIntoPatch(const TResourceClipboard& clipboard, PigContents& patch);
// Copy in a PIG's managers and Paste into a new patch document in one step: the records are
// those the paste would give, but they point into the source's file (the patch's data start and
// stamp are the source's) instead of holding their data, so that saving the patch with that
// file as its source copies the data straight across without holding it all in memory. Sounds
// the source (at `sourcePath`) keeps compressed are the exception: they arrive decoded.
PigContents copyIntoNewPatch(const PigContents& source, const std::string& sourcePath,
                             const std::vector<const TTexture*>& images,
                             const std::vector<const TSound*>& sounds);
// Paste in the Image Manager: first every clipboard image removes the first image of its key,
// then copies of all of them are appended (so repeated keys on the clipboard all arrive).
bool pasteIntoImageManager(const TResourceClipboard& clipboard, PigContents& pig);
// Paste songs into a HOG document (or the Music Manager's lists).
bool pasteIntoHog(const TResourceClipboard& clipboard, HogEntryList& entries, MusicList& songs);

}  // namespace yax

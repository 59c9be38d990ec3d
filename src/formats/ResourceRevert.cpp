/*
 * Puts a changed image, sound, HOG entry or song back to the state held in the document's own
 * file. Each revert opens that file afresh as a second, temporary document, looks there for a
 * record matching the live one, and copies its value over the live record. A failed check or
 * search returns false before the live lists are touched. Songs go through their HOG entry, so
 * that the entry and the song record change together.
 */
#include "ResourceRevert.h"

#include <algorithm>
#include <memory>

#include "TextUtil.h"

namespace yax {

namespace {

// The frame byte without the wide-image bit, which a replacement of another width changes.
std::uint8_t frameOf(const TTexture& image) { return image.FrameFlags & 0x7F; }

// Assigns through the pointer instead of replacing it, so the live record keeps its address and
// its place in the list. When several stored records match, the first one wins.
template <class T, class Same>
bool revertRecord(RecordList<T>& live, std::size_t index, const RecordList<T>& stored, Same same) {
    if (index >= live.size()) return false;
    const auto found = std::find_if(stored.begin(), stored.end(), [&](const std::unique_ptr<T>& record) {
        return same(*record, *live[index]);
    });
    if (found == stored.end()) return false;
    *live[index] = **found;
    return true;
}

// Opens with the document's own patch as well as its name, so both sides are read under the same
// conditions.
PigContents storedContents(const PigDocument& doc) {
    return openPigDocument(doc.FileName, doc.patch).contents;
}

HogDocument storedHog(const HogDocument& doc) {
    return doc.main ? openMainHogDocument(doc.FileName) : openHogDocument(doc.FileName);
}

}  // namespace

bool revertImage(PigDocument& doc, std::size_t index) {
    if (doc.untitled() || index >= doc.contents.images.size()) return false;
    const PigContents stored = storedContents(doc);
    return revertRecord(doc.contents.images, index, stored.images, [](const TTexture& a, const TTexture& b) {
        return equalsIgnoreCase(a.Name, b.Name) && frameOf(a) == frameOf(b);
    });
}

bool revertSound(PigDocument& doc, std::size_t index) {
    if (doc.untitled() || index >= doc.contents.sounds.size()) return false;
    const PigContents stored = storedContents(doc);
    return revertRecord(doc.contents.sounds, index, stored.sounds,
                        [](const TSound& a, const TSound& b) { return equalsIgnoreCase(a.Name, b.Name); });
}

bool revertHogEntry(HogDocument& doc, std::size_t index) {
    if (doc.untitled() || index >= doc.Entries.size()) return false;
    const HogDocument stored = storedHog(doc);
    // Copied out because revertRecord overwrites the whole entry, its Name included.
    const std::string name = doc.Entries[index]->Name;
    const auto sameName = [](const auto& a, const auto& b) { return equalsIgnoreCase(a.Name, b.Name); };
    if (!revertRecord(doc.Entries, index, stored.Entries, sameName)) return false;
    // Asked after the copy, so the kind of the restored entry decides whether song records follow.
    if (doc.Entries[index]->isSong())
        for (std::size_t i = 0; i < doc.Songs.size(); ++i)
            if (equalsIgnoreCase(doc.Songs[i]->Name, name))
                revertRecord(doc.Songs, i, stored.Songs, sameName);
    return true;
}

bool revertSong(HogDocument& doc, std::size_t index) {
    if (index >= doc.Songs.size()) return false;
    for (std::size_t i = 0; i < doc.Entries.size(); ++i)
        if (equalsIgnoreCase(doc.Entries[i]->Name, doc.Songs[index]->Name)) return revertHogEntry(doc, i);
    return false;
}

}  // namespace yax

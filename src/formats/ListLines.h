// The lines the managers show, one per resource: tab-separated columns that the list's tab stops
// (dialog units) line up, with "R" in the last column for a record that holds new data.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "DescTables.h"
#include "Records.h"

namespace yax {

inline constexpr std::array<int, 6> kImageListTabStops{128, 168, 208, 238, 268, 296};
inline constexpr std::array<int, 4> kSoundListTabStops{128, 160, 200, 248};
inline constexpr std::array<int, 3> kSongListTabStops{128, 160, 209};
inline constexpr std::array<int, 8> kHogEntryListTabStops{24, 88, 92, 96, 100, 104, 108, 122};

// Category letters ("IWCFTRE?", "WEVFD?", "LI?") from the description tables; '?' when the
// description record has none.
char imageCategory(const DescTables& tables, const TTexture& image);
char soundCategory(const DescTables& tables, const TSound& sound);
char songCategory(const DescTables& tables, const TMusic& song);

// Image: description, "W x H", name, then the "T" (transparent), "S" (see-through), "A" (an
// animation's first frame on its main line) and "R" columns. A frame line (frameLine and a
// frame byte of an animation) shows "  Frame N" in place of description, size and name; a
// line that starts with a space is always a frame line.
std::string imageListLine(const DescTables& tables, const TTexture& image, bool frameLine = false);
// Sound: description, length in seconds with two decimals ("  0.57", "12.34"), name, "R".
std::string soundListLine(const DescTables& tables, const TSound& sound);
// Song: description, length as minutes and two-digit seconds ("3:07"), name, "R".
std::string songListLine(const DescTables& tables, const TMusic& song);
// HOG entry: type (the last three characters when a '.' precedes them), name, size behind one
// tab for each digit it has fewer than six (so sizes end in one column), "R".
std::string hogEntryListLine(const THogDirEntry& entry);

// The Image Manager's entries of one category, in list order: one per still image and one per
// animation (its first frame, frame byte 0x40, when present), ordered by description then
// name without regard to case.
std::vector<TTexture*> imageDisplayIndex(const DescTables& tables, const TextureList& images, char category);

// The same entries of every category at once, each with its category letter and description
// (looked up once per name, so a PIG of thousands of frames is indexed quickly).
struct ImageDisplayEntry {
    TTexture* image = nullptr;
    char category = '?';
    const DescRecord* desc = nullptr;
};
std::vector<ImageDisplayEntry> imageDisplayEntries(const DescTables& tables, const TextureList& images);

// The order of the sorted lists (sounds, songs, HOG entries): whole line texts compared without
// regard to case, so a tab sorts before every printable character.
bool listLineLess(const std::string& a, const std::string& b);

}  // namespace yax

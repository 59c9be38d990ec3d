/*
 * Builds the tab-separated rows shown for images, sounds, songs and HOG entries, and decides which
 * images are shown and in what order. Descriptions and category letters are looked up by name in
 * the description tables. Each kind of row has a fixed number of tabs, with empty text where a
 * mark does not apply, so that its columns stay aligned.
 */
#include "ListLines.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "ResourceNames.h"
#include "TextUtil.h"
#include "Wav.h"

namespace yax {

namespace {

// A record without a category gives '?', so the first character of an empty string is never used
// as a letter.
char letterOf(const DescRecord& record) { return record.DescCategory.empty() ? '?' : record.DescCategory[0]; }

const char* replacedMark(bool replaced) { return replaced ? "R" : ""; }

// Samples as hundredths of a second, rounded to the nearest (11025 is odd: never a half).
std::int64_t hundredths(std::int32_t samples) {
    const std::int64_t scaled = std::int64_t{samples} * 100;
    const std::int64_t whole = scaled / kGameSampleRate;
    const std::int64_t rest = scaled % kGameSampleRate;
    if (2 * rest > kGameSampleRate) return whole + 1;
    if (2 * rest < -kGameSampleRate) return whole - 1;
    return whole;
}

}  // namespace

char imageCategory(const DescTables& tables, const TTexture& image) {
    return letterOf(tables.textureDesc(image.Name));
}
char soundCategory(const DescTables& tables, const TSound& sound) {
    return letterOf(tables.soundDesc(sound.Name));
}
char songCategory(const DescTables& tables, const TMusic& song) {
    return letterOf(tables.musicDesc(song.Name));
}

std::string imageListLine(const DescTables& tables, const TTexture& image, bool frameLine) {
    std::string line;
    // The three tabs stand for the description, size and name columns of the other form, so the
    // marks land in the same columns. A FrameFlags of 65 would be shown as 2.
    if (frameLine && isFrameByte(image.FrameFlags))
        line = "  Frame " + IntToText(image.FrameFlags - 63) + "\t\t\t";
    else
        line = tables.textureDesc(image.Name).DescText + "\t" + IntToText(image.Width) + " x " +
               IntToText(image.Height) + "\t" + image.Name + "\t";
    line += (image.Flags & texture_flags::kTransparent) ? "T\t" : "\t";
    line += (image.Flags & texture_flags::kSeeThrough) ? "S\t" : "\t";
    // Marks the row that stands for a whole animation; rows of single frames do not carry it.
    line += (image.FrameFlags == kFirstFrame && !frameLine) ? "A\t" : "\t";
    return line + replacedMark(image.isReplaced());
}

std::string soundListLine(const DescTables& tables, const TSound& sound) {
    // At least "0.00" wide and right-aligned in four places, so lengths below ten seconds take
    // an extra space and the points line up.
    std::string digits = std::to_string(hundredths(sound.Length));
    // Three digits guarantee one before the point: 50 becomes "050", then " 050", and finally "
    // 0.50" with two spaces. 1234 needs no padding and gives "12.34".
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), ' ');
    const std::string seconds = (digits[0] == ' ' ? " " : "") + digits.substr(0, digits.size() - 2) + "." +
                                digits.substr(digits.size() - 2);
    return tables.soundDesc(sound.Name).DescText + "\t" + seconds + "\t" + sound.Name + "\t" +
           replacedMark(sound.isReplaced());
}

// 125 seconds are shown as 2:05.
std::string songListLine(const DescTables& tables, const TMusic& song) {
    return tables.musicDesc(song.Name).DescText + "\t" + IntToText(song.Seconds / 60) + ":" +
           IntToTextZeroPad(song.Seconds % 60, 2) + "\t" + song.Name + "\t" + replacedMark(song.isReplaced());
}

std::string hogEntryListLine(const THogDirEntry& entry) {
    const std::string& name = entry.Name;
    const std::string type =
        name.size() >= 4 && name[name.size() - 4] == '.' ? name.substr(name.size() - 3) : "";
    return type + "\t" + name + "\t" + IntToTextTabPad(entry.Size, 6) + "\t" +
           replacedMark(entry.isReplaced());
}

std::vector<ImageDisplayEntry> imageDisplayEntries(const DescTables& tables, const TextureList& images) {
    // Walked from the end of the name index, so the entry of an animation ends up holding the
    // frame that sorts first.
    const std::vector<TTexture*> nameIndex = NameIndex(images);
    // Frames of an animation share a name, so each description is looked up once. The pointers
    // refer to the tables, which must outlive the returned entries.
    std::unordered_map<std::string, const DescRecord*> descs;
    std::map<std::string, ImageDisplayEntry> byKey;
    for (auto it = nameIndex.rbegin(); it != nameIndex.rend(); ++it) {
        TTexture* image = *it;
        auto found = descs.find(image->Name);
        if (found == descs.end()) found = descs.emplace(image->Name, &tables.textureDesc(image->Name)).first;
        const DescRecord& desc = *found->second;
        std::string key = desc.DescText + image->Name;
        // The added "000" keeps an image without frame flags apart from an animation of the same
        // name and description, whose frames all share one key.
        if (image->FrameFlags == 0) key += IntToTextZeroPad(image->FrameFlags, 3);
        // Assignment overwrites the frame stored before. The map also sorts the result by
        // description and then name, without regard to case.
        byKey[lowerCase(key)] = {image, letterOf(desc), &desc};
    }
    std::vector<ImageDisplayEntry> entries;
    entries.reserve(byKey.size());
    for (const auto& [key, entry] : byKey) entries.push_back(entry);
    return entries;
}

std::vector<TTexture*> imageDisplayIndex(const DescTables& tables, const TextureList& images, char category) {
    std::vector<TTexture*> shown;
    for (const ImageDisplayEntry& entry : imageDisplayEntries(tables, images))
        if (entry.category == category) shown.push_back(entry.image);
    return shown;
}

// Only A to Z are folded, whatever the locale, and bytes compare as unsigned, so those from 0x80
// up sort after ASCII. Lines that differ only in case count as equal.
bool listLineLess(const std::string& a, const std::string& b) {
    const auto lower = [](char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) < lower(y); });
}

}  // namespace yax

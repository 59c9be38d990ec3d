#include "ResourceNames.h"

#include <algorithm>

#include "TextUtil.h"

namespace yax {

bool isFrameByte(std::uint8_t frameFlags) { return frameFlags >= kFirstFrame && frameFlags <= kLastFrame; }

std::string FrameBaseName(const std::string& name) {
    return name.size() > 5 ? name.substr(0, 4) + name.back() : name;
}

std::string frameFileName(const std::string& base, std::uint8_t frameFlags) {
    return base + "_" + IntToTextZeroPad(frameFlags - 63, 2) + ".bmp";
}

std::string imageFileName(const TTexture& image) {
    if (isFrameByte(image.FrameFlags)) return frameFileName(FrameBaseName(image.Name), image.FrameFlags);
    return image.Name + ".bmp";
}

std::string soundFileName(const TSound& sound) { return sound.Name + ".wav"; }

std::string songFileName(const TMusic& song, const std::string& extension) {
    const std::string& name = song.Name;
    return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0) + extension;
}

std::vector<TTexture*> NameIndex(const TextureList& images) {
    std::vector<std::pair<std::string, TTexture*>> keyed;
    keyed.reserve(images.size());
    for (const auto& image : images) keyed.emplace_back(lowerCase(image->key()), image.get());
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TTexture*> index;
    index.reserve(keyed.size());
    for (auto& k : keyed) index.push_back(k.second);
    return index;
}

std::vector<TTexture*> animationFrames(const std::vector<TTexture*>& nameIndex, const TTexture* first) {
    std::vector<TTexture*> frames;
    auto it = std::find(nameIndex.begin(), nameIndex.end(), first);
    if (it == nameIndex.end()) return frames;
    frames.push_back(*it);
    if (first->FrameFlags != kFirstFrame) return frames;
    for (++it; it != nameIndex.end(); ++it) {
        if ((*it)->Name != first->Name || (*it)->FrameFlags != kFirstFrame + frames.size()) break;
        frames.push_back(*it);
    }
    return frames;
}

}  // namespace yax

/*
 * Builds file names from record names and frame bytes, and gathers the frames of animations. The
 * gathering depends on the order NameIndex makes: images of one name stand together with ascending
 * frame bytes, so a walk from the first frame can stop at the first image that does not continue
 * the run.
 */
#include "ResourceNames.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "TextUtil.h"

namespace yax {

bool isFrameByte(std::uint8_t frameFlags) { return frameFlags >= kFirstFrame && frameFlags <= kLastFrame; }

// "abcdefgh" gives "abcdh"; names of up to five characters come back whole.
std::string FrameBaseName(const std::string& name) {
    return name.size() > 5 ? name.substr(0, 4) + name.back() : name;
}

std::string frameFileName(const std::string& base, std::uint8_t frameFlags) {
    // Frame numbers start at 1: byte 0x40 (64) gives 01, 0x42 gives 03 and 0x64 gives 37.
    return base + "_" + IntToTextZeroPad(frameFlags - 63, 2) + ".bmp";
}

std::string imageFileName(const TTexture& image) {
    // Treating each frame byte as a frame line gives later frames their numbered file too. With
    // frameLine false, an image "abc" of byte 0x41 would be named "abc.bmp".
    return imageLineFileName(image, isFrameByte(image.FrameFlags));
}

bool isAnimationLine(const TTexture& image, bool frameLine) {
    return !frameLine && image.FrameFlags == kFirstFrame;
}

std::string imageLineFileName(const TTexture& image, bool frameLine) {
    if (frameLine || image.FrameFlags == kFirstFrame)
        return frameFileName(FrameBaseName(image.Name), image.FrameFlags);
    return image.Name + ".bmp";
}

std::string frameBaseOfChosenName(const std::string& chosen) {
    // Whatever follows the underscore is ignored here. The next test accepts bases of one to four
    // characters followed by an underscore and two digits; a longer one such as "abcdef_03" falls
    // through and becomes "abcd3".
    if (chosen.size() >= 6 && chosen[5] == '_') return chosen.substr(0, 5);
    const std::size_t n = chosen.size();
    const auto digit = [&](std::size_t i) {
        return std::isdigit(static_cast<unsigned char>(chosen[i])) != 0;
    };
    if (n >= 4 && n <= 7 && chosen[n - 3] == '_' && digit(n - 2) && digit(n - 1))
        return chosen.substr(0, n - 3);
    return FrameBaseName(chosen);
}

std::string soundFileName(const TSound& sound) { return sound.Name + ".wav"; }

std::string songFileName(const TMusic& song, const std::string& extension) {
    const std::string& name = song.Name;
    // A name shorter than four characters is dropped whole, leaving just the extension.
    return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0) + extension;
}

std::vector<TTexture*> NameIndex(const TextureList& images) {
    std::vector<std::pair<std::string, TTexture*>> keyed;
    keyed.reserve(images.size());
    for (const auto& image : images) keyed.emplace_back(lowerCase(image->key()), image.get());
    // Stable, so images with equal keys keep their list order. The index borrows its pointers from
    // the list and is valid only while those records exist.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TTexture*> index;
    index.reserve(keyed.size());
    for (auto& k : keyed) index.push_back(k.second);
    return index;
}

namespace {

// The frames of the animation whose first frame stands at `at` in the index (just that image
// when it is not a first frame).
template <class Out>
void appendFrames(const std::vector<TTexture*>& nameIndex, std::size_t at, Out& frames) {
    const TTexture* first = nameIndex[at];
    frames.push_back(nameIndex[at]);
    if (first->FrameFlags != kFirstFrame) return;
    // Bytes 0x40, 0x41, 0x43 yield the first two images. A second image with byte 0x40 right after
    // the first ends the run at once.
    for (std::size_t count = 1; ++at < nameIndex.size(); ++count) {
        const TTexture* next = nameIndex[at];
        if (next->Name != first->Name || next->FrameFlags != kFirstFrame + count) break;
        frames.push_back(nameIndex[at]);
    }
}

}  // namespace

std::vector<TTexture*> animationFrames(const std::vector<TTexture*>& nameIndex, const TTexture* first) {
    std::vector<TTexture*> frames;
    auto it = std::find(nameIndex.begin(), nameIndex.end(), first);
    if (it != nameIndex.end())
        appendFrames(nameIndex, static_cast<std::size_t>(it - nameIndex.begin()), frames);
    return frames;
}

std::vector<const TTexture*> imagesWithFrames(const TextureList& all,
                                              const std::vector<const TTexture*>& chosen) {
    const std::vector<TTexture*> index = NameIndex(all);
    // Maps each image to its place in the index, which saves a search of the whole index per
    // chosen image.
    std::unordered_map<const TTexture*, std::size_t> positions;
    positions.reserve(index.size());
    for (std::size_t i = 0; i < index.size(); ++i) positions.emplace(index[i], i);
    std::vector<const TTexture*> images;
    for (const TTexture* image : chosen) {
        const auto at = positions.find(image);
        // Nothing filters repeats: choosing a first frame and also one of its later frames lists
        // that later frame twice.
        if (at != positions.end()) appendFrames(index, at->second, images);
    }
    return images;
}

}  // namespace yax

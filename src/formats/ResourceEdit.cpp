/*
 * Turns a picture and the import choice into a bitmap of the chosen size, and puts new image or
 * sample data into an existing record. The replace functions change the data, its offset and the
 * fields describing it together, so that the record matches what it now holds in memory.
 */
#include "ResourceEdit.h"

#include <algorithm>

#include "Dither.h"
#include "SmoothScale.h"

namespace yax {

ImportChoice defaultImportChoice(const TTexture& target) {
    ImportChoice choice;
    // A width of 400 becomes 320 and a width of 0 becomes 1.
    choice.width = std::clamp<int>(target.Width, 1, 320);
    choice.height = std::clamp<int>(target.Height, 1, 200);
    return choice;
}

ImportRect importSourceRect(const Dib& picture, const ImportChoice& choice) {
    if (choice.stretch) return {0, 0, picture.width(), picture.height()};
    // Right and bottom edges are exclusive: offset 10,5 with size 64 x 64 gives 10,5,74,69. The
    // window is not clipped to the picture here.
    return {choice.xOffset, choice.yOffset, choice.xOffset + choice.width, choice.yOffset + choice.height};
}

Dib importedBitmap(const Dib& picture, const ImportChoice& choice) {
    return stretchDib(picture, importSourceRect(picture, choice), choice.width, choice.height);
}

// The whole picture is scaled whatever the choice's stretch and offsets say.
Dib smoothImportedBitmap(const RgbaImage& picture, const ImportChoice& choice, const GameColorTable& colors,
                         bool dither) {
    RgbaImage resized = smoothResize(picture, choice.width, choice.height);
    // Index 3 is the first pixel's alpha byte. Resizing can leave partial opacity, so 127 becomes
    // 0 and 128 becomes 255 before matching.
    for (std::size_t i = 3; i < resized.rgba.size(); i += 4)
        resized.rgba[i] = resized.rgba[i] < 128 ? 0 : 255;
    Dib dib = makeDib(resized.width, resized.height, colors, 0);
    TrueColorMatcher matcher(colors, resized.width, dither, true);
    for (int y = 0; y < resized.height; ++y)
        matcher.matchRow(resized.rgba.data() + 4 * static_cast<std::size_t>(y) * resized.width, dib.row(y));
    return dib;
}

void replaceTextureImage(TTexture& texture, const Dib& image) {
    EncodedImage encoded = EncodeImageData(image);
    texture.DataOffset = 0;
    texture.Width = static_cast<std::uint16_t>(image.width());
    texture.Height = static_cast<std::uint16_t>(image.height());
    texture.DataHandle = std::move(encoded.data);
    // Clears as well as sets, so no flag of the old image's form survives, while the other bits
    // stay as they were.
    auto set = [&](std::uint8_t bit, bool on) {
        texture.Flags = static_cast<std::uint8_t>(on ? texture.Flags | bit : texture.Flags & ~bit);
    };
    set(texture_flags::kCompressed, encoded.compressed);
    set(texture_flags::kTransparent, encoded.saw255);
    set(texture_flags::kSeeThrough, encoded.saw254);
}

void replaceSoundData(TSound& sound, std::vector<std::uint8_t> samples) {
    sound.DataOffset = 0;
    // The size has to be read before the samples are moved out below.
    sound.Length = sound.DataLength = static_cast<std::int32_t>(samples.size());
    sound.DataHandle = std::move(samples);
}

}  // namespace yax

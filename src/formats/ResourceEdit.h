// What the Image and Sound Managers do to a record when the user replaces or adjusts it:
// the record takes new data in memory (shown "R" until the next save writes it out).
#pragma once

#include <optional>

#include "Bitmap.h"
#include "Bmp.h"
#include "Records.h"

namespace yax {

// The choice made in the imported bitmap dialog.
struct ImportChoice {
    int width = 64;       // 1..320
    int height = 64;      // 1..200
    bool stretch = true;  // the whole picture scaled to width x height
    int xOffset = 0;      // otherwise the unscaled window of that size at this offset
    int yOffset = 0;
};

// The dialog's defaults for an image: its current size, stretched.
ImportChoice defaultImportChoice(const TTexture& target);
// The part of the picture used: all of it when stretching, else the window at the offset.
ImportRect importSourceRect(const Dib& picture, const ImportChoice& choice);
// The new image of the dialog's OK: that part of the picture at the chosen size.
Dib importedBitmap(const Dib& picture, const ImportChoice& choice);

// The same with smooth scaling: the picture's colours resized (SmoothScale.h) to the chosen size,
// then matched to the game colours (dithered on request); pixels left less than half opaque are
// transparent (255). A cut window is not resized, so it is the plain importedBitmap of the
// matched picture.
Dib smoothImportedBitmap(const RgbaImage& picture, const ImportChoice& choice, const GameColorTable& colors,
                         bool dither);

// Image Manager Replace: the texture takes the new image in its smaller stored form, its size,
// and the flags of that form (RLE; transparent when index 255 occurs; see-through for 254).
void replaceTextureImage(TTexture& texture, const Dib& image);

// Sound Manager Replace and Adjust volume: the sound takes `samples` as its new data.
void replaceSoundData(TSound& sound, std::vector<std::uint8_t> samples);

}  // namespace yax

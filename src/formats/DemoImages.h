// The demo's images: drawn in palette indexes, stored as the Image Manager's Replace stores
// them (the smaller of the plain and RLE forms, flags from the indexes 255 and 254 seen).
#pragma once

#include "DescTables.h"
#include "Records.h"

namespace yax {

// Appends the demo images (about 30, times `scale`, at most 4000) to `images`; returns how many
// of them are the hand-made ones that come first (the rest are what `scale` adds).
std::size_t addDemoImages(TextureList& images, int scale, const RawPalette& palette);
// Gives patch images new pixels, as a Replace in the patch document would.
void recolourForPatch(TextureList& images, const RawPalette& palette);

}  // namespace yax

// Smooth resizing of a picture's colours before they are matched to the game palette: area
// averaging along an axis that shrinks, bilinear interpolation along one that grows, both in
// linear light (sRGB decoded, averaged, encoded again) and weighted by alpha, so that a dark
// edge or a transparent border does not bleed into its neighbours.
#pragma once

#include "Bitmap.h"

namespace yax {

// The picture resized to width x height (both >= 1).
RgbaImage smoothResize(const RgbaImage& picture, int width, int height);

}  // namespace yax

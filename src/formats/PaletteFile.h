// Where a game palette can come from, so that yax.dat can carry a game's true colours:
//   a bare palette: exactly 768 bytes, 256 x (red, green, blue), each 0..63;
//   a game palette file (.256): those 768 bytes followed by the game's fade tables;
//   a HOG archive: its "palette.256" entry (name compared without regard to case), read as above.
#pragma once

#include <string>

#include "DescTables.h"

namespace yax {

// Reads the palette from any of the sources above. Values above 63 are refused.
RawPalette readPaletteSource(const std::string& path);

}  // namespace yax

// A complete set of generated game files to try the editor on, written into one folder:
//   descent.pig  main PIG in layout 1.4: textures, animations (one with a gap in its frames),
//                RLE sprites with transparent (255) and see-through (254) pixels, a 320-wide still,
//                and sounds synthesised at 11025 Hz; before its headers, game tables of our own
//                (see GameTables.h for the layout) that say what the hand-made images and sounds are
//   descent.hog  main HOG: levels, songs converted from generated MIDI melodies by our own
//                MIDI-to-HMP converter, palette.256, a briefing text
//   demo.hog     a HOG document (a small mission) with its mission file demo.msn
//   demo.yax     a patch file made by copying resources of the main PIG into a patch document
//   yax.ini      settings whose "Descent Files" point at the main files
// A scale above 1 adds images and sounds in the sizes of a full game file: at 400 the main PIG
// holds 4000 images and 400 sounds (about 150 MB, the benchmarks' input) and demo.yax about 14 MB.
// Nothing comes from the game: every byte is generated, deterministically. `yaxtool demo` and
// the editor's start without the game both write these files.
#pragma once

#include <string>

#include "DescTables.h"

namespace yax {

constexpr int kMaxDemoScale = 400;

// Writes (or writes over) the demo files in `folder`, made when missing; the images are drawn
// in `palette`, the game palette the editor shows them in.
void writeDemoFiles(const std::string& folder, int scale, const RawPalette& palette);
// A plain ramp of colours, for a demo made where there is no yax.dat to take the palette from.
RawPalette demoRampPalette();

}  // namespace yax

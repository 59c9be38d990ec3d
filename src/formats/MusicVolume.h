// Song loudness: note velocities scaled by a percentage, as a new song.
//
// Only note-off and note-on velocities (the third byte of 80-9F messages) change:
// v := min(v * percent div 100, 127), the product taken as a 16-bit number. Controllers
// (channel volume included), aftertouch, program changes, pitch bends, system-exclusive and
// meta messages pass through unchanged. Delta times are rewritten in their shortest HMP form and
// running status is expanded, so each new track is sized to what was written and the chunk
// lengths, TotalLength and the header's file length follow it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Hmp.h"

namespace yax {

class TMusic;

std::unique_ptr<THMPFile> ScaleVelocities(const THMPFile& song, std::uint16_t percent);

// The record's song scaled: its Song, or the song read from its HOG file (hogPath) at DataPos.
// The record itself is not changed.
std::unique_ptr<THMPFile> ScaledSong(const TMusic& music, std::uint16_t percent, const std::string& hogPath);

}  // namespace yax

// HMP songs: the file test and the delta times of track data (the song itself and its layout
// are in HmpSong.h).
//
// Track data is a sequence of (delta time, message). Delta times use the HMP encoding:
// 7-bit groups, least significant first, bit 7 set on the last byte only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "HmpSong.h"

namespace yax {

// Whether `path` is an HMP file; optionally tells the user when it is not.
bool IsHMPFile(const std::string& path, bool showMessage);

// HMP delta times.
void appendHmpDelta(std::vector<std::uint8_t>& out, std::uint32_t value);
// Reads a delta time at `pos`, advancing it. Returns false (pos unchanged) when the number
// runs past the end of the data.
bool readHmpDelta(std::span<const std::uint8_t> data, std::size_t& pos, std::uint32_t& value);

}  // namespace yax

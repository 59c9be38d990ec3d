// Add-on archives for the engine port DXX-Rebirth: a ".dxa" is a zip file that the port mounts
// ahead of the game's HOG files, so each file in it replaces or adds a game file by name.
//
// Zip layout (PKWARE APPNOTE; little-endian), written by libzip:
//   per file   local header "PK\3\4" (30 bytes + name), then its data, stored or deflated
//   at the end the central directory: one "PK\1\2" record per file (46 bytes + name), then
//              the end record "PK\5\6" (22 bytes) with the count and the directory's offset
// The port reads stored and deflated entries; names are plain, lower-case file names at the root.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace yax {

struct DxaFile {
    std::string name;  // a plain file name, at the archive's root
    // Files that share one block are compressed once and stored under each name.
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    // The entry's date (seconds since 1970; 0: the time of writing). The date of the file it
    // comes from makes the same export give the same archive.
    std::int64_t modified = 0;
};

// Writes the archive to `target` through a temporary file beside it (flushed, then renamed
// over the target in one step), the target locked against a second writer meanwhile. Every
// entry is deflated at `level` (1 to 9; 0 stores). Throws FileError naming the target.
void writeDxa(const std::string& target, const std::vector<DxaFile>& files, int level = 6);

}  // namespace yax

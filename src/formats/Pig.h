// Main PIG files and PIG patch files.
//
// Main PIG layout (little-endian, 32-bit signed):
//   V = first value. Layout 1.0 (V < 10000): header block at H = 0, V is the image count.
//   Layout 1.4 (V >= 10000): header block at H = V; bytes 0..V-1 are game data kept as is.
//   H       4        image count NB (at most 4000)
//   H+4     4        sound count NS (at most 400)
//   H+8     17 x NB  image headers (see Records.h)
//   ...     20 x NS  sound headers
//   D = H + 8 + 17 NB + 20 NS: data area; every data offset is relative to D.
//   Image data: Width x Height palette indexes (rows top to bottom), or an RLE block whose
//   first 4 bytes are its total size when flags bit 3 is set. Sound data: Length bytes of 8-bit
//   samples, or in the shareware PIG DataLength bytes of 4-bit ADPCM (about Length / 2; see
//   Adpcm.h), which the writers copy as they are.
// A patch file has the layout of a main PIG in layout 1.0 (no prefix), counts at offset 0.
// Writers pack the blocks: every image in list order, then every sound, without gaps. They set
// the height byte from Height and, unless the frame byte is exactly 0x80 (width 320), the width
// byte from Width; a size that cannot be stored so is refused before anything is written.
//
// NOTE: declarations agreed for the whole program; the implementation is Pig.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BinaryFile.h"
#include "Progress.h"
#include "Records.h"

namespace yax {

constexpr int kMaxPigImages = 4000;
constexpr int kMaxPigSounds = 400;
constexpr std::int32_t kPigLayout14Threshold = 10000;

// The headers of a main PIG or patch file and where its data area starts.
struct PigContents {
    std::int32_t headerOffset = 0;  // H: 0 for layout 1.0 and for patch files
    std::int64_t dataStart = 0;     // D
    TextureList images;
    SoundList sounds;
    Stamp stamp;  // of the file the records point into, as it was read or written
    // The file ends inside some image's or sound's data ("" when it does not): what the user is
    // told once, at open, after the file's name.
    std::string damage;

    // 1.0 or 1.4, from the layout.
    double version() const { return headerOffset >= kPigLayout14Threshold ? 1.4 : 1.0; }
};

// The plausibility test for main PIG and patch files; shows no message.
bool IsPigFile(const std::string& path);
// Why `path` cannot be opened as a main PIG (patch = false) or a PIG patch file ("does not
// exist", "is not a PIG file", ...), or "".
std::string pigFileProblem(const std::string& path, bool patch);

// Reads a main PIG's headers (both layouts).
PigContents ReadMainPig(const std::string& path);
// Reads a patch file's headers (counts always at offset 0).
PigContents ReadPatchFile(const std::string& path);

// Writes a complete main PIG to `target` with every record's current data, taking unchanged
// data from `oldPath` (the current main PIG, which may be the target itself; refused when it
// changed on disk since pig.stamp). Shows the gauge
// through `progress` ("Saving main PIG file", maximum NB + NS, a step every tenth resource).
// After the new file is in place the records point into it, hold no blocks, and
// pig.dataStart is the new D. On failure nothing changes, on disk or in memory.
void SaveMainPigAs(const std::string& oldPath, const std::string& target, PigContents& pig,
                   Progress* progress = nullptr);

// Writes a patch document. `sourcePath` is the document's current file ("" when untitled).
void WritePatchFile(const std::string& sourcePath, const std::string& target, PigContents& patch);

// Whether an image of this size can be stored under the frame byte it has. Returns the
// refusal text, or "" when it can. The PIG writers and the editor's Replace both use it.
std::string imageSizeProblem(std::uint8_t frameFlags, int width, int height);
// Sets HeightByte (and WidthByte unless the frame byte is exactly 0x80) from Width/Height.
void storeImageSize(TTexture& image);

// ---- The writer underneath SaveMainPigAs, WritePatchFile and the patcher.

// An open file holding data blocks of records that have none in memory.
struct PigDataSource {
    BinaryFile* file = nullptr;
    std::int64_t dataStart = 0;           // D of that file
    mutable std::int64_t knownSize = -1;  // the file's size, once asked for
};

// Where a record's data goes in the new file; computed and checked before anything is written.
struct PigLayout {
    std::int64_t dataStart = 0;  // the new D
    std::vector<std::int32_t> imageOffsets, imageSizes, soundOffsets;
};

struct PigWriteJob {
    std::string target;
    const PigContents* pig = nullptr;
    // Bytes 0..headerOffset-1 of the new file are copied from `prefixSource` (layout 1.4).
    std::int32_t headerOffset = 0;
    BinaryFile* prefixSource = nullptr;
    // The file holding image i's / sound j's data when the record holds no block (may be null).
    std::function<const PigDataSource*(std::size_t image)> imageSource;
    std::function<const PigDataSource*(std::size_t sound)> soundSource;
    Progress* progress = nullptr;
    std::string caption;
    // Run once the new file is complete, just before it takes the target's name.
    std::function<void()> beforeRename;
    // Run as soon as it has taken the name (the caller adopts the layout there).
    std::function<void(const PigLayout&)> afterRename;
};

// Writes the whole file through a temporary file and renames it over the target. Records are
// not changed: the caller adopts the layout in `afterRename`. Throws FileError
// (the target untouched) for a size that cannot be stored, data past the end of a source file,
// or any I/O failure.
PigLayout writePigFile(const PigWriteJob& job);
// Points the records into the file just written: new offsets and sizes, no blocks, size bytes
// stored, dataStart set.
void adoptLayout(PigContents& pig, const PigLayout& layout);

}  // namespace yax

/*
 * Loads the 768 colour bytes of a palette from a HOG entry or from the start of a plain file.
 * readPaletteSource settles where the bytes begin and how many are there; checkedPalette then
 * applies the same length and range checks to both kinds and throws a FileError naming the file.
 */
#include "PaletteFile.h"

#include <algorithm>

#include "BinaryFile.h"
#include "FileError.h"
#include "Hog.h"
#include "TextUtil.h"

namespace yax {

namespace {

RawPalette checkedPalette(BinaryFile& file, std::int64_t at, std::int64_t available,
                          const std::string& what) {
    // `available` may be negative, when an entry starts past the end of the file; this test
    // refuses that too, before the seek.
    if (available < static_cast<std::int64_t>(sizeof(RawPalette)))
        throw FileError(file.path(), "read the palette from", what + " is shorter than 768 bytes");
    RawPalette palette{};
    file.seek(at);
    file.read(palette.data(), palette.size());
    if (std::any_of(palette.begin(), palette.end(), [](std::uint8_t v) { return v > 63; }))
        throw FileError(file.path(), "read the palette from", what + " has colour values above 63");
    return palette;
}

}  // namespace

RawPalette readPaletteSource(const std::string& path) {
    if (IsHogFile(path)) {
        const HogDirectory dir = ReadHogDirectory(path);
        for (const auto& entry : dir.entries) {
            if (equalsIgnoreCase(entry->Name, "palette.256")) {
                BinaryFile file = BinaryFile::openRead(path);
                // The smaller of the entry's stated size and what the file still holds counts, so
                // a cut archive is refused as too short.
                const std::int64_t available =
                    std::min<std::int64_t>(entry->Size, file.size() - entry->DataPos);
                return checkedPalette(file, entry->DataPos, available, "its palette.256 entry");
            }
        }
        throw FileError(path, "read the palette from", "the HOG file has no palette.256 entry");
    }
    BinaryFile file = BinaryFile::openRead(path);
    const std::int64_t size = file.size();
    // A 768-byte file passes under any name. A .256 file passes here at any size, and
    // checkedPalette refuses it below 768.
    if (size != 768 && fileType(path) != "256")
        throw FileError(path, "read the palette from",
                        "not a palette (768 bytes), a .256 palette file or a HOG file");
    return checkedPalette(file, 0, size, "the file");
}

}  // namespace yax

// Pictures the Image Manager and the tool exchange with other programs: BMP or PNG, exported by
// the name's ending and imported by the file's content.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "DescTables.h"
#include "Records.h"

namespace yax {

enum class PictureFormat { Bmp, Png };

// PNG for a name ending in ".png" (any case), BMP for any other.
PictureFormat pictureFormatForName(const std::string& fileName);
// The name with its extension (from the last '.' after the last '/') replaced by the format's.
std::string withPictureExtension(const std::string& fileName, PictureFormat format);

// Exports the texture's image as SaveTextureBMP or SaveTexturePNG does.
void SaveTexturePicture(BinaryFile& pig, std::int64_t dataStart, const std::string& fileName,
                        const TTexture& texture, const GameColorTable& colors, PictureFormat format);
void SaveTexturePicture(const PigFileLocation& pig, const std::string& fileName, const TTexture& texture,
                        const GameColorTable& colors, PictureFormat format);

// The whole file SaveTexturePicture writes for the texture's image `dib`; messages name `target`.
std::vector<std::uint8_t> pictureFileBytes(const Dib& dib, const TTexture& texture, PictureFormat format,
                                           const std::string& target);

// A PNG file (by its signature) or a BMP file as an 8-bit DIB in the game colours; `dither`
// dithers true-colour pictures. Nothing when the file is not a picture the importer reads: its
// refusal has been shown, as CheckBMPFile and DescDIBFromFile show them. A damaged file is a
// FileError naming it.
std::optional<Dib> readPictureFile(const std::string& fileName, const GameColorTable& colors,
                                   bool dither = false);
// The picture's own colours, for smooth resizing: nothing when it is not a picture the importer
// reads (its refusal has been shown, as readPictureFile shows it).
std::optional<RgbaImage> readPictureColors(const std::string& fileName);
// Whether the file is a picture readPictureFile would dither on request: a PNG without a colour
// table (grey or RGB) or a 16-, 24- or 32-bit BMP, by its header alone. Pictures with a colour table are
// matched entry by entry and never dithered. A file too short to tell is not.
bool isTrueColorPicture(const std::string& fileName);

}  // namespace yax

/*
 * Routes picture export and import to the BMP or the PNG code. Export follows a PictureFormat that
 * the caller passes in, which pictureFormatForName can derive from a name; import ignores the name
 * and looks at the content, testing for PNG first and leaving the rest to the BMP check.
 * isTrueColorPicture reads just the first 30 bytes, so a caller can ask about dithering without
 * decoding the picture.
 */
#include "Picture.h"

#include <algorithm>
#include <span>

#include "BinaryFile.h"
#include "Bmp.h"
#include "Png.h"
#include "TextUtil.h"

namespace yax {

PictureFormat pictureFormatForName(const std::string& fileName) {
    const std::string name = lowerCase(fileName);
    // The length test keeps size() - 4 from wrapping round for names shorter than the ending.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0 ? PictureFormat::Png
                                                                             : PictureFormat::Bmp;
}

std::string withPictureExtension(const std::string& fileName, PictureFormat format) {
    const std::size_t slash = fileName.rfind('/');
    const std::size_t dot = fileName.rfind('.');
    // A '.' in a folder name is no extension: "a.b/c" becomes "a.b/c.png", while "a/c.bmp" becomes
    // "a/c.png".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? fileName.substr(0, dot) : fileName) +
           (format == PictureFormat::Png ? ".png" : ".bmp");
}

void SaveTexturePicture(BinaryFile& pig, std::int64_t dataStart, const std::string& fileName,
                        const TTexture& texture, const GameColorTable& colors, PictureFormat format) {
    if (format == PictureFormat::Png)
        SaveTexturePNG(pig, dataStart, fileName, texture, colors);
    else
        SaveTextureBMP(pig, dataStart, fileName, texture, colors);
}

void SaveTexturePicture(const PigFileLocation& pig, const std::string& fileName, const TTexture& texture,
                        const GameColorTable& colors, PictureFormat format) {
    if (format == PictureFormat::Png)
        SaveTexturePNG(pig, fileName, texture, colors);
    else
        SaveTextureBMP(pig, fileName, texture, colors);
}

std::vector<std::uint8_t> pictureFileBytes(const Dib& dib, const TTexture& texture, PictureFormat format,
                                           const std::string& target) {
    // The see-through flag and `target` matter to PNG alone; the BMP bytes depend on `dib` only.
    if (format == PictureFormat::Png)
        return pngFileBytes(dib, (texture.Flags & texture_flags::kSeeThrough) != 0, target);
    return bmpFileBytes(dib);
}

std::optional<Dib> readPictureFile(const std::string& fileName, const GameColorTable& colors, bool dither) {
    if (isPngFile(fileName)) return readPngFile(fileName, colors, dither);
    // The BMP check runs after the PNG test, since it shows a refusal to the user and a PNG must
    // not cause one.
    if (!CheckBMPFile(fileName)) return std::nullopt;
    return DescDIBFromFile(fileName, colors, dither);
}

std::optional<RgbaImage> readPictureColors(const std::string& fileName) {
    if (isPngFile(fileName)) return readPngFileColors(fileName);
    if (!CheckBMPFile(fileName)) return std::nullopt;
    return DescRGBAFromFile(fileName);
}

bool isTrueColorPicture(const std::string& fileName) {
    // PNG: the signature, then IHDR (length 4, type 4, width 4, height 4, depth 1, colour type
    // at byte 25). BMP: "BM", then bits per pixel at byte 28 (its low byte counts), or at byte
    // 24 after the 12-byte header size at byte 14.
    BinaryFile file = BinaryFile::openRead(fileName);
    // A short file leaves the rest zero, but the tests on `got` decide which bytes count as read.
    std::uint8_t head[30] = {};
    const std::size_t got = file.readSome(head, sizeof head);
    file.close();
    // Colour type 3 is PNG's indexed form, so type 2 (RGB) gives true and type 3 false.
    if (isPngSignature(std::span<const std::uint8_t>(head, got)))
        return got > 25 && std::equal(head + 12, head + 16, "IHDR") && head[25] != 3;
    if (got < 26 || head[0] != 'B' || head[1] != 'M') return false;
    // With a 40-byte header and 24 at byte 28 the result is true, with 8 it is false. A file that
    // ends before byte 28 gets 0 bits, hence false, unless it has the 12-byte header.
    const int bits = head[14] == 12 && head[15] == 0 ? head[24] : got > 28 ? head[28] : 0;
    return bits == 16 || bits == 24 || bits == 32;
}

}  // namespace yax

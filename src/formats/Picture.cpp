#include "Picture.h"

#include "Bmp.h"
#include "Png.h"
#include "TextUtil.h"

namespace yax {

PictureFormat pictureFormatForName(const std::string& fileName) {
    const std::string name = lowerCase(fileName);
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0 ? PictureFormat::Png
                                                                             : PictureFormat::Bmp;
}

std::string withPictureExtension(const std::string& fileName, PictureFormat format) {
    const std::size_t slash = fileName.rfind('/');
    const std::size_t dot = fileName.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? fileName.substr(0, dot) : fileName) + (format == PictureFormat::Png ? ".png" : ".bmp");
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

std::optional<Dib> readPictureFile(const std::string& fileName, const GameColorTable& colors, bool dither) {
    if (isPngFile(fileName)) return readPngFile(fileName, colors, dither);
    if (!CheckBMPFile(fileName)) return std::nullopt;
    return DescDIBFromFile(fileName, colors, dither);
}

}  // namespace yax

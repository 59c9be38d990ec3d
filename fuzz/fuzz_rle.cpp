// RLE decode, and the encoder against the decoder. The first bytes choose the image's width,
// height and flags; the rest is the stored data to decode. The same bytes, taken as pixels,
// are encoded and must decode back to exactly those pixels.
#include <cstdlib>

#include "Bitmap.h"
#include "FileError.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    if (size < 4) return 0;
    static const yax::GameColorTable colors{};
    yax::TTexture texture;
    texture.FrameFlags = data[0] & 1 ? 0x80 : 0;
    texture.WidthByte = data[1];
    texture.HeightByte = data[2];
    texture.Flags = data[3];
    texture.deriveFields();
    const std::span<const std::uint8_t> stored(data + 4, size - 4);
    try {
        (void)yax::decodeImageData(stored, texture, colors);
    } catch (const yax::FileError&) {
    }

    // Round trip: a width x height picture from the data (repeated as needed).
    const int width = 1 + data[1] % 64, height = 1 + data[2] % 32;
    yax::Dib dib = yax::makeDib(width, height, colors, 0);
    std::size_t k = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) dib.row(y)[x] = stored.empty() ? 0 : stored[k++ % stored.size()];
    const yax::EncodedImage encoded = yax::EncodeImageData(dib);
    yax::TTexture image;
    image.WidthByte = static_cast<std::uint8_t>(width);
    image.HeightByte = static_cast<std::uint8_t>(height);
    image.Flags = encoded.compressed ? 8 : 0;
    image.deriveFields();
    const yax::Dib back = yax::decodeImageData(encoded.data, image, colors);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (back.pixel(x, y) != dib.pixel(x, y)) std::abort();
    return 0;
}

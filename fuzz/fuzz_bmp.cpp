// BMP import: the acceptance test, the reader, and the imported bitmap dialog's resize.
#include "Bmp.h"
#include "FileError.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    static const yax::GameColorTable colors = [] {
        yax::RawPalette raw{};
        for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 7 % 64);
        return yax::buildGameColors(yax::buildGamePalette(raw));
    }();
    const std::string path = yaxfuzz::inputFile(data, size, ".bmp");
    try {
        if (!yax::CheckBMPFile(path)) return 0;
        const auto dib = yax::DescDIBFromFile(path, colors);
        if (!dib) return 0;
        (void)yax::stretchDib(*dib, {0, 0, dib->width(), dib->height()}, 64, 64);
        (void)yax::stretchDib(*dib, {-5, 7, 27, 23}, 32, 16);
    } catch (const yax::FileError&) {
    }
    return 0;
}

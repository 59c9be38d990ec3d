// HOG walk: validity test, directory walk, and reading each song's header and tracks.
#include "FileError.h"
#include "FuzzSupport.h"
#include "Hog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    const std::string path = yaxfuzz::inputFile(data, size, ".hog");
    try {
        if (!yax::IsHogFile(path)) return 0;
        yax::HogDirectory dir = yax::ReadHogDirectory(path);
        for (const auto& song : dir.songs) {
            try {
                yax::TMusic copy(path, *song);
            } catch (const yax::FileError&) {
            }
        }
    } catch (const yax::FileError&) {
    }
    return 0;
}

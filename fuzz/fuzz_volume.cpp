// The volume walk: a song read from a file with its note velocities scaled.
#include "FileError.h"
#include "FuzzSupport.h"
#include "Hmp.h"
#include "MusicVolume.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    if (size < 2) return 0;
    const auto percent = static_cast<std::uint16_t>(1 + (data[0] | data[1] << 8) % 300);
    const std::string path = yaxfuzz::inputFile(data + 2, size - 2, ".hmp");
    try {
        if (!yax::IsHMPFile(path, false)) return 0;
        auto song = yax::THMPFile::CreateFromFile(path, 0);
        auto scaled = yax::ScaleVelocities(*song, percent);
        (void)scaled->toBytes();
    } catch (const yax::FileError&) {
    }
    return 0;
}

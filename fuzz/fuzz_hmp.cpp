// HMP load: validity test, reading the song, walking every track's delta times.
#include "FileError.h"
#include "FuzzSupport.h"
#include "Hmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    const std::string path = yaxfuzz::inputFile(data, size, ".hmp");
    try {
        if (!yax::IsHMPFile(path, true)) return 0;
        auto song = yax::THMPFile::CreateFromFile(path, 0);
        for (const auto& track : song->Tracks) {
            std::size_t pos = 0;
            std::uint32_t delta = 0;
            while (pos < track.Data.size() && yax::readHmpDelta(track.Data, pos, delta)) ++pos;
        }
        (void)song->toBytes();
    } catch (const yax::FileError&) {
    }
    return 0;
}

// yax.dat: the binary tables and palette, their lookups, and the readable table source.
#include <string>

#include "DescTables.h"
#include "FileError.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    try {
        const auto tables = yax::DescTables::fromBytes({data, size}, "fuzz.dat");
        for (const char* name : {"", "door01", "wall", "laser", "game01.hmp"}) {
            (void)tables.textureDesc(name);
            (void)tables.soundDesc(name);
            (void)tables.musicDesc(name);
        }
        (void)tables.toBytes();
    } catch (const yax::FileError&) {
    }
    try {
        (void)yax::parseDescTableText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const yax::FileError&) {
    }
    return 0;
}

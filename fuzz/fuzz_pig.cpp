// PIG and patch headers: validity test, both header readers, and each resource's data block.
#include "BinaryFile.h"
#include "FileError.h"
#include "FuzzSupport.h"
#include "Pig.h"

namespace {

void readAll(const yax::PigContents& pig, const std::string& path) {
    yax::BinaryFile file = yax::BinaryFile::openRead(path);
    for (const auto& image : pig.images) {
        try {
            (void)image->readData(file, pig.dataStart);
        } catch (const yax::FileError&) {
        }
    }
    for (const auto& sound : pig.sounds) {
        try {
            (void)sound->readData(file, pig.dataStart);
        } catch (const yax::FileError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    const std::string path = yaxfuzz::inputFile(data, size, ".pig");
    if (!yax::IsPigFile(path)) return 0;
    try {
        readAll(yax::ReadMainPig(path), path);
    } catch (const yax::FileError&) {
    }
    try {
        readAll(yax::ReadPatchFile(path), path);
    } catch (const yax::FileError&) {
    }
    return 0;
}

// WAV import: the acceptance test and the conversion to the game's sample form.
#include "FileError.h"
#include "FuzzSupport.h"
#include "Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    const std::string path = yaxfuzz::inputFile(data, size, ".wav");
    try {
        if (!yax::CheckWAVFile(path)) return 0;
        const auto samples = yax::ReadWavAsGameSound(path);
        if (samples.size() > static_cast<std::size_t>(yax::kMaxImportedSamples)) std::abort();
    } catch (const yax::FileError&) {
    }
    return 0;
}

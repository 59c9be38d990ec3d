// HMP to MIDI: a song read from a file, converted to a MIDI file and back to HMP.
#include "FileError.h"
#include "FuzzSupport.h"
#include "Hmp.h"
#include "Midi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    const std::string path = yaxfuzz::inputFile(data, size, ".hmp");
    try {
        if (!yax::IsHMPFile(path, false)) return 0;
        auto song = yax::THMPFile::CreateFromFile(path, 0);
        const std::string mid = yaxfuzz::inputFile(nullptr, 0, ".mid");
        yax::WriteMIDIFile(mid, "YAX 1.0", *song);
        if (!yax::IsMIDIFile(mid, false)) std::abort();  // our own output must pass the test
        auto midi = yax::TMIDFile::CreateFromFile(mid);
        (void)yax::ConvertMIDIToHMP(*midi);
    } catch (const yax::FileError&) {
    }
    return 0;
}

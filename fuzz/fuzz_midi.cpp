// MIDI load and both conversions: validity test, reading the file, MIDI to HMP, and the
// converted song back to MIDI.
#include "FileError.h"
#include "FuzzSupport.h"
#include "Midi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    const std::string path = yaxfuzz::inputFile(data, size, ".mid");
    try {
        if (!yax::IsMIDIFile(path, true)) return 0;
        auto midi = yax::TMIDFile::CreateFromFile(path);
        const yax::THMPFile song = yax::ConvertMIDIToHMP(*midi);
        (void)yax::MIDIBytes(song, "YAX 1.0");
    } catch (const yax::FileError&) {
    }
    return 0;
}

// music info (and, with the MIDI converter, to-midi | to-hmp | volume).
#include "AtomicFile.h"
#include "BinaryFile.h"
#include "FileError.h"
#include "Hmp.h"
#include "Midi.h"
#include "MusicVolume.h"
#include "Records.h"
#include "Tool.h"

namespace yaxtool {

namespace {

// The check comes first, so a file that is not accepted ends in a ToolError and CreateFromFile()
// is not tried on it. Callers therefore use the result without a check of their own for the file
// type.
std::unique_ptr<yax::THMPFile> readSong(const std::string& path) {
    if (!yax::IsHMPFile(path, true)) throw ToolError(path + ": no song read");
    return yax::THMPFile::CreateFromFile(path, 0);
}

int musicInfo(const Args& args) {
    const auto song = readSong(args.positional[0]);
    printRecord({"tracks", std::to_string(song->trackCount()), "seconds", std::to_string(song->seconds()),
                 "length", std::to_string(song->TotalLength)});
    return 0;
}

// A stand-alone song file as the record the Music Manager exports.
yax::TMusic songRecord(const std::string& path) {
    yax::TMusic music;
    music.holdSong(readSong(path));
    // A song file has no entry name of its own, so its path serves as both names of the record.
    music.Name = music.DiskName = path;
    return music;
}

int musicToMidi(const Args& args) {
    // Stands before the song is read, so that the output is compared with the input before any
    // work is done.
    refuseInputsAsOutput(args.positional[1], {args.positional[0]});
    yax::SaveAsMIDI(songRecord(args.positional[0]), args.positional[1], "");
    return 0;
}

int musicToHmp(const Args& args) {
    const std::string& in = args.positional[0];
    refuseInputsAsOutput(args.positional[1], {in});
    const yax::MidiCheck midiCheck = yax::checkMIDIFile(in, false);
    // The MIDI check decides first and has three results. An accepted file is converted directly
    // and a refused one ends with exit code 1. Anything else is tried as HMP, and only a file that
    // fails both checks is reported as not being music.
    if (midiCheck == yax::MidiCheck::Accepted) {
        auto midi = yax::TMIDFile::CreateFromFile(in);
        yax::WriteHMPFile(*midi, args.positional[1]);
    } else if (midiCheck == yax::MidiCheck::Refused) {
        return 1;  // its reason has been printed
    } else if (yax::IsHMPFile(in, false)) {
        yax::SaveAsHMP(songRecord(in), args.positional[1], "");
    } else {
        throw ToolError(in + " is not a music file");
    }
    return 0;
}

int musicVolume(const Args& args) {
    // Only the output is locked, and this happens before the input is read. When both are the same
    // file, the lock thus covers the reading as well as the writing.
    const yax::FileLocks locks({args.positional[2]});
    const auto song = readSong(args.positional[0]);
    // The range check makes the narrowing cast lossless: at most 300 reaches the 16-bit type. A
    // value such as 70000 is refused, not wrapped.
    const auto percent = static_cast<std::uint16_t>(parseNumber(args.positional[1], "PERCENT", 1, 300));
    const auto scaled = yax::ScaleVelocities(*song, percent);
    // Read whole before anything is written, so the output may be the input itself.
    yax::AtomicFile out(args.positional[2]);
    scaled->writeTo(out.file());
    // Must follow writeTo(); an exception during the writing skips the commit.
    out.commit();
    return 0;
}

}  // namespace

// As the handlers read their positional words unchecked, the counts here have to match them: one
// for info, two for the conversions and three for volume.
std::vector<Command> musicCommands() {
    return {
        {"music",
         "info",
         "FILE",
         "one line: tracks, N, seconds, song length, length, total length of the chunks",
         {},
         1,
         1,
         musicInfo},
        {"music",
         "to-midi",
         "IN.hmp OUT.mid",
         "the song as a format 1 MIDI file, as the Music Manager's Save MIDI",
         {},
         2,
         2,
         musicToMidi},
        {"music",
         "to-hmp",
         "IN OUT.hmp",
         "a MIDI file converted to HMP; an HMP file goes through MIDI and back, as the Music Manager's Save "
         "HMP",
         {},
         2,
         2,
         musicToHmp},
        {"music",
         "volume",
         "IN.hmp PERCENT OUT.hmp",
         "note velocities scaled by PERCENT (1 to 300), written as an HMP file with its trailer",
         {},
         3,
         3,
         musicVolume},
    };
}

}  // namespace yaxtool

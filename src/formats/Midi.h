// Standard MIDI files (format 1) and conversion to and from HMP songs.
//
// Layout (big-endian):
//   0   4   "MThd"
//   4   4   header length, 6
//   8   2   format: 0 (one track) or 1 (parallel tracks) are read; 2 (independent patterns) is not
//   10  2   track count
//   12  2   division: bit 15 clear, ticks per quarter note; bit 15 set, time code: the high
//           byte is minus the frames per second (-24, -25, -29 for 29.97 drop-frame, -30), the
//           low byte the ticks per frame
//   14  ... track chunks: "MTrk", data length (4), track data
// Files MIDIBytes writes are format 1.
// Track data: MIDI delta times, then messages as walked by TrackWalker (meta and
// system-exclusive lengths are variable-length numbers, one byte below 128).
//
// The time base that joins the formats: an HMP tick is 1/120 second; MIDI files written here
// have 120 ticks per quarter note and 1,000,000 microseconds per quarter note, so delta times
// pass through unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Hmp.h"

namespace yax {

class TMusic;

constexpr std::uint16_t kMidiDivision = 120;
constexpr std::int32_t kMidiTempo = 1000000;        // what WriteMIDIFile declares
constexpr std::int32_t kMidiDefaultTempo = 500000;  // the MIDI default when a file sets none
constexpr std::size_t kHmpMaxTrackData = 65535;     // the game keeps track data below 64 KiB

enum class MidiCheck {
    NotMidi,   // no MIDI header; reported only when asked to
    Accepted,  // format 0 or 1 with a division that can be timed
    Refused,   // a MIDI file that cannot be converted; its one message has been shown
};
// Whether the file is a MIDI file the converter takes. A refusal (format 2 or an unknown
// format, a division of 0, a time code of an unknown frame rate) is always reported, naming the
// file and the reason; a file that is not MIDI at all only when showMessage is true (the file
// name followed by " is not a MIDI sound file").
MidiCheck checkMIDIFile(const std::string& path, bool showMessage);
inline bool IsMIDIFile(const std::string& path, bool showMessage) {
    return checkMIDIFile(path, showMessage) == MidiCheck::Accepted;
}

struct MidiTrack {
    std::int32_t Index = 0;
    std::int32_t Length = 0;
    std::vector<std::uint8_t> Data;
};

class TMIDFile {
public:
    // Reads a MIDI file whole: the first min(track count, 64) track chunks. The one track of a
    // format 0 file is split as a sequencer's format 1 export is: a tempo track of every meta and
    // system-exclusive message, then one track per channel in channel order, each message at its
    // own time; Format then says 1.
    static std::unique_ptr<TMIDFile> CreateFromFile(const std::string& path);
    virtual ~TMIDFile() = default;

    std::string FileName;
    std::uint16_t Format = 0;
    std::uint16_t TrackCount = 0;
    std::uint16_t Division = 0;
    std::vector<MidiTrack> Tracks;
    std::int32_t Tempo = 0;  // microseconds per quarter note, set by the length scan
};

// The song as a format 1 MIDI file, division 120; the first track starts with a text event
// holding `text` (at most 255 characters) and a tempo of 1,000,000 microseconds per quarter note.
// `source` names the song in messages met on the walk.
std::vector<std::uint8_t> MIDIBytes(const THMPFile& song, const std::string& text,
                                    const std::string& source = "the song");
void WriteMIDIFile(const std::string& path, const std::string& text, const THMPFile& song,
                   const std::string& source = "the song");

// The MIDI file as an HMP song: every meta message but end-of-track and every system-exclusive
// message is dropped with its delta time; times are rescaled to 1/120 second by the file's last
// Set Tempo (500,000 when it has none), or by its time code, which no Set Tempo changes. Throws
// FileError for a division that cannot be timed and for a converted track of 65,536 bytes or
// more. Sets midi.Tempo (for a time code, the tempo that makes its ticks quarter notes).
THMPFile ConvertMIDIToHMP(TMIDFile& midi);
// Writes the converted song at path (header, chunks, 400-byte trailer); nothing is written when
// the conversion is refused.
void WriteHMPFile(TMIDFile& midi, const std::string& path);

// Reads a MIDI file (which has passed IsMIDIFile) as a song, through a converted HMP file in
// the private temporary folder.
std::unique_ptr<THMPFile> ReadMIDIFileAsSong(const std::string& path);

// Exports a song record: its Song, or the song read from its HOG file (hogPath) at DataPos.
void SaveAsMIDI(const TMusic& music, const std::string& path, const std::string& hogPath);
// As an HMP file, written by the MIDI-to-HMP converter (through a temporary MIDI file).
void SaveAsHMP(const TMusic& music, const std::string& path, const std::string& hogPath);

// The record's song: a pointer to its Song, or a song read from its HOG file kept in `holder`.
const THMPFile& songOf(const TMusic& music, const std::string& hogPath, std::unique_ptr<THMPFile>& holder);

}  // namespace yax

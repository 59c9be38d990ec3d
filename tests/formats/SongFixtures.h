// Small HMP songs and MIDI files built byte by byte for the song tests.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Hmp.h"
#include "Midi.h"
#include "TestSupport.h"
#include "TrackWalker.h"

namespace songtest {

using yaxtest::Bytes;

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
inline Bytes hmpDelta(std::uint32_t v) {
    Bytes out;
    yax::appendHmpDelta(out, v);
    return out;
}
inline Bytes midiDelta(std::uint32_t v) {
    Bytes out;
    yax::appendMidiDelta(out, v);
    return out;
}

// A song as the converter would build it: chunk numbers 0.., track numbers as given (0 when none).
inline yax::THMPFile makeSong(const std::vector<Bytes>& tracks, std::int32_t seconds = 0,
                              const std::vector<std::int32_t>& trackNumbers = {}) {
    yax::THMPFile song;
    std::memcpy(song.Header.data(), "HMIMIDIP", 8);
    song.setHeaderInt(yax::hmp::kTrackCountOffset, static_cast<std::int32_t>(tracks.size()));
    song.setHeaderInt(yax::hmp::kTiming1Offset, 120);
    song.setHeaderInt(yax::hmp::kTiming2Offset, 120);
    song.setHeaderInt(yax::hmp::kSecondsOffset, seconds);
    song.TotalLength = static_cast<std::int32_t>(yax::kHmpHeaderSize);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        yax::HmpTrack t;
        t.ChunkNumber = static_cast<std::int32_t>(i);
        t.ChunkLength = static_cast<std::int32_t>(12 + tracks[i].size());
        t.TrackNumber = i < trackNumbers.size() ? trackNumbers[i] : 0;
        t.Data = tracks[i];
        song.TotalLength += t.ChunkLength;
        song.Tracks.push_back(std::move(t));
    }
    song.setHeaderInt(yax::hmp::kFileLengthOffset, song.TotalLength);
    return song;
}

inline void appendBE(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline Bytes midiFile(const std::vector<Bytes>& tracks, std::uint16_t division, std::uint16_t format = 1,
                      int declaredTracks = -1) {
    Bytes out = yaxtest::bytesOf("MThd");
    appendBE(out, 6, 4);
    appendBE(out, format, 2);
    appendBE(out, declaredTracks < 0 ? static_cast<std::uint32_t>(tracks.size()) : declaredTracks, 2);
    appendBE(out, division, 2);
    for (const Bytes& t : tracks) {
        Bytes tag = yaxtest::bytesOf("MTrk");
        out.insert(out.end(), tag.begin(), tag.end());
        appendBE(out, static_cast<std::uint32_t>(t.size()), 4);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

inline Bytes endOfTrack() { return {0xFF, 0x2F, 0x00}; }
inline Bytes tempoEvent(std::uint32_t us) {
    return {0xFF,
            0x51,
            0x03,
            static_cast<std::uint8_t>(us >> 16),
            static_cast<std::uint8_t>(us >> 8),
            static_cast<std::uint8_t>(us)};
}

// Runs Debian's python (the one that sees mido) on a script with arguments; returns stdout.
inline yaxtest::ProcessResult python(const std::string& script, const std::vector<std::string>& args = {}) {
    std::vector<std::string> all{"-c", script};
    all.insert(all.end(), args.begin(), args.end());
    return yaxtest::runProcess("/usr/bin/python3", all);
}

inline bool haveMido() { return python("import mido").exitCode == 0; }

// A track holding one note for `seconds` (120 ticks a second).
inline Bytes noteTrack(std::uint8_t note, int seconds) {
    return cat({hmpDelta(0),
                {0x90, note, 0x50},
                hmpDelta(120 * static_cast<std::uint32_t>(seconds)),
                {0x80, note, 0x40},
                hmpDelta(0),
                endOfTrack()});
}

// The bytes of an HMP song of that one note.
inline std::string noteSong(std::uint8_t note, int seconds) {
    const Bytes bytes = makeSong({noteTrack(note, seconds)}, seconds).toBytes();
    return std::string(bytes.begin(), bytes.end());
}

// A short song of one note written as an HMP file (as a user's song file to add).
inline void writeSongFile(const std::string& path) {
    const yax::THMPFile song =
        makeSong({{0x80, 0x90, 60, 100, 0xF8, 0x80, 60, 0, 0x80, 0xFF, 0x2F, 0x00}}, 2);
    yax::AtomicFile out(path);
    song.writeTo(out.file());
    out.commit();
}

}  // namespace songtest

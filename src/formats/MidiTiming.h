// The time line of a standard MIDI file held in memory (layout in Midi.h: "MThd", header length,
// format, track count, division; then "MTrk" chunks of MIDI delta times and messages): its Set
// Tempo events (FF 51 03 tt tt tt, microseconds per quarter note, from any track) on the tick
// axis, so that a player's milliseconds and the file's ticks convert both ways. Without a tempo
// at tick 0 the MIDI default of 500,000 holds until the first one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace yax {

struct MidiTiming {
    struct TempoChange {
        std::uint64_t tick = 0;
        std::uint32_t tempo = 0;  // microseconds per quarter note
        double ms = 0;            // time from the song's start to this tick
    };

    std::uint16_t division = 0;        // ticks per quarter note; 0 when the file cannot be timed
    std::uint64_t totalTicks = 0;      // the last event's tick, over all tracks
    std::vector<TempoChange> changes;  // in tick order, the first at tick 0

    // False for bytes that are no MIDI file, and for a time-code division.
    bool timed() const { return division > 0 && !changes.empty(); }
    double msAt(std::uint64_t tick) const;
    // The tick reached after `ms` milliseconds, within 0 .. totalTicks.
    std::uint64_t tickAt(double ms) const;
    // The song's length in milliseconds, rounded down; -1 when it cannot be timed.
    std::int64_t lengthMs() const;
};

// Reads the tempo map of MIDI file bytes; whatever the bytes hold, it reads nothing outside them
// (a chunk or track cut short counts up to where it ends).
MidiTiming midiTiming(std::span<const std::uint8_t> file);

}  // namespace yax

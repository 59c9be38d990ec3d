// Walking HMP and MIDI track data, event by event.
//
// Track data is a sequence of (delta time, message). Delta times are variable-length numbers:
//   HMP:  7-bit groups, least significant first, bit 7 set on the last byte only (0 = 80).
//   MIDI: 7-bit groups, most significant first, bit 7 set on every byte but the last (0 = 00).
// Messages, decided by the byte after the delta time:
//   80-BF, E0-EF  status + 2 data bytes       C0-DF  status + 1 data byte
//   F0, F7        status, length n, n bytes
//   FF            FF, type, length n, n bytes
//   00-7F         running status: the data bytes of a message with the last explicit status
//   F1-FE but F7  invalid: the walk reports it and goes on at the same byte, reading it as the
//                 next delta time (which always moves the walk forward); writers give the
//                 invalid event's delta time to the next message they write
// The length n of meta and system-exclusive messages is one byte in HMP data and a
// variable-length number (MIDI delta encoding) in MIDI data; they agree below 128.
// Every pass over song data (both converters, the length scan, the volume change) uses this walker.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace yax {

enum class DeltaCoding { Hmp, Midi };

enum class EventKind {
    Channel,  // status in 80-EF, explicit or by running status
    Meta,     // FF
    SysEx,    // F0 or F7
    Invalid,  // F1-FE other than F7, or running status before any explicit status
};

struct TrackEvent {
    std::uint32_t delta = 0;
    EventKind kind = EventKind::Channel;
    // Channel: the status in force (the remembered one under running status);
    // meta: FF; system exclusive: F0 or F7; invalid: the offending byte.
    std::uint8_t status = 0;
    bool runningStatus = false;  // a channel message stored without its status byte
    std::uint8_t metaType = 0;
    std::span<const std::uint8_t> message;  // the message's bytes as stored (empty when invalid)
    std::span<const std::uint8_t> payload;  // channel: the data bytes; meta, sysex: the n bytes
};

// Number of data bytes a channel message with this status carries.
inline std::size_t channelDataBytes(std::uint8_t status) { return (status & 0xE0) == 0xC0 ? 1 : 2; }

class TrackWalker {
public:
    // `runningStatus` is the remembered status byte; it belongs to the caller because it carries
    // over from one track to the next. With a non-empty `label` (e.g. "track 2 of x.mid") the
    // walker reports invalid status bytes and data that end inside an event as plain messages
    // (the first invalid byte of a track at once, how many more followed at the end of the
    // walk, so garbage data cannot flood the user); without one it walks silently.
    TrackWalker(std::span<const std::uint8_t> data, DeltaCoding coding, std::uint8_t& runningStatus,
                std::string label = {});
    ~TrackWalker();
    TrackWalker(const TrackWalker&) = delete;
    TrackWalker& operator=(const TrackWalker&) = delete;

    // The next event; false at the end of the data, or when the data end inside an event
    // (then truncated() is true and the rest is ignored).
    bool next(TrackEvent& event);
    bool truncated() const { return truncated_; }

private:
    bool stop();
    void reportMoreInvalid();

    std::span<const std::uint8_t> data_;
    DeltaCoding coding_;
    std::uint8_t& runningStatus_;
    std::string label_;
    std::size_t pos_ = 0;
    bool truncated_ = false;
    std::size_t invalid_ = 0;
};

// MIDI delta times. readMidiDelta returns false (pos unchanged) when the number runs past the end.
void appendMidiDelta(std::vector<std::uint8_t>& out, std::uint32_t value);
bool readMidiDelta(std::span<const std::uint8_t> data, std::size_t& pos, std::uint32_t& value);

// The event written back with an explicit status byte (running status expanded), meta and
// system-exclusive lengths in the encoding of the data it goes into.
void appendMessage(std::vector<std::uint8_t>& out, const TrackEvent& event, DeltaCoding coding);

}  // namespace yax

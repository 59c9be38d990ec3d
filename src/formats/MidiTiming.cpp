/*
 * Builds a tempo map from the bytes of a MIDI file and converts between ticks and milliseconds
 * with it. One pass over the chunks gathers tempo events from every track and the longest track's
 * tick count. The sorted events become segments, each holding its start tick, its start time and
 * its tempo. Both conversions find the segment by binary search and interpolate from its start,
 * relying on the first segment starting at zero.
 */
#include "MidiTiming.h"

#include <algorithm>
#include <cmath>

#include "Midi.h"
#include "TrackWalker.h"

namespace yax {

namespace {
// Big-endian read of up to four bytes; the caller must have checked that they lie inside the span.
std::uint32_t be(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + i];
    return value;
}
bool tagAt(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    return std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}
}  // namespace

MidiTiming midiTiming(std::span<const std::uint8_t> file) {
    MidiTiming timing;
    if (file.size() < 14 || !tagAt(file, 0, "MThd")) return timing;
    const std::uint32_t division = be(file, 12, 2);
    if (division == 0 || (division & 0x8000)) return timing;  // time code: not timed by tempo
    timing.division = static_cast<std::uint16_t>(division);

    std::vector<MidiTiming::TempoChange> tempos;
    // Uses the declared header length, so a header longer than 6 bytes is still skipped whole.
    // 64-bit offsets keep a huge chunk length from wrapping.
    const std::uint64_t headerEnd = 8ull + be(file, 4, 4);
    for (std::uint64_t at = headerEnd; at + 8 <= file.size();) {
        const std::uint64_t length = be(file, static_cast<std::size_t>(at) + 4, 4);
        const std::uint64_t start = at + 8;
        // A chunk cut short by the end of the file is still walked as far as it goes.
        const std::uint64_t end = std::min<std::uint64_t>(start + length, file.size());
        if (tagAt(file, static_cast<std::size_t>(at), "MTrk")) {
            // Running status does not carry from one track of a MIDI file to the next.
            std::uint8_t status = 0;
            TrackWalker walker(
                file.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)),
                DeltaCoding::Midi, status);
            TrackEvent event;
            std::uint64_t tick = 0;
            while (walker.next(event)) {
                tick += event.delta;
                if (event.kind == EventKind::Meta && event.metaType == 0x51 && event.payload.size() == 3) {
                    const std::uint32_t tempo = be(event.payload, 0, 3);
                    // A zero tempo would make tickAt divide by zero.
                    if (tempo > 0) tempos.push_back({tick, tempo, 0});
                }
            }
            timing.totalTicks = std::max(timing.totalTicks, tick);
        }
        at = start + length;
    }

    // In tick order; of several at one tick the last read wins, as a player sending them in turn.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const auto& a, const auto& b) { return a.tick < b.tick; });
    timing.changes.push_back({0, static_cast<std::uint32_t>(kMidiDefaultTempo), 0});
    for (const auto& change : tempos) {
        MidiTiming::TempoChange& last = timing.changes.back();
        // Replacing in place keeps ticks strictly rising, and lets a tempo at tick 0 override the
        // default.
        if (change.tick == last.tick) {
            last.tempo = change.tempo;
            continue;
        }
        // With division 120 and tempo 500,000, a change at tick 240 starts at 1000 ms.
        const double ms =
            last.ms + static_cast<double>(change.tick - last.tick) * last.tempo / 1000.0 / division;
        timing.changes.push_back({change.tick, change.tempo, ms});
    }
    return timing;
}

double MidiTiming::msAt(std::uint64_t tick) const {
    if (!timed()) return 0;
    auto after = std::upper_bound(changes.begin(), changes.end(), tick,
                                  [](std::uint64_t t, const TempoChange& c) { return t < c.tick; });
    const TempoChange& in = *(after - 1);
    return in.ms + static_cast<double>(tick - in.tick) * in.tempo / 1000.0 / division;
}

std::uint64_t MidiTiming::tickAt(double ms) const {
    // The negated test also catches NaN.
    if (!timed() || !(ms > 0)) return 0;
    auto after = std::upper_bound(changes.begin(), changes.end(), ms,
                                  [](double m, const TempoChange& c) { return m < c.ms; });
    const TempoChange& in = *(after - 1);
    const double ticks = static_cast<double>(in.tick) + (ms - in.ms) * 1000.0 * division / in.tempo;
    // Clamped before rounding, so a huge time cannot overflow the integer conversion.
    if (ticks >= static_cast<double>(totalTicks)) return totalTicks;
    return static_cast<std::uint64_t>(std::llround(ticks));
}

std::int64_t MidiTiming::lengthMs() const {
    if (!timed()) return -1;
    // The small margin keeps a length computed as 999.9999999 from being floored to 999.
    return static_cast<std::int64_t>(std::floor(msAt(totalTicks) + 1e-6));
}

}  // namespace yax

/*
 * Splits HMP or MIDI track data into events and writes events back as bytes. Each call of next
 * reads a delta time and then a message, and moves the position on only once the whole message is
 * known to fit. The event's spans point into the caller's data, so that data must outlive them.
 * The remembered status is a reference to the caller's variable, which lets it pass from one
 * walker to the next. Data that break off end the walk through stop.
 */
#include "TrackWalker.h"

#include <algorithm>

#include "Hmp.h"
#include "Reporter.h"

namespace yax {

TrackWalker::TrackWalker(std::span<const std::uint8_t> data, DeltaCoding coding, std::uint8_t& runningStatus,
                         std::string label)
    : data_(data), coding_(coding), runningStatus_(runningStatus), label_(std::move(label)) {}

// Reports the count still pending when the caller gives up before the end of the data. Exceptions
// are swallowed because one leaving a destructor would end the program.
TrackWalker::~TrackWalker() {
    try {
        reportMoreInvalid();
    } catch (...) {
    }
}

void TrackWalker::reportMoreInvalid() {
    // One is subtracted because the first invalid byte was reported at once: five in all read as
    // "4 more". The reset below keeps a later call from reporting them again.
    if (invalid_ > 1 && !label_.empty())
        showPlain("Unrecognized MIDI event! (" + std::to_string(invalid_ - 1) + " more in " + label_ + ")");
    invalid_ = 0;
}

bool TrackWalker::stop() {
    reportMoreInvalid();
    truncated_ = true;
    // Moving to the end makes each later call of next return false without a second message.
    pos_ = data_.size();
    if (!label_.empty()) showPlain("The data of " + label_ + " end inside an event; the rest is ignored.");
    return false;
}

bool TrackWalker::next(TrackEvent& event) {
    if (pos_ >= data_.size()) {
        reportMoreInvalid();
        return false;
    }
    event = TrackEvent{};
    const bool haveDelta = coding_ == DeltaCoding::Hmp ? readHmpDelta(data_, pos_, event.delta)
                                                       : readMidiDelta(data_, pos_, event.delta);
    // A delta time with no byte after it also counts as data cut short.
    if (!haveDelta || pos_ >= data_.size()) return stop();

    const std::size_t start = pos_;
    const std::size_t left = data_.size() - start;
    const std::uint8_t first = data_[start];
    std::size_t length = 0;
    if (first == 0xFF || first == 0xF0 || first == 0xF7) {
        // MIDI files give these lengths as variable-length numbers, HMP files as one byte;
        // both agree on every length below 128.
        const bool meta = first == 0xFF;
        event.kind = meta ? EventKind::Meta : EventKind::SysEx;
        std::size_t at = start + (meta ? 2 : 1);
        // An FF as the very last byte puts at one past the end. Stopping here keeps the type byte
        // readable and the subtraction below from wrapping around.
        if (at > data_.size()) return stop();
        std::uint32_t n = 0;
        if (coding_ == DeltaCoding::Midi) {
            if (!readMidiDelta(data_, at, n)) return stop();
        } else {
            if (at >= data_.size()) return stop();
            n = data_[at++];
        }
        // Compared with the bytes left rather than by adding n to at, so a huge length cannot
        // overflow the sum.
        if (data_.size() - at < n) return stop();
        if (meta) event.metaType = data_[start + 1];
        event.payload = data_.subspan(at, n);
        length = at + n - start;
    } else if (first >= 0xF1 || (first < 0x80 && runningStatus_ == 0)) {
        // Resume at this very byte: it is read as the next delta time.
        event.kind = EventKind::Invalid;
        event.status = first;
        if (invalid_++ == 0 && !label_.empty()) showPlain("Unrecognized MIDI event!");
        return true;
    } else {
        event.kind = EventKind::Channel;
        event.runningStatus = first < 0x80;
        // Only channel messages change the remembered status; meta and system-exclusive events
        // leave it as it was.
        if (!event.runningStatus) runningStatus_ = first;
        const std::size_t dataBytes = channelDataBytes(runningStatus_);
        const std::size_t statusBytes = event.runningStatus ? 0 : 1;
        if (left < statusBytes + dataBytes) return stop();
        event.payload = data_.subspan(start + statusBytes, dataBytes);
        // With status 90, the bytes 90 3C 40 have length 3; a following 3E 40 under running status
        // has length 2.
        length = statusBytes + dataBytes;
    }
    if (event.kind != EventKind::Channel)
        event.status = first;
    else
        event.status = runningStatus_;
    event.message = data_.subspan(start, length);
    pos_ = start + length;
    return true;
}

void appendMidiDelta(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    // Takes the groups lowest first and writes them in reverse. 200 splits into 48 and 01 and is
    // written as 81 48. The loop runs at least once, so 0 still gives one byte, and five groups
    // cover 32 bits.
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    out.push_back(groups[0]);
}

bool readMidiDelta(std::span<const std::uint8_t> data, std::size_t& pos, std::uint32_t& value) {
    std::uint32_t result = 0;
    // Walks a copy of the position, so pos and value change only when the last byte is found. 81
    // 48 gives 1 * 128 + 72 = 200.
    for (std::size_t p = pos; p < data.size(); ++p) {
        result = (result << 7) | (data[p] & 0x7Fu);
        if ((data[p] & 0x80) == 0) {
            value = result;
            pos = p + 1;
            return true;
        }
    }
    return false;
}

void appendMessage(std::vector<std::uint8_t>& out, const TrackEvent& event, DeltaCoding coding) {
    switch (event.kind) {
        case EventKind::Channel:
            out.push_back(event.status);
            out.insert(out.end(), event.payload.begin(), event.payload.end());
            break;
        case EventKind::Meta:
        case EventKind::SysEx: {
            out.push_back(event.status);
            if (event.kind == EventKind::Meta) out.push_back(event.metaType);
            // An HMP length is one byte; longer messages only come from MIDI files and are
            // never copied into HMP data, so the cut below is a guard, not a path.
            auto payload = event.payload;
            if (coding == DeltaCoding::Hmp) {
                payload = payload.first(std::min<std::size_t>(payload.size(), 255));
                out.push_back(static_cast<std::uint8_t>(payload.size()));
            } else {
                appendMidiDelta(out, static_cast<std::uint32_t>(payload.size()));
            }
            out.insert(out.end(), payload.begin(), payload.end());
            break;
        }
        // Writes nothing, and the caller still has to carry the event's delta time over to the
        // next message.
        case EventKind::Invalid:
            break;
    }
}
}  // namespace yax

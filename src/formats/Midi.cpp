#include "Midi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "FileError.h"
#include "Records.h"
#include "Reporter.h"
#include "TempFile.h"
#include "TrackWalker.h"

namespace yax {

namespace {

std::uint16_t getBE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint32_t getBE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
void appendBE16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void appendBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    appendBE16(out, static_cast<std::uint16_t>(v >> 16));
    appendBE16(out, static_cast<std::uint16_t>(v));
}
void appendTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

constexpr std::size_t kMidiHeaderSize = 14;

std::string trackLabel(std::size_t index, const std::string& source) {
    return "track " + std::to_string(index) + " of " + source;
}

}  // namespace

namespace {

// Ticks per quarter note and microseconds per quarter note for a file's division. For a time
// code, one second's ticks make a quarter note of one second (1.001 seconds at the 29.97 rate,
// whose frames are counted as 30), so the converter's one formula times both forms.
struct TimeBase {
    std::uint32_t ticksPerQuarter = 0;
    std::int32_t tempo = 0;  // 0: the file's Set Tempo decides
};

// Why the division cannot time the file; empty when it can, with `base` filled in.
std::string timeBaseProblem(std::uint16_t division, TimeBase& base) {
    if (division == 0) return "its division of 0 ticks per quarter note gives no time base";
    if (!(division & 0x8000)) {
        base = {division, 0};
        return {};
    }
    const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    const int ticksPerFrame = division & 0xFF;
    if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
        return "its time code of " + std::to_string(framesPerSecond) +
               " frames per second is none of the standard rates (24, 25, 29.97 and 30)";
    if (ticksPerFrame == 0) return "its time code has 0 ticks per frame, which gives no time base";
    const bool dropFrame = framesPerSecond == 29;
    base = {static_cast<std::uint32_t>((dropFrame ? 30 : framesPerSecond) * ticksPerFrame),
            dropFrame ? 1001000 : 1000000};
    return {};
}

std::string formatProblem(std::uint16_t format) {
    if (format <= 1) return {};
    if (format == 2)
        return "it is a format 2 MIDI file (independent patterns, with no single time line); formats 0 "
               "and 1 can be converted";
    return "its format " + std::to_string(format) +
           " is not a MIDI file format; formats 0 and 1 can be converted";
}

}  // namespace

MidiCheck checkMIDIFile(const std::string& path, bool showMessage) {
    std::uint8_t head[kMidiHeaderSize];
    bool midi = false;
    {
        BinaryFile file = BinaryFile::openRead(path);
        if (file.size() >= static_cast<std::int64_t>(kMidiHeaderSize)) {
            file.read(head, sizeof head);
            midi = std::memcmp(head, "MThd", 4) == 0 && getBE32(head + 4) == 6;
        }
    }
    if (!midi) {
        if (showMessage) showInformation(path + " is not a MIDI sound file");
        return MidiCheck::NotMidi;
    }
    TimeBase base;
    std::string problem = formatProblem(getBE16(head + 8));
    if (problem.empty()) problem = timeBaseProblem(getBE16(head + 12), base);
    if (problem.empty()) return MidiCheck::Accepted;
    showInformation(path + " cannot be converted to a song: " + problem + ".");
    return MidiCheck::Refused;
}

namespace {

// The one track of a format 0 file as a format 1 file's tracks (see TMIDFile::CreateFromFile).
// Every message keeps its absolute time; each track ends with an end-of-track message, the
// tempo track at the time the original ended.
std::vector<MidiTrack> splitFormat0(const MidiTrack& single, const std::string& source) {
    std::vector<std::uint8_t> tempo;
    std::vector<std::uint8_t> channels[16];
    std::uint64_t tempoTime = 0, channelTime[16] = {};
    bool used[16] = {};
    auto put = [](std::vector<std::uint8_t>& out, std::uint64_t& last, std::uint64_t now) {
        // A gap past the largest delta time cannot be written; no song lasts that long anyway.
        appendMidiDelta(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(now - last, 0x0FFFFFFF)));
        last = now;
    };
    std::uint8_t runningStatus = 0;
    TrackWalker walker(single.Data, DeltaCoding::Midi, runningStatus, trackLabel(0, source));
    TrackEvent event;
    std::uint64_t now = 0;
    while (walker.next(event)) {
        now += event.delta;
        if (event.kind == EventKind::Invalid) continue;  // reported by the walker; its time stays
        if (event.kind == EventKind::Meta && event.metaType == 0x2F) continue;
        if (event.kind == EventKind::Channel) {
            const int channel = event.status & 0x0F;
            used[channel] = true;
            put(channels[channel], channelTime[channel], now);
            appendMessage(channels[channel], event, DeltaCoding::Midi);
        } else {
            put(tempo, tempoTime, now);
            appendMessage(tempo, event, DeltaCoding::Midi);
        }
    }
    const std::uint8_t endOfTrack[] = {0xFF, 0x2F, 0x00};
    std::vector<MidiTrack> tracks;
    auto finish = [&](std::vector<std::uint8_t>& data, std::uint64_t& last, std::uint64_t end) {
        put(data, last, end);
        data.insert(data.end(), std::begin(endOfTrack), std::end(endOfTrack));
        MidiTrack track;
        track.Index = static_cast<std::int32_t>(tracks.size());
        track.Length = static_cast<std::int32_t>(data.size());
        track.Data = std::move(data);
        tracks.push_back(std::move(track));
    };
    finish(tempo, tempoTime, now);
    for (int c = 0; c < 16; ++c)
        if (used[c]) finish(channels[c], channelTime[c], channelTime[c]);
    return tracks;
}

}  // namespace

std::unique_ptr<TMIDFile> TMIDFile::CreateFromFile(const std::string& path) {
    auto midi = std::make_unique<TMIDFile>();
    midi->FileName = path;
    BinaryFile file = BinaryFile::openRead(path);
    std::uint8_t head[kMidiHeaderSize];
    file.read(head, sizeof head);
    midi->Format = getBE16(head + 8);
    midi->TrackCount = getBE16(head + 10);
    midi->Division = getBE16(head + 12);
    // A format 0 file has one track; anything after it is not part of the song.
    const int count = std::min<int>(midi->Format == 0 ? std::min<int>(midi->TrackCount, 1) : midi->TrackCount,
                                    kHmpMaxTracks);
    midi->Tracks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::uint8_t chunk[8];
        file.read(chunk, sizeof chunk);
        if (std::memcmp(chunk, "MTrk", 4) != 0)
            showPlain("Error in chunk signature!, i = " + std::to_string(i));
        const std::uint32_t length = getBE32(chunk + 4);
        // Checked before the track is allocated: a song track holds at most 64 KiB, so a track
        // beyond the longest song is damaged, however much the file holds.
        if (length > static_cast<std::uint32_t>(kHmpMaxSongLength))
            throw FileError(path, "read", "track " + std::to_string(i) + " claims an impossible length");
        MidiTrack track;
        track.Index = i;
        track.Length = static_cast<std::int32_t>(length);
        track.Data = file.read(length);  // refuses a length beyond the end of the file
        midi->Tracks.push_back(std::move(track));
    }
    if (midi->Format == 0 && !midi->Tracks.empty()) {
        midi->Tracks = splitFormat0(midi->Tracks.front(), path);
        midi->Format = 1;
        midi->TrackCount = static_cast<std::uint16_t>(midi->Tracks.size());
    }
    return midi;
}

// ---- HMP to MIDI

std::vector<std::uint8_t> MIDIBytes(const THMPFile& song, const std::string& text,
                                    const std::string& source) {
    const std::string shown = text.substr(0, 255);
    const std::size_t chunks = std::max<std::size_t>(song.Tracks.size(), 1);
    std::vector<std::uint8_t> out;
    appendTag(out, "MThd");
    appendBE32(out, 6);
    appendBE16(out, 1);
    appendBE16(out, static_cast<std::uint16_t>(chunks));
    appendBE16(out, kMidiDivision);

    std::uint8_t runningStatus = 0;  // carries over from track to track
    for (std::size_t i = 0; i < chunks; ++i) {
        std::vector<std::uint8_t> data;
        if (i == 0) {
            const std::uint8_t textHead[] = {0x00, 0xFF, 0x01};
            data.insert(data.end(), std::begin(textHead), std::end(textHead));
            appendMidiDelta(data, static_cast<std::uint32_t>(shown.size()));
            data.insert(data.end(), shown.begin(), shown.end());
            const std::uint8_t tempo[] = {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40};
            data.insert(data.end(), std::begin(tempo), std::end(tempo));
        }
        if (i < song.Tracks.size()) {
            TrackWalker walker(song.Tracks[i].Data, DeltaCoding::Hmp, runningStatus, trackLabel(i, source));
            TrackEvent event;
            std::uint32_t skipped = 0;  // time of invalid bytes, given to the next message
            while (walker.next(event)) {
                // A delta time with no message after it would make the file unreadable.
                if (event.kind == EventKind::Invalid) {
                    skipped += event.delta;
                    continue;
                }
                appendMidiDelta(data, skipped + event.delta);
                skipped = 0;
                appendMessage(data, event, DeltaCoding::Midi);
            }
        }
        appendTag(out, "MTrk");
        appendBE32(out, static_cast<std::uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

void WriteMIDIFile(const std::string& path, const std::string& text, const THMPFile& song,
                   const std::string& source) {
    writeFileAtomically(path, MIDIBytes(song, text, source));
}

// ---- MIDI to HMP

namespace {

struct LengthScan {
    std::uint64_t longestTrack = 0;  // T: the largest sum of delta times over the tracks
    std::int32_t tempo = 0;          // the last Set Tempo met
};

LengthScan scanLength(const TMIDFile& midi) {
    LengthScan scan;
    std::uint8_t runningStatus = 0;
    for (const MidiTrack& track : midi.Tracks) {
        std::uint64_t sum = 0;
        TrackWalker walker(track.Data, DeltaCoding::Midi, runningStatus);  // silent: the conversion reports
        TrackEvent event;
        while (walker.next(event)) {
            sum += event.delta;
            if (event.kind == EventKind::Meta && event.metaType == 0x51 && event.payload.size() == 3)
                scan.tempo = event.payload[0] << 16 | event.payload[1] << 8 | event.payload[2];
        }
        scan.longestTrack = std::max(scan.longestTrack, sum);
    }
    return scan;
}

// Spreads the rounding over the track so that its end falls on the rounded song length.
class TickScale {
public:
    TickScale(std::uint64_t longestTrack, std::int64_t songTicks) : t_(longestTrack), h_(songTicks) {}
    std::uint32_t convert(std::uint32_t delta) {
        if (delta == 0) return 0;
        s_ += delta;
        const auto n = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(s_) / t_ * h_));
        const auto result = static_cast<std::uint32_t>(n - o_);
        o_ = n;
        return result;
    }

private:
    std::uint64_t t_;
    std::int64_t h_;
    std::uint64_t s_ = 0;  // MIDI ticks of the kept events so far
    std::int64_t o_ = 0;   // HMP ticks written so far
};

}  // namespace

THMPFile ConvertMIDIToHMP(TMIDFile& midi) {
    TimeBase base;
    std::string problem = formatProblem(midi.Format);
    if (problem.empty()) problem = timeBaseProblem(midi.Division, base);
    if (!problem.empty()) throw FileError(midi.FileName, "convert", problem);

    const LengthScan scan = scanLength(midi);
    midi.Tempo = base.tempo != 0 ? base.tempo : scan.tempo != 0 ? scan.tempo : kMidiDefaultTempo;
    const double beats = static_cast<double>(scan.longestTrack) / base.ticksPerQuarter;
    const double seconds = beats * midi.Tempo / 1000000.0;
    const double songTicks = std::nearbyint(seconds * 120.0);
    if (songTicks > std::numeric_limits<std::int32_t>::max())
        throw FileError(midi.FileName, "convert", "the song is too long for an HMP song");

    THMPFile song;
    std::memcpy(song.Header.data(), "HMIMIDIP", 8);
    song.setHeaderInt(hmp::kTrackCountOffset, static_cast<std::int32_t>(midi.Tracks.size()));
    song.setHeaderInt(hmp::kTiming1Offset, 120);
    song.setHeaderInt(hmp::kTiming2Offset, 120);
    song.setHeaderInt(hmp::kSecondsOffset, static_cast<std::int32_t>(seconds));
    song.TotalLength = static_cast<std::int32_t>(kHmpHeaderSize);

    std::uint8_t runningStatus = 0;
    for (const MidiTrack& track : midi.Tracks) {
        const std::size_t i = static_cast<std::size_t>(track.Index);
        TickScale scale(scan.longestTrack, static_cast<std::int64_t>(songTicks));
        std::int32_t trackNumber = -1;
        std::vector<std::uint8_t> data;
        TrackWalker walker(track.Data, DeltaCoding::Midi, runningStatus, trackLabel(i, midi.FileName));
        TrackEvent event;
        std::uint32_t skipped = 0;  // converted time of invalid bytes, given to the next message
        while (walker.next(event)) {
            if (event.kind == EventKind::Meta) {
                if (event.metaType != 0x2F) continue;  // dropped with its delta time
                appendHmpDelta(data, skipped + scale.convert(event.delta));
                skipped = 0;
                data.insert(data.end(), {0xFF, 0x2F, 0x00});
                continue;
            }
            if (event.kind == EventKind::SysEx) continue;
            // Its time counts, but a delta time with no message after it would break the song.
            if (event.kind == EventKind::Invalid) {
                skipped += scale.convert(event.delta);
                continue;
            }
            appendHmpDelta(data, skipped + scale.convert(event.delta));
            skipped = 0;
            appendMessage(data, event, DeltaCoding::Hmp);
            if (event.kind == EventKind::Channel && !event.runningStatus && (event.status & 0xF0) == 0x90 &&
                trackNumber < 0) {
                trackNumber = event.status & 0x0F;
                song.setHeaderInt(hmp::kChannelTableOffset + 4 * static_cast<std::size_t>(trackNumber), 9);
            }
        }
        if (data.size() > kHmpMaxTrackData)
            throw FileError(midi.FileName, "convert",
                            "track " + std::to_string(i) + " would hold " + std::to_string(data.size()) +
                                " bytes; a song track holds at most 65,535");
        HmpTrack chunk;
        chunk.ChunkNumber = track.Index;
        chunk.ChunkLength = static_cast<std::int32_t>(kHmpChunkHeadSize + data.size());
        chunk.TrackNumber = trackNumber < 0 ? 0 : trackNumber;
        chunk.Data = std::move(data);
        song.TotalLength += chunk.ChunkLength;
        song.Tracks.push_back(std::move(chunk));
    }
    song.setHeaderInt(hmp::kFileLengthOffset, song.TotalLength);
    return song;
}

void WriteHMPFile(TMIDFile& midi, const std::string& path) {
    const THMPFile song = ConvertMIDIToHMP(midi);
    writeFileAtomically(path, song.toBytes());
}

std::unique_ptr<THMPFile> ReadMIDIFileAsSong(const std::string& path) {
    auto midi = TMIDFile::CreateFromFile(path);
    TempFile converted("$$$.hmp");
    WriteHMPFile(*midi, converted.path());
    return THMPFile::CreateFromFile(converted.path());
}

// ---- Song records

const THMPFile& songOf(const TMusic& music, const std::string& hogPath, std::unique_ptr<THMPFile>& holder) {
    if (music.Song) return *music.Song;
    holder = music.readStoredSong(hogPath);
    return *holder;
}

void SaveAsMIDI(const TMusic& music, const std::string& path, const std::string& hogPath) {
    std::unique_ptr<THMPFile> holder;
    WriteMIDIFile(path, "YAX 1.0", songOf(music, hogPath, holder), music.Name);
}

void SaveAsHMP(const TMusic& music, const std::string& path, const std::string& hogPath) {
    TempFile midiFile("$$$.mid");
    std::unique_ptr<TMIDFile> midi;
    try {
        std::unique_ptr<THMPFile> holder;
        const THMPFile& song = songOf(music, hogPath, holder);
        WriteMIDIFile(midiFile.path(), "", song, music.Name);
        midi = TMIDFile::CreateFromFile(midiFile.path());
        midi->FileName = music.Name;  // the conversion's messages name the song, not our file
    } catch (const FileError& e) {
        // The way through MIDI is ours: a failure there is the export's, named by its target.
        if (e.file() != midiFile.path()) throw;
        throw FileError(path, "write", e.reason());
    }
    WriteHMPFile(*midi, path);
}

}  // namespace yax

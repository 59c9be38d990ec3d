#include <gtest/gtest.h>

#include "BinaryFile.h"
#include "FileError.h"
#include "Midi.h"
#include "Records.h"
#include "SongFixtures.h"

using namespace yax;
using namespace songtest;
using yaxtest::RecordingReporter;
using yaxtest::TempDir;

namespace {

// Delta times of the converted track, summed to absolute HMP ticks per event.
std::vector<std::uint32_t> eventTimes(const HmpTrack& track) {
    std::vector<std::uint32_t> times;
    std::uint8_t status = 0;
    TrackWalker walker(track.Data, DeltaCoding::Hmp, status);
    TrackEvent e;
    std::uint32_t now = 0;
    while (walker.next(e)) times.push_back(now += e.delta);
    return times;
}

THMPFile convert(const Bytes& midiBytes, const TempDir& dir, const std::string& name = "in.mid") {
    yaxtest::writeFile(dir.file(name), midiBytes);
    auto midi = TMIDFile::CreateFromFile(dir.file(name));
    return ConvertMIDIToHMP(*midi);
}

const Bytes kNote = {0x80, 0x90, 60, 100, 0xF8, 0x80, 60, 64};  // HMP: a note of 120 ticks

}  // namespace

TEST(Midi, CheckMIDIFileAcceptsFormatsZeroAndOneAndSaysWhyItRefusesOthers) {
    TempDir dir;
    Bytes good = midiFile({cat({Bytes{0x00}, endOfTrack()})}, 120);
    Bytes badLength = good;
    badLength[7] = 7;
    Bytes format0 = midiFile({cat({Bytes{0x00}, endOfTrack()})}, 120, 0);
    Bytes format2 = midiFile({cat({Bytes{0x00}, endOfTrack()})}, 120, 2);
    Bytes format3 = midiFile({cat({Bytes{0x00}, endOfTrack()})}, 120, 3);
    Bytes noDivision = midiFile({cat({Bytes{0x00}, endOfTrack()})}, 0);
    Bytes oddFrames = midiFile({cat({Bytes{0x00}, endOfTrack()})}, 0xE028);  // -32 frames per second
    Bytes timeCode = midiFile({cat({Bytes{0x00}, endOfTrack()})}, 0xE728);   // 25 frames of 40 ticks
    const std::string refused = ".mid cannot be converted to a song: ";
    const std::string two = "two" + refused +
                            "it is a format 2 MIDI file (independent patterns, with no single time "
                            "line); formats 0 and 1 can be converted.";
    const std::string three =
        "three" + refused + "its format 3 is not a MIDI file format; formats 0 and 1 can be converted.";
    const std::string noDiv =
        "nodiv" + refused + "its division of 0 ticks per quarter note gives no time base.";
    const std::string frames = "frames" + refused +
                               "its time code of 32 frames per second is none of the standard rates (24, "
                               "25, 29.97 and 30).";
    const struct {
        const char* name;
        Bytes bytes;
        bool result;
        std::vector<std::string> quiet, loud;  // messages without and with showMessage
    } cases[] = {
        {"good.mid", good, true, {}, {}},
        {"head.mid", Bytes(good.begin(), good.begin() + 14), true, {}, {}},  // the header alone
        {"short.mid",
         Bytes(good.begin(), good.begin() + 13),
         false,
         {},
         {"short.mid is not a MIDI sound file"}},
        {"length.mid", badLength, false, {}, {"length.mid is not a MIDI sound file"}},
        {"text.mid",
         yaxtest::bytesOf("just some words here"),
         false,
         {},
         {"text.mid is not a MIDI sound file"}},
        {"zero.mid", format0, true, {}, {}},
        {"two.mid", format2, false, {two}, {two}},
        {"three.mid", format3, false, {three}, {three}},
        {"nodiv.mid", noDivision, false, {noDiv}, {noDiv}},
        {"frames.mid", oddFrames, false, {frames}, {frames}},
        {"timecode.mid", timeCode, true, {}, {}},
    };
    for (const auto& c : cases) {
        yaxtest::writeFile(dir.file(c.name), c.bytes);
        for (bool show : {false, true}) {
            RecordingReporter rec;
            EXPECT_EQ(IsMIDIFile(dir.file(c.name), show), c.result) << c.name;
            std::vector<std::string> expected;
            for (const std::string& t : show ? c.loud : c.quiet)
                expected.push_back(t.find(".mid ") != std::string::npos ? dir.path() + t : t);
            EXPECT_EQ(rec.texts(), expected) << c.name;
            for (const Message& m : rec.messages) EXPECT_EQ(m.kind, MessageKind::Information);
        }
    }
}

TEST(Midi, ReadsTracksReportsBadChunkTagsAndRefusesTruncatedFiles) {
    TempDir dir;
    Bytes file =
        midiFile({cat({Bytes{0x00}, endOfTrack()}), cat({Bytes{0x00, 0x90, 60, 1, 0x00}, endOfTrack()})}, 96);
    file[14 + 3] = 'X';          // first chunk tag "MTrX"
    file[14 + 8 + 4 + 1] = 'X';  // second chunk tag "MXrk"
    yaxtest::writeFile(dir.file("a.mid"), file);
    RecordingReporter rec;
    auto midi = TMIDFile::CreateFromFile(dir.file("a.mid"));
    EXPECT_EQ(rec.texts(), (std::vector<std::string>{"Error in chunk signature!, i = 0",
                                                     "Error in chunk signature!, i = 1"}));
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Plain);
    EXPECT_EQ(midi->Format, 1);
    EXPECT_EQ(midi->Division, 96);
    ASSERT_EQ(midi->Tracks.size(), 2u);
    EXPECT_EQ(midi->Tracks[1].Index, 1);
    EXPECT_EQ(midi->Tracks[1].Length, 8);

    yaxtest::writeFile(dir.file("cut.mid"), Bytes(file.begin(), file.end() - 2));
    EXPECT_THROW(TMIDFile::CreateFromFile(dir.file("cut.mid")), FileError);
    Bytes huge = file;
    huge[14 + 4] = 0x7F;  // first chunk claims about 2 GB
    yaxtest::writeFile(dir.file("huge.mid"), huge);
    EXPECT_THROW(TMIDFile::CreateFromFile(dir.file("huge.mid")), FileError);
}

TEST(Midi, WriteMIDIFileLayout) {
    TempDir dir;
    // Track 0 has an HMP delta of 300; track 1 uses running status (expanded in MIDI).
    THMPFile song = makeSong({cat({hmpDelta(300), {0x90, 60, 100}, hmpDelta(0), endOfTrack()}),
                              cat({hmpDelta(0), {0xC2, 5}, hmpDelta(10), {6}, hmpDelta(0), endOfTrack()}),
                              cat({hmpDelta(0), endOfTrack()})});
    WriteMIDIFile(dir.file("out.mid"), "YAX 1.0", song);
    Bytes out = yaxtest::readFile(dir.file("out.mid"));
    const Bytes head{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 0x78};
    ASSERT_GE(out.size(), 14u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 14), head);
    const Bytes first = cat({yaxtest::bytesOf("MTrk"),
                             {0, 0, 0, 18 + 9},
                             {0x00, 0xFF, 0x01, 0x07},
                             yaxtest::bytesOf("YAX 1.0"),
                             {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40},
                             {0x82, 0x2C, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00}});
    const Bytes second = cat(
        {yaxtest::bytesOf("MTrk"), {0, 0, 0, 10}, {0x00, 0xC2, 5, 0x0A, 0xC2, 6}, {0x00, 0xFF, 0x2F, 0x00}});
    const Bytes third = cat({yaxtest::bytesOf("MTrk"), {0, 0, 0, 4}, {0x00, 0xFF, 0x2F, 0x00}});
    EXPECT_EQ(out, cat({head, first, second, third}));
}

TEST(Midi, WriteMIDIFileSkipsInvalidStatusBytesAndCountsTheTracksItWrites) {
    RecordingReporter rec;
    // F4 is no message: it is read as the next HMP delta (0x74), and the time before it goes
    // to the note, so that no delta time stands without a message.
    THMPFile song = makeSong({cat({hmpDelta(5), {0xF4, 0x90, 60, 100}, hmpDelta(0), endOfTrack()})});
    Bytes out = MIDIBytes(song, "");
    EXPECT_EQ(Bytes(out.begin() + 22 + 11, out.end()), (Bytes{0x79, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00}));
    EXPECT_EQ(rec.texts(), std::vector<std::string>{"Unrecognized MIDI event!"});
    if (haveMido()) {
        TempDir dir;
        yaxtest::writeFile(dir.file("f4.mid"), out);
        auto r = python(
            "import sys, mido\nprint([(m.type, m.time) for m in mido.MidiFile(sys.argv[1]).tracks[0]])",
            {dir.file("f4.mid")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "[('text', 0), ('set_tempo', 0), ('note_on', 121), ('end_of_track', 0)]\n");
    }

    // A song header claiming more than the 64 tracks a song holds: the file says 64.
    THMPFile many = makeSong(std::vector<Bytes>(64, cat({hmpDelta(0), endOfTrack()})));
    many.setHeaderInt(hmp::kTrackCountOffset, 70);
    out = MIDIBytes(many, "");
    EXPECT_EQ(out[10], 0);
    EXPECT_EQ(out[11], 64);
    // A song without tracks still gets the chunk with the text and tempo.
    out = MIDIBytes(makeSong({}), "YAX 1.0");
    EXPECT_EQ(out[11], 1);
    EXPECT_EQ(out.size(), 14u + 8 + 18);
}

TEST(Midi, MidoReadsOurMIDIFilesAndFluidsynthRendersThem) {
    if (!haveMido()) GTEST_SKIP() << "python3-mido is not installed";
    TempDir dir;
    THMPFile song = makeSong(
        {cat({kNote, hmpDelta(0), endOfTrack()}),
         cat({hmpDelta(60), {0x91, 64, 90}, hmpDelta(240), {0x81, 64, 0}, hmpDelta(0), endOfTrack()})});
    WriteMIDIFile(dir.file("song.mid"), "YAX 1.0", song);
    auto r = python(R"(
import sys, mido
m = mido.MidiFile(sys.argv[1])
print(m.type, m.ticks_per_beat, len(m.tracks))
for msg in m.tracks[0][:2]:
    print(msg.type, getattr(msg, 'text', getattr(msg, 'tempo', '')), msg.time)
print(round(m.length, 3))
print(sum(1 for t in m.tracks for msg in t if msg.type == 'note_on'))
)",
                    {dir.file("song.mid")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1 120 2\ntext YAX 1.0 0\nset_tempo 1000000 0\n2.5\n2\n");

    const std::string soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!yaxtest::haveProgram("fluidsynth") || !fileExists(soundfont)) GTEST_SKIP() << "no fluidsynth";
    auto f = yaxtest::runProcess("fluidsynth", {"-ni", "-q", "-F", dir.file("song.wav"), "-r", "44100",
                                                soundfont, dir.file("song.mid")});
    ASSERT_EQ(f.exitCode, 0) << f.err;
    Bytes wav = yaxtest::readFile(dir.file("song.wav"));
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // 2.5 seconds of 16-bit stereo at least, and not all silence.
    EXPECT_GE(wav.size() - 44, 44100u * 4 * 2);
    bool sound = false;
    for (std::size_t i = 44; i < wav.size() && !sound; ++i) sound = wav[i] != 0;
    EXPECT_TRUE(sound);
}

TEST(Midi, TimingExample480) {
    TempDir dir;
    // Division 480, tempo 500,000, longest track 1920 ticks in uneven steps: 1/8 HMP tick each.
    const std::vector<std::uint32_t> deltas{100, 250, 333, 1237};
    Bytes notes;
    for (std::uint32_t d : deltas) notes = cat({notes, midiDelta(d), {0x90, 60, 100}});
    THMPFile song = convert(midiFile({cat({{0x00}, tempoEvent(500000), {0x00}, endOfTrack()}),
                                      cat({notes, {0x00}, endOfTrack()})},
                                     480),
                            dir);
    EXPECT_EQ(song.seconds(), 2);
    EXPECT_EQ(song.headerInt(hmp::kTiming1Offset), 120);
    EXPECT_EQ(song.headerInt(hmp::kTiming2Offset), 120);
    ASSERT_EQ(song.Tracks.size(), 2u);
    // S/T*H rounded: 100/1920*240 = 12.5 -> 12, 350 -> 43.75 -> 44, 683 -> 85.375 -> 85, 1920 -> 240.
    EXPECT_EQ(eventTimes(song.Tracks[1]), (std::vector<std::uint32_t>{12, 44, 85, 240, 240}));
    EXPECT_EQ(eventTimes(song.Tracks[0]), (std::vector<std::uint32_t>{0}));  // tempo dropped
}

TEST(Midi, TempoChoice) {
    TempDir dir;
    const Bytes note = cat({midiDelta(960), {0x90, 60, 100}, {0x00}, endOfTrack()});
    const struct {
        const char* what;
        std::vector<Bytes> tracks;
        std::int32_t tempo, seconds;
    } cases[] = {
        // Two tempos in different tracks: the last met counts for the whole file.
        {"last of two",
         {cat({{0x00}, tempoEvent(250000), {0x00}, endOfTrack()}), cat({{0x00}, tempoEvent(2000000), note})},
         2000000,
         8},
        // No Set Tempo at all: the MIDI default.
        {"none", {note}, 500000, 2},
    };
    for (const auto& c : cases) {
        yaxtest::writeFile(dir.file("t.mid"), midiFile(c.tracks, 240));
        auto midi = TMIDFile::CreateFromFile(dir.file("t.mid"));
        THMPFile song = ConvertMIDIToHMP(*midi);
        EXPECT_EQ(midi->Tempo, c.tempo) << c.what;
        EXPECT_EQ(song.seconds(), c.seconds) << c.what;
        EXPECT_EQ(eventTimes(song.Tracks.back()).front(), static_cast<std::uint32_t>(c.seconds * 120))
            << c.what;
    }
}

TEST(Midi, UntimeableDivisionsAreRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    for (std::uint16_t division : {std::uint16_t{0}, std::uint16_t{0xE028}}) {
        yaxtest::writeFile(dir.file("d.mid"),
                           midiFile({cat({{0x00, 0x90, 60, 1}, {0x00}, endOfTrack()})}, division));
        auto midi = TMIDFile::CreateFromFile(dir.file("d.mid"));
        try {
            WriteHMPFile(*midi, dir.file("d.hmp"));
            FAIL() << division;
        } catch (const FileError& e) {
            EXPECT_EQ(e.file(), dir.file("d.mid"));
            EXPECT_NE(e.reason().find(division == 0 ? "division of 0" : "32 frames per second"),
                      std::string::npos);
        }
        EXPECT_FALSE(fileExists(dir.file("d.hmp")));
    }
    // Bit 14 alone is a plain (large) count of ticks.
    EXPECT_EQ(
        convert(midiFile({cat({{0x00, 0x90, 60, 1}, {0x00}, endOfTrack()})}, 0x4000), dir).Tracks.size(), 1u);
}

TEST(Midi, TimeCodeDivisionsAreTimedBySecondsWhateverTheirSetTempo) {
    TempDir dir;
    // One note-off 3 seconds in; the Set Tempo does not apply to time-code files.
    const struct {
        std::uint16_t division;
        std::uint32_t ticks;  // 3 seconds (3.003 at 29.97)
        std::int32_t tempo;
        std::uint32_t hmpTicks;
    } cases[] = {
        {0xE828, 3 * 24 * 40, 1000000, 360},   // 24 frames of 40 ticks
        {0xE702, 3 * 25 * 2, 1000000, 360},    // 25 frames of 2 ticks
        {0xE364, 3 * 30 * 100, 1001000, 360},  // 29.97 frames of 100 ticks: 9000 ticks are 3.003 s
        {0xE250, 3 * 30 * 80, 1000000, 360},   // 30 frames of 80 ticks
    };
    for (const auto& c : cases) {
        Bytes track = cat({{0x00},
                           tempoEvent(250000),
                           {0x00, 0x90, 60, 100},
                           midiDelta(c.ticks),
                           {0x80, 60, 0},
                           {0x00},
                           endOfTrack()});
        THMPFile song = convert(midiFile({track}, c.division), dir);
        yaxtest::writeFile(dir.file("t.mid"), midiFile({track}, c.division));
        auto read = TMIDFile::CreateFromFile(dir.file("t.mid"));
        ConvertMIDIToHMP(*read);
        EXPECT_EQ(read->Tempo, c.tempo) << c.division;
        EXPECT_EQ(song.seconds(), 3) << c.division;
        EXPECT_EQ(eventTimes(song.Tracks[0]), (std::vector<std::uint32_t>{0, c.hmpTicks, c.hmpTicks}))
            << c.division;
    }
}

TEST(Midi, FormatZeroIsSplitIntoATempoTrackAndOneTrackPerChannel) {
    TempDir dir;
    // Channel 2 and channel 0 notes interleaved with a marker, running status across
    // channels' messages and a system-exclusive message, then the end 30 ticks after the last note.
    const Bytes single = cat({{0x00},
                              tempoEvent(1000000),             // t 0
                              {0x00, 0x92, 64, 90},            // t 0   ch 2 on
                              {0x0A, 0x90, 60, 100},           // t 10  ch 0 on
                              {0x05, 0xFF, 0x06, 0x01, 'A'},   // t 15  marker
                              {0x05, 62, 100},                 // t 20  ch 0 on (running status)
                              {0x0A, 0xF0, 0x02, 0x7E, 0xF7},  // t 30  sysex
                              {0x0A, 0x82, 64, 0},             // t 40  ch 2 off
                              {0x00, 0x80, 60, 0},             // t 40  ch 0 off
                              {0x14, 62, 0},                   // t 60  ch 0 off (running status)
                              {0x1E},
                              endOfTrack()});  // t 90
    yaxtest::writeFile(dir.file("zero.mid"), midiFile({single}, 120, 0));
    auto midi = TMIDFile::CreateFromFile(dir.file("zero.mid"));
    EXPECT_EQ(midi->Format, 1);
    ASSERT_EQ(midi->Tracks.size(), 3u);
    EXPECT_EQ(midi->TrackCount, 3);
    EXPECT_EQ(midi->Tracks[0].Data, cat({{0x00},
                                         tempoEvent(1000000),
                                         {0x0F, 0xFF, 0x06, 0x01, 'A'},
                                         {0x0F, 0xF0, 0x02, 0x7E, 0xF7},
                                         {0x3C},
                                         endOfTrack()}));
    EXPECT_EQ(midi->Tracks[1].Data, cat({{0x0A, 0x90, 60, 100},
                                         {0x0A, 0x90, 62, 100},
                                         {0x14, 0x80, 60, 0},
                                         {0x14, 0x80, 62, 0},
                                         {0x00},
                                         endOfTrack()}));
    EXPECT_EQ(midi->Tracks[2].Data, cat({{0x00, 0x92, 64, 90}, {0x28, 0x82, 64, 0}, {0x00}, endOfTrack()}));
    for (std::size_t i = 0; i < midi->Tracks.size(); ++i) {
        EXPECT_EQ(midi->Tracks[i].Index, static_cast<std::int32_t>(i));
        EXPECT_EQ(midi->Tracks[i].Length, static_cast<std::int32_t>(midi->Tracks[i].Data.size()));
    }
    // The notes keep their times through the conversion, as the marker no longer takes them along.
    THMPFile song = ConvertMIDIToHMP(*midi);
    EXPECT_EQ(eventTimes(song.Tracks[1]), (std::vector<std::uint32_t>{10, 20, 40, 60, 60}));
    EXPECT_EQ(eventTimes(song.Tracks[2]), (std::vector<std::uint32_t>{0, 40, 40}));
    // The tempo track keeps only its end, which its dropped messages moved 30 ticks earlier.
    EXPECT_EQ(eventTimes(song.Tracks[0]), (std::vector<std::uint32_t>{60}));
    EXPECT_EQ(song.seconds(), 0);  // 90 ticks
    EXPECT_EQ(song.Tracks[2].TrackNumber, 2);

    // A file of no events but its end, and one whose track count is 0, read as tempo track alone
    // and as nothing.
    yaxtest::writeFile(dir.file("empty.mid"), midiFile({cat({{0x00}, endOfTrack()})}, 120, 0));
    EXPECT_EQ(TMIDFile::CreateFromFile(dir.file("empty.mid"))->Tracks.size(), 1u);
    yaxtest::writeFile(dir.file("none.mid"), midiFile({}, 120, 0));
    EXPECT_EQ(TMIDFile::CreateFromFile(dir.file("none.mid"))->Tracks.size(), 0u);
}

TEST(Midi, ConversionDropsMetaAndSysexWithTheirTimesAndExpandsRunningStatus) {
    TempDir dir;
    RecordingReporter rec;
    // Division 120 and tempo 1,000,000: one MIDI tick is one HMP tick.
    const Bytes track = cat({{0x00},
                             tempoEvent(1000000),
                             {0x3C, 0xFF, 0x06, 0x01, 'M'},   // marker after 60 ticks: dropped with them
                             {0x00, 0x93, 60, 100},           // note-on on channel 3: the track number
                             {0x0A, 62, 90},                  // running-status note-on
                             {0x05, 0xF0, 0x02, 0x7E, 0xF7},  // sysex: dropped with its 5 ticks
                             {0x00, 0xC4, 7},                 // program change
                             {0x14, 8},                       // running-status program change
                             {0x01, 0xF4},                    // invalid status: reported, its delta kept
                             {0x00, 0x95, 40, 1},             // for the note; F4 00 is read as its delta
                             {0x1E},
                             endOfTrack()});
    THMPFile song = convert(midiFile({track, cat({{0x00, 0xB0, 7, 100, 0x00}, endOfTrack()})}, 120), dir);
    EXPECT_EQ(rec.texts(), std::vector<std::string>{"Unrecognized MIDI event!"});
    ASSERT_EQ(song.Tracks.size(), 2u);
    EXPECT_EQ(song.Tracks[0].Data, cat({{0x80, 0x93, 60, 100},
                                        {0x8A, 0x93, 62, 90},
                                        {0x80, 0xC4, 7},
                                        {0x94, 0xC4, 8},
                                        hmpDelta(1 + 0x3A00),
                                        {0x95, 40, 1},
                                        {0x9E},
                                        endOfTrack()}));
    EXPECT_EQ(song.Tracks[1].Data, cat({{0x80, 0xB0, 7, 100, 0x80}, endOfTrack()}));
    EXPECT_EQ(song.seconds(), (60 + 10 + 5 + 20 + 1 + 0x3A00 + 30) / 120);
    // The first explicit note-on decides; a track without note-ons gets 0 and sets no entry.
    EXPECT_EQ(song.Tracks[0].TrackNumber, 3);
    EXPECT_EQ(song.Tracks[1].TrackNumber, 0);
    for (int ch = 0; ch < 16; ++ch)
        EXPECT_EQ(song.headerInt(hmp::kChannelTableOffset + 4 * ch), ch == 3 ? 9 : 0) << ch;
    EXPECT_EQ(song.Tracks[0].ChunkNumber, 0);
    EXPECT_EQ(song.Tracks[1].ChunkNumber, 1);
    EXPECT_EQ(song.Tracks[0].ChunkLength, static_cast<std::int32_t>(12 + song.Tracks[0].Data.size()));
}

TEST(Midi, InvalidByteTimeGoesToTheEndOfTrackAndTheStatusToTheNextTrack) {
    TempDir dir;
    RecordingReporter rec;
    // Division 120 and tempo 1,000,000: one MIDI tick is one HMP tick. F4 10 is read as a delta.
    const Bytes track =
        cat({{0x00}, tempoEvent(1000000), {0x00, 0xB0, 7, 1}, {0x05, 0xF4}, {0x10}, endOfTrack()});
    // The next track opens with running status: the control change of the track before.
    THMPFile song = convert(midiFile({track, cat({{0x00, 8, 2}, {0x00}, endOfTrack()})}, 120), dir);
    EXPECT_EQ(rec.texts(), std::vector<std::string>{"Unrecognized MIDI event!"});
    EXPECT_EQ(song.Tracks[0].Data, cat({{0x80, 0xB0, 7, 1}, hmpDelta(5 + 0x3A10), endOfTrack()}));
    EXPECT_EQ(song.Tracks[1].Data, cat({{0x80, 0xB0, 8, 2}, {0x80}, endOfTrack()}));
}

TEST(Midi, WrittenHMPFileLayout) {
    TempDir dir;
    yaxtest::writeFile(
        dir.file("a.mid"),
        midiFile({cat({{0x00, 0x92, 60, 100, 0x81, 0x70, 0x82, 60, 0, 0x00}, endOfTrack()})}, 120));
    auto midi = TMIDFile::CreateFromFile(dir.file("a.mid"));
    WriteHMPFile(*midi, dir.file("a.hmp"));
    Bytes out = yaxtest::readFile(dir.file("a.hmp"));
    ASSERT_TRUE(IsHMPFile(dir.file("a.hmp"), false));
    auto song = THMPFile::CreateFromFile(dir.file("a.hmp"));
    EXPECT_EQ(std::string(out.begin(), out.begin() + 8), "HMIMIDIP");
    EXPECT_EQ(out.size(), static_cast<std::size_t>(song->headerInt(hmp::kFileLengthOffset)) + 400);
    EXPECT_EQ(song->headerInt(hmp::kFileLengthOffset), song->TotalLength);
    EXPECT_EQ(song->TotalLength, 776 + 12 + 12);
    EXPECT_EQ(song->trackCount(), 1);
    EXPECT_EQ(song->seconds(), 1);  // 240 ticks, 2 beats at the default 500,000
    for (std::size_t i = out.size() - 400; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    for (std::size_t i = 8; i < 32; ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(Midi, OnlyTheFirst64TracksAreConvertedAndCounted) {
    TempDir dir;
    std::vector<Bytes> tracks(70, cat({{0x00, 0x90, 60, 1, 0x00}, endOfTrack()}));
    THMPFile song = convert(midiFile(tracks, 120), dir);
    EXPECT_EQ(song.Tracks.size(), 64u);
    EXPECT_EQ(song.trackCount(), 64);
}

TEST(Midi, TrackSizeLimit) {
    TempDir dir;
    // A converted track beyond the old 64,000-byte buffer is written whole...
    auto track = [](std::size_t notes) {
        Bytes t;
        for (std::size_t i = 0; i < notes; ++i) t = cat({t, {0x00, 0x90, 60, 100}});
        return cat({t, {0x00}, endOfTrack()});
    };
    THMPFile big = convert(midiFile({track(16300)}, 120), dir);  // 4 * 16300 + 4 bytes
    EXPECT_EQ(big.Tracks[0].Data.size(), 65204u);
    EXPECT_EQ(big.Tracks[0].ChunkLength, 65216);
    // ...and one that the game's 16-bit sizes cannot hold (65,536 bytes, one too many) is refused.
    yaxtest::writeFile(dir.file("huge.mid"), midiFile({track(16383)}, 120));
    auto midi = TMIDFile::CreateFromFile(dir.file("huge.mid"));
    EXPECT_THROW(WriteHMPFile(*midi, dir.file("huge.hmp")), FileError);
    EXPECT_FALSE(fileExists(dir.file("huge.hmp")));
}

TEST(Midi, SongRoundTripThroughMIDIKeepsEveryChannelEvent) {
    TempDir dir;
    // Delta times of any size survive; running status is expanded; the text, tempo, sysex and
    // other meta messages go, each with its delta time.
    THMPFile song = makeSong({cat({hmpDelta(0),
                                   {0xFF, 0x03, 0x01, 'T'},
                                   hmpDelta(300),
                                   {0x91, 60, 100},
                                   hmpDelta(16384),
                                   {61, 90},
                                   hmpDelta(7),
                                   {0xF0, 0x01, 0xF7},
                                   hmpDelta(5),
                                   {0x81, 60, 0},
                                   hmpDelta(0),
                                   endOfTrack()}),
                              cat({hmpDelta(2), {0xC5, 3}, hmpDelta(0), endOfTrack()})},
                             0, {1, 5});
    WriteMIDIFile(dir.file("r.mid"), "", song);
    auto midi = TMIDFile::CreateFromFile(dir.file("r.mid"));
    THMPFile back = ConvertMIDIToHMP(*midi);
    ASSERT_EQ(back.Tracks.size(), 2u);
    EXPECT_EQ(back.Tracks[0].Data, cat({hmpDelta(300),
                                        {0x91, 60, 100},
                                        hmpDelta(16384),
                                        {0x91, 61, 90},
                                        hmpDelta(5),
                                        {0x81, 60, 0},
                                        hmpDelta(0),
                                        endOfTrack()}));
    EXPECT_EQ(back.Tracks[1].Data, cat({hmpDelta(2), {0xC5, 3}, hmpDelta(0), endOfTrack()}));
    EXPECT_EQ(back.Tracks[0].TrackNumber, 1);
    EXPECT_EQ(back.Tracks[1].TrackNumber, 0);
    EXPECT_EQ(back.seconds(), (300 + 16384 + 7 + 5) / 120);
}

// MIDI files made by other programs (mido, abc2midi) convert to HMP as described: meta and
// system-exclusive messages dropped with their delta times, running status expanded, times
// scaled by the last Set Tempo so that the longest track ends on the song's length.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "BinaryFile.h"
#include "FileError.h"
#include "Hog.h"
#include "Midi.h"
#include "Paths.h"
#include "Records.h"
#include "SongFixtures.h"

using namespace yax;
using namespace songtest;
using yaxtest::TempDir;

namespace {

// What the conversion must give, computed by mido from the MIDI file: the song length line,
// then one line per kept event: track, HMP tick, message bytes in hex.
const char* kExpectedConversion = R"(
import sys, mido
m = mido.MidiFile(sys.argv[1])
T = max(sum(msg.time for msg in t) for t in m.tracks)
tempos = [msg.tempo for t in m.tracks for msg in t if msg.type == 'set_tempo']
tempo = tempos[-1] if tempos else 500000
seconds = T / m.ticks_per_beat * tempo / 1000000.0
H = round(seconds * 120)
print(int(seconds), len(m.tracks))
for i, t in enumerate(m.tracks):
    S = 0
    for msg in t:
        if msg.type == 'sysex' or (msg.is_meta and msg.type != 'end_of_track'):
            continue
        S += msg.time
        tick = round(S / T * H) if S else 0
        data = bytes([0xFF, 0x2F, 0x00]) if msg.type == 'end_of_track' else bytes(msg.bytes())
        print(i, tick, data.hex())
)";

// Prints a song in the same text form as the expectation script, so both can be compared as plain
// strings. HMP stores times between events, while the script prints absolute times, so the deltas
// are summed per track, starting again at 0 for each. An end of track that falls on tick 0 of the
// first track gives the line "0 0 ff2f00".
std::string describe(const THMPFile& song) {
    std::string out = std::to_string(song.seconds()) + " " + std::to_string(song.trackCount()) + "\n";
    for (std::size_t i = 0; i < song.Tracks.size(); ++i) {
        // Starts at 0 for each track, so no track here can lean on a status byte left over from
        // the track before it.
        std::uint8_t status = 0;
        TrackWalker walker(song.Tracks[i].Data, DeltaCoding::Hmp, status);
        TrackEvent e;
        std::uint32_t tick = 0;
        while (walker.next(e)) {
            tick += e.delta;
            Bytes bytes;
            appendMessage(bytes, e, DeltaCoding::Hmp);
            std::string hex;
            // Two hex digits and the terminating zero that snprintf writes.
            char buf[3];
            for (std::uint8_t b : bytes) std::snprintf(buf, sizeof buf, "%02x", b), hex += buf;
            out += std::to_string(i) + " " + std::to_string(tick) + " " + hex + "\n";
        }
    }
    return out;
}

// Runs the script and the converter on the same file and compares their whole output, so a wrong
// length, track count, tick or message byte shows up as a differing line. A failed ASSERT returns
// from this helper alone; the calling test goes on with its next statement.
void expectConvertsAsMidoSays(const std::string& midiPath) {
    auto expected = python(kExpectedConversion, {midiPath});
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    ASSERT_TRUE(IsMIDIFile(midiPath, true));
    auto midi = TMIDFile::CreateFromFile(midiPath);
    EXPECT_EQ(describe(ConvertMIDIToHMP(*midi)), expected.out);
}

}  // namespace

// Track 2 is the longest with 5 + 2000 = 2005 ticks. At 384 ticks per quarter note and the last
// tempo of 650,000 that is 3.39 seconds, so the header says 3 and the song ends on HMP tick 407.
// In track 1 the marker and sysex take 50 + 33 ticks with them: the first note-off counts from
// tick 268 instead of 351 and lands on HMP tick 54.
TEST(MidiPeers, MidoFileWithRunningStatusTemposMetaAndSysex) {
    if (!haveMido()) GTEST_SKIP() << "python3-mido is not installed";
    TempDir dir;
    auto made = python(R"(
import sys, mido
m = mido.MidiFile(type=1, ticks_per_beat=384)
t0 = mido.MidiTrack([mido.MetaMessage('track_name', name='conductor', time=0),
                     mido.MetaMessage('set_tempo', tempo=400000, time=0),
                     mido.MetaMessage('time_signature', numerator=3, denominator=4, time=0),
                     mido.MetaMessage('set_tempo', tempo=650000, time=1000)])
t1 = mido.MidiTrack([mido.Message('program_change', channel=4, program=19, time=0),
                     mido.Message('note_on', channel=4, note=60, velocity=100, time=0),
                     mido.Message('note_on', channel=4, note=64, velocity=90, time=77),
                     mido.MetaMessage('marker', text='verse', time=50),
                     mido.Message('sysex', data=[0x7E, 0x7F, 0x09, 0x01], time=33),
                     mido.Message('note_off', channel=4, note=60, velocity=0, time=191),
                     mido.Message('note_off', channel=4, note=64, velocity=0, time=0),
                     mido.Message('control_change', channel=4, control=7, value=90, time=500),
                     mido.Message('pitchwheel', channel=4, pitch=1000, time=3)])
t2 = mido.MidiTrack([mido.Message('note_on', channel=9, note=36, velocity=120, time=5),
                     mido.Message('note_on', channel=9, note=36, velocity=0, time=2000)])
m.tracks.extend([t0, t1, t2])
m.save(sys.argv[1])
)",
                       {dir.file("mido.mid")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // mido stores running status: the second note-on has no status byte of its own.
    const Bytes bytes = yaxtest::readFile(dir.file("mido.mid"));
    // 0x4D is the delta of 77 ticks, followed directly by note 64 and velocity 90 with no 0x94
    // between them. If mido wrote that status byte, the file would not exercise running status and
    // the comparison below would prove less.
    const Bytes running{0x4D, 64, 90};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), running.begin(), running.end()), bytes.end());
    expectConvertsAsMidoSays(dir.file("mido.mid"));

    // The text comparison covers neither the tempo nor the track numbers and channel table, so the
    // file is converted once more to look at them. The tempo is read after the conversion has run.
    auto midi = TMIDFile::CreateFromFile(dir.file("mido.mid"));
    THMPFile song = ConvertMIDIToHMP(*midi);
    EXPECT_EQ(midi->Tempo, 650000);
    // The track number is the channel of the track's note-ons, not the track's position in the
    // file.
    EXPECT_EQ(song.Tracks[1].TrackNumber, 4);
    EXPECT_EQ(song.Tracks[2].TrackNumber, 9);
    // The channel table has one 4-byte entry per channel, so offsets 16 and 36 belong to channels
    // 4 and 9. The 9 stored there marks a channel in use and is not a channel number: channel 4
    // holds it too.
    EXPECT_EQ(song.headerInt(hmp::kChannelTableOffset + 16), 9);
    EXPECT_EQ(song.headerInt(hmp::kChannelTableOffset + 36), 9);
}

// Takes a format 0 file to HMP and back to MIDI, then compares the notes of both files by time.
// The script lists events from all tracks sorted as text, so splitting the single track by channel
// does not affect the comparison.
TEST(MidiPeers, MidoFormatZeroFilesKeepTheirNotesThroughTheSong) {
    if (!haveMido()) GTEST_SKIP() << "python3-mido is not installed";
    TempDir dir;
    // Two channels and a drum channel in one track with markers, a sysex and a program change
    // between the notes; at 480 ticks and 500,000 microseconds per quarter note one HMP tick is
    // 8 of its ticks, at 120 and 1,000,000 one.
    const char* kWrite = R"(
import sys, mido
tpb, tempo, scale = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
t = mido.MidiTrack([mido.MetaMessage('set_tempo', tempo=tempo, time=0),
                    mido.Message('program_change', channel=1, program=33, time=0)])
events = []
for i in range(24):
    ch = (0, 1, 9)[i % 3]
    events.append((i * 37 * scale, mido.Message('note_on', channel=ch, note=40 + i, velocity=60 + i)))
    events.append((i * 37 * scale + 50 * scale, mido.Message('note_off', channel=ch, note=40 + i, velocity=0)))
    if i % 5 == 0:
        events.append((i * 37 * scale + 3 * scale, mido.MetaMessage('marker', text='m%d' % i)))
    if i == 7:
        events.append((i * 37 * scale + 9 * scale, mido.Message('sysex', data=[0x7E, 0x7F, 0x09, 0x01])))
events.sort(key=lambda e: e[0])
now = 0
for tick, msg in events:
    t.append(msg.copy(time=tick - now))
    now = tick
m = mido.MidiFile(type=0, ticks_per_beat=tpb)
m.tracks.append(t)
m.save(sys.argv[1])
)";
    // Every note and program change with its time in HMP ticks (1/120 s), sorted.
    const char* kNotes = R"(
import sys, mido
m = mido.MidiFile(sys.argv[1])
out = []
tempo = 500000
for t in m.tracks:
    for msg in t:
        if msg.type == 'set_tempo':
            tempo = msg.tempo
for track in m.tracks:
    tick = 0
    for msg in track:
        tick += msg.time
        if msg.type in ('note_on', 'note_off', 'program_change'):
            hmp = tick * tempo * 120 / (m.ticks_per_beat * 1000000)
            out.append('%g %s' % (hmp, ' '.join('%02x' % b for b in msg.bytes())))
print('\n'.join(sorted(out)))
)";
    // The scale stretches the written times to match the time base, so both cases place their
    // events on the same whole HMP ticks and rounding cannot hide a shifted note. The last
    // note-off, for example, is at 23 * 37 + 50 = 901 in both.
    const struct { int ticksPerBeat, tempo, scale; } cases[] = {{120, 1000000, 1}, {480, 500000, 8}};
    for (const auto& c : cases) {
        const std::string in = dir.file("zero.mid"), out = dir.file("back.mid");
        auto made = python(
            kWrite, {in, std::to_string(c.ticksPerBeat), std::to_string(c.tempo), std::to_string(c.scale)});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // Bytes 8 and 9 hold the format, high byte first, after the 4-byte tag and 4-byte length.
        // Any other format would bypass the splitting that this test is about.
        ASSERT_EQ(yaxtest::readFile(in)[9], 0);  // format 0
        ASSERT_TRUE(IsMIDIFile(in, true));
        auto midi = TMIDFile::CreateFromFile(in);
        const THMPFile song = ConvertMIDIToHMP(*midi);
        EXPECT_EQ(song.trackCount(), 4);  // tempo track, channels 0, 1 and 9
        WriteMIDIFile(out, "YAX 1.0", song);
        // Each file is timed by its own tempo and division, so the two listings agree only if the
        // notes sound at the same moments, even where the raw tick counts differ.
        auto expected = python(kNotes, {in});
        auto got = python(kNotes, {out});
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        ASSERT_EQ(got.exitCode, 0) << got.err;
        // 24 note-ons, 24 note-offs and one program change, each on its own line. Without this
        // count, two empty listings would pass as equal.
        EXPECT_EQ(std::count(expected.out.begin(), expected.out.end(), '\n'), 49) << c.ticksPerBeat;
        EXPECT_EQ(got.out, expected.out) << c.ticksPerBeat;
    }
}

TEST(MidiPeers, Abc2midiFile) {
    if (!yaxtest::haveProgram("abc2midi") || !haveMido()) GTEST_SKIP() << "abc2midi or mido missing";
    TempDir dir;
    yaxtest::writeText(dir.file("tune.abc"),
                       "X:1\nT:Scale\nM:4/4\nL:1/8\nQ:1/4=100\nK:G\n"
                       "%%MIDI program 40\nGABc dedc|B2 G2 A4|]\n"
                       "V:2\n%%MIDI channel 3\nG,4 D,4|G,8|]\n");
    auto r = yaxtest::runProcess("abc2midi", {dir.file("tune.abc"), "-o", dir.file("tune.mid")});
    // Success is judged by the file being there, not by the exit code; the program's own output is
    // shown if it is missing.
    ASSERT_TRUE(fileExists(dir.file("tune.mid"))) << r.out << r.err;
    expectConvertsAsMidoSays(dir.file("tune.mid"));
}

namespace {

// A HOG holding one song entry, and its record pointing into it.
struct HogWithSong {
    std::string path;
    TMusic music;
};
// Builds the archive by hand: a 3-byte signature, a 13-byte name, a 32-bit data length and the
// song's bytes, which therefore start at offset 20. The record comes from reading the directory
// back, so it describes the file as the program sees it.
HogWithSong hogWithSong(const TempDir& dir, const THMPFile& song) {
    HogWithSong h;
    h.path = dir.file("songs.hog");
    Bytes hog = yaxtest::bytesOf("DHF");
    Bytes name(13, 0);
    // The name fills 10 of the 13 bytes; the rest stay zero and end the string.
    std::memcpy(name.data(), "song01.hmp", 10);
    Bytes data = song.toBytes();
    hog = cat({hog, name});
    yaxtest::appendInt32(hog, static_cast<std::int32_t>(data.size()));
    hog = cat({hog, data});
    yaxtest::writeFile(h.path, hog);
    HogDirectory d = ReadHogDirectory(h.path);
    // Copied out because the directory goes away on return. If no song was recognised, at() throws
    // and the test fails here.
    h.music = *d.songs.at(0);
    return h;
}

// Taken before and after an operation, two of these lists show whether it left a temporary file
// behind. They hold names only, so changed contents would go unnoticed.
std::vector<std::string> tempFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(privateTempDir()))
        names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

TEST(SongExport, SaveAsMIDIAndHMPFromTheHogOrFromMemory) {
    TempDir dir;
    THMPFile song = makeSong(
        {cat({hmpDelta(0), {0x92, 60, 100}, hmpDelta(300), {0x82, 60, 0}, hmpDelta(0), endOfTrack()})}, 2,
        {2});
    // Offset 8 is the entry of channel 2, the channel of the notes above.
    song.setHeaderInt(hmp::kChannelTableOffset + 8, 9);
    HogWithSong hog = hogWithSong(dir, song);
    // With no song in memory, the exports below have to fetch it from the HOG.
    ASSERT_FALSE(hog.music.Song);
    const auto before = tempFiles();

    SaveAsMIDI(hog.music, dir.file("a.mid"), hog.path);
    EXPECT_EQ(yaxtest::readFile(dir.file("a.mid")), MIDIBytes(song, "YAX 1.0"));
    SaveAsHMP(hog.music, dir.file("a.hmp"), hog.path);
    EXPECT_EQ(yaxtest::readFile(dir.file("a.hmp")), song.toBytes());  // our own songs survive exactly

    // A record holding its song in memory uses that song, not the HOG.
    TMusic changed = hog.music;
    // Differs from the song in the HOG, so the bytes written show which of the two was used. The
    // HOG path passed next names a file that does not exist.
    changed.Song = std::make_unique<THMPFile>(makeSong({cat({hmpDelta(1), endOfTrack()})}));
    SaveAsHMP(changed, dir.file("b.hmp"), dir.file("no such.hog"));
    EXPECT_EQ(yaxtest::readFile(dir.file("b.hmp")), changed.Song->toBytes());
    EXPECT_EQ(tempFiles(), before);  // "$$$.mid" is gone
    // Also catches stray files left beside the exports.
    EXPECT_TRUE(dir.list() == (std::vector<std::string>{"a.hmp", "a.mid", "b.hmp", "songs.hog"}));
}

TEST(SongExport, TemporaryFilesAreRemovedOnErrorsToo) {
    TempDir dir;
    HogWithSong hog = hogWithSong(dir, makeSong({cat({hmpDelta(0), endOfTrack()})}));
    // Taken once the HOG exists, so that only the calls under test can change the list.
    const auto before = tempFiles();
    // The target directory does not exist, so the output file cannot be created.
    EXPECT_THROW(SaveAsHMP(hog.music, dir.file("missing/dir/x.hmp"), hog.path), FileError);
    EXPECT_EQ(tempFiles(), before);

    // Replacing a song from a MIDI file goes through a temporary HMP file, removed afterwards.
    yaxtest::writeFile(dir.file("in.mid"), midiFile({cat({{0x00, 0x90, 60, 1, 0x78}, endOfTrack()})}, 120));
    auto replaced = ReadMIDIFileAsSong(dir.file("in.mid"));
    // At 120 ticks and 500,000 microseconds per quarter note, 0x78 = 120 ticks last half a second,
    // or 60 HMP ticks. That is 0x3C, and HMP sets the high bit on the last byte of a delta, giving
    // 0xBC; the delta of 0 becomes 0x80 likewise.
    EXPECT_EQ(replaced->Tracks.at(0).Data, cat({{0x80, 0x90, 60, 1, 0xBC}, endOfTrack()}));  // default tempo
    // The track itself is well formed; the division of 0 is what makes the conversion fail.
    yaxtest::writeFile(dir.file("bad.mid"), midiFile({cat({{0x00}, endOfTrack()})}, 0));
    EXPECT_THROW(ReadMIDIFileAsSong(dir.file("bad.mid")), FileError);
    // Covers both the successful and the refused replacement.
    EXPECT_EQ(tempFiles(), before);
}

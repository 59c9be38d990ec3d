// The tempo map of MIDI bytes: milliseconds and ticks both ways across tempo changes in any
// track, the default tempo, and bytes that are no MIDI file or are cut short.
#include <gtest/gtest.h>

#include "MidiTiming.h"
#include "SongFixtures.h"

using namespace yax;
using namespace songtest;

namespace {

// Track 0 sets one quarter note a second at tick 0; track 1 halves it at tick 120 and ends
// its note at tick 360: 1 s for the first 120 ticks, 1 s for the next 240.
Bytes twoTempos() {
    const Bytes tempoTrack = cat({midiDelta(0), tempoEvent(1000000), midiDelta(0), endOfTrack()});
    const Bytes notes = cat({midiDelta(0),
                             {0x90, 60, 100},
                             midiDelta(120),
                             tempoEvent(500000),
                             midiDelta(240),
                             {0x80, 60, 64},
                             midiDelta(0),
                             endOfTrack()});
    return midiFile({tempoTrack, notes}, 120);
}

}  // namespace

TEST(MidiTiming, ConvertsBothWaysAcrossTempoChanges) {
    const MidiTiming timing = midiTiming(twoTempos());
    ASSERT_TRUE(timing.timed());
    EXPECT_EQ(timing.totalTicks, 360u);
    EXPECT_EQ(timing.lengthMs(), 2000);
    const struct {
        double ms;
        std::uint64_t tick;
    } points[] = {{0, 0}, {500, 60}, {1000, 120}, {1500, 240}, {2000, 360}};
    for (const auto& p : points) {
        EXPECT_EQ(timing.tickAt(p.ms), p.tick) << p.ms;
        EXPECT_DOUBLE_EQ(timing.msAt(p.tick), p.ms) << p.tick;
    }
    // Outside the song: its ends.
    EXPECT_EQ(timing.tickAt(-5), 0u);
    EXPECT_EQ(timing.tickAt(99999), 360u);
}

TEST(MidiTiming, WithoutATempoTheDefaultHolds) {
    const MidiTiming timing =
        midiTiming(midiFile({cat({midiDelta(240), {0x90, 60, 100}, midiDelta(0), endOfTrack()})}, 120));
    EXPECT_EQ(timing.lengthMs(), 1000);  // 240 ticks at 120 a half second
    EXPECT_EQ(timing.tickAt(250), 60u);
}

TEST(MidiTiming, UntimedAndDamagedBytesReadNothingOutside) {
    Bytes smpte = twoTempos();
    smpte[12] = 0xE7;  // 25 frames a second, 40 ticks a frame
    Bytes cut = twoTempos();
    cut.resize(cut.size() - 5);  // the second track's length now reaches past the end
    Bytes noMidi = yaxtest::bytesOf("RIFF....WAVEfmt ");
    for (const Bytes& bad : {Bytes{}, noMidi, smpte}) {
        const MidiTiming timing = midiTiming(bad);
        EXPECT_FALSE(timing.timed());
        EXPECT_EQ(timing.lengthMs(), -1);
        EXPECT_EQ(timing.tickAt(1000), 0u);
    }
    const MidiTiming timing = midiTiming(cut);
    ASSERT_TRUE(timing.timed());
    EXPECT_EQ(timing.totalTicks, 120u);  // the tempo change is read, the note's end is not
    EXPECT_EQ(timing.changes.size(), 2u);
}

// mido, reading the same file, finds the same length.
TEST(MidiTiming, AgreesWithMido) {
    yaxtest::TempDir dir;
    const std::string path = dir.file("tempos.mid");
    yaxtest::writeFile(path, twoTempos());
    const auto result =
        python("import sys, mido\nprint(round(mido.MidiFile(sys.argv[1]).length * 1000))", {path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(std::stoll(result.out), midiTiming(twoTempos()).lengthMs());
}

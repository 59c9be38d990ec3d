// WildMIDI knows the game's song format: it must load the HMP files we write, find the length
// our header states, and its own HMP-to-MIDI conversion must give the notes ours gives.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BinaryFile.h"
#include "Midi.h"
#include "MusicVolume.h"
#include "SongFixtures.h"

#ifdef YAX_HAVE_WILDMIDI
#include <wildmidi_lib.h>
#endif

using namespace yax;
using namespace songtest;
using yaxtest::TempDir;

namespace {

constexpr unsigned kRate = 44100;

// Two tracks on two channels, 7.5 seconds at division 96 and 600,000 microseconds per beat;
// running status, a controller, a program change and meta messages along the way. Both tracks
// end together: WildMIDI's MIDI output loses the time between one track's end and the next
// event of a longer track.
Bytes fixtureMidi() {
    Bytes lead = cat({{0x00, 0xFF, 0x03, 0x04, 'l', 'e', 'a', 'd'}, {0x00, 0xC1, 24}});
    for (int i = 0; i < 12; ++i)
        lead = cat({lead,
                    midiDelta(i ? 20 : 0),
                    {0x91, static_cast<std::uint8_t>(60 + i), 100},
                    midiDelta(40),
                    {static_cast<std::uint8_t>(60 + i), 0}});  // note-off as running note-on
    lead = cat({lead, midiDelta(240), {0xB1, 7, 90}, midiDelta(260), endOfTrack()});
    Bytes bass = cat({{0x00}, tempoEvent(600000), {0x00, 0x92, 36, 110}});
    bass = cat({bass, midiDelta(1200), {0x82, 36, 64}, midiDelta(0), endOfTrack()});
    return midiFile({lead, bass}, 96);
}

const char* kNoteList = R"(
import sys, mido
now = 0.0
for msg in mido.MidiFile(sys.argv[1]):
    now += msg.time
    if msg.type in ('note_on', 'note_off'):
        on = msg.type == 'note_on' and msg.velocity > 0
        print('%.2f %s %d %d %d' % (now, 'on' if on else 'off', msg.channel, msg.note, msg.velocity if on else 0))
)";

#ifdef YAX_HAVE_WILDMIDI
bool initWildMidi() {
    std::string config = "/etc/wildmidi/wildmidi.cfg";
    if (!fileExists(config)) config = "/etc/timidity/freepats.cfg";
    return WildMidi_Init(config.c_str(), kRate, 0) == 0;
}
#endif

}  // namespace

TEST(WildMidi, LoadsOurHMPFilesWithTheirLengthAndNotes) {
#ifndef YAX_HAVE_WILDMIDI
    GTEST_SKIP() << "WildMIDI is not installed";
#else
    ASSERT_TRUE(initWildMidi()) << WildMidi_GetError();
    TempDir dir;
    yaxtest::writeFile(dir.file("in.mid"), fixtureMidi());
    auto midi = TMIDFile::CreateFromFile(dir.file("in.mid"));
    WriteHMPFile(*midi, dir.file("song.hmp"));
    auto song = THMPFile::CreateFromFile(dir.file("song.hmp"));
    EXPECT_EQ(song->seconds(), 7);

    void* handle = WildMidi_Open(dir.file("song.hmp").c_str());
    ASSERT_NE(handle, nullptr) << WildMidi_GetError();
    const _WM_Info* info = WildMidi_GetInfo(handle);
    ASSERT_NE(info, nullptr);
    const double length = static_cast<double>(info->approx_total_samples) / kRate;
    EXPECT_NEAR(length, 7.5, 0.05);
    EXPECT_EQ(static_cast<int>(length), song->seconds());

    std::int8_t* converted = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(WildMidi_GetMidiOutput(handle, &converted, &size), 0) << WildMidi_GetError();
    yaxtest::writeFile(dir.file("wildmidi.mid"), Bytes(converted, converted + size));
    std::free(converted);
    WildMidi_Close(handle);
    WildMidi_Shutdown();

    if (!haveMido()) GTEST_SKIP() << "python3-mido is not installed";
    WriteMIDIFile(dir.file("ours.mid"), "YAX 1.0", *song);
    auto theirs = python(kNoteList, {dir.file("wildmidi.mid")});
    auto ours = python(kNoteList, {dir.file("ours.mid")});
    ASSERT_EQ(theirs.exitCode, 0) << theirs.err;
    ASSERT_EQ(ours.exitCode, 0) << ours.err;
    EXPECT_EQ(std::count(ours.out.begin(), ours.out.end(), '\n'), 26);
    EXPECT_EQ(theirs.out, ours.out);
#endif
}

// A byte where no message can start is skipped, its time given to the next message: the songs
// written around it must still load.
TEST(WildMidi, LoadsSongsWrittenAroundInvalidStatusBytes) {
#ifndef YAX_HAVE_WILDMIDI
    GTEST_SKIP() << "WildMIDI is not installed";
#else
    ASSERT_TRUE(initWildMidi()) << WildMidi_GetError();
    yaxtest::RecordingReporter rec;
    TempDir dir;
    // MIDI: F4 00 is read as the note's delta time. HMP: F4 is read as the note's delta time.
    yaxtest::writeFile(
        dir.file("in.mid"),
        midiFile({cat({{0x00, 0xF4, 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00}, endOfTrack()})}, 120));
    auto midi = TMIDFile::CreateFromFile(dir.file("in.mid"));
    WriteHMPFile(*midi, dir.file("converted.hmp"));
    THMPFile song = makeSong(
        {cat({hmpDelta(2), {0xF4, 0x90, 60, 100}, hmpDelta(96), {0x80, 60, 0}, hmpDelta(0), endOfTrack()})},
        1);
    yaxtest::writeFile(dir.file("scaled.hmp"), ScaleVelocities(song, 100)->toBytes());
    for (const char* name : {"converted.hmp", "scaled.hmp"}) {
        void* handle = WildMidi_Open(dir.file(name).c_str());
        EXPECT_NE(handle, nullptr) << name << ": " << WildMidi_GetError();
        if (handle) WildMidi_Close(handle);
    }
    WildMidi_Shutdown();
    EXPECT_EQ(rec.texts(), std::vector<std::string>(2, "Unrecognized MIDI event!"));
#endif
}

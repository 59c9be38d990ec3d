/*
 * Feeds small hand-built tracks to TrackWalker and checks the events it splits them into, for both
 * the HMP and the MIDI way of writing numbers. The delta readers and writers are tested first on
 * their own. Whole tracks then go through one helper that collects events until next() returns
 * false, except in the last test, which steps the walker by hand. The running status belongs to
 * the caller and is passed by reference, so it outlives a walker and can carry into another track.
 */
#include <gtest/gtest.h>

#include "SongFixtures.h"
#include "TrackWalker.h"

using namespace yax;
using namespace songtest;

// Both forms split a value into groups of 7 bits, but in opposite order. For 300 = 2 x 128 + 44,
// HMP puts the low group first and sets the high bit on the last byte (2C 82), while MIDI puts the
// high group first and sets the bit on each byte but the last (82 2C).
TEST(TrackWalker, DeltaTimesInBothEncodings) {
    struct Case {
        std::uint32_t value;
        Bytes hmp, midi;
    } cases[] = {
        {0, {0x80}, {0x00}},
        {1, {0x81}, {0x01}},
        {127, {0xFF}, {0x7F}},
        {128, {0x00, 0x81}, {0x81, 0x00}},
        {300, {0x2C, 0x82}, {0x82, 0x2C}},
        {16384, {0x00, 0x00, 0x81}, {0x81, 0x80, 0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hmpDelta(c.value), c.hmp) << c.value;
        EXPECT_EQ(midiDelta(c.value), c.midi) << c.value;
        std::uint32_t v = 0;
        std::size_t pos = 0;
        ASSERT_TRUE(readMidiDelta(c.midi, pos, v));
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(pos, c.midi.size());
    }
    // Longer forms than needed are accepted.
    std::uint32_t v = 0;
    std::size_t pos = 0;
    const Bytes longZero{0x00, 0x00, 0x80};
    ASSERT_TRUE(readHmpDelta(longZero, pos, v));
    EXPECT_EQ(v, 0u);
}

namespace {
struct Walked {
    std::vector<TrackEvent> events;
    bool truncated = false;
};
// The status is both input and output. truncated() is asked after the loop, because next()
// returning false does not tell a normal end from a cut event.
Walked walk(const Bytes& data, DeltaCoding coding, std::uint8_t& status, const std::string& label = "") {
    Walked w;
    TrackWalker walker(data, coding, status, label);
    TrackEvent e;
    while (walker.next(e)) w.events.push_back(e);
    w.truncated = walker.truncated();
    return w;
}
}  // namespace

TEST(TrackWalker, MessageLengthsAndRunningStatusAcrossTracks) {
    // note-on, running-status note-on, program change, running-status program change, pitch bend,
    // sysex, meta, escaped sysex
    const Bytes track{0x00, 0x93, 60,   100,  0x05, 62,   90, 0x00, 0xC1, 7,    0x00, 8,    0x00, 0xE2, 0,
                      64,   0x00, 0xF0, 0x02, 0x7E, 0xF7, 0,  0xFF, 0x06, 0x01, 'M',  0x00, 0xF7, 0x01, 0x42};
    std::uint8_t status = 0;
    Walked w = walk(track, DeltaCoding::Midi, status);
    ASSERT_EQ(w.events.size(), 8u);
    EXPECT_FALSE(w.truncated);
    EXPECT_EQ(w.events[1].delta, 5u);
    EXPECT_TRUE(w.events[1].runningStatus);
    EXPECT_EQ(w.events[1].status, 0x93);
    EXPECT_EQ(w.events[1].payload.size(), 2u);
    EXPECT_TRUE(w.events[3].runningStatus);
    EXPECT_EQ(w.events[3].status, 0xC1);
    EXPECT_EQ(w.events[3].payload.size(), 1u);
    EXPECT_EQ(w.events[5].kind, EventKind::SysEx);
    EXPECT_EQ(w.events[5].message.size(), 4u);
    EXPECT_EQ(w.events[6].kind, EventKind::Meta);
    EXPECT_EQ(w.events[6].metaType, 0x06);
    EXPECT_EQ(w.events[7].kind, EventKind::SysEx);
    EXPECT_EQ(w.events[7].status, 0xF7);
    EXPECT_EQ(w.events[7].message.size(), 3u);
    Bytes expanded;
    // This event came from the bytes 00 08 without a status of its own; writing it must put C1
    // back in front.
    appendMessage(expanded, w.events[3], DeltaCoding::Hmp);
    EXPECT_EQ(expanded, (Bytes{0xC1, 8}));

    // The remembered status carries into the next track.
    EXPECT_EQ(status, 0xE2);
    // Bytes 1 and 2 have no status in this track, so they become pitch bend data under the E2 left
    // by the first walk.
    Walked next = walk(Bytes{0x00, 1, 2}, DeltaCoding::Midi, status);
    ASSERT_EQ(next.events.size(), 1u);
    EXPECT_EQ(next.events[0].status, 0xE2);
}

TEST(TrackWalker, InvalidStatusIsReportedAndItsByteReadAsTheNextDelta) {
    std::uint8_t status = 0;
    for (std::uint8_t invalid : {0xF1, 0xF4, 0xFE}) {
        yaxtest::RecordingReporter rec;
        // HMP: delta 0, the invalid byte (read next as an HMP delta, F4 giving 0x74), note-on.
        const Bytes hmp{0x80, invalid, 0x90, 60, 100};
        // A walk leaves 0x90 here from its note-on, so each case has to start from no status
        // again.
        status = 0;
        Walked w = walk(hmp, DeltaCoding::Hmp, status, "track 0 of x");
        ASSERT_EQ(w.events.size(), 2u) << int{invalid};
        EXPECT_EQ(w.events[0].kind, EventKind::Invalid);
        // HMP ends a delta at the first byte with the high bit set, so F1 alone gives 0x71 and FE
        // gives 0x7E.
        EXPECT_EQ(w.events[1].delta, invalid & 0x7Fu);
        EXPECT_EQ(w.events[1].status, 0x90);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].text, "Unrecognized MIDI event!");
        EXPECT_EQ(rec.messages[0].kind, MessageKind::Plain);
    }

    // A data byte before any status has nothing to repeat: treated the same way.
    status = 0;
    Walked none = walk(Bytes{0x00, 0x40, 0x90, 60, 1}, DeltaCoding::Midi, status, "t");
    ASSERT_EQ(none.events.size(), 2u);
    EXPECT_EQ(none.events[0].kind, EventKind::Invalid);
    EXPECT_EQ(none.events[1].delta, 0x40u);
}

TEST(TrackWalker, DataEndingInsideAnEventEndTheWalkWithAMessage) {
    const struct {
        const char* what;
        DeltaCoding coding;
        Bytes data;
        // Events that are whole before the cut. In "meta length" the bytes FF 61 ask for 127 x 128
        // + 97 = 16353 bytes and none follow, so even the first event does not count.
        std::size_t complete;
    } cases[] = {
        {"HMP delta", DeltaCoding::Hmp, {0x80, 0x90, 60, 1, 0x00, 0x01}, 1},
        {"MIDI delta", DeltaCoding::Midi, {0x00, 0x90, 60, 1, 0x81}, 1},
        {"no message", DeltaCoding::Midi, {0x00, 0x90, 60, 1, 0x00}, 1},
        {"channel data", DeltaCoding::Midi, {0x00, 0x90, 60, 1, 0x00, 0x90, 60}, 1},
        {"running status data", DeltaCoding::Midi, {0x00, 0xC0, 1, 0x00}, 1},
        {"meta head", DeltaCoding::Midi, {0x00, 0xFF, 0x01}, 0},
        {"meta length", DeltaCoding::Midi, {0x00, 0xFF, 0x01, 0xFF, 'a'}, 0},
        {"sysex length", DeltaCoding::Hmp, {0x80, 0xF0, 0x05, 1, 2}, 0},
    };
    for (const auto& c : cases) {
        yaxtest::RecordingReporter rec;
        std::uint8_t status = 0;
        Walked w = walk(c.data, c.coding, status, "track 2 of x.mid");
        EXPECT_TRUE(w.truncated) << c.what;
        EXPECT_EQ(w.events.size(), c.complete) << c.what;
        ASSERT_EQ(rec.messages.size(), 1u) << c.what;
        EXPECT_EQ(rec.messages[0].kind, MessageKind::Plain);
        EXPECT_EQ(rec.messages[0].text,
                  "The data of track 2 of x.mid end inside an event; the rest is ignored.");
        // Without a label the walk is silent.
        Walked silent = walk(c.data, c.coding, status);
        EXPECT_TRUE(silent.truncated);
        EXPECT_EQ(rec.messages.size(), 1u);
    }
}

TEST(TrackWalker, LongMetaAndSysExLengthsFollowTheEncodingOfTheData) {
    // In MIDI data a text of 200 bytes has the length 81 48; in HMP data a length is one byte.
    Bytes midi{0x00, 0xFF, 0x01, 0x81, 0x48};
    midi.insert(midi.end(), 200, 'a');
    midi.insert(midi.end(), {0x00, 0x90, 0x3C, 0x40});
    std::uint8_t running = 0;
    TrackWalker walker(midi, DeltaCoding::Midi, running);
    TrackEvent text, note;
    ASSERT_TRUE(walker.next(text));
    EXPECT_EQ(text.kind, EventKind::Meta);
    EXPECT_EQ(text.payload.size(), 200u);
    ASSERT_TRUE(walker.next(note));
    EXPECT_EQ(note.kind, EventKind::Channel);
    EXPECT_EQ(note.status, 0x90);
    EXPECT_FALSE(walker.next(note));
    EXPECT_FALSE(walker.truncated());

    Bytes written;
    appendMessage(written, text, DeltaCoding::Midi);
    // Leaves out the delta byte, which appendMessage does not write, and stops after 4 head bytes
    // and 200 characters, just before the note.
    EXPECT_EQ(written, Bytes(midi.begin() + 1, midi.begin() + 205));

    // 130 is 0x82: a complete length in HMP, though in MIDI its high bit would announce another
    // byte.
    Bytes hmp{0x80, 0xF0, 130};
    hmp.insert(hmp.end(), 130, 0x11);
    running = 0;
    TrackWalker hmpWalker(hmp, DeltaCoding::Hmp, running);
    TrackEvent sysex;
    ASSERT_TRUE(hmpWalker.next(sysex));
    EXPECT_EQ(sysex.payload.size(), 130u);
    Bytes asMidi;
    appendMessage(asMidi, sysex, DeltaCoding::Midi);
    ASSERT_GE(asMidi.size(), 3u);
    // In MIDI 130 = 1 x 128 + 2 takes two bytes, 81 02, so the head grows from 2 bytes to 3.
    EXPECT_EQ(Bytes(asMidi.begin(), asMidi.begin() + 3), (Bytes{0xF0, 0x81, 0x02}));
    EXPECT_EQ(asMidi.size(), 3u + 130u);
}

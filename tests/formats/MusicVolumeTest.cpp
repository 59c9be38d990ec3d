#include <gtest/gtest.h>

#include "Hog.h"
#include "MusicVolume.h"
#include "Records.h"
#include "SongFixtures.h"

using namespace yax;
using namespace songtest;
using yaxtest::RecordingReporter;
using yaxtest::TempDir;

namespace {

// Note-on, note-off (with a release velocity), channel volume, aftertouch, program change,
// pitch bend, sysex and meta, all with shortest delta forms and explicit status bytes.
Bytes trackWithVelocities(std::uint8_t on, std::uint8_t off) {
    return cat({hmpDelta(0),
                {0x90, 60, on},
                hmpDelta(300),
                {0x80, 60, off},
                hmpDelta(0),
                {0xB0, 7, 100},
                hmpDelta(1),
                {0xA0, 60, 90},
                hmpDelta(0),
                {0xC0, 100},
                hmpDelta(2),
                {0xE0, 0, 100},
                hmpDelta(0),
                {0xF0, 0x02, 0x7E, 0xF7},
                hmpDelta(0),
                {0xFF, 0x01, 0x01, 'x'},
                hmpDelta(0),
                endOfTrack()});
}

}  // namespace

TEST(MusicVolume, ScalesNoteVelocitiesOnly) {
    const struct {
        std::uint16_t percent;
        std::uint8_t on, off, scaledOn, scaledOff;
    } cases[] = {
        {300, 50, 30, 127, 90},  // 150 is clipped
        {50, 1, 127, 0, 63},     // velocity 1 becomes a note-on of velocity 0
        {100, 77, 64, 77, 64},
        {1, 99, 127, 0, 1},
    };
    for (const auto& c : cases) {
        RecordingReporter rec;
        THMPFile song =
            makeSong({trackWithVelocities(c.on, c.off), trackWithVelocities(c.off, c.on)}, 2, {0, 5});
        song.Tracks[1].ChunkNumber = 7;
        auto scaled = ScaleVelocities(song, c.percent);
        EXPECT_EQ(scaled->Tracks[0].Data, trackWithVelocities(c.scaledOn, c.scaledOff)) << c.percent;
        EXPECT_EQ(scaled->Tracks[1].Data, trackWithVelocities(c.scaledOff, c.scaledOn)) << c.percent;
        // Same sizes: header, chunk fields and total length stay as they were.
        EXPECT_EQ(scaled->Header, song.Header);
        EXPECT_EQ(scaled->TotalLength, song.TotalLength);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(scaled->Tracks[i].ChunkNumber, song.Tracks[i].ChunkNumber);
            EXPECT_EQ(scaled->Tracks[i].ChunkLength, song.Tracks[i].ChunkLength);
            EXPECT_EQ(scaled->Tracks[i].TrackNumber, song.Tracks[i].TrackNumber);
        }
        EXPECT_TRUE(rec.messages.empty());
    }
}

TEST(MusicVolume, NewTracksAreSizedToWhatWasWritten) {
    RecordingReporter rec;
    // Longer delta forms than needed shrink; running status grows (and is not scaled), also at the
    // start of a track, from the status the track before left.
    const Bytes longForms =
        cat({{0x00, 0x80}, {0x90, 60, 100}, {0x2C, 0x02, 0x80}, {0x80, 60, 100}, hmpDelta(0), endOfTrack()});
    const Bytes running =
        cat({hmpDelta(0), {0x91, 60, 100}, hmpDelta(10), {62, 100}, hmpDelta(0), endOfTrack()});
    const Bytes carried = cat({hmpDelta(0), {63, 100}, hmpDelta(0), endOfTrack()});
    THMPFile song = makeSong({longForms, running, carried}, 3);
    song.setHeaderInt(hmp::kFileLengthOffset, song.TotalLength + 7);  // a source whose field says more
    auto scaled = ScaleVelocities(song, 50);

    EXPECT_EQ(scaled->Tracks[0].Data,
              cat({hmpDelta(0), {0x90, 60, 50}, hmpDelta(300), {0x80, 60, 50}, hmpDelta(0), endOfTrack()}));
    EXPECT_EQ(scaled->Tracks[1].Data,
              cat({hmpDelta(0), {0x91, 60, 50}, hmpDelta(10), {0x91, 62, 100}, hmpDelta(0), endOfTrack()}));
    EXPECT_EQ(scaled->Tracks[2].Data, cat({hmpDelta(0), {0x91, 63, 100}, hmpDelta(0), endOfTrack()}));
    EXPECT_EQ(rec.texts(), std::vector<std::string>(2, "Running status in HMP file! (strange...?)"));
    EXPECT_EQ(rec.messages[0].kind, MessageKind::Plain);
    std::int32_t total = 776;
    for (const HmpTrack& t : scaled->Tracks) {
        EXPECT_EQ(t.ChunkLength, static_cast<std::int32_t>(12 + t.Data.size()));
        total += t.ChunkLength;
    }
    EXPECT_EQ(scaled->TotalLength, total);
    EXPECT_EQ(scaled->headerInt(hmp::kFileLengthOffset), total + 7);
    EXPECT_EQ(scaled->seconds(), 3);
    EXPECT_EQ(scaled->toBytes().size(), static_cast<std::size_t>(total) + 400);
}

TEST(MusicVolume, InvalidBytesAndTruncatedTracksAreReportedAndSkipped) {
    RecordingReporter rec;
    THMPFile song = makeSong({cat({hmpDelta(3), {0xF4, 0xF5}, {0x90, 60, 100}, hmpDelta(0), {0x90, 61}})});
    auto scaled = ScaleVelocities(song, 200);
    // F4 is read as the delta time 0x74 before F5, F5 as the delta time 0x75 of the note, which
    // also gets the times before F4 and F5; the cut-off note at the end is dropped.
    EXPECT_EQ(scaled->Tracks[0].Data, cat({hmpDelta(3 + 0x74 + 0x75), {0x90, 60, 127}}));
    // One report per track for the first bad byte, one for how many more there were.
    EXPECT_EQ(rec.texts(), (std::vector<std::string>{
                               "Unrecognized MIDI event!", "Unrecognized MIDI event! (1 more in track 0 of the song)",
                               "The data of track 0 of the song end inside an event; the rest is ignored."}));
}

TEST(MusicVolume, ScaledSongLeavesTheRecordAlone) {
    TempDir dir;
    THMPFile song = makeSong({trackWithVelocities(60, 40)}, 2);
    Bytes hog = cat({yaxtest::bytesOf("DHF"), yaxtest::bytesOf("song01.hmq"), Bytes(3, 0)});
    const Bytes data = song.toBytes();
    yaxtest::appendInt32(hog, static_cast<std::int32_t>(data.size()));
    yaxtest::writeFile(dir.file("a.hog"), cat({hog, data}));
    HogDirectory d = ReadHogDirectory(dir.file("a.hog"));
    TMusic& music = *d.songs.at(0);

    auto fromHog = ScaledSong(music, 150, dir.file("a.hog"));
    EXPECT_EQ(fromHog->Tracks[0].Data, trackWithVelocities(90, 60));
    EXPECT_FALSE(music.Song);

    music.Song = std::make_unique<THMPFile>(makeSong({trackWithVelocities(20, 10)}));
    auto fromMemory = ScaledSong(music, 300, dir.file("a.hog"));
    EXPECT_EQ(fromMemory->Tracks[0].Data, trackWithVelocities(60, 30));
    EXPECT_EQ(music.Song->Tracks[0].Data, trackWithVelocities(20, 10));
}

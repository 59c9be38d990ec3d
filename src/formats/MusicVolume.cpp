#include "MusicVolume.h"

#include <algorithm>

#include "Midi.h"
#include "Records.h"
#include "Reporter.h"
#include "TrackWalker.h"

namespace yax {

std::unique_ptr<THMPFile> ScaleVelocities(const THMPFile& song, std::uint16_t percent) {
    auto scaled = std::make_unique<THMPFile>();
    scaled->Header = song.Header;
    scaled->TotalLength = static_cast<std::int32_t>(kHmpHeaderSize);
    std::uint8_t runningStatus = 0;  // carries over from track to track
    for (std::size_t i = 0; i < song.Tracks.size(); ++i) {
        const HmpTrack& source = song.Tracks[i];
        HmpTrack track;
        track.ChunkNumber = source.ChunkNumber;
        track.TrackNumber = source.TrackNumber;
        track.Data.reserve(source.Data.size());
        TrackWalker walker(source.Data, DeltaCoding::Hmp, runningStatus,
                           "track " + std::to_string(i) + " of the song");
        TrackEvent event;
        std::uint32_t skipped = 0;  // time of invalid bytes, given to the next message
        while (walker.next(event)) {
            // A delta time with no message after it would make the song unreadable.
            if (event.kind == EventKind::Invalid) {
                skipped += event.delta;
                continue;
            }
            appendHmpDelta(track.Data, skipped + event.delta);
            skipped = 0;
            if (event.kind == EventKind::Channel && event.runningStatus)
                showPlain("Running status in HMP file! (strange...?)");
            const std::size_t at = track.Data.size();
            appendMessage(track.Data, event, DeltaCoding::Hmp);
            if (event.kind == EventKind::Channel && !event.runningStatus && event.status < 0xA0) {
                std::uint8_t& velocity = track.Data[at + 2];
                const auto product = static_cast<std::uint16_t>(velocity * percent);
                velocity = static_cast<std::uint8_t>(std::min(product / 100, 127));
            }
        }
        track.ChunkLength = static_cast<std::int32_t>(kHmpChunkHeadSize + track.Data.size());
        scaled->TotalLength += track.ChunkLength;
        scaled->Tracks.push_back(std::move(track));
    }
    // Keep whatever relation the source's file length had to its chunks.
    // A hostile field near the limits wraps instead of overflowing.
    const std::int64_t fileLength = std::int64_t{song.headerInt(hmp::kFileLengthOffset)} +
                                    (std::int64_t{scaled->TotalLength} - song.TotalLength);
    scaled->setHeaderInt(hmp::kFileLengthOffset,
                         static_cast<std::int32_t>(static_cast<std::uint32_t>(fileLength)));
    return scaled;
}

std::unique_ptr<THMPFile> ScaledSong(const TMusic& music, std::uint16_t percent, const std::string& hogPath) {
    std::unique_ptr<THMPFile> holder;
    return ScaleVelocities(songOf(music, hogPath, holder), percent);
}

}  // namespace yax

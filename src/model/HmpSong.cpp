#include "HmpSong.h"

#include <algorithm>

#include "BinaryFile.h"
#include "ByteIO.h"
#include "FileError.h"

namespace yax {

std::int32_t THMPFile::headerInt(std::size_t offset) const { return getInt32(Header.data() + offset); }

void THMPFile::setHeaderInt(std::size_t offset, std::int32_t value) {
    putInt32(Header.data() + offset, value);
}

std::unique_ptr<THMPFile> THMPFile::CreateFromFile(const std::string& path, std::int64_t offset) {
    BinaryFile file = BinaryFile::openRead(path);
    return CreateFromFile(file, offset);
}

std::unique_ptr<THMPFile> THMPFile::CreateFromFile(BinaryFile& file, std::int64_t offset) {
    auto song = std::make_unique<THMPFile>();
    file.seek(offset);
    file.read(song->Header.data(), kHmpHeaderSize);
    // Summed in 64 bits and checked before each chunk is allocated: a chunk claiming 2 GB is
    // refused, not read.
    std::int64_t total = kHmpHeaderSize;
    const int count = std::max(0, std::min(song->trackCount(), kHmpMaxTracks));
    song->Tracks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::uint8_t head[kHmpChunkHeadSize];
        file.read(head, sizeof head);
        HmpTrack track;
        track.ChunkNumber = getInt32(head);
        track.ChunkLength = getInt32(head + 4);
        track.TrackNumber = getInt32(head + 8);
        if (track.ChunkLength < static_cast<std::int32_t>(kHmpChunkHeadSize))
            throw FileError(file.path(), "read the song in",
                            "track " + std::to_string(i) + " has a chunk length below 12");
        total += track.ChunkLength;
        if (total > kHmpMaxSongLength)
            throw FileError(file.path(), "read the song in",
                            "track " + std::to_string(i) + " makes the song longer than any song can be");
        track.Data = file.read(static_cast<std::size_t>(track.ChunkLength) - kHmpChunkHeadSize);
        song->Tracks.push_back(std::move(track));
    }
    song->TotalLength = static_cast<std::int32_t>(total);
    return song;
}

void THMPFile::writeTo(BinaryFile& out) const {
    out.write(Header.data(), Header.size());
    for (const HmpTrack& track : Tracks) {
        std::uint8_t head[kHmpChunkHeadSize];
        putInt32(head, track.ChunkNumber);
        putInt32(head + 4, track.ChunkLength);
        putInt32(head + 8, track.TrackNumber);
        out.write(head, sizeof head);
        out.write(track.Data.data(), track.Data.size());
    }
    static const std::uint8_t trailer[kHmpTrailerSize] = {};
    out.write(trailer, sizeof trailer);
}

std::vector<std::uint8_t> THMPFile::toBytes() const {
    ByteWriter w;
    w.raw(Header.data(), Header.size());
    for (const HmpTrack& track : Tracks) {
        w.i32(track.ChunkNumber);
        w.i32(track.ChunkLength);
        w.i32(track.TrackNumber);
        w.raw(track.Data);
    }
    w.zeros(kHmpTrailerSize);
    return w.take();
}

}  // namespace yax

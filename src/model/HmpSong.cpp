/*
 * Reads a song into a header and a list of tracks, and writes it back in the same layout. Both
 * reading entry points end in readSong, which takes the header, then as many chunks as the header
 * announces, checking each length against the SongExtent and the song limit before it reads the
 * data. The writers put out header, chunks and a zero trailer from the stored fields without
 * recomputing any, so whoever edits Data must keep ChunkLength in step.
 */
#include "HmpSong.h"

#include <algorithm>

#include "BinaryFile.h"
#include "ByteIO.h"
#include "FileError.h"

namespace yax {

// The offset is not checked here: four bytes from it must lie inside Header.
std::int32_t THMPFile::headerInt(std::size_t offset) const { return getInt32(Header.data() + offset); }

void THMPFile::setHeaderInt(std::size_t offset, std::int32_t value) {
    putInt32(Header.data() + offset, value);
}

std::unique_ptr<THMPFile> THMPFile::CreateFromFile(const std::string& path, std::int64_t offset) {
    BinaryFile file = BinaryFile::openRead(path);
    return CreateFromFile(file, offset);
}

namespace {

// Where a song may be read: up to the end of the file, or only within the archive entry holding it.
struct SongExtent {
    std::string operation;  // of the errors, naming the entry when there is one
    std::int64_t end = -1;  // the entry's end; -1: the file's

    // Compares with the bytes left instead of adding to the position, so a huge count cannot
    // overflow. With end 1000 and position 990, a count of 12 exceeds 10 and is refused. Call it
    // before the read it covers, as it uses the current position.
    void require(const BinaryFile& file, std::int64_t count, const std::string& what) const {
        if (end >= 0 && count > end - file.position())
            throw FileError(file.path(), operation, what + " runs past the end of its entry");
    }
};

std::unique_ptr<THMPFile> readSong(BinaryFile& file, std::int64_t offset, const SongExtent& extent) {
    auto song = std::make_unique<THMPFile>();
    file.seek(offset);
    extent.require(file, kHmpHeaderSize, "the song header");
    file.read(song->Header.data(), kHmpHeaderSize);
    // Summed in 64 bits and checked before each chunk is allocated: a chunk claiming 2 GB is
    // refused, not read.
    std::int64_t total = kHmpHeaderSize;
    // A negative count gives no tracks, and tracks beyond kHmpMaxTracks are not read.
    const int count = std::max(0, std::min(song->trackCount(), kHmpMaxTracks));
    song->Tracks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string trackName = "track " + std::to_string(i);
        std::uint8_t head[kHmpChunkHeadSize];
        extent.require(file, kHmpChunkHeadSize, trackName);
        file.read(head, sizeof head);
        HmpTrack track;
        track.ChunkNumber = getInt32(head);
        track.ChunkLength = getInt32(head + 4);
        track.TrackNumber = getInt32(head + 8);
        // The length includes the 12-byte head: 30 means 18 bytes of data and 12 an empty track. A
        // smaller value would make dataSize negative, which turns into a huge size in the cast
        // below.
        if (track.ChunkLength < static_cast<std::int32_t>(kHmpChunkHeadSize))
            throw FileError(file.path(), extent.operation, trackName + " has a chunk length below 12");
        const std::int64_t dataSize = std::int64_t{track.ChunkLength} - std::int64_t{kHmpChunkHeadSize};
        extent.require(file, dataSize, trackName);
        total += track.ChunkLength;
        if (total > kHmpMaxSongLength)
            throw FileError(file.path(), extent.operation,
                            trackName + " makes the song longer than any song can be");
        track.Data = file.read(static_cast<std::size_t>(dataSize));
        song->Tracks.push_back(std::move(track));
    }
    // Header plus chunks, without the trailer: two chunks of 12 and 30 give kHmpHeaderSize + 42.
    song->TotalLength = static_cast<std::int32_t>(total);
    return song;
}

}  // namespace

// With no entry given, `end` stays -1 and only the file's own end limits the song.
std::unique_ptr<THMPFile> THMPFile::CreateFromFile(BinaryFile& file, std::int64_t offset) {
    return readSong(file, offset, SongExtent{"read the song in"});
}

std::unique_ptr<THMPFile> THMPFile::CreateFromEntry(const std::string& archivePath, std::int64_t offset,
                                                    std::int64_t size, const std::string& entryName) {
    const std::string operation = "read the song \"" + entryName + "\" in";
    // Opened outside the try, so a failure to open the archive keeps its own wording.
    BinaryFile file = BinaryFile::openRead(archivePath);
    try {
        // A negative size counts as 0, so the header is refused. Unclamped, offset 0 and size -1
        // would give end = -1, which means no limit.
        return readSong(file, offset, SongExtent{operation, offset + std::max<std::int64_t>(size, 0)});
    } catch (const FileError& e) {
        // An entry that runs past the end of its archive: still the song's error, named by its entry.
        if (e.operation() != "read") throw;
        throw FileError(archivePath, operation, e.reason());
    }
}

// Tracks are written as they stand in the list, and the header's count is not adjusted to their
// number.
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

// Gives the same bytes as writeTo, in memory; a change to the layout must be made in both.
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

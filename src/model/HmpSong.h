// A song held in memory, as an HMP file stores it.
//
// Layout (little-endian 32-bit signed integers):
//   0    8   "HMIMIDIP"
//   8   24   reserved, zero
//   32   4   file length: 776 + sum of chunk lengths (the trailer is not counted)
//   36  12   reserved, zero
//   48   4   track count
//   52   4   timing value (120)
//   56   4   timing value (120): ticks per second
//   60   4   song length in whole seconds
//   64  64   channel table: 16 integers, 9 for channels that are some chunk's track number
//   128 648  reserved, zero
//   776  ... chunks, back to back: chunk number (4), chunk length (4, = 12 + data bytes),
//            track number (4), track data (chunk length - 12)
//   then 400 zero bytes in every file this program writes (counted by no length field).
// The song belongs to the resource model (a song record holds one); the format's other helpers
// (the file test, delta times, conversion) live with the formats.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace yax {

constexpr std::size_t kHmpHeaderSize = 776;
constexpr std::size_t kHmpTrailerSize = 400;
constexpr int kHmpMaxTracks = 64;
// No song of the game comes near this: 64 tracks of track data below 64 KiB each are 4 MiB.
constexpr std::int64_t kHmpMaxSongLength = 16 * 1024 * 1024;
constexpr std::size_t kHmpChunkHeadSize = 12;

namespace hmp {
constexpr std::size_t kFileLengthOffset = 32;
constexpr std::size_t kTrackCountOffset = 48;
constexpr std::size_t kTiming1Offset = 52;
constexpr std::size_t kTiming2Offset = 56;
constexpr std::size_t kSecondsOffset = 60;
constexpr std::size_t kChannelTableOffset = 64;
}  // namespace hmp

struct HmpTrack {
    std::int32_t ChunkNumber = 0;
    std::int32_t ChunkLength = 0;  // 12 + Data.size()
    std::int32_t TrackNumber = 0;
    std::vector<std::uint8_t> Data;
    bool operator==(const HmpTrack&) const = default;
};

class BinaryFile;

class THMPFile {
public:
    THMPFile() = default;                 // an empty song: header all zero, no tracks, TotalLength 0
    THMPFile(const THMPFile&) = default;  // a deep copy
    THMPFile& operator=(const THMPFile&) = default;
    virtual ~THMPFile() = default;
    bool operator==(const THMPFile&) const = default;

    // Reads a song from a stand-alone file (offset 0) or from an archive at an entry's position.
    static std::unique_ptr<THMPFile> CreateFromFile(const std::string& path, std::int64_t offset = 0);
    static std::unique_ptr<THMPFile> CreateFromFile(BinaryFile& file, std::int64_t offset);
    // Reads the song held in an archive entry of `size` bytes at `offset`, never past the entry's
    // end: a song that claims more than its entry holds is damaged, and the error names the entry.
    static std::unique_ptr<THMPFile> CreateFromEntry(const std::string& archivePath, std::int64_t offset,
                                                     std::int64_t size, const std::string& entryName);

    std::array<std::uint8_t, kHmpHeaderSize> Header{};
    std::vector<HmpTrack> Tracks;  // the first min(track count, 64) chunks
    std::int32_t TotalLength = 0;  // 776 + sum of ChunkLength over Tracks

    std::int32_t headerInt(std::size_t offset) const;
    void setHeaderInt(std::size_t offset, std::int32_t value);
    std::int32_t trackCount() const { return headerInt(hmp::kTrackCountOffset); }
    std::int32_t seconds() const { return headerInt(hmp::kSecondsOffset); }

    // The song as this program writes it: header, chunks, then the 400-byte trailer.
    std::vector<std::uint8_t> toBytes() const;
    void writeTo(BinaryFile& out) const;
};

}  // namespace yax

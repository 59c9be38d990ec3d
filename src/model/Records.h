// The four resource records and the lists that own them.
//
// On-disk headers kept byte for byte:
//   image (17 bytes): name 8, frame byte 1, width 1, height 1, flags 1, average colour 1,
//                     data offset 4 (from the start of the data area)
//   sound (20 bytes): name 8, length 4, data length 4, data offset 4
//   HOG entry:        name field 13, size 4 (see Hog.h)
// A record either points into its file (offset or position) or holds new data of its own
// (image/sound block, song in memory, replacement file path): that is its replaced state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "HmpSong.h"

namespace yax {

class BinaryFile;

// An owned block of new data. std::nullopt means "no block: the data is in the file".
using DataBlock = std::optional<std::vector<std::uint8_t>>;

// Where the data of a PIG file's records lives: the file, and the start of its data area that
// their offsets count from. An empty path is a document that has no file yet (untitled).
struct PigFileLocation {
    std::string path;
    std::int64_t dataStart = 0;
};

// Name of a fixed-size on-disk name field: the bytes before the first zero, all when there is none.
std::string nameFromField(const std::uint8_t* field, std::size_t size);

namespace texture_flags {
constexpr std::uint8_t kTransparent = 1;
constexpr std::uint8_t kSeeThrough = 2;
constexpr std::uint8_t kCompressed = 8;
}  // namespace texture_flags

class TTexture {
public:
    static constexpr std::size_t kHeaderSize = 17;
    static constexpr std::uint8_t kWideStill = 0x80;  // frame byte of a still image 320 pixels wide

    std::array<std::uint8_t, 8> DiskName{};
    std::uint8_t FrameFlags = 0;
    std::uint8_t WidthByte = 0;
    std::uint8_t HeightByte = 0;
    std::uint8_t Flags = 0;
    std::uint8_t AvgColor = 0;
    std::int32_t DataOffset = 0;
    std::string Name;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::int32_t DataSize = 0;
    std::int32_t OldOffset = 0;
    DataBlock DataHandle;

    TTexture() = default;
    // Reads the 17-byte header at the file's current position.
    explicit TTexture(BinaryFile& file);
    // Builds the record from a 17-byte header.
    explicit TTexture(std::span<const std::uint8_t> header);
    // An independent copy holding its own data: from the source's block, or read from the
    // source's PIG file when the source has none.
    TTexture(const PigFileLocation& pig, const TTexture& source);
    TTexture(const TTexture&) = default;
    TTexture& operator=(const TTexture&) = default;
    virtual ~TTexture() = default;

    std::array<std::uint8_t, kHeaderSize> header() const;
    // The image's data: its own block, or read from its PIG file (open, positioned anywhere)
    // at dataStart + DataOffset; a compressed block's size comes from its 4-byte prefix.
    std::vector<std::uint8_t> readData(BinaryFile& pig, std::int64_t dataStart) const;
    // Name, Width and Height from the header bytes.
    void deriveFields();
    bool isCompressed() const { return (Flags & texture_flags::kCompressed) != 0; }
    // The most a sensible compressed block of this image's size can hold: every pixel a two-byte
    // run and one end code per row (rows of at most 255 bytes keep any real one below 64 KiB).
    std::size_t compressedSizeLimit() const;
    bool isReplaced() const { return DataHandle.has_value(); }
    bool operator==(const TTexture&) const = default;
    // Name followed by the frame byte as three decimal digits.
    std::string key() const;
};

// More samples than any sound of a PIG file has (an hour and a half at 11025 per second): a
// length above this is a damaged header, refused before its data are read.
constexpr std::int32_t kMaxSoundLength = 64 * 1024 * 1024;

class TSound {
public:
    static constexpr std::size_t kHeaderSize = 20;

    std::array<std::uint8_t, 8> DiskName{};
    std::int32_t Length = 0;
    std::int32_t DataLength = 0;
    std::int32_t DataOffset = 0;
    std::string Name;
    std::int32_t OldOffset = 0;
    DataBlock DataHandle;

    TSound() = default;
    explicit TSound(BinaryFile& file);
    explicit TSound(std::span<const std::uint8_t> header);
    TSound(const PigFileLocation& pig, const TSound& source);
    TSound(const TSound&) = default;
    TSound& operator=(const TSound&) = default;
    virtual ~TSound() = default;

    std::array<std::uint8_t, kHeaderSize> header() const;
    // The sound's Length samples: its own block, or read at dataStart + DataOffset (and
    // decoded when the file holds them compressed).
    std::vector<std::uint8_t> readData(BinaryFile& pig, std::int64_t dataStart) const;
    // The shareware PIG keeps its sounds as 4-bit ADPCM, two samples a byte: DataLength is then
    // Length / 2 rounded up (any other data length is a plain sound's, kept as it is held). A
    // block in memory always holds plain samples.
    bool isCompressed() const {
        return !DataHandle && Length > 1 && DataLength == (std::int64_t{Length} + 1) / 2;
    }
    // The bytes the sound takes in its file: DataLength when compressed, else Length.
    std::int32_t storedSize() const { return isCompressed() ? DataLength : Length; }
    // Length, refused (FileError on `pigPath`) when negative or above kMaxSoundLength.
    std::int64_t checkedLength(const std::string& pigPath) const;
    bool isReplaced() const { return DataHandle.has_value(); }
    bool operator==(const TSound&) const = default;
    const std::string& key() const { return Name; }
};

constexpr std::size_t kHogNameSize = 13;
using HogNameField = std::array<std::uint8_t, kHogNameSize>;

class TMusic {
public:
    std::string DiskName;
    std::int32_t Size = 0;
    std::int32_t Seconds = 0;
    std::int64_t DataPos = 0;  // where the data begin in the HOG file (which may pass 2 GB)
    std::string Name;
    std::unique_ptr<THMPFile> Song;

    TMusic() = default;
    // Reads the song's 776-byte header at the file's current position (the entry's data).
    TMusic(BinaryFile& hog, const HogNameField& name, std::int32_t size);
    // An independent copy holding its song in memory: the source's song, or the song read
    // from the source's HOG file at its position.
    TMusic(const std::string& hogPath, const TMusic& source);
    TMusic(const TMusic& other);
    TMusic& operator=(const TMusic& other);
    virtual ~TMusic() = default;

    bool isReplaced() const { return Song != nullptr; }
    // Equal fields, and equal songs in memory (or none on both sides).
    bool operator==(const TMusic& other) const;
    // The song as stored in the HOG file at `hogPath`: read at DataPos, never past its Size bytes.
    std::unique_ptr<THMPFile> readStoredSong(const std::string& hogPath) const;
    // Takes `song` as its song in memory: Size and Seconds from it, no position in a HOG file.
    void holdSong(std::unique_ptr<THMPFile> song);
};

class THogDirEntry {
public:
    HogNameField DiskName{};
    std::int32_t Size = 0;
    std::int64_t DataPos = 0;  // where the data begin in the HOG file (which may pass 2 GB)
    std::string Name;
    std::string SourcePath;  // "", a replacement file, or kSongInMemory

    static constexpr const char* kSongInMemory = "dummy";

    THogDirEntry() = default;
    THogDirEntry(const HogNameField& name, std::int32_t size, std::int64_t dataPos);
    // An entry named `name` (at most 12 characters).
    THogDirEntry(const std::string& name, std::int32_t size, std::int64_t dataPos);
    virtual ~THogDirEntry() = default;

    bool isReplaced() const { return !SourcePath.empty(); }
    bool operator==(const THogDirEntry&) const = default;
    // The last three characters of the name, upper-cased.
    std::string type() const;
    bool isSong() const;
};

HogNameField makeHogNameField(const std::string& name);
bool isSongName(const std::string& name);  // type HMP or HMQ

template <class T>
using RecordList = std::vector<std::unique_ptr<T>>;
using TextureList = RecordList<TTexture>;
using SoundList = RecordList<TSound>;
using MusicList = RecordList<TMusic>;
using HogEntryList = RecordList<THogDirEntry>;

bool ContainsEntryName(const HogEntryList& entries, const std::string& name);
TMusic* FindSong(const MusicList& songs, const std::string& name);
// FindSong for every name at once: the first song record of each name.
std::unordered_map<std::string, TMusic*> songsByName(const MusicList& songs);

// Deep copies of whole lists.
template <class T>
RecordList<T> copyList(const RecordList<T>& list) {
    RecordList<T> copy;
    copy.reserve(list.size());
    for (const auto& record : list) copy.push_back(std::make_unique<T>(*record));
    return copy;
}

}  // namespace yax

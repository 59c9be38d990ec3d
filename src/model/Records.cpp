/*
 * Turns the stored headers of images, sounds, songs and archive entries into records, and reads
 * the data that images, sounds and songs point to. A record read from a file keeps just a
 * position, which is followed when the data is wanted; one that holds its own data answers from
 * memory. Constructors that take a location and a source record make such self-contained copies,
 * with the position set to 0. Image and sound headers are written from the raw name field, so
 * bytes behind a name's zero survive a round trip.
 */
#include "Records.h"

#include <algorithm>
#include <cstring>

#include "Adpcm.h"
#include "BinaryFile.h"
#include "ByteIO.h"
#include "FileError.h"
#include "TextUtil.h"

namespace yax {

// A name that fills its field has no terminating zero, so the size bounds the search as well.
std::string nameFromField(const std::uint8_t* field, std::size_t size) {
    std::size_t length = 0;
    while (length < size && field[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(field), length);
}

// ---- TTexture

TTexture::TTexture(BinaryFile& file) {
    std::uint8_t bytes[kHeaderSize];
    file.read(bytes, sizeof bytes);
    *this = TTexture(std::span<const std::uint8_t>(bytes, kHeaderSize));
}

// The order of the reads is the layout: 8 name bytes, five single bytes, then the 4-byte offset,
// 17 bytes in all. header() must write the same order.
TTexture::TTexture(std::span<const std::uint8_t> header) {
    ByteReader r(header, "image header");
    r.copyTo(DiskName.data(), DiskName.size());
    FrameFlags = r.u8();
    WidthByte = r.u8();
    HeightByte = r.u8();
    Flags = r.u8();
    AvgColor = r.u8();
    DataOffset = r.i32();
    deriveFields();
}

void TTexture::deriveFields() {
    Name = nameFromField(DiskName.data(), DiskName.size());
    // A width of 320 does not fit in a byte, so kWideStill in FrameFlags stands for it. WidthByte
    // itself stays as read, and header() writes it back unchanged.
    Width = FrameFlags == kWideStill ? 320 : WidthByte;
    Height = HeightByte;
}

std::array<std::uint8_t, TTexture::kHeaderSize> TTexture::header() const {
    std::array<std::uint8_t, kHeaderSize> h{};
    std::memcpy(h.data(), DiskName.data(), 8);
    h[8] = FrameFlags;
    h[9] = WidthByte;
    h[10] = HeightByte;
    h[11] = Flags;
    h[12] = AvgColor;
    putInt32(h.data() + 13, DataOffset);
    return h;
}

// FrameFlags is a byte, at most 255, so three digits hold it, and images that share a name but not
// their flags get different keys.
std::string TTexture::key() const { return Name + IntToTextZeroPad(FrameFlags, 3); }

TTexture::TTexture(const PigFileLocation& pig, const TTexture& source)
    : DiskName(source.DiskName),
      FrameFlags(source.FrameFlags),
      WidthByte(source.WidthByte),
      HeightByte(source.HeightByte),
      Flags(source.Flags),
      AvgColor(source.AvgColor),
      DataOffset(0),
      Name(source.Name),
      Width(source.Width),
      Height(source.Height),
      DataSize(source.DataSize),
      OldOffset(0) {
    // Data already in memory makes opening the PIG unnecessary. Either way DataHandle ends up set,
    // so readData never uses the copy's offset of 0.
    if (source.DataHandle) {
        DataHandle = source.DataHandle;
        return;
    }
    BinaryFile file = BinaryFile::openRead(pig.path);
    DataHandle = source.readData(file, pig.dataStart);
}

// Allows 4 bytes for the size prefix and, for each row, two bytes a pixel plus two. A 320 by 200
// image may take 4 + 200 * 642 = 128404 bytes; a 64 by 64 one comes to 8324 and gets the floor of
// 65536.
std::size_t TTexture::compressedSizeLimit() const {
    const std::size_t bound = 4 + std::size_t{Height} * (2 * std::size_t{Width} + 2);
    return std::max<std::size_t>(bound, 65536);
}

std::vector<std::uint8_t> TTexture::readData(BinaryFile& pig, std::int64_t dataStart) const {
    if (DataHandle) return *DataHandle;
    const std::int64_t at = dataStart + DataOffset;
    // An uncompressed image takes one byte a pixel, so 64 by 64 is 4096 bytes.
    std::size_t size = static_cast<std::size_t>(Width) * Height;
    if (isCompressed()) {
        std::uint8_t prefix[4];
        pig.seek(at);
        pig.read(prefix, 4);
        // The lower limit is 4 because the stored size includes this prefix. It also catches
        // negative sizes before the cast to an unsigned type would make them huge.
        const std::int32_t stored = getInt32(prefix);
        // A damaged size must not make us allocate what no image of this size can need.
        if (stored < 4 || static_cast<std::size_t>(stored) > compressedSizeLimit())
            throw FileError(pig.path(), "read image " + Name + " from", "bad compressed size");
        size = static_cast<std::size_t>(stored);
    }
    // For a compressed image this goes back over the prefix, so the returned data begins with its
    // own size.
    pig.seek(at);
    return pig.read(size);
}

// ---- TSound

TSound::TSound(BinaryFile& file) {
    std::uint8_t bytes[kHeaderSize];
    file.read(bytes, sizeof bytes);
    *this = TSound(std::span<const std::uint8_t>(bytes, kHeaderSize));
}

// Three 4-byte integers follow the 8 name bytes, 20 bytes in all, in the order header() writes
// them.
TSound::TSound(std::span<const std::uint8_t> header) {
    ByteReader r(header, "sound header");
    r.copyTo(DiskName.data(), DiskName.size());
    Length = r.i32();
    DataLength = r.i32();
    DataOffset = r.i32();
    Name = nameFromField(DiskName.data(), DiskName.size());
}

std::array<std::uint8_t, TSound::kHeaderSize> TSound::header() const {
    std::array<std::uint8_t, kHeaderSize> h{};
    std::memcpy(h.data(), DiskName.data(), 8);
    putInt32(h.data() + 8, Length);
    putInt32(h.data() + 12, DataLength);
    putInt32(h.data() + 16, DataOffset);
    return h;
}

TSound::TSound(const PigFileLocation& pig, const TSound& source)
    : DiskName(source.DiskName),
      Length(source.Length),
      // The copy holds plain samples, whatever form the source's file keeps them in.
      DataLength(source.isCompressed() ? source.Length : source.DataLength),
      DataOffset(0),
      Name(source.Name),
      OldOffset(0) {
    if (source.DataHandle) {
        DataHandle = source.DataHandle;
        return;
    }
    BinaryFile file = BinaryFile::openRead(pig.path);
    // readData runs on the source, which still knows its offset and whether its data is
    // compressed; what arrives here is already decoded.
    DataHandle = source.readData(file, pig.dataStart);
}

// Length comes straight from a header. Cast to an unsigned size, a negative one would become
// enormous, so both limits are tested before readData uses it.
std::int64_t TSound::checkedLength(const std::string& pigPath) const {
    if (Length < 0) throw FileError(pigPath, "read sound " + Name + " from", "negative length");
    if (Length > kMaxSoundLength)
        throw FileError(pigPath, "read sound " + Name + " from", "its length is more than a PIG file holds");
    return Length;
}

std::vector<std::uint8_t> TSound::readData(BinaryFile& pig, std::int64_t dataStart) const {
    if (DataHandle) return *DataHandle;
    const std::int64_t length = checkedLength(pig.path());
    pig.seek(dataStart + DataOffset);
    if (!isCompressed()) return pig.read(static_cast<std::size_t>(length));
    // For a compressed sound DataLength is the number of code bytes to read, and Length tells the
    // decoder how much to produce.
    const std::vector<std::uint8_t> codes = pig.read(static_cast<std::size_t>(DataLength));
    return decodeImaAdpcm(codes, static_cast<std::size_t>(length));
}

// ---- TMusic

TMusic::TMusic(BinaryFile& hog, const HogNameField& name, std::int32_t size)
    : DiskName(nameFromField(name.data(), 12)), Size(size), DataPos(hog.position()), Name(DiskName) {
    std::uint8_t header[kHmpHeaderSize];
    hog.read(header, sizeof header);
    Seconds = getInt32(header + hmp::kSecondsOffset);
}

TMusic::TMusic(const std::string& hogPath, const TMusic& source)
    : DiskName(source.DiskName), Size(source.Size), Seconds(source.Seconds), DataPos(0), Name(source.Name) {
    // The copy owns a song of its own either way: a clone of the one in memory, or one read from
    // the archive.
    Song = source.Song ? std::make_unique<THMPFile>(*source.Song) : source.readStoredSong(hogPath);
}

std::unique_ptr<THMPFile> TMusic::readStoredSong(const std::string& hogPath) const {
    return THMPFile::CreateFromEntry(hogPath, DataPos, Size, Name);
}

// The song must not be null. Its length and seconds are taken before the move, which leaves the
// argument empty. The names stay, so the record keeps its identity while its content changes.
void TMusic::holdSong(std::unique_ptr<THMPFile> song) {
    Size = song->TotalLength;
    Seconds = song->seconds();
    DataPos = 0;
    Song = std::move(song);
}

// Song has a single owner and cannot be copied by default, so it is cloned; a change to one
// record's song does not reach the other.
TMusic::TMusic(const TMusic& other)
    : DiskName(other.DiskName),
      Size(other.Size),
      Seconds(other.Seconds),
      DataPos(other.DataPos),
      Name(other.Name),
      Song(other.Song ? std::make_unique<THMPFile>(*other.Song) : nullptr) {}

bool TMusic::operator==(const TMusic& other) const {
    if (DiskName != other.DiskName || Size != other.Size || Seconds != other.Seconds ||
        DataPos != other.DataPos || Name != other.Name || isReplaced() != other.isReplaced())
        return false;
    // Songs are compared by content, not by address, so a record equals its own copy.
    return !Song || *Song == *other.Song;
}

TMusic& TMusic::operator=(const TMusic& other) {
    if (this != &other) {
        // Cloning the song can fail for lack of memory. Doing it into a local copy first leaves
        // this record whole in that case; the steps after it only move or assign plain numbers.
        TMusic copy(other);
        DiskName = std::move(copy.DiskName);
        Size = copy.Size;
        Seconds = copy.Seconds;
        DataPos = copy.DataPos;
        Name = std::move(copy.Name);
        Song = std::move(copy.Song);
    }
    return *this;
}

// ---- THogDirEntry

THogDirEntry::THogDirEntry(const HogNameField& name, std::int32_t size, std::int64_t dataPos)
    : Size(size), DataPos(dataPos) {
    // The field up to and including its terminating zero; whatever follows becomes zero.
    std::size_t length = 0;
    while (length < kHogNameSize && name[length] != 0) ++length;
    // A field without a zero gives a length of kHogNameSize, and the minimum then stops the copy
    // at the field's end. For "GAME01.HMP" the length is 10 and 11 bytes are copied.
    std::memcpy(DiskName.data(), name.data(), std::min(length + 1, kHogNameSize));
    Name = nameFromField(name.data(), std::min<std::size_t>(length, 12));
}

THogDirEntry::THogDirEntry(const std::string& name, std::int32_t size, std::int64_t dataPos)
    : THogDirEntry(makeHogNameField(name), size, dataPos) {}

std::string THogDirEntry::type() const { return fileType(Name); }
bool THogDirEntry::isSong() const { return isSongName(Name); }

// A name longer than 12 characters is cut without an error, and a shorter one is filled up with
// zeros.
HogNameField makeHogNameField(const std::string& name) {
    HogNameField field{};
    std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), 12));
    return field;
}

// The name alone decides; the entry's content is not looked at.
bool isSongName(const std::string& name) {
    const std::string type = fileType(name);
    return type == "HMP" || type == "HMQ";
}

bool ContainsEntryName(const HogEntryList& entries, const std::string& name) {
    for (const auto& entry : entries)
        if (entry->Name == name) return true;
    return false;
}

// Names must match exactly, case included. The list still owns the song returned, so the pointer
// lasts only as long as the song does; null means no match.
TMusic* FindSong(const MusicList& songs, const std::string& name) {
    for (const auto& song : songs)
        if (song->Name == name) return song.get();
    return nullptr;
}

std::unordered_map<std::string, TMusic*> songsByName(const MusicList& songs) {
    std::unordered_map<std::string, TMusic*> first;
    // emplace leaves an existing key alone, so of several songs with one name the first stays, the
    // same one FindSong returns.
    for (const auto& song : songs) first.emplace(song->Name, song.get());
    return first;
}

}  // namespace yax

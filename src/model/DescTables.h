// The description tables and the game palette of yax.dat.
//
// Layout (little-endian, no header, no padding):
//   image count N1 (4, signed), (N1 + 1) image records of 47 bytes
//   sound count N2 (4, signed), (N2 + 1) sound records of 47 bytes
//   music count N3 (4, signed), (N3 + 1) music records of 51 bytes
//   palette: 256 x (red, green, blue), each 0..63
// Image/sound record: name 9 (zero-terminated), category 2 (zero-terminated letter),
// description 36 (zero-terminated). Music record: name 13, category 2, description 36.
// Record 0 of each table describes every name no other record matches. Image records 1..8
// are name prefixes (possibly empty); records 9 and above describe single images.
// Each table must fit a 16-bit block: at most 1393 image/sound records, 1284 music records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace yax {

class GameDescriptions;

// Where a resource's category and description come from.
enum class DescSource { YaxDat, GameTables };

struct DescRecord {
    std::string DescName;
    std::string DescCategory;  // one letter
    std::string DescText;
};

struct PaletteEntry {  // a logical palette entry
    std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
};
struct ColorTableEntry {  // a DIB colour-table entry
    std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};
using GamePaletteTable = std::array<PaletteEntry, 256>;
using GameColorTable = std::array<ColorTableEntry, 256>;
using RawPalette = std::array<std::uint8_t, 768>;

// Category letters of the managers' radio items, indexed by item.
inline constexpr const char* kImageCategories = "IWCFTRE?";
inline constexpr const char* kSoundCategories = "WEVFD?";
inline constexpr const char* kMusicCategories = "LI?";

constexpr std::size_t kImageDescRecordSize = 47;
constexpr std::size_t kMusicDescRecordSize = 51;
constexpr int kMaxImageDescCount = 65535 / 47 - 1;  // 1393
constexpr int kMaxMusicDescCount = 65535 / 51 - 1;  // 1284
// The readable table is a few thousand short lines: a file larger than this is none.
constexpr std::int64_t kMaxDescTableTextSize = 1024 * 1024;

// The palette objects built from 6-bit palette bytes (each value times 4, modulo 256).
GamePaletteTable buildGamePalette(const RawPalette& raw);
GameColorTable buildGameColors(const GamePaletteTable& palette);

class DescTables {
public:
    DescTables() = default;
    // Reads yax.dat; a missing or short file is a FileError.
    static DescTables load(const std::string& path);
    static DescTables fromBytes(std::span<const std::uint8_t> bytes, const std::string& source);

    // Record indexes (0 when nothing matches).
    int TextureDescIndex(const std::string& name) const;
    int SoundDescIndex(const std::string& name) const;
    int MusicDescIndex(const std::string& name) const;

    const std::vector<DescRecord>& textureDescs() const { return textureDescs_; }
    const std::vector<DescRecord>& soundDescs() const { return soundDescs_; }
    const std::vector<DescRecord>& musicDescs() const { return musicDescs_; }

    // The record that describes a resource: yax.dat's when a record other than record 0 matches
    // the name, else the game's own tables' when they know the name, else record 0.
    const DescRecord& textureDesc(const std::string& name) const;
    const DescRecord& soundDesc(const std::string& name) const;
    const DescRecord& musicDesc(const std::string& name) const;
    DescSource textureSource(const std::string& name) const;
    DescSource soundSource(const std::string& name) const;
    DescSource musicSource(const std::string& name) const;

    // The layer of the game's own tables for the main files open (none: yax.dat alone).
    void setGameDescriptions(std::shared_ptr<const GameDescriptions> game) { game_ = std::move(game); }
    const GameDescriptions* gameDescriptions() const { return game_.get(); }

    const RawPalette& rawPalette() const { return rawPalette_; }
    const GamePaletteTable& GamePalette() const { return gamePalette_; }
    const GameColorTable& GameColors() const { return gameColors_; }

    // Serialises tables and palette in the yax.dat layout.
    std::vector<std::uint8_t> toBytes() const;
    static DescTables fromParts(std::vector<DescRecord> textures, std::vector<DescRecord> sounds,
                                std::vector<DescRecord> music, const RawPalette& palette);

private:
    std::vector<DescRecord> textureDescs_;  // records 0..N1
    std::vector<DescRecord> soundDescs_;
    std::vector<DescRecord> musicDescs_;
    RawPalette rawPalette_{};
    GamePaletteTable gamePalette_{};
    GameColorTable gameColors_{};
    std::shared_ptr<const GameDescriptions> game_;
};

// The readable source of yax.dat, kept in data/:
//   lines "[images]", "[sounds]", "[music]", "[palette]" start sections; '#' starts a comment;
//   table lines are NAME<TAB>LETTER<TAB>DESCRIPTION, where NAME "-" is the empty name; the
//   first line of each table is record 0; palette lines are "R G B" (0..63), 256 of them.
// Errors name the table file and the line.
DescTables parseDescTableText(const std::string& text, const std::string& source);
// Reads and parses such a table file (a regular file of at most kMaxDescTableTextSize bytes).
DescTables readDescTableFile(const std::string& path);

}  // namespace yax

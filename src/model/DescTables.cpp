/*
 * Builds the image, sound and music description tables and the palette, from a binary yax.dat or
 * from a text form, and looks names up in them. Both readers end in fromParts, which derives the
 * display palettes from the raw one; toBytes writes the binary form back from the raw one. A
 * lookup first turns a name into an index, where 0 means no match, then asks the game's
 * descriptions if there are any, and otherwise settles for record 0. So every table needs a record
 * 0, and both readers refuse input that lacks one.
 */
#include "DescTables.h"

#include <cstring>
#include <sstream>

#include "BinaryFile.h"
#include "ByteIO.h"
#include "FileError.h"
#include "GameDescriptions.h"
#include "Records.h"
#include "TextUtil.h"

namespace yax {

// Scales raw components of 0 to 63 up to bytes by four, so the brightest, 63, becomes 252 and not
// 255. Entry i takes the raw bytes from 3 * i on: entry 2 uses bytes 6, 7 and 8.
GamePaletteTable buildGamePalette(const RawPalette& raw) {
    GamePaletteTable palette{};
    for (int i = 0; i < 256; ++i) {
        palette[i].red = static_cast<std::uint8_t>(raw[3 * i] * 4);
        palette[i].green = static_cast<std::uint8_t>(raw[3 * i + 1] * 4);
        palette[i].blue = static_cast<std::uint8_t>(raw[3 * i + 2] * 4);
        palette[i].flags = 0;
    }
    return palette;
}

GameColorTable buildGameColors(const GamePaletteTable& palette) {
    GameColorTable colors{};
    for (int i = 0; i < 256; ++i) colors[i] = {palette[i].blue, palette[i].green, palette[i].red, 0};
    return colors;
}

namespace {

// Reads one table: a count, then fixed-size records of a name, a 2-byte category and a 36-byte
// text. nameSize + 38 must not exceed recordSize, or the last field would reach past the record's
// bytes; to read back what writeTable writes, the two must be equal.
std::vector<DescRecord> readTable(ByteReader& r, std::size_t nameSize, std::size_t recordSize, int maxCount,
                                  int minCount, const std::string& source, const char* what) {
    const std::int32_t count = r.i32();
    // Checked before the reserve below, so a damaged count cannot ask for a huge allocation. No
    // caller passes a minimum below 0, so negative counts are refused too.
    if (count < minCount || count > maxCount)
        throw FileError(source, "read",
                        std::string("the ") + what + " count " + std::to_string(count) + " is outside " +
                            std::to_string(minCount) + ".." + std::to_string(maxCount));
    std::vector<DescRecord> records;
    records.reserve(static_cast<std::size_t>(count) + 1);
    // The stored count is the index of the last record, hence the <=: a count of 8 means nine
    // records, 0 to 8.
    for (std::int32_t i = 0; i <= count; ++i) {
        auto bytes = r.bytes(recordSize);
        DescRecord record;
        record.DescName = nameFromField(bytes.data(), nameSize);
        record.DescCategory = nameFromField(bytes.data() + nameSize, 2);
        record.DescText = nameFromField(bytes.data() + nameSize + 2, 36);
        records.push_back(std::move(record));
    }
    return records;
}

// Cuts the text to size - 1 bytes and fills the rest with zeros, so a field always ends in a zero:
// a 2-byte category keeps one character.
void writeField(ByteWriter& w, const std::string& text, std::size_t size) {
    std::vector<std::uint8_t> field(size, 0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), size - 1));
    w.raw(field.data(), size);
}

void writeTable(ByteWriter& w, const std::vector<DescRecord>& records, std::size_t nameSize) {
    // Stores the last index, as readTable expects: nine records give 8. An empty table would give
    // -1, which readTable refuses.
    w.i32(static_cast<std::int32_t>(records.size()) - 1);
    for (const DescRecord& record : records) {
        writeField(w, record.DescName, nameSize);
        writeField(w, record.DescCategory, 2);
        writeField(w, record.DescText, 36);
    }
}

// Returns the first match from `first` on, so of two records with one name the earlier wins.
// Callers start at 1 or later, which leaves 0 free to mean that nothing matched.
int exactIndex(const std::vector<DescRecord>& records, std::size_t first, const std::string& name) {
    for (std::size_t i = first; i < records.size(); ++i)
        if (records[i].DescName == name) return static_cast<int>(i);
    return 0;
}

}  // namespace

DescTables DescTables::fromBytes(std::span<const std::uint8_t> bytes, const std::string& source) {
    ByteReader r(bytes, source);
    // The tables lie one after another in the bytes and share one reader, so these calls must stay
    // separate statements in this order; as arguments of a single call their order would not be
    // fixed. The minimum of 8 makes sure that the image records 1 to 8, used as prefixes, exist.
    auto textures = readTable(r, 9, kImageDescRecordSize, kMaxImageDescCount, 8, source, "image");
    auto sounds = readTable(r, 9, kImageDescRecordSize, kMaxImageDescCount, 0, source, "sound");
    auto music = readTable(r, 13, kMusicDescRecordSize, kMaxMusicDescCount, 0, source, "music");
    RawPalette palette{};
    r.copyTo(palette.data(), palette.size());
    return fromParts(std::move(textures), std::move(sounds), std::move(music), palette);
}

DescTables DescTables::load(const std::string& path) {
    // The counts bound the size: a larger file is not a yax.dat and is not read whole.
    constexpr std::int64_t kMaxSize = 3 * 4 +
                                      2 * (kMaxImageDescCount + 1) * std::int64_t{kImageDescRecordSize} +
                                      (kMaxMusicDescCount + 1) * std::int64_t{kMusicDescRecordSize} + 768;
    std::vector<std::uint8_t> bytes = readWholeFile(path, kMaxSize, "a yax.dat file");
    return fromBytes(bytes, path);
}

// Checks nothing itself: the caller makes sure that each table has its record 0.
DescTables DescTables::fromParts(std::vector<DescRecord> textures, std::vector<DescRecord> sounds,
                                 std::vector<DescRecord> music, const RawPalette& palette) {
    DescTables t;
    t.textureDescs_ = std::move(textures);
    t.soundDescs_ = std::move(sounds);
    t.musicDescs_ = std::move(music);
    t.rawPalette_ = palette;
    t.gamePalette_ = buildGamePalette(palette);
    // Needs gamePalette_ filled in first, as the colours are taken from the scaled values.
    t.gameColors_ = buildGameColors(t.gamePalette_);
    return t;
}

std::vector<std::uint8_t> DescTables::toBytes() const {
    ByteWriter w;
    writeTable(w, textureDescs_, 9);
    writeTable(w, soundDescs_, 9);
    writeTable(w, musicDescs_, 13);
    w.raw(rawPalette_.data(), rawPalette_.size());
    return w.take();
}

// Records from 9 on must match the whole name and are tried first; records 1 to 8 match as
// prefixes, the lowest index winning. With "AB" as record 3 and "ABC" as record 12, "ABC" gives 12
// and "ABD" gives 3. An empty name in records 1 to 8 matches whatever reaches it.
int DescTables::TextureDescIndex(const std::string& name) const {
    if (textureDescs_.size() > 9)
        if (int i = exactIndex(textureDescs_, 9, name)) return i;
    for (std::size_t i = 1; i <= 8 && i < textureDescs_.size(); ++i) {
        const std::string& prefix = textureDescs_[i].DescName;
        if (name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            return static_cast<int>(i);
    }
    return 0;
}

namespace {

// yax.dat's record, or the game layer's where yax.dat falls to record 0.
template <class Lookup>
const DescRecord& layered(const std::vector<DescRecord>& records, int index, const GameDescriptions* game,
                          Lookup lookup) {
    // A match in yax.dat always wins over the game layer. When the game layer has no record
    // either, the result is the table's own record 0.
    if (index == 0 && game)
        if (const DescRecord* record = lookup(*game)) return *record;
    return records[static_cast<std::size_t>(index)];
}

}  // namespace

const DescRecord& DescTables::textureDesc(const std::string& name) const {
    return layered(textureDescs_, TextureDescIndex(name), game_.get(),
                   [&](const GameDescriptions& g) { return g.image(name); });
}
const DescRecord& DescTables::soundDesc(const std::string& name) const {
    return layered(soundDescs_, SoundDescIndex(name), game_.get(),
                   [&](const GameDescriptions& g) { return g.sound(name); });
}
const DescRecord& DescTables::musicDesc(const std::string& name) const {
    return layered(musicDescs_, MusicDescIndex(name), game_.get(),
                   [&](const GameDescriptions& g) { return g.song(name); });
}
// Tells the layers apart by the address of the record and not its content, so this works only
// while textureDesc returns a reference into the table and not a copy. A name found in neither
// layer counts as YaxDat, since its record 0 is what was returned.
DescSource DescTables::textureSource(const std::string& name) const {
    return &textureDesc(name) == &textureDescs_[static_cast<std::size_t>(TextureDescIndex(name))]
               ? DescSource::YaxDat
               : DescSource::GameTables;
}
DescSource DescTables::soundSource(const std::string& name) const {
    return &soundDesc(name) == &soundDescs_[static_cast<std::size_t>(SoundDescIndex(name))]
               ? DescSource::YaxDat
               : DescSource::GameTables;
}
DescSource DescTables::musicSource(const std::string& name) const {
    return &musicDesc(name) == &musicDescs_[static_cast<std::size_t>(MusicDescIndex(name))]
               ? DescSource::YaxDat
               : DescSource::GameTables;
}

int DescTables::SoundDescIndex(const std::string& name) const { return exactIndex(soundDescs_, 1, name); }

int DescTables::MusicDescIndex(const std::string& name) const { return exactIndex(musicDescs_, 1, name); }

DescTables parseDescTableText(const std::string& text, const std::string& source) {
    // The order matters: a section's value less one is its index in `tables`, so Images is 0,
    // Sounds 1 and Music 2.
    enum class Section { None, Images, Sounds, Music, Palette } section = Section::None;
    std::vector<DescRecord> tables[3];
    RawPalette palette{};
    int paletteCount = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        throw FileError(source, "read", "line " + std::to_string(lineNo) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Text with CRLF line ends keeps the \r after getline; left in place, it would stop the
        // section names from matching and count as part of a description.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxText) fail("a line longer than " + std::to_string(kMaxText) + " characters");
        if (TrimLeftText(line).empty() || TrimLeftText(line)[0] == '#') continue;
        // Section lines must match exactly, without spaces around them. Sections may come in any
        // order and more than once; a repeated one adds to what it already holds.
        if (line == "[images]")
            section = Section::Images;
        else if (line == "[sounds]")
            section = Section::Sounds;
        else if (line == "[music]")
            section = Section::Music;
        else if (line == "[palette]")
            section = Section::Palette;
        else if (section == Section::Palette) {
            std::istringstream values(line);
            // Read as int, because >> into a byte type would take a single character instead of a
            // number.
            int r, g, b;
            if (!(values >> r >> g >> b) || r < 0 || r > 63 || g < 0 || g > 63 || b < 0 || b > 63)
                fail("a palette line is three values from 0 to 63");
            // Must come before the stores below: a 257th line would write from index 768, past the
            // last colour.
            if (paletteCount == 256) fail("more than 256 palette lines");
            palette[3 * paletteCount] = static_cast<std::uint8_t>(r);
            palette[3 * paletteCount + 1] = static_cast<std::uint8_t>(g);
            palette[3 * paletteCount + 2] = static_cast<std::uint8_t>(b);
            ++paletteCount;
        } else if (section == Section::None) {
            fail("a line before the first section");
        } else {
            auto tab1 = line.find('\t');
            // Without a first tab, tab2 is npos as well, so the one check below covers both.
            // Further tabs stay in the description.
            auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
            if (tab2 == std::string::npos) fail("a table line is NAME<TAB>LETTER<TAB>DESCRIPTION");
            DescRecord record{line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1),
                              line.substr(tab2 + 1)};
            // A lone "-" stands for an empty name.
            if (record.DescName == "-") record.DescName.clear();
            // One less than the 13 and 9 bytes of the binary name fields, whose last byte is a
            // zero; the limits of 1 and 35 below follow the 2- and 36-byte fields alike. So
            // writeField never cuts a text accepted here.
            const std::size_t maxName = section == Section::Music ? 12 : 8;
            if (record.DescName.size() > maxName) fail("name longer than " + std::to_string(maxName));
            if (record.DescCategory.size() != 1) fail("the category is one letter");
            if (record.DescText.size() > 35) fail("description longer than 35 characters");
            tables[static_cast<int>(section) - 1].push_back(std::move(record));
        }
    }
    // These checks concern the whole text, so their messages name no line.
    if (paletteCount != 256) throw FileError(source, "read", "the palette needs 256 lines");
    if (tables[0].size() < 9) throw FileError(source, "read", "the image table needs records 0 to 8");
    for (auto& t : tables)
        if (t.empty()) throw FileError(source, "read", "every table needs its record 0");
    // The same limits as for the binary form, where the largest count is a last index and so
    // allows one record more. Tables accepted here can thus be read back from toBytes.
    if (tables[0].size() > kMaxImageDescCount + 1u || tables[1].size() > kMaxImageDescCount + 1u ||
        tables[2].size() > kMaxMusicDescCount + 1u)
        throw FileError(source, "read", "a table has too many records");
    return DescTables::fromParts(std::move(tables[0]), std::move(tables[1]), std::move(tables[2]), palette);
}

DescTables readDescTableFile(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readWholeFile(path, kMaxDescTableTextSize, "a description table");
    return parseDescTableText(std::string(bytes.begin(), bytes.end()), path);
}

}  // namespace yax

// A settings file in Windows INI syntax, read and written the way the system's profile
// functions treat it, so that yax.ini keeps its section names with blanks and its keys "0"
// to "9" exactly:
//   [Section name]      section header; names compare without regard to case
//   key=value           blanks around key and value are dropped; one pair of matching
//                       quotes around the value is dropped too
//   ; comment           kept as it is, like any other line the program does not change
// Reading takes the first matching section and key. Writing changes a key's line in place,
// appends a new key after the last line of its section, and a new section at the end.
// Lines end in LF when written; CR LF is accepted when read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yax {

// A settings file is a few dozen short lines: anything much larger is not one.
constexpr std::int64_t kMaxIniFileSize = 1024 * 1024;

class IniFile {
public:
    IniFile() = default;
    // Reads a file; a file that does not exist gives an empty one (every key at its default).
    static IniFile load(const std::string& path);
    static IniFile parse(const std::string& text);

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Decimal, or hexadecimal after "0x"; a value that is not a whole 32-bit number gives the default.
    std::int32_t readInteger(const std::string& section, const std::string& key,
                             std::int32_t defaultValue) const;
    // An integer, non-zero meaning true.
    bool readBool(const std::string& section, const std::string& key, bool defaultValue) const;
    bool hasKey(const std::string& section, const std::string& key) const;
    // The keys of the section, in the file's order (the first section of the name, as above).
    std::vector<std::string> keys(const std::string& section) const;

    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, std::int32_t value);
    // Written as 1 or 0.
    void writeBool(const std::string& section, const std::string& key, bool value);
    void deleteKey(const std::string& section, const std::string& key);
    // Carries a program's own changes into this file (the file as it is on disk now): every key
    // of `after` that `before` lacks or holds with another value is written as in `after`; a key
    // of `before` that `after` lacks is deleted. Every other line stays, so keys edited by hand
    // meanwhile survive.
    void mergeChanges(const IniFile& before, const IniFile& after);

    std::string text() const;
    // Writes the whole file through a temporary file beside it; a failure is a FileError
    // whose reason is "Unable to write to " and the file name (a write-protected file: the
    // reason says so).
    void save(const std::string& path) const;

private:
    struct Line {
        std::string text;     // the line as it stands in the file
        std::string section;  // for headers: the section name
        std::string key;      // for key lines: the key
        std::string value;    // for key lines: the value as read
        enum class Kind { Other, Section, Key } kind = Kind::Other;
    };
    static Line parseLine(const std::string& text);
    // Index of the header line of a section (lines_.size() when absent).
    std::size_t findSection(const std::string& section) const;
    // Index of a key's line within its section (lines_.size() when absent).
    std::size_t findKey(const std::string& section, const std::string& key) const;

    std::vector<Line> lines_;
};

// Parses a whole signed 32-bit decimal number or a "0x" hexadecimal one; false when the text is not one.
bool parseIniInteger(const std::string& text, std::int32_t& value);

}  // namespace yax

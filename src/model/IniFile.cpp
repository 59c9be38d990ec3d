/*
 * Holds a settings file as a list of lines, each keeping its raw text beside what was parsed from
 * it, so that saving gives untouched lines back as they were read. parseLine classifies each line
 * once; lookups then walk from a section's header to the next header and report absence as the
 * list's size. Writers replace, insert or erase single lines of that same list, and nothing
 * reaches the disk until save() is called.
 */
#include "IniFile.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "FileError.h"
#include "TextUtil.h"

namespace yax {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimBlanks(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Strips one pair only, and needs two characters for it: a lone quote is its own front and back
// and stays as it is, while two quotes with nothing between them give an empty value.
std::string unquote(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}
}  // namespace

// The whole text must be a number: blanks, trailing letters, an empty text or a lone sign give
// false. On false, value is left as the caller set it.
bool parseIniInteger(const std::string& text, std::int32_t& value) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    int base = 10;
    // More than two characters must remain, so a bare "0x" is read as decimal and fails at the x.
    // The sign is already consumed here, which makes "-0x10" give -16.
    if (text.size() - pos > 2 && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= text.size()) return false;
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        // The magnitude may reach 2147483648, one above the positive maximum, because the lowest
        // negative number needs it. Testing after each digit also keeps a very long row of digits
        // from overflowing the 64-bit sum. Hexadecimal is no bit pattern here: "0xFFFFFFFF" is
        // refused, not read as -1.
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // Refuses 2147483648 without a minus sign, the one value the test in the loop lets through too
    // far.
    if (signedValue > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

// A line that fits no rule keeps the kind Other and just its text, so lookups pass over it and
// saving still writes it.
IniFile::Line IniFile::parseLine(const std::string& text) {
    Line line;
    line.text = text;
    const std::string trimmed = trimBlanks(text);
    // A semicolon starts a comment only at the front of a line; in "a=1 ; x" the value is "1 ; x".
    if (trimmed.empty() || trimmed[0] == ';') return line;
    if (trimmed[0] == '[') {
        const auto close = trimmed.find(']');
        // Text after the closing bracket is ignored but stays in the line's text. Without a
        // closing bracket the line is Other, even if it contains an equals sign.
        if (close != std::string::npos) {
            line.kind = Line::Kind::Section;
            line.section = trimBlanks(trimmed.substr(1, close - 1));
        }
        return line;
    }
    // The first equals sign divides the line, so "a=b=c" has the key a and the value "b=c".
    const auto eq = trimmed.find('=');
    if (eq == std::string::npos) return line;
    line.key = trimBlanks(trimmed.substr(0, eq));
    if (line.key.empty()) return line;
    line.kind = Line::Kind::Key;
    // Blanks go before the quotes do, so blanks inside the quotes survive as part of the value.
    line.value = unquote(trimBlanks(trimmed.substr(eq + 1)));
    return line;
}

IniFile IniFile::parse(const std::string& text) {
    IniFile ini;
    std::size_t start = 0;
    // A final line break starts no further line: "a\n" gives one line, as "a" does, and "a\n\nb"
    // gives three. Empty text gives none.
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string lineText = text.substr(start, end - start);
        if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
        ini.lines_.push_back(parseLine(lineText));
        start = end + 1;
    }
    return ini;
}

IniFile IniFile::load(const std::string& path) {
    if (!fileExists(path)) return {};
    const auto bytes = readWholeFile(path, kMaxIniFileSize, "a settings file");
    return parse(std::string(bytes.begin(), bytes.end()));
}

std::size_t IniFile::findSection(const std::string& section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Kind::Section && equalsIgnoreCase(lines_[i].section, section)) return i;
    return lines_.size();
}

std::size_t IniFile::findKey(const std::string& section, const std::string& key) const {
    std::size_t i = findSection(section);
    if (i == lines_.size()) return i;
    // The search ends at the next header, even one of the same name, so a repeated section is not
    // joined to the first.
    for (++i; i < lines_.size() && lines_[i].kind != Line::Kind::Section; ++i)
        if (lines_[i].kind == Line::Kind::Key && equalsIgnoreCase(lines_[i].key, key)) return i;
    return lines_.size();
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const {
    return findKey(section, key) != lines_.size();
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
    std::vector<std::string> found;
    std::size_t i = findSection(section);
    if (i == lines_.size()) return found;
    for (++i; i < lines_.size() && lines_[i].kind != Line::Kind::Section; ++i)
        if (lines_[i].kind == Line::Kind::Key) found.push_back(lines_[i].key);
    return found;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const auto i = findKey(section, key);
    return i == lines_.size() ? defaultValue : lines_[i].value;
}

std::int32_t IniFile::readInteger(const std::string& section, const std::string& key,
                                  std::int32_t defaultValue) const {
    const auto i = findKey(section, key);
    std::int32_t value = 0;
    // A missing key and a value such as "12px" are treated alike: both give the default.
    if (i == lines_.size() || !parseIniInteger(lines_[i].value, value)) return defaultValue;
    return value;
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool defaultValue) const {
    // The default travels as 1 or 0, so a word such as "true", which is no number, yields the
    // default and not true.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
    // The line is parsed back to see whether the value survives. For a value with a blank in front
    // the parsed value differs, so the line is built again in quotes; a value already in quotes
    // gets a second pair, of which reading removes the outer one.
    Line line = parseLine(key + "=" + value);
    // A value with blanks or quotes at its ends would not read back as written without quotes.
    if (line.value != value) line = parseLine(key + "=\"" + value + "\"");
    line.key = key;
    line.value = value;

    const auto existing = findKey(section, key);
    if (existing != lines_.size()) {
        // The whole line is replaced, so the key takes the caller's spelling and any blanks around
        // the equals sign go.
        lines_[existing] = line;
        return;
    }
    auto header = findSection(section);
    if (header == lines_.size()) {
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!lines_.empty() && !trimBlanks(lines_.back().text).empty()) lines_.push_back(parseLine(""));
        lines_.push_back(parseLine("[" + section + "]"));
        lines_.push_back(line);
        return;
    }
    // After the section's last non-blank line, so that a blank line before the next section stays.
    std::size_t insertAt = header + 1;
    // With the header at index 0, a key at 1, a blank line at 2 and the next header at 3, insertAt
    // ends as 2. Comments count as non-blank, and an empty section leaves it right below the
    // header.
    for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != Line::Kind::Section; ++i)
        if (!trimBlanks(lines_[i].text).empty()) insertAt = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
}

void IniFile::writeInteger(const std::string& section, const std::string& key, std::int32_t value) {
    writeString(section, key, IntToText(value));
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::deleteKey(const std::string& section, const std::string& key) {
    const auto i = findKey(section, key);
    if (i != lines_.size()) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
}

void IniFile::mergeChanges(const IniFile& before, const IniFile& after) {
    // The section of a key line is that of the last header above it.
    auto eachKey = [](const IniFile& ini, auto&& visit) {
        std::string section;
        for (const Line& line : ini.lines_) {
            if (line.kind == Line::Kind::Section) section = line.section;
            if (line.kind == Line::Kind::Key) visit(section, line.key, line.value);
        }
    };
    // Only differences between before and after count, not what this file holds. If both have 1
    // and this file has 5, the 5 stays; if after has 2, it becomes 2.
    eachKey(after, [&](const std::string& section, const std::string& key, const std::string& value) {
        if (!before.hasKey(section, key) || before.readString(section, key, "") != value)
            writeString(section, key, value);
    });
    eachKey(before, [&](const std::string& section, const std::string& key, const std::string&) {
        if (!after.hasKey(section, key)) deleteKey(section, key);
    });
}

std::string IniFile::text() const {
    std::string out;
    // The last line gets a line break too, even if the text that was parsed had none.
    for (const auto& line : lines_) out += line.text + "\n";
    return out;
}

void IniFile::save(const std::string& path) const {
    try {
        AtomicFile atomic(path);
        const std::string bytes = text();
        atomic.file().write(bytes.data(), bytes.size());
        // The commit comes after the whole text is written; a write that throws skips it.
        atomic.commit();
    } catch (const FileError& e) {
        if (e.reason() == kWriteProtected) throw;  // the user's own protection, said as such
        throw FileError(path, "write", "Unable to write to " + path);
    }
}

}  // namespace yax

/*
 * Formats numbers as padded text, cuts, trims and parses strings, and escapes control characters
 * for display. The functions share no mutable state; bad input gives a zero or blank result
 * instead of an error. The scanners build on one another: utf8Length recognises a whole multi-byte
 * character, controlCharacterAt uses it to spot two-byte controls, and the search and escape loops
 * use both to advance by whole characters.
 */
#include "TextUtil.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace yax {

std::string IntToText(std::int32_t value) { return std::to_string(value); }

std::string IntToTextZeroPad(std::int32_t value, int width) {
    std::string text = IntToText(value);
    // The size test must come first: width - text.size() is unsigned and would wrap to a huge
    // count for a longer text.
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
    return text;
}

std::string IntToTextTabPad(std::int32_t value, int width) {
    std::string text = IntToText(value);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '\t');
    return text;
}

std::string RealToText(double value, int width, int decimals) {
    // Always '.' before the decimals: the editor runs in the user's locale, printf would not.
    char buffer[640];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::max(decimals, 0));
    // The largest double has 309 digits before the point, so the buffer leaves room for over 300
    // decimals. A result that does not fit becomes empty and is then padded with blanks.
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string();
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string LeftText(const std::string& text, int count) {
    if (count <= 0) return {};
    return text.substr(0, static_cast<std::size_t>(count));
}

std::string RightText(const std::string& text, int count) {
    if (count <= 0) return {};
    if (text.size() <= static_cast<std::size_t>(count)) return text;
    return text.substr(text.size() - static_cast<std::size_t>(count));
}

static bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimRightText(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1])) --end;
    return text.substr(0, end);
}

std::string TrimLeftText(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    return text.substr(start);
}

std::int16_t TextToIntOrZero(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Catches both an empty text and a lone sign.
    if (i == text.size()) return 0;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value never passes 327689 and a long run of digits cannot
        // overflow. 32768 itself must get through for "-32768"; without the minus sign the check
        // after the loop turns it into 0.
        if (value > 32768) return 0;
    }
    if (negative) value = -value;
    if (value > 32767) return 0;
    return static_cast<std::int16_t>(value);
}

std::string upperCase(std::string text) {
    // toupper is undefined for negative values other than EOF, which bytes from 0x80 up would be
    // where char is signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) { return upperCase(a) == upperCase(b); }

std::string fileType(const std::string& name) { return upperCase(RightText(name, 3)); }

namespace {

// The length of the well-formed UTF-8 character at `at` (2 to 4 bytes), or 0.
std::size_t utf8Length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrowed second byte excludes overlong forms after 0xE0 and 0xF0, surrogates after
        // 0xED, and values above U+10FFFF after 0xF4.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length test comes first so that a character cut off by the end of the text is never read
    // past it.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

}  // namespace

// `at` must be inside the text and at the start of a character, since a continuation byte from
// 0x80 to 0x9F looks like a single-byte control here.
std::size_t controlCharacterAt(const std::string& text, std::size_t at) {
    const auto u = static_cast<unsigned char>(text[at]);
    if (u < 0x20 || u == 0x7f || (u >= 0x80 && u <= 0x9f)) return 1;
    // For example 0xC2 0x85 gives 2, while 0xC2 0xA9 is a printable character and gives 0.
    if (u == 0xC2 && utf8Length(text, at) == 2 && static_cast<unsigned char>(text[at + 1]) <= 0x9f) return 2;
    return 0;
}

bool hasControlCharacter(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (controlCharacterAt(text, i)) return true;
        // Skips the continuation bytes; otherwise the 0x80 ending 0xC3 0x80 would count as a
        // control.
        if (const std::size_t length = utf8Length(text, i)) i += length - 1;
    }
    return false;
}

std::string escapeControlCharacters(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t control = controlCharacterAt(text, i);
        if (!control) {
            // A whole UTF-8 character is copied at once, so that its continuation bytes are
            // never taken for C1 controls.
            const std::size_t length = std::max<std::size_t>(1, utf8Length(text, i));
            out.append(text, i, length);
            i += length;
            continue;
        }
        // Escapes each byte of the control and moves i past it, so 0xC2 0x85 comes out as
        // \xc2\x85.
        for (std::size_t k = 0; k < control; ++k, ++i) {
            const char c = text[i];
            const auto u = static_cast<unsigned char>(c);
            if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\t') {
                out += "\\t";
            } else {
                out += "\\x";
                out += hex[u >> 4];
                out += hex[u & 15];
            }
        }
    }
    return out;
}

}  // namespace yax

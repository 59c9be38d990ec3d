#include "TextUtil.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace yax {

std::string IntToText(std::int32_t value) { return std::to_string(value); }

std::string IntToTextZeroPad(std::int32_t value, int width) {
    std::string text = IntToText(value);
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
    if (i == text.size()) return 0;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
        value = value * 10 + (text[i] - '0');
        if (value > 32768) return 0;
    }
    if (negative) value = -value;
    if (value > 32767) return 0;
    return static_cast<std::int16_t>(value);
}

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) { return upperCase(a) == upperCase(b); }

std::string fileType(const std::string& name) { return upperCase(RightText(name, 3)); }

std::string escapeControlCharacters(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

}  // namespace yax

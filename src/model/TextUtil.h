// Small number and text helpers whose exact results the list lines, captions and file names
// rely on. Texts are at most 255 characters wherever the program builds them.
#pragma once

#include <cstdint>
#include <string>

namespace yax {

constexpr std::size_t kMaxText = 255;

std::string IntToText(std::int32_t value);
// Left-padded with '0' up to width characters; longer texts come back unchanged.
std::string IntToTextZeroPad(std::int32_t value, int width);
// Left-padded with tab characters up to width characters.
std::string IntToTextTabPad(std::int32_t value, int width);
// Fixed-point with `decimals` decimals, left-padded with blanks to `width` characters.
std::string RealToText(double value, int width, int decimals);
std::string LeftText(const std::string& text, int count);
std::string RightText(const std::string& text, int count);
std::string TrimRightText(const std::string& text);
std::string TrimLeftText(const std::string& text);
// A signed 16-bit decimal number, or 0 when the text is not entirely one.
std::int16_t TextToIntOrZero(const std::string& text);
inline std::int32_t LongMax(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
inline std::int32_t LongMin(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

// ASCII case helpers (file types, case-insensitive comparisons of names).
std::string upperCase(std::string text);
std::string lowerCase(std::string text);
bool equalsIgnoreCase(const std::string& a, const std::string& b);
// The last three characters upper-cased: the type of a HOG entry or a file.
std::string fileType(const std::string& name);

// Control characters: C0 (below 0x20), DEL, and C1 (U+0080 to U+009F), which terminals take
// as the start of escape sequences: written in UTF-8 (0xC2 0x80 to 0xC2 0x9F), or as a single
// byte 0x80 to 0x9F that is no part of a UTF-8 character. The byte length of the control
// character at `at`, or 0 when the character there is none.
std::size_t controlCharacterAt(const std::string& text, std::size_t at);
bool hasControlCharacter(const std::string& text);

// Names from files shown in messages and one-record-a-line output: control characters become
// \n, \r, \t or \xHH (each byte), so a name can never break a line or a field, or steer a terminal.
std::string escapeControlCharacters(const std::string& text);

}  // namespace yax

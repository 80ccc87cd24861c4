// CP1251 text: every node text and user-visible text of the core is a
// std::string of CP1251 bytes, so that size() and substr() count columns.
// Conversion to UTF-8 happens only at the edges (widgets, tests, literals).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// UTF-8 -> CP1251; every character CP1251 cannot hold (and every malformed
// UTF-8 sequence) becomes '?'.
std::string toCp1251(std::string_view utf8);

// CP1251 -> UTF-8. The single unassigned byte 0x98 maps to U+0098 so that
// the conversion is lossless both ways.
std::string toUtf8(std::string_view cp1251);
// The same appended to `out`.
void appendAsUtf8(std::string& out, std::string_view cp1251);

// Removes every leading and trailing character with code 32 or lower.
std::string trim(std::string_view text);

// Lower-cases Latin and Cyrillic letters of CP1251 text.
std::string toLowerCp1251(std::string_view text);

// Fills `text` up with blanks to `width` characters (never cuts).
std::string padRight(std::string_view text, std::size_t width);

// The first `n` characters of `text` (all of it when it is shorter).
inline std::string leftChars(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, n));
}

// Characters from 1-based column `col` to the end (empty past the end).
inline std::string fromColumn(std::string_view text, std::size_t col) {
    return col - 1 < text.size() ? std::string(text.substr(col - 1)) : std::string();
}

namespace literals {
// "Текст"_cp: a UTF-8 source literal as CP1251 bytes.
inline std::string operator""_cp(const char* s, std::size_t n) {
    return toCp1251(std::string_view(s, n));
}
}  // namespace literals

}  // namespace qv

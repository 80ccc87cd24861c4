// Readable names for the cases of parameterised tests, so that the CTest list
// reads as words: a case's text with Latin letters and digits kept, Cyrillic
// letters transliterated, signs spelt out and the rest dropped, then the
// case's number (texts may repeat).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvtest {

inline std::string paramName(std::string_view utf8, std::size_t index) {
    static const char* const kCyrillic[] = {"A", "B", "V", "G", "D", "E", "Zh", "Z", "I", "J", "K", "L", "M",
                                            "N", "O", "P", "R", "S", "T", "U", "F", "H", "C", "Ch", "Sh", "Shch",
                                            "", "Y", "", "E", "Yu", "Ya"};
    std::string out;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const auto c = static_cast<unsigned char>(utf8[k]);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += static_cast<char>(c);
        } else if ((c == 0xD0 || c == 0xD1) && k + 1 < utf8.size()) {
            const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++k]) & 0x3Fu);
            if (code >= 0x410 && code <= 0x44F) out += kCyrillic[(code - 0x410) % 32];
            else if (code == 0x401 || code == 0x451) out += "E";
        } else if (c == ',') {
            out += "Comma";
        } else if (c == '.') {
            out += "Point";
        } else if (c == '-') {
            out += "Minus";
        } else if (c == '+') {
            out += "Plus";
        } else if (c == '*') {
            out += "Times";
        } else if (c == '/') {
            out += "Over";
        } else if (c == '^') {
            out += "Power";
        }
    }
    if (out.size() > 40) out.resize(40);
    return (out.empty() ? std::string("Empty") : out) + "_" + std::to_string(index);
}

inline std::string separatorName(char separator) { return separator == ',' ? "Comma" : "Point"; }

}  // namespace qvtest

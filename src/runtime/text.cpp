/*
 * Converts text between CP1251 and UTF-8 and offers a few byte-wise helpers for CP1251 text. Both
 * directions rest on one table of code points: codePointOf reads it forwards, and reverseTable is
 * built by running codePointOf over the upper half, so a change to the table reaches both. The
 * lookup tables are function-local statics, built on first use and only read afterwards, so
 * threads may call these functions side by side.
 */
#include "runtime/text.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace qv {
namespace {

// Unicode code points of CP1251 bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char32_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Byte 0xA8 reads entry 0x28 of the table, U+0401; byte 0xFF is computed as 0x0410 + 0x3F =
// U+044F.
char32_t codePointOf(unsigned char b) {
    if (b < 0x80) return b;
    if (b < 0xC0) return kHigh[b - 0x80];
    return 0x0410 + (b - 0xC0);
}

// Holds the upper 128 bytes only, because encode passes code points below 0x80 through before it
// looks here.
const std::unordered_map<char32_t, unsigned char>& reverseTable() {
    static const auto table = [] {
        std::unordered_map<char32_t, unsigned char> m;
        for (unsigned b = 0x80; b < 0x100; ++b) m[codePointOf(static_cast<unsigned char>(b))] = static_cast<unsigned char>(b);
        return m;
    }();
    return table;
}

char encode(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    const auto& table = reverseTable();
    auto it = table.find(cp);
    return it == table.end() ? '?' : static_cast<char>(it->second);
}

// Three bytes are enough, since no code point of CP1251 reaches 0x10000. U+0410 becomes D0 90,
// U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The cast matters where char is signed: Cyrillic bytes would be negative there, count as 32 or
// lower, and be trimmed away.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string toCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra;
        char32_t cp;
        if (lead < 0x80) { out += static_cast<char>(lead); ++i; continue; }
        // The lead byte gives the number of continuation bytes and the first bits of the code
        // point. A byte that can't lead, such as a stray continuation byte, costs one '?' and one
        // step.
        if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; }
        else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; }
        else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; }
        else { out += '?'; ++i; continue; }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= utf8.size() || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        }
        // j stands on the byte that broke the sequence, so decoding resumes there and that byte
        // isn't lost: D0 41 gives "?A".
        if (!ok) { out += '?'; i = j; continue; }
        out += encode(cp);
        i = j;
    }
    return out;
}

std::string toUtf8(std::string_view cp1251) {
    std::string out;
    appendAsUtf8(out, cp1251);
    return out;
}

void appendAsUtf8(std::string& out, std::string_view cp1251) {
    // The UTF-8 bytes of every CP1251 byte, worked out once: a text of
    // millions of lines goes through here on its way to a file.
    struct Sequence {
        char bytes[3];
        unsigned char size;
    };
    static const std::array<Sequence, 256> sequences = [] {
        std::array<Sequence, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            std::string one;
            appendUtf8(one, codePointOf(static_cast<unsigned char>(b)));
            for (std::size_t i = 0; i < one.size(); ++i) t[b].bytes[i] = one[i];
            t[b].size = static_cast<unsigned char>(one.size());
        }
        return t;
    }();
    const std::size_t start = out.size();
    // Room for the longest case, three bytes for each character, lets the loop write without
    // checking bounds. The resize may move the buffer, so cp1251 must not be a view into out.
    out.resize(start + cp1251.size() * 3);
    char* to = out.data() + start;
    for (const char c : cp1251) {
        const Sequence& s = sequences[static_cast<unsigned char>(c)];
        // All three bytes are copied whatever the size; the surplus is overwritten by the next
        // character or cut off by the final resize. For "A" and 0xFF, six bytes are reserved and
        // three kept.
        to[0] = s.bytes[0];
        to[1] = s.bytes[1];
        to[2] = s.bytes[2];
        to += s.size;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlankOrControl(text[b])) ++b;
    while (e > b && isBlankOrControl(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::string toLowerCp1251(std::string_view text) {
    static const std::array<unsigned char, 256> lower = [] {
        std::array<unsigned char, 256> t{};
        for (unsigned i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
        for (unsigned i = 'A'; i <= 'Z'; ++i) t[i] = static_cast<unsigned char>(i + 32);
        for (unsigned i = 0xC0; i <= 0xDF; ++i) t[i] = static_cast<unsigned char>(i + 32);
        // Capitals outside the two regular ranges, whose small letters lie at no fixed distance:
        // 0xA8 goes to 0xB8, but 0xB2 to 0xB3. Bytes without a pair stay as they are.
        const std::pair<unsigned char, unsigned char> pairs[] = {
            {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
            {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
            {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
        for (auto [u, l] : pairs) t[u] = l;
        return t;
    }();
    std::string out(text);
    for (char& c : out) c = static_cast<char>(lower[static_cast<unsigned char>(c)]);
    return out;
}

std::string padRight(std::string_view text, std::size_t width) {
    std::string out(text);
    // The test must come before the subtraction, which is unsigned and would wrap to a huge count
    // for a text longer than width.
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

}  // namespace qv

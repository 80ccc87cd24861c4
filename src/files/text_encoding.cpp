// Telling UTF-8, UTF-16 and Windows-1251 apart by the bytes, and converting
// to the CP1251 the core holds, remembering where a character was lost.
#include "files/text_encoding.h"

#include <algorithm>
#include <cstdint>

#include "runtime/text.h"

namespace qv {

// Two binary searches, which rely on `lossy` being ascending. With offsets 3, 7, 9 the range [3,
// 9) gives 2: `begin` counts, `end` does not.
std::size_t DecodedText::lossyIn(std::size_t begin, std::size_t end) const {
    const auto from = std::lower_bound(lossy.begin(), lossy.end(), begin);
    const auto to = std::lower_bound(from, lossy.end(), end);
    return static_cast<std::size_t>(to - from);
}

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t utf8SequenceLength(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t least = 0;
    // C0 and C1 are left out because they could only begin overlong forms. `least` is the smallest
    // code that really needs n bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + n > s.size()) return 0;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    std::uint32_t code = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + k) & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 is overlong, ED A0 80 gives the
    // surrogate D800, and F4 90 80 80 gives 0x110000, past the last code point.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// Does not check `code`, so the caller must pass no surrogate. For example 0x416 becomes D0 96.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-8 (well-formed or not) to CP1251, one character at a time, so that
// each character lost is known by its place.
void fromUtf8(std::string_view s, DecodedText& out) {
    // Each step consumes at least one byte and writes exactly one, so this is always enough.
    out.text.reserve(s.size());
    std::size_t at = 0;
    while (at < s.size()) {
        const unsigned char lead = static_cast<unsigned char>(s[at]);
        // ASCII is copied directly, so a real "?" in the text never reaches the test for lost
        // characters below.
        if (lead < 0x80) {
            out.text += static_cast<char>(lead);
            ++at;
            continue;
        }
        const std::size_t n = utf8SequenceLength(s, at);
        const std::string converted = n == 0 ? std::string("?") : toCp1251(s.substr(at, n));
        // A character CP1251 holds converts to one byte other than "?".
        if (converted.size() != 1 || converted[0] == '?') {
            // Taken before the "?" is appended, so it is that character's own offset, and the list
            // comes out ascending as lossyIn needs.
            out.lossy.push_back(out.text.size());
            out.text += '?';
        } else {
            out.text += converted[0];
        }
        at += n == 0 ? 1 : n;
    }
}

void fromUtf16(std::string_view s, bool littleEndian, DecodedText& out) {
    const auto unit = [&](std::size_t k) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(s[k]), b = static_cast<unsigned char>(s[k + 1]);
        return littleEndian ? (a | (b << 8)) : ((a << 8) | b);
    };
    std::string utf8;
    utf8.reserve(s.size());
    for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
        std::uint32_t code = unit(k);
        // k + 3 must be inside for the second unit of the pair to be whole.
        if (code >= 0xD800 && code <= 0xDBFF && k + 3 < s.size()) {
            const std::uint32_t low = unit(k + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of k passes
                // over the second unit.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                k += 2;
            }
        }
        if (code >= 0xD800 && code <= 0xDFFF) code = '?';  // a lone half of a pair
        appendUtf8(utf8, code);
    }
    if (s.size() % 2 != 0) utf8 += '?';  // a cut-off last unit
    // Going through UTF-8 leaves the CP1251 conversion and the loss offsets to one function.
    fromUtf8(utf8, out);
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t n = utf8SequenceLength(bytes, at);
        if (n == 0) return false;
        at += n;
    }
    return true;
}

DecodedText decodeText(std::string_view bytes) {
    DecodedText out;
    // substr shortens itself on short input, so files under three bytes are compared without harm.
    // The mark is cut off before conversion and does not reach the text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        out.encoding = TextEncoding::Utf8Bom;
        fromUtf8(bytes.substr(3), out);
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        out.encoding = TextEncoding::Utf16LE;
        fromUtf16(bytes.substr(2), true, out);
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        out.encoding = TextEncoding::Utf16BE;
        // FE FF is the same mark with the high byte first.
        fromUtf16(bytes.substr(2), false, out);
    } else if (isValidUtf8(bytes)) {
        // Plain ASCII and empty input also land here; their text would be the same as
        // Windows-1251.
        out.encoding = TextEncoding::Utf8;
        fromUtf8(bytes, out);
    } else {
        out.encoding = TextEncoding::Cp1251;
        // The bytes are already in the target encoding, so nothing is converted and `lossy` stays
        // empty.
        out.text.assign(bytes);
    }
    return out;
}

// The encoding is taken on the caller's word: unlike decodeText, it looks for no byte-order mark
// and does not fall back to Windows-1251 on malformed input.
DecodedText decodeUtf8(std::string_view utf8) {
    DecodedText out;
    out.encoding = TextEncoding::Utf8;
    fromUtf8(utf8, out);
    return out;
}

std::string encodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8Bom: return "UTF-8 (BOM)";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16LE: return "UTF-16LE";
    case TextEncoding::Utf16BE: return "UTF-16BE";
    // Leaves the switch for the final return, so the function returns a name on every path without
    // a default case.
    case TextEncoding::Cp1251: break;
    }
    return "Windows-1251";
}

}  // namespace qv

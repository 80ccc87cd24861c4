/*
 * Converts text between CP1251 bytes and UTF-16 through two lookup tables, each built on first use
 * and then kept. The reverse table is made from the forward one, so byte 0xC0 becomes U+0410 and
 * U+0410 goes back to 0xC0.
 */
#include "platform/text_edge.h"

#include <array>
#include <unordered_map>

#include "runtime/text.h"

namespace qv {
namespace {

// UTF-16 code unit of every CP1251 byte, built once from the core's own
// conversion so that both directions agree with it exactly.
const std::array<char16_t, 256>& unitTable() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString s = QString::fromUtf8(toUtf8(std::string_view(&byte, 1)).c_str());
            // Byte 0 is set by hand: passed through c_str() it ends the string at once, so `s` is
            // empty and s.at(0) would be out of range.
            t[b] = b == 0 ? u'\0' : static_cast<char16_t>(s.at(0).unicode());
        }
        return t;
    }();
    return table;
}

const std::unordered_map<char16_t, char>& byteTable() {
    static const std::unordered_map<char16_t, char> table = [] {
        std::unordered_map<char16_t, char> m;
        const auto& units = unitTable();
        // Bytes below 0x80 are left out because fromQString copies those units without a lookup.
        for (unsigned b = 0x80; b < 256; ++b) m.emplace(units[b], static_cast<char>(b));
        return m;
    }();
    return table;
}

}  // namespace

QString toQString(std::string_view cp1251) {
    const auto& units = unitTable();
    // One unit per byte, so the size is known beforehand and the loop fills every place left
    // uninitialized here.
    QString out(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
    QChar* dst = out.data();
    for (std::size_t i = 0; i < cp1251.size(); ++i)
        dst[i] = QChar(units[static_cast<unsigned char>(cp1251[i])]);
    return out;
}

std::string fromQString(const QString& text) {
    const auto& bytes = byteTable();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out += '?';  // one character outside the BMP: one '?'
            ++i;
        } else {
            auto it = bytes.find(u);
            out += it == bytes.end() ? '?' : it->second;
        }
    }
    return out;
}

}  // namespace qv

// The encoding of a text file from outside (a CSV or TSV table): UTF-8 with or
// without a byte-order mark, UTF-16 with one, else Windows-1251, told by the bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class TextEncoding { Utf8Bom, Utf8, Utf16LE, Utf16BE, Cp1251 };

// The text as CP1251, with the byte offsets (into `text`) of every character
// that CP1251 cannot hold and that was written as "?" in its place.
struct DecodedText {
    TextEncoding encoding = TextEncoding::Cp1251;
    std::string text;
    std::vector<std::size_t> lossy;  // ascending

    // How many characters of [begin, end) were written as "?".
    std::size_t lossyIn(std::size_t begin, std::size_t end) const;
};

// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);

// Tells the encoding and converts. A byte-order mark decides; without one,
// bytes that are well-formed UTF-8 are UTF-8 (a Windows-1251 text with
// Cyrillic letters practically never is), anything else is Windows-1251.
DecodedText decodeText(std::string_view bytes);

// UTF-8 to CP1251 (a malformed sequence counts as a character lost).
DecodedText decodeUtf8(std::string_view utf8);

// The name of an encoding as the preview shows it ("UTF-8", "Windows-1251").
std::string encodingName(TextEncoding encoding);

}  // namespace qv

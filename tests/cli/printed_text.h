// What the tool prints and saves, as a test compares it: a method's lines as
// stdout carries them, and report bytes without their date-and-time line.
#pragma once

#include <string>
#include <vector>

#include "runtime/text.h"

namespace qvtest {

// The lines in UTF-8, each ended by a line feed.
inline std::string printedText(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += qv::toUtf8(l) + "\n";
    return out;
}

// CP1251 report bytes with the line after "Текущии дата и время:" replaced.
inline std::string withoutDateLine(const std::string& bytes) {
    const std::string title = qv::toCp1251("Текущии дата и время:\r\n");
    const auto at = bytes.find(title);
    if (at == std::string::npos) return bytes;
    const auto start = at + title.size();
    return bytes.substr(0, start) + "<date>" + bytes.substr(bytes.find("\r\n", start));
}

}  // namespace qvtest

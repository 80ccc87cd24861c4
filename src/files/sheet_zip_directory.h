// The directory of a ZIP package (an XLSX or ODS workbook), read and
// checked before liborcus opens the package: every size and offset against
// the package and the limits, so that a damaged file or a zip bomb is
// refused before anything is unpacked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/sheet_read.h"

namespace qv {

struct ZipEntry {
    std::string name;
    bool encrypted = false;
};

struct ZipDirectory {
    std::vector<ZipEntry> entries;
    std::string problem;  // empty: the directory is sound and within the limits

    bool has(std::string_view name) const {
        for (const ZipEntry& e : entries)
            if (e.name == name) return true;
        return false;
    }
};

// The central directory, read as liborcus reads it, with every size and
// offset checked against the package and the limits.
ZipDirectory readZipDirectory(std::string_view b, const std::string& shownName, const SheetLimits& limits);

}  // namespace qv

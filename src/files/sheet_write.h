// The alternatives list written out as a spreadsheet table: CSV in the form the
// analysis window's tables have, or XLSX through libxlsxwriter.
//
// A header row ("Альтернатива" and the criteria names), then one row per
// alternative: its name and its value on each criterion, in the criteria
// list's order. A value on a criterion without nominal values that reads as
// a number is a number (a numeric cell in XLSX); any other value is text.
// Reading such a file back with the import gives the same list.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "files/csv.h"
#include "model/project.h"

namespace qv {

// One cell of the table: a text (CP1251) or a number.
using ExportCell = std::variant<std::string, double>;

struct ExportTable {
    std::vector<std::string> header;
    std::vector<std::vector<ExportCell>> rows;
};

// The table of the project's alternatives. The value of alternative a on
// criterion j is that of its value node for criterion j: its j-th value
// node when that one names criterion j (the usual case), else the first
// value node that does; none gives an empty cell.
ExportTable alternativesTable(const Project& project);

// The CSV bytes of the table (formatCsv: a byte-order mark, ";", the user's
// decimal separator, a leading apostrophe before a text a spreadsheet would
// take for a formula).
std::string alternativesCsv(const ExportTable& table);

// Writes the table as CSV or as an XLSX workbook with one sheet
// "Альтернативы", replacing the file at `path` atomically. False when the
// file could not be written.
bool writeAlternativesCsv(const std::string& path, const ExportTable& table);
bool writeAlternativesXlsx(const std::string& path, const ExportTable& table);

}  // namespace qv

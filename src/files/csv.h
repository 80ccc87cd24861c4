// Tables for spreadsheets: the form a Russian spreadsheet opens at once.
// UTF-8 with a byte-order mark (without it the Cyrillic texts come out
// garbled), ";" between fields (the comma is the decimal separator there),
// CR LF after every row, numbers in the program's notation with the user's
// decimal separator.
//
//   CsvTable table;
//   table.header = {"Номер"_cp, "Альтернатива"_cp, "Оценка"_cp};
//   table.rows.push_back({1LL, name, estimate});  // name: CP1251, estimate: double
//   if (!writeCsvFile(path, table)) ... report the failure ...
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace qv {

// A number already written out (ASCII digits, sign, separator, exponent),
// kept as it is: a value whose every digit matters, such as an interval's
// last double, which the usual 15 digits could not tell from its neighbour.
struct CsvNumberText {
    std::string text;
};

// A cell: a text (CP1251, like every text of the program), a real number,
// an integer or a number written out.
using CsvCell = std::variant<std::string, double, long long, CsvNumberText>;

struct CsvTable {
    std::vector<std::string> header;  // empty: no header row
    std::vector<std::vector<CsvCell>> rows;
};

// One field as written: a text in UTF-8, a number via floatToStr/intToStr.
// A field is put in double quotes (its quotes doubled) when it holds ";",
// a quote, CR or LF, or begins or ends with a blank. A text that begins
// with "=", "+", "-", "@", TAB or CR gets a leading apostrophe first, so that
// a spreadsheet shows a name such as "=1+2" as text instead of computing it.
std::string formatCsvField(const CsvCell& cell);

// The whole file: the byte-order mark, the header row (when there is one)
// and the rows, each ended by CR LF.
std::string formatCsv(const CsvTable& table);

// Writes the table to `path` (a file-system path in the platform's
// encoding), replacing the file atomically as the list files are written.
// Returns false when the file could not be written.
bool writeCsvFile(const std::string& path, const CsvTable& table);

}  // namespace qv

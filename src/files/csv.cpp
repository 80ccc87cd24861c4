/*
 * Turns a table of mixed cells into one semicolon-separated UTF-8 text and hands it to
 * writeFileReplacing. The header and the rows take the same path through appendRow and
 * formatCsvField, where a cell becomes text by its type and is then quoted if needed. The whole
 * text is built in memory before the target is touched.
 */
#include "files/csv.h"

#include <new>
#include <string_view>

#include "files/listfile.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {
namespace {

// Characters that start a formula in a spreadsheet.
bool startsFormula(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
        case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
        default: return false;
    }
}

bool needsQuotes(std::string_view field) {
    if (field.empty()) return false;
    if (field.front() == ' ' || field.back() == ' ') return true;
    return field.find_first_of(";\"\r\n") != std::string_view::npos;
}

std::string quoted(std::string_view field) {
    std::string out;
    out.reserve(field.size() + 2);
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

struct FieldText {
    std::string operator()(const std::string& cp1251) const {
        std::string utf8 = toUtf8(cp1251);
        // Done before the quoting, so "=a;b" ends up as "'=a;b" inside quotes. The number cells
        // skip this step: -5 stays a number.
        if (startsFormula(utf8)) utf8.insert(0, 1, '\'');
        return utf8;
    }
    std::string operator()(double value) const { return floatToStr(value); }
    std::string operator()(long long value) const { return intToStr(value); }
    std::string operator()(const CsvNumberText& number) const { return number.text; }
};

void appendRow(std::string& out, const std::vector<CsvCell>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ';';
        out += formatCsvField(cells[i]);
    }
    out += "\r\n";
}

}  // namespace

std::string formatCsvField(const CsvCell& cell) {
    std::string text = std::visit(FieldText{}, cell);
    // The name a"b;c is written as "a""b;c", while a plain 12 stays bare.
    return needsQuotes(text) ? quoted(text) : text;
}

std::string formatCsv(const CsvTable& table) {
    std::string out = "\xEF\xBB\xBF";
    // Header names become text cells, so they get the same apostrophe and quotes as the rows.
    if (!table.header.empty()) appendRow(out, std::vector<CsvCell>(table.header.begin(), table.header.end()));
    for (const auto& row : table.rows) appendRow(out, row);
    return out;
}

bool writeCsvFile(const std::string& path, const CsvTable& table) {
    try {
        return writeFileReplacing(path, formatCsv(table));
    } catch (const std::bad_alloc&) {
        return false;  // a table larger than the memory there is
    }
}

}  // namespace qv

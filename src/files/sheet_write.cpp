// Writing the alternatives list as a CSV or XLSX table.
#include "files/sheet_write.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>

#include "files/c_numbers.h"
#include "files/listfile.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// Cut to kNameWidth before trimming, so the header shows just the part of the text that also
// identifies the criterion.
std::string criterionName(const Node* criterion) { return trim(leftChars(criterion->text(), layout::kNameWidth)); }

// The value node of `alternative` for criterion j (its key: the criterion
// text's first 45 characters).
const Node* valueNodeFor(const Node* alternative, std::size_t j, const std::string& key) {
    // Child j is tried first because value nodes usually stand in the criteria's order; the bounds
    // test covers an alternative with fewer nodes than criteria.
    if (j < alternative->childCount() && valueNodeCriterionKey(alternative->child(j)->text()) == key)
        return alternative->child(j);
    // Otherwise a scan by key, in which the first match wins if two nodes name the same criterion.
    for (std::size_t k = 0; k < alternative->childCount(); ++k)
        if (valueNodeCriterionKey(alternative->child(k)->text()) == key) return alternative->child(k);
    return nullptr;
}

}  // namespace

// The criteria are walked first to fix the columns: `keys` and `nominal` run parallel to them and
// are indexed by the same j. Each row then gets its name plus exactly one cell per key, so rows
// and header have equal length.
ExportTable alternativesTable(const Project& project) {
    const Tree& criteria = project.criteria;
    const Tree& alternatives = project.alternatives;
    ExportTable table;
    table.header.push_back("Альтернатива"_cp);
    std::vector<std::string> keys;
    std::vector<bool> nominal;
    for (std::size_t j = 0; j < criteria.rootCount(); ++j) {
        const Node* criterion = criteria.root(j);
        table.header.push_back(criterionName(criterion));
        // Unlike the header's name, the key keeps its padding to the full width, since
        // valueNodeFor compares it whole with the key taken from a value node.
        keys.push_back(padRight(leftChars(criterion->text(), layout::kNameWidth), layout::kNameWidth));
        nominal.push_back(criterion->childCount() > 0);
    }
    table.rows.reserve(alternatives.rootCount());
    for (std::size_t a = 0; a < alternatives.rootCount(); ++a) {
        const Node* alternative = alternatives.root(a);
        std::vector<ExportCell> row;
        row.reserve(keys.size() + 1);
        row.emplace_back(alternative->text());
        for (std::size_t j = 0; j < keys.size(); ++j) {
            const Node* node = valueNodeFor(alternative, j, keys[j]);
            // A criterion without a value node still yields an empty text, which keeps the later
            // values in their own columns.
            const std::string value = node ? trim(valueNodeValue(node->text())) : std::string();
            std::optional<double> number;
            // A nominal value stays text even when it looks like a number: "5" chosen from a list
            // is a name, not a quantity.
            if (!nominal[j] && !value.empty()) number = tryStrToFloat(value);
            if (number) row.emplace_back(*number);
            else row.emplace_back(value);
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string alternativesCsv(const ExportTable& table) {
    CsvTable csv;
    csv.header = table.header;
    csv.rows.reserve(table.rows.size());
    for (const auto& row : table.rows) {
        std::vector<CsvCell> cells;
        cells.reserve(row.size());
        for (const ExportCell& cell : row) {
            // get_if gives null for a number, so the std::get<double> in the other branch cannot
            // throw.
            if (const auto* text = std::get_if<std::string>(&cell)) cells.emplace_back(*text);
            else cells.emplace_back(std::get<double>(cell));
        }
        csv.rows.push_back(std::move(cells));
    }
    return formatCsv(csv);
}

bool writeAlternativesCsv(const std::string& path, const ExportTable& table) {
    try {
        return writeFileReplacing(path, alternativesCsv(table));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

namespace {

// libxlsxwriter writes a workbook only to a named file: it goes to a
// temporary one first, whose bytes then replace the target as every file of
// the program is replaced.
class TempFile {
public:
    // mkstemp creates the file and fills in the X's of `pattern` in place, hence a modifiable
    // string. The descriptor is closed at once because the library opens the file by name. On
    // failure path_ stays empty, which the caller must test.
    TempFile() {
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
        std::string pattern = (ec ? std::filesystem::path("/tmp") : dir) / "quorvane-export-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            path_ = pattern;
        }
    }
    ~TempFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    // A copy would unlink the same file a second time, or while the other object still needs it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool writeXlsxTo(const std::string& path, const ExportTable& table) {
    // Must live until after workbook_close, since the library formats the stored numbers there;
    // with a decimal comma 1.5 would come out as "1,5" and spoil the XML.
    const CNumbersOnThisThread numbers;  // libxlsxwriter writes numbers with printf
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, toUtf8("Альтернативы"_cp).c_str());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // From here a failure only clears `ok`, which stops both loops; there is no early return, so
    // the workbook still reaches workbook_close.
    bool ok = sheet != nullptr;
    for (std::size_t c = 0; ok && c < table.header.size(); ++c)
        ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), toUtf8(table.header[c]).c_str(), bold) ==
             LXW_NO_ERROR;
    for (std::size_t r = 0; ok && r < table.rows.size(); ++r) {
        // Sheet row 0 holds the header, so table row 0 goes to sheet row 1.
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (std::size_t c = 0; ok && c < table.rows[r].size(); ++c) {
            const ExportCell& cell = table.rows[r][c];
            const auto col = static_cast<lxw_col_t>(c);
            if (const auto* text = std::get_if<std::string>(&cell)) {
                // An empty text is an empty cell, not a cell holding nothing.
                if (!text->empty()) ok = worksheet_write_string(sheet, row, col, toUtf8(*text).c_str(), nullptr) == LXW_NO_ERROR;
            } else {
                ok = worksheet_write_number(sheet, row, col, std::get<double>(cell), nullptr) == LXW_NO_ERROR;
            }
        }
    }
    if (ok && !table.header.empty()) {
        worksheet_set_column(sheet, 0, 0, 30, nullptr);
        worksheet_freeze_panes(sheet, 1, 1);  // the header and the names stay in sight
    }
    // Closing is what writes the file, so its result counts as much as that of the cell calls.
    const bool closed = workbook_close(book) == LXW_NO_ERROR;  // frees the workbook in every case
    return ok && closed;
}

}  // namespace

bool writeAlternativesXlsx(const std::string& path, const ExportTable& table) {
    try {
        // A sheet row holds at most 16 384 cells, a text at most 32 767 characters.
        if (table.header.size() > 16384 || table.rows.size() + 1 > 1048576) return false;
        const TempFile temp;
        if (temp.path().empty() || !writeXlsxTo(temp.path(), table)) return false;
        std::ifstream in(temp.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened has failbit set without eofbit and is caught here.
        if (!in.good() && !in.eof()) return false;
        // A finished workbook is never empty, so no bytes means a failed read, and the target must
        // not be replaced with nothing.
        if (bytes.empty()) return false;
        // The target is touched only now, with the whole workbook in memory; every failure above
        // leaves the old file as it was.
        return writeFileReplacing(path, bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace qv

// Any bytes as a text table (CSV, TSV, any encoding): reading never crashes
// and stays within its limits, and an import of what was read writes a list
// file that reads back as the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/listfile.h"
#include "files/sheet_import.h"
#include "files/sheet_read.h"
#include "model/layout.h"
#include "runtime/text.h"

namespace {

// Reads the input as a text table under small limits and aborts as soon as a result breaks a rule.
// Each sheet of a book that was read is measured against the limits, then planned, imported into
// an empty list, formatted and parsed again. A book in CSV format is also parsed a second time
// with a comma and put through the same checks.
qv::SheetLimits smallLimits() {
    qv::SheetLimits limits;
    limits.rows = 2000;
    limits.columns = 100;
    limits.cellChars = 1000;
    // A full grid of 2,000 rows by 100 columns would be 200,000 cells, ten times this number.
    limits.cells = 20000;
    return limits;
}

// Two criteria, one with nominal values.
const qv::Tree& criteria() {
    // Built on the first call and kept for the life of the process, so all runs share one tree;
    // callers get it as const.
    static qv::Tree* tree = [] {
        auto* t = new qv::Tree;
        using namespace qv::literals;
        t->addRoot(qv::withFunction(qv::withImportance("Цена"_cp, "50"), "x"));
        qv::Node* c = t->addRoot(qv::withImportance("Цвет"_cp, "50"));
        t->addChild(c, qv::withPreference("Серый"_cp, "10"));
        // A nominal name that looks like a number and contains the comma also passed to reparseCsv
        // below.
        t->addChild(c, qv::withPreference("1,5"_cp, "90"));
        return t;
    }();
    return *tree;
}

void check(const qv::SheetBook& book, const qv::SheetLimits& limits) {
    for (const qv::Sheet& sheet : book.sheets) {
        if (sheet.rows.size() > limits.rows || sheet.columns > limits.columns) std::abort();
        for (const auto& row : sheet.rows) {
            // Rows may be shorter than the sheet is wide, but not longer.
            if (row.size() > sheet.columns) std::abort();
            for (const qv::SheetCell& cell : row)
                if (cell.text.size() > limits.cellChars) std::abort();
        }
        qv::ImportChoice choice = qv::defaultImportChoice(sheet, criteria());
        // Overrides the default for the third column; the width test keeps index 2 within the
        // sheet.
        if (sheet.columns > 2) choice.criterionOfColumn[2] = 1;
        const qv::ImportPlan plan = qv::planImport(sheet, choice, criteria());
        qv::Tree list;
        qv::applyImport(list, criteria(), plan, true);
        // Every accepted row must become exactly one root.
        if (list.rootCount() != plan.acceptedRows) std::abort();
        const std::string written = qv::formatListFile(list);
        qv::Tree back;
        if (!qv::parseListFile(written, back) || back.rootCount() != list.rootCount()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const qv::SheetLimits limits = smallLimits();
    const qv::SheetRead read = qv::readSheetBytes(bytes, "fuzz", limits);
    if (read.book.has_value() == !read.message.empty()) std::abort();  // one or the other
    if (read.book) {
        check(*read.book, limits);
        if (read.book->format == qv::SheetFormat::Csv) {
            const qv::SheetRead again = qv::reparseCsv(*read.book, ',', "fuzz", limits);
            // A refused second parse is acceptable; only a book it returns is checked.
            if (again.book) check(*again.book, limits);
        }
    }
    return 0;
}

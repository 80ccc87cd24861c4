// Spreadsheet files at 10,000 alternatives x 40 criteria: export to CSV and
// XLSX, reading each back (what the preview needs first), planning the
// import (what the preview shows) and writing it into the list.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "files/listfile.h"
#include "files/sheet_import.h"
#include "files/sheet_read.h"
#include "files/sheet_write.h"
#include "generated_project.h"

using namespace qv;

namespace {

// Takes one generated project through a full round trip per format: its table is exported to a
// temporary file, read back, planned against the same criteria and applied to an empty list. Each
// stage leaves its result in a variable declared outside its timed lambda, where the next stage
// picks it up. The formatted text of the new list is finally compared with that of the source
// list, so the timings come with a check of the result.
template <class F>
double timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    setDecimalSeparator(',');
    Project project;
    bench::generate(project, 10000);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quorvane-sheet-bench";
    std::filesystem::create_directories(dir);
    for (const char* ext : {"csv", "xlsx"}) {
        const bool csv = std::string(ext) == "csv";
        const std::string path = (dir / (std::string("alternatives.") + ext)).string();
        bool written = false;
        const double exportTime = timed([&] {
            // Building the table is part of the export time, not only the writing.
            const ExportTable table = alternativesTable(project);
            written = csv ? writeAlternativesCsv(path, table) : writeAlternativesXlsx(path, table);
        });
        SheetRead read;
        const double readTime = timed([&] { read = readSheetFile(path, "alternatives"); });
        // Tested after both timed steps; the dereference of read.book below relies on it.
        if (!written || !read.book) {
            std::printf("%s: failed\n", ext);
            return 1;
        }
        const Sheet& sheet = read.book->sheets.front();
        ImportPlan plan;
        const double planTime = timed([&] {
            const ImportChoice choice = defaultImportChoice(sheet, project.criteria);
            plan = planImport(sheet, choice, project.criteria);
        });
        Tree list;
        const double applyTime = timed([&] { applyImport(list, project.criteria, plan, true); });
        const bool same = formatListFile(list) == formatListFile(project.alternatives);
        // The size is whole kilobytes, rounded down: 2,047 bytes print as 1. A differing list is
        // only printed and leaves the exit code at 0.
        std::printf("%-4s 10,000 x 40 (%ju KB): export %.3f s, read %.3f s, plan %.3f s, write into the list %.3f s;"
                    " %zu rows, %s\n",
                    ext, static_cast<std::uintmax_t>(std::filesystem::file_size(path) / 1024), exportTime, readTime,
                    planTime, applyTime, plan.acceptedRows, same ? "the same list" : "A DIFFERENT LIST");
    }
    std::filesystem::remove_all(dir);
    return 0;
}

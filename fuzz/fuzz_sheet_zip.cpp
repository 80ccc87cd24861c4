// Any bytes as an XLSX or ODS package through liborcus: reading never crashes,
// never takes more than its limits allow, and tells a failure by a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/sheet_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    qv::SheetLimits limits;
    limits.rows = 2000;
    limits.columns = 100;
    limits.cellChars = 1000;
    limits.cells = 20000;
    limits.unpackedBytes = 8u * 1024u * 1024u;
    for (qv::SheetFormat format : {qv::SheetFormat::Xlsx, qv::SheetFormat::Ods}) {
        const qv::SheetRead read = qv::readZipBook(bytes, format, "fuzz", limits);
        if (read.book.has_value() == !read.message.empty()) std::abort();
        if (!read.book) continue;
        for (const qv::Sheet& sheet : read.book->sheets) {
            if (sheet.rows.size() > limits.rows || sheet.columns > limits.columns) std::abort();
            for (const auto& row : sheet.rows)
                for (const qv::SheetCell& cell : row)
                    if (cell.text.size() > limits.cellChars) std::abort();
        }
    }
    return 0;
}

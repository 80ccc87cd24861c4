// Spreadsheet files read as plain data: the sheets of a CSV/TSV, XLSX or ODS
// file as grids of cells, texts in CP1251, within limits that bound time and memory.
//
// A table of alternatives from outside is read whole before anything is
// shown, so that every failure (a damaged or cut-off file, a password, an
// enormous sheet) is told at once, with the file's name, and changes
// nothing. The limits lie far beyond any real list of alternatives; a file
// beyond one is refused with a message that names the limit, never read in
// part.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_encoding.h"

namespace qv {

struct SheetLimits {
    std::size_t rows = 100000;
    std::size_t columns = 1000;
    std::size_t cellChars = 10000;
    std::size_t cells = 2000000;                      // cells held, empty ones within a row included
    std::size_t fileBytes = 200u * 1024u * 1024u;     // the file as stored
    std::size_t unpackedBytes = 512u * 1024u * 1024u; // an XLSX or ODS unpacked
    std::size_t textBytes = 256u * 1024u * 1024u;     // the texts of all cells together
    // How long an XLSX or ODS file may take to read (in a process of its own).
    int seconds = 60;
    // Set from another thread, it ends a read early: no book and no message.
    const std::atomic<bool>* cancelled = nullptr;

    bool cancelRequested() const { return cancelled && cancelled->load(std::memory_order_relaxed); }
};

// A cell as the sheet shows it: a text (CP1251), or a number. A formula
// gives its result as the sheet computed it last; a date the text
// "ДД.ММ.ГГГГ" (with the time when it has one).
struct SheetCell {
    std::string text;        // the text; for a number, as the program writes it
    bool isNumber = false;
    double number = 0.0;     // a finite number when isNumber
    std::size_t lossy = 0;   // characters that CP1251 cannot hold, written as "?"

    bool empty() const { return !isNumber && text.empty(); }
};

struct Sheet {
    std::string name;                          // CP1251
    std::vector<std::vector<SheetCell>> rows;  // rows may be shorter than `columns`
    std::size_t columns = 0;

    // The cell at row r, column c (an empty one beyond a row's end).
    const SheetCell& cell(std::size_t r, std::size_t c) const;
};

enum class SheetFormat { Csv, Xlsx, Ods };

struct SheetBook {
    SheetFormat format = SheetFormat::Csv;
    std::vector<Sheet> sheets;  // a CSV file has one, named after nothing
    // A CSV file keeps its decoded text, so that another separator can be tried.
    DecodedText csvText;
    char separator = ';';
};

// A read: the book, or the message (CP1251, naming the file) telling why not.
struct SheetRead {
    std::optional<SheetBook> book;
    std::string message;
};

// Reads the file at `path` (the platform's encoding); `shownName` is the
// file's name as the messages give it (CP1251). The format is told by the
// bytes: a ZIP package holding a workbook is XLSX, one holding an
// OpenDocument spreadsheet is ODS, anything else is read as a text table.
SheetRead readSheetFile(const std::string& path, const std::string& shownName,
                        const SheetLimits& limits = SheetLimits{});

// The same for the bytes of a file.
SheetRead readSheetBytes(std::string_view bytes, const std::string& shownName,
                         const SheetLimits& limits = SheetLimits{});

// A CSV book read again with another separator (';', '\t' or ',').
SheetRead reparseCsv(const SheetBook& book, char separator, const std::string& shownName,
                     const SheetLimits& limits = SheetLimits{});

// The separator a text table most likely uses: ";" where each of its first
// lines splits into the same number (two or more) of fields by it, else TAB,
// else ",", else the one that splits the most lines alike.
char detectSeparator(std::string_view text);

// The rows of a text table split by `separator`: fields in double quotes may
// hold the separator, line breaks and doubled quotes; a line ends at CR LF,
// LF or CR. Empty: a limit was passed (`message` tells which, naming the file).
std::optional<Sheet> parseCsv(const DecodedText& text, char separator, const std::string& shownName,
                              const SheetLimits& limits, std::string& message);

// Whether any cell holds a number or a text other than blanks.
bool hasContent(const Sheet& sheet);

// XLSX and ODS through liborcus (sheet_read_zip.cpp).
SheetRead readZipBook(std::string_view bytes, SheetFormat format, const std::string& shownName,
                      const SheetLimits& limits);

// What the messages share: "Файл «name» ".
std::string fileNamed(const std::string& shownName);
// The messages of the limits, each ending with a stop.
std::string tooManyRowsMessage(const std::string& shownName, const SheetLimits& limits);
std::string tooManyColumnsMessage(const std::string& shownName, const SheetLimits& limits);
std::string cellTooLongMessage(const std::string& shownName, const SheetLimits& limits);
std::string tooManyCellsMessage(const std::string& shownName, const SheetLimits& limits);
std::string tooMuchTextMessage(const std::string& shownName, const SheetLimits& limits);

}  // namespace qv

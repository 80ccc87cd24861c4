// Reading spreadsheet files: the file itself, telling its format by the bytes,
// the limits, and text tables (CSV, TSV) with their separator.
#include "files/sheet_read.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>
#include <new>

#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// Stands for any place outside the stored cells, so Sheet::cell can return a reference without
// adding a cell.
const SheetCell kEmptyCell{};

// A number with a blank between groups of three digits: "100 000".
std::string groupedNumber(std::size_t n) {
    std::string digits = intToStr(static_cast<long long>(n));
    // Works from the right, so the places still to come do not move: 1234567 becomes "1234 567",
    // then "1 234 567".
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ' ');
    return digits;
}

std::string megabytes(std::size_t bytes) { return groupedNumber(bytes / (1024u * 1024u)) + " МБ"_cp; }

// A file shorter than the prefix gives a shorter piece and compares unequal, so no length test is
// needed.
bool startsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// Whether the bytes are text at all: a picture or a program holds many
// control characters that no table does.
bool looksLikeText(std::string_view text) {
    // Judges the first 64 KB at most. One zero byte settles it; other control characters may make
    // up one in a hundred: 10 in 1000 bytes pass, 11 do not.
    std::size_t controls = 0;
    const std::size_t sample = std::min<std::size_t>(text.size(), 65536);
    for (std::size_t k = 0; k < sample; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c == 0) return false;
        if (c < 32 && c != '\t' && c != '\r' && c != '\n' && c != '\f') ++controls;
    }
    return controls * 100 <= sample;
}

// Everything up to the space counts as blank, control characters included, and so does an empty
// text.
bool blankText(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > 32) return false;
    return true;
}

}  // namespace

// A number is content even when it is 0; a text needs at least one character above the space.
bool hasContent(const Sheet& sheet) {
    for (const auto& row : sheet.rows)
        for (const SheetCell& cell : row)
            if (cell.isNumber || !blankText(cell.text)) return true;
    return false;
}

namespace {

// Only rows at the end go, so blank rows between others keep the row numbers of the file. Cells at
// the end of each row are cut as well, which leaves rows of different lengths, and `columns`
// becomes the longest of them.
void dropTrailingEmptyRows(Sheet& sheet) {
    auto rowEmpty = [](const std::vector<SheetCell>& row) {
        for (const SheetCell& cell : row)
            if (!cell.empty()) return false;
        return true;
    };
    while (!sheet.rows.empty() && rowEmpty(sheet.rows.back())) sheet.rows.pop_back();
    sheet.columns = 0;
    for (auto& row : sheet.rows) {
        while (!row.empty() && row.back().empty()) row.pop_back();
        sheet.columns = std::max(sheet.columns, row.size());
    }
}

// Splits the start of a text table by one separator, counting the fields of
// each of its first `lines` records (quotes respected).
std::vector<std::size_t> fieldCounts(std::string_view text, char separator, std::size_t lines) {
    // Lines without any text give no count, so blank lines cannot spoil the comparison in
    // detectSeparator. A line break inside quotes does not end a record.
    std::vector<std::size_t> counts;
    std::size_t fields = 1;
    bool quoted = false, lineHasText = false;
    for (std::size_t k = 0; k < text.size() && counts.size() < lines; ++k) {
        const char c = text[k];
        if (quoted) {
            if (c == '"') {
                // A doubled quote is a quote character inside the field, so both are passed and
                // the field stays open.
                if (k + 1 < text.size() && text[k + 1] == '"') ++k;
                else quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            lineHasText = true;
        } else if (c == separator) {
            ++fields;
            lineHasText = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
            if (lineHasText) counts.push_back(fields);
            fields = 1;
            lineHasText = false;
        } else {
            lineHasText = true;
        }
    }
    // The last record may have no line break, or the sample may end within it; it is counted as it
    // stands.
    if (lineHasText && counts.size() < lines) counts.push_back(fields);
    return counts;
}

}  // namespace

const SheetCell& Sheet::cell(std::size_t r, std::size_t c) const {
    // Rows may be shorter than the sheet is wide, so the column is tested against this row and not
    // against `columns`.
    if (r >= rows.size() || c >= rows[r].size()) return kEmptyCell;
    return rows[r][c];
}

// Ends with a blank, so the messages go on with their verb directly.
std::string fileNamed(const std::string& shownName) { return "Файл «"_cp + shownName + "» "_cp; }

std::string tooManyRowsMessage(const std::string& shownName, const SheetLimits& limits) {
    // The number comes from the limits that the reader tests, so the message follows when a limit
    // is changed.
    return fileNamed(shownName) + "не может быть импортирован: в нём больше "_cp + groupedNumber(limits.rows) +
           " строк (столько альтернатив список не принимает)."_cp;
}

std::string tooManyColumnsMessage(const std::string& shownName, const SheetLimits& limits) {
    return fileNamed(shownName) + "не может быть импортирован: в нём больше "_cp + groupedNumber(limits.columns) +
           " столбцов."_cp;
}

std::string cellTooLongMessage(const std::string& shownName, const SheetLimits& limits) {
    return fileNamed(shownName) + "не может быть импортирован: в нём есть ячейка длиннее "_cp +
           groupedNumber(limits.cellChars) + " знаков."_cp;
}

std::string tooManyCellsMessage(const std::string& shownName, const SheetLimits& limits) {
    return fileNamed(shownName) + "не может быть импортирован: в нём больше "_cp + groupedNumber(limits.cells) +
           " ячеек."_cp;
}

std::string tooMuchTextMessage(const std::string& shownName, const SheetLimits& limits) {
    return fileNamed(shownName) + "не может быть импортирован: тексты его ячеек заняли бы больше "_cp +
           megabytes(limits.textBytes) + "."_cp;
}

char detectSeparator(std::string_view text) {
    constexpr std::size_t kLines = 20;
    const std::string_view sample = text.substr(0, 1 << 16);
    // The order is a priority: the first separator that splits all sampled lines into the same
    // number of fields, two or more, wins at once. Lines such as "1,5;2,5" therefore split at the
    // semicolon, although the comma would give a steady 3 fields.
    constexpr std::array<char, 3> candidates{';', '\t', ','};
    char best = ';';
    std::size_t bestAlike = 0, bestFields = 0;
    for (char separator : candidates) {
        const std::vector<std::size_t> counts = fieldCounts(sample, separator, kLines);
        if (counts.empty()) continue;
        // One field per line only shows that the separator does not occur, so it never counts as
        // agreement.
        bool allAlike = counts.front() >= 2;
        for (std::size_t n : counts) allAlike = allAlike && n == counts.front();
        if (allAlike) return separator;
        // Else: the one whose most frequent field count (two or more) is shared by most lines.
        std::size_t alike = 0, fields = 0;
        // Counts of 3, 3, 3 and 2 give alike = 3 and fields = 3. At equal agreement the larger
        // field count is preferred, as it explains more of the line.
        for (std::size_t n : counts) {
            if (n < 2) continue;
            std::size_t same = 0;
            for (std::size_t m : counts) same += m == n;
            if (same > alike || (same == alike && n > fields)) {
                alike = same;
                fields = n;
            }
        }
        // On a full tie the earlier candidate stays, and a text in which none occurs keeps the
        // semicolon.
        if (alike > bestAlike || (alike == bestAlike && fields > bestFields)) {
            best = separator;
            bestAlike = alike;
            bestFields = fields;
        }
    }
    return best;
}

// Goes through the text once, with endField and endRow closing what the loop has gathered. On
// failure `message` holds the reason; an empty one means that the read was cancelled.
std::optional<Sheet> parseCsv(const DecodedText& decoded, char separator, const std::string& shownName,
                              const SheetLimits& limits, std::string& message) {
    const std::string& text = decoded.text;
    Sheet sheet;
    std::vector<SheetCell> row;
    std::string field;
    // An offset into decoded.text, not into `field`: quotes are dropped from the field, but the
    // lossy places are looked up by their position in the text.
    std::size_t fieldStart = 0;
    std::size_t cells = 0;
    bool quoted = false, lineHasText = false;

    // `at` is the position of the character that ended the field, so the next field starts one
    // further. The limits are tested before the cell is stored: exactly limits.columns cells fit
    // in a row, and the next one fails.
    auto endField = [&](std::size_t at) -> bool {
        if (field.size() > limits.cellChars) {
            message = cellTooLongMessage(shownName, limits);
            return false;
        }
        if (row.size() >= limits.columns) {
            message = tooManyColumnsMessage(shownName, limits);
            return false;
        }
        SheetCell cell;
        cell.lossy = decoded.lossyIn(fieldStart, at);
        // The apostrophe that a CSV writer (ours too) puts before a text a
        // spreadsheet would take for a formula is no part of the text.
        if (field.size() >= 2 && field[0] == '\'' && std::string_view("=+-@\t\r").find(field[1]) != std::string_view::npos)
            field.erase(0, 1);
        cell.text = std::move(field);
        // Counts across the whole sheet, empty cells included, so a file of bare separators is
        // stopped too.
        if (++cells > limits.cells) {
            message = tooManyCellsMessage(shownName, limits);
            return false;
        }
        row.push_back(std::move(cell));
        // A moved-from string has no guaranteed content, so it is cleared before the next field is
        // gathered.
        field.clear();
        fieldStart = at + 1;
        return true;
    };
    // The last field has no separator after it, so it is closed here. A blank line thus becomes a
    // row with one empty cell and keeps the row numbering.
    auto endRow = [&](std::size_t at) -> bool {
        if (!endField(at)) return false;
        if (sheet.rows.size() >= limits.rows) {
            message = tooManyRowsMessage(shownName, limits);
            return false;
        }
        sheet.rows.push_back(std::move(row));
        row.clear();
        // Asked once in 256 rows to keep the cost low. The message is cleared so that the caller
        // can tell a cancel from a failure.
        if (sheet.rows.size() % 256 == 0 && limits.cancelRequested()) {
            message.clear();
            return false;
        }
        lineHasText = false;
        return true;
    };

    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (quoted) {
            if (c == '"') {
                if (k + 1 < text.size() && text[k + 1] == '"') {
                    field += '"';
                    ++k;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            // Checked as it grows: a quoted field may run over the whole file.
            if (field.size() > limits.cellChars) {
                message = cellTooLongMessage(shownName, limits);
                return std::nullopt;
            }
            continue;
        }
        // A quote opens a quoted field only at its start; in a field such as 5" it is an ordinary
        // character. Text after a closing quote is appended, so "ab"c reads as abc.
        if (c == '"' && field.empty()) {
            quoted = true;
            lineHasText = true;
        } else if (c == separator) {
            lineHasText = true;
            if (!endField(k)) return std::nullopt;
        } else if (c == '\r' || c == '\n') {
            if (!endRow(k)) return std::nullopt;
            // endRow has set the next field to start at the LF. CR LF is one line end, so the LF
            // is passed and the start moves behind it; otherwise an extra row would follow.
            if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
                ++k;
                fieldStart = k + 1;
            }
        } else {
            lineHasText = true;
            field += c;
            if (field.size() > limits.cellChars) {
                message = cellTooLongMessage(shownName, limits);
                return std::nullopt;
            }
        }
    }
    // Closes a last line without a line break. After a final line break all three are empty, so no
    // extra row appears; a last line "a;" still gives two cells.
    if (lineHasText || !field.empty() || !row.empty())
        if (!endRow(text.size())) return std::nullopt;
    dropTrailingEmptyRows(sheet);
    return sheet;
}

namespace {

SheetRead failure(std::string message) { return SheetRead{std::nullopt, std::move(message)}; }

// A given separator is used as it is, and only without one is it detected. A cancelled parse
// passes through as a failure with an empty message.
SheetRead csvBook(DecodedText decoded, std::optional<char> separator, const std::string& shownName,
                  const SheetLimits& limits) {
    SheetBook book;
    book.format = SheetFormat::Csv;
    book.separator = separator ? *separator : detectSeparator(decoded.text);
    std::string message;
    std::optional<Sheet> sheet = parseCsv(decoded, book.separator, shownName, limits, message);
    if (!sheet) return failure(message);
    if (!hasContent(*sheet)) return failure(fileNamed(shownName) + "пуст: в нём нет ни одной заполненной ячейки."_cp);
    book.sheets.push_back(std::move(*sheet));
    // Moved only now, because parseCsv reads from `decoded`. The book keeps the text so that
    // reparseCsv can split it again without the file.
    book.csvText = std::move(decoded);
    return SheetRead{std::move(book), {}};
}

}  // namespace

// The signatures are tested before anything is decoded, and what matches none of them must prove
// to be text. Running out of memory at any step becomes a message here, so callers need not catch
// it.
SheetRead readSheetBytes(std::string_view bytes, const std::string& shownName, const SheetLimits& limits) {
    try {
        if (bytes.size() > limits.fileBytes)
            return failure(fileNamed(shownName) + "не может быть импортирован: он больше "_cp +
                           megabytes(limits.fileBytes) + "."_cp);
        // The second signature is the end record, with which an archive without entries begins.
        if (startsWith(bytes, "PK\x03\x04") || startsWith(bytes, "PK\x05\x06"))
            return readZipBook(bytes, SheetFormat::Xlsx, shownName, limits);
        // The compound file signature: old XLS files have it, and so do XLSX files encrypted with
        // a password, hence one message for both.
        if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            return failure(fileNamed(shownName) +
                           "защищён паролем или сохранён в старом формате Excel (XLS), который программа не читает.\n"
                           "Снимите пароль или сохраните таблицу в программе электронных таблиц как XLSX, ODS или CSV."_cp);
        DecodedText decoded = decodeText(bytes);
        // Must come before looksLikeText, which would refuse a text of zero bytes or other control
        // characters as no table instead of calling it empty.
        if (blankText(decoded.text)) return failure(fileNamed(shownName) + "пуст: в нём нет ни одной заполненной ячейки."_cp);
        if (!looksLikeText(decoded.text))
            return failure(fileNamed(shownName) + "не является таблицей: это не текст CSV или TSV, не XLSX и не ODS."_cp);
        return csvBook(std::move(decoded), std::nullopt, shownName, limits);
    } catch (const std::bad_alloc&) {
        return failure(fileNamed(shownName) + "не может быть импортирован: для него не хватает памяти."_cp);
    }
}

// The kept text is copied into the new read, so `book` remains usable if this separator leads to a
// failure.
SheetRead reparseCsv(const SheetBook& book, char separator, const std::string& shownName, const SheetLimits& limits) {
    try {
        return csvBook(book.csvText, separator, shownName, limits);
    } catch (const std::bad_alloc&) {
        return failure(fileNamed(shownName) + "не может быть импортирован: для него не хватает памяти."_cp);
    }
}

SheetRead readSheetFile(const std::string& path, const std::string& shownName, const SheetLimits& limits) {
    const std::string unreadable = fileNamed(shownName) + "не может быть прочитан."_cp;
    struct stat info {};
    // The type is tested before the file is opened, because opening a pipe can already block.
    if (::stat(path.c_str(), &info) != 0) return failure(unreadable);
    // A pipe or a device could block or never end.
    if (!S_ISREG(info.st_mode)) return failure(fileNamed(shownName) + "не является обычным файлом."_cp);
    // Refused by its size alone, before any memory is taken for it.
    if (static_cast<unsigned long long>(info.st_size) > limits.fileBytes)
        return failure(fileNamed(shownName) + "не может быть импортирован: он больше "_cp + megabytes(limits.fileBytes) +
                       "."_cp);
    // Closes the file on each return below, the failures included.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return failure(unreadable);
    std::string bytes;
    try {
        // The size found by stat bounds the read: if the file has grown since, only that many
        // bytes are taken.
        bytes.resize(static_cast<std::size_t>(info.st_size));
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
        if (std::ferror(file.get())) return failure(unreadable);
        bytes.resize(got);  // the file may have shrunk meanwhile
    } catch (const std::bad_alloc&) {
        return failure(fileNamed(shownName) + "не может быть импортирован: для него не хватает памяти."_cp);
    }
    return readSheetBytes(bytes, shownName, limits);
}

}  // namespace qv

// XLSX and ODS workbooks read through liborcus into grids of cells, after a
// look at the ZIP package's directory that refuses damage and zip bombs first.
//
// liborcus unpacks each part it reads into memory of the size the package's
// directory declares (never more), so checking the declared sizes against
// the limits before it starts bounds the memory; the cells it reports are
// checked as they come, and the first one beyond a limit ends the read.
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <utility>
#include <stdexcept>

#include "files/c_numbers.h"
#include "files/sheet_dates.h"
#include "files/sheet_process.h"
#include "files/sheet_read.h"
#include "files/sheet_zip_directory.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;
namespace ss = orcus::spreadsheet;

namespace {

// ---- the cells liborcus reports ----------------------------------------------------------

// The first cell beyond a limit ends the read with the limit's message.
struct LimitPassed {
    // Left empty when the read was cancelled, so that parseBook then returns neither a book nor a
    // message. The type does not derive from std::exception, so a handler for that type cannot
    // mistake a passed limit for a damaged file.
    std::string message;
};

// `lossy` keeps only how many characters were replaced, not where they stood. The length limit is
// applied later, in Book::put, to the converted text, where one byte is one character.
SheetCell textCell(std::string_view utf8) {
    DecodedText decoded = decodeUtf8(utf8);
    SheetCell cell;
    cell.text = std::move(decoded.text);
    cell.lossy = decoded.lossy.size();
    return cell;
}

// Infinities and NaN become a text, which keeps the rule that `isNumber` implies a finite
// `number`.
SheetCell numberCell(double value) {
    SheetCell cell;
    if (!std::isfinite(value)) {
        cell.text = "#ЧИСЛО!"_cp;  // what a Russian spreadsheet shows for it
        return cell;
    }
    cell.isNumber = true;
    cell.number = value;
    cell.text = floatToStr(value);
    return cell;
}

// A logical value has no kind of its own in SheetCell, so it becomes the Russian word for it and
// counts as text from then on.
SheetCell boolCell(bool value) {
    SheetCell cell;
    cell.text = value ? "ИСТИНА"_cp : "ЛОЖЬ"_cp;
    return cell;
}

// 7 gives "07" and 12 gives "12"; a negative number is written as it is, without padding.
std::string twoDigits(int n) { return (n >= 0 && n < 10 ? "0" : "") + intToStr(n); }

// The result is a text, not a number, so showDates leaves it alone. 5 March 2024, 14:30:00 gives
// "05.03.2024 14:30"; at midnight exactly the time is left out.
SheetCell dateCell(int year, int month, int day, int hour, int minute, double second) {
    SheetCell cell;
    cell.text = twoDigits(day) + "." + twoDigits(month) + "." + intToStr(year);
    if (hour != 0 || minute != 0 || second != 0.0) {
        cell.text += " " + twoDigits(hour) + ":" + twoDigits(minute);
        // Seconds are cut, not rounded: 7.9 gives ":07", and 0.4 shows the time without seconds.
        // The range test comes before the cast because converting NaN or a value too large for an
        // int is undefined behaviour; 60 is let through for a leap second.
        const int whole = std::isfinite(second) && second >= 0.0 && second < 61.0 ? static_cast<int>(second) : 0;
        if (whole != 0) cell.text += ":" + twoDigits(whole);
    }
    return cell;
}


// The number formats of the cell formats, all else of the styles ignored.
class NumberFormats : public ss::iface::import_styles {
public:
    // Two steps lead from a cell to its date form: the cell format's index gives a number format
    // id, and the id gives a format code. Codes defined in the file are searched first, the first
    // match winning, and only an id without one is taken as built in.
    DateForm formOfCellFormat(std::size_t xf) const {
        if (xf >= cellFormats_.size()) return {};
        const std::size_t id = cellFormats_[xf];
        for (const auto& [knownId, code] : codes_)
            if (knownId == id) return dateFormOfCode(code);
        return dateFormOfBuiltin(id);
    }

    // The id and the code are gathered here and in the next setter, and become one entry of
    // `codes_` at the commit.
    void set_number_format_identifier(size_t id) override { id_ = id; }
    void set_number_format_code(std::string_view s) override { code_ = s; }
    size_t commit_number_format() override {
        if (codes_.size() < kMost) codes_.emplace_back(id_, std::move(code_));
        // After the move the string's content is unspecified, and at the cap it was not moved at
        // all; clearing covers both cases, so the next format starts with no code.
        code_.clear();
        return codes_.size() - 1;
    }
    // One pending value serves cell formats, style formats and differential formats alike. Each of
    // their commits resets it to 0, otherwise a format that names no number format would inherit
    // the one before it.
    void set_xf_number_format(size_t index) override { xfFormat_ = index; }
    size_t commit_cell_xf() override {
        // The position in `cellFormats_` is the index handed back below, and it is by this index
        // that SheetCells::set_format later names the format. Entries must therefore stay in the
        // order of their commits.
        if (cellFormats_.size() < kMost) cellFormats_.push_back(xfFormat_);
        xfFormat_ = 0;
        return cellFormats_.size() - 1;
    }
    // Style formats are only counted. Putting them into `cellFormats_` would shift the indexes of
    // the cell formats.
    size_t commit_cell_style_xf() override {
        xfFormat_ = 0;
        return styleFormats_++;
    }
    size_t commit_dxf() override {
        xfFormat_ = 0;
        return dxfs_++;
    }

    // From here on the setters drop what they are given, while the commits still return running
    // indexes from 0, so that each record has a number although nothing of it is kept.
    void set_font_count(size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    size_t commit_font() override { return fonts_++; }
    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    size_t commit_fill() override { return fills_++; }
    void set_border_count(size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t) override {}
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    size_t commit_border() override { return borders_++; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override { return protections_++; }
    void set_number_format_count(size_t) override {}
    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    void set_xf_font(size_t) override {}
    void set_xf_fill(size_t) override {}
    void set_xf_border(size_t) override {}
    void set_xf_protection(size_t) override {}
    void set_xf_style_xf(size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(size_t) override {}
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override { return cellStyles_++; }

private:
    static constexpr std::size_t kMost = 65536;  // a damaged file's endless styles
    // Pairs of number format id and format code, in the order of their commits.
    std::vector<std::pair<std::size_t, std::string>> codes_;
    // For each cell format, by its index, the id of its number format.
    std::vector<std::size_t> cellFormats_;
    std::size_t id_ = 0, xfFormat_ = 0;
    std::string code_;
    std::size_t styleFormats_ = 0, dxfs_ = 0, fonts_ = 0, fills_ = 0, borders_ = 0, protections_ = 0, cellStyles_ = 0;
};

// Declared ahead because SheetCells refers to the book and the book owns the SheetCells; methods
// that need the book's members are defined after it.
class Book;

// A string's index is its position in `utf8`, and set_string looks it up by that index. Nothing
// may be removed or reordered here while sheets are being read.
class Strings : public ss::iface::import_shared_strings {
public:
    // Kept in UTF-8 as received; the conversion to CP1251 happens for each cell that uses the
    // string, which also gives that cell its own `lossy` count.
    std::vector<std::string> utf8;

    size_t append(std::string_view s) override {
        utf8.emplace_back(s);
        return utf8.size() - 1;
    }
    // No search for an equal string is made: a text added twice gets two indexes, and both stay
    // valid.
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    // A text in several fonts arrives in pieces. They are joined and their formatting is dropped,
    // so "Цена" and ", руб." become the single string "Цена, руб.".
    void append_segment(std::string_view s) override { segments_ += s; }
    size_t commit_segments() override {
        utf8.push_back(std::move(segments_));
        segments_.clear();
        return utf8.size() - 1;
    }

private:
    std::string segments_;
};

// Declared ahead because the two classes need each other: FormulaResult refers to its sheet, and
// SheetCells holds a FormulaResult as a member.
class SheetCells;

// A formula's cell takes the result the sheet computed last.
class FormulaResult : public ss::iface::import_formula {
public:
    // One object serves all formulas of a sheet in turn: set_position starts a cell, a result
    // setter fills it, and commit stores it through SheetCells::put.
    explicit FormulaResult(SheetCells& sheet) : sheet_(sheet) {}
    void set_position(ss::row_t row, ss::col_t col) override {
        row_ = row;
        col_ = col;
        // Without this reset, a formula that brings no result would show the result of the one
        // before it.
        result_ = SheetCell{};
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override { result_ = textCell(value); }
    void set_result_value(double value) override { result_ = numberCell(value); }
    void set_result_bool(bool value) override { result_ = boolCell(value); }
    void set_result_empty() override { result_ = SheetCell{}; }
    void commit() override;

private:
    SheetCells& sheet_;
    ss::row_t row_ = 0;
    ss::col_t col_ = 0;
    SheetCell result_;
};

// Receives the cells of one sheet but does not hold them: they go through Book::put into the
// book's `sheets`, where the limits are counted over the whole file. Only the cell formats wait
// here, until showDates.
class SheetCells : public ss::iface::import_sheet {
public:
    SheetCells(Book& book, std::size_t index) : book_(book), index_(index), formula_(*this) {}

    ss::iface::import_formula* get_formula() override { return &formula_; }
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { put(row, col, textCell(s)); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override;
    void set_value(ss::row_t row, ss::col_t col, double value) override { put(row, col, numberCell(value)); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { put(row, col, boolCell(value)); }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override {
        put(row, col, dateCell(year, month, day, hour, minute, second));
    }
    void set_format(ss::row_t row, ss::col_t col, size_t xf) override;
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t src_row, ss::col_t src_col, ss::row_t range_size) override;
    // This is the full grid of an XLSX sheet, not the program's limit. The tighter limits are
    // tested in Book::put, where passing one gives the user a message.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

    void put(ss::row_t row, ss::col_t col, SheetCell cell);

    // Once the styles are known (liborcus reads them after the sheets): the
    // numbers of the cells whose format shows a date become that date's text.
    void showDates();

private:
    // A cell's place and the index of its format, noted while the sheet is read and looked up once
    // the styles are there.
    struct Formatted {
        ss::row_t row;
        ss::col_t col;
        std::size_t format;
    };

    Book& book_;
    // An index and not a pointer, because the book's vector of sheets may move its elements when
    // another sheet is appended.
    std::size_t index_;
    // Holds a reference back to this object, so a SheetCells must stay at one address for its
    // whole life.
    FormulaResult formula_;
    std::vector<Formatted> formatted_;
};

class Settings : public ss::iface::import_global_settings {
public:
    // Tells which day the date serials are counted from. The same serial means a day 1462 days
    // later in a 1904 workbook than in a 1900 one, so showDates passes this on with each number.
    bool from1904 = false;
    void set_origin_date(int year, int, int) override { from1904 = year == 1904; }
    void set_default_formula_grammar(ss::formula_grammar_t grammar) override { grammar_ = grammar; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return grammar_; }
    void set_character_set(orcus::character_set_t) override {}

private:
    ss::formula_grammar_t grammar_ = ss::formula_grammar_t::unknown;
};

// Cell addresses in the A1 notation of XLSX ("B7", "$B$7", "Лист!B7",
// "A1:C9"); liborcus asks for them with formulas. Only their form matters
// here: formulas are not computed, their last results are read.
class A1Resolver : public ss::iface::import_reference_resolver {
public:
    // Works through an optional "$", letters, another optional "$" and digits. "Лист!$B$7" is cut
    // to "$B$7", giving column 2 and row 7, returned zero-based as row 6, column 1. The sheet's
    // name is dropped and the sheet index stays 0.
    ss::src_address_t resolve_address(std::string_view address) override {
        if (const std::size_t bang = address.rfind('!'); bang != std::string_view::npos) address.remove_prefix(bang + 1);
        ss::src_address_t out{0, 0, 0};
        std::size_t k = 0;
        long column = 0, row = 0;
        std::size_t letters = 0, digits = 0;
        if (k < address.size() && address[k] == '$') ++k;
        // At most four letters and, below, eight digits are taken, so neither sum can overflow a
        // 32-bit long. Anything longer leaves characters over and is refused by the test at the
        // end.
        for (; k < address.size() && letters < 4; ++k, ++letters) {
            const char c = address[k];
            // Letters count in base 26 without a zero, A being 1 and Z 26: "AA" gives 1 * 26 + 1 =
            // 27, which is column 26 when counted from 0.
            if (c >= 'A' && c <= 'Z') column = column * 26 + (c - 'A' + 1);
            else if (c >= 'a' && c <= 'z') column = column * 26 + (c - 'a' + 1);
            else break;
        }
        if (k < address.size() && address[k] == '$') ++k;
        for (; k < address.size() && digits < 8; ++k, ++digits) {
            const char c = address[k];
            if (c < '0' || c > '9') break;
            row = row * 10 + (c - '0');
        }
        // Rows in A1 notation start at 1, so "B0" is refused; it would give row -1 below. Text
        // left over, as in "B7x", is refused too.
        if (letters == 0 || digits == 0 || row == 0 || k != address.size())
            throw std::invalid_argument("not an A1 address");
        out.row = static_cast<ss::row_t>(row - 1);
        out.column = static_cast<ss::col_t>(column - 1);
        return out;
    }
    // A single address is a range of one cell. "A1:C9" gives rows 0 to 8 and columns 0 to 2; the
    // ends are not put in order if they come reversed.
    ss::src_range_t resolve_range(std::string_view range) override {
        const std::size_t colon = range.find(':');
        if (colon == std::string_view::npos) {
            const ss::src_address_t one = resolve_address(range);
            return {one, one};
        }
        return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
    }
};

// The object liborcus calls back during a read. It owns the sheets, the strings, the styles and
// the counters of the limits, so the limits hold for all sheets together and not for each alone.
class Book : public ss::iface::import_factory {
public:
    // Both arguments are kept as references and must outlive the book.
    Book(const std::string& shownName, const SheetLimits& limits) : shownName_(shownName), limits_(limits) {}

    std::vector<Sheet> sheets;
    Strings strings;
    NumberFormats formats;
    bool from1904() const { return settings_.from1904; }

    ss::iface::import_global_settings* get_global_settings() override { return &settings_; }
    ss::iface::import_styles* get_styles() override { return &formats; }
    ss::iface::import_shared_strings* get_shared_strings() override { return &strings; }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
        return &resolver_;
    }
    ss::iface::import_sheet* append_sheet(ss::sheet_t, std::string_view name) override {
        if (sheets.size() >= kMostSheets) throw LimitPassed{fileNamed(shownName_) + "содержит слишком много листов."_cp};
        Sheet sheet;
        sheet.name = textCell(name).text;
        sheets.push_back(std::move(sheet));
        // `cells_` grows together with `sheets`: the same index in both means the same sheet, and
        // both get_sheet overloads and SheetCells rely on it.
        cells_.push_back(std::make_unique<SheetCells>(*this, sheets.size() - 1));
        return cells_.back().get();
    }
    ss::iface::import_sheet* get_sheet(std::string_view name) override {
        // The stored names are in CP1251, so the wanted name is converted the same way before it
        // is compared.
        const std::string wanted = textCell(name).text;
        for (std::size_t k = 0; k < sheets.size(); ++k)
            if (sheets[k].name == wanted) return cells_[k].get();
        return nullptr;
    }
    ss::iface::import_sheet* get_sheet(ss::sheet_t index) override {
        if (index < 0 || static_cast<std::size_t>(index) >= cells_.size()) return nullptr;
        return cells_[static_cast<std::size_t>(index)].get();
    }
    void finalize() override {}
    // To be called after the filter has finished, when the styles are complete, and before the
    // sheets are moved out of the book.
    void showDates() {
        for (auto& cells : cells_) cells->showDates();
    }

    // Cells of all kinds end here, whether plain values, formula results or filled rows. The tests
    // come before the growth they guard, so a cell beyond a limit is refused before memory is
    // taken for it.
    void put(std::size_t sheetIndex, ss::row_t row, ss::col_t col, SheetCell cell) {
        // Must come before the casts, which would turn a negative index into an enormous one.
        if (row < 0 || col < 0) return;
        const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(col);
        // The index counts from 0, so with a limit of 100000 rows the last one accepted is 99999.
        if (r >= limits_.rows) throw LimitPassed{tooManyRowsMessage(shownName_, limits_)};
        if (c >= limits_.columns) throw LimitPassed{tooManyColumnsMessage(shownName_, limits_)};
        if (cell.text.size() > limits_.cellChars) throw LimitPassed{cellTooLongMessage(shownName_, limits_)};
        // One long shared text in every cell would fill the memory.
        text_ += cell.text.size();
        if (text_ > limits_.textBytes) throw LimitPassed{tooMuchTextMessage(shownName_, limits_)};
        Sheet& sheet = sheets[sheetIndex];
        if (sheet.rows.size() <= r) {
            // Rows and cells are charged to the same counter. In an empty sheet a lone cell at row
            // 4, column 2 costs 5 for the rows and 3 for the cells, 8 in all, since the gaps
            // before it are really allocated.
            held_ += r + 1 - sheet.rows.size();  // an empty row costs little, but not nothing
            if (held_ > limits_.cells) throw LimitPassed{tooManyCellsMessage(shownName_, limits_)};
            sheet.rows.resize(r + 1);
        }
        std::vector<SheetCell>& cells = sheet.rows[r];
        if (cells.size() <= c) {
            held_ += c + 1 - cells.size();
            if (held_ > limits_.cells) throw LimitPassed{tooManyCellsMessage(shownName_, limits_)};
            cells.resize(c + 1);
        }
        // A cell written again replaces the earlier one and adds nothing to `held_`, though its
        // text is counted again in `text_`.
        cells[c] = std::move(cell);
        // The flag is looked at once in 4096 cells, which keeps the test cheap. The exception
        // carries no message, since a cancelled read is to end silently.
        if (++put_ % 4096 == 0 && limits_.cancelRequested()) throw LimitPassed{};
    }

    const std::string& shownName() const { return shownName_; }
    const SheetLimits& limits() const { return limits_; }

private:
    static constexpr std::size_t kMostSheets = 1000;
    const std::string& shownName_;
    const SheetLimits& limits_;
    Settings settings_;
    A1Resolver resolver_;
    // Held by pointer so that the addresses given to liborcus, and the reference inside each
    // formula object, survive the vector's growth.
    std::vector<std::unique_ptr<SheetCells>> cells_;
    std::size_t held_ = 0;
    std::size_t put_ = 0;
    std::size_t text_ = 0;
};

void SheetCells::put(ss::row_t row, ss::col_t col, SheetCell cell) { book_.put(index_, row, col, std::move(cell)); }

void SheetCells::set_format(ss::row_t row, ss::col_t col, size_t xf) {
    // Format 0 is the default, a plain number; a cell has one format.
    if (xf == 0 || row < 0 || col < 0 || formatted_.size() >= book_.limits().cells) return;
    // The format cannot be judged yet, so only its index is noted; showDates settles it.
    formatted_.push_back({row, col, xf});
}

void SheetCells::showDates() {
    Sheet& sheet = book_.sheets[index_];
    for (const Formatted& f : formatted_) {
        const DateForm form = book_.formats.formOfCellFormat(f.format);
        if (!form.date && !form.time) continue;
        const auto r = static_cast<std::size_t>(f.row), c = static_cast<std::size_t>(f.col);
        // A format may be set on a cell that never got a value, and such a cell need not exist in
        // the grid.
        if (r >= sheet.rows.size() || c >= sheet.rows[r].size()) continue;
        SheetCell& cell = sheet.rows[r][c];
        // Texts, logical values and ready dates keep their content whatever the format. A cell
        // noted twice is skipped the second time, being a text by then.
        if (!cell.isNumber) continue;
        // When no text comes back for the serial, the cell remains the number it was.
        if (const auto text = serialDateText(cell.number, form, book_.from1904())) {
            cell.isNumber = false;
            cell.text = *text;
        }
    }
    formatted_.clear();
}

void SheetCells::set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) {
    if (sindex >= book_.strings.utf8.size()) return;  // a damaged file's dangling reference
    // The string is fetched at once, not at the end of the read, so the table must already hold it
    // when the cell arrives.
    put(row, col, textCell(book_.strings.utf8[sindex]));
}

// A cell repeated down the rows below it (an ODS row repeated).
void SheetCells::fill_down_cells(ss::row_t src_row, ss::col_t src_col, ss::row_t range_size) {
    if (src_row < 0 || src_col < 0 || range_size <= 0) return;
    const auto r = static_cast<std::size_t>(src_row);
    // The last row filled is r + range_size, and it must be below the limit: with 100000 rows and
    // a source at row 99990, 9 repeats fit and 10 do not. Testing here refuses the whole fill
    // before a row of it is written.
    if (r + static_cast<std::size_t>(range_size) >= book_.limits().rows)
        throw LimitPassed{tooManyRowsMessage(book_.shownName(), book_.limits())};
    // A copy, not a reference: put may enlarge the vector of rows and move the source cell while
    // the loop still needs it.
    const SheetCell source = book_.sheets[index_].cell(r, static_cast<std::size_t>(src_col));
    for (ss::row_t k = 1; k <= range_size; ++k) put(src_row + k, src_col, source);
}

void FormulaResult::commit() { sheet_.put(row_, col_, std::move(result_)); }

// Whether an ODS package is encrypted: its manifest names the encryption.
bool odsEncrypted(std::string_view bytes, const ZipDirectory& dir) {
    // Covers encryption by the ZIP format itself. An OpenDocument password is normally marked only
    // in the manifest, which is why the search below is needed as well.
    for (const ZipEntry& e : dir.entries)
        if (e.encrypted) return true;
    if (!dir.has("META-INF/manifest.xml")) return false;
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    orcus::zip_archive archive(&stream);
    archive.load();
    std::vector<unsigned char> manifest;
    if (!archive.read_file_entry("META-INF/manifest.xml", manifest)) return false;
    const std::string_view text(reinterpret_cast<const char*>(manifest.data()), manifest.size());
    // The element's name appears in the manifest only for encrypted parts, so a plain search is
    // enough and the XML need not be parsed.
    return text.find("encryption-data") != std::string_view::npos;
}

// Declared here because readZipBook calls it before its definition; the unnamed namespace reopened
// below is the same one, so both name one function.
SheetRead parseBook(std::string_view bytes, SheetFormat format, const std::string& shownName, const SheetLimits& limits,
                    const std::string& damaged);

}  // namespace

// The caller's format is ignored and the package's own parts decide. The order matters: the
// directory is checked before anything is unpacked, and a password is looked for before parsing,
// since encrypted parts would otherwise be reported as damage.
SheetRead readZipBook(std::string_view bytes, SheetFormat /*guess*/, const std::string& shownName,
                      const SheetLimits& limits) {
    const ZipDirectory dir = readZipDirectory(bytes, shownName, limits);
    if (!dir.problem.empty()) return SheetRead{std::nullopt, dir.problem};
    const std::string passworded = fileNamed(shownName) +
                                   "защищён паролем. Снимите пароль в программе электронных таблиц и сохраните "
                                   "файл снова."_cp;
    SheetFormat format;
    if (dir.has("xl/workbook.xml")) {
        format = SheetFormat::Xlsx;
        for (const ZipEntry& e : dir.entries)
            if (e.encrypted) return SheetRead{std::nullopt, passworded};
    } else if (dir.has("content.xml")) {
        format = SheetFormat::Ods;
    } else {
        return SheetRead{std::nullopt, fileNamed(shownName) + "не является таблицей XLSX или ODS."_cp};
    }
    const std::string damaged = fileNamed(shownName) + "повреждён или обрезан: его нельзя прочитать как "_cp +
                                (format == SheetFormat::Xlsx ? "XLSX." : "ODS.");
    try {
        if (format == SheetFormat::Ods && odsEncrypted(bytes, dir)) return SheetRead{std::nullopt, passworded};
    } catch (const std::exception&) {
        // A manifest that cannot be unpacked is reported as a damaged file, not as a missing
        // password.
        return SheetRead{std::nullopt, damaged};
    }
    // liborcus 0.17 aborts on some damaged files (an assertion of its XML
    // parser): it reads in a process of its own, whose end is only a message.
    return readInChildProcess([&] { return parseBook(bytes, format, shownName, limits, damaged); }, limits,
                              damaged + " (Чтение прервано.)"_cp, limits.seconds);
}

namespace {

// The filter calls the book's methods as it reads, so when read_stream returns the cells are
// already in place. What follows turns dates into texts, trims the grids and refuses a file
// without content.
SheetRead parseBook(std::string_view bytes, SheetFormat format, const std::string& shownName, const SheetLimits& limits,
                    const std::string& damaged) {
    Book book(shownName, limits);
    // liborcus reads the numbers with the C library, which follows the locale.
    const CNumbersOnThisThread numbers;
    try {
        if (format == SheetFormat::Xlsx) {
            orcus::orcus_xlsx filter(&book);
            filter.read_stream(bytes);
        } else {
            orcus::orcus_ods filter(&book);
            filter.read_stream(bytes);
        }
        // Inside the try block, so that running out of memory while the date texts are made is
        // reported like any other failure of the read.
        book.showDates();
    } catch (const LimitPassed& limit) {
        return SheetRead{std::nullopt, limit.message};
    } catch (const std::bad_alloc&) {
        // Caught before std::exception, its base class; in the other order a lack of memory would
        // be told as damage to the file.
        return SheetRead{std::nullopt, fileNamed(shownName) + "не может быть импортирован: для него не хватает памяти."_cp};
    } catch (const std::exception&) {
        // liborcus tells a damaged part by its own exceptions, all of this kind.
        return SheetRead{std::nullopt, damaged};
    }
    SheetBook result;
    result.format = format;
    for (Sheet& sheet : book.sheets) {
        // Trailing empty rows and cells (formatting only) are no content.
        while (!sheet.rows.empty()) {
            auto& last = sheet.rows.back();
            bool empty = true;
            // A cell holding the number 0 is not empty and keeps its row; a row without any cells
            // counts as empty.
            for (const SheetCell& cell : last) empty = empty && cell.empty();
            if (!empty) break;
            // Rows are taken only from the end. Empty rows between filled ones stay, so the row
            // numbers still match the sheet.
            sheet.rows.pop_back();
        }
        for (auto& row : sheet.rows) {
            while (!row.empty() && row.back().empty()) row.pop_back();
            // Computed after the trimming, so the width is that of the longest row with content:
            // "a", "", "b", "" is cut to three cells and counts as 3.
            sheet.columns = std::max(sheet.columns, row.size());
        }
        result.sheets.push_back(std::move(sheet));
    }
    // A workbook has at least one sheet, so none at all means its parts could not be read.
    if (result.sheets.empty()) return SheetRead{std::nullopt, damaged};
    bool anyCell = false;
    // One sheet with content is enough; the empty ones beside it stay in the book. Cells with only
    // blanks do not count as content here, although the trimming above keeps them.
    for (const Sheet& sheet : result.sheets) anyCell = anyCell || hasContent(sheet);
    if (!anyCell) return SheetRead{std::nullopt, fileNamed(shownName) + "пуст: в нём нет ни одной заполненной ячейки."_cp};
    return SheetRead{std::move(result), {}};
}

}  // namespace

}  // namespace qv

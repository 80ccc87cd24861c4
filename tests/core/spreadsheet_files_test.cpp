// Spreadsheet files: reading CSV, TSV, XLSX and ODS as the sheet shows them,
// the import's plan and its writing, export and import back, hostile files.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <clocale>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "file_helpers.h"
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "files/sheet_import.h"
#include "files/sheet_process.h"
#include "files/sheet_read.h"
#include "files/sheet_write.h"
#include "files/text_encoding.h"
#include "method_helpers.h"
#include "param_name.h"
#include "sheet_helpers.h"

using namespace qv;
using namespace qv::literals;
using qv::testing_methods::SeparatorScope;
using qvtest::bigCsv;
using qvtest::zipDeclaring;
using qvtest::readBytes;
using qvtest::sheetData;
using qvtest::writeBytes;

namespace {

// A scratch folder that lives as long as the object. Create it inside a running test, because the
// name comes from the current test's info, and only one per test: a second object would get the
// same path and clear the first one's files.
class TempDir {
public:
    TempDir() {
        // A parameterised test's name contains a slash, as in "Test/CsvDecimal...", so the path
        // can be two folders deep; that is why the folder is made with create_directories and not
        // create_directory.
        path_ = std::filesystem::temp_directory_path() /
                ("qv-sheets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an interrupted run with the same name go first, so each test starts from
        // an empty folder.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The criteria of the laptops table: Цена, Вес (numbers), Цвет (Серый,
// Чёрный, Серебристый), Оценка (a number, in no column of the table).
struct LaptopsCriteria {
    Tree tree;
    // A constructor cannot use ASSERT, which returns a value-less `return`-style exit; a list that
    // fails to load is recorded as a failure and the test runs on with whatever the tree then
    // holds.
    LaptopsCriteria() { EXPECT_TRUE(readListFile(sheetData("laptops.dmf").string(), tree)); }
};

// Reads a file under its own name and fails the test with the reader's message when there is no
// book. It still returns then, with an empty book, so `sheets` has to be checked before it is
// indexed.
SheetBook readBook(const std::filesystem::path& path) {
    SheetRead read = readSheetFile(path.string(), toCp1251(path.filename().string()));
    EXPECT_TRUE(read.book) << toUtf8(read.message);
    return read.book ? std::move(*read.book) : SheetBook{};
}

// The alternatives list a sheet gives with the choices of the import tests:
// the defaults, and the column "Масса" matched by hand to "Вес".
std::string importedList(const Sheet& sheet, const Tree& criteria, ImportPlan* planOut = nullptr) {
    ImportChoice choice = defaultImportChoice(sheet, criteria);
    // Criterion indexes follow the order of the laptops list: 0 Цена, 1 Вес, 2 Цвет, 3 Оценка.
    // `at` throws if the sheet was read with fewer than four columns, where plain indexing would
    // write past the end.
    choice.criterionOfColumn.at(3) = 1;  // "Масса" -> "Вес"
    ImportPlan plan = planImport(sheet, choice, criteria);
    Tree alternatives;
    applyImport(alternatives, criteria, plan, true);
    // The caller gets the very plan the list was made from, so its checks of accepted and refused
    // rows describe the same import.
    if (planOut) *planOut = plan;
    return formatListFile(alternatives);
}

// The texts under test are in Windows-1251; converting both sides of a comparison keeps Cyrillic
// readable in failure output.
std::string utf8(const std::string& cp1251) { return toUtf8(cp1251); }

// ---- the laptops table in every format -----------------------------------------------------

struct FileCase {
    const char* file;
    // A TSV file counts as Csv too; only its separator tells it apart.
    SheetFormat format;
    char separator;  // CSV only
    // Checked for text tables alone; the value in the workbook cases is a filler the test does not
    // look at.
    TextEncoding encoding;
};

// GoogleTest finds this by argument lookup, so it must stay in the type's namespace; without it a
// failing case is printed as raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }

// The pair is the file to read and the decimal separator to run it under.
class SpreadsheetFilesLaptops : public ::testing::TestWithParam<std::tuple<FileCase, char>> {};

}  // namespace

TEST_P(SpreadsheetFilesLaptops, ImportGivesTheExpectedListByteForByte) {
    const auto& [file, decimal] = GetParam();
    // The scope object has a name so that it lasts to the end of the test and covers the reading,
    // the plan and the formatting of the list alike.
    const SeparatorScope scope(decimal);
    const SheetBook book = readBook(sheetData(file.file));
    ASSERT_EQ(book.format, file.format);
    if (file.format == SheetFormat::Csv) {
        EXPECT_EQ(book.separator, file.separator);
        EXPECT_EQ(book.csvText.encoding, file.encoding);
    }
    ASSERT_FALSE(book.sheets.empty());
    const Sheet& sheet = book.sheets.front();
    // One header row and five rows of data, which the plan below splits into four accepted and one
    // refused.
    EXPECT_EQ(sheet.rows.size(), 6u);
    EXPECT_EQ(sheet.columns, 6u);

    const LaptopsCriteria laptops;
    const Tree& criteria = laptops.tree;
    const ImportChoice choice = defaultImportChoice(sheet, criteria);
    EXPECT_EQ(choice.headerRow, std::optional<std::size_t>(0));
    EXPECT_EQ(choice.nameColumn, 1u) << "the first column holds numbers, the second the names";
    // One entry per sheet column, holding a criterion index or -1. Column 2 goes to Цена (0) and
    // column 4 to Цвет (2). Column 3, "Масса", stays unmatched because its title differs from
    // "Вес"; importedList fills that gap by hand.
    EXPECT_EQ(choice.criterionOfColumn, (std::vector<int>{-1, -1, 0, -1, 2, -1}));

    ImportPlan plan;
    const std::string list = importedList(sheet, criteria, &plan);
    // The numbers in a list file are written with the user's decimal separator, so each separator
    // has its own expected file, shared by all six source formats.
    const std::string expected =
        readBytes(sheetData(decimal == ',' ? "laptops-expected-comma.dma" : "laptops-expected-point.dma"));
    EXPECT_EQ(utf8(list), utf8(expected));
    EXPECT_EQ(plan.acceptedRows, 4u);
    EXPECT_EQ(plan.refusedRows, 1u);
    ASSERT_EQ(plan.refused.size(), 1u);
    // Rows are counted from zero in the sheet with the header included, so 4 is the fourth row of
    // data.
    EXPECT_EQ(plan.refused[0].row, 4u);
    EXPECT_EQ(utf8(plan.refused[0].criterion), "Цвет");
    EXPECT_EQ(utf8(plan.refused[0].text), "Белый");
    // The reason has to name the values the criterion does accept; "Серебристый" is one of them
    // and is not the text that was refused.
    EXPECT_NE(utf8(plan.refused[0].reason).find("Серебристый"), std::string::npos) << utf8(plan.refused[0].reason);
}

// Six files under two decimal separators give twelve tests.
INSTANTIATE_TEST_SUITE_P(
    SpreadsheetFiles, SpreadsheetFilesLaptops,
    ::testing::Combine(
        ::testing::Values(FileCase{"laptops-utf8.csv", SheetFormat::Csv, ';', TextEncoding::Utf8},
                          FileCase{"laptops-utf8-bom-comma.csv", SheetFormat::Csv, ',', TextEncoding::Utf8Bom},
                          FileCase{"laptops-cp1251.csv", SheetFormat::Csv, ';', TextEncoding::Cp1251},
                          FileCase{"laptops-utf8.tsv", SheetFormat::Csv, '\t', TextEncoding::Utf8},
                          FileCase{"laptops.xlsx", SheetFormat::Xlsx, 0, TextEncoding::Utf8},
                          FileCase{"laptops.ods", SheetFormat::Ods, 0, TextEncoding::Utf8}),
        ::testing::Values(',', '.')),
    [](const auto& info) {
        std::string name = std::get<0>(info.param).file;
        std::string out;
        // GoogleTest wants plain alphanumeric test names, so dots and dashes are dropped:
        // "laptops-utf8.csv" becomes "laptopsutf8csv". The extension's letters stay and keep it
        // distinct from the TSV case. The cast is needed because isalnum is undefined for negative
        // char values.
        for (char c : name) if (std::isalnum(static_cast<unsigned char>(c))) out += c;
        return out + "Decimal" + qvtest::separatorName(std::get<1>(info.param));
    });

TEST(SpreadsheetFilesWorkbook, OffersEverySheetAndReadsTheSecondOne) {
    for (const char* file : {"laptops.xlsx", "laptops.ods"}) {
        SCOPED_TRACE(file);
        const SheetBook book = readBook(sheetData(file));
        ASSERT_EQ(book.sheets.size(), 2u);
        EXPECT_EQ(utf8(book.sheets[0].name), "Ноутбуки");
        EXPECT_EQ(utf8(book.sheets[1].name), "Поставщики");
        const Sheet& second = book.sheets[1];
        ASSERT_EQ(second.rows.size(), 2u);
        EXPECT_EQ(utf8(second.cell(1, 0).text), "Зета 12");
        EXPECT_TRUE(second.cell(1, 1).isNumber);
        EXPECT_EQ(second.cell(1, 1).number, 39990.0);
        // The formula's cell holds the result the sheet computed, the empty cell nothing.
        EXPECT_TRUE(book.sheets[0].cell(3, 2).isNumber);
        // The sheet's stored result is what an import needs; the formula itself is not to show up
        // as the cell's text.
        EXPECT_EQ(book.sheets[0].cell(3, 2).number, 55990.0);
        EXPECT_TRUE(book.sheets[0].cell(3, 3).empty());
        // A date as the sheet shows it.
        EXPECT_FALSE(book.sheets[0].cell(2, 5).isNumber);
        // The date is text and not the number 46389 that a workbook stores for that day.
        EXPECT_EQ(book.sheets[0].cell(2, 5).text, "02.01.2027");
    }
}

TEST(SpreadsheetFilesWorkbook, NumbersReadTheSameUnderRussianRegionalSettings) {
    // A window program runs with the user's locale, whose decimal separator
    // is a comma; the numbers of a sheet are written with a point.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // A setlocale call that fails changes nothing, so skipping here leaves no locale to restore.
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "no Russian locale here";
    for (const char* file : {"laptops.xlsx", "laptops.ods"}) {
        SCOPED_TRACE(file);
        const SheetBook book = readBook(sheetData(file));
        ASSERT_FALSE(book.sheets.empty());
        // The fractions are the point of the check: a parser that follows the locale would stop at
        // the point and read 1.35 as 1.
        EXPECT_EQ(book.sheets[0].cell(1, 3).number, 1.35);
        EXPECT_EQ(book.sheets[0].cell(2, 2).number, 61500.5);
    }
    // And an export written under them reads back with its numbers.
    const TempDir dir;
    ExportTable table;
    table.header = {"Альтернатива"_cp, "Вес"_cp};
    // A row mixes strings and doubles; the doubles are to become numeric cells. The tiny value
    // also tests that an exponent form survives the comma locale.
    table.rows.push_back({std::string("A"), 2.5e-6});
    table.rows.push_back({std::string("B"), 61500.5});
    ASSERT_TRUE(writeAlternativesXlsx((dir / "ru.xlsx").string(), table));
    const SheetBook back = readBook(dir / "ru.xlsx");
    // The locale belongs to the whole process, so it is put back before the results are checked
    // and later tests do not inherit it.
    std::setlocale(LC_ALL, old.c_str());
    ASSERT_FALSE(back.sheets.empty());
    EXPECT_EQ(back.sheets[0].cell(1, 1).number, 2.5e-6);
    EXPECT_EQ(back.sheets[0].cell(2, 1).number, 61500.5);
}

namespace {

struct DateCase {
    const char* name;
    // Days since the start of 1900, with the time of day as the fraction: in 46389.75 the whole
    // part is 02.01.2027 and 0.75 of a day is 18:00.
    double serial;
    const char* format;  // a format code, or a built-in format's number
    const char* shown;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class SpreadsheetFilesDate : public ::testing::TestWithParam<DateCase> {};

}  // namespace

// Writes a workbook with a single formatted number and reads it back, so the number format is the
// only thing that can make the cell a date.
TEST_P(SpreadsheetFilesDate, IsReadAsTheSheetShowsIt) {
    const DateCase& c = GetParam();
    const TempDir dir;
    const std::filesystem::path path = dir / "dates.xlsx";
    lxw_workbook* book = workbook_new(path.string().c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* format = workbook_add_format(book);
    if (c.format[0] >= '0' && c.format[0] <= '9') format_set_num_format_index(format, static_cast<uint8_t>(std::stoi(c.format)));
    else format_set_num_format(format, c.format);
    worksheet_write_number(sheet, 0, 0, c.serial, format);
    // Closing is what writes the file and frees the workbook with its sheet and format; the file
    // cannot be read before it, nor those pointers used after it.
    workbook_close(book);
    const SheetBook read = readBook(path);
    ASSERT_FALSE(read.sheets.empty());
    // cellText serves both kinds of outcome, a date kept as text and a plain number, so one
    // comparison covers every case.
    EXPECT_EQ(cellText(read.sheets[0].cell(0, 0)), c.shown);
}

// Spreadsheets count a 29.02.1900 that did not exist: 59 is 28.02, 60 is that false day and 61 is
// 01.03, so the dates on both sides of it are pinned. The seconds case is half a day plus 1/86400.
// The letters of a bracketed colour must not be taken for date codes, and a negative serial has no
// date to show.
INSTANTIATE_TEST_SUITE_P(
    SpreadsheetFiles, SpreadsheetFilesDate,
    ::testing::Values(DateCase{"CustomDate", 46389, "dd.mm.yyyy", "02.01.2027"},
                      DateCase{"BuiltInDateWithItsTime", 46389.75, "14", "02.01.2027 18:00"},
                      DateCase{"TimeOnly", 0.5, "hh:mm", "12:00"},
                      DateCase{"SecondsShown", 0.50001157407407, "h:mm:ss", "12:00:01"},
                      DateCase{"FirstDayOf1900", 1, "dd.mm.yyyy", "01.01.1900"},
                      DateCase{"TheLeapDayThatNeverWas", 60, "dd.mm.yyyy", "29.02.1900"},
                      DateCase{"FirstOfMarch1900", 61, "dd.mm.yyyy", "01.03.1900"},
                      DateCase{"QuotedLettersAreNoDate", 5, "0\" days\"", "5"},
                      DateCase{"AColourIsNoDate", 5, "[Red]0.00", "5"},
                      DateCase{"NegativeStaysANumber", -3, "dd.mm.yyyy", "-3"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- text tables -------------------------------------------------------------------------

namespace {

// `text` is a whole small table, since the choice depends on how its lines agree and not on one
// line.
struct SeparatorCase {
    const char* name;
    const char* text;
    char separator;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }

class SpreadsheetFilesSeparator : public ::testing::TestWithParam<SeparatorCase> {};

}  // namespace

TEST_P(SpreadsheetFilesSeparator, IsTheOneTheTableUses) {
    EXPECT_EQ(detectSeparator(GetParam().text), GetParam().separator);
}

// Counting characters alone would not do. In the first case each data row has two commas and two
// semicolons, and only the header, which has no comma, settles it. Separators inside quotes do not
// count, and a table with no separator at all gets the semicolon.
INSTANTIATE_TEST_SUITE_P(
    SpreadsheetFiles, SpreadsheetFilesSeparator,
    ::testing::Values(
        SeparatorCase{"SemicolonWithDecimalCommas", "Имя;Цена;Вес\r\nA;1,5;2,25\r\nB;3,5;4,75\r\n", ';'},
        SeparatorCase{"TabWithDecimalCommas", "Имя\tЦена\tВес\nA\t1,5\t2\nB\t3\t4,5\n", '\t'},
        SeparatorCase{"CommaWithQuotedDecimals", "Имя,Цена\n\"A\",\"1,5\"\nB,\"2,5\"\n", ','},
        SeparatorCase{"CommaWithSemicolonInAText", "Name,Note\nA,\"x;y\"\nB,z\n", ','},
        SeparatorCase{"SemicolonInQuotesIgnored", "a;\"b;c\"\nd;e\n", ';'},
        SeparatorCase{"OneColumnFallsBackToSemicolon", "Альфа\nБета\n", ';'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpreadsheetFilesCsv, QuotedFieldsHoldSeparatorsLineBreaksAndQuotes) {
    const DecodedText text = decodeText("a;\"b;c\";\"say \"\"hi\"\"\"\r\n\"two\nlines\";x;\r\n;;\r\n\r\n");
    std::string message;
    // The separator is given here, so this tests the splitting without the detection.
    const std::optional<Sheet> sheet = parseCsv(text, ';', "t", SheetLimits{}, message);
    ASSERT_TRUE(sheet) << message;
    // The last two lines are `;;`, three empty cells, and a blank one; neither may become a row.
    ASSERT_EQ(sheet->rows.size(), 2u) << "trailing empty rows are no content";
    EXPECT_EQ(sheet->cell(0, 1).text, "b;c");
    EXPECT_EQ(sheet->cell(0, 2).text, "say \"hi\"");
    EXPECT_EQ(sheet->cell(1, 0).text, "two\nlines");
    // The second row ends with a separator, which still opens a third, empty cell.
    EXPECT_EQ(sheet->columns, 3u);
}

TEST(SpreadsheetFilesCsv, ReadingWithAnotherSeparatorSplitsAgain) {
    SheetRead read = readSheetBytes("a;b,c\r\nd;e,f\r\n", "t.csv");
    ASSERT_TRUE(read.book);
    // Each line holds one semicolon and one comma, so the two are tied and the semicolon wins.
    EXPECT_EQ(read.book->separator, ';');
    EXPECT_EQ(read.book->sheets[0].columns, 2u);
    // The book keeps its decoded text, so another separator can be tried without the file's bytes.
    SheetRead again = reparseCsv(*read.book, ',', "t.csv");
    ASSERT_TRUE(again.book);
    EXPECT_EQ(again.book->separator, ',');
    EXPECT_EQ(again.book->sheets[0].cell(0, 0).text, "a;b");
    EXPECT_EQ(again.book->sheets[0].cell(1, 1).text, "f");
}

TEST(SpreadsheetFilesCsv, CharactersWindows1251CannotHoldBecomeQuestionMarksAndAreCounted) {
    // "€" and "№" are in Windows-1251; "✓" and "中" are not.
    SheetRead read = readSheetBytes("Имя;Заметка\r\nA €;№ 5\r\nB ✓;中文?\r\n", "t.csv");
    ASSERT_TRUE(read.book);
    const Sheet& sheet = read.book->sheets[0];
    EXPECT_EQ(utf8(sheet.cell(1, 0).text), "A €");
    EXPECT_EQ(sheet.cell(1, 0).lossy, 0u);
    EXPECT_EQ(sheet.cell(1, 1).lossy, 0u);
    EXPECT_EQ(sheet.cell(2, 0).text, "B ?");
    EXPECT_EQ(sheet.cell(2, 0).lossy, 1u);
    // The two Chinese characters were replaced and the third mark was in the file, so the text has
    // three marks while the count of losses is 2.
    EXPECT_EQ(sheet.cell(2, 1).text, "???") << "a question mark of the file is no loss";
    EXPECT_EQ(sheet.cell(2, 1).lossy, 2u);
}

TEST(SpreadsheetFilesCsv, Utf16WithByteOrderMarkIsRead) {
    const std::u16string text = u"Имя\tЦена\r\nАльфа\t1,5\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        // The low byte goes first, to match the byte order mark: И, U+0418, becomes 18 04. Bytes
        // are appended one at a time because the tab and Latin characters have a zero high byte,
        // which would end a C string.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    SheetRead read = readSheetBytes(bytes, "t.txt");
    ASSERT_TRUE(read.book) << utf8(read.message);
    EXPECT_EQ(read.book->csvText.encoding, TextEncoding::Utf16LE);
    EXPECT_EQ(read.book->separator, '\t');
    EXPECT_EQ(utf8(read.book->sheets[0].cell(1, 0).text), "Альфа");
}

// ---- the import's plan -----------------------------------------------------------------------

TEST(SpreadsheetFilesPlan, AppendKeepsThePresentAlternativesAndReplaceDropsThem) {
    const LaptopsCriteria laptops;
    const Tree& criteria = laptops.tree;
    const SheetBook book = readBook(sheetData("laptops.xlsx"));
    const Sheet& sheet = book.sheets[0];
    ImportChoice choice = defaultImportChoice(sheet, criteria);
    const ImportPlan plan = planImport(sheet, choice, criteria);
    Tree list;
    list.addRoot("Старая"_cp);
    const Node* first = applyImport(list, criteria, plan, false);
    // The one present alternative and the four accepted rows; the refused row adds nothing.
    ASSERT_EQ(list.rootCount(), 5u);
    EXPECT_EQ(list.root(0)->text(), "Старая"_cp);
    // The result points at the first alternative that was added, not at the first of the list.
    EXPECT_EQ(first, list.root(1));
    // Criteria with no column in the sheet, such as Оценка, get a node too, so every alternative
    // has the same shape.
    EXPECT_EQ(list.root(1)->childCount(), 4u) << "one value node per criterion";
    // The same plan can be applied again. Replacing drops the alternatives `first` points into, so
    // that pointer is not used from here on.
    applyImport(list, criteria, plan, true);
    ASSERT_EQ(list.rootCount(), 4u);
    EXPECT_EQ(utf8(list.root(0)->text()), "Альфа 14");
}

TEST(SpreadsheetFilesPlan, WithoutAHeaderEveryRowIsAnAlternativeAndNoColumnIsMatched) {
    const LaptopsCriteria laptops;
    const Tree& criteria = laptops.tree;
    const SheetBook book = readBook(sheetData("laptops-utf8.csv"));
    ImportChoice choice = defaultImportChoice(book.sheets[0], criteria);
    choice.headerRow.reset();
    // The choice still holds the matches made from the old header; clearing the header row alone
    // would leave them, so matching has to run again.
    matchColumns(choice, book.sheets[0], criteria);
    for (int j : choice.criterionOfColumn) EXPECT_EQ(j, ImportChoice::kNotImported);
    const ImportPlan plan = planImport(book.sheets[0], choice, criteria);
    // The former header is now an ordinary row, hence six and the name "Модель" below.
    EXPECT_EQ(plan.rows.size(), 6u);
    EXPECT_EQ(utf8(plan.rows[0].name), "Модель");
    // With no header the title is the spreadsheet's column letters. Counting from zero, 25 is Z,
    // 26 is AA and 27 is AB; the column may lie beyond the sheet's own six.
    EXPECT_EQ(utf8(columnTitle(book.sheets[0], choice, 27)), "AB");
}

namespace {

// The plan of a text table with the laptops criteria and the default choices.
ImportPlan defaultPlanOf(const std::string& csv, const Tree& criteria) {
    SheetRead read = readSheetBytes(csv, "t.csv");
    EXPECT_TRUE(read.book) << utf8(read.message);
    // A function that returns a value cannot use ASSERT, so the failure is recorded above and an
    // empty plan goes back.
    if (!read.book) return {};
    return planImport(read.book->sheets[0], defaultImportChoice(read.book->sheets[0], criteria), criteria);
}

}  // namespace

TEST(SpreadsheetFilesPlan, ARowWithValuesButNoNameIsRefusedAndABlankRowSkipped) {
    const LaptopsCriteria laptops;
    // The first data row's name is only spaces, which counts as no name, yet it has a price, so
    // dropping it silently would lose data. The next row has nothing at all.
    const ImportPlan plan = defaultPlanOf("Модель;Цена\r\n  ;5\r\n;\r\nАльфа;6\r\n", laptops.tree);
    // A refused row stays in the plan's rows, so these are the nameless row and "Альфа".
    ASSERT_EQ(plan.rows.size(), 2u) << "the empty row is no alternative";
    EXPECT_EQ(plan.acceptedRows, 1u);
    ASSERT_EQ(plan.refused.size(), 1u);
    EXPECT_EQ(plan.refused[0].row, 1u);
    EXPECT_EQ(plan.refused[0].criterionIndex, RefusedCell::kName);
    EXPECT_EQ(utf8(plan.refused[0].reason), "нет имени альтернативы");
}

TEST(SpreadsheetFilesPlan, ALineBreakInANameDoesNotSplitTheListFile) {
    const LaptopsCriteria laptops;
    const ImportPlan plan = defaultPlanOf("Модель;Цена\r\n\"Две\r\nстроки\";5\r\n", laptops.tree);
    Tree list;
    applyImport(list, laptops.tree, plan, true);
    Tree back;
    ASSERT_TRUE(parseListFile(formatListFile(list), back));
    ASSERT_EQ(back.rootCount(), 1u);
    // The carriage return and the line feed each turn into one space, hence two.
    EXPECT_EQ(utf8(back.root(0)->text()), "Две  строки");
    // Had the break survived into the list file, the name would have been cut there and the value
    // nodes would not hang under one alternative.
    EXPECT_EQ(back.root(0)->childCount(), 4u);
}

// ---- export and import back --------------------------------------------------------------------

namespace {

enum class ExportFormat { Csv, Xlsx };

class SpreadsheetFilesRoundTrip : public ::testing::TestWithParam<std::tuple<ExportFormat, char>> {};

}  // namespace

// The written list is the measure, so names, values, empty values and their order all have to
// survive the trip, whichever decimal separator the user has.
TEST_P(SpreadsheetFilesRoundTrip, ImportOfTheExportGivesAByteIdenticalList) {
    const auto& [format, decimal] = GetParam();
    const SeparatorScope scope(decimal);
    Project project;
    qvtest::makeRoundTripProject(project);
    const TempDir dir;
    const std::string path = (dir / (format == ExportFormat::Csv ? "out.csv" : "out.xlsx")).string();
    const ExportTable table = alternativesTable(project);
    ASSERT_TRUE(format == ExportFormat::Csv ? writeAlternativesCsv(path, table) : writeAlternativesXlsx(path, table));

    const SheetBook book = readBook(path);
    ASSERT_EQ(book.sheets.size(), 1u);
    const Sheet& sheet = book.sheets[0];
    EXPECT_EQ(utf8(sheet.cell(0, 0).text), "Альтернатива");
    EXPECT_EQ(utf8(sheet.cell(0, 1).text), "Цена, руб.");
    if (format == ExportFormat::Xlsx) {
        EXPECT_TRUE(sheet.cell(1, 1).isNumber) << "a number is a numeric cell";
        EXPECT_FALSE(sheet.cell(1, 2).isNumber) << "a nominal value is text";
    }
    const ImportChoice choice = defaultImportChoice(sheet, project.criteria);
    EXPECT_EQ(choice.nameColumn, 0u);
    // The export puts the name first and the criteria after it in their order, so column j + 1
    // belongs to criterion j. All four must match by title alone, including the one with a comma
    // in it.
    EXPECT_EQ(choice.criterionOfColumn, (std::vector<int>{-1, 0, 1, 2, 3}));
    const ImportPlan plan = planImport(sheet, choice, project.criteria);
    EXPECT_TRUE(plan.refused.empty()) << utf8(plan.refused.empty() ? "" : plan.refused[0].reason + ": " + plan.refused[0].text);
    Tree back;
    applyImport(back, project.criteria, plan, true);
    // This also proves that whatever the export adds to protect names such as "=1+2" is taken off
    // again on import.
    EXPECT_EQ(utf8(formatListFile(back)), utf8(formatListFile(project.alternatives)));
}

INSTANTIATE_TEST_SUITE_P(SpreadsheetFiles, SpreadsheetFilesRoundTrip,
                         ::testing::Combine(::testing::Values(ExportFormat::Csv, ExportFormat::Xlsx),
                                            ::testing::Values(',', '.')),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == ExportFormat::Csv ? "Csv" : "Xlsx") +
                                    "Decimal" + qvtest::separatorName(std::get<1>(info.param));
                         });

TEST(SpreadsheetFilesExport, CsvHasTheHeaderTheFormulaGuardAndTheUsersSeparator) {
    const SeparatorScope scope(',');
    Project project;
    qvtest::makeRoundTripProject(project);
    const std::string csv = alternativesCsv(alternativesTable(project));
    // The UTF-8 byte order mark, which spreadsheet programs need to recognise the encoding of a
    // CSV file.
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    // The position found counts the mark's three bytes, so they are subtracted from the length.
    // "Цена, руб." needs no quotes because the separator here is the semicolon.
    EXPECT_EQ(csv.substr(3, csv.find("\r\n") - 3), "Альтернатива;Цена, руб.;Цвет;Вес;Класс");
    // The first generated alternative: 54990 times 1, the first colour, 1e-5 / 4 = 2.5e-6 with the
    // user's comma, and the first class, "=A1", with an apostrophe before it.
    EXPECT_NE(csv.find("\r\nАльфа;54990;Серый;2,5E-6;'=A1\r\n"), std::string::npos)
        << "a nominal value a spreadsheet would compute is guarded";
    EXPECT_NE(csv.find("\r\n'=1+2;"), std::string::npos) << "and so is a name";
    EXPECT_NE(csv.find("\r\n\"Бета; с точкой с запятой\";"), std::string::npos);
}

// ---- hostile files -------------------------------------------------------------------------------

namespace {

// An XLSX workbook with one number in cell (row, col) and, when asked, one long text.
std::string xlsxWith(const std::filesystem::path& path, lxw_row_t row, lxw_col_t col, std::size_t textChars = 0) {
    lxw_workbook* book = workbook_new(path.string().c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // One cell far out is enough: row 999999, counted from zero, makes a sheet of a million rows
    // while the file stays tiny.
    worksheet_write_number(sheet, row, col, 1, nullptr);
    // The text goes to the second cell of the first row, so it does not overwrite a number written
    // at (0, 0).
    if (textChars > 0) worksheet_write_string(sheet, 0, 1, std::string(textChars, 'x').c_str(), nullptr);
    workbook_close(book);
    return readBytes(path);
}

struct HostileCase {
    const char* name;
    // Receives the path of a file it may create on the way, and returns the bytes to test. A plain
    // function pointer, so the lambdas in the table cannot capture anything.
    std::string (*bytes)(const std::filesystem::path& dir);
    const char* says;  // a part of the message, after the file's name
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class SpreadsheetFilesHostile : public ::testing::TestWithParam<HostileCase> {};

// A zip keeps its directory at the end, so half a package has lost it.
std::string truncatedHalf(const char* file) {
    const std::string bytes = readBytes(sheetData(file));
    return bytes.substr(0, bytes.size() / 2);
}

std::string damagedContent(const char* file) {
    // The parts stay where they are and the package's directory stays sound;
    // the compressed bytes of the parts do not.
    std::string bytes = readBytes(sheetData(file));
    // The first directory entry marks the end of the parts; nothing from there on is changed.
    const std::size_t directory = bytes.find("PK\x01\x02");
    std::size_t spared = 0;  // a part's header and name stay whole
    for (std::size_t k = 0; k < directory; ++k) {
        if (bytes.compare(k, 4, "PK\x03\x04") == 0) spared = k + 80;
        // Changing bytes in place keeps every size and offset valid, so the damage shows only when
        // a part is unpacked. With a part starting at 0, bytes up to 80 are spared and 85 is the
        // first one changed; the XOR with a nonzero value always alters the byte.
        if (k > spared && k % 5 == 0) bytes[k] = static_cast<char>(bytes[k] ^ 0x5A);
    }
    return bytes;
}

}  // namespace

TEST_P(SpreadsheetFilesHostile, IsRefusedWithAMessageNamingTheFile) {
    const TempDir dir;
    const std::string bytes = GetParam().bytes(dir / "made.xlsx");
    // The extension fits none of the formats, so the reader has to judge by the content.
    const std::filesystem::path path = dir / "враждебный.dat";
    writeBytes(path, bytes);
    // The path and the name shown to the user are separate arguments; the message must use the
    // second, which is in Windows-1251.
    const SheetRead read = readSheetFile(path.string(), "враждебный.dat"_cp);
    EXPECT_FALSE(read.book);
    const std::string message = utf8(read.message);
    EXPECT_EQ(message.rfind("Файл «враждебный.dat» ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
}

// Each size case is well past its limit: 1,000,000 rows against 100,000, 5,000 or 15,001 columns
// against 1,000, and cells of 20,000 or 1,048,576 characters against 10,000. The quoted cell is
// never closed, so the length limit must stop it. The zip bomb declares about 4 billion bytes for
// 1,000 and is to be refused on that declaration.
INSTANTIATE_TEST_SUITE_P(
    SpreadsheetFiles, SpreadsheetFilesHostile,
    ::testing::Values(
        HostileCase{"EmptyFile", [](const auto&) { return std::string(); }, "пуст"},
        HostileCase{"OnlyBlankLines", [](const auto&) { return std::string("\r\n  \r\n;;\r\n"); }, "пуст"},
        HostileCase{"APicture",
                    [](const auto&) { static const char kPng[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10"; return std::string(kPng, sizeof kPng - 1); },
                    "не является таблицей"},
        HostileCase{"CutOffXlsx", [](const auto&) { return truncatedHalf("laptops.xlsx"); }, "повреждён или обрезан"},
        HostileCase{"CutOffOds", [](const auto&) { return truncatedHalf("laptops.ods"); }, "повреждён или обрезан"},
        HostileCase{"DamagedXlsx", [](const auto&) { return damagedContent("laptops.xlsx"); }, "повреждён"},
        HostileCase{"PasswordProtectedXlsx",
                    [](const auto&) { return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + std::string(504, '\0'); },
                    "защищён паролем"},
        HostileCase{"EncryptedOds",
                    [](const auto&) {
                        // The declared size equals the ten bytes given, so the encryption flag is
                        // the only reason to refuse with this message.
                        return zipDeclaring("content.xml", 10, "0123456789", 1);
                    },
                    "защищён паролем"},
        HostileCase{"ZipBomb",
                    [](const auto&) { return zipDeclaring("xl/workbook.xml", 0xF0000000u, std::string(1000, 'x')); },
                    "распакованный, он занял бы больше 512 МБ"},
        HostileCase{"AMillionRowsCsv", [](const auto&) { return bigCsv(1000000, 1, 1); }, "больше 100 000 строк"},
        HostileCase{"AMillionRowsXlsx", [](const auto& p) { return xlsxWith(p, 999999, 0); }, "больше 100 000 строк"},
        HostileCase{"TooManyColumnsCsv", [](const auto&) { return bigCsv(2, 5000, 1); }, "больше 1 000 столбцов"},
        HostileCase{"TooManyColumnsXlsx", [](const auto& p) { return xlsxWith(p, 0, 15000); }, "больше 1 000 столбцов"},
        HostileCase{"AMegabyteCellCsv", [](const auto&) { return bigCsv(2, 2, 1 << 20); }, "ячейка длиннее 10 000 знаков"},
        HostileCase{"AMegabyteQuotedCellCsv",
                    [](const auto&) { return "\"" + std::string(1 << 20, 'x'); },
                    "ячейка длиннее 10 000 знаков"},
        HostileCase{"ALongCellXlsx", [](const auto& p) { return xlsxWith(p, 0, 0, 20000); }, "ячейка длиннее 10 000 знаков"},
        HostileCase{"ADocumentNotASheet", [](const auto&) { return zipDeclaring("word/document.xml", 10, "0123456789"); },
                    "не является таблицей XLSX или ODS"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpreadsheetFilesHostile, AFileThatCannotBeOpenedIsNamed) {
    const SheetRead read = readSheetFile("/nonexistent/folder/x.csv", "x.csv");
    EXPECT_FALSE(read.book);
    EXPECT_EQ(utf8(read.message), "Файл «x.csv» не может быть прочитан.");
    // A folder exists and so needs a message of its own, different from that of a missing file.
    const SheetRead folder = readSheetFile("/tmp", "tmp");
    EXPECT_EQ(utf8(folder.message), "Файл «tmp» не является обычным файлом.");
}

TEST(SpreadsheetFilesHostile, SmallerLimitsAreStatedInTheMessage) {
    SheetLimits limits;
    // Four lines against a limit of three; the number in the message must come from the limits
    // passed in, not from the default.
    limits.rows = 3;
    const SheetRead read = readSheetBytes("a\r\nb\r\nc\r\nd\r\n", "t.csv", limits);
    EXPECT_EQ(utf8(read.message),
              "Файл «t.csv» не может быть импортирован: в нём больше 3 строк (столько альтернатив список не принимает).");
}

// ---- the child process that parses XLSX and ODS -----------------------------------------------

TEST(SpreadsheetFilesProcess, ABookTravelsBackWhole) {
    const SheetBook book = readBook(sheetData("laptops.ods"));
    SheetRead read{book, {}};
    const std::optional<SheetRead> back = unpackSheetRead(packSheetRead(read));
    // Two levels of absence: no `back` means the message could not be unpacked, no `book` inside
    // it means the read itself was refused.
    ASSERT_TRUE(back && back->book);
    ASSERT_EQ(back->book->sheets.size(), 2u);
    EXPECT_EQ(back->book->format, SheetFormat::Ods);
    EXPECT_EQ(back->book->sheets[0].name, book.sheets[0].name);
    EXPECT_EQ(back->book->sheets[0].columns, 6u);
    EXPECT_EQ(back->book->sheets[0].cell(2, 2).number, 61500.5);
    EXPECT_EQ(back->book->sheets[0].cell(5, 1).text, book.sheets[0].cell(5, 1).text);
    // A cut or damaged message is no book.
    const std::string packed = packSheetRead(read);
    // The message has to be used up exactly: one byte too few and one too many are both rejected.
    EXPECT_FALSE(unpackSheetRead(packed.substr(0, packed.size() - 1)));
    EXPECT_FALSE(unpackSheetRead(packed + "x"));
    // The length is passed explicitly because the literal's second byte is zero and would
    // otherwise end it. The 0xFF bytes that follow must not be accepted as sizes.
    EXPECT_FALSE(unpackSheetRead(std::string("\x01\x00", 2) + std::string(8, '\xFF')));
}

TEST(SpreadsheetFilesProcess, AChildThatDiesOrHangsGivesTheMessage) {
    const SheetLimits limits;
    // The abort happens in the child, so the test program survives it and gets the caller's
    // message in place of a book.
    const SheetRead died = readInChildProcess([]() -> SheetRead { std::abort(); }, limits, "повреждён", 10);
    EXPECT_FALSE(died.book);
    EXPECT_EQ(died.message, "повреждён");
    const SheetRead hung = readInChildProcess(
        []() -> SheetRead {
            // pause returns after a handled signal, so the loop is what makes the child hang for
            // good; only the parent can end it.
            for (;;) ::pause();
        },
        limits, "долго", 1);
    EXPECT_EQ(hung.message, "долго");
    std::atomic<bool> cancel{true};
    SheetLimits cancelled;
    // The limits hold a pointer, so the flag must outlive the call. It is already true here, which
    // makes the outcome independent of timing.
    cancelled.cancelled = &cancel;
    const SheetRead stopped = readInChildProcess(
        []() -> SheetRead {
            for (;;) ::pause();
        },
        cancelled, "долго", 10);
    EXPECT_FALSE(stopped.book);
    // An empty message tells a cancelled read from one that ran out of time, which would have said
    // "долго".
    EXPECT_TRUE(stopped.message.empty()) << "a cancelled read says nothing";
}

TEST(SpreadsheetFilesHostile, OneLongTextInEveryCellIsStoppedByTheTextLimit) {
    const TempDir dir;
    const std::filesystem::path path = dir / "many.xlsx";
    lxw_workbook* book = workbook_new(path.string().c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // 9,000 characters stay under the 10,000 allowed in a cell, so the cell limit cannot be what
    // stops this file.
    const std::string text(9000, 'x');
    // The workbook stores a repeated string once, so the file is small although its cells add up
    // to 200 × 9,000 = 1,800,000 characters.
    for (lxw_row_t r = 0; r < 200; ++r) worksheet_write_string(sheet, r, 0, text.c_str(), nullptr);
    workbook_close(book);
    SheetLimits limits;
    // 1,048,576 bytes, which the text of the 117th cell goes past (117 × 9,000 = 1,053,000), so
    // the total over all cells is what must be counted.
    limits.textBytes = 1u << 20;
    const SheetRead read = readSheetFile(path.string(), "many.xlsx", limits);
    EXPECT_FALSE(read.book);
    EXPECT_EQ(utf8(read.message), "Файл «many.xlsx» не может быть импортирован: тексты его ячеек заняли бы больше 1 МБ.");
}

// Tables for spreadsheets: fields, quoting, numbers under both separators,
// the file as a whole and its atomic writing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "file_helpers.h"
#include "files/csv.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

using namespace qv;
using namespace qv::literals;

namespace {

// Holds the decimal separator, a process-wide setting, for the length of a block. The destructor
// puts back ',' and not the value found at construction, so after a nested scope ends the outer
// one no longer has its own separator.
class SeparatorScope {
public:
    explicit SeparatorScope(char c) { setDecimalSeparator(c); }
    ~SeparatorScope() { setDecimalSeparator(','); }
};

// The cell's text is in CP1251, while both expected fields are UTF-8 literals. Text cells expect
// the same field twice, since the separator may change numbers only.
struct FieldCase {
    const char* name;
    CsvCell cell;
    const char* comma;  // the field under ',' as decimal separator
    const char* point;  // and under '.'
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FieldCase. A failing case is then shown by its name.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class CsvField : public ::testing::TestWithParam<FieldCase> {};

}  // namespace

TEST_P(CsvField, IsWrittenAsASpreadsheetReadsIt) {
    const FieldCase& c = GetParam();
    {
        SeparatorScope scope(',');
        EXPECT_EQ(formatCsvField(c.cell), c.comma);
    }
    SeparatorScope scope('.');
    EXPECT_EQ(formatCsvField(c.cell), c.point);
}

// The type held by the cell decides the escaping, not its characters: the text "-5" gains an
// apostrophe, the number -2.25 does not. The apostrophe goes in before the quoting, so =SUM(A1;A2)
// first becomes '=SUM(A1;A2) and is then wrapped whole because of its semicolon.
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvField,
    ::testing::Values(
        FieldCase{"PlainTextAsIs", std::string("Price"), "Price", "Price"},
        FieldCase{"EmptyTextUnquoted", std::string(), "", ""},
        FieldCase{"CyrillicTextInUtf8", "Стоимость ремонта"_cp, "Стоимость ремонта", "Стоимость ремонта"},
        FieldCase{"SemicolonQuoted", std::string("a;b"), "\"a;b\"", "\"a;b\""},
        FieldCase{"QuotesDoubledAndQuoted", std::string("say \"hi\""), "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        FieldCase{"LineEndsQuoted", std::string("a\r\nb\nc"), "\"a\r\nb\nc\"", "\"a\r\nb\nc\""},
        FieldCase{"LeadingBlankQuoted", std::string(" a"), "\" a\"", "\" a\""},
        FieldCase{"TrailingBlankQuoted", std::string("a "), "\"a \"", "\"a \""},
        FieldCase{"InnerBlankUnquoted", std::string("a b"), "a b", "a b"},
        FieldCase{"FormulaKeptAsText", std::string("=1+2"), "'=1+2", "'=1+2"},
        FieldCase{"FormulaWithSemicolonQuoted", std::string("=SUM(A1;A2)"), "\"'=SUM(A1;A2)\"",
                  "\"'=SUM(A1;A2)\""},
        FieldCase{"MinusTextKeptAsText", std::string("-5"), "'-5", "'-5"},
        FieldCase{"FractionWithTheSeparator", 0.5, "0,5", "0.5"},
        FieldCase{"NegativeNumberNotEscaped", -2.25, "-2,25", "-2.25"},
        FieldCase{"WholeRealWithoutFraction", 100.0, "100", "100"},
        FieldCase{"SmallRealInExponentForm", 1.5e-5, "1,5E-5", "1.5E-5"},
        FieldCase{"FifteenDigits", 1.0 / 3.0, "0,333333333333333", "0.333333333333333"},
        FieldCase{"Integer", 42LL, "42", "42"},
        FieldCase{"NegativeInteger", -7LL, "-7", "-7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvFile, StartsWithTheByteOrderMarkAndEndsEveryRowWithCrLf) {
    SeparatorScope scope(',');
    CsvTable table;
    table.header = {"№"_cp, "Альтернатива"_cp, "Оценка"_cp};
    table.rows.push_back({1LL, "Дом; у реки"_cp, 0.75});
    table.rows.push_back({2LL, "Квартира"_cp, 0.5});
    // The expected bytes mix encodings on purpose: the cells went in as CP1251 and must come out
    // as UTF-8. Only the name holding a semicolon is quoted; the comma in 0,75 needs no quotes,
    // because fields are parted by ';'.
    EXPECT_EQ(formatCsv(table),
              "\xEF\xBB\xBF"
              "№;Альтернатива;Оценка\r\n"
              "1;\"Дом; у реки\";0,75\r\n"
              "2;Квартира;0,5\r\n");
}

TEST(CsvFile, WithoutAHeaderHoldsOnlyTheRows) {
    CsvTable table;
    table.rows.push_back({std::string("x")});
    // A row without cells still gives its line end, hence the second CRLF below, whereas an empty
    // header gives no line at all.
    table.rows.push_back({});
    EXPECT_EQ(formatCsv(table), "\xEF\xBB\xBFx\r\n\r\n");
    EXPECT_EQ(formatCsv(CsvTable{}), "\xEF\xBB\xBF");
}

TEST(CsvFile, EveryCp1251CharacterReachesUtf8) {
    // All bytes from 0xC0 (А) to 0xFF (я), and Ё, ё, №.
    std::string cp1251;
    // The counter is an int because an unsigned char could never exceed 0xFF, and the loop would
    // not end.
    for (int b = 0xC0; b <= 0xFF; ++b) cp1251 += static_cast<char>(b);
    cp1251 += "\xA8\xB8\xB9";
    const std::string field = formatCsvField(cp1251);
    EXPECT_EQ(field, "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё№");
    // Converting back shows that no two of these 67 characters were merged on the way to UTF-8.
    EXPECT_EQ(toCp1251(field), cp1251);
}

class CsvWriting : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own: several runs of the suite may go on at once.
        std::string pattern = (std::filesystem::temp_directory_path() / "qv_csv_XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs the string's own writable buffer,
        // and `dir` is taken from it only afterwards. If it fails, the test body is skipped but
        // TearDown still runs, with `dir` still an empty path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        table.header = {"Критерий"_cp};
        table.rows.push_back({"Цена"_cp});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    CsvTable table;
};

TEST_F(CsvWriting, ReplacesAnOlderFileWholeAndLeavesNoTemporaryFile) {
    const auto path = dir / "table.csv";
    // The old content is far longer than the 31 bytes of the new table, so writing over it without
    // truncation would leave a tail of x's for the comparison to catch.
    qvtest::writeBytes(path, std::string(10000, 'x'));
    ASSERT_TRUE(writeCsvFile(path.string(), table));
    EXPECT_EQ(qvtest::readBytes(path), "\xEF\xBB\xBFКритерий\r\nЦена\r\n");
    // One entry means table.csv alone; a temporary file left beside it would make two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// Three ways to fail: the parent folder does not exist, the parent is a regular file, and the
// target is itself a folder. The final count of 1 is the blocker, so the absent folder was not
// created either.
TEST_F(CsvWriting, FailsWhereNoFileCanBeAndCreatesNone) {
    const auto blocker = dir / "file";
    qvtest::writeBytes(blocker, "x");
    EXPECT_FALSE(writeCsvFile((dir / "missing" / "t.csv").string(), table));
    EXPECT_FALSE(writeCsvFile((blocker / "t.csv").string(), table));
    EXPECT_FALSE(writeCsvFile(dir.string(), table)) << "a folder";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

/*
 * Checks the text report built from a project's two lists and three method results, first as
 * lines, then as bytes, then as a file on disk. The expected lines are spelled out by hand and
 * shared by the tests on the small project, so the layout is pinned independently of the code
 * under test. Lines pass through utf8() before they are compared, because the report holds them in
 * Windows-1251. The file tests then take reportLines and reportBytes as the reference for what
 * writeReport must store.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "files/report.h"
#include "method_helpers.h"
#include "param_name.h"

using namespace qv;
using namespace qv::literals;
using namespace qv::testing_methods;
namespace fs = std::filesystem;

namespace {

const std::string kSeparator(75, '-');

// Names in the lists are padded to 45 characters, so "Цвет" takes 41 blanks, "Синий" 40 and
// "Красный" 38. The counts are written out because std::string measures UTF-8 bytes, two for a
// Cyrillic letter.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// One discrete and one continuous criterion, two alternatives.
struct SmallProject : ProjectBuilder {
    SmallProject() {
        // An alternative's values follow the order in which the criteria are added: "Синий"
        // belongs to the first, "2,5" with its decimal comma to the second.
        discrete("Цвет", 5, {{"Красный", 100}, {"Синий", 5}})
            .continuous("Цена", 7, "x/10")
            .alternative("Первая", {"Синий", "2,5"})
            .alternative("Вторая", {"Красный", "40"});
    }
};

ReportContent contentOf(const Project& project) {
    ReportContent content;
    // The content points into the project, so the project must outlive it. The three done marks
    // keep their defaults, which the report shows as not calculated.
    content.criteria = &project.criteria;
    content.alternatives = &project.alternatives;
    content.date = "07.03.2024";
    content.time = "9:05:01";
    return content;
}

// Ends with the separator under the results heading, so a test appends just the method sections.
// Trailing blanks matter: the preference 5 carries one, and the importance 7 carries two before
// its formula.
std::vector<std::string> listsPart() {
    return {
        kSeparator,
        "Расчёт проектов принятия решений",
        kSeparator,
        "",
        " Список критериев",
        kSeparator,
        "Критерий: Цвет" + blanks(41) + ";Важн.:5",
        "   Значение: Красный" + blanks(38) + ";Предп.:100",
        "   Значение: Синий" + blanks(40) + ";Предп.:5 ",
        "Критерий: Цена" + blanks(41) + ";Важн.:7  ;x/10",
        "",
        " Список альтернатив",
        kSeparator,
        "Альтернатива: Первая",
        "   Критерий: Цвет" + blanks(41) + "; Значение: Синий" + blanks(40),
        "   Критерий: Цена" + blanks(41) + "; Значение: 2,5",
        "Альтернатива: Вторая",
        "   Критерий: Цвет" + blanks(41) + "; Значение: Красный" + blanks(38),
        "   Критерий: Цена" + blanks(41) + "; Значение: 40",
        kSeparator,
        "Текущии дата и время:",
        "07.03.2024; 9:05:01",
        "",
        " Результаты вычислений",
        kSeparator,
    };
}

}  // namespace

TEST(Report, BeforeAnyCalculationSaysNothingWasDone) {
    const SmallProject small;
    const Project& project = small.project;
    std::vector<std::string> expected = listsPart();
    for (const char* line : {"   Первичный анализ не выполнен", "   Расчёт методом Гурвица не выполнен",
                             "   Расчёт методом лингвистических векторных оценок не выполнен"}) {
        expected.push_back(line);
        expected.push_back(kSeparator);
    }
    EXPECT_EQ(utf8(reportLines(contentOf(project))), expected);
}

// A result text is copied only while its mark is set, whatever its window
// still holds.
struct MarksCase {
    bool primary, hurwicz, linguistic;
};

class ReportMarks : public ::testing::TestWithParam<MarksCase> {};

TEST_P(ReportMarks, CopiesExactlyTheCurrentResults) {
    const SmallProject small;
    const Project& project = small.project;
    ReportContent content = contentOf(project);
    content.primaryDone = GetParam().primary;
    content.hurwiczDone = GetParam().hurwicz;
    content.linguisticDone = GetParam().linguistic;
    // The texts are filled in whatever the marks say, so a cleared mark is the sole reason for one
    // to be absent. The empty strings check that blank lines inside and at the end of a text
    // survive.
    content.primaryText = {" ПЕРВИЧНЫЙ АНАЛИЗ"_cp, "", "Имя: Первая"_cp};
    content.hurwiczText = {" МЕТОД ГУРВИЦА"_cp};
    content.linguisticText = {" МЕТОД ЛИНГВИСТИЧЕСКИХ ВЕКТОРНЫХ ОЦЕНОК"_cp, "правка пользователя"_cp, ""};

    std::vector<std::string> expected = listsPart();
    auto section = [&](bool done, const std::vector<std::string>& text, const char* notDone) {
        if (done)
            expected.insert(expected.end(), text.begin(), text.end());
        else
            expected.push_back(notDone);
        expected.push_back(kSeparator);
    };
    section(GetParam().primary, {" ПЕРВИЧНЫЙ АНАЛИЗ", "", "Имя: Первая"}, "   Первичный анализ не выполнен");
    section(GetParam().hurwicz, {" МЕТОД ГУРВИЦА"}, "   Расчёт методом Гурвица не выполнен");
    section(GetParam().linguistic, {" МЕТОД ЛИНГВИСТИЧЕСКИХ ВЕКТОРНЫХ ОЦЕНОК", "правка пользователя", ""},
            "   Расчёт методом лингвистических векторных оценок не выполнен");
    EXPECT_EQ(utf8(reportLines(content)), expected);
}

// Clearing one mark at a time would expose a mark wired to the wrong text.
INSTANTIATE_TEST_SUITE_P(Marks, ReportMarks,
                         ::testing::Values(MarksCase{true, true, true}, MarksCase{false, true, true},
                                           MarksCase{true, false, true}, MarksCase{true, true, false},
                                           MarksCase{false, false, false}),
    [](const auto& i) { return std::string(i.param.primary ? "Primary" : "NoPrimary") + (i.param.hurwicz ? "Hurwicz" : "NoHurwicz") + (i.param.linguistic ? "Linguistic" : "NoLinguistic"); });

TEST(Report, EmptyListsKeepEveryFixedLine) {
    Tree criteria, alternatives;
    ReportContent content;
    content.criteria = &criteria;
    content.alternatives = &alternatives;
    const auto lines = utf8(reportLines(content));
    // The small project gives 25 shared lines and 6 for the methods; without its 4 criterion and 6
    // alternative lines, 21 remain.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[5], kSeparator);
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], " Список альтернатив");
    EXPECT_EQ(lines[8], kSeparator);
    EXPECT_EQ(lines[9], kSeparator);
    EXPECT_EQ(lines[10], "Текущии дата и время:");
    EXPECT_EQ(lines[11], "; ");
}

TEST(Report, BytesEndEveryLineWithCrLf) {
    // The Cyrillic letter becomes the single byte E0, and an empty line is still a line, giving a
    // bare CR LF.
    EXPECT_EQ(reportBytes({"а"_cp, "", "b"}), "\xE0\r\n\r\nb\r\n");
    EXPECT_EQ(reportBytes({}), "");
}

class ReportFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time apart; remove_all clears
        // what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("qv-report-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ReportFile, ReplacesTheFileWithTheReportBytes) {
    const SmallProject small;
    const Project& project = small.project;
    const ReportContent content = contentOf(project);
    const fs::path file = dir / "Results.txt";
    {
        // The inner scope closes the stream, so the old text is on disk before writeReport opens
        // the same path.
        std::ofstream old(file, std::ios::binary);
        old << "an older and much longer report that must disappear entirely\r\n";
    }
    ASSERT_TRUE(writeReport(file.string(), content));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, reportBytes(reportLines(content)));
    // 77 is the 75 dashes of the separator plus CR and LF.
    EXPECT_EQ(bytes.substr(0, 77), kSeparator + "\r\n");
}

TEST_F(ReportFile, FailsWhereNoFileCanBeWritten) {
    const SmallProject small;
    const Project& project = small.project;
    // The parent folder does not exist, and writeReport reports that by its result instead of
    // creating it.
    EXPECT_FALSE(writeReport((dir / "missing" / "Results.txt").string(), contentOf(project)));
    EXPECT_FALSE(writeReport(dir.string(), contentOf(project)));  // a directory
    EXPECT_EQ(toUtf8(reportWriteErrorText()), "Ошибка.\nДанные не могут быть сохранены.");
}

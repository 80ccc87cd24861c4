/*
 * Runs the primary analysis on small projects built in memory and checks the report it writes,
 * mostly as exact UTF-8 text. A project goes through run, which hands back the collected lines; a
 * test then compares the whole list, a slice at a fixed index or the tail. The fixed header and
 * the eight-line block of an alternative are built by shared helpers, so a case states just a
 * name, a printed sum and three verdicts. The last tests look at the host's counters and at what
 * is left in the list when the analysis throws.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/extended.h"
#include "analysis/primary.h"
#include "method_helpers.h"
#include "runtime/failures.h"
#include "param_name.h"

using namespace qv;
using namespace qv::testing_methods;

namespace {

// Common-scale preference of raw preference r under "/100".
double hundredth(int r) { return static_cast<double>(static_cast<long double>(r) * static_cast<long double>(0.01)); }

// The list is local and returned by value, so a throw from the analysis loses the lines collected
// so far. A test that needs them after a failure has to call runPrimaryAnalysis with a list of its
// own.
Lines run(const Project& project, Conversion conversion, MethodHost& host) {
    Lines lines;
    runPrimaryAnalysis(project, conversion, host, lines);
    return lines;
}

// For tests that look at the text alone: the host ends with this call, so nothing can be asked of
// it afterwards.
Lines run(const Project& project, Conversion conversion) {
    SilentHost host;
    return run(project, conversion, host);
}

// Ten lines, indexes 0 to 9, so the first alternative's block starts at index 10 and the
// conversion's description at index 4. Tests below index the report by these numbers, and a line
// added here shifts them all.
const std::vector<std::string> kHeaderByHundred = {
    " ПЕРВИЧНЫЙ АНАЛИЗ",
    "",
    "* Средние альтернативы - это те, для которых сумма предпочтений значений",
    "  всех критериев не меннее 1.",
    "* Для перевода шкал критериев в общую шкалу используется преобразование вида:",
    "  <Предпочтение> = <Предпочтение>/100",
    "  Значения общей шкалы лежат в интервале от 0 до 1.",
    "",
    "Расчёт:",
    "",
};

// Eight lines for one alternative, with the verdict on optimality at offset 6. The sum comes as
// text and apart from the flags, because the two can disagree: a sum a hair below 1 prints as "1"
// while average is false.
std::vector<std::string> alternativeLines(const std::string& name, const std::string& sum, bool pareto,
                                          bool average, bool optimal) {
    return {
        "Альтернатива: " + name,
        " Сумма предпочтений по ктритериям: " + sum,
        pareto ? " Среди предпочтений встречается равное единице" : " Среди предпочтений не встречается равное единице",
        pareto ? "  (альтернатива входит в множество Парето)." : "  (альтернатива не входит в множество Парето).",
        average ? " Сумма предпочтений по ктритериям не меньше единицы" : " Сумма предпочтений по ктритериям меньше единицы",
        average ? "  (альтернатива входит в множество Парето и средних альтернатив)."
                : "  (альтернатива не входит в множество Парето и средних альтернатив).",
        optimal ? " Все предпочтения равны единице" : " Не все предпочтения равны единице",
        optimal ? "  (альтернатива является Парето-оптимальной)" : "  (альтернатива не является Парето-оптимальной)",
    };
}

// The two vectors must be different objects, since inserting a vector's own range into itself is
// undefined.
void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

}  // namespace

// The two-criteria cases: a preference of 1 and one of 0 (Pareto, average,
// not optimal), 0.5 and 0.5 (only average), all 1 (optimal), 0.4 and 0.5
// (nothing), 0 and 0; the whole text under both separators.
class PrimaryText : public ::testing::TestWithParam<char> {};

TEST_P(PrimaryText, ReportsEveryAlternativeAndTheSets) {
    // Has to stand before the expected text is built, because floatToStr below already writes the
    // fourth sum with the separator under test.
    SeparatorScope separator(GetParam());
    Project project;
    rawPreferenceProject(project, {{100, 0}, {50, 50}, {100, 100}, {40, 50}, {0, 0}});

    std::vector<std::string> expected = kHeaderByHundred;
    append(expected, alternativeLines("А1", "1", true, true, false));
    append(expected, alternativeLines("А2", "1", false, true, false));
    append(expected, alternativeLines("А3", "2", true, true, true));
    // Adds in the same way as the expected report: from 0, one preference at a time, each sum
    // stored as it goes. Another order or precision could differ in the last bit and so in the
    // printed text.
    const double sum4 = addStored(addStored(0.0, hundredth(40)), hundredth(50));
    append(expected, alternativeLines("А4", toUtf8(floatToStr(sum4)), false, false, false));
    append(expected, alternativeLines("А5", "0", false, false, false));
    // А1 and А3 contain a preference of 1, which gives 2 in the first set; the sums 1, 1 and 2 of
    // А1, А2 and А3 reach 1, which gives 3 in the second. Ordinal numbers start at 1.
    append(expected, {
                         "",
                         "Результаты расчёта:",
                         "",
                         "Количество альтернатив входящих в множество Парето:",
                         "2",
                         "Количество альтернатив входящих в множество Парето и средних альтернатив:",
                         "3",
                         "",
                         "Порядковые номера альтернатив входящих в множество Парето:",
                         "1",
                         "3",
                         "Порядковые номера альтернатив входящих в множество Парето и средних альтернатив:",
                         "1",
                         "2",
                         "3",
                         "",
                         "Имена альтернатив входящих в множество Парето:",
                         "А1",
                         "А3",
                         "Имена альтернатив входящих в множество Парето и средних альтернатив:",
                         "А1",
                         "А2",
                         "А3",
                         "",
                         "!!! Найдена Парето-оптимальная альтернатива:",
                         "Порядковый номер: 3",
                         "Имя: А3",
                     });
    EXPECT_EQ(utf8(run(project, Conversion::ByHundred)), expected);
    // The expected line for А4 came from floatToStr itself, so this pins its result to a literal
    // as well.
    EXPECT_EQ(toUtf8(floatToStr(sum4)), GetParam() == ',' ? "0,9" : "0.9");
}

// Test names may hold letters, digits and underscores, so the separator characters are given as
// words.
INSTANTIATE_TEST_SUITE_P(Separators, PrimaryText, ::testing::Values(',', '.'),
    [](const auto& i) { return qvtest::separatorName(i.param); });

// Printing rounds, the comparison with 1 does not: 0.06 + 0.58 + 0.36 ends one step below 1 and is
// shown as "1", yet the alternative stays out of the average set.
TEST(Primary, SumJustBelowOneIsPrintedAsOneButIsNotAverage) {
    Project project;
    rawPreferenceProject(project, {{6, 58, 36}});
    const double sum = addStored(addStored(addStored(0.0, hundredth(6)), hundredth(58)), hundredth(36));
    // The premise of the test. 1 - 2^-53 is the largest double below 1; were the sum exactly 1,
    // the verdict expected below would be wrong.
    ASSERT_EQ(sum, 1.0 - std::ldexp(1.0, -53));

    const auto lines = utf8(run(project, Conversion::ByHundred));
    std::vector<std::string> expected = kHeaderByHundred;
    append(expected, alternativeLines("А1", "1", false, false, false));
    // 18 is the ten header lines plus the eight of the one alternative.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 18), expected);
    const auto results = fromLine(lines, "Количество альтернатив входящих в множество Парето и средних альтернатив:");
    // The count follows its heading, so results[1] is read; the size is asserted first to keep
    // that index in range.
    ASSERT_GE(results.size(), 2u);
    EXPECT_EQ(results[1], "0");
}

TEST(Primary, OfSeveralParetoOptimalAlternativesTheLastIsNamed) {
    Project project;
    rawPreferenceProject(project, {{100, 100}, {10, 100}, {100, 100}, {0, 20}});
    const auto lines = utf8(run(project, Conversion::ByHundred));
    // Ten header lines, then eight per alternative: index 16 is the optimality line of А1, and 10
    // + 2 * 8 + 6 = 32 that of А3.
    EXPECT_EQ(lines[10 + 6], " Все предпочтения равны единице");   // А1 is optimal too
    EXPECT_EQ(lines[10 + 16 + 6], " Все предпочтения равны единице");
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"!!! Найдена Парето-оптимальная альтернатива:",
                                               "Порядковый номер: 3", "Имя: А3"}));
}

TEST(Primary, EmptyParetoSetLeavesItsTwoHeadersAdjacent) {
    Project project;
    // No preference is 100, so the Pareto set is empty. The sums are 0.9, 0.5 and 1.97, so the
    // third alone is average. An empty set prints no placeholder under its headings.
    rawPreferenceProject(project, {{50, 40}, {30, 20}, {99, 98}});
    const auto block = fromLine(utf8(run(project, Conversion::ByHundred)), "Результаты расчёта:");
    const std::vector<std::string> expected = {
        "Результаты расчёта:",
        "",
        "Количество альтернатив входящих в множество Парето:",
        "0",
        "Количество альтернатив входящих в множество Парето и средних альтернатив:",
        "1",
        "",
        "Порядковые номера альтернатив входящих в множество Парето:",
        "Порядковые номера альтернатив входящих в множество Парето и средних альтернатив:",
        "3",
        "",
        "Имена альтернатив входящих в множество Парето:",
        "Имена альтернатив входящих в множество Парето и средних альтернатив:",
        "А3",
        "",
        "Парето-оптимальной альтернативы не найдено.",
    };
    EXPECT_EQ(block, expected);
}

TEST(Primary, SetsReadBackFromItsText) {
    Project project;
    rawPreferenceProject(project, {{100, 0}, {50, 40}, {60, 60}, {20, 100}, {0, 0}});
    const Lines text = run(project, Conversion::ByHundred);
    EXPECT_EQ(ReadParetoSet(text, 5), (std::vector<int>{1, 4}));
    EXPECT_EQ(ReadParetoAndAverageSet(text, 5), (std::vector<int>{1, 3, 4}));
}

// The description lines of each conversion; a single alternative is
// Pareto-optimal under the min-max conversion, whatever its preferences.
struct ConversionCase {
    Conversion conversion;
    // The formula alone, one or two lines; the test adds the sentence before it and the range line
    // after it.
    std::vector<std::string> lines;
    // Decides which last line the report must have: the name of the optimal alternative or the
    // message that none was found.
    bool singleIsOptimal;
};

class PrimaryConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(PrimaryConversion, DescribesTheConversion) {
    Project project;
    // By hundred this row becomes 0, 0.37 and 1, so not all preferences are 1 and nothing optimal
    // is found.
    rawPreferenceProject(project, {{0, 37, 100}});
    const auto lines = utf8(run(project, GetParam().conversion));
    std::vector<std::string> expected = {
        "* Для перевода шкал критериев в общую шкалу используется преобразование вида:"};
    append(expected, GetParam().lines);
    expected.push_back("  Значения общей шкалы лежат в интервале от 0 до 1.");
    // The slice is as long as the expected text: four lines for min-max, whose formula takes two,
    // and three for the others.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 4 + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
    EXPECT_EQ(lines.back(), GetParam().singleIsOptimal ? "Имя: А1" : "Парето-оптимальной альтернативы не найдено.");
}

// Without a name generator the cases are numbered 0 to 2 in this order.
INSTANTIATE_TEST_SUITE_P(
    Conversions, PrimaryConversion,
    ::testing::Values(
        ConversionCase{Conversion::MinMax,
                       {"  <Предпочтение> = (<Предпочтение> - <Минимальное среди встречающихся>) /",
                        "  / (<Максимальное среди встречающихся> - <Минимальное среди встречающихся>)."},
                       true},
        ConversionCase{Conversion::ByHighest, {"  <Предпочтение> = <Предпочтение>/<Максимальное среди встречающихся>"}, false},
        ConversionCase{Conversion::ByHundred, {"  <Предпочтение> = <Предпочтение>/100"}, false}));

TEST(Primary, DrivesTheProgressAndEventsOncePerNode) {
    Project project;
    rawPreferenceProject(project, {{1, 2}, {3, 4}, {5, 6}});
    RecordingHost host;
    run(project, Conversion::MinMax, host);
    // The maximum is set once, to the number of alternatives, and the progress then makes one step
    // for each of them.
    EXPECT_EQ(host.maximums, std::vector<int>{3});
    EXPECT_EQ(host.steps, 3);
    EXPECT_EQ(host.eventRounds, 9);  // three roots and six value nodes
    EXPECT_EQ(host.errors, 0);
}

TEST(Primary, FailedLookupShowsTheErrorPerCallAndGoesOn) {
    // A nominal value that the criterion does not have: the value reads as 0,
    // and the preference of value 0 is not found.
    ProjectBuilder b;
    b.discrete("Цвет", 5, {{"Красный", 100}, {"Синий", 0}})
        .continuous("Цена", 5, "x")
        .alternative("Первая", {"Красный", "40"})
        .alternative("Вторая", {"Зелёный", "40"});
    RecordingHost host;
    const auto lines = utf8(run(b.project, Conversion::ByHundred, host));
    EXPECT_EQ(host.errors, 1);
    // The closing line is present, so the run reached its end in spite of the error.
    EXPECT_EQ(lines.back(), "Парето-оптимальной альтернативы не найдено.");
    // Index 18 is 10 + 8: the first alternative's block is complete and the second one still gets
    // its own.
    EXPECT_EQ(lines[18], "Альтернатива: Вторая");
}

TEST(Primary, FailureStopsTheRunAndKeepsTheLinesSoFar) {
    ProjectBuilder b;
    b.continuous("Цена", 5, "x").alternative("Первая", {"40"}).alternative("Вторая", {"сорок"});
    Lines lines;
    SilentHost host;
    // Called directly because the lines written before the throw are checked next. "сорок" is not
    // a number, so reading the second alternative fails before its block is added.
    EXPECT_THROW(runPrimaryAnalysis(b.project, Conversion::ByHundred, host, lines), ConversionError);
    ASSERT_EQ(lines.size(), 18u);  // the header and the eight lines of the first alternative
    EXPECT_EQ(toUtf8(lines[10]), "Альтернатива: Первая");
}

/*
 * Checks the Hurwicz run by comparing its report text, line by line, with expected Russian lines.
 * Small projects of raw preferences go through a local helper into the run, and the returned lines
 * are converted to UTF-8 and compared whole or at fixed indexes. Those indexes depend on the
 * header length, which grows with the settings, so a changed header line shifts the expectations
 * of several tests. A recording host is used where progress calls matter, a silent one elsewhere.
 * The coefficient parser is tested apart from the run, under both decimal separators.
 */
#include <gtest/gtest.h>

#include <optional>

#include "analysis/hurwicz.h"
#include "method_helpers.h"
#include "runtime/failures.h"
#include "param_name.h"

using namespace qv;
using namespace qv::testing_methods;

namespace {

// Multiplies by the double 0.01 widened to long double, not by 0.01L, and rounds once at the end.
// The expected values built from it rely on that exact rounding, so writing r / 100.0 here could
// change the last bit.
double hundredth(int r) { return static_cast<double>(static_cast<long double>(r) * static_cast<long double>(0.01)); }

Lines run(const Project& project, const HurwiczSettings& settings, const std::vector<int>& considered,
          MethodHost& host) {
    Lines lines;
    runHurwicz(project, settings, considered, host, lines);
    return lines;
}

// For tests that look at the text alone; those that check progress pass their own host to the
// overload above.
Lines run(const Project& project, const HurwiczSettings& settings, const std::vector<int>& considered) {
    SilentHost host;
    return run(project, settings, considered, host);
}

// Sets the coefficient directly, without going through the text parser, so the run tests don't
// depend on parsing. Conversion is fixed to "/100", which makes a preference of 20 read as 0.2 in
// the report.
HurwiczSettings byHundred(double coefficient, bool useImportance = false,
                          ConsideredChoice choice = ConsideredChoice::All) {
    HurwiczSettings s;
    s.conversion = Conversion::ByHundred;
    s.choice = choice;
    s.coefficient = coefficient;
    s.useImportance = useImportance;
    return s;
}

std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& marker) {
    auto tail = fromLine(lines, marker);
    // The marker line itself is dropped. If the marker was not found the tail is empty and stays
    // so, and the comparison in the calling test then fails instead of erasing from an empty
    // vector.
    if (!tail.empty()) tail.erase(tail.begin());
    return tail;
}

}  // namespace

// ---- the coefficient -------------------------------------------------------

struct CoefficientCase {
    char separator;
    std::string text;
    // An empty optional means the text has to be refused.
    std::optional<double> value;
};

class HurwiczCoefficient : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(HurwiczCoefficient, AcceptsRealsFromZeroToOne) {
    // The separator has to be in place before parsing, since it decides what is valid: "0,5" gives
    // 0.5 under a comma and is refused under a point.
    SeparatorScope separator(GetParam().separator);
    EXPECT_EQ(parseHurwiczCoefficient(GetParam().text), GetParam().value) << GetParam().text;
}

// Both bounds are accepted. "1,0000000000000002" rounds to the first double above 1, so it proves
// that the upper bound is compared without tolerance. Exponents and surrounding spaces are
// allowed. The index goes into the test name along with the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, HurwiczCoefficient,
    ::testing::Values(CoefficientCase{',', "", std::nullopt}, CoefficientCase{',', "abc", std::nullopt},
                      CoefficientCase{',', "-0,1", std::nullopt}, CoefficientCase{',', "1,5", std::nullopt},
                      CoefficientCase{',', "1,0000000000000002", std::nullopt},
                      CoefficientCase{',', "0.5", std::nullopt}, CoefficientCase{'.', "0,5", std::nullopt},
                      CoefficientCase{',', "0", 0.0}, CoefficientCase{',', "1", 1.0},
                      CoefficientCase{',', "0,5", 0.5}, CoefficientCase{'.', "0.5", 0.5},
                      CoefficientCase{',', "5E-1", 0.5}, CoefficientCase{'.', " .25 ", 0.25},
                      CoefficientCase{'.', "0.25 ", 0.25}),
    [](const auto& i) { return qvtest::separatorName(i.param.separator) + "_" + qvtest::paramName(i.param.text, i.index); });

TEST(HurwiczCoefficient, RefusalText) {
    EXPECT_EQ(toUtf8(invalidHurwiczCoefficientText()), "Значение критерия Гурвица не является допустимым.");
}

// ---- the run ---------------------------------------------------------------

// Coefficient 0.5, one alternative with 0.2 and 0.8 and one with 0.5 and
// 0.5: both estimates are 0.5 and both are optimal. The whole text, under
// both separators; the coefficient is written as the converted number.
class HurwiczText : public ::testing::TestWithParam<char> {};

// The first alternative gives 0.5 * 0.2 + (1 - 0.5) * 0.8 = 0.5, the second 0.5 from two equal
// preferences. The header takes 15 lines and an alternative 5, which is where the indexes 19 and
// 24 for the estimates in later tests come from.
TEST_P(HurwiczText, TieListsBothAlternatives) {
    SeparatorScope separator(GetParam());
    const std::string s(1, GetParam());
    Project project;
    rawPreferenceProject(project, {{20, 80}, {50, 50}});
    const auto coefficient = parseHurwiczCoefficient("0" + s + "50");
    // Stops the test here on a refusal, because the optional is dereferenced just below.
    ASSERT_TRUE(coefficient);
    const auto lines = utf8(run(project, byHundred(*coefficient), {1, 2}));
    const std::vector<std::string> expected = {
        " МЕТОД ГУРВИЦА",
        "",
        "* Для перевода шкал критериев в общую шкалу используется преобразование вида:",
        "  <Предпочтение> = <Предпочтение>/100",
        "  Значения общей шкалы лежат в интервале от 0 до 1.",
        "",
        "Рассматриваются все альтернативы.",
        "",
        "Данные о важности критериев не учитываются.",
        "",
        "Значение критерия Гурвица:",
        "0" + s + "5",
        "",
        "Расчёт:",
        "",
        "Альтернатива номер 1 :",
        " Имя: А1",
        " Минимальное предпочтение: 0" + s + "2",
        " Максимальное предпочтение: 0" + s + "8",
        " Оценка: 0" + s + "5",
        "Альтернатива номер 2 :",
        " Имя: А2",
        " Минимальное предпочтение: 0" + s + "5",
        " Максимальное предпочтение: 0" + s + "5",
        " Оценка: 0" + s + "5",
        "",
        "Результаты расчёта:",
        "",
        "Оптимальные альтернативы:",
        "Альтернатива номер 1 :",
        " Имя    : А1",
        "Альтернатива номер 2 :",
        " Имя    : А2",
    };
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Separators, HurwiczText, ::testing::Values(',', '.'),
    [](const auto& i) { return qvtest::separatorName(i.param); });

// Coefficient 1 rates by the lowest preference, 0 by the highest.
struct ExtremeCase {
    double coefficient;
    std::vector<std::string> estimates;
    // Ordinal of the single winner, counted from 1; it also forms the expected name, as in А1 or
    // А2.
    int optimal;
};

class HurwiczExtremes : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(HurwiczExtremes, RateByTheWorstOrTheBest) {
    Project project;
    rawPreferenceProject(project, {{30, 90, 60}, {50, 50, 70}});
    const auto lines = utf8(run(project, byHundred(GetParam().coefficient), {1, 2}));
    EXPECT_EQ(lines[19], " Оценка: " + GetParam().estimates[0]);
    EXPECT_EQ(lines[24], " Оценка: " + GetParam().estimates[1]);
    // Comparing the complete tail also proves that the loser is not listed.
    EXPECT_EQ(after(lines, "Оптимальные альтернативы:"),
              (std::vector<std::string>{"Альтернатива номер " + std::to_string(GetParam().optimal) + " :",
                                        " Имя    : А" + std::to_string(GetParam().optimal)}));
}

INSTANTIATE_TEST_SUITE_P(Coefficients, HurwiczExtremes,
                         ::testing::Values(ExtremeCase{0.0, {"0,9", "0,7"}, 1}, ExtremeCase{1.0, {"0,3", "0,5"}, 2}),
    [](const auto& i) { return i.param.coefficient == 0.0 ? std::string("CoefficientZero") : std::string("CoefficientOne"); });

// Repeats the rounding steps expected of the run: preferences rounded to double, the weighted sum
// 0.3 * 0.13 + 0.7 * 0.71 = 0.536 kept in long double, then one rounding to double. Where long
// double is wider, plain double arithmetic could end on a neighbouring value.
TEST(Hurwicz, EstimateIsFormedInExtendedPrecision) {
    Project project;
    rawPreferenceProject(project, {{13, 71}});
    const double coefficient = 0.3;
    const long double k = coefficient;
    const double expected = static_cast<double>(k * hundredth(13) + (1.0L - k) * hundredth(71));
    const auto lines = utf8(run(project, byHundred(coefficient), {1}));
    EXPECT_EQ(lines[19], " Оценка: " + toUtf8(floatToStr(expected)));
}

// Importance 50 turns the preference 1 of "Красный" into 0.5, while importance 100 leaves the
// price at 0.2. Weighting therefore lowers the maximum from 1 to 0.5. The two extra header lines
// about importance move the minimum from index 17 to 19.
TEST(Hurwicz, ImportanceFiftyHalvesAPreferenceOfOne) {
    ProjectBuilder b;
    b.discrete("Цвет", 50, {{"Красный", 100}, {"Синий", 0}})
        .continuous("Цена", 100, "x")
        .alternative("Первая", {"Красный", "20"});
    const auto lines = utf8(run(b.project, byHundred(0.5, true), {1}));
    const double second = static_cast<double>(100.0L * static_cast<long double>(0.01) * hundredth(20));
    EXPECT_EQ(lines[5], "* Для учёта данных о важности критериев предпочтение значения критерия");
    EXPECT_EQ(lines[6], "  умножается на важность критерия в шкале от 0 до 1.");
    EXPECT_EQ(lines[10], "Данные о важности критериев учитываются.");
    EXPECT_EQ(lines[19], " Минимальное предпочтение: " + toUtf8(floatToStr(second)));
    EXPECT_EQ(lines[20], " Максимальное предпочтение: 0,5");
}

// Two lines defining average alternatives come first, so the calculation starts at index 17
// instead of 15. Alternatives keep their project ordinals 2 and 3. Their estimates are 0.75 and
// 0.6, so the second wins.
TEST(Hurwicz, AverageDefinitionAndConsideredLineFollowTheChoice) {
    Project project;
    rawPreferenceProject(project, {{20, 80}, {100, 50}, {60, 60}});
    const auto lines = utf8(run(project, byHundred(0.5, false, ConsideredChoice::ParetoAndAverage), {2, 3}));
    const std::vector<std::string> head(lines.begin(), lines.begin() + 10);
    EXPECT_EQ(head, (std::vector<std::string>{
                        " МЕТОД ГУРВИЦА",
                        "",
                        "* Средние альтернативы - это те, для которых сумма предпочтений значений",
                        "  всех критериев не меннее 1.",
                        "* Для перевода шкал критериев в общую шкалу используется преобразование вида:",
                        "  <Предпочтение> = <Предпочтение>/100",
                        "  Значения общей шкалы лежат в интервале от 0 до 1.",
                        "",
                        "Рассматриваются альтернативы входящие в множество Парето и средние альтернативы",
                        "",
                    }));
    EXPECT_EQ(lines[17], "Альтернатива номер 2 :");
    EXPECT_EQ(lines[22], "Альтернатива номер 3 :");
    EXPECT_EQ(after(lines, "Оптимальные альтернативы:"),
              (std::vector<std::string>{"Альтернатива номер 2 :", " Имя    : А2"}));
}

// With nothing to rate, the headings are still written and nothing follows the last one. The host
// still gets a maximum, of 0, but no round of events.
TEST(Hurwicz, EmptyConsideredSetRatesNothing) {
    Project project;
    rawPreferenceProject(project, {{20, 80}});
    RecordingHost host;
    const auto lines = utf8(run(project, byHundred(0.5, false, ConsideredChoice::Pareto), {}, host));
    EXPECT_EQ(lines[6], "Рассматриваются альтернативы входящие в множество Парето.");
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Расчёт:", "", "", "Результаты расчёта:", "",
                                               "Оптимальные альтернативы:"}));
    EXPECT_EQ(host.maximums, std::vector<int>{0});
    EXPECT_EQ(host.eventRounds, 0);
}

// A largest estimate of 0 still counts as a maximum, so a search that accepted only estimates
// above 0 would list nobody here. Progress advances once per considered alternative.
TEST(Hurwicz, AllEstimatesZeroListsEveryAlternative) {
    Project project;
    rawPreferenceProject(project, {{0, 0}, {0, 0}, {0, 0}});
    RecordingHost host;
    const auto lines = utf8(run(project, byHundred(0.5), {1, 2, 3}, host));
    EXPECT_EQ(after(lines, "Оптимальные альтернативы:"),
              (std::vector<std::string>{"Альтернатива номер 1 :", " Имя    : А1", "Альтернатива номер 2 :",
                                        " Имя    : А2", "Альтернатива номер 3 :", " Имя    : А3"}));
    EXPECT_EQ(host.maximums, std::vector<int>{3});
    EXPECT_EQ(host.steps, 3);
    EXPECT_EQ(host.eventRounds, 3);
}

// Min-max gives (37 - 0) / (100 - 0) = 0.37, taken over all three alternatives although just the
// second is considered. The expected value uses a division, unlike hundredth. The minimum is at
// index 18, one further than under "/100".
TEST(Hurwicz, OneCriterionGivesEqualMinimumAndMaximum) {
    Project project;
    rawPreferenceProject(project, {{0}, {37}, {100}});
    HurwiczSettings settings;  // min-max: 0, 0.37, 1
    settings.coefficient = 0.25;
    const auto lines = utf8(run(project, settings, {2}));
    const std::string p = toUtf8(floatToStr(static_cast<double>(37.0L / 100.0L)));
    EXPECT_EQ(lines[18], " Минимальное предпочтение: " + p);
    EXPECT_EQ(lines[19], " Максимальное предпочтение: " + p);
}

TEST(Hurwicz, FailureStopsTheRunAndKeepsTheLinesSoFar) {
    ProjectBuilder b;
    b.continuous("Цена", 5, "x").alternative("Первая", {"40"}).alternative("Вторая", {"сорок"});
    Lines lines;
    SilentHost host;
    // Calls the run directly, because the helper would lose its local lines when the exception
    // passes through it.
    EXPECT_THROW(runHurwicz(b.project, byHundred(0.5), {1, 2}, host, lines), ConversionError);
    ASSERT_EQ(lines.size(), 20u);  // the header and the five lines of the first alternative
    EXPECT_EQ(toUtf8(lines.back()), " Оценка: 0,4");
}

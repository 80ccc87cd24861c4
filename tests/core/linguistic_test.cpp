/*
 * Checks the linguistic method at three levels: the mapping of a 0 to 1 preference to a term from
 * 1 to 5, the preference relations computed from a matrix of terms, and the text a whole run
 * writes. Relations are compared with a slow formula kept here, mostly bit for bit, so its order
 * of operations and its rounding are part of the expectation. The run tests build a small project,
 * pass it with 1-based alternative numbers to runLinguistic and compare the lines in UTF-8. The
 * decimal separator is shared state: the expected texts use the comma unless a SeparatorScope is
 * alive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <tuple>

#include "analysis/linguistic.h"
#include "method_helpers.h"
#include "runtime/failures.h"
#include "param_name.h"

using namespace qv;
using namespace qv::testing_methods;

namespace {

// The lines are returned by value, so if runLinguistic throws, whatever was written is lost with
// the local list. A test that needs the partial text has to call runLinguistic itself.
Lines run(const Project& project, Conversion conversion, ConsideredChoice choice, const std::vector<int>& considered,
          MethodHost& host) {
    Lines lines;
    runLinguistic(project, conversion, choice, considered, host, lines);
    return lines;
}

Lines run(const Project& project, const std::vector<int>& considered,
          ConsideredChoice choice = ConsideredChoice::All) {
    SilentHost host;
    return run(project, Conversion::ByHundred, choice, considered, host);
}

// Gives the 1-based numbers that the considered list uses: all(3) is 1, 2, 3, and all(0) is empty.
std::vector<int> all(int n) {
    std::vector<int> v;
    for (int k = 1; k <= n; ++k) v.push_back(k);
    return v;
}

// The relation formula written out as plainly as it reads: the counter a
// runs to N, every F is summed anew, every step is one extended-precision
// expression stored as a double.
constexpr double kRows[5][5] = {{1.0, 0.8, 0.2, 0, 0},
                                {0.8, 0.9, 0.5, 0.2, 0},
                                {0.3, 0.7, 1.0, 0.8, 0.2},
                                {0.2, 0.5, 0.9, 0.8, 0},
                                {0.2, 0.8, 1.0, 0, 0}};

// Adds the slots in the same order and with the same rounding to double as the partial sum F in
// referenceRelation. A complete F is therefore exactly equal to this sum, and 1 - F/sum is exactly
// zero. For term 2 the sum is 0.8 + 0.9 + 0.5 + 0.2 = 2.4.
double rowSum(int term) {
    double s = 0;
    for (int slot = 0; slot < 5; ++slot) s = static_cast<double>(static_cast<long double>(s) + kRows[term - 1][slot]);
    return s;
}

// For each counter a, takes the share of slot a in the row of alternative k, multiplies it by 1 -
// F/sum of every other alternative, and subtracts the total of these products from 1. For terms
// {5, 1} and k = 0: a = 1 gives 0.2/2 * (1 - 1.0/2) = 0.05, a = 2 gives 0.8/2 * (1 - 1.8/2) =
// 0.04, so the relation is 0.91.
double referenceRelation(const std::vector<int>& terms, std::size_t k, int counterLimit) {
    const std::size_t n = terms.size();
    double s = 0;
    // The counter stops at the number of alternatives even when that is below 5. A single
    // alternative uses only its first slot: term 4 alone gives 1 - 0.2/2.4 = 11/12.
    for (double a = 1; a <= static_cast<double>(n) && a <= counterLimit; a += 1) {
        double p = 1;
        if (a <= 5)
            p = static_cast<double>(static_cast<long double>(kRows[terms[k] - 1][static_cast<int>(a) - 1]) /
                                    rowSum(terms[k]) * p);
        else
            p = 0;
        // The factors are applied in list order, starting from the alternative's own share. Each
        // step rounds to double, so another order could change the last bits and break the exact
        // comparisons.
        for (std::size_t j = 0; j < n; ++j) {
            if (j == k) continue;
            double f = 0;
            // Slots after the fifth do not exist, so from a = 5 on F is the whole row sum and the
            // factor of every other alternative is zero.
            for (int slot = 1; slot <= a && slot <= 5; ++slot)
                f = static_cast<double>(static_cast<long double>(f) + kRows[terms[j] - 1][slot - 1]);
            p = static_cast<double>((1.0L - static_cast<long double>(f) / rowSum(terms[j])) * p);
        }
        s = static_cast<double>(static_cast<long double>(p) + s);
    }
    return static_cast<double>(1.0L - static_cast<long double>(s));
}

// Relations of alternatives with the given terms on one criterion.
std::vector<double> relationsOf(const std::vector<int>& terms, int helpers = 0) {
    // With one criterion the matrix is simply the list of terms, and entry k of the result belongs
    // to alternative k.
    const std::vector<std::uint8_t> matrix(terms.begin(), terms.end());
    return linguistic::preferenceRelations(matrix, static_cast<int>(terms.size()), 1, helpers);
}

std::string text(double value) { return toUtf8(floatToStr(value)); }

// The part of the text that does not depend on the project. It is expected with decimal points
// under either separator, because only calculated numbers follow the setting. These 16 lines come
// right after the line that names the considered alternatives.
const std::vector<std::string> kFixedHead = {
    "",
    "",
    "Оценки возможных исходов по критериям представлены нечёткими числами:",
    "1,2,3,4,5,6,7,8,9,10",
    "",
    "Множество лингвистических оценок:",
    "",
    " Оценка             Интервал значений на     Функции",
    "                    общей шкале критериев    принадлежности термов",
    "Очень плохо          [0.00 ; 0.41)            {1.0/ 1; 0.8/ 2; 0.2/ 3}",
    "Плохо                [0.41 ; 0.61)            {0.8/ 1; 0.9/ 2; 0.5/ 3; 0.2/ 4}",
    "Удовлетворительно    [0.61 ; 0.76)            {0.3/ 3; 0.7/ 4; 1.0/ 5; 0.8/ 6; 0.2/ 7}",
    "Хорошо               [0.76 ; 0.90)            {0.2/ 7; 0.5/ 8; 0.9/ 9; 0.8/10;}",
    "Отлично              [0.90 ; 1.00]            {0.2/ 8; 0.8/ 9; 1.0/10}",
    "",
    "Расчёт:",
};

}  // namespace

// ---- terms -----------------------------------------------------------------

struct TermCase {
    double preference;
    int term;
};

class LinguisticTerm : public ::testing::TestWithParam<TermCase> {};

TEST_P(LinguisticTerm, IntervalsClosedBelowOpenAboveAndOneIsExcellent) {
    EXPECT_EQ(linguistic::termOf(GetParam().preference), GetParam().term) << GetParam().preference;
}

// std::nextafter gives the closest double below a bound, so each bound is tested from both sides
// without a gap: the value just under 0.41 is still term 1, and 0.41 itself is term 2. The index
// in the case name keeps names unique where a term repeats.
INSTANTIATE_TEST_SUITE_P(
    Bounds, LinguisticTerm,
    ::testing::Values(TermCase{0.0, 1}, TermCase{std::nextafter(0.41, 0.0), 1}, TermCase{0.41, 2},
                      TermCase{std::nextafter(0.61, 0.0), 2}, TermCase{0.61, 3},
                      TermCase{std::nextafter(0.76, 0.0), 3}, TermCase{0.76, 4},
                      TermCase{std::nextafter(0.9, 0.0), 4}, TermCase{0.9, 5}, TermCase{1.0, 5},
                      // Outside the scale: defined terms, never an index outside the table.
                      TermCase{-0.0, 1}, TermCase{-1e-300, 1}, TermCase{-5.0, 1},
                      TermCase{std::numeric_limits<double>::quiet_NaN(), 1},
                      TermCase{-std::numeric_limits<double>::infinity(), 1}, TermCase{std::nextafter(1.0, 2.0), 5},
                      TermCase{1.5, 5}, TermCase{std::numeric_limits<double>::infinity(), 5}),
    [](const auto& i) { return "Term" + std::to_string(i.param.term) + "_" + std::to_string(i.index); });

// ---- relations -------------------------------------------------------------

struct RelationCase {
    std::vector<int> terms;
    // One relation per entry of terms, in the same order.
    std::vector<double> relations;
};

class LinguisticRelation : public ::testing::TestWithParam<RelationCase> {};

TEST_P(LinguisticRelation, MatchesTheStatedValues) {
    const auto relations = relationsOf(GetParam().terms);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the size of
    // the first.
    ASSERT_EQ(relations.size(), GetParam().relations.size());
    for (std::size_t k = 0; k < relations.size(); ++k) {
        EXPECT_EQ(text(relations[k]), text(GetParam().relations[k])) << "alternative " << k + 1;
        // The stated values are decimals or fractions whose last bits may differ from the computed
        // ones, so they are compared as text. The reference follows the same rounding and is
        // compared exactly. The limit 1 << 30 is above any list here, so the counter runs to N.
        EXPECT_EQ(relations[k], referenceRelation(GetParam().terms, k, 1 << 30)) << "alternative " << k + 1;
    }
}

// A stated value can be traced by hand. In {1, 1, 5} the first relation is 1 - 0.5 * 0.5 * 0.9 -
// 0.4 * 0.1 * 0.5 = 1 - 0.225 - 0.02 = 151/200. At a = 3 the other term 1 has its full sum, so
// that product is zero.
INSTANTIATE_TEST_SUITE_P(
    StatedValues, LinguisticRelation,
    ::testing::Values(
        // N = 1: each relation depends on its own term only.
        RelationCase{{1}, {1.0 / 2}}, RelationCase{{2}, {2.0 / 3}}, RelationCase{{3}, {9.0 / 10}},
        RelationCase{{4}, {11.0 / 12}}, RelationCase{{5}, {9.0 / 10}},
        // N = 2.
        RelationCase{{5, 1}, {0.91, 0.35}}, RelationCase{{1, 1}, {0.71, 0.71}}, RelationCase{{5, 5}, {0.71, 0.71}},
        RelationCase{{4, 1}, {15.0 / 16, 1 - 1.0 / 2 * (1 - 0.2 / 2.4) - 0.8 / 2 * (1 - 0.7 / 2.4)}},
        RelationCase{{2, 3}, {0.45, 1 - 0.3 / 3 * (1 - 0.8 / 2.4) - 0.7 / 3 * (1 - 1.7 / 2.4)}},
        // N = 3.
        RelationCase{{1, 1, 5}, {151.0 / 200, 151.0 / 200, 971.0 / 1000}},
        RelationCase{{5, 5, 1}, {187.0 / 200, 187.0 / 200, 99.0 / 200}},
        RelationCase{{1, 1, 1}, {871.0 / 1000, 871.0 / 1000, 871.0 / 1000}},
        RelationCase{{5, 5, 5}, {819.0 / 1000, 819.0 / 1000, 819.0 / 1000}}),
    [](const auto& i) { std::string s = "Terms"; for (int t : i.param.terms) s += std::to_string(t); return s + "_" + std::to_string(i.index); });

TEST(LinguisticRelations, CountersFromSixOnAddNothing) {
    // Six and more alternatives: the relation with the counter running to N
    // is bit for bit the one with the counter stopping at 5.
    std::mt19937 random(6);
    for (int n : {6, 7, 11}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<int> terms(static_cast<std::size_t>(n));
            // The output of mt19937 for a given seed is fixed by the standard, and so is the
            // remainder. A standard distribution could give other terms with another library.
            for (int& t : terms) t = static_cast<int>(random() % 5) + 1;
            const auto relations = relationsOf(terms);
            for (std::size_t k = 0; k < terms.size(); ++k) {
                const double toN = referenceRelation(terms, k, 1 << 30);
                // Holds exactly because the reference starts the product at zero for a above 5,
                // and adding zero leaves the sum as it was.
                EXPECT_EQ(toN, referenceRelation(terms, k, 5));
                EXPECT_EQ(relations[k], toN);
            }
        }
    }
}

TEST(LinguisticRelations, SharingTheWorkChangesNoBit) {
    // Long chains reach the subnormal range and zero; several criteria and a
    // number of alternatives that is not a multiple of the block size.
    const int n = 1203, criteria = 3;
    std::mt19937 random(42);
    // The matrix is stored criterion by criterion: the term of alternative k on criterion c is at
    // c * n + k.
    std::vector<std::uint8_t> matrix(static_cast<std::size_t>(n) * criteria);
    // On the first criterion about nine alternatives in ten get term 1: 7/8 directly and a fifth
    // of the remaining 1/8. Each of them halves the product at a = 1, and more than a thousand
    // halvings go below the smallest positive double, 2 to the power of -1074.
    for (int c = 0; c < criteria; ++c)
        for (int k = 0; k < n; ++k)
            // Mostly "Очень плохо" on the first criterion (a product that
            // underflows), a uniform mix on the others.
            matrix[static_cast<std::size_t>(c) * n + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(c == 0 && random() % 8 != 0 ? 1 : random() % 5 + 1);
    const auto alone = linguistic::preferenceRelations(matrix, n, criteria, 0);
    const auto shared = linguistic::preferenceRelations(matrix, n, criteria, 1);
    ASSERT_EQ(alone.size(), shared.size());
    // Comparing the bit patterns is stricter than comparing doubles, since 0.0 and -0.0 are equal
    // as numbers but differ here.
    for (std::size_t i = 0; i < alone.size(); ++i) ASSERT_EQ(std::bit_cast<std::uint64_t>(alone[i]), std::bit_cast<std::uint64_t>(shared[i])) << i;
    // Spot checks against the plain formula.
    for (int k : {0, 1, 2, 3, 4, 600, 1199, 1200, 1201, 1202}) {
        // The reference goes through the whole list for each relation, so only a few alternatives
        // are checked: the first ones, one in the middle and those around the end of the list.
        for (int c = 0; c < criteria; ++c) {
            std::vector<int> terms(matrix.begin() + static_cast<std::ptrdiff_t>(c) * n,
                                   matrix.begin() + static_cast<std::ptrdiff_t>(c + 1) * n);
            // The result is stored the other way round from the matrix, alternative by
            // alternative. For k = 4 and c = 1 the relation is at 4 * 3 + 1 = 13, while the term
            // was read from 1 * 1203 + 4 = 1207.
            EXPECT_EQ(alone[static_cast<std::size_t>(k) * criteria + static_cast<std::size_t>(c)],
                      referenceRelation(terms, static_cast<std::size_t>(k), 5))
                << k << " " << c;
        }
    }
}

// Sizes where some products of a relation fall to nothing and others do not:
// the relations are still the plain formula's, bit for bit.
struct SkewCase {
    const char* name;
    int n;
    // Zero means there is no usual term and the whole list is uniform.
    int usualTerm;  // most alternatives have it, the rest are uniform
};

class LinguisticLongChains : public ::testing::TestWithParam<SkewCase> {};

TEST_P(LinguisticLongChains, EqualThePlainFormula) {
    const SkewCase& c = GetParam();
    // The seed comes from the case itself, so a failing case gives the same list when it is run
    // alone.
    std::mt19937 random(static_cast<unsigned>(c.n * 7 + c.usualTerm));
    std::vector<int> terms(static_cast<std::size_t>(c.n));
    // Three draws in four take the usual term directly and a fifth of the rest hit it by chance,
    // so about 80 % of the list has it.
    for (int& t : terms)
        t = c.usualTerm != 0 && random() % 4 != 0 ? c.usualTerm : static_cast<int>(random() % 5) + 1;
    const auto relations = relationsOf(terms);
    // A counter limit of 5 is enough for the reference, as larger counters add nothing, and it
    // keeps this quadratic check short.
    for (std::size_t k = 0; k < terms.size(); ++k)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(relations[k]), std::bit_cast<std::uint64_t>(referenceRelation(terms, k, 5)))
            << "alternative " << k + 1;
}

// The length is part of the case name because several cases share the same word, and names within
// one instantiation must be unique: 90AlternativesMostlyGood, 300AlternativesMostlyGood.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LinguisticLongChains,
    ::testing::Values(SkewCase{"Good", 90, 4}, SkewCase{"Good", 300, 4}, SkewCase{"Good", 520, 4},
                      SkewCase{"Good", 700, 4}, SkewCase{"Satisfactory", 60, 3}, SkewCase{"Satisfactory", 400, 3},
                      SkewCase{"Excellent", 200, 5}, SkewCase{"Poor", 120, 2}, SkewCase{"Uniform", 45, 0}),
    [](const auto& i) { return std::to_string(i.param.n) + "AlternativesMostly" + i.param.name; });

// Lists long enough that the products of the alternatives low in the list
// are negligible before their own place, for every usual term.
INSTANTIATE_TEST_SUITE_P(
    LongLists, LinguisticLongChains,
    ::testing::Values(SkewCase{"VeryPoor", 700, 1}, SkewCase{"Poor", 800, 2}, SkewCase{"Satisfactory", 800, 3},
                      SkewCase{"Good", 900, 4}, SkewCase{"Excellent", 800, 5}, SkewCase{"Uniform", 800, 0}),
    [](const auto& i) { return std::to_string(i.param.n) + "AlternativesMostly" + i.param.name; });

// Lists of one term whose length runs across the place where the products
// of an alternative fall to nothing before its own place: the last
// alternatives, whose products go on after it, are still the plain formula's.
TEST(LinguisticRelations, ListsEndingAroundWhereTheProductsFallToNothing) {
    for (const auto& [term, shortest, longest] : {std::tuple{1, 40, 100}, std::tuple{2, 75, 140}}) {
        for (int n = shortest; n <= longest; ++n) {
            std::vector<int> terms(static_cast<std::size_t>(n), term);
            terms[0] = 5;  // one other term: two prefixes of their own
            const auto relations = relationsOf(terms);
            // Only the last 60 alternatives are compared, which keeps the many lengths affordable.
            // With n = 40 that is the whole list, with n = 100 it starts at index 40.
            for (int k = std::max(0, n - 60); k < n; ++k)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(relations[static_cast<std::size_t>(k)]),
                          std::bit_cast<std::uint64_t>(referenceRelation(terms, static_cast<std::size_t>(k), 5)))
                    << n << " alternatives of term " << term << ", alternative " << k + 1;
        }
    }
}

// ---- the run ---------------------------------------------------------------

class LinguisticText : public ::testing::TestWithParam<char> {};

TEST_P(LinguisticText, WorkedExampleEndToEnd) {
    // Must be alive before any number is formatted. Its destructor puts the comma back even when
    // an assertion ends the test early, which the tests expecting texts like "0,5" rely on.
    SeparatorScope separator(GetParam());
    const std::string s(1, GetParam());
    // Preferences 0.95 and 0.2 for alternative 1, 0.3 and 0.35 for 2.
    Project project;
    rawPreferenceProject(project, {{95, 20}, {30, 35}});
    // Takes the value line from the project instead of spelling it out, so the test does not
    // depend on how a value node pads its name and value.
    auto node = [&](std::size_t k, std::size_t c) {
        return "   " + toUtf8(project.alternatives.root(k)->child(c)->text());
    };
    std::vector<std::string> expected = {
        " МЕТОД ЛИНГВИСТИЧЕСКИХ ВЕКТОРНЫХ ОЦЕНОК",
        "",
        "* Для перевода шкал критериев в общую шкалу используется преобразование вида:",
        "  <Предпочтение> = <Предпочтение>/100",
        "  Значения общей шкалы лежат в интервале от 0 до 1.",
        "",
        "Рассматриваются все альтернативы.",
    };
    expected.insert(expected.end(), kFixedHead.begin(), kFixedHead.end());
    // The first criterion has terms {5, 1} and relations 0.91 and 0.35, the second has {1, 1} and
    // 0.71 for both. The degree of an alternative is its smallest relation: min(0.91, 0.71) = 0.71
    // and min(0.35, 0.71) = 0.35. The larger degree, 0.71, makes alternative 1 optimal.
    const std::vector<std::string> calculation = {
        "",
        "Альтернатива: А1",
        node(0, 0),
        "    Оценка: Отлично",
        "    Отношение предпочтительности: 0" + s + "91",
        node(0, 1),
        "    Оценка: Очень плохо",
        "    Отношение предпочтительности: 0" + s + "71",
        " Степень предпочтительности альтернативы: 0" + s + "71",
        "",
        "Альтернатива: А2",
        node(1, 0),
        "    Оценка: Очень плохо",
        "    Отношение предпочтительности: 0" + s + "35",
        node(1, 1),
        "    Оценка: Очень плохо",
        "    Отношение предпочтительности: 0" + s + "71",
        " Степень предпочтительности альтернативы: 0" + s + "35",
        "",
        "Результаты расчёта:",
        "",
        "Максимальная степень предпочтительности: 0" + s + "71",
        "",
        "Оптимальные альтернативы:",
        "Альтернатива номер 1",
        " Имя    : А1",
    };
    expected.insert(expected.end(), calculation.begin(), calculation.end());
    EXPECT_EQ(utf8(run(project, all(2))), expected);
}

INSTANTIATE_TEST_SUITE_P(Separators, LinguisticText, ::testing::Values(',', '.'),
    [](const auto& i) { return qvtest::separatorName(i.param); });

TEST(Linguistic, SingleAlternativeTakesItsSmallestRelation) {
    // One alternative with the five terms on five criteria.
    Project project;
    // Divided by 100, the values fall into terms 5, 2, 3, 4 and 1, so each term occurs once.
    rawPreferenceProject(project, {{95, 50, 70, 80, 0}});
    const auto lines = utf8(run(project, all(1)));
    const auto calc = fromLine(lines, "Альтернатива: А1");
    // The heading, three lines for each of five criteria, the degree with an empty line, and seven
    // lines of results. The fixed indexes below depend on this layout.
    ASSERT_EQ(calc.size(), 1u + 15 + 2 + 7);
    const std::vector<std::string> terms = {"Отлично", "Плохо", "Удовлетворительно", "Хорошо", "Очень плохо"};
    const std::vector<double> relations = {9.0 / 10, 2.0 / 3, 9.0 / 10, 11.0 / 12, 1.0 / 2};
    for (std::size_t c = 0; c < 5; ++c) {
        EXPECT_EQ(calc[2 + 3 * c], "    Оценка: " + terms[c]);
        EXPECT_EQ(calc[3 + 3 * c], "    Отношение предпочтительности: " + text(relations[c]));
    }
    // The smallest of the five relations is that of term 1: 1 - 1.0/2.
    EXPECT_EQ(calc[16], " Степень предпочтительности альтернативы: 0,5");
    EXPECT_EQ(calc[20], "Максимальная степень предпочтительности: 0,5");
    EXPECT_EQ(calc[23], "Альтернатива номер 1");
}

TEST(Linguistic, ParetoSubsetConsidersOnlyItsAlternatives) {
    // Considered {2, 4} of four: N is 2, the others produce no line, the
    // ordinals are those of the whole list.
    Project project;
    // Alternatives 2 and 4 have terms 5 and 1, which gives the 0.91 and 0.35 of a list of two. If
    // alternatives 1 and 3 were counted as well, the relation of alternative 2 would be 0.9755.
    rawPreferenceProject(project, {{100}, {95}, {0}, {0}});
    RecordingHost host;
    const auto lines = utf8(run(project, Conversion::ByHundred, ConsideredChoice::Pareto, {2, 4}, host));
    EXPECT_EQ(lines[6], "Рассматриваются альтернативы входящие в множество Парето.");
    const auto calc = fromLine(lines, "Альтернатива: А2");
    const std::vector<std::string> expected = {
        "Альтернатива: А2",
        "   " + toUtf8(project.alternatives.root(1)->child(0)->text()),
        "    Оценка: Отлично",
        "    Отношение предпочтительности: 0,91",
        " Степень предпочтительности альтернативы: 0,91",
        "",
        "Альтернатива: А4",
        "   " + toUtf8(project.alternatives.root(3)->child(0)->text()),
        "    Оценка: Очень плохо",
        "    Отношение предпочтительности: 0,35",
        " Степень предпочтительности альтернативы: 0,35",
        "",
        "Результаты расчёта:",
        "",
        "Максимальная степень предпочтительности: 0,91",
        "",
        "Оптимальные альтернативы:",
        "Альтернатива номер 2",
        " Имя    : А2",
    };
    EXPECT_EQ(calc, expected);
    EXPECT_EQ(host.maximums, (std::vector<int>{1, 2}));  // criteria, then considered alternatives
    // The steps of both progress runs add up in one counter: one criterion, then two considered
    // alternatives.
    EXPECT_EQ(host.steps, 1 + 2);
    // Four alternatives with one value node each make eight nodes.
    EXPECT_EQ(host.eventRounds, 8);  // every node of the list, considered or not
}

TEST(Linguistic, EqualLargestDegreesAreAllListed) {
    Project project;
    // Preferences 0.95 and 1.0 differ but are both term 5, so alternatives 1 and 3 end with the
    // same degree: 1 - 0.1 * 0.9 * 0.5 - 0.4 * 0.5 * 0.1 = 0.935.
    rawPreferenceProject(project, {{95}, {0}, {100}});
    const auto lines = utf8(run(project, all(3)));
    const auto result = fromLine(lines, "Результаты расчёта:");
    EXPECT_EQ(result, (std::vector<std::string>{"Результаты расчёта:", "",
                                                 "Максимальная степень предпочтительности: " + text(187.0 / 200), "",
                                                 "Оптимальные альтернативы:", "Альтернатива номер 1", " Имя    : А1",
                                                 "Альтернатива номер 3", " Имя    : А3"}));
}

TEST(Linguistic, NoConsideredAlternativeWritesNoDegree) {
    Project project;
    rawPreferenceProject(project, {{50}, {60}});
    const auto lines = utf8(run(project, {}, ConsideredChoice::ParetoAndAverage));
    EXPECT_EQ(lines[2], "* Средние альтернативы - это те, для которых сумма предпочтений значений");
    // This line is at index 6 for the other choices tested here. The note about average
    // alternatives, which starts at index 2, moves it down.
    EXPECT_EQ(lines[8], "Рассматриваются альтернативы входящие в множество Парето и средние альтернативы");
    // With nothing considered the maximum is written as 0 and no alternative is listed under the
    // optimal ones.
    const auto tail = fromLine(lines, "Расчёт:");
    EXPECT_EQ(tail, (std::vector<std::string>{"Расчёт:", "", "Результаты расчёта:", "",
                                               "Максимальная степень предпочтительности: 0", "",
                                               "Оптимальные альтернативы:"}));
}

TEST(Linguistic, PreferencesOutsideTheScaleGetTheEndTerms) {
    // A function beyond 100 and one below 0 under "/100": 1.5 and -0.05.
    ProjectBuilder b;
    // The first function gives 50 * 3 = 150 and the second 5 - 10 = -5, which become 1.5 and
    // -0.05.
    b.continuous("Высокий", 5, "x*3").continuous("Низкий", 5, "x-10").alternative("Первая", {"50", "5"});
    const auto lines = utf8(run(b.project, all(1)));
    const auto calc = fromLine(lines, "Альтернатива: Первая");
    // Also catches a missing heading, for which fromLine returns an empty list, before the indexes
    // below are used.
    ASSERT_GE(calc.size(), 6u);
    EXPECT_EQ(calc[2], "    Оценка: Отлично");
    EXPECT_EQ(calc[5], "    Оценка: Очень плохо");
}

TEST(Linguistic, ImportanceChangesNothing) {
    ProjectBuilder a, b;
    for (ProjectBuilder* p : {&a, &b}) {
        // The two projects differ only in importance: 5 and 95 in one, 100 and 0 in the other. The
        // names and values must stay the same, because the complete texts are compared.
        const int importance = p == &a ? 5 : 100;
        p->discrete("Цвет", importance, {{"Красный", 100}, {"Синий", 40}, {"Белый", 0}})
            .continuous("Цена", 100 - importance, "x/2")
            .alternative("Первая", {"Синий", "150"})
            .alternative("Вторая", {"Белый", "80"})
            .alternative("Третья", {"Красный", "10"});
    }
    SilentHost host;
    EXPECT_EQ(run(a.project, Conversion::MinMax, ConsideredChoice::All, all(3), host),
              run(b.project, Conversion::MinMax, ConsideredChoice::All, all(3), host));
}

TEST(Linguistic, FailureStopsTheRunAndKeepsTheLinesSoFar) {
    ProjectBuilder b;
    b.continuous("Цена", 5, "x").alternative("Первая", {"40"}).alternative("Вторая", {"сорок"});
    Lines lines;
    SilentHost host;
    // Calls runLinguistic directly so that the lines written before the exception stay in the
    // test's own list.
    EXPECT_THROW(runLinguistic(b.project, Conversion::ByHundred, ConsideredChoice::All, all(2), host, lines),
                 ConversionError);
    // Seven lines of introduction and the 16 fixed ones. The first alternative has a valid value
    // but no line of its own, so the failure comes before any result is written.
    ASSERT_EQ(lines.size(), 23u);  // the description up to "Расчёт:"
    EXPECT_EQ(toUtf8(lines.back()), "Расчёт:");
}

TEST(Linguistic, AlgorithmicErrorIsShownPerFailedConversion) {
    ProjectBuilder b;
    b.discrete("Цвет", 5, {{"Красный", 100}, {"Синий", 0}})
        .alternative("Первая", {"Красный"})
        .alternative("Вторая", {"Зелёный"});
    // The value "Зелёный" is not among the criterion's nominal values. Unlike the unreadable
    // number in the test above, this is reported through the host and the run continues to its
    // results.
    RecordingHost host;
    const auto lines = utf8(run(b.project, Conversion::ByHundred, ConsideredChoice::All, all(2), host));
    EXPECT_EQ(host.errors, 1);
    // The text ends with the name of the last optimal alternative, so the one with the failed
    // conversion is not listed after the first.
    EXPECT_EQ(lines.back(), " Имя    : Первая");
}

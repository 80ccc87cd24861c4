// The decision analysis against the methods themselves: every number and
// every set it shows is what a run of the method names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/primary.h"
#include "analysis/robustness.h"
#include "method_helpers.h"
#include "run_text.h"
#include "runtime/failures.h"

using namespace qv;
using namespace qv::testing_methods;

namespace {

// Formats a number through the core's own floatToStr and turns it into UTF-8, so an analysed
// double can be compared as a string with what a run printed. Equality of these strings therefore
// means equality of the printed digits, not of every bit.
std::string text(double value) { return toUtf8(floatToStr(value)); }

std::vector<std::string> texts(const std::vector<double>& values) {
    std::vector<std::string> out;
    for (const double v : values) out.push_back(text(v));
    return out;
}

// Runs the primary analysis with a host of its own, so each call yields a complete text that owes
// nothing to earlier runs. Callers use it both as the expected text and as the input from which
// the Pareto sets are read.
Lines primaryRun(const Project& project, Conversion conversion) {
    SilentHost host;
    Lines lines;
    runPrimaryAnalysis(project, conversion, host, lines);
    return lines;
}

// Discrete and continuous criteria, functions that leave 0..100 on both
// sides, importances from 0 to 100, values on a coarse grid for ties.
void mixedProject(ProjectBuilder& b, int alternatives, unsigned seed) {
    // With table values from 0 to 100, "x-20" gives -20 at 0 and "x*2" gives 200 at 100, so raw
    // preferences leave the scale at both ends. The criterion of importance 0 makes weighted zeros
    // occur as well.
    b.discrete("Цвет", 70, {{"Красный", 100}, {"Синий", 50}, {"Белый", 0}})
        .continuous("Цена", 40, "100-x")
        .continuous("Размер", 90, "x*x/100")
        .discrete("Марка", 0, {{"Альфа", 30}, {"Бета", 80}})
        .continuous("Сдвиг", 55, "x-20")
        .continuous("Двойной", 100, "x*2");
    const char* colours[] = {"Красный", "Синий", "Белый"};
    const char* brands[] = {"Альфа", "Бета"};
    // A fixed seed gives the same sequence on every platform, since the standard defines the
    // output of mt19937. A failure can therefore be repeated exactly.
    std::mt19937 random(seed);
    for (int k = 0; k < alternatives; ++k) {
        // The remainder comes first, then the factor: the result is one of 0, 10, ..., 100. With
        // only eleven values, 24 alternatives are certain to repeat some on each numeric
        // criterion.
        auto number = [&] { return std::to_string(random() % 11 * 10); };
        // A braced list is evaluated from left to right, so the draws are taken in criterion
        // order. Moving them into ordinary function arguments would leave the order to the
        // compiler and could change the generated project.
        b.alternative("Вариант " + std::to_string(k + 1), {colours[random() % 3], number(), number(),
                                                           brands[random() % 2], number(), number()});
    }
}

// One choice of settings for the comparison. When primaryTextFrom differs from conversion, the
// analysis is handed Pareto sets found under another conversion, as happens when the user switches
// the conversion without repeating the primary analysis.
struct SummaryCase {
    std::string name;
    Conversion conversion;
    ConsideredChoice choice;
    Conversion primaryTextFrom;  // the conversion of the last primary analysis
};

class AnalysisAgainstRuns : public ::testing::TestWithParam<SummaryCase> {};

// Under every conversion, the primary analysis, the Hurwicz method and the
// linguistic method, run as the user would run them, name the sets and
// print the numbers the analysis holds.
TEST_P(AnalysisAgainstRuns, EveryConversionMatchesTheMethodsTexts) {
    const SummaryCase& param = GetParam();
    ProjectBuilder builder;
    mixedProject(builder, 24, 3);
    const Project& project = builder.project;
    // The same lines go to the analysis and, further down, to ConsideredAlternatives. Both sides
    // must read one text, or the stale case would compare two different selections.
    const Lines primaryText = primaryRun(project, param.primaryTextFrom);
    AnalysisSettings settings;
    settings.conversion = param.conversion;
    settings.choice = param.choice;
    settings.coefficient = 0.35;
    settings.useImportance = true;
    SilentHost host;
    const DecisionAnalysis d = analyseDecision(project, settings, primaryText, host);

    // The settings name one current conversion, yet the analysis holds an outcome for each of
    // them, so all outcomes are checked and not just the current one.
    for (int x = 0; x < kConversionCount; ++x) {
        const Conversion conversion = conversionAt(x);
        SCOPED_TRACE(x);
        const ConversionOutcome& o = d.outcomes[static_cast<std::size_t>(x)];
        const Lines fresh = primaryRun(project, conversion);
        EXPECT_EQ(valuesAfter(fresh, " Сумма предпочтений по ктритериям: "), texts(o.sums));
        EXPECT_EQ(ReadParetoSet(fresh, project.AlternativesCount()), o.pareto);
        EXPECT_EQ(ReadParetoAndAverageSet(fresh, project.AlternativesCount()), o.paretoAndAverage);
        const auto named = valuesAfter(fresh, "Порядковый номер: ");
        // A run that names no alternative prints no such line; the outcome must then hold 0, which
        // cannot be confused with an ordinal because these start at 1.
        EXPECT_EQ(named.empty() ? 0 : std::stoi(named[0]), o.namedParetoOptimal);

        // The current conversion reads the last primary analysis, stale or
        // not; another one reads the analysis the user would run first.
        const Lines& setsText = conversion == param.conversion ? primaryText : fresh;
        const std::vector<int> considered = ConsideredAlternatives(project, param.choice, setsText);
        // Fatal on purpose: ranges, estimates and degrees are stored by position in the considered
        // list, so comparing them after a mismatch would set numbers of different alternatives
        // side by side.
        ASSERT_EQ(considered, o.considered);

        // The coefficient and the use of importance must repeat what was given to analyseDecision
        // above; only the conversion varies with the loop.
        HurwiczSettings h{conversion, param.choice, *settings.coefficient, true};
        Lines hurwicz, linguistic;
        runHurwicz(project, h, considered, host, hurwicz);
        // A run prints minima and maxima under separate headings, so the ranges are split into two
        // lists in the same order of alternatives.
        std::vector<double> minima, maxima;
        for (const HurwiczRange& r : o.ranges) {
            minima.push_back(r.minimum);
            maxima.push_back(r.maximum);
        }
        EXPECT_EQ(valuesAfter(hurwicz, " Минимальное предпочтение: "), texts(minima));
        EXPECT_EQ(valuesAfter(hurwicz, " Максимальное предпочтение: "), texts(maxima));
        EXPECT_EQ(valuesAfter(hurwicz, " Оценка: "), texts(o.estimates));
        EXPECT_EQ(optimalInText(hurwicz), o.hurwiczOptimal);

        runLinguistic(project, conversion, param.choice, considered, host, linguistic);
        EXPECT_EQ(valuesAfter(linguistic, " Степень предпочтительности альтернативы: "), texts(o.degrees));
        EXPECT_EQ(valuesAfter(linguistic, "Максимальная степень предпочтительности: "),
                  std::vector<std::string>{text(o.largestDegree)});
        EXPECT_EQ(optimalInText(linguistic), o.linguisticOptimal);
    }

    // The summary rows carry the current conversion's numbers.
    const ConversionOutcome& current = d.current();
    for (std::size_t k = 0; k < current.considered.size(); ++k) {
        // Two ways of indexing meet here: estimates and degrees go by position k in the considered
        // list, while summary has a row for each alternative. Considered holds ordinals from 1, so
        // ordinal 5 is found at summary[4].
        const AlternativeSummary& row = d.summary[static_cast<std::size_t>(current.considered[k] - 1)];
        EXPECT_TRUE(row.considered);
        EXPECT_EQ(row.estimate, current.estimates[k]);
        EXPECT_EQ(row.degree, current.degrees[k]);
        const bool optimal = std::count(current.hurwiczOptimal.begin(), current.hurwiczOptimal.end(), row.ordinal) > 0;
        // Tied optima all share rank 1, so rank 1 has to coincide with membership of the optimal
        // set in both directions.
        EXPECT_EQ(row.hurwiczRank == 1, optimal);
    }
}

// The first three cases read a primary text made under their own conversion. The last analyses
// MinMax with a Pareto set read from a ByHundred text, which covers the branch where the current
// conversion must accept a stale selection.
INSTANTIATE_TEST_SUITE_P(
    Choices, AnalysisAgainstRuns,
    ::testing::Values(SummaryCase{"AllUnderMinMax", Conversion::MinMax, ConsideredChoice::All, Conversion::MinMax},
                      SummaryCase{"ParetoUnderTheHighest", Conversion::ByHighest, ConsideredChoice::Pareto,
                                  Conversion::ByHighest},
                      SummaryCase{"ParetoAndAverageByHundred", Conversion::ByHundred,
                                  ConsideredChoice::ParetoAndAverage, Conversion::ByHundred},
                      SummaryCase{"ParetoFromAStaleText", Conversion::MinMax, ConsideredChoice::Pareto,
                                  Conversion::ByHundred}),
    [](const auto& info) { return info.param.name; });

// ---- importance -------------------------------------------------------------

// Three alternatives, two criteria, coefficient 0.8: as the first
// criterion's importance grows, the second alternative wins, loses to the
// first from about 10 to 70, and wins again.
class ImportanceAgainstRuns : public ::testing::Test {
protected:
    // With importance v of the first criterion taken as w = v/100, the first alternative scores
    // 0.8w + 0.06 up to w = 0.3 and 0.24 + 0.2w above it; the second scores 0.4w + 0.1. They meet
    // at w = 0.1 and w = 0.7. The third stays below the second throughout.
    static constexpr std::initializer_list<std::initializer_list<int>> kRaw = {{100, 30}, {50, 50}, {40, 40}};

    static void fill(Project& p) {
        std::vector<std::vector<int>> raw;
        for (const auto& row : kRaw) raw.emplace_back(row);
        rawPreferenceProject(p, raw);
    }

    // The runs in the tests of this fixture repeat these settings as literals: ByHundred, 0.8 and
    // importance on. A change here has to be made there too, or analysis and runs would answer
    // different questions.
    void SetUp() override {
        fill(project);
        settings.conversion = Conversion::ByHundred;
        settings.coefficient = 0.8;
        settings.useImportance = true;
        SilentHost host;
        analysis = analyseDecision(project, settings, {}, host);
    }

    // The same lists with the importance written into one criterion.
    static void withImportance(Project& copy, int criterion, int importance) {
        // The lists are built anew and then one node's text is rewritten, so every other
        // importance stays at 100. Callers pass a new Project each time, and the criterion counts
        // from 0.
        fill(copy);
        Node* node = copy.criteria.root(static_cast<std::size_t>(criterion));
        // The qualifier is needed: inside the class the plain name finds this static member, which
        // hides the library function of the same name.
        copy.criteria.setText(node, qv::withImportance(node->text(), intToStr(importance)));
    }

    Project project;
    AnalysisSettings settings;
    DecisionAnalysis analysis;
};

// Replays the Hurwicz method at all 101 importances of both criteria and compares each named set
// with the stored one. At the crossings near 10 and 70 rounding decides between a tie and a single
// winner, so the expected sets come from runs and are not written down.
TEST_F(ImportanceAgainstRuns, EveryImportanceOfEveryCriterionNamesTheRunsSet) {
    ASSERT_TRUE(analysis.importance);
    const ImportanceStability& stability = *analysis.importance;
    SilentHost host;
    for (int c = 0; c < 2; ++c) {
        const CriterionStability& s = stability.criteria[static_cast<std::size_t>(c)];
        // Stays empty if no importance changes the set, and the analysis must then hold an empty
        // optional too, not a distance of 0.
        std::optional<int> smallestChange;
        for (int v = 0; v <= 100; ++v) {
            SCOPED_TRACE(std::to_string(c) + " at " + std::to_string(v));
            Project copy;
            withImportance(copy, c, v);
            Lines run;
            runHurwicz(copy, {Conversion::ByHundred, ConsideredChoice::All, 0.8, true}, {1, 2, 3}, host, run);
            std::vector<int> named;
            // Two lookups: setAt[v] is the index of a set in sets, so equal answers can share one
            // entry, and the members of that set count from 0. Adding 1 turns them into the
            // ordinals a run prints.
            for (const int k : s.sets[static_cast<std::size_t>(s.setAt[static_cast<std::size_t>(v)])]) named.push_back(k + 1);
            EXPECT_EQ(optimalInText(run), named);

            // The what-if gives the very doubles of the lists changed.
            const DecisionAnalysis changed = analyseDecision(copy, settings, {}, host);
            // Compares doubles exactly, without a tolerance: a what-if that multiplied or added in
            // another order could differ in the last bit and break or create a tie.
            EXPECT_EQ(analysis.whatIf.estimatesWith(c, v), changed.current().estimates);
            EXPECT_EQ(valuesAfter(run, " Оценка: "), texts(analysis.whatIf.estimatesWith(c, v)));

            // Alternative 2 is the answer at the current importance 100, so any other set is a
            // change and its distance is 100 - v. For the first criterion the nearest one lies
            // about 30 away, at the upper crossing.
            if (optimalInText(run) != std::vector<int>{2} && (!smallestChange || 100 - v < *smallestChange))
                smallestChange = 100 - v;
        }
        EXPECT_EQ(s.smallestChange, smallestChange);
    }
    // Counts from 0, so 1 is the second alternative, the one the runs print as 2.
    EXPECT_EQ(stability.currentSet, std::vector<int>{1});
    // The importances that keep the answer are two runs, not one interval.
    const CriterionStability& first = stability.criteria[0];
    ASSERT_EQ(first.sameRuns.size(), 2u);
    // Only the outer ends are fixed, 0 and 100. The inner ends lie at the crossings, where
    // rounding settles which importance belongs to which run.
    EXPECT_EQ(first.sameRuns[0].first, 0);
    EXPECT_EQ(first.sameRuns[1].second, 100);
    // An index from 0, thus the first criterion. Its set changes about 30 away from 100, while for
    // the second criterion the first alternative takes over only at 62, which is 38 away (0.3488
    // against 0.348).
    EXPECT_EQ(stability.critical, 0);
}

// The range of unchanged optimum around each current importance, and the
// nearest importance of each criterion that makes each alternative optimal,
// against runs at every importance.
TEST_F(ImportanceAgainstRuns, RangesAndImportancesToWinAreTheRuns) {
    ASSERT_TRUE(analysis.importance);
    SilentHost host;
    for (int c = 0; c < 2; ++c) {
        // Indexed directly by importance, 0 to 100, and filled before any check, because both the
        // range and the nearest winning importance are looked up in it.
        std::vector<std::vector<int>> named(101);
        for (int v = 0; v <= 100; ++v) {
            Project copy;
            withImportance(copy, c, v);
            Lines run;
            runHurwicz(copy, {Conversion::ByHundred, ConsideredChoice::All, 0.8, true}, {1, 2, 3}, host, run);
            named[static_cast<std::size_t>(v)] = optimalInText(run);
        }
        const CriterionStability& s = analysis.importance->criteria[static_cast<std::size_t>(c)];
        const std::vector<int>& now = named[100];  // every importance of the fixture is 100
        ASSERT_TRUE(s.unchangedRange);
        const auto [first, last] = *s.unchangedRange;
        EXPECT_EQ(last, 100);
        // The range is one unbroken stretch around the current importance. For the first criterion
        // it starts near 70, although the importances from 0 to about 10 name the same alternative
        // again.
        for (int v = first; v <= last; ++v) EXPECT_EQ(named[static_cast<std::size_t>(v)], now) << c << " at " << v;
        // The range must also be as long as possible: one step below it the run names another set.
        // A range that reaches 0 has no such step, and the test on first keeps the index from
        // becoming -1.
        if (first > 0) EXPECT_NE(named[static_cast<std::size_t>(first - 1)], now) << c;

        for (int a = 0; a < 3; ++a) {
            SCOPED_TRACE(std::to_string(c) + " for " + std::to_string(a + 1));
            std::optional<int> nearest;
            // No importance exceeds the current 100, so the first hit on the way down is the
            // nearest. For the first alternative on the second criterion this is 62, a change of
            // 38; the second alternative already wins at 100, a change of 0; the third finds none.
            for (int v = 100; v >= 0; --v)
                if (std::count(named[static_cast<std::size_t>(v)].begin(), named[static_cast<std::size_t>(v)].end(), a + 1) &&
                    !nearest)
                    nearest = v;
            // The alternative is passed counting from 0, and the result has one optional for each
            // criterion, empty where no importance of that criterion alone makes the alternative
            // optimal.
            const auto win = importanceToWin(analysis.whatIf, a)[static_cast<std::size_t>(c)];
            ASSERT_EQ(win.has_value(), nearest.has_value());
            if (!win) continue;
            EXPECT_EQ(win->importance, *nearest);
            EXPECT_EQ(win->change, 100 - *nearest);
            // Winning includes sharing the first place, so the whole set at that importance is
            // compared, not just the presence of the alternative.
            std::vector<int> set;
            for (const int k : win->optimal) set.push_back(k + 1);
            EXPECT_EQ(set, named[static_cast<std::size_t>(*nearest)]);
        }
    }
}

TEST_F(ImportanceAgainstRuns, SweepHoldsEveryImportancesEstimates) {
    const std::vector<double> sweep = analysis.whatIf.sweep(1);
    // Both ends, 0 and 100, belong to the sweep, hence 101 blocks of three estimates. The block of
    // importance v starts at v * 3, so that of 37 covers the elements 111 to 113.
    ASSERT_EQ(sweep.size(), 101u * 3u);
    for (int v : {0, 37, 100}) {
        const std::vector<double> at = analysis.whatIf.estimatesWith(1, v);
        EXPECT_EQ(std::vector<double>(sweep.begin() + v * 3, sweep.begin() + v * 3 + 3), at);
    }
}

// Importance 0 turns a negative preference into -0, which a run's strict
// comparisons never take in place of an earlier +0 of the same value.
TEST(Importance, WhatIfKeepsTheFirstOfEqualValuesAsARunDoes) {
    const std::vector<double> row = {0.3, 0.0, -0.05};
    const std::vector<int> importances = {100, 100, 0};
    // The row is a single alternative with three criteria, which is why its range is read with
    // at(0). Weighted, it becomes a positive value, +0 and -0, in this order.
    const ImportanceWhatIf whatIf(row, 3, importances, 0.5);
    for (int c = 0; c < 3; ++c) {
        HurwiczRange fold;
        // Folds the values in criterion order, as the expected result. The order matters, since of
        // two equal zeros the one met first stays.
        for (int j = 0; j < 3; ++j) fold.include(weightedPreference(importances[static_cast<std::size_t>(j)], row[static_cast<std::size_t>(j)]));
        // Each criterion in turn is given the importance it already has. Nothing changes, so all
        // three calls must return the fold's range, whichever criterion the what-if treats as the
        // varied one.
        const HurwiczRange r = whatIf.rangesWith(c, importances[static_cast<std::size_t>(c)]).at(0);
        // The signs need a check of their own because == holds between +0 and -0; the comparison
        // below would accept the wrong zero.
        EXPECT_EQ(std::signbit(r.minimum), std::signbit(fold.minimum)) << c;
        EXPECT_EQ(r.minimum, fold.minimum);
        EXPECT_EQ(r.maximum, fold.maximum);
    }
}

TEST(Importance, NotAnalysedWhenItIsNotUsedOrTheCoefficientIsInvalid) {
    Project project;
    rawPreferenceProject(project, {{100, 30}, {50, 50}});
    SilentHost host;
    AnalysisSettings noImportance;
    noImportance.coefficient = 0.5;
    EXPECT_FALSE(analyseDecision(project, noImportance, {}, host).importance);
    // The coefficient is left empty, which counts as invalid. The analysis still returns, but
    // without estimates or importance results, and its Hurwicz cell is marked as not available
    // instead of showing an empty set as an answer.
    AnalysisSettings noCoefficient;
    noCoefficient.useImportance = true;
    const DecisionAnalysis d = analyseDecision(project, noCoefficient, {}, host);
    EXPECT_FALSE(d.importance);
    EXPECT_TRUE(d.current().estimates.empty());
    EXPECT_FALSE(d.grid.cells[0][static_cast<std::size_t>(Method::Hurwicz)].available);
}

// ---- dominance --------------------------------------------------------------

constexpr double kInf = std::numeric_limits<double>::infinity();

struct DominanceCase {
    std::string name;
    std::vector<std::vector<double>> profiles;
    std::vector<int> dominators;  // 1-based, 0: not dominated
};

class Dominance : public ::testing::TestWithParam<DominanceCase> {};

TEST_P(Dominance, FirstDominatorInListOrder) {
    PreferenceTable table;
    table.rows = static_cast<int>(GetParam().profiles.size());
    // The number of columns is taken from the first profile, so all profiles of a case need the
    // same length. A case without profiles gets 0 and does not touch profiles[0].
    table.columns = table.rows ? static_cast<int>(GetParam().profiles[0].size()) : 0;
    std::vector<int> rows;
    for (int r = 0; r < table.rows; ++r) {
        rows.push_back(r);
        // Values are appended row after row, so the value of row r and column c stands at r *
        // columns + c.
        for (const double p : GetParam().profiles[static_cast<std::size_t>(r)]) table.values.push_back(p);
    }
    std::vector<int> dominators;
    // The function gives -1 for a row that nothing dominates and a row counting from 0 otherwise;
    // adding 1 yields both the 0 and the ordinals used in the cases.
    for (const int d : firstDominators(table, rows)) dominators.push_back(d + 1);
    EXPECT_EQ(dominators, GetParam().dominators);
}

// In "EqualToADominatedOne" the two equal profiles do not dominate each other, so both name the
// third. In "Infinities" the first profile sums to NaN, yet the third dominates it: equal on the
// first criterion, 1 against minus infinity on the second.
INSTANTIATE_TEST_SUITE_P(
    Profiles, Dominance,
    ::testing::Values(DominanceCase{"TieOnOneCriterionBetterOnTheOther", {{0.5, 0.5}, {0.5, 0.6}}, {2, 0}},
                      DominanceCase{"EqualAlternativesDoNotDominate", {{0.4, 0.4}, {0.4, 0.4}}, {0, 0}},
                      DominanceCase{"OneCriterion", {{0.3}, {0.7}, {0.7}}, {2, 0, 0}},
                      DominanceCase{"FirstInListNotStrongest", {{0.9, 0.9}, {0.1, 0.1}, {0.5, 0.5}}, {0, 1, 1}},
                      DominanceCase{"TradeOff", {{1.0, 0.0}, {0.0, 1.0}, {0.5, 0.5}}, {0, 0, 0}},
                      DominanceCase{"EqualToADominatedOne", {{0.2, 0.2}, {0.2, 0.2}, {0.3, 0.2}}, {3, 3, 0}},
                      // Sums that are infinite or not a number still let the
                      // comparison of every criterion decide.
                      DominanceCase{"Infinities",
                                    {{kInf, -kInf}, {0.0, -kInf}, {kInf, 1.0}}, {3, 1, 0}}),
    [](const auto& info) { return info.param.name; });

// Random tables with many ties, a subset of the rows listed out of row
// order: the first dominator in list order, as a walk over every pair finds
// it. Few distinct values make long tied runs on every criterion; a NaN
// takes the pairwise walk.
TEST(DominanceAtRandom, EqualsEveryPairInListOrder) {
    std::mt19937 random(11);
    for (const int levels : {2, 3, 6, 50}) {
        for (const int columns : {1, 3, 8}) {
            for (const bool withNaN : {false, true}) {
                PreferenceTable table;
                table.rows = 300;
                table.columns = columns;
                // With 2 levels the values are only 0 and 0.5, with 50 levels they go from 0 to
                // 0.98 in steps of 0.02. Few levels over 300 rows give long ties, many levels give
                // few of them.
                for (int k = 0; k < table.rows * columns; ++k)
                    table.values.push_back(static_cast<double>(random() % static_cast<unsigned>(levels)) / levels);
                // Element 7 is row 7 with one column, row 2 in the second column with three, and
                // row 0 in the last column with eight.
                if (withNaN) table.values[7] = std::nan("");
                std::vector<int> rows;
                // Starts at the last row and goes down by 1 or 2, so the list is a subset in
                // falling order. A result that took the lowest row number instead of the first in
                // the list would be noticed.
                for (int r = table.rows - 1; r >= 0; r -= 1 + static_cast<int>(random() % 2)) rows.push_back(r);
                // Holds table rows, not positions in the list, and -1 while no dominator is found;
                // the inner loop stops as soon as an entry is set, which makes it the first in
                // list order.
                std::vector<int> expected(rows.size(), -1);
                for (std::size_t i = 0; i < rows.size(); ++i)
                    for (std::size_t j = 0; j < rows.size() && expected[i] < 0; ++j) {
                        // Written with !(other < mine) and not with >=, which matters for NaN: a
                        // comparison with NaN is false, so that criterion neither prevents
                        // dominance nor counts as better.
                        bool atLeast = true, better = false;
                        for (int c = 0; c < columns; ++c) {
                            const double other = table.at(rows[j], c), mine = table.at(rows[i], c);
                            atLeast = atLeast && !(other < mine);
                            better = better || other > mine;
                        }
                        if (j != i && atLeast && better) expected[i] = rows[j];
                    }
                EXPECT_EQ(firstDominators(table, rows), expected)
                    << levels << " levels, " << columns << " criteria" << (withNaN ? ", NaN" : "");
            }
        }
    }
}

// Only considered alternatives dominate: the Pareto choice leaves out the
// one that beats everything on average.
TEST(DominanceInAnalysis, AmongTheConsideredAlternativesOnly) {
    Project project;
    // By hundred, alternatives 1 and 3 reach the preference 1 and form the Pareto set, while 2
    // with 0.9 and 0.9 does not. Among those considered, 1 dominates 3: equal on the first
    // criterion, 0.2 against 0.1 on the second.
    rawPreferenceProject(project, {{100, 20}, {90, 90}, {100, 10}});
    AnalysisSettings settings;
    settings.conversion = Conversion::ByHundred;
    settings.choice = ConsideredChoice::Pareto;
    SilentHost host;
    const DecisionAnalysis d = analyseDecision(project, settings, primaryRun(project, Conversion::ByHundred), host);
    EXPECT_EQ(d.current().considered, (std::vector<int>{1, 3}));
    EXPECT_FALSE(d.summary[0].dominated);
    EXPECT_FALSE(d.summary[1].considered);
    EXPECT_TRUE(d.summary[2].dominated);
    // An ordinal counting from 1, unlike the index into summary.
    EXPECT_EQ(d.summary[2].dominatedBy, 1);
}

// ---- the grid of conversions ------------------------------------------------

TEST(ConversionGrid, HighlightsWhereAnotherConversionDisagrees) {
    Project project;
    rawPreferenceProject(project, {{90, 10}, {60, 60}});
    AnalysisSettings settings;
    settings.conversion = Conversion::ByHundred;
    settings.coefficient = 0.5;
    SilentHost host;
    const DecisionAnalysis d = analyseDecision(project, settings, {}, host);
    const auto& byHundred = d.grid.cells[static_cast<std::size_t>(indexOf(Conversion::ByHundred))];
    const auto& minMax = d.grid.cells[static_cast<std::size_t>(indexOf(Conversion::MinMax))];
    const auto hurwicz = static_cast<std::size_t>(Method::Hurwicz);
    // At coefficient 0.5 the first alternative scores 0.5 * 0.1 + 0.5 * 0.9 = 0.5 and the second
    // 0.6, so the second wins alone.
    EXPECT_EQ(byHundred[hurwicz].optimal, std::vector<int>{2});
    // Rescaled, the two become (1, 0) and (0, 1): a tie.
    EXPECT_EQ(minMax[hurwicz].optimal, (std::vector<int>{1, 2}));
    // Agreement means the same set as under the current conversion. The tie {1, 2} contains the
    // current winner but is another set, so it disagrees, and this one cell is enough to deny that
    // the answer holds everywhere.
    EXPECT_FALSE(minMax[hurwicz].agrees);
    EXPECT_TRUE(byHundred[hurwicz].agrees);
    EXPECT_FALSE(d.grid.holdsUnderAllConversions);
}

// ---- remarks on the data ----------------------------------------------------

TEST(DataRemarks, NameWhatTheMethodsPassOverSilently) {
    ProjectBuilder b;
    b.continuous("Десятикратный", 50, "x*10")
        .continuous("Отрицательный", 50, "0-x")
        .continuous("Одинаковый", 50, "x-x+30")
        .continuous("Неважный", 0, "x");
    b.alternative("Первый", {"42", "5", "1", "10"}).alternative("Второй", {"7", "0", "2", "20"});
    AnalysisSettings settings;
    settings.useImportance = true;
    SilentHost host;
    const DecisionAnalysis d = analyseDecision(b.project, settings, {}, host);
    // The count must be right before the indexing below. The checks also fix the order of the
    // remarks: those on criteria come in criterion order, and the one on alternatives' minima
    // comes last.
    ASSERT_EQ(d.remarks.size(), 6u);
    EXPECT_EQ(d.remarks[0].kind, RemarkKind::OutOfScale);
    EXPECT_EQ(d.remarks[0].criterion, 1);
    EXPECT_EQ(d.remarks[0].alternatives, std::vector<int>{1});
    // Runs parallel to alternatives. The first has 42 * 10 = 420; the second has 7 * 10 = 70,
    // which is within the scale, so it is not listed.
    EXPECT_EQ(d.remarks[0].rawPreferences, std::vector<int>{420});
    EXPECT_EQ(d.remarks[1].kind, RemarkKind::OutOfScale);
    EXPECT_EQ(d.remarks[1].alternatives, std::vector<int>{1});
    EXPECT_EQ(d.remarks[1].rawPreferences, std::vector<int>{-5});
    EXPECT_EQ(d.remarks[2].kind, RemarkKind::NothingAboveZero);
    // The raw preferences are -5 and 0: a criterion can be out of scale and have nothing above
    // zero at once, and then gets both remarks.
    EXPECT_EQ(d.remarks[2].criterion, 2);
    EXPECT_EQ(d.remarks[3].kind, RemarkKind::SameForAll);
    EXPECT_EQ(d.remarks[3].criterion, 3);
    EXPECT_EQ(d.remarks[4].kind, RemarkKind::ZeroImportance);
    EXPECT_EQ(d.remarks[4].criterion, 4);
    EXPECT_EQ(d.remarks[5].kind, RemarkKind::MinimumZero);
    EXPECT_EQ(d.remarks[5].alternatives, (std::vector<int>{1, 2}));
    EXPECT_EQ(d.remarks[5].count, 2);
}

// Returns the first remark of the kind, or null if there is none. Criteria count from 1, so 0 is
// free to mean any criterion. The pointer leads into d.remarks, so d must outlive it and stay
// unchanged.
const DataRemark* remarkOf(const DecisionAnalysis& d, RemarkKind kind, int criterion = 0) {
    for (const DataRemark& r : d.remarks)
        if (r.kind == kind && (criterion == 0 || r.criterion == criterion)) return &r;
    return nullptr;
}

// Reads the printed numbers back, which needs the conversion to the core's code page first. The
// results carry only the printed digits; where a test needs the exact value it takes it from the
// analysis.
std::vector<double> numbersAfter(const Lines& run, const std::string& prefix) {
    std::vector<double> values;
    for (const std::string& v : valuesAfter(run, prefix)) values.push_back(strToFloat(toCp1251(v)));
    return values;
}

std::vector<int> allOf(const Project& project) {
    return ConsideredAlternatives(project, ConsideredChoice::All, {});
}

const char* conversionName(Conversion c) {
    return c == Conversion::MinMax ? "MinMax" : c == Conversion::ByHighest ? "ByHighest" : "ByHundred";
}

struct RemarkCase {
    Conversion conversion;
    bool useImportance;
};

// The test framework accepts only letters, digits and underscores in parameter names and wants
// each to be unique, so the name is put together from both fields.
std::string remarkCaseName(const ::testing::TestParamInfo<RemarkCase>& info) {
    return std::string(conversionName(info.param.conversion)) + (info.param.useImportance ? "Weighted" : "Plain");
}

class RemarkClaims : public ::testing::TestWithParam<RemarkCase> {
protected:
    // Three criteria; the third ("Ровный") has the same value `level` at
    // every alternative; the second's importance is `secondImportance`.
    static void build(ProjectBuilder& b, int secondImportance, const std::vector<std::string>& second, int level) {
        // The list second must hold at least four values, one for each price, because it is
        // indexed without a check. The price function turns 10, 35, 60 and 20 into the preferences
        // 90, 65, 40 and 80.
        b.continuous("Цена", 80, "100-x").continuous("Вес", secondImportance, "x").continuous("Ровный", 60, "x");
        const std::vector<std::string> price = {"10", "35", "60", "20"};
        for (std::size_t k = 0; k < price.size(); ++k)
            b.alternative("Вариант " + std::to_string(k + 1), {price[k], second[k], std::to_string(level)});
    }

    // The default coefficient equals the one in analyse, so that a run and the remarks speak about
    // the same settings unless a test passes another coefficient.
    Lines hurwiczRun(const Project& project, double coefficient = 0.4) const {
        SilentHost host;
        Lines run;
        runHurwicz(project, {GetParam().conversion, ConsideredChoice::All, coefficient, GetParam().useImportance},
                   allOf(project), host, run);
        return run;
    }

    DecisionAnalysis analyse(const Project& project) const {
        AnalysisSettings settings;
        settings.conversion = GetParam().conversion;
        settings.coefficient = 0.4;
        settings.useImportance = GetParam().useImportance;
        SilentHost host;
        return analyseDecision(project, settings, {}, host);
    }
};

// Importance 0: other values on the criterion leave every run's minima,
// maxima and estimates as they are, and every weighted minimum is at most 0.
TEST_P(RemarkClaims, ZeroImportanceLeavesTheEstimatesToTheOtherCriteria) {
    ProjectBuilder b, changed;
    build(b, 0, {"90", "15", "40", "70"}, 50);
    build(changed, 0, {"5", "100", "0", "33"}, 50);
    const DecisionAnalysis d = analyse(b.project);
    const DataRemark* remark = remarkOf(d, RemarkKind::ZeroImportance, 2);
    // The remark has to appear exactly when importances are used: without them an importance of 0
    // has no effect, and nothing is left to check.
    ASSERT_EQ(remark != nullptr, GetParam().useImportance);
    if (!remark) return;
    const Lines run = hurwiczRun(b.project);
    // Compares the whole text, not just the numbers, although every value on the second criterion
    // differs between the two projects.
    EXPECT_EQ(hurwiczRun(changed.project), run);
    // The criterion adds a weighted 0 to every alternative's values, so no minimum can lie above
    // it; a negative one remains possible.
    for (const double minimum : numbersAfter(run, " Минимальное предпочтение: ")) EXPECT_LE(minimum, 0.0);
    // The old claim was false: importance 1 changes the estimates.
    ProjectBuilder one;
    build(one, 1, {"90", "15", "40", "70"}, 50);
    EXPECT_NE(valuesAfter(hurwiczRun(one.project), " Оценка: "), valuesAfter(run, " Оценка: "));
}

// One preference for every alternative: in every run each minimum is at
// most it and each maximum at least it; at 1 all are in the Pareto set.
TEST_P(RemarkClaims, SameForAllBoundsEveryMinimumAndMaximum) {
    for (const int level : {50, 100}) {
        SCOPED_TRACE(level);
        ProjectBuilder b;
        build(b, 40, {"90", "15", "40", "70"}, level);
        const DecisionAnalysis d = analyse(b.project);
        const DataRemark* remark = remarkOf(d, RemarkKind::SameForAll, 3);
        ASSERT_NE(remark, nullptr);
        const Lines run = hurwiczRun(b.project);
        // Every alternative's range includes the common value, after weighting if importances are
        // used. It therefore bounds each minimum from above and each maximum from below.
        for (const double minimum : numbersAfter(run, " Минимальное предпочтение: ")) EXPECT_LE(minimum, remark->weighted);
        for (const double maximum : numbersAfter(run, " Максимальное предпочтение: ")) EXPECT_GE(maximum, remark->weighted);
        SilentHost host;
        Lines primary;
        runPrimaryAnalysis(b.project, GetParam().conversion, host, primary);
        // Membership of the Pareto set depends on the preference before weighting, so value is
        // tested and not weighted. By hundred, this applies to level 100 and not to level 50.
        if (remark->value == 1.0) EXPECT_EQ(ReadParetoSet(primary, 4), allOf(b.project));
    }
}

// Most minima 0: each such alternative's estimate is (1 - c) x maximum, at
// any coefficient, as the runs print it.
TEST_P(RemarkClaims, ZeroMinimumLeavesTheMaximumScaledByOneMinusTheCoefficient) {
    ProjectBuilder b;
    build(b, 0, {"90", "15", "40", "70"}, 0);
    const DecisionAnalysis d = analyse(b.project);
    const DataRemark* remark = remarkOf(d, RemarkKind::MinimumZero);
    // The remark comes from one analysis at 0.4 but is checked at four coefficients, including
    // both ends: minima do not depend on the coefficient, so its statement has to hold at each.
    for (const double c : {0.0, 0.4, 0.77, 1.0}) {
        SCOPED_TRACE(c);
        const Lines run = hurwiczRun(b.project, c);
        const std::vector<double> minima = numbersAfter(run, " Минимальное предпочтение: ");
        const std::vector<std::string> estimates = valuesAfter(run, " Оценка: ");
        std::vector<int> zero;
        for (int k = 0; k < 4; ++k)
            if (minima[static_cast<std::size_t>(k)] == 0.0) {
                zero.push_back(k + 1);
                // The maximum as the run holds it (its text has 15 digits only).
                const double maximum = d.current().ranges[static_cast<std::size_t>(k)].maximum;
                // The factor and the product are formed in long double and rounded to double once.
                // Rounding 1 - c first could change the last printed digit, and the texts are
                // compared exactly. At coefficient 1 the estimate is 0.
                EXPECT_EQ(estimates[static_cast<std::size_t>(k)], text(static_cast<double>((1.0L - c) * maximum)));
            }
        // Said exactly when more than half of them have the minimum 0.
        ASSERT_EQ(remark != nullptr, 2 * zero.size() > 4u);
        if (!remark) continue;
        EXPECT_EQ(remark->count, 4);
        EXPECT_EQ(zero, remark->alternatives);
    }
}

INSTANTIATE_TEST_SUITE_P(Conversions, RemarkClaims,
                         ::testing::Values(RemarkCase{Conversion::MinMax, false}, RemarkCase{Conversion::MinMax, true},
                                           RemarkCase{Conversion::ByHighest, true},
                                           RemarkCase{Conversion::ByHundred, false},
                                           RemarkCase{Conversion::ByHundred, true}),
                         remarkCaseName);

// Everything on the criterion <= 0: the conversion by the highest value
// gives every alternative 0 on it.
TEST(DataRemarks, NothingAboveZeroIsZeroUnderTheConversionByTheHighest) {
    ProjectBuilder b;
    b.continuous("Цена", 50, "x").continuous("Отрицательный", 50, "0-x");
    // The raw preferences on the second criterion are -5 and 0, so the highest is exactly 0, the
    // boundary of "nothing above zero".
    b.alternative("Первый", {"40", "5"}).alternative("Второй", {"70", "0"});
    SilentHost host;
    const DecisionAnalysis d = analyseDecision(b.project, {}, {}, host);
    ASSERT_NE(remarkOf(d, RemarkKind::NothingAboveZero, 2), nullptr);
    CommonScale scale(b.project, Conversion::ByHighest);
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(scale.CommonScalePreference(2, b.project.AlternativeValue(k, 2)), 0.0);
}

// Two alternatives with the same terms share the largest degree, though one
// is better on a criterion: the worse one is flagged.
TEST(DataRemarks, DominatedLinguisticOptimumIsFlagged) {
    Project project;
    // Alternative 1 beats 2 only by 95 against 91, a difference the linguistic terms do not show,
    // so both reach the largest degree. Alternative 3 is dominated too but is not optimal, and
    // must not be flagged.
    rawPreferenceProject(project, {{95, 92}, {91, 92}, {30, 40}});
    AnalysisSettings settings;
    settings.conversion = Conversion::ByHundred;
    SilentHost host;
    const DecisionAnalysis d = analyseDecision(project, settings, {}, host);
    Lines run;
    runLinguistic(project, Conversion::ByHundred, ConsideredChoice::All, allOf(project), host, run);
    ASSERT_EQ(optimalInText(run), (std::vector<int>{1, 2}));
    const DataRemark* remark = remarkOf(d, RemarkKind::DominatedOptimum);
    ASSERT_NE(remark, nullptr);
    EXPECT_EQ(remark->alternatives, std::vector<int>{2});
    // Names the dominating alternatives, here the one that shares the optimum with the flagged
    // alternative.
    EXPECT_EQ(remark->others, std::vector<int>{1});
    EXPECT_TRUE(d.summary[1].dominatedOptimum);
    EXPECT_FALSE(d.summary[0].dominatedOptimum);
    EXPECT_FALSE(d.summary[2].dominatedOptimum);
    // The dominance the remark states, on the preferences the runs read.
    CommonScale scale(project, Conversion::ByHundred);
    for (int c = 1; c <= 2; ++c)
        EXPECT_GE(scale.CommonScalePreference(c, project.AlternativeValue(1, c)),
                  scale.CommonScalePreference(c, project.AlternativeValue(2, c)));
    // Not worse on both criteria and strictly better on one: together with the loop above this is
    // the full condition of dominance.
    EXPECT_GT(scale.CommonScalePreference(1, project.AlternativeValue(1, 1)),
              scale.CommonScalePreference(1, project.AlternativeValue(2, 1)));
}

struct EmptyCase {
    std::string name;
    std::vector<std::vector<int>> raw;
    ConsideredChoice choice;
    bool withPrimaryText;
    EmptyReason reason;
};

class NothingConsidered : public ::testing::TestWithParam<EmptyCase> {};

// Checks that the analysis and the methods' own selection agree on an empty set, and that the
// remark gives the cause. An empty primary text is passed where the case says the primary analysis
// was not run.
TEST_P(NothingConsidered, SaysWhy) {
    Project project;
    rawPreferenceProject(project, GetParam().raw);
    AnalysisSettings settings;
    settings.conversion = Conversion::ByHundred;
    settings.choice = GetParam().choice;
    settings.coefficient = 0.5;
    const Lines primary = GetParam().withPrimaryText ? primaryRun(project, Conversion::ByHundred) : Lines{};
    SilentHost host;
    const DecisionAnalysis d = analyseDecision(project, settings, primary, host);
    EXPECT_TRUE(d.current().considered.empty());
    EXPECT_TRUE(ConsideredAlternatives(project, settings.choice, primary).empty());
    const DataRemark* remark = remarkOf(d, RemarkKind::NothingConsidered);
    ASSERT_NE(remark, nullptr);
    EXPECT_EQ(remark->reason, GetParam().reason);
}

// Each case leaves one cause. In "NoPreferenceOne" the best value is 99, just short of 1; in
// "NoSumOfOne" both sums are 0.5. In "PrimaryAnalysisNotRun" the first alternative has 100 and
// would be in the Pareto set, so the missing text is the reason.
INSTANTIATE_TEST_SUITE_P(
    Choices, NothingConsidered,
    ::testing::Values(EmptyCase{"NoAlternatives", {}, ConsideredChoice::All, true, EmptyReason::NoAlternatives},
                      EmptyCase{"NoPreferenceOne", {{90, 20}, {40, 99}}, ConsideredChoice::Pareto, true, EmptyReason::NoPareto},
                      EmptyCase{"NoSumOfOne", {{30, 20}, {40, 10}}, ConsideredChoice::ParetoAndAverage, true,
                                EmptyReason::NoAverage},
                      EmptyCase{"PrimaryAnalysisNotRun", {{100, 20}, {40, 10}}, ConsideredChoice::Pareto, false,
                                EmptyReason::PrimaryTextEmpty}),
    [](const auto& info) { return info.param.name; });

// The charts' set at any coefficient is the run's, also where the lines tie
// near 0 and the current coefficient's optimum is another set.
TEST(OptimalAtCoefficient, IsTheRunsSetAtEveryCoefficient) {
    // Alternatives 1 to 3 share the maximum 1 and tie at coefficient 0;
    // alternative 4 has the highest minimum and wins from very near 0 on.
    Project project;
    rawPreferenceProject(project, {{100, 0, 30}, {100, 10, 20}, {0, 100, 5}, {99, 60, 90}});
    AnalysisSettings settings;
    settings.conversion = Conversion::ByHundred;
    settings.coefficient = 0.5;
    SilentHost host;
    const DecisionAnalysis d = analyseDecision(project, settings, {}, host);
    ASSERT_FALSE(d.coefficient.intervals.empty());
    // Makes sure the fixture does its job: the set at the low end differs from the current one, so
    // returning the current optimum for every coefficient would fail below.
    EXPECT_NE(d.coefficient.intervals.front().optimal, d.current().hurwiczOptimal);
    EXPECT_EQ(optimalAtCoefficient(d, 0.5), d.current().hurwiczOptimal);
    // 5.5e-17 is just under half the spacing of doubles below 1, so 1 - c still rounds to 1 and
    // the first three tie as at 0; at 1e-15 they separate. At 0.01 the second leads with 0.991
    // against 0.9861 for the fourth, which wins at 0.5 with 0.795 against 0.55.
    for (const double c : {0.0, 1e-300, 5.5e-17, 1e-15, 0.01, 0.5, 0.999, 1.0}) {
        Lines run;
        runHurwicz(project, {Conversion::ByHundred, ConsideredChoice::All, c, false}, allOf(project), host, run);
        EXPECT_EQ(optimalAtCoefficient(d, c), optimalInText(run)) << c;
    }
}

// ---- failures and the host ----------------------------------------------------

TEST(AnalysisFailures, ConversionFailurePropagates) {
    ProjectBuilder b;
    // The value is not a number, so its conversion fails. The exception has to reach the caller;
    // no partial analysis is returned.
    b.continuous("Цена", 50, "x").alternative("Первый", {"абв"});
    SilentHost host;
    EXPECT_THROW(analyseDecision(b.project, {}, {}, host), ConversionError);
}

TEST(AnalysisFailures, FailedLookupsAreReportedOnce) {
    Project project;
    rawPreferenceProject(project, {{10, 20}, {30, 40}});
    // An alternative without value nodes: every lookup of it fails.
    project.alternatives.addRoot(toCp1251("Пустой"));
    RecordingHost host;
    const DecisionAnalysis d = analyseDecision(project, {}, {}, host);
    // One alternative without values times two criteria makes two failed lookups. They are counted
    // once although several conversions are analysed, and the user gets a single message for both.
    EXPECT_EQ(d.failedLookups, 2);
    EXPECT_EQ(host.errors, 1);
    EXPECT_GT(host.eventRounds, 0);
    // The progress must end exactly at the first maximum announced, neither short of it nor
    // beyond. Using at(0) makes the test fail cleanly if no maximum was announced.
    EXPECT_EQ(host.steps, host.maximums.at(0));
}

}  // namespace

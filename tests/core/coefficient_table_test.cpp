// The table "interval of the Hurwicz coefficient -> optimal alternatives"
// against the method itself: at every end of every interval, and at the
// doubles on either side of it, a run names exactly the set the table gives.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "analysis/coefficient_table.h"
#include "analysis/hurwicz.h"
#include "analysis/robustness.h"
#include "method_helpers.h"
#include "hurwicz_run.h"

using namespace qv;
using namespace qv::testing_methods;

namespace {

double before(double x) { return std::nextafter(x, -1.0); }
double after(double x) { return std::nextafter(x, 2.0); }

std::vector<int> runAt(const Project& project, double coefficient) {
    return hurwiczRunNames(project, Conversion::ByHundred, coefficient);
}

const CoefficientInterval& intervalHolding(const std::vector<CoefficientInterval>& intervals, double c) {
    for (const CoefficientInterval& i : intervals)
        if (i.from <= c && c <= i.to) return i;
    ADD_FAILURE() << "no interval holds " << c;
    return intervals.front();
}

std::string describe(const std::vector<CoefficientInterval>& intervals) {
    std::ostringstream out;
    out.precision(17);
    for (const CoefficientInterval& i : intervals) {
        out << "[" << i.from << ", " << i.to << "]" << (i.settled ? "" : " unsettled") << " {";
        for (int k : i.optimal) out << " " << k;
        out << " }\n";
    }
    return out.str();
}

// The intervals cover 0..1 without gaps or overlaps, and neighbours differ.
void expectWellFormed(const std::vector<CoefficientInterval>& intervals) {
    ASSERT_FALSE(intervals.empty());
    EXPECT_EQ(intervals.front().from, 0.0);
    EXPECT_EQ(intervals.back().to, 1.0);
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        EXPECT_LE(intervals[i].from, intervals[i].to);
        if (i == 0) continue;
        EXPECT_EQ(intervals[i].from, after(intervals[i - 1].to)) << describe(intervals);
        EXPECT_TRUE(intervals[i].optimal != intervals[i - 1].optimal || !intervals[i].settled ||
                    !intervals[i - 1].settled)
            << describe(intervals);
    }
}

// At both ends of every interval and their neighbours, `namedAt` gives the
// set of the interval that holds that double.
template <class NamedAt>
void expectEndsMatch(const std::vector<CoefficientInterval>& intervals, NamedAt namedAt) {
    for (const CoefficientInterval& interval : intervals)
        for (const double end : {interval.from, interval.to})
            for (const double c : {before(end), end, after(end)}) {
                if (!(c >= 0.0 && c <= 1.0)) continue;
                const CoefficientInterval& holding = intervalHolding(intervals, c);
                if (!holding.settled) continue;
                EXPECT_EQ(namedAt(c), holding.optimal) << "at " << c << "\n" << describe(intervals);
            }
}

struct Row {
    double from, to;
    std::vector<int> optimal;
};

struct TieCase {
    std::string name;
    std::vector<std::vector<int>> raw;  // raw preferences, read under "/100"
    std::vector<Row> rows;              // the whole table when given
    std::vector<std::pair<double, std::vector<int>>> points;  // the set at some coefficients
};

class CoefficientTableEnds : public ::testing::TestWithParam<TieCase> {};

TEST_P(CoefficientTableEnds, EveryEndIsWhereARunChangesItsAnswer) {
    Project project;
    rawPreferenceProject(project, GetParam().raw);
    AnalysisSettings settings;
    settings.conversion = Conversion::ByHundred;
    settings.coefficient = 0.5;
    SilentHost host;
    const DecisionAnalysis d = analyseDecision(project, settings, {}, host);
    const std::vector<CoefficientInterval>& intervals = d.coefficient.intervals;

    expectWellFormed(intervals);
    for (const CoefficientInterval& i : intervals) EXPECT_TRUE(i.settled) << describe(intervals);
    expectEndsMatch(intervals, [&](double c) { return runAt(project, c); });
    for (const auto& [c, optimal] : GetParam().points) EXPECT_EQ(intervalHolding(intervals, c).optimal, optimal) << c;
    if (GetParam().rows.empty()) return;
    ASSERT_EQ(intervals.size(), GetParam().rows.size()) << describe(intervals);
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        EXPECT_EQ(intervals[i].from, GetParam().rows[i].from) << describe(intervals);
        EXPECT_EQ(intervals[i].to, GetParam().rows[i].to) << describe(intervals);
        EXPECT_EQ(intervals[i].optimal, GetParam().rows[i].optimal) << describe(intervals);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CoefficientTableEnds,
    ::testing::Values(
        // 0.2-0.8 and 0.5-0.5 tie at 0.5 and nowhere else.
        TieCase{"ExactTieAtOneDouble",
                {{20, 80}, {50, 50}},
                {{0.0, before(0.5), {1}}, {0.5, 0.5, {1, 2}}, {after(0.5), 1.0, {2}}}},
        // 0.3-0.7 passes through that tie; just below it the rounded
        // estimates of the first and the third also tie at a few doubles.
        TieCase{"ThreeLinesMeetAtOnePoint",
                {{20, 80}, {50, 50}, {30, 70}},
                {},
                {{0.25, {1}}, {before(0.5), {1}}, {0.5, {1, 2, 3}}, {after(after(0.5)), {2}}, {0.75, {2}}}},
        // Equal minima: the second is optimal only where the rounded
        // estimates meet, at 1 and the double below it.
        TieCase{"OptimalAtTheLastCoefficientsOnly",
                {{50, 90}, {50, 60}},
                {{0.0, before(before(1.0)), {1}}, {before(1.0), 1.0, {1, 2}}}},
        // At 1 every estimate is 0, and a run lists all of them.
        TieCase{"MinimaOfZero", {{0, 60}, {0, 40}, {0, 0}}, {{0.0, before(1.0), {1}}, {1.0, 1.0, {1, 2, 3}}}},
        TieCase{"EveryPreferenceZero", {{0, 0}, {0, 0}}, {{0.0, 1.0, {1, 2}}}},
        // Below 0 from some coefficient on: a run lists none there.
        TieCase{"EstimateFallsBelowZero", {{-20, 30}}, {}, {{0.5, {1}}, {0.7, {}}, {1.0, {}}}},
        TieCase{"NoAlternative", {}, {{0.0, 1.0, {}}}},
        TieCase{"CrossingsOffTheGrid", {{13, 97}, {41, 59}, {29, 83}, {55, 55}, {7, 99}, {33, 71}}, {}}),
    [](const auto& info) { return info.param.name; });

// Many lines on a coarse grid of preferences: exact ties everywhere, lines
// that coincide, crossings at the same coefficient.
TEST(CoefficientTable, ManyLinesWithCoarsePreferences) {
    std::mt19937 random(7);
    std::vector<HurwiczRange> lines;
    for (int k = 0; k < 60; ++k) {
        HurwiczRange r;
        for (int c = 0; c < 3; ++c) r.include(static_cast<double>(static_cast<long double>(random() % 11 * 10) *
                                                                 static_cast<long double>(0.01)));
        lines.push_back(r);
    }
    const auto intervals = coefficientIntervals(lines);
    expectWellFormed(intervals);
    expectEndsMatch(intervals, [&](double c) { return hurwiczOptimalAt(lines, c); });
    // Lines sharing the highest maximum flicker just above 0, where their
    // estimates differ by less than a double's spacing; elsewhere every
    // interval is exact.
    for (const CoefficientInterval& i : intervals)
        if (!i.settled) EXPECT_LT(i.to, 1e-12) << describe(intervals);
}

// Lines one rounding apart cannot be told apart over most coefficients:
// the set a run names flickers between them from double to double. The
// table says so instead of listing every double, and stays exact elsewhere.
TEST(CoefficientTable, LinesWithinRoundingAreReportedAsUnsettled) {
    const std::vector<HurwiczRange> lines = {{0.3, 0.7}, {0.3, std::nextafter(0.7, 1.0)}, {0.1, 0.2}};
    const auto intervals = coefficientIntervals(lines);
    expectWellFormed(intervals);
    EXPECT_TRUE(std::any_of(intervals.begin(), intervals.end(), [](const auto& i) { return !i.settled; }));
    expectEndsMatch(intervals, [&](double c) { return hurwiczOptimalAt(lines, c); });
    for (const CoefficientInterval& i : intervals) {
        if (i.settled) continue;
        for (const double c : {i.from, after(i.from), (i.from + i.to) / 2, before(i.to), i.to})
            for (const int k : hurwiczOptimalAt(lines, c))
                EXPECT_TRUE(std::count(i.optimal.begin(), i.optimal.end(), k)) << "at " << c;
    }
}

// Lines sharing the highest maximum tie at 0, and their rounded estimates
// stay tied until the coefficient times their spread of minima nears half a
// double's spacing at 1 (about 5.5E-17): the first row reaches that far, and
// runs at its last doubles still name its set.
TEST(CoefficientTable, LinesTyingAtZeroKeepTheirSetUntilRunsPartThem) {
    std::vector<HurwiczRange> lines;
    std::vector<int> atTheTop;
    for (int k = 0; k < 40; ++k) {
        const double minimum = static_cast<double>(static_cast<long double>(k % 8 * 10) * static_cast<long double>(0.01));
        const double maximum = k % 3 == 0 ? 0.9 : 1.0;
        lines.push_back({minimum, maximum});
        if (maximum == 1.0) atTheTop.push_back(k);
    }
    const auto intervals = coefficientIntervals(lines);
    expectWellFormed(intervals);
    expectEndsMatch(intervals, [&](double c) { return hurwiczOptimalAt(lines, c); });
    const CoefficientInterval& first = intervals.front();
    ASSERT_TRUE(first.settled);
    EXPECT_EQ(first.optimal, atTheTop);
    EXPECT_GT(first.to, 2e-17) << describe(intervals);
    for (double c = first.to; c > 1e-300; c /= 3)
        EXPECT_EQ(hurwiczOptimalAt(lines, c), atTheTop) << c;
    for (double c = first.to, k = 0; k < 64; ++k, c = before(c)) EXPECT_EQ(hurwiczOptimalAt(lines, c), atTheTop) << c;
    // Past the row the runs part the lines (the next row says how).
    ASSERT_GE(intervals.size(), 2u);
    EXPECT_NE(hurwiczOptimalAt(lines, 1e-15), atTheTop);
}

TEST(CoefficientTable, StandingOfTheCurrentCoefficient) {
    const std::vector<HurwiczRange> lines = {{0.2, 0.8}, {0.5, 0.5}, {0.1, 0.3}};
    const auto intervals = coefficientIntervals(lines);
    const CoefficientStanding s = standingAt(lines, intervals, 0.25);
    EXPECT_EQ(intervals[s.interval].optimal, std::vector<int>{0});
    EXPECT_EQ(s.roomDown, 0.25);
    EXPECT_EQ(s.roomUp, before(0.5) - 0.25);
    EXPECT_EQ(s.optimal, std::vector<int>{0});
    EXPECT_EQ(s.best, hurwiczEstimate(0.25, 0.2, 0.8));
    EXPECT_EQ(s.runnerUp, 0.5);
    EXPECT_EQ(s.lead, hurwiczEstimate(0.25, 0.2, 0.8) - 0.5);

    const CoefficientStanding tie = standingAt(lines, intervals, 0.5);
    EXPECT_EQ(tie.roomDown, 0.0);
    EXPECT_EQ(tie.roomUp, 0.0);
    EXPECT_EQ(tie.optimal, (std::vector<int>{0, 1}));
    EXPECT_EQ(tie.runnerUp, hurwiczEstimate(0.5, 0.1, 0.3));
}

}  // namespace

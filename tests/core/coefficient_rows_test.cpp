// The coefficient table as a person reads it (change points that only
// rounding separates folded) against real runs of the Hurwicz method: at
// coefficients sampled inside every row, outside the stretches where the
// row itself says rounding names more, a run names exactly the row's set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "../../bench/generated_project.h"
#include "analysis/coefficient_table.h"
#include "analysis/hurwicz.h"
#include "analysis/robustness.h"
#include "method_helpers.h"
#include "param_name.h"
#include "hurwicz_run.h"

using namespace qv;
using namespace qv::testing_methods;

namespace {

std::string describe(const std::vector<CoefficientRow>& rows) {
    std::ostringstream out;
    out.precision(17);
    for (const CoefficientRow& r : rows) {
        out << (r.tie ? "tie " : "") << (r.settled ? "" : "unsettled ") << "[" << r.from << ", " << r.to << "] shown "
            << (r.lowerOpen ? "(" : "[") << r.lower << ", " << r.upper << (r.upperOpen ? ")" : "]") << " {";
        for (const int k : r.optimal) out << " " << k;
        out << " }";
        for (const RoundingStretch& s : r.rounding) out << " rounding [" << s.from << ", " << s.to << "] +" << s.extra.size();
        out << "\n";
    }
    return out.str();
}

bool inRounding(const CoefficientRow& row, double c) {
    return std::any_of(row.rounding.begin(), row.rounding.end(),
                       [&](const RoundingStretch& s) { return s.from <= c && c <= s.to; });
}

struct RowsCase {
    std::string name;
    std::function<void(ProjectBuilder&)> build;
    Conversion conversion = Conversion::ByHundred;
    // Expected: the number of rows, and of tie points among them (-1: any).
    int rows = -1;
    int ties = -1;
};

void colourAndPrice(ProjectBuilder& b) {
    b.discrete("Цвет", 50, {{"Красный", 100}, {"Синий", 40}, {"Белый", 0}})
        .continuous("Цена", 100, "x")
        .alternative("Первая", {"Синий", "95"})
        .alternative("Вторая", {"Красный", "95"})
        .alternative("Третья", {"Белый", "10"});
}

std::function<void(ProjectBuilder&)> raw(std::vector<std::vector<int>> preferences) {
    return [preferences](ProjectBuilder& b) { rawPreferenceProject(b.project, preferences); };
}

class CoefficientRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(CoefficientRows, EveryRowSaysWhatRunsInsideItName) {
    const RowsCase& c = GetParam();
    ProjectBuilder builder;
    c.build(builder);
    const Project& project = builder.project;
    AnalysisSettings settings;
    settings.conversion = c.conversion;
    settings.coefficient = 0.3;
    SilentHost host;
    const DecisionAnalysis d = analyseDecision(project, settings, {}, host);
    const std::vector<CoefficientRow>& rows = d.coefficient.rows;
    ASSERT_FALSE(rows.empty());
    const std::string all = describe(rows);

    // Whole, in order, no neighbours alike, nothing narrower than the
    // tolerance but a tie point.
    EXPECT_EQ(rows.front().from, 0.0) << all;
    EXPECT_EQ(rows.back().to, 1.0) << all;
    int ties = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const CoefficientRow& r = rows[k];
        EXPECT_LE(r.from, r.to) << all;
        if (k > 0) {
            EXPECT_EQ(r.from, std::nextafter(rows[k - 1].to, 2.0)) << all;
            EXPECT_NE(r.optimal, rows[k - 1].optimal) << all;
        }
        if (r.tie) {
            ++ties;
            EXPECT_EQ(r.lower, r.upper) << all;
            EXPECT_LT(r.to - r.from, kFoldTolerance) << all;
        } else {
            EXPECT_GE(r.upper - r.lower, kFoldTolerance) << all;
        }
        for (const RoundingStretch& s : r.rounding) {
            EXPECT_LT(s.to - s.from, kFoldTolerance) << all;
            for (const int extra : s.extra) {
                EXPECT_FALSE(std::binary_search(r.optimal.begin(), r.optimal.end(), extra));
            }
        }
    }
    if (c.rows >= 0) {
        EXPECT_EQ(static_cast<int>(rows.size()), c.rows) << all;
    }
    if (c.ties >= 0) {
        EXPECT_EQ(ties, c.ties) << all;
    }

    // Real runs at the ends and inside every row.
    std::mt19937_64 random(11);
    int runs = 0;
    const bool large = project.AlternativesCount() > 100;
    for (const CoefficientRow& r : rows) {
        std::vector<double> samples{r.from, r.to, r.from + (r.to - r.from) / 2};
        std::uniform_real_distribution<double> inside(r.from, r.to);
        for (int k = 0; k < 6; ++k) samples.push_back(inside(random));
        for (const double at : samples) {
            if (inRounding(r, at) || r.tie) continue;
            const std::vector<int> named = large && runs >= 12 ? optimalAtCoefficient(d, at)
                                                               : hurwiczRunNames(project, c.conversion, at);
            ++runs;
            if (r.settled) {
                EXPECT_EQ(named, r.optimal) << "at " << at << "\n" << all;
            } else {
                for (const int k : named) {
                    EXPECT_TRUE(std::binary_search(r.optimal.begin(), r.optimal.end(), k)) << at;
                }
            }
        }
        // A tie point's set is what the lines share where they meet: a run
        // at it names a part of it.
        if (r.tie) {
            for (const int k : optimalAtCoefficient(d, r.lower)) {
                EXPECT_TRUE(std::binary_search(r.optimal.begin(), r.optimal.end(), k)) << r.lower << "\n" << all;
            }
        }
        // Inside a rounding stretch a run names the row's set or some of the
        // alternatives the row names beside it.
        for (const RoundingStretch& s : r.rounding) {
            for (const double at : {s.from, s.to}) {
                for (const int k : optimalAtCoefficient(d, at)) {
                    EXPECT_TRUE(std::binary_search(r.optimal.begin(), r.optimal.end(), k) ||
                                std::binary_search(s.extra.begin(), s.extra.end(), k))
                        << at << "\n" << all;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Projects, CoefficientRows,
    ::testing::Values(
        // Вторая (1; 1) is on top for every coefficient above 0; at 0
        // Первая's maximum 1 ties with it. Rounding keeps them tied a few
        // doubles further: one tie point and one row, not the same set twice.
        RowsCase{"ColourAndPriceTiesAtZeroOnly", colourAndPrice, Conversion::MinMax, 2, 1},
        RowsCase{"ExactTieAtOneDouble", raw({{20, 80}, {50, 50}}), Conversion::ByHundred, 3, 1},
        // Three lines through one point: doubles around it name now two,
        // now three of them; read as two intervals and one tie.
        RowsCase{"ThreeLinesMeetAtOnePoint", raw({{20, 80}, {50, 50}, {30, 70}}), Conversion::ByHundred, 3, 1},
        RowsCase{"OptimalAtTheLastCoefficientsOnly", raw({{50, 90}, {50, 60}}), Conversion::ByHundred, 2, 1},
        RowsCase{"MinimaOfZero", raw({{0, 60}, {0, 40}, {0, 0}}), Conversion::ByHundred, 2, 1},
        RowsCase{"EveryPreferenceZero", raw({{0, 0}, {0, 0}}), Conversion::ByHundred, 1, 0},
        RowsCase{"EstimateFallsBelowZero", raw({{-20, 30}}), Conversion::ByHundred, 2, 0},
        RowsCase{"CrossingsOffTheGrid", raw({{13, 97}, {41, 59}, {29, 83}, {55, 55}, {7, 99}, {33, 71}}),
                 Conversion::ByHundred},
        RowsCase{"ManyTiesOnACoarseGrid",
                 raw({{10, 90, 40}, {90, 10, 40}, {50, 50, 50}, {30, 70, 60}, {70, 30, 60}, {0, 100, 0}, {100, 0, 0}}),
                 Conversion::ByHundred},
        RowsCase{"GeneratedTwoThousandByForty", [](ProjectBuilder& b) { bench::generate(b.project); }, Conversion::MinMax}),
    [](const auto& info) { return qvtest::paramName(info.param.name, info.index); });

// 2,000 x 40: lines sharing the maximum 1 tie at 0 and stay within
// rounding of each other for a few 1E-12; past that one alternative is on
// top alone. The table reads: the tie at 0, then that one up to 1, with a
// note naming those the runs add by rounding near 0.
TEST(CoefficientRows, LargeProjectTieAtZeroThenOneOptimumToOne) {
    Project project;
    bench::generate(project);
    AnalysisSettings settings;
    settings.conversion = Conversion::MinMax;
    settings.coefficient = 0.5;
    SilentHost host;
    const DecisionAnalysis d = analyseDecision(project, settings, {}, host);
    const std::vector<CoefficientRow>& rows = d.coefficient.rows;
    ASSERT_GE(rows.size(), 2u) << describe(rows);
    EXPECT_TRUE(rows.front().tie) << describe(rows);
    EXPECT_EQ(rows.front().optimal, optimalAtCoefficient(d, 0.0));
    const CoefficientRow& rest = rows[1];
    EXPECT_EQ(rest.upper, 1.0) << describe(rows);
    EXPECT_EQ(rest.lower, 0.0);
    EXPECT_TRUE(rest.lowerOpen);
    ASSERT_EQ(rest.optimal.size(), 1u);
    EXPECT_EQ(rest.optimal, optimalAtCoefficient(d, 1e-12));
    EXPECT_EQ(rest.optimal, optimalAtCoefficient(d, 0.5));
    EXPECT_FALSE(rest.rounding.empty());
}

}  // namespace

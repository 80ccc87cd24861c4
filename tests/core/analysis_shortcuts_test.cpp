// The decision analysis passes over work whose result cannot matter: the
// dominance search reads only the rows that may dominate, the importance
// what-if computes only the alternatives that may be optimal. Here both
// against plain computations written out in full, on generated tables with
// ties, equal rows, signed zeros, infinities and not-a-number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/importance_whatif.h"
#include "analysis/optimum.h"
#include "analysis/robustness.h"

using namespace qv;

namespace {

// Checks two shortcuts of the decision analysis against slow reference computations. Generated
// tables with fixed seeds go into firstDominators, whose answer must equal a walk over every pair
// of listed rows, and into an ImportanceWhatIf, whose stability, nearest winning importance and
// contenders are compared with the optimal set taken from all estimates at each importance tried.
// Both halves draw their values from the same generator and run as parameterized suites, one case
// per table. The references go through every pair or every estimate, so a shortcut that drops a
// row or alternative that matters shows up as a difference.
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values on a few levels of a quality each row has, so that rows dominate
// each other often, tie often and are often equal on a criterion (one
// level: every value 0.5); `extra` are mixed in here and there.
std::vector<double> generatedValues(int rows, int columns, int levels, const std::vector<double>& extra,
                                    unsigned seed) {
    // A fixed seed gives the same table on every run, so a failing case can be repeated. Adding or
    // removing a draw below changes all the values that follow it.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    for (int r = 0; r < rows; ++r) {
        const double quality = unit(random);
        for (int c = 0; c < columns; ++c) {
            // The noise moves a value at most 0.175 from its row's quality. A row of quality 0.9
            // therefore stays at or above 0.725 and beats a row of quality 0.5 on every criterion
            // before rounding to levels.
            const double v = std::clamp(quality + 0.35 * (unit(random) - 0.5), 0.0, 1.0);
            // Rounds down to a multiple of 1/levels: with 3 levels 0.7 becomes floor(2.1)/3, about
            // 0.667. A value clamped to 1.0 stays 1.0, so 3 levels can give four different values.
            values.push_back(levels > 1 ? std::floor(v * levels) / levels : 0.5);
            // About one value in seven is replaced. With `extra` empty the test stops before
            // drawing, which also keeps the modulo by its size away from zero.
            if (!extra.empty() && random() % 7 == 0) values.back() = extra[random() % extra.size()];
        }
    }
    return values;
}

// ---- dominance ---------------------------------------------------------------

enum class Listing { All, EveryOtherBackwards, WithRepeats };

struct DominanceTable {
    std::string name;
    int rows;
    int columns;
    int levels;
    std::vector<double> extra;
    // How the row numbers are handed to the search: all in order, every second one in descending
    // order, or all with some listed again.
    Listing listing;
};

class DominanceShortcut : public ::testing::TestWithParam<DominanceTable> {};

// The expected answer is worked out from the definition: another listed row dominates if it is
// nowhere lower and somewhere higher. Of several dominators the one that comes first in the
// listing counts, not the one with the lowest row number.
TEST_P(DominanceShortcut, FindsTheFirstDominatorAWalkOverEveryPairFinds) {
    const DominanceTable& t = GetParam();
    PreferenceTable table;
    table.rows = t.rows;
    table.columns = t.columns;
    table.values = generatedValues(t.rows, t.columns, t.levels, t.extra, static_cast<unsigned>(t.rows * 31 + t.columns));
    std::vector<int> rows;
    for (int r = 0; r < t.rows; ++r) {
        if (t.listing == Listing::EveryOtherBackwards) {
            // Inserting at the front reverses the order: five rows give 4, 2, 0. This tells apart
            // a search that follows the listing from one that follows the table.
            if (r % 2 == 0) rows.insert(rows.begin(), r);
        } else {
            rows.push_back(r);
            // Row r / 2 has been listed before, or is r itself when r is 0. The listing begins 0,
            // 0, 1, 2, 3, 4, 5, 2.
            if (t.listing == Listing::WithRepeats && r % 5 == 0) rows.push_back(r / 2);
        }
    }
    // One entry per place in the listing, holding the dominator's row number, or -1 where there is
    // none.
    std::vector<int> expected(rows.size(), -1);
    std::size_t dominated = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows.size() && expected[i] < 0; ++j) {
            // Only the same place is skipped. A row listed twice is compared with its own copy,
            // but equal values never set `better`, so it doesn't dominate itself.
            if (j == i) continue;
            bool atLeast = true, better = false;
            for (int c = 0; c < t.columns; ++c) {
                const double other = table.at(rows[j], c), mine = table.at(rows[i], c);
                // Zeros of either sign compare equal, so 0.0 against -0.0 neither spoils `atLeast`
                // nor, in the next line, sets `better`.
                atLeast = atLeast && !(other < mine);
                better = better || other > mine;
            }
            if (atLeast && better) {
                expected[i] = rows[j];
                ++dominated;
            }
        }
    EXPECT_EQ(firstDominators(table, rows), expected);
    // The tables are made so that the search has something to find.
    if (t.rows > 1 && t.levels > 1) {
        // One row has no rival, and with one level all values are 0.5, so those tables are left
        // out of this check.
        EXPECT_GT(dominated, 0u);
    }
}

// Each table's name becomes the last part of its test name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, DominanceShortcut,
    ::testing::Values(
        // Large enough to share the pool.
        DominanceTable{"FortyCriteriaOnThreeLevels", 1200, 40, 3, {}, Listing::All},
        DominanceTable{"FortyCriteriaFine", 900, 40, 1000, {}, Listing::EveryOtherBackwards},
        // Fewer digest bits per criterion, and criteria beyond the digest.
        DominanceTable{"FiftyCriteria", 400, 50, 4, {}, Listing::All},
        DominanceTable{"HundredFortyCriteria", 300, 140, 2, {}, Listing::All},
        DominanceTable{"OneCriterion", 500, 1, 20, {}, Listing::All},
        // More distinct values on a criterion than are ranked by a table.
        DominanceTable{"ThousandsOfDistinctValues", 6000, 2, 1000000, {0.0, -0.0}, Listing::All},
        DominanceTable{"SignedZeros", 400, 6, 3, {0.0, -0.0}, Listing::All},
        DominanceTable{"Infinities", 400, 5, 4, {kInf, -kInf}, Listing::EveryOtherBackwards},
        DominanceTable{"OutsideTheScale", 400, 5, 4, {-3.0, 2.5, 1e300, -1e-300}, Listing::All},
        DominanceTable{"RowsListedTwice", 400, 4, 3, {}, Listing::WithRepeats},
        DominanceTable{"EqualRows", 200, 8, 1, {}, Listing::All},
        DominanceTable{"OneRow", 1, 3, 5, {}, Listing::All}),
    [](const auto& info) { return info.param.name; });

// An empty listing must give an empty answer, even for a table that has columns but no values
// filled in.
TEST(DominanceShortcut, NoRowsNoDominators) {
    PreferenceTable table;
    table.columns = 3;
    EXPECT_TRUE(firstDominators(table, {}).empty());
}

// ---- importance what-if -----------------------------------------------------------

struct WhatIfTable {
    std::string name;
    int alternatives;
    int criteria;
    int levels;
    std::vector<double> extra;
    std::vector<int> importances;  // cycled over the criteria
    double coefficient;
};

// The optimal set a run names with criterion c at importance v, from every
// estimate.
std::vector<int> plainOptimal(const ImportanceWhatIf& whatIf, int c, int v) {
    // Goes through the estimates of all alternatives, without the contenders, so the tests below
    // have a reference that doesn't depend on the narrowing they check.
    return positionsOfBest(whatIf.estimatesWith(c, v));
}

// Builds the what-if from the table before each test. The three tests below run on every table, so
// a new table has to suit all of them.
class ImportanceShortcut : public ::testing::TestWithParam<WhatIfTable> {
protected:
    void SetUp() override {
        const WhatIfTable& t = GetParam();
        std::vector<int> importances;
        for (int c = 0; c < t.criteria; ++c)
            importances.push_back(t.importances[static_cast<std::size_t>(c) % t.importances.size()]);
        whatIf = ImportanceWhatIf(
            generatedValues(t.alternatives, t.criteria, t.levels, t.extra, static_cast<unsigned>(t.alternatives + 7 * t.criteria)),
            t.criteria, importances, t.coefficient);
    }
    ImportanceWhatIf whatIf;
};

// Tries every importance of each criterion in turn, the others staying as they are, and rebuilds
// from the plain sets what the stability reports.
TEST_P(ImportanceShortcut, StabilityNamesThePlainOptimalSetAtEveryImportance) {
    SilentHost host;
    const ImportanceStability stability = importanceStability(whatIf, host);
    ASSERT_EQ(stability.criteria.size(), static_cast<std::size_t>(whatIf.criteria()));
    if (whatIf.criteria() > 0) {
        // Setting criterion 0 to the importance it already has changes nothing, so this is the
        // optimal set of the present importances.
        EXPECT_EQ(stability.currentSet, plainOptimal(whatIf, 0, whatIf.importances()[0]));
    }
    for (int c = 0; c < whatIf.criteria(); ++c) {
        const CriterionStability& s = stability.criteria[static_cast<std::size_t>(c)];
        std::optional<int> smallest;
        for (int v = 0; v < kImportanceSteps; ++v) {
            const std::vector<int> plain = plainOptimal(whatIf, c, v);
            const auto at = static_cast<std::size_t>(v);
            // The sets are stored apart from the importances: setAt gives, for an importance, the
            // index of its set in `sets`.
            ASSERT_EQ(s.sets[static_cast<std::size_t>(s.setAt[at])], plain) << "criterion " << c << " at " << v;
            EXPECT_EQ(s.same[at], plain == stability.currentSet) << "criterion " << c << " at " << v;
            if (plain != stability.currentSet) {
                // The distance is counted from the criterion's own importance, which may lie
                // outside the scale: from -20 the importance 0 is a change of 20.
                const int change = std::abs(v - s.importance);
                if (!smallest || change < *smallest) smallest = change;
            }
        }
        // Both sides are empty when no importance tried gives another set.
        EXPECT_EQ(s.smallestChange, smallest) << "criterion " << c;
    }
}

// Looks outward from the current importance for the nearest one at which the alternative is in the
// optimal set, and expects the same importance, distance and set from importanceToWin.
TEST_P(ImportanceShortcut, NearestWinningImportanceIsThePlainOne) {
    // Samples the alternatives to save time: 1500 of them give a step of 60 and 25 positions. The
    // max keeps the step at 1 when there are fewer than 25.
    for (int position = 0; position < whatIf.alternatives(); position += std::max(1, whatIf.alternatives() / 25)) {
        const auto wins = importanceToWin(whatIf, position);
        ASSERT_EQ(wins.size(), static_cast<std::size_t>(whatIf.criteria()));
        for (int c = 0; c < whatIf.criteria(); ++c) {
            SCOPED_TRACE("alternative " + std::to_string(position) + ", criterion " + std::to_string(c));
            const int current = whatIf.importances()[static_cast<std::size_t>(c)];
            std::optional<ImportanceToWin> plain;
            // The bound lets the search cover 0 to 100 from any start: from -20 the importance 100
            // is reached at a change of 120, from 150 the importance 0 at 150.
            for (int change = 0; change <= 100 + std::abs(current) && !plain; ++change)
                for (const int v : {current - change, current + change}) {
                    // The lower importance is tried first, so of two equally near ones it wins:
                    // from 40, 35 comes before 45. Testing `plain` here keeps the second from
                    // replacing it.
                    if (v < 0 || v > 100 || plain) continue;
                    const std::vector<int> set = plainOptimal(whatIf, c, v);
                    if (std::find(set.begin(), set.end(), position) != set.end()) plain = ImportanceToWin{c, v, change, set};
                }
            const auto& win = wins[static_cast<std::size_t>(c)];
            ASSERT_EQ(win.has_value(), plain.has_value());
            if (!win) continue;
            EXPECT_EQ(win->importance, plain->importance);
            EXPECT_EQ(win->change, plain->change);
            EXPECT_EQ(win->optimal, plain->optimal);
        }
    }
}

// Contenders are the alternatives still computed when one criterion's importance varies. Leaving
// one out is right only if it misses the best at every importance, so all estimates are checked
// against the sets, the floor and the bounds.
TEST_P(ImportanceShortcut, ContendersLeaveOutOnlyAlternativesBelowTheBest) {
    for (int c = 0; c < whatIf.criteria(); ++c) {
        const ImportanceWhatIf::Contenders contenders = whatIf.contenders(c);
        std::vector<char> kept(static_cast<std::size_t>(whatIf.alternatives()), 0);
        for (const int k : contenders.moving) kept[static_cast<std::size_t>(k)] = 1;
        for (const int k : contenders.steady) kept[static_cast<std::size_t>(k)] = 1;
        for (int v = 0; v < kImportanceSteps; ++v) {
            const std::vector<double> estimates = whatIf.estimatesWith(c, v);
            const double best = bestFromZero(estimates);
            for (int k = 0; k < whatIf.alternatives(); ++k)
                if (!kept[static_cast<std::size_t>(k)]) {
                    // Written as a negated comparison so that a not-a-number estimate, which is
                    // never at or above the best, may be left out too.
                    ASSERT_FALSE(estimates[static_cast<std::size_t>(k)] >= best) << "alternative " << k << ", " << c << " at " << v;
                }
            // The floor is a value the best reaches at least.
            ASSERT_FALSE(contenders.floor[static_cast<std::size_t>(v)] > best) << c << " at " << v;
            for (std::size_t m = 0; m < contenders.moving.size(); ++m) {
                // Bounds run parallel to `moving`: entry m belongs to the alternative moving[m].
                const auto& b = contenders.bounds[m];
                const double e = estimates[static_cast<std::size_t>(contenders.moving[m])];
                // Between quietFrom and quietTo, both included, the estimate must keep to the
                // `quiet` bound; at other importances `peak` limits it.
                const bool quiet = b.quietFrom <= v && v <= b.quietTo;
                if (!std::isnan(e)) {
                    ASSERT_FALSE(e > (quiet ? b.quiet : b.peak)) << c << " at " << v;
                }
            }
            for (const int k : contenders.steady)
                ASSERT_EQ(estimates[static_cast<std::size_t>(k)], contenders.steadyEstimate) << c << " at " << v;
        }
    }
}

// The coefficients include both ends, 0 and 1, and 1.5 beyond them; the importances include -20
// and 150.
INSTANTIATE_TEST_SUITE_P(
    Tables, ImportanceShortcut,
    ::testing::Values(
        WhatIfTable{"CoarseValues", 300, 6, 4, {}, {100, 40, 0, 75}, 0.3},
        WhatIfTable{"FineValues", 400, 5, 1000, {}, {55, 90, 10}, 0.6},
        // Large enough to share the pool.
        WhatIfTable{"ManyAlternatives", 1500, 4, 50, {}, {30, 100, 65, 5}, 0.3},
        WhatIfTable{"EqualRows", 120, 4, 1, {}, {50, 20}, 0.4},
        WhatIfTable{"SignedZeros", 250, 5, 3, {0.0, -0.0}, {100, 0, 60}, 0.5},
        WhatIfTable{"NegativePreferences", 250, 5, 6, {-0.4, -1.0, -0.05}, {80, 25, 100}, 0.3},
        WhatIfTable{"AboveOne", 250, 4, 5, {1.5, 3.0, 100.0}, {100, 45}, 0.7},
        WhatIfTable{"Infinities", 200, 4, 4, {kInf, -kInf}, {100, 50, 0}, 0.3},
        WhatIfTable{"NotANumber", 200, 4, 4, {kNaN}, {70, 30}, 0.3},
        WhatIfTable{"CoefficientZero", 250, 5, 5, {}, {90, 35, 60}, 0.0},
        WhatIfTable{"CoefficientOne", 250, 5, 5, {}, {90, 35, 60}, 1.0},
        WhatIfTable{"CoefficientOutsideZeroToOne", 200, 4, 5, {}, {90, 35}, 1.5},
        WhatIfTable{"ImportancesOutsideTheScale", 250, 4, 5, {}, {-20, 150, 100, 0}, 0.3},
        WhatIfTable{"OneCriterion", 300, 1, 8, {}, {40}, 0.3},
        WhatIfTable{"OneAlternative", 1, 5, 5, {}, {40, 100}, 0.3}),
    [](const auto& info) { return info.param.name; });

}  // namespace

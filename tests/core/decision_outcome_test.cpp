// The facts of the decision report's outcome paragraph against hand-checked
// projects: what each method run names, whether they agree, how far the
// coefficient and the importances may move, and the conversions.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/decision_outcome.h"
#include "analysis/robustness.h"
#include "method_helpers.h"

using namespace qv;
using namespace qv::testing_methods;

namespace {

// Common-scale preferences under (П - Мин)/(Макс - Мин):
//   Первая (0,4; 1), Вторая (1; 1), Третья (0; 0).
// Sums 1,4; 2; 0. Pareto set {1, 2}; Вторая is optimal on every criterion.
// Hurwicz at 0,3: 0,82; 1; 0. Divided by the highest value the same;
// divided by 100 the prices become 0,95; 0,95; 0,1.
void threeAlternatives(ProjectBuilder& b) {
    b.discrete("Цвет", 50, {{"Красный", 100}, {"Синий", 40}, {"Белый", 0}})
        .continuous("Цена", 100, "x")
        .alternative("Первая", {"Синий", "95"})
        .alternative("Вторая", {"Красный", "95"})
        .alternative("Третья", {"Белый", "10"});
}

// The analysis of the page with all alternatives considered.
DecisionAnalysis analyse(const Project& project, std::optional<double> coefficient, bool useImportance) {
    AnalysisSettings settings;
    settings.coefficient = coefficient;
    settings.useImportance = useImportance;
    SilentHost host;
    return analyseDecision(project, settings, {}, host);
}

}  // namespace

TEST(DecisionOutcome, EveryMethodRunNamesTheAlternativeOptimalOnEveryCriterion) {
    ProjectBuilder b;
    threeAlternatives(b);
    const DecisionAnalysis analysis = analyse(b.project, 0.3, false);
    const DecisionOutcome outcome = decisionOutcome(analysis, {true, true, true});
    EXPECT_EQ(outcome.optimal[0], std::vector<int>{2});
    EXPECT_EQ(outcome.optimal[1], std::vector<int>{2});
    EXPECT_EQ(outcome.optimal[2], std::vector<int>{2});
    EXPECT_EQ(outcome.naming.size(), 3u);
    EXPECT_TRUE(outcome.agree);
    // Вторая's line (1 at both ends) stays on top; at 0 Первая's maximum of
    // 1 ties with it, so the interval starts just after 0.
    ASSERT_TRUE(outcome.interval);
    EXPECT_GT(outcome.interval->from, 0.0);
    EXPECT_LT(outcome.interval->from, 1e-12);
    EXPECT_EQ(outcome.interval->to, 1.0);
    EXPECT_EQ(outcome.interval->optimal, std::vector<int>{2});
    EXPECT_FALSE(outcome.importanceTried);  // importance not used
    // Divided by 100, Вторая's price gives 0,95: no alternative is optimal on
    // every criterion, so the primary analysis names none there.
    EXPECT_EQ(outcome.differing, std::vector<Conversion>{Conversion::ByHundred});
    EXPECT_TRUE(decisionOutcome(analysis, {false, true, true}).holdsUnderAllConversions());
}

TEST(DecisionOutcome, MethodsNotRunSayNothing) {
    ProjectBuilder b;
    threeAlternatives(b);
    const DecisionAnalysis analysis = analyse(b.project, 0.3, true);
    const DecisionOutcome outcome = decisionOutcome(analysis, {true, false, false});
    EXPECT_EQ(outcome.naming, std::vector<Method>{Method::Primary});
    EXPECT_TRUE(outcome.optimal[1].empty());
    EXPECT_TRUE(outcome.optimal[2].empty());
    EXPECT_FALSE(outcome.interval);
    EXPECT_FALSE(outcome.importanceTried);
    EXPECT_TRUE(outcome.agree);
}

// Two alternatives that trade places: А1 (100, 0), А2 (40, 50) as raw
// preferences of two criteria with the function x.
//   (П - Мин)/(Макс - Мин): А1 (1; 0), А2 (0; 1) -- equal lines, both optimal;
//   П/100: А1 (1; 0) at 0,5 -> 0,5; А2 (0,4; 0,5) -> 0,45: А1 alone.
// The Hurwicz method then names another set under another conversion.
TEST(DecisionOutcome, ConversionThatNamesAnotherSetIsListed) {
    Project project;
    rawPreferenceProject(project, {{100, 0}, {40, 50}});
    const DecisionAnalysis analysis = analyse(project, 0.5, false);
    const DecisionOutcome outcome = decisionOutcome(analysis, {false, true, false});
    EXPECT_EQ(outcome.optimal[1], (std::vector<int>{1, 2}));
    ASSERT_FALSE(outcome.holdsUnderAllConversions());
    EXPECT_NE(std::find(outcome.differing.begin(), outcome.differing.end(), Conversion::ByHundred),
              outcome.differing.end());
    // A method not run cannot make the choice depend on the conversion.
    EXPECT_TRUE(decisionOutcome(analysis, {false, false, false}).holdsUnderAllConversions());
}

// With importance the shifts are the analysis's smallest changes, smallest first.
TEST(DecisionOutcome, ImportanceShiftsFollowTheStabilityOfEachCriterion) {
    Project project;
    rawPreferenceProject(project, {{100, 0, 30}, {40, 50, 60}, {0, 100, 20}});
    const DecisionAnalysis analysis = analyse(project, 0.5, true);
    ASSERT_TRUE(analysis.importance);
    const DecisionOutcome outcome = decisionOutcome(analysis, {false, true, false});
    EXPECT_TRUE(outcome.importanceTried);
    std::size_t changing = 0;
    for (const CriterionStability& s : analysis.importance->criteria) changing += s.smallestChange ? 1 : 0;
    ASSERT_EQ(outcome.shifts.size(), changing);
    for (std::size_t k = 0; k < outcome.shifts.size(); ++k) {
        const ImportanceShift& shift = outcome.shifts[k];
        const CriterionStability& s = analysis.importance->criteria[static_cast<std::size_t>(shift.criterion - 1)];
        EXPECT_EQ(shift.change, *s.smallestChange);
        EXPECT_EQ(shift.importance, 100);
        if (k > 0) {
            EXPECT_LE(outcome.shifts[k - 1].change, shift.change);
        }
    }
}

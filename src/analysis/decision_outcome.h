// The outcome of a decision in plain facts, for the decision report's
// opening paragraph: which alternatives the methods that were run name as
// optimal, whether they agree, and how firm that is. Every fact is read off
// the decision analysis, which computes what the runs computed.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "analysis/robustness.h"

namespace qv {

// The methods whose completion marks are set.
struct MethodsRun {
    bool primary = false;
    bool hurwicz = false;
    bool linguistic = false;
    bool any() const { return primary || hurwicz || linguistic; }
    bool ran(Method m) const {
        return m == Method::Primary ? primary : m == Method::Hurwicz ? hurwicz : linguistic;
    }
};

// A criterion whose importance, moved by `change` (the smallest such move to
// an integer from 0 to 100), changes the Hurwicz method's optimal set.
struct ImportanceShift {
    int criterion = 0;  // 1-based
    int importance = 0;  // as it is now
    int change = 0;
};

struct DecisionOutcome {
    MethodsRun run;
    // Per method (by static_cast<int>(Method)), for the methods run: the
    // ordinals it names optimal under the current conversion. The primary
    // analysis names at most one: the alternative optimal on every criterion.
    std::array<std::vector<int>, kMethodCount> optimal;
    // The methods run that name at least one alternative.
    std::vector<Method> naming;
    // Whether all of them name the same set (true for fewer than two).
    bool agree = true;
    // For two or more naming methods: the alternatives every one of them
    // names (ascending); empty when they share none.
    std::vector<int> shared;
    // The methods run that name no alternative, and those not run.
    std::vector<Method> namingNone;
    std::vector<Method> notRun;

    // With the Hurwicz method run: the row of the folded coefficient table
    // holding the current coefficient (sets as ordinals), and whether the
    // run there names what the row names (false: at a tie point, in a
    // stretch where rounding names more, or among lines within rounding).
    std::optional<CoefficientRow> interval;
    std::optional<double> coefficient;
    bool runAsRow = true;

    // With the Hurwicz method run with importance: whether the importances
    // were tried, and the criteria whose importance changes the optimal set,
    // the smallest change first (criteria order on a tie).
    bool importanceTried = false;
    std::vector<ImportanceShift> shifts;

    // The conversions, other than the current one, under which a method run
    // names another set; none: the choice holds under all three.
    std::vector<Conversion> differing;
    bool holdsUnderAllConversions() const { return differing.empty(); }
};

DecisionOutcome decisionOutcome(const DecisionAnalysis& analysis, const MethodsRun& run);

}  // namespace qv

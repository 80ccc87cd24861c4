/*
 * Condenses a finished decision analysis into the facts a report states, forming no estimates of
 * its own. One pass collects the set each run method names, and a second compares those sets, so
 * it must come after the first. The later blocks copy the coefficient's interval, gather
 * importance shifts and scan the other conversions.
 */
#include "analysis/decision_outcome.h"

#include <algorithm>

namespace qv {

DecisionOutcome decisionOutcome(const DecisionAnalysis& analysis, const MethodsRun& run) {
    DecisionOutcome outcome;
    outcome.run = run;
    const ConversionOutcome& now = analysis.current();
    const int current = indexOf(analysis.settings.conversion);

    const std::array<Method, kMethodCount> methods{Method::Primary, Method::Hurwicz, Method::Linguistic};
    for (const Method m : methods) {
        if (!run.ran(m)) continue;
        std::vector<int>& named = outcome.optimal[static_cast<std::size_t>(m)];
        if (m == Method::Primary) {
            if (now.namedParetoOptimal > 0) named.push_back(now.namedParetoOptimal);
        } else {
            named = m == Method::Hurwicz ? now.hurwiczOptimal : now.linguisticOptimal;
        }
        // A run method with an empty set stays out of `naming`, so it cannot count as
        // disagreement.
        if (!named.empty()) outcome.naming.push_back(m);
    }
    // Comparing with the first set is enough, as equality carries over; with `naming` empty the
    // body, and so front(), is never reached. Vectors compare in order: {1, 3} differs from {3,
    // 1}.
    for (const Method m : outcome.naming)
        if (outcome.optimal[static_cast<std::size_t>(m)] != outcome.optimal[static_cast<std::size_t>(outcome.naming.front())])
            outcome.agree = false;

    if (run.hurwicz && analysis.coefficient.current &&
        analysis.coefficient.current->interval < analysis.coefficient.intervals.size()) {
        // The analysis maps the intervals' positions to ordinals already.
        outcome.interval = analysis.coefficient.intervals[analysis.coefficient.current->interval];
        outcome.coefficient = analysis.settings.coefficient;
    }

    if (run.hurwicz && analysis.importance) {
        outcome.importanceTried = true;
        const std::vector<CriterionStability>& criteria = analysis.importance->criteria;
        for (std::size_t c = 0; c < criteria.size(); ++c)
            if (criteria[c].smallestChange)
                outcome.shifts.push_back({static_cast<int>(c) + 1, criteria[c].importance, *criteria[c].smallestChange});
        // Shifts were added by ascending criterion, and the stable sort keeps that order among
        // equal changes.
        std::stable_sort(outcome.shifts.begin(), outcome.shifts.end(),
                         [](const ImportanceShift& a, const ImportanceShift& b) { return a.change < b.change; });
    }

    for (int c = 0; c < kConversionCount; ++c) {
        if (c == current) continue;
        bool differs = false;
        for (const Method m : methods) {
            const GridCell& cell = analysis.grid.cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)];
            // An unavailable cell is no evidence of a difference.
            if (run.ran(m) && cell.available && !cell.agrees) differs = true;
        }
        if (differs) outcome.differing.push_back(conversionAt(c));
    }
    return outcome;
}

}  // namespace qv

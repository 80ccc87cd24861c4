/*
 * Gathers the results of a finished decision analysis into one flat record, without computing any
 * rating anew. The ordinals named by the methods that were run are collected first, and the later
 * steps on agreement, shared alternatives and other conversions all read that table. The
 * coefficient and importance facts are added only when the Hurwicz method was run and the analysis
 * holds them; otherwise those fields keep their defaults.
 */
#include "analysis/decision_outcome.h"

#include <algorithm>
#include <iterator>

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
            // Zero means that no alternative is optimal on every criterion, so the list stays
            // empty and the method ends up in namingNone.
            if (now.namedParetoOptimal > 0) named.push_back(now.namedParetoOptimal);
        } else {
            named = m == Method::Hurwicz ? now.hurwiczOptimal : now.linguisticOptimal;
        }
        if (!named.empty()) outcome.naming.push_back(m);
    }
    for (const Method m : methods) {
        if (!run.ran(m)) outcome.notRun.push_back(m);
        else if (outcome.optimal[static_cast<std::size_t>(m)].empty()) outcome.namingNone.push_back(m);
    }
    // The first naming method is both the reference for agreement and the start of the
    // intersection. With {1,3} and {3,4}, agree becomes false and shared becomes {3}.
    // set_intersection needs both lists in ascending order.
    if (!outcome.naming.empty()) outcome.shared = outcome.optimal[static_cast<std::size_t>(outcome.naming.front())];
    for (const Method m : outcome.naming) {
        const std::vector<int>& named = outcome.optimal[static_cast<std::size_t>(m)];
        if (named != outcome.optimal[static_cast<std::size_t>(outcome.naming.front())]) outcome.agree = false;
        std::vector<int> both;
        std::set_intersection(outcome.shared.begin(), outcome.shared.end(), named.begin(), named.end(),
                              std::back_inserter(both));
        outcome.shared = std::move(both);
    }
    // A lone naming method would otherwise leave its own whole set here as if it were shared.
    if (outcome.naming.size() < 2) outcome.shared.clear();

    if (run.hurwicz && analysis.coefficient.current && analysis.settings.coefficient &&
        !analysis.coefficient.rows.empty()) {
        // The analysis maps the rows' positions to ordinals already.
        const CoefficientRow& row = analysis.coefficient.rows[rowHolding(analysis.coefficient.rows, *analysis.settings.coefficient)];
        outcome.interval = row;
        outcome.coefficient = analysis.settings.coefficient;
        // The vectors are compared element by element, so the row's ordinals must be in the same
        // order as the run's. When this block is skipped, runAsRow stays true.
        outcome.runAsRow = !row.tie && row.settled && now.hurwiczOptimal == row.optimal;
    }

    if (run.hurwicz && analysis.importance) {
        outcome.importanceTried = true;
        const std::vector<CriterionStability>& criteria = analysis.importance->criteria;
        for (std::size_t c = 0; c < criteria.size(); ++c)
            if (criteria[c].smallestChange)
                outcome.shifts.push_back({static_cast<int>(c) + 1, criteria[c].importance, *criteria[c].smallestChange});
        // Changes 7, 3, 3 for criteria 1, 2, 3 come out as criteria 2, 3, 1.
        std::stable_sort(outcome.shifts.begin(), outcome.shifts.end(),
                         [](const ImportanceShift& a, const ImportanceShift& b) { return a.change < b.change; });
    }

    // One disagreeing method is enough to list a conversion, and it is listed once. An unavailable
    // cell counts as no difference.
    for (int c = 0; c < kConversionCount; ++c) {
        if (c == current) continue;
        bool differs = false;
        for (const Method m : methods) {
            const GridCell& cell = analysis.grid.cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(m)];
            // Only a method that names an alternative makes a choice to keep.
            if (run.ran(m) && !outcome.optimal[static_cast<std::size_t>(m)].empty() && cell.available && !cell.agrees)
                differs = true;
        }
        if (differs) outcome.differing.push_back(conversionAt(c));
    }
    return outcome;
}

}  // namespace qv

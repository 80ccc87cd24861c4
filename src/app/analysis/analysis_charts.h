// The charts of the decision analysis window, built from the analysis as
// plain chart data: the same data paints the window, a PNG and a PDF.
#pragma once

#include <optional>
#include <vector>

#include "analysis/robustness.h"
#include "platform/chart.h"

namespace qv {

// Up to this many series get colours and legend entries of their own; more
// are drawn faint, with the optimal ones standing out.
constexpr std::size_t kDistinctSeries = 10;

// One line per considered alternative over the coefficient 0..1, the upper
// envelope bold, the points where the optimum changes labelled, a marker at
// the current coefficient. Highlighted: the alternatives a run names at
// `coefficient` and the `selectedOrdinals` (of the intervals the user
// selects); without either, those optimal somewhere when they are few.
Chart coefficientChart(const DecisionAnalysis& analysis, std::optional<double> coefficient,
                       const std::vector<int>& selectedOrdinals = {});
inline Chart coefficientChart(const DecisionAnalysis& analysis) {
    return coefficientChart(analysis, analysis.settings.coefficient);
}

// The lines (positions among the considered alternatives, ascending) the
// coefficient chart highlights.
std::vector<int> highlightedLines(const DecisionAnalysis& analysis, std::optional<double> coefficient,
                                  const std::vector<int>& selectedOrdinals);

// The order of the stability chart's rows: the criteria (0-based) from the
// one whose smallest change alters the optimum soonest (the critical one
// first), those no importance changes last.
std::vector<std::size_t> stabilityOrder(const DecisionAnalysis& analysis);

// The envelope's corners: at each end of each interval of the table.
std::vector<QPointF> envelopePoints(const DecisionAnalysis& analysis);

// A tornado of interval bars, one per criterion in stabilityOrder: the
// importances 0..100 that keep the optimal set, the current importance
// marked, the critical criterion in red.
Chart stabilityChart(const DecisionAnalysis& analysis);

// Every considered alternative's estimate against one criterion's (0-based)
// importance 0..100, from ImportanceWhatIf::sweep; the current importance
// marked.
Chart whatIfChart(const DecisionAnalysis& analysis, int criterion, const std::vector<double>& sweep);
// The marker of a tried importance.
ChartMarker triedImportanceMarker(int importance);

// Profiles: every alternative's common-scale preferences across the
// criteria; the optimal (bold) and the selected (coloured) stand out. A
// method naming every considered alternative (all tied) highlights none of
// them: the chart says so instead.
Chart profileChart(const DecisionAnalysis& analysis, const std::vector<int>& selectedOrdinals);
// The alternatives optimal by the Hurwicz or the linguistic method now.
std::vector<int> highlightedOrdinals(const DecisionAnalysis& analysis);

// The linguistic degrees of the considered alternatives, highest first.
Chart degreeChart(const DecisionAnalysis& analysis);

}  // namespace qv

// The decision analysis behind the robustness window: for the lists as they
// stand and the current choices of the calculation page, what the three
// methods would decide under each of the three conversions, which
// alternatives are dominated, how the Hurwicz optimum depends on the
// coefficient and on each criterion's importance, and what in the data the
// methods pass over silently. Every preference, sum, estimate and degree
// here is the double the method's own run computes, by the same code.
// Results are plain data; names are CP1251 node texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/coefficient_table.h"
#include "analysis/commonscale.h"
#include "analysis/hurwicz.h"
#include "analysis/importance_whatif.h"
#include "analysis/methodhost.h"
#include "model/project.h"

namespace qv {

constexpr int kConversionCount = 3;
inline int indexOf(Conversion c) { return static_cast<int>(c); }
inline Conversion conversionAt(int index) { return static_cast<Conversion>(index); }

// The choices of the calculation page the analysis starts from.
struct AnalysisSettings {
    Conversion conversion = Conversion::MinMax;
    ConsideredChoice choice = ConsideredChoice::All;
    std::optional<double> coefficient;  // only a valid one (0..1)
    bool useImportance = false;
};

// Common-scale preferences of alternatives (rows) on criteria (columns).
struct PreferenceTable {
    int rows = 0;
    int columns = 0;
    std::vector<double> values;  // row by row
    double at(int row, int column) const {
        return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)];
    }
    const double* row(int r) const {
        return values.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
    }
};

// What the methods decide under one conversion. Alternatives are named by
// their ordinals (1-based positions in the list).
struct ConversionOutcome {
    Conversion conversion = Conversion::MinMax;
    PreferenceTable preferences;  // every alternative of the list, row = ordinal - 1

    // The primary analysis, over all alternatives.
    std::vector<double> sums;         // per alternative, as the run adds them
    std::vector<int> pareto;          // ordinals, ascending
    std::vector<int> paretoAndAverage;
    std::vector<int> paretoOptimal;   // every alternative whose preferences are all 1
    int namedParetoOptimal = 0;       // the one the run's result names (the last), 0: none

    // The alternatives the Hurwicz and linguistic methods would consider:
    // under the current conversion as a run would read them now (from the
    // primary-analysis text under the Pareto choices), under the others as
    // after a primary analysis under that conversion.
    std::vector<int> considered;

    // The Hurwicz method (ranges weighted when importance is used).
    std::vector<HurwiczRange> ranges;  // per considered alternative
    std::vector<double> estimates;     // per considered alternative; empty without a valid coefficient
    std::vector<int> hurwiczOptimal;   // ordinals

    // The method of linguistic vector estimates.
    std::vector<double> degrees;       // per considered alternative
    double largestDegree = 0.0;
    std::vector<int> linguisticOptimal;  // ordinals
};

// One row of the summary table: one per alternative of the list.
struct AlternativeSummary {
    int ordinal = 0;
    std::string name;  // AlternativeName
    bool inPareto = false;
    bool inParetoAndAverage = false;
    bool considered = false;
    // Among the considered alternatives, on common-scale preferences not
    // weighted by importance: whether another is at least as good on every
    // criterion and better on one, and the first such in list order.
    bool dominated = false;
    int dominatedBy = 0;
    std::optional<double> estimate;  // Hurwicz, at the current coefficient
    int hurwiczRank = 0;             // 1 = best; equal estimates share a rank; 0: not rated
    std::optional<double> degree;    // linguistic
    int linguisticRank = 0;
    bool hurwiczOptimal = false;     // named optimal by the Hurwicz run at the current coefficient
    bool linguisticOptimal = false;  // named optimal by the linguistic run
    // Named optimal by the linguistic run although `dominatedBy` is at least
    // as good on every criterion and better on one.
    bool dominatedOptimum = false;
};

enum class Method { Primary, Hurwicz, Linguistic };
constexpr int kMethodCount = 3;

// One cell of the grid conversion x method.
struct GridCell {
    bool available = false;   // Hurwicz needs a valid coefficient
    std::vector<int> optimal;  // ordinals; for the primary analysis its named Pareto-optimal alternative
    bool agrees = true;        // the same as under the current conversion
};

struct ConversionGrid {
    std::array<std::array<GridCell, kMethodCount>, kConversionCount> cells;  // [conversion][method]
    // Every available cell names the same as the current conversion's.
    bool holdsUnderAllConversions = true;
};

// The Hurwicz coefficient under the current conversion.
struct CoefficientAnalysis {
    std::vector<HurwiczRange> lines;  // per considered alternative
    std::vector<CoefficientInterval> intervals;  // positions mapped to ordinals
    // The intervals as a person reads them (foldIntervals), sets as ordinals.
    std::vector<CoefficientRow> rows;
    std::optional<CoefficientStanding> current;  // with a valid coefficient; positions into `lines`
};

enum class RemarkKind {
    OutOfScale,        // a raw preference outside 0..100 at the listed alternatives
    NothingAboveZero,  // every raw preference <= 0: the conversion by the highest value gives 0 to all
    // Every considered alternative has the same common-scale preference
    // `value` (weighted: `weighted`) on the criterion: each one's Hurwicz
    // minimum is at most it and its maximum at least it; with `value` 1
    // every one of them is in the Pareto set.
    SameForAll,
    // Importance 0 while importance is used: the criterion's weighted
    // preference is 0 for every alternative, so the alternatives' values on
    // it leave the Hurwicz estimates as they are, and every alternative's
    // weighted minimum is at most 0.
    ZeroImportance,
    // More than half of the considered alternatives (`alternatives`, of
    // `count`) have the (weighted) minimum 0: the Hurwicz estimate of each
    // is (1 - coefficient) x maximum, whatever the other preferences are.
    MinimumZero,
    // The linguistic run names `alternatives` optimal, though the considered
    // alternatives `others` (parallel) dominate them.
    DominatedOptimum,
    // No alternative is considered, for `reason`.
    NothingConsidered,
};

// Why no alternative is considered.
enum class EmptyReason {
    NoAlternatives,    // the list of alternatives is empty
    NoPareto,          // no alternative has the preference 1 on any criterion
    NoAverage,         // no alternative's sum of preferences is 1 or more
    PrimaryTextEmpty,  // the sets exist, but the primary-analysis text names none (not run, or stale)
};

struct DataRemark {
    RemarkKind kind = RemarkKind::OutOfScale;
    int criterion = 0;              // 1-based
    std::vector<int> alternatives;  // ordinals (OutOfScale, MinimumZero, DominatedOptimum)
    std::vector<int> rawPreferences;  // parallel to `alternatives` (OutOfScale)
    std::vector<int> others;          // parallel to `alternatives`: the dominators (DominatedOptimum)
    double value = 0.0;     // the common-scale preference (SameForAll)
    double weighted = 0.0;  // the same weighted by the importance, when it is used (SameForAll)
    int count = 0;          // the number of considered alternatives (MinimumZero)
    EmptyReason reason = EmptyReason::NoAlternatives;  // NothingConsidered
};

struct DecisionAnalysis {
    AnalysisSettings settings;
    int criteriaCount = 0;
    std::vector<std::string> criterionNames;  // the names, trimmed
    std::vector<int> importances;             // CriterionImportance
    std::array<ConversionOutcome, kConversionCount> outcomes;  // by indexOf(conversion)
    std::vector<AlternativeSummary> summary;
    ConversionGrid grid;
    CoefficientAnalysis coefficient;
    // With importance used and a valid coefficient; positions into the
    // current considered list.
    std::optional<ImportanceStability> importance;
    ImportanceWhatIf whatIf;  // the same considered alternatives (empty without)
    std::vector<DataRemark> remarks;
    // The primary analysis' "множество Парето" holds the alternatives with
    // the preference 1 on at least one criterion, not the non-dominated
    // ones: over the whole list under the current conversion, on preferences
    // not weighted, the ordinals of those that no other dominates but that
    // are outside it, and of those in it that another dominates.
    std::vector<int> nonDominatedOutsidePareto;
    std::vector<int> dominatedInPareto;
    int failedLookups = 0;  // reported once to the host as an algorithmic error

    const ConversionOutcome& current() const { return outcomes[static_cast<std::size_t>(indexOf(settings.conversion))]; }
};

// The whole analysis. `primaryText` is the current primary-analysis text.
// A failure of a conversion or an arithmetic fault propagates as in the
// methods; a failed lookup is reported to the host once.
DecisionAnalysis analyseDecision(const Project& project, const AnalysisSettings& settings,
                                 const std::vector<std::string>& primaryText, MethodHost& host);

// The optimal set (ordinals) a Hurwicz run under the current conversion
// names at `coefficient`, from the analysis' own lines: for the charts'
// highlighted alternatives at any coefficient.
std::vector<int> optimalAtCoefficient(const DecisionAnalysis& analysis, double coefficient);

// Dominance among the rows of `preferences` listed in `rows` (0-based):
// for each listed row, the first listed row (in list order) that dominates
// it, or -1.
std::vector<int> firstDominators(const PreferenceTable& preferences, const std::vector<int>& rows);

// Competition ranks (1 = highest; equal values share the rank).
std::vector<int> ranksOf(const std::vector<double>& values);

}  // namespace qv

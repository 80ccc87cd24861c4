// The Hurwicz method with one criterion's importance changed, for the
// considered alternatives of one calculation. A run folds every weighted
// preference of an alternative into its minimum and maximum in criteria
// order; here the folds before and after each criterion are kept, so that a
// new importance of one criterion costs one weighted preference and two
// comparisons per alternative, and gives the doubles a run on lists with
// that importance written in would give.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/hurwicz.h"
#include "analysis/methodhost.h"

namespace qv {

constexpr int kImportanceSteps = 101;  // the importances 0..100

class ImportanceWhatIf {
public:
    ImportanceWhatIf() = default;
    // `preferences`: the common-scale preferences (not weighted) of the
    // considered alternatives, row by row, `criteria` per row;
    // `importances`: CriterionImportance of every criterion.
    ImportanceWhatIf(std::vector<double> preferences, int criteria, std::vector<int> importances,
                     double coefficient);

    int alternatives() const { return alternatives_; }
    int criteria() const { return criteria_; }
    double coefficient() const { return coefficient_; }
    const std::vector<int>& importances() const { return importances_; }

    // Minimum and maximum of every alternative with criterion `criterion`
    // (0-based) at `importance`.
    std::vector<HurwiczRange> rangesWith(int criterion, int importance) const;
    // Their estimates at the coefficient.
    std::vector<double> estimatesWith(int criterion, int importance) const;
    // The estimates at every importance 0..100:
    // result[importance * alternatives() + alternative].
    std::vector<double> sweep(int criterion) const;

    // The alternatives that a run may name optimal with criterion
    // `criterion` at some importance 0..100, with what bounds their
    // estimates at each importance: every other alternative has, at every
    // such importance, an estimate below the best.
    struct Contenders {
        // Positions, ascending, whose estimates may change with the importance.
        std::vector<int> moving;
        // Parallel to `moving`: at the importances `quietFrom`..`quietTo`
        // the estimate is at most `quiet`, at the others at most `peak`.
        struct Bound {
            double quiet = 0.0;
            double peak = 0.0;
            int quietFrom = 0;
            int quietTo = -1;
        };
        std::vector<Bound> bounds;
        // At each importance, an estimate some alternative has there (or 0):
        // the best is at least this.
        std::array<double, kImportanceSteps> floor{};
        // Positions, ascending, whose estimate is `steadyEstimate` at every
        // importance, the highest of all estimates that do not change.
        std::vector<int> steady;
        double steadyEstimate = 0.0;
    };
    Contenders contenders(int criterion) const;
    // The optimal set (positions, ascending) a run names with `criterion`
    // at `importance`, from the estimates of the contenders that may reach
    // the floor there: the same set as from every estimate.
    std::vector<int> optimalWith(int criterion, int importance, const Contenders& contenders) const;

private:
    struct Split {
        HurwiczRange before;  // the fold over the criteria before this one
        double laterMinimum;  // the first lowest preference after it (+inf: none)
        double laterMaximum;  // the first highest preference after it (-inf: none)
        double preference;    // on this criterion, not weighted
    };
    HurwiczRange rangeWith(int alternative, int criterion, int importance) const;
    const Split& split(int alternative, int criterion) const {
        return splits_[static_cast<std::size_t>(criterion) * static_cast<std::size_t>(alternatives_) +
                       static_cast<std::size_t>(alternative)];
    }

    // Criterion by criterion, since a what-if walks every alternative of one.
    std::vector<Split> splits_;  // [criterion * alternatives + alternative]
    std::vector<int> importances_;
    int alternatives_ = 0;
    int criteria_ = 0;
    double coefficient_ = 0.0;
};

// For one criterion: at which integer importances a Hurwicz run names the
// same optimal set as with the importances as they are.
struct CriterionStability {
    int importance = 0;                 // as the criterion holds it now
    std::vector<std::vector<int>> sets;  // the distinct optimal sets met (positions of alternatives)
    std::array<int, kImportanceSteps> setAt{};  // index into `sets` for every importance 0..100
    std::array<bool, kImportanceSteps> same{};  // whether that set is the current one
    std::vector<std::pair<int, int>> sameRuns;  // the runs of importances (first, last) with the current set
    // The smallest change of the importance, to an integer from 0 to 100,
    // that changes the optimal set; none when no importance does.
    std::optional<int> smallestChange;
    // The importances around the current one (first, last) at which the
    // optimal set stays the current one: the run of `sameRuns` that holds
    // it; none when the current importance lies outside 0..100.
    std::optional<std::pair<int, int>> unchangedRange;
};

struct ImportanceStability {
    std::vector<int> currentSet;  // positions, as a run names them now
    std::vector<CriterionStability> criteria;
    // The criterion (0-based) whose smallest change of importance changes
    // the optimal set, the first on a tie; none when no change does.
    std::optional<int> critical;
};

// What one criterion's importance must become for an alternative to be
// named optimal (alone or with others), the other importances as they are.
struct ImportanceToWin {
    int criterion = 0;   // 0-based
    int importance = 0;  // 0..100, the nearest to the current one (the lower on a tie)
    int change = 0;      // |importance - current importance|
    std::vector<int> optimal;  // the set a run names there (positions)
};

// For the alternative at `position` (0-based, into the considered
// alternatives of `whatIf`), per criterion in order: the smallest change of
// that criterion's importance alone that makes a Hurwicz run name it
// optimal, or none when no importance 0..100 does. A change of 0 when it is
// optimal already.
std::vector<std::optional<ImportanceToWin>> importanceToWin(const ImportanceWhatIf& whatIf, int position);

// Every criterion at every importance 0..100; pending events are processed
// and the progress advanced once per criterion.
ImportanceStability importanceStability(const ImportanceWhatIf& whatIf, MethodHost& host);

}  // namespace qv

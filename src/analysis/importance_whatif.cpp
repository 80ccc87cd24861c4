#include "analysis/importance_whatif.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "analysis/optimum.h"
#include "runtime/threadpool.h"

namespace qv {

ImportanceWhatIf::ImportanceWhatIf(std::vector<double> preferences, int criteria, std::vector<int> importances,
                                   double coefficient)
    : preferences_(std::move(preferences)),
      importances_(std::move(importances)),
      criteria_(criteria > 0 ? criteria : 0),
      coefficient_(coefficient) {
    alternatives_ = criteria_ > 0 ? static_cast<int>(preferences_.size() / static_cast<std::size_t>(criteria_)) : 0;
    importances_.resize(static_cast<std::size_t>(criteria_), 0);
    splits_.resize(static_cast<std::size_t>(alternatives_) * static_cast<std::size_t>(criteria_));
    std::vector<double> weighted(static_cast<std::size_t>(criteria_));
    const double infinity = std::numeric_limits<double>::infinity();
    for (int k = 0; k < alternatives_; ++k) {
        const double* row = preferences_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(criteria_);
        Split* splits = splits_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(criteria_);
        for (int c = 0; c < criteria_; ++c)
            weighted[static_cast<std::size_t>(c)] = weightedPreference(importances_[static_cast<std::size_t>(c)], row[c]);
        HurwiczRange before;
        for (int c = 0; c < criteria_; ++c) {
            splits[c].before = before;
            before.include(weighted[static_cast<std::size_t>(c)]);
        }
        // From the right, "<=" and ">=" keep the first of equal values, as
        // the run's strict comparisons from the left do; of 0 and -0 the
        // same one is then kept.
        double laterMinimum = infinity, laterMaximum = -infinity;
        for (int c = criteria_ - 1; c >= 0; --c) {
            splits[c].laterMinimum = laterMinimum;
            splits[c].laterMaximum = laterMaximum;
            const double w = weighted[static_cast<std::size_t>(c)];
            if (w <= laterMinimum) laterMinimum = w;
            if (w >= laterMaximum) laterMaximum = w;
        }
    }
}

HurwiczRange ImportanceWhatIf::rangeWith(int alternative, int criterion, int importance) const {
    const std::size_t at = static_cast<std::size_t>(alternative) * static_cast<std::size_t>(criteria_) +
                           static_cast<std::size_t>(criterion);
    const Split& split = splits_[at];
    HurwiczRange range = split.before;
    range.include(weightedPreference(importance, preferences_[at]));
    if (split.laterMaximum > range.maximum) range.maximum = split.laterMaximum;
    if (split.laterMinimum < range.minimum) range.minimum = split.laterMinimum;
    return range;
}

std::vector<HurwiczRange> ImportanceWhatIf::rangesWith(int criterion, int importance) const {
    std::vector<HurwiczRange> ranges;
    if (criterion < 0 || criterion >= criteria_) return ranges;
    ranges.reserve(static_cast<std::size_t>(alternatives_));
    for (int k = 0; k < alternatives_; ++k) ranges.push_back(rangeWith(k, criterion, importance));
    return ranges;
}

std::vector<double> ImportanceWhatIf::estimatesWith(int criterion, int importance) const {
    std::vector<double> estimates;
    if (criterion < 0 || criterion >= criteria_) return estimates;
    estimates.reserve(static_cast<std::size_t>(alternatives_));
    for (int k = 0; k < alternatives_; ++k) {
        const HurwiczRange r = rangeWith(k, criterion, importance);
        estimates.push_back(hurwiczEstimate(coefficient_, r.minimum, r.maximum));
    }
    return estimates;
}

std::vector<double> ImportanceWhatIf::sweep(int criterion) const {
    std::vector<double> all;
    if (criterion < 0 || criterion >= criteria_) return all;
    all.reserve(static_cast<std::size_t>(kImportanceSteps) * static_cast<std::size_t>(alternatives_));
    for (int v = 0; v < kImportanceSteps; ++v) {
        const std::vector<double> estimates = estimatesWith(criterion, v);
        all.insert(all.end(), estimates.begin(), estimates.end());
    }
    return all;
}

ImportanceWhatIf::Contenders ImportanceWhatIf::contenders(int criterion) const {
    Contenders result;
    if (criterion < 0 || criterion >= criteria_) return result;
    // The bounds below rest on the estimate growing with the minimum and
    // with the maximum, which needs a coefficient from 0 to 1.
    if (!(coefficient_ >= 0.0 && coefficient_ <= 1.0)) {
        for (int k = 0; k < alternatives_; ++k) result.moving.push_back(k);
        return result;
    }

    // The importance moves only this criterion's weighted preference w, and
    // w moves monotonically with it: from 0 to 100 it stays between its
    // values at 0 and at 100. The minimum is the lower of w and the other
    // preferences' minimum, the maximum the higher of w and theirs, so the
    // estimate stays between its values at the two ends of w; where w stays
    // between the others' minimum and maximum, minimum and maximum do not
    // change, nor does the estimate. An alternative whose highest estimate
    // is below another's lowest (or below 0, where the best starts) is
    // never optimal and never the best. Anything not finite moves: it is
    // simply computed at every importance.
    enum Kind : char { Moving, Bounded, Steady };
    std::vector<Kind> kinds(static_cast<std::size_t>(alternatives_), Moving);
    std::vector<double> highest(static_cast<std::size_t>(alternatives_));
    double floor = 0.0;
    bool anySteady = false;
    double steadyBest = 0.0;
    for (int k = 0; k < alternatives_; ++k) {
        const std::size_t at = static_cast<std::size_t>(k) * static_cast<std::size_t>(criteria_) +
                               static_cast<std::size_t>(criterion);
        const Split& split = splits_[at];
        const double restMinimum = std::min(split.before.minimum, split.laterMinimum);
        const double restMaximum = std::max(split.before.maximum, split.laterMaximum);
        const double atZero = weightedPreference(0, preferences_[at]);
        const double atHundred = weightedPreference(kImportanceSteps - 1, preferences_[at]);
        if (!std::isfinite(restMinimum) || !std::isfinite(restMaximum) || !std::isfinite(atZero) ||
            !std::isfinite(atHundred))
            continue;
        const double low = std::min(atZero, atHundred), high = std::max(atZero, atHundred);
        const double lowest = hurwiczEstimate(coefficient_, std::min(restMinimum, low), std::max(restMaximum, low));
        const double top = hurwiczEstimate(coefficient_, std::min(restMinimum, high), std::max(restMaximum, high));
        if (std::isnan(lowest) || std::isnan(top)) continue;
        const auto slot = static_cast<std::size_t>(k);
        if (lowest > floor) floor = lowest;
        if (restMinimum <= low && high <= restMaximum) {
            // The estimate a run forms, at one importance for all.
            const HurwiczRange r = rangeWith(k, criterion, 0);
            highest[slot] = hurwiczEstimate(coefficient_, r.minimum, r.maximum);
            kinds[slot] = Steady;
            if (!anySteady || highest[slot] > steadyBest) steadyBest = highest[slot];
            anySteady = true;
        } else {
            highest[slot] = top;
            kinds[slot] = Bounded;
        }
    }
    result.steadyEstimate = steadyBest;
    for (int k = 0; k < alternatives_; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        if (kinds[slot] != Moving && highest[slot] < floor) continue;
        if (kinds[slot] == Steady) {
            // Below the highest steady estimate: never the best.
            if (highest[slot] == steadyBest) result.steady.push_back(k);
        } else {
            result.moving.push_back(k);
        }
    }
    return result;
}

std::vector<int> ImportanceWhatIf::optimalWith(int criterion, int importance, const Contenders& contenders) const {
    std::vector<double> estimates;
    estimates.reserve(contenders.moving.size());
    for (const int k : contenders.moving) {
        const HurwiczRange r = rangeWith(k, criterion, importance);
        estimates.push_back(hurwiczEstimate(coefficient_, r.minimum, r.maximum));
    }
    double best = bestFromZero(estimates);
    const bool steady = !contenders.steady.empty();
    if (steady && contenders.steadyEstimate > best) best = contenders.steadyEstimate;
    std::vector<int> set;
    std::vector<int>::const_iterator stable = contenders.steady.begin(), stableEnd = contenders.steady.end();
    if (!steady || contenders.steadyEstimate != best) stable = stableEnd;
    for (std::size_t m = 0; m < estimates.size(); ++m) {
        if (estimates[m] != best) continue;
        const int k = contenders.moving[m];
        for (; stable != stableEnd && *stable < k; ++stable) set.push_back(*stable);
        set.push_back(k);
    }
    set.insert(set.end(), stable, stableEnd);
    return set;
}

namespace {

// The threads a pass over every criterion at every importance is spread
// over: one below the size where starting them costs more than they save.
int threadsFor(const ImportanceWhatIf& whatIf) {
    const long long estimates = static_cast<long long>(whatIf.criteria()) * kImportanceSteps * whatIf.alternatives();
    return estimates < 200000 ? 1 : configuredThreads();
}

}  // namespace

std::vector<std::optional<ImportanceToWin>> importanceToWin(const ImportanceWhatIf& whatIf, int position) {
    std::vector<std::optional<ImportanceToWin>> result(static_cast<std::size_t>(whatIf.criteria()));
    if (position < 0 || position >= whatIf.alternatives()) return result;
    const auto nearest = [&](std::size_t criterion) {
        const int c = static_cast<int>(criterion);
        const int current = whatIf.importances()[criterion];
        const ImportanceWhatIf::Contenders contenders = whatIf.contenders(c);
        if (!std::binary_search(contenders.moving.begin(), contenders.moving.end(), position) &&
            !std::binary_search(contenders.steady.begin(), contenders.steady.end(), position))
            return;
        // Outward from the current importance, the lower side first, so the
        // first importance that names the alternative is the nearest.
        for (int change = 0; change <= 100 + std::abs(current); ++change) {
            const int tries[2] = {current - change, current + change};
            for (int t = 0; t < (change == 0 ? 1 : 2); ++t) {
                const int v = tries[t];
                if (v < 0 || v > 100) continue;
                std::vector<int> set = whatIf.optimalWith(c, v, contenders);
                if (!std::binary_search(set.begin(), set.end(), position)) continue;
                result[criterion] = ImportanceToWin{c, v, change, std::move(set)};
                return;
            }
        }
    };
    // The criteria are independent; on a large project they share the pool.
    forEachPiece(result.size(), threadsFor(whatIf), nearest);
    return result;
}

namespace {

CriterionStability criterionStability(const ImportanceWhatIf& whatIf, int c, const std::vector<int>& currentSet) {
    CriterionStability s;
    s.importance = whatIf.importances()[static_cast<std::size_t>(c)];
    const ImportanceWhatIf::Contenders contenders = whatIf.contenders(c);
    for (int v = 0; v < kImportanceSteps; ++v) {
        std::vector<int> set = whatIf.optimalWith(c, v, contenders);
        std::size_t index = 0;
        while (index < s.sets.size() && s.sets[index] != set) ++index;
        if (index == s.sets.size()) s.sets.push_back(std::move(set));
        s.setAt[static_cast<std::size_t>(v)] = static_cast<int>(index);
        const bool same = s.sets[index] == currentSet;
        s.same[static_cast<std::size_t>(v)] = same;
        if (same) {
            if (!s.sameRuns.empty() && s.sameRuns.back().second == v - 1)
                s.sameRuns.back().second = v;
            else
                s.sameRuns.emplace_back(v, v);
        } else {
            const int change = std::abs(v - s.importance);
            if (!s.smallestChange || change < *s.smallestChange) s.smallestChange = change;
        }
    }
    for (const auto& run : s.sameRuns)
        if (run.first <= s.importance && s.importance <= run.second) s.unchangedRange = run;
    return s;
}

}  // namespace

ImportanceStability importanceStability(const ImportanceWhatIf& whatIf, MethodHost& host) {
    ImportanceStability result;
    const int criteria = whatIf.criteria();
    {
        std::vector<double> estimates;
        // The current set: the fold of every criterion at its own importance.
        if (criteria > 0) estimates = whatIf.estimatesWith(0, whatIf.importances()[0]);
        result.currentSet = positionsOfBest(estimates);
    }
    // The criteria are independent: pool threads take them in order while
    // this thread keeps the window alive and the progress moving.
    std::vector<CriterionStability> stabilities(static_cast<std::size_t>(criteria));
    OrderedPieces pieces(
        static_cast<std::size_t>(criteria),
        [&](std::size_t c) { stabilities[c] = criterionStability(whatIf, static_cast<int>(c), result.currentSet); },
        threadsFor(whatIf) - 1);
    for (int c = 0; c < criteria; ++c) {
        do {
            host.processEvents();
        } while (!pieces.tryAwait(static_cast<std::size_t>(c)));
        CriterionStability& s = stabilities[static_cast<std::size_t>(c)];
        if (s.smallestChange && (!result.critical || *s.smallestChange <
                                                          *result.criteria[static_cast<std::size_t>(*result.critical)].smallestChange))
            result.critical = c;
        result.criteria.push_back(std::move(s));
        host.progressStep();
    }
    return result;
}

}  // namespace qv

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
    : importances_(std::move(importances)), criteria_(criteria > 0 ? criteria : 0), coefficient_(coefficient) {
    alternatives_ = criteria_ > 0 ? static_cast<int>(preferences.size() / static_cast<std::size_t>(criteria_)) : 0;
    importances_.resize(static_cast<std::size_t>(criteria_), 0);
    splits_.resize(static_cast<std::size_t>(alternatives_) * static_cast<std::size_t>(criteria_));
    const double infinity = std::numeric_limits<double>::infinity();
    // The alternatives are independent: blocks of them share the pool.
    constexpr std::size_t kBlock = 512;
    const auto block = [&](std::size_t b) {
        std::vector<double> weighted(static_cast<std::size_t>(criteria_));
        const int last = std::min(alternatives_, static_cast<int>((b + 1) * kBlock));
        for (int k = static_cast<int>(b * kBlock); k < last; ++k) {
            const double* row = preferences.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(criteria_);
            for (int c = 0; c < criteria_; ++c)
                weighted[static_cast<std::size_t>(c)] = weightedPreference(importances_[static_cast<std::size_t>(c)], row[c]);
            HurwiczRange before;
            for (int c = 0; c < criteria_; ++c) {
                Split& s = splits_[static_cast<std::size_t>(c) * static_cast<std::size_t>(alternatives_) + static_cast<std::size_t>(k)];
                s.before = before;
                s.preference = row[c];
                before.include(weighted[static_cast<std::size_t>(c)]);
            }
            // From the right, "<=" and ">=" keep the first of equal values, as
            // the run's strict comparisons from the left do; of 0 and -0 the
            // same one is then kept.
            double laterMinimum = infinity, laterMaximum = -infinity;
            for (int c = criteria_ - 1; c >= 0; --c) {
                Split& s = splits_[static_cast<std::size_t>(c) * static_cast<std::size_t>(alternatives_) + static_cast<std::size_t>(k)];
                s.laterMinimum = laterMinimum;
                s.laterMaximum = laterMaximum;
                const double w = weighted[static_cast<std::size_t>(c)];
                if (w <= laterMinimum) laterMinimum = w;
                if (w >= laterMaximum) laterMaximum = w;
            }
        }
    };
    const std::size_t blocks = (static_cast<std::size_t>(alternatives_) + kBlock - 1) / kBlock;
    const long long cells = static_cast<long long>(alternatives_) * criteria_;
    forEachPiece(blocks, cells < 200000 ? 1 : configuredThreads(), block);
}

HurwiczRange ImportanceWhatIf::rangeWith(int alternative, int criterion, int importance) const {
    const Split& s = split(alternative, criterion);
    HurwiczRange range = s.before;
    range.include(weightedPreference(importance, s.preference));
    if (s.laterMaximum > range.maximum) range.maximum = s.laterMaximum;
    if (s.laterMinimum < range.minimum) range.minimum = s.laterMinimum;
    return range;
}

std::vector<HurwiczRange> ImportanceWhatIf::rangesWith(int criterion, int importance) const {
    std::vector<HurwiczRange> ranges;
    if (criterion < 0 || criterion >= criteria_) return ranges;
    ranges.reserve(static_cast<std::size_t>(alternatives_));
    for (int k = 0; k < alternatives_; ++k) ranges.push_back(rangeWith(k, criterion, importance));
    return ranges;
}

// The weighting is always applied, so the result matches a run with useImportance set. A criterion
// out of range gives an empty list, not an error.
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
        // One block of estimates per importance, in ascending order: with 3 alternatives,
        // importance 50 of alternative 1 lands at 50 * 3 + 1 = 151.
        const std::vector<double> estimates = estimatesWith(criterion, v);
        all.insert(all.end(), estimates.begin(), estimates.end());
    }
    return all;
}

namespace {

// The first importance in 0..101 at which `holds` holds, for a condition
// that once true stays true as the importance grows.
template <class Holds>
int firstHolding(Holds&& holds) {
    int low = 0, high = kImportanceSteps;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (holds(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

}  // namespace

ImportanceWhatIf::Contenders ImportanceWhatIf::contenders(int criterion) const {
    Contenders result;
    if (criterion < 0 || criterion >= criteria_) return result;
    const double infinity = std::numeric_limits<double>::infinity();
    const auto unbounded = [&](int k) {
        result.moving.push_back(k);
        result.bounds.push_back({infinity, infinity, 0, kImportanceSteps - 1});
    };
    // The bounds below rest on the estimate growing with the minimum and
    // with the maximum, which needs a coefficient from 0 to 1.
    if (!(coefficient_ >= 0.0 && coefficient_ <= 1.0)) {
        for (int k = 0; k < alternatives_; ++k) unbounded(k);
        return result;
    }

    // The importance moves only this criterion's weighted preference w, and
    // w moves monotonically with it (0.01 x importance is exact in extended
    // precision, and every rounding keeps the order): from 0 to 100 it stays
    // between its values at 0 and at 100. The minimum is the lower of w and
    // the other preferences' minimum m, the maximum the higher of w and
    // their maximum M, and the estimate grows with both. So:
    // - the estimate stays between its values at the two ends of w;
    // - where w lies between m and M, it is the estimate of m and M itself
    //   (its quiet value), and where w is at most M, at most that;
    // - where w stays between m and M at every importance, it never changes.
    // An estimate that some alternative has at an importance is a floor for
    // the best there; an alternative whose bound there is below the floor
    // is not optimal there and not the best. Anything not finite is simply
    // computed at every importance.
    enum Kind : char { Unbounded, Bounded, Steady };
    struct Entry {
        Kind kind = Unbounded;
        double estimate = 0.0;  // Bounded: the highest; Steady: the estimate
        Contenders::Bound bound;
        int middleFrom = 0, middleTo = -1;  // where w lies between m and M
    };
    std::vector<Entry> entries(static_cast<std::size_t>(alternatives_));
    double floor = 0.0;
    bool anySteady = false;
    double steadyBest = 0.0;
    for (int k = 0; k < alternatives_; ++k) {
        Entry& e = entries[static_cast<std::size_t>(k)];
        const Split& s = split(k, criterion);
        const double p = s.preference;
        const double restMinimum = std::min(s.before.minimum, s.laterMinimum);
        const double restMaximum = std::max(s.before.maximum, s.laterMaximum);
        const double atZero = weightedPreference(0, p);
        const double atHundred = weightedPreference(kImportanceSteps - 1, p);
        if (!std::isfinite(restMinimum) || !std::isfinite(restMaximum) || !std::isfinite(atZero) ||
            !std::isfinite(atHundred))
            continue;
        const double low = std::min(atZero, atHundred), high = std::max(atZero, atHundred);
        const double lowest = hurwiczEstimate(coefficient_, std::min(restMinimum, low), std::max(restMaximum, low));
        const double top = hurwiczEstimate(coefficient_, std::min(restMinimum, high), std::max(restMaximum, high));
        const double quiet = hurwiczEstimate(coefficient_, restMinimum, restMaximum);
        if (std::isnan(lowest) || std::isnan(top) || std::isnan(quiet)) continue;
        if (lowest > floor) floor = lowest;
        if (restMinimum <= low && high <= restMaximum) {
            // The estimate a run forms, at one importance for all.
            const HurwiczRange r = rangeWith(k, criterion, 0);
            e.kind = Steady;
            e.estimate = hurwiczEstimate(coefficient_, r.minimum, r.maximum);
            if (!anySteady || e.estimate > steadyBest) steadyBest = e.estimate;
            anySteady = true;
            continue;
        }
        e.kind = Bounded;
        e.estimate = top;
        e.bound.quiet = std::min(quiet, top);
        e.bound.peak = top;
    }
    // Where each alternative that may reach the floor is quiet: w is at
    // most M there, and at least m as well in the middle of it.
    for (int k = 0; k < alternatives_; ++k) {
        Entry& e = entries[static_cast<std::size_t>(k)];
        if (e.kind != Bounded || e.estimate < floor) continue;
        const Split& s = split(k, criterion);
        const double p = s.preference;
        const double restMinimum = std::min(s.before.minimum, s.laterMinimum);
        const double restMaximum = std::max(s.before.maximum, s.laterMaximum);
        const auto w = [&](int v) { return weightedPreference(v, p); };
        if (p >= 0.0) {  // w grows with the importance
            e.bound.quietFrom = 0;
            e.bound.quietTo = firstHolding([&](int v) { return w(v) > restMaximum; }) - 1;
            e.middleFrom = firstHolding([&](int v) { return w(v) >= restMinimum; });
            e.middleTo = e.bound.quietTo;
        } else {  // w falls as the importance grows
            e.bound.quietFrom = firstHolding([&](int v) { return w(v) <= restMaximum; });
            e.bound.quietTo = kImportanceSteps - 1;
            e.middleFrom = e.bound.quietFrom;
            e.middleTo = firstHolding([&](int v) { return w(v) < restMinimum; }) - 1;
        }
    }
    result.floor.fill(floor);
    if (anySteady && steadyBest > floor) result.floor.fill(steadyBest);
    for (int k = 0; k < alternatives_; ++k) {
        Entry& e = entries[static_cast<std::size_t>(k)];
        if (e.kind != Bounded || e.estimate < floor) continue;
        // The quiet estimate is the one a run forms where w lies between m and M.
        for (int v = std::max(e.middleFrom, 0); v <= e.middleTo && v < kImportanceSteps; ++v)
            if (e.bound.quiet > result.floor[static_cast<std::size_t>(v)]) result.floor[static_cast<std::size_t>(v)] = e.bound.quiet;
    }
    result.steadyEstimate = steadyBest;
    for (int k = 0; k < alternatives_; ++k) {
        const Entry& e = entries[static_cast<std::size_t>(k)];
        switch (e.kind) {
        case Unbounded:
            unbounded(k);
            break;
        case Steady:
            // Below the highest steady estimate or the floor: never the best.
            if (e.estimate == steadyBest && !(e.estimate < floor)) result.steady.push_back(k);
            break;
        case Bounded: {
            // Kept where one of its bounds reaches the floor of its importances.
            if (e.estimate < floor) break;
            bool reaches = false;
            for (int v = 0; v < kImportanceSteps && !reaches; ++v) {
                const bool isQuiet = e.bound.quietFrom <= v && v <= e.bound.quietTo;
                reaches = !((isQuiet ? e.bound.quiet : e.bound.peak) < result.floor[static_cast<std::size_t>(v)]);
            }
            if (reaches) {
                result.moving.push_back(k);
                result.bounds.push_back(e.bound);
            }
            break;
        }
        }
    }
    return result;
}

std::vector<int> ImportanceWhatIf::optimalWith(int criterion, int importance, const Contenders& contenders) const {
    // The bounds hold for the importances 0..100 only.
    if (importance < 0 || importance >= kImportanceSteps) return positionsOfBest(estimatesWith(criterion, importance));
    const double floor = contenders.floor[static_cast<std::size_t>(importance)];
    std::vector<int> reaching;
    std::vector<double> estimates;
    for (std::size_t m = 0; m < contenders.moving.size(); ++m) {
        const Contenders::Bound& b = contenders.bounds[m];
        const bool isQuiet = b.quietFrom <= importance && importance <= b.quietTo;
        if ((isQuiet ? b.quiet : b.peak) < floor) continue;
        const int k = contenders.moving[m];
        const HurwiczRange r = rangeWith(k, criterion, importance);
        reaching.push_back(k);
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
        const int k = reaching[m];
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
    // Widened before multiplying, so that large projects do not overflow int. For 100
    // alternatives, 19 criteria make 191900 estimates and stay on one thread, while 20 make 202000
    // and use the configured number.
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
    // Declared after `stabilities` and `result`, which its pieces use, and therefore destroyed
    // before them, also when processEvents throws. One thread is subtracted for the calling one.
    OrderedPieces pieces(
        static_cast<std::size_t>(criteria),
        [&](std::size_t c) { stabilities[c] = criterionStability(whatIf, static_cast<int>(c), result.currentSet); },
        threadsFor(whatIf) - 1);
    for (int c = 0; c < criteria; ++c) {
        do {
            host.processEvents();
        } while (!pieces.tryAwait(static_cast<std::size_t>(c)));
        CriterionStability& s = stabilities[static_cast<std::size_t>(c)];
        // The strict comparison keeps the first criterion on a tie. The critical one so far is
        // already in result.criteria, and `s` must be read here, before it is moved there.
        if (s.smallestChange && (!result.critical || *s.smallestChange <
                                                          *result.criteria[static_cast<std::size_t>(*result.critical)].smallestChange))
            result.critical = c;
        result.criteria.push_back(std::move(s));
        host.progressStep();
    }
    return result;
}

}  // namespace qv

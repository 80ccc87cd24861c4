#include "analysis/coefficient_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "analysis/extended.h"
#include "analysis/optimum.h"

namespace qv {

std::vector<int> hurwiczOptimalAt(const std::vector<HurwiczRange>& lines, double coefficient) {
    std::vector<double> estimates;
    estimates.reserve(lines.size());
    for (const HurwiczRange& line : lines)
        estimates.push_back(hurwiczEstimate(coefficient, line.minimum, line.maximum));
    return positionsOfBest(estimates);
}

namespace {

// Doubles from 0 to 1 are numbered by their bits, which grow with the value,
// so an interval of doubles is an interval of integers.
using Bits = std::uint64_t;
constexpr Bits kZeroBits = 0;
const Bits kOneBits = std::bit_cast<Bits>(1.0);

double valueOf(Bits bits) { return std::bit_cast<double>(bits); }

// A stored estimate lies within this distance of the real line:
// coefficient x |minimum| + (1 - coefficient) x |maximum| scaled by a
// relative bound well above the double's rounding and the extended steps
// (2^-53 plus a few 2^-64), plus the spacing of the smallest doubles.
const Extended kRelativeError = std::ldexp(1.0L, -50);
const Extended kAbsoluteError = std::ldexp(1.0L, -1070);
// The extended-precision value before its rounding to a double lies within
// this relative distance of the real line (a few 2^-64).
const Extended kExtendedError = std::ldexp(1.0L, -58);

// Lines with the same minimum and maximum have the same estimate at every
// coefficient, so they are handled as one.
struct Group {
    double minimum = 0.0;
    double maximum = 0.0;
    bool exactZero = false;  // minimum and maximum 0: every estimate is exactly 0
    std::vector<int> members;
};

struct Bounds {
    Extended low = 0;
    Extended high = 0;
};

Bounds boundsAt(const Group& g, double c) {
    if (g.exactZero) return {};
    const Extended k = c;
    const Extended e = k * g.minimum + (1.0L - k) * g.maximum;
    const Extended error =
        kRelativeError * (k * std::fabs(static_cast<Extended>(g.minimum)) + (1.0L - k) * std::fabs(static_cast<Extended>(g.maximum))) +
        kAbsoluteError;
    return {e - error, e + error};
}

// Whether the estimate of `g` rounds to the double `d` at coefficient c:
// the extended value, within its error, lies strictly inside the interval
// of reals that round to d.
bool roundsTo(const Group& g, double c, double d) {
    if (g.exactZero) return d == 0.0;
    const Extended k = c;
    const Extended e = k * g.minimum + (1.0L - k) * g.maximum;
    const Extended error =
        kExtendedError * (k * std::fabs(static_cast<Extended>(g.minimum)) + (1.0L - k) * std::fabs(static_cast<Extended>(g.maximum)));
    const Extended lowEdge = (static_cast<Extended>(d) + std::nextafter(d, -HUGE_VAL)) / 2;
    const Extended highEdge = (static_cast<Extended>(d) + std::nextafter(d, HUGE_VAL)) / 2;
    return lowEdge < e - error && e + error < highEdge;
}

class TableBuilder {
public:
    explicit TableBuilder(std::vector<Group> groups) : groups_(std::move(groups)) {}

    std::vector<CoefficientInterval> build() {
        std::vector<int> all(groups_.size());
        for (std::size_t g = 0; g < groups_.size(); ++g) all[g] = static_cast<int>(g);
        settle(kZeroBits, kOneBits, all);
        mergeFlicker();
        extendIntoFlicker();
        std::vector<CoefficientInterval> result;
        result.reserve(rows_.size());
        for (const Row& row : rows_) {
            CoefficientInterval interval;
            interval.from = valueOf(row.from);
            interval.to = valueOf(row.to);
            interval.settled = row.settled;
            for (const int g : row.groups)
                interval.optimal.insert(interval.optimal.end(), groups_[static_cast<std::size_t>(g)].members.begin(),
                                        groups_[static_cast<std::size_t>(g)].members.end());
            std::sort(interval.optimal.begin(), interval.optimal.end());
            result.push_back(std::move(interval));
        }
        return result;
    }

private:
    // Intervals of doubles whose lines are this few are evaluated double by
    // double; a group of lines that stay within rounding of each other over
    // more doubles than kFlickerLimit is reported as one unsettled interval;
    // after kNodeBudget intervals every interval still open is.
    static constexpr Bits kLeafDoubles = 256;
    static constexpr Bits kFlickerLimit = Bits{1} << 14;
    static constexpr long kNodeBudget = 200000;

    struct Row {
        Bits from, to;
        std::vector<int> groups;  // ascending group indices
        bool settled;
    };

    static std::vector<int> unite(const std::vector<int>& x, const std::vector<int>& y) {
        std::vector<int> merged;
        std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(merged));
        return merged;
    }

    // A settled interval between two unsettled ones that is much shorter
    // than they are: doubles at which the set happens to hold still within
    // one flicker.
    static bool isSliver(const Row& row, const Row& before, const Row& after) {
        const Bits length = row.to - row.from;
        const Bits around = std::min(before.to - before.from, after.to - after.from);
        return length < kFlickerLimit || length < around / 16;
    }

    // Between two unsettled intervals, a few doubles at which the set
    // happens to hold still are part of the same flicker.
    void mergeFlicker() {
        std::vector<Row> merged;
        for (Row& row : rows_) {
            const std::size_t m = merged.size();
            if (!row.settled && m >= 2 && merged[m - 1].settled && !merged[m - 2].settled &&
                isSliver(merged[m - 1], merged[m - 2], row)) {
                merged[m - 2].groups = unite(unite(merged[m - 2].groups, merged[m - 1].groups), row.groups);
                merged[m - 2].to = row.to;
                merged.pop_back();
                continue;
            }
            merged.push_back(std::move(row));
        }
        rows_ = std::move(merged);
    }

    // Whether a run names exactly the groups `set` at every double from
    // `from` to `to`: each of them rounds to one double d, not below 0, at
    // both ends, and every other group stays below the lower edge of d's
    // rounding interval at both ends. Estimates and their error bounds are
    // linear in the coefficient, so what holds at both ends holds between.
    bool namesThroughout(const std::vector<int>& set, Bits from, Bits to) const {
        if (set.empty()) return false;
        const double a = valueOf(from), b = valueOf(to);
        const Group& first = groups_[static_cast<std::size_t>(set[0])];
        const double d = hurwiczEstimate(a, first.minimum, first.maximum);
        if (!(d >= 0.0)) return false;
        for (const int g : set)
            if (!roundsTo(groups_[static_cast<std::size_t>(g)], a, d) || !roundsTo(groups_[static_cast<std::size_t>(g)], b, d))
                return false;
        const Extended lowEdge = (static_cast<Extended>(d) + std::nextafter(d, -HUGE_VAL)) / 2;
        std::size_t next = 0;
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            if (next < set.size() && static_cast<std::size_t>(set[next]) == g) {
                ++next;
                continue;
            }
            if (!(highestAt(groups_[g], a) < lowEdge && highestAt(groups_[g], b) < lowEdge)) return false;
        }
        return true;
    }

    // The highest value the extended estimate of `g` can have at c.
    static Extended highestAt(const Group& g, double c) {
        if (g.exactZero) return 0;
        const Extended k = c;
        const Extended e = k * g.minimum + (1.0L - k) * g.maximum;
        return e + kExtendedError * (k * std::fabs(static_cast<Extended>(g.minimum)) +
                                     (1.0L - k) * std::fabs(static_cast<Extended>(g.maximum)));
    }

    // The flicker test of `settle` is coarse: it may stop a settled set
    // short of where runs really start to differ (lines that tie at 0 name
    // the same set far beyond the first doubles). Each settled row next to
    // an unsettled one is extended into it over the doubles at which a run
    // provably names the same set; a flicker so emptied disappears.
    void extendIntoFlicker() {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            Row& row = rows_[i];
            if (row.settled) continue;
            if (i > 0 && rows_[i - 1].settled && !rows_[i - 1].groups.empty()) {
                // The last double up to which the set before holds.
                Bits low = row.from, high = row.to + 1;  // holds below low; fails at high (or beyond the row)
                if (namesThroughout(rows_[i - 1].groups, row.from, row.from)) {
                    low = row.from + 1;
                    while (low < high) {
                        const Bits middle = low + (high - low) / 2;
                        if (namesThroughout(rows_[i - 1].groups, row.from, middle)) low = middle + 1;
                        else high = middle;
                    }
                    rows_[i - 1].to = low - 1;
                    row.from = low;
                }
            }
            if (row.from <= row.to && i + 1 < rows_.size() && rows_[i + 1].settled && !rows_[i + 1].groups.empty() &&
                namesThroughout(rows_[i + 1].groups, row.to, row.to)) {
                // The first double from which the set after holds.
                Bits low = row.from, high = row.to;  // fails below low (or before the row); holds from high
                while (low < high) {
                    const Bits middle = low + (high - low) / 2;
                    if (namesThroughout(rows_[i + 1].groups, middle, row.to)) high = middle;
                    else low = middle + 1;
                }
                rows_[i + 1].from = high;
                row.to = high - 1;
            }
        }
        std::vector<Row> kept;
        for (Row& row : rows_) {
            if (row.from > row.to) continue;
            if (!kept.empty() && kept.back().settled && row.settled && kept.back().groups == row.groups) {
                kept.back().to = row.to;
                continue;
            }
            kept.push_back(std::move(row));
        }
        rows_ = std::move(kept);
    }

    void emit(Bits from, Bits to, std::vector<int> groups, bool settled) {
        if (!rows_.empty()) {
            Row& last = rows_.back();
            if (last.settled && settled && last.groups == groups) {
                last.to = to;
                return;
            }
            if (!last.settled && !settled) {
                last.groups = unite(last.groups, groups);
                last.to = to;
                return;
            }
        }
        rows_.push_back(Row{from, to, std::move(groups), settled});
    }

    // The set a run names at one double, among groups that include every
    // group that can reach the best estimate there (the others are below
    // one of them or below 0, so they change neither the best nor the set).
    std::vector<int> setAt(double c, const std::vector<int>& candidates) const {
        double best = 0.0;
        estimates_.resize(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const Group& g = groups_[static_cast<std::size_t>(candidates[i])];
            estimates_[i] = hurwiczEstimate(c, g.minimum, g.maximum);
            if (estimates_[i] > best) best = estimates_[i];
        }
        std::vector<int> set;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (estimates_[i] == best) set.push_back(candidates[i]);
        return set;
    }

    void scan(Bits from, Bits to, const std::vector<int>& candidates) {
        for (Bits b = from;; ++b) {
            emit(b, b, setAt(valueOf(b), candidates), true);
            if (b == to) break;
        }
    }

    void settle(Bits from, Bits to, const std::vector<int>& candidates) {
        ++nodes_;
        const double a = valueOf(from), b = valueOf(to);
        const std::size_t n = candidates.size();
        std::vector<Bounds> atA(n), atB(n);
        std::size_t bestA = 0, bestB = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Group& g = groups_[static_cast<std::size_t>(candidates[i])];
            atA[i] = boundsAt(g, a);
            atB[i] = boundsAt(g, b);
            if (atA[i].low > atA[bestA].low) bestA = i;
            if (atB[i].low > atB[bestB].low) bestB = i;
        }
        // Estimates and their bounds are linear in the coefficient, so a line
        // below another (or below 0) at both ends is below it throughout.
        auto below = [&](std::size_t i, std::size_t w) {
            return i != w && atA[i].high < atA[w].low && atB[i].high < atB[w].low;
        };
        std::vector<int> kept;
        for (std::size_t i = 0; i < n; ++i) {
            const bool belowZero = atA[i].high < 0 && atB[i].high < 0;
            if (!belowZero && !below(i, bestA) && !below(i, bestB)) kept.push_back(candidates[i]);
        }
        if (kept.empty()) {
            emit(from, to, {}, true);
            return;
        }
        if (kept.size() == 1) {
            const Group& w = groups_[static_cast<std::size_t>(kept[0])];
            if (boundsAt(w, a).low >= 0 && boundsAt(w, b).low >= 0) {
                emit(from, to, kept, true);
                return;
            }
        }
        // Candidates whose estimates all round to one double throughout tie.
        if (kept.size() >= 2) {
            const Group& first = groups_[static_cast<std::size_t>(kept[0])];
            const double d = hurwiczEstimate(a, first.minimum, first.maximum);
            const bool tie = std::all_of(kept.begin(), kept.end(), [&](int g) {
                return roundsTo(groups_[static_cast<std::size_t>(g)], a, d) && roundsTo(groups_[static_cast<std::size_t>(g)], b, d);
            });
            if (tie) {
                emit(from, to, d >= 0.0 ? kept : std::vector<int>{}, true);
                return;
            }
        }
        const Bits count = to - from;  // one less than the number of doubles
        if (count < kLeafDoubles) {
            scan(from, to, kept);
            return;
        }
        if (nodes_ > kNodeBudget || (count >= kFlickerLimit && kept.size() >= 2 && withinRounding(kept, a, b))) {
            emit(from, to, kept, false);
            return;
        }
        const Bits middle = from + count / 2;
        settle(from, middle, kept);
        settle(middle + 1, to, kept);
    }

    // Whether every two of the groups overlap within rounding at both ends,
    // and so throughout: none of them can be told apart from the others.
    bool withinRounding(const std::vector<int>& kept, double a, double b) const {
        for (const double c : {a, b}) {
            Extended highestLow = -std::numeric_limits<Extended>::infinity();
            Extended lowestHigh = std::numeric_limits<Extended>::infinity();
            for (const int g : kept) {
                const Bounds bounds = boundsAt(groups_[static_cast<std::size_t>(g)], c);
                highestLow = std::max(highestLow, bounds.low);
                lowestHigh = std::min(lowestHigh, bounds.high);
            }
            if (highestLow > lowestHigh) return false;
        }
        return true;
    }

    std::vector<Group> groups_;
    std::vector<Row> rows_;
    long nodes_ = 0;
    mutable std::vector<double> estimates_;
};

}  // namespace

std::vector<IntervalStretch> intervalStretches(const std::vector<CoefficientInterval>& intervals, double narrow) {
    std::vector<IntervalStretch> stretches;
    for (std::size_t k = 0; k < intervals.size();) {
        std::size_t end = k;
        while (end < intervals.size() && intervals[end].to - intervals[end].from < narrow) ++end;
        if (end - k < 2) end = k + 1;
        stretches.push_back({k, end});
        k = end;
    }
    return stretches;
}

std::vector<CoefficientInterval> coefficientIntervals(const std::vector<HurwiczRange>& lines) {
    for (const HurwiczRange& line : lines) {
        // Common-scale preferences are always finite; anything else cannot
        // be settled by the bounds below.
        if (!std::isfinite(line.minimum) || !std::isfinite(line.maximum)) {
            CoefficientInterval whole;
            whole.from = 0.0;
            whole.to = 1.0;
            whole.settled = false;
            for (std::size_t k = 0; k < lines.size(); ++k) whole.optimal.push_back(static_cast<int>(k));
            return {whole};
        }
    }
    std::vector<int> order(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) order[k] = static_cast<int>(k);
    auto key = [&](int k) {
        const HurwiczRange& l = lines[static_cast<std::size_t>(k)];
        return std::pair<double, double>(l.minimum, l.maximum);
    };
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return key(x) < key(y); });
    std::vector<Group> groups;
    for (const int k : order) {
        const HurwiczRange& l = lines[static_cast<std::size_t>(k)];
        if (groups.empty() || !(groups.back().minimum == l.minimum && groups.back().maximum == l.maximum)) {
            Group g;
            g.minimum = l.minimum;
            g.maximum = l.maximum;
            g.exactZero = l.minimum == 0.0 && l.maximum == 0.0;
            groups.push_back(std::move(g));
        }
        groups.back().members.push_back(k);
    }
    return TableBuilder(std::move(groups)).build();
}

CoefficientStanding standingAt(const std::vector<HurwiczRange>& lines,
                               const std::vector<CoefficientInterval>& intervals, double coefficient) {
    CoefficientStanding s;
    const double c = coefficient + 0.0;  // -0 stands where 0 does
    if (!intervals.empty()) {
        auto it = std::upper_bound(intervals.begin(), intervals.end(), c,
                                   [](double value, const CoefficientInterval& i) { return value < i.from; });
        s.interval = it == intervals.begin() ? 0 : static_cast<std::size_t>(it - intervals.begin()) - 1;
        s.roomDown = c - intervals[s.interval].from;
        s.roomUp = intervals[s.interval].to - c;
    }
    s.estimates.reserve(lines.size());
    for (const HurwiczRange& line : lines) s.estimates.push_back(hurwiczEstimate(coefficient, line.minimum, line.maximum));
    s.best = bestFromZero(s.estimates);
    s.optimal = positionsOfBest(s.estimates, s.best);
    if (!s.optimal.empty() && s.optimal.size() < lines.size()) {
        double runnerUp = -std::numeric_limits<double>::infinity();
        std::size_t next = 0;
        for (std::size_t k = 0; k < s.estimates.size(); ++k) {
            if (next < s.optimal.size() && static_cast<std::size_t>(s.optimal[next]) == k) {
                ++next;
                continue;
            }
            if (s.estimates[k] > runnerUp) runnerUp = s.estimates[k];
        }
        s.runnerUp = runnerUp;
        s.lead = s.best - runnerUp;
    }
    return s;
}

}  // namespace qv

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

namespace {

std::vector<int> united(const std::vector<int>& x, const std::vector<int>& y) {
    std::vector<int> merged;
    std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(merged));
    return merged;
}

std::vector<int> without(const std::vector<int>& x, const std::vector<int>& y) {
    std::vector<int> left;
    std::set_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(left));
    return left;
}

// A run of intervals each narrower than the tolerance: what the runs name
// there, together.
struct Noise {
    double from = 0.0, to = 0.0;
    std::vector<int> named;
};

CoefficientRow rowOf(const CoefficientInterval& i) {
    CoefficientRow row;
    row.from = row.lower = i.from;
    row.to = row.upper = i.to;
    row.settled = i.settled;
    row.optimal = i.optimal;
    return row;
}

void addRounding(CoefficientRow& row, const Noise& noise) {
    std::vector<int> extra = without(noise.named, row.optimal);
    if (!row.settled) {
        row.optimal = united(row.optimal, extra);
        return;
    }
    if (!extra.empty()) row.rounding.push_back({noise.from, noise.to, std::move(extra)});
}

// The line of a set for the crossing: its first member's, or the estimate 0
// where a run names none (every estimate below 0).
HurwiczRange lineOfSet(const std::vector<HurwiczRange>& lines, const std::vector<int>& set) {
    if (set.empty() || static_cast<std::size_t>(set.front()) >= lines.size()) return {0.0, 0.0};
    return lines[static_cast<std::size_t>(set.front())];
}

// Where the real lines of the two sets cross, within [low, high]; the
// middle of it where they do not cross there.
double crossing(const std::vector<HurwiczRange>& lines, const std::vector<int>& left, const std::vector<int>& right,
                double low, double high) {
    const HurwiczRange a = lineOfSet(lines, left), b = lineOfSet(lines, right);
    // c min_a + (1 - c) max_a = c min_b + (1 - c) max_b
    const Extended drop = (static_cast<Extended>(a.maximum) - a.minimum) - (static_cast<Extended>(b.maximum) - b.minimum);
    const Extended rise = static_cast<Extended>(a.maximum) - b.maximum;
    if (drop != 0) {
        const double c = static_cast<double>(rise / drop);
        if (std::isfinite(c) && c >= low && c <= high) return c;
    }
    return low + (high - low) / 2;
}

}  // namespace

std::vector<CoefficientRow> foldIntervals(const std::vector<HurwiczRange>& lines,
                                          const std::vector<CoefficientInterval>& intervals, double tolerance) {
    std::vector<CoefficientRow> rows;
    if (intervals.empty()) return rows;
    auto narrow = [&](const CoefficientInterval& i) { return i.to - i.from < tolerance; };
    // Wide rows and the noise before each (index k: before wide row k; the
    // last entry is the noise after the last wide row).
    std::vector<CoefficientRow> wide;
    std::vector<std::optional<Noise>> noiseBefore(1);
    for (const CoefficientInterval& i : intervals) {
        if (narrow(i)) {
            std::optional<Noise>& n = noiseBefore.back();
            if (!n) n = Noise{i.from, i.to, {}};
            n->to = i.to;
            n->named = united(n->named, i.optimal);
            continue;
        }
        wide.push_back(rowOf(i));
        noiseBefore.emplace_back();
    }
    if (wide.empty()) {
        // Nothing is wider than the tolerance (only with a tolerance near
        // the whole range): one row, as unsettled as the runs are.
        CoefficientRow row;
        row.from = row.lower = 0.0;
        row.to = row.upper = 1.0;
        row.settled = false;
        row.optimal = noiseBefore.front() ? noiseBefore.front()->named : std::vector<int>{};
        return {row};
    }
    // The ends: the set a run names at exactly 0 or 1, a tie point where it
    // differs from the row next to it.
    auto atEnd = [&](double c, const Noise& noise, CoefficientRow& next, bool before) {
        const std::vector<int> exact = hurwiczOptimalAt(lines, c);
        if (!next.settled || exact == next.optimal) {
            addRounding(next, noise);
            (before ? next.from : next.to) = c;
            (before ? next.lower : next.upper) = c;
            return std::optional<CoefficientRow>();
        }
        CoefficientRow tie;
        tie.from = tie.to = tie.lower = tie.upper = c;
        tie.tie = true;
        tie.optimal = exact;
        Noise rest = noise;
        if (before) {
            rest.from = std::nextafter(c, 1.0);
            next.from = rest.from;
            next.lower = c;
            next.lowerOpen = true;
        } else {
            rest.to = std::nextafter(c, 0.0);
            next.to = rest.to;
            next.upper = c;
            next.upperOpen = true;
        }
        if (rest.from <= rest.to) addRounding(next, rest);
        return std::optional<CoefficientRow>(std::move(tie));
    };

    if (noiseBefore.front())
        if (auto tie = atEnd(0.0, *noiseBefore.front(), wide.front(), true)) rows.push_back(std::move(*tie));
    rows.push_back(std::move(wide.front()));
    for (std::size_t k = 1; k < wide.size(); ++k) {
        CoefficientRow& left = rows.back();
        CoefficientRow& right = wide[k];
        const std::optional<Noise>& noise = noiseBefore[k];
        if (!noise) {
            if (left.settled && right.settled && left.optimal != right.optimal) {
                // The real crossing lies between the last double of one and the
                // first of the other: both read it as their bound.
                const double c = crossing(lines, left.optimal, right.optimal, left.to, right.from);
                left.upper = right.lower = c;
            }
            rows.push_back(std::move(right));
            continue;
        }
        if (!left.settled || !right.settled) {
            // Flicker beside flicker: the narrow stretch belongs to it.
            CoefficientRow& into = !left.settled ? left : right;
            into.optimal = united(into.optimal, noise->named);
            if (&into == &left) {
                left.to = left.upper = noise->to;
            } else {
                right.from = right.lower = noise->from;
            }
            rows.push_back(std::move(right));
            continue;
        }
        if (left.optimal == right.optimal) {
            addRounding(left, *noise);
            left.to = right.to;
            left.upper = right.upper;
            left.upperOpen = right.upperOpen;
            left.rounding.insert(left.rounding.end(), right.rounding.begin(), right.rounding.end());
            continue;
        }
        CoefficientRow tie;
        tie.from = noise->from;
        tie.to = noise->to;
        tie.tie = true;
        tie.optimal = united(united(left.optimal, right.optimal), noise->named);
        tie.lower = tie.upper = crossing(lines, left.optimal, right.optimal, noise->from, noise->to);
        left.upper = right.lower = tie.lower;
        left.upperOpen = right.lowerOpen = true;
        rows.push_back(std::move(tie));
        rows.push_back(std::move(right));
    }
    if (noiseBefore.back()) {
        CoefficientRow& last = rows.back();
        if (auto tie = atEnd(1.0, *noiseBefore.back(), last, false)) rows.push_back(std::move(*tie));
    }
    // A tie point whose set is its neighbour's (a run names none on one
    // side) is part of that neighbour.
    std::vector<CoefficientRow> kept;
    for (CoefficientRow& row : rows) {
        if (!kept.empty() && kept.back().optimal == row.optimal && kept.back().settled == row.settled) {
            CoefficientRow& before = kept.back();
            const bool tieAfter = row.tie;
            before.to = row.to;
            if (!tieAfter || !before.tie) {
                before.upper = row.upper;
                before.upperOpen = row.upperOpen;
            }
            if (before.tie && !tieAfter) {
                before.tie = false;
                before.lowerOpen = false;
            }
            before.rounding.insert(before.rounding.end(), row.rounding.begin(), row.rounding.end());
            continue;
        }
        kept.push_back(std::move(row));
    }
    for (CoefficientRow& row : kept)
        if (!row.tie) {
            // A bound a merged tie point left open belongs to the row now.
            if (row.lower == row.from) row.lowerOpen = false;
            if (row.upper == row.to) row.upperOpen = false;
        }
    return kept;
}

std::size_t rowHolding(const std::vector<CoefficientRow>& rows, double coefficient) {
    const double c = coefficient + 0.0;
    auto it = std::upper_bound(rows.begin(), rows.end(), c, [](double value, const CoefficientRow& r) { return value < r.from; });
    return it == rows.begin() ? 0 : static_cast<std::size_t>(it - rows.begin()) - 1;
}

std::vector<int> extraByRounding(const CoefficientRow& row) {
    std::vector<int> all;
    for (const RoundingStretch& s : row.rounding) all = united(all, s.extra);
    return all;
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

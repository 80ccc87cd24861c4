#include "analysis/robustness.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "analysis/linguistic.h"
#include "analysis/optimum.h"
#include "analysis/primary.h"
#include "model/layout.h"
#include "runtime/notfound.h"
#include "runtime/text.h"
#include "runtime/threadpool.h"

namespace qv {

namespace {

// True when `other` is nowhere lower and somewhere strictly higher. (1, 0.5) dominates (1, 0.2),
// but equal rows do not dominate each other, so duplicates never knock one another out. A NaN
// compares as neither lower nor higher.
bool dominates(const double* other, const double* mine, int columns) {
    bool better = false;
    for (int c = 0; c < columns; ++c) {
        if (other[c] < mine[c]) return false;
        if (other[c] > mine[c]) better = true;
    }
    return better;
}

// Every pair in list order: for tables the ordering below cannot sort.
std::vector<int> firstDominatorsByPairs(const PreferenceTable& preferences, const std::vector<int>& rows) {
    std::vector<int> dominators(rows.size(), -1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows.size(); ++j)
            if (j != i && dominates(preferences.row(rows[j]), preferences.row(rows[i]), preferences.columns)) {
                dominators[i] = rows[j];
                break;
            }
    return dominators;
}

}  // namespace

namespace {

// The rank of every value among the distinct values (ascending from 0; 0
// and -0 are one value; no value is a NaN), and how many distinct values
// there are. A column of a common scale holds few distinct values: they are
// gathered in a small table by their bits and only they are sorted.
std::size_t rankValues(const std::vector<double>& values, std::vector<int>& rank) {
    // Twice as many slots as values kept, so that a free slot is always found.
    constexpr int kSlotBits = 13;
    constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    constexpr std::size_t kFewest = kSlots / 2;  // beyond this many, the whole column is sorted
    const auto bitsOf = [](double v) { return std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v); };
    std::vector<std::uint64_t> slots(kSlots);
    std::vector<int> slotRank(kSlots, -1);  // -1: free
    std::vector<double> distinct;
    const auto slotOf = [&](std::uint64_t bits) {
        std::size_t at = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
        while (slotRank[at] >= 0 && slots[at] != bits) at = (at + 1) & (kSlots - 1);
        return at;
    };
    bool few = true;
    for (const double v : values) {
        const std::uint64_t bits = bitsOf(v);
        const std::size_t at = slotOf(bits);
        if (slotRank[at] >= 0) continue;
        if (distinct.size() == kFewest) {
            few = false;
            break;
        }
        slots[at] = bits;
        slotRank[at] = 0;
        distinct.push_back(v == 0.0 ? 0.0 : v);
    }
    if (!few) {
        distinct = values;
        for (double& v : distinct)
            if (v == 0.0) v = 0.0;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (std::size_t k = 0; k < values.size(); ++k)
            rank[k] = static_cast<int>(std::lower_bound(distinct.begin(), distinct.end(), values[k]) - distinct.begin());
        return distinct.size();
    }
    std::sort(distinct.begin(), distinct.end());
    for (std::size_t r = 0; r < distinct.size(); ++r) slotRank[slotOf(bitsOf(distinct[r]))] = static_cast<int>(r);
    for (std::size_t k = 0; k < values.size(); ++k) rank[k] = slotRank[slotOf(bitsOf(values[k]))];
    return distinct.size();
}

// A listed row's place among the listed rows on every criterion, the rows
// at or above a few levels of every criterion, and a short digest of each
// row's values: enough to pass over almost every row that cannot dominate
// another without reading that row's preferences.
class DominanceIndex {
public:
    // The signature: per criterion a few bits, bit q set when the value is
    // at least the criterion's q-th threshold (values of the column itself).
    // A row at least as high on every criterion has every bit the other
    // has, so one whose bits do not cover the other's cannot dominate it.
    static constexpr int kWords = 2;
    static constexpr int kBits = 64 * kWords;

    DominanceIndex(const PreferenceTable& preferences, const std::vector<int>& rows, int threads)
        : n_(rows.size()),
          columns_(static_cast<std::size_t>(preferences.columns)),
          words_((n_ + 63) / 64),
          order_(columns_ * n_),
          reach_(n_ * columns_),
          signatures_(n_ * kWords, 0),
          levelSets_(columns_ * kLevels * words_, 0),
          levelSizes_(columns_ * kLevels, 0),
          levelThresholds_(columns_ * kLevels, 0.0) {
        const int bitsPer = std::clamp(kBits / preferences.columns, 1, 3);
        std::vector<std::vector<double>> thresholds(columns_);
        forEachPiece(columns_, threads, [&](std::size_t c) {
            // The column's distinct values, ascending (0 and -0 are one), and
            // each row's rank among them; then the rows highest first by a
            // count of each rank (equal values in list order, though any
            // order would do: every row of a tie is in the same prefix).
            std::vector<double> values(n_);
            for (std::size_t k = 0; k < n_; ++k) values[k] = preferences.at(rows[k], static_cast<int>(c));
            std::vector<int> rank(n_);
            const std::size_t ranks = rankValues(values, rank);
            std::vector<std::size_t> start(ranks + 1, 0);
            for (std::size_t k = 0; k < n_; ++k) ++start[static_cast<std::size_t>(rank[k])];
            // start[r]: the rows above rank r come first; reach: those of rank r too.
            std::size_t above = 0;
            for (std::size_t r = ranks; r-- > 0;) {
                const std::size_t count = start[r];
                start[r] = above;
                above += count;
            }
            std::vector<std::size_t> filled = start;
            int* order = order_.data() + c * n_;
            for (std::size_t k = 0; k < n_; ++k) {
                const auto r = static_cast<std::size_t>(rank[k]);
                order[filled[r]++] = static_cast<int>(k);
            }
            for (std::size_t k = 0; k < n_; ++k)
                reach_[k * columns_ + c] = static_cast<int>(filled[static_cast<std::size_t>(rank[k])]);
            for (std::size_t q = 0; n_ > 0 && q < kLevels; ++q) {
                // The rows at least as high as the one at this place: a prefix of the order.
                const auto row = static_cast<std::size_t>(order[(q + 1) * n_ / (kLevels + 1)]);
                const auto size = static_cast<std::size_t>(reach_[row * columns_ + c]);
                const std::size_t level = c * kLevels + q;
                levelThresholds_[level] = values[row];
                levelSizes_[level] = size;
                std::uint64_t* set = levelSets_.data() + level * words_;
                for (std::size_t at = 0; at < size; ++at) {
                    const auto k = static_cast<std::size_t>(order[at]);
                    set[k / 64] |= std::uint64_t{1} << (k % 64);
                }
            }
            if (n_ > 0 && (c + 1) * static_cast<std::size_t>(bitsPer) <= static_cast<std::size_t>(kBits))
                for (int q = 0; q < bitsPer; ++q) {
                    // The value at this place of the rows highest first.
                    const std::size_t place = (static_cast<std::size_t>(q) + 1) * n_ / static_cast<std::size_t>(bitsPer + 1);
                    thresholds[c].push_back(values[static_cast<std::size_t>(order[place])]);
                }
        });
        for (std::size_t k = 0; k < n_; ++k) {
            const double* row = preferences.row(rows[k]);
            std::uint64_t* signature = signatures_.data() + k * kWords;
            for (std::size_t c = 0; c < columns_; ++c)
                for (std::size_t q = 0; q < thresholds[c].size(); ++q)
                    if (row[c] >= thresholds[c][q]) {
                        const std::size_t bit = c * static_cast<std::size_t>(bitsPer) + q;
                        signature[bit / 64] |= std::uint64_t{1} << (bit % 64);
                    }
        }
    }

    // The listed rows (positions) at least as high as row k on the
    // criterion where they are fewest.
    std::pair<const int*, std::size_t> candidates(std::size_t k) const {
        const int* reach = reach_.data() + k * columns_;
        std::size_t shortest = 0;
        for (std::size_t c = 1; c < columns_; ++c)
            if (reach[c] < reach[shortest]) shortest = c;
        return {order_.data() + shortest * n_, static_cast<std::size_t>(reach[shortest])};
    }

    // The rows (positions) that are at least as high as the row `mine` on the
    // criteria where a level of its value holds fewest, as a set of bits in
    // `candidates` (words()); false when no level narrows them enough to be
    // worth it over the shortest prefix of `reach` rows.
    bool candidateSet(const double* mine, std::size_t reach, std::vector<std::uint64_t>& candidates) const {
        std::array<std::size_t, kJoined> chosen{};  // levels, fewest rows first
        std::size_t count = 0;
        for (std::size_t c = 0; c < columns_; ++c) {
            const double v = mine[c];
            std::size_t q = 0;
            while (q < kLevels && !(v >= levelThresholds_[c * kLevels + q])) ++q;
            if (q == kLevels) continue;
            const std::size_t level = c * kLevels + q;
            std::size_t at = std::min(count, kJoined - 1);
            if (count == kJoined && levelSizes_[level] >= levelSizes_[chosen[at]]) continue;
            for (; at > 0 && levelSizes_[chosen[at - 1]] > levelSizes_[level]; --at) chosen[at] = chosen[at - 1];
            chosen[at] = level;
            if (count < kJoined) ++count;
        }
        if (count == 0 || reach <= (count + 1) * words_) return false;
        const std::uint64_t* first = levelSets_.data() + chosen[0] * words_;
        candidates.assign(first, first + words_);
        for (std::size_t l = 1; l < count; ++l) {
            const std::uint64_t* set = levelSets_.data() + chosen[l] * words_;
            for (std::size_t w = 0; w < words_; ++w) candidates[w] &= set[w];
        }
        return true;
    }

    std::size_t words() const { return words_; }

    // Whether row j's signature covers row k's.
    bool mayDominate(std::size_t j, std::size_t k) const {
        const std::uint64_t* other = signatures_.data() + j * kWords;
        const std::uint64_t* mine = signatures_.data() + k * kWords;
        std::uint64_t missing = 0;
        for (int w = 0; w < kWords; ++w) missing |= mine[w] & ~other[w];
        return missing == 0;
    }

private:
    // Per criterion, the rows at least as high as those at a few places of
    // its order (an eighth of the rows, a quarter ...), as sets of bits;
    // of a row's levels, the few that hold fewest rows are joined.
    static constexpr std::size_t kLevels = 7;
    static constexpr std::size_t kJoined = 4;

    std::size_t n_;
    std::size_t columns_;
    std::size_t words_;        // of a set of rows
    std::vector<int> order_;   // [criterion * n + place]: positions, highest first
    std::vector<int> reach_;   // [position * columns + criterion]: the length of its prefix
    std::vector<std::uint64_t> signatures_;  // [position * kWords + word]
    std::vector<std::uint64_t> levelSets_;   // [(criterion * kLevels + level) * words + word]
    std::vector<std::size_t> levelSizes_;    // [criterion * kLevels + level]: rows in the set
    std::vector<double> levelThresholds_;    // [criterion * kLevels + level]: the lowest value in it
};

}  // namespace

std::vector<int> firstDominators(const PreferenceTable& preferences, const std::vector<int>& rows) {
    const int columns = preferences.columns;
    const std::size_t n = rows.size();
    for (const int r : rows)
        for (int c = 0; c < columns; ++c)
            if (std::isnan(preferences.at(r, c))) return firstDominatorsByPairs(preferences, rows);
    if (columns == 0) return std::vector<int>(n, -1);

    // A dominator is at least as high on every criterion, so it is among the
    // rows at least as high as this one on the criterion where fewest are.
    // Of those candidates, the first in list order that dominates is taken,
    // as a walk over every pair would take it; the rows are independent of
    // each other and share the pool on a large table.
    const double work = static_cast<double>(n) * static_cast<double>(n) * columns;
    const int threads = work < 4e7 ? 1 : configuredThreads();
    const DominanceIndex index(preferences, rows, threads);
    // A dominator's sum is at least this row's: rounding is monotonic, so
    // sums taken in the same order keep "at least as high on every
    // criterion". A sum that is not a number (infinities of both signs)
    // decides nothing.
    std::vector<double> sums(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        const double* row = preferences.row(rows[k]);
        for (int c = 0; c < columns; ++c) sums[k] += row[c];
    }
    std::vector<int> dominators(n, -1);
    constexpr std::size_t kPiece = 256;
    forEachPiece((n + kPiece - 1) / kPiece, threads, [&](std::size_t piece) {
        std::vector<std::uint64_t> set;
        const std::size_t last = std::min(n, (piece + 1) * kPiece);
        for (std::size_t i = piece * kPiece; i < last; ++i) {
            const double* mine = preferences.row(rows[i]);
            const auto dominatesMine = [&](std::size_t j) {
                return j != i && index.mayDominate(j, i) && !(sums[j] < sums[i]) &&
                       dominates(preferences.row(rows[j]), mine, columns);
            };
            const auto [candidates, count] = index.candidates(i);
            std::size_t first = n;
            if (index.candidateSet(mine, count, set)) {
                // In list order: the first that dominates is the one.
                for (std::size_t w = 0; w < index.words() && first == n; ++w)
                    for (std::uint64_t bits = set[w]; bits != 0; bits &= bits - 1) {
                        const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                        if (dominatesMine(j)) {
                            first = j;
                            break;
                        }
                    }
            } else {
                for (std::size_t at = 0; at < count; ++at) {
                    const auto j = static_cast<std::size_t>(candidates[at]);
                    if (j < first && dominatesMine(j)) first = j;
                }
            }
            if (first < n) dominators[i] = rows[first];
        }
    });
    return dominators;
}

// A rank is one more than the number of strictly greater values, so equal values share a rank and
// the next one skips ahead: 0.9, 0.7, 0.9, 0.5 get 1, 3, 1, 4. Ranks keep the order of the input,
// and an empty input gives an empty result.
std::vector<int> ranksOf(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    std::vector<int> ranks;
    ranks.reserve(values.size());
    for (const double v : values)
        ranks.push_back(static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), v, std::greater<>()) -
                                         sorted.begin()) +
                        1);
    return ranks;
}

namespace {

// Declared ahead because optimalAtCoefficient, outside the unnamed namespace, calls it before its
// definition.
std::vector<int> ordinalsAt(const std::vector<int>& positions, const std::vector<int>& considered);

}  // namespace

// The coefficient lines are a copy of the current conversion's ranges, in the order of its
// considered list, so positions found on them can index that list.
std::vector<int> optimalAtCoefficient(const DecisionAnalysis& analysis, double coefficient) {
    return ordinalsAt(hurwiczOptimalAt(analysis.coefficient.lines, coefficient), analysis.current().considered);
}

namespace {

// Each position must be a valid index into `considered`. Order is kept, so ascending positions in
// an ascending list give ascending ordinals, which the binary searches of the summary need.
std::vector<int> ordinalsAt(const std::vector<int>& positions, const std::vector<int>& considered) {
    std::vector<int> ordinals;
    ordinals.reserve(positions.size());
    for (const int k : positions) ordinals.push_back(considered[static_cast<std::size_t>(k)]);
    return ordinals;
}

// The raw and common-scale preferences of every alternative on every
// criterion, under all three conversions, read as the methods read them.
struct Preferences {
    std::vector<int> raw;  // row by row
    std::array<PreferenceTable, kConversionCount> common;
    // Counts cells, not conversions: a cell that fails under two conversions adds one.
    int failedLookups = 0;
};

// Every cell row by row: `lookUp(k, l, at)` stores alternative k's
// preferences on criterion l at `at` and says whether a lookup failed.
template <typename LookUp>
void lookUpEveryCell(Preferences& result, int n, int criteria, MethodHost& host, LookUp&& lookUp) {
    // Runs on across the rows and equals (k - 1) * criteria + (l - 1): with three criteria,
    // alternative 2 on criterion 1 is cell 3.
    std::size_t at = 0;
    for (int k = 1; k <= n; ++k) {
        // A cancelled run leaves here as an exception, and the partly filled tables are dropped
        // with it.
        host.processEvents();
        for (int l = 1; l <= criteria; ++l, ++at)
            if (lookUp(k, l, at)) ++result.failedLookups;
        host.progressStep();
    }
}

Preferences readPreferences(const Project& project, int n, int criteria, MethodHost& host) {
    Preferences result;
    const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(criteria);
    result.raw.resize(cells);
    for (PreferenceTable& table : result.common) {
        table.rows = n;
        table.columns = criteria;
        table.values.resize(cells);
    }
    // On a large project the lookups go ahead over the pool, as in the
    // methods; where they met something that must reach the user in order,
    // everything is looked up again on this thread with a fresh scale.
    if (threadsForCells(static_cast<long long>(n) * criteria) > 1) {
        CommonScale shared(project, Conversion::MinMax);
        if (shared.prepareCells(configuredThreads(), [&host] { host.processEvents(); })) {
            // What was looked up only needs converting: blocks of
            // alternatives on the pool, each cell written once; this thread
            // keeps the window alive and the progress moving.
            constexpr int kBlock = 256;
            const int blocks = (n + kBlock - 1) / kBlock;
            std::vector<int> failed(static_cast<std::size_t>(blocks), 0);
            OrderedPieces pieces(
                static_cast<std::size_t>(blocks),
                [&](std::size_t b) {
                    const int first = static_cast<int>(b) * kBlock + 1;
                    const int last = std::min(n, first + kBlock - 1);
                    for (int k = first; k <= last; ++k)
                        for (int l = 1; l <= criteria; ++l) {
                            const std::size_t at = static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(criteria) +
                                                   static_cast<std::size_t>(l - 1);
                            bool any = false;
                            for (int x = 0; x < kConversionCount; ++x) {
                                bool notFound = false;
                                result.common[static_cast<std::size_t>(x)].values[at] =
                                    shared.cellPreference(k, l, conversionAt(x), notFound);
                                any = any || notFound;
                            }
                            result.raw[at] = shared.cellRaw(k, l);
                            if (any) ++failed[b];
                        }
                },
                configuredThreads() - 1);
            for (int b = 0; b < blocks; ++b) {
                do {
                    host.processEvents();
                } while (!pieces.tryAwait(static_cast<std::size_t>(b)));
                result.failedLookups += failed[static_cast<std::size_t>(b)];
                for (int k = b * kBlock; k < std::min(n, (b + 1) * kBlock); ++k) host.progressStep();
            }
            return result;
        }
    }
    CommonScale scale(project, Conversion::MinMax);
    lookUpEveryCell(result, n, criteria, host, [&](int k, int l, std::size_t at) {
        const double v = project.AlternativeValue(k, l);
        // Under "/100" the conversion reads the flag this lookup left.
        const bool valueNotFound = NotFound;
        bool failed = false;
        for (int x = 0; x < kConversionCount; ++x) {
            scale.setConversion(conversionAt(x));
            NotFound = valueNotFound;
            result.common[static_cast<std::size_t>(x)].values[at] = scale.CommonScalePreference(l, v);
            failed = failed || NotFound;
        }
        result.raw[at] = scale.RawPreference(l, v);
        return failed;
    });
    return result;
}

// Fills the primary results from preferences already read. Ordinals are appended in ascending
// order, so the sets can be searched by bisection and can serve directly as considered lists.
void decidePrimary(ConversionOutcome& o, int n, int criteria) {
    o.sums.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        PrimaryVerdict verdict;
        const double* row = o.preferences.row(k);
        for (int c = 0; c < criteria; ++c) verdict.include(row[c]);
        o.sums[static_cast<std::size_t>(k)] = verdict.sum;
        if (verdict.hasOne) o.pareto.push_back(k + 1);
        if (verdict.average()) o.paretoAndAverage.push_back(k + 1);
        if (verdict.paretoOptimal(criteria)) {
            o.paretoOptimal.push_back(k + 1);
            // Keeps the last one found, as the primary analysis text does, while paretoOptimal
            // holds all of them.
            o.namedParetoOptimal = k + 1;
        }
    }
}

// Pieces of considered alternatives for the pool: each alternative's
// arithmetic stays in one thread and writes its own place only.
constexpr std::size_t kAlternativesPiece = 1024;

void forEachAlternativePiece(std::size_t n, int criteria, const std::function<void(std::size_t, std::size_t)>& range) {
    const std::size_t pieces = (n + kAlternativesPiece - 1) / kAlternativesPiece;
    forEachPiece(pieces, threadsForCells(static_cast<long long>(n) * criteria), [&](std::size_t piece) {
        range(piece * kAlternativesPiece, std::min(n, (piece + 1) * kAlternativesPiece));
    });
}

void rateByHurwicz(ConversionOutcome& o, const AnalysisSettings& settings, int criteria,
                   const std::vector<int>& importances) {
    const std::size_t n = o.considered.size();
    o.ranges.resize(n);
    if (settings.coefficient) o.estimates.resize(n);
    forEachAlternativePiece(n, criteria, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            HurwiczRange range;
            const double* row = o.preferences.row(o.considered[k] - 1);
            for (int c = 0; c < criteria; ++c)
                range.include(settings.useImportance
                                  ? weightedPreference(importances[static_cast<std::size_t>(c)], row[c])
                                  : row[c]);
            o.ranges[k] = range;
            if (settings.coefficient) o.estimates[k] = hurwiczEstimate(*settings.coefficient, range.minimum, range.maximum);
        }
    });
    if (!settings.coefficient) return;
    o.hurwiczOptimal = ordinalsAt(positionsOfBest(o.estimates), o.considered);
}

void rateLinguistically(ConversionOutcome& o, int criteria, MethodHost& host) {
    const int n = static_cast<int>(o.considered.size());
    std::vector<std::uint8_t> terms(static_cast<std::size_t>(n) * static_cast<std::size_t>(criteria));
    // Row by row through the preferences; the terms go criterion by criterion.
    forEachAlternativePiece(static_cast<std::size_t>(n), criteria, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const double* row = o.preferences.row(o.considered[k] - 1);
            std::uint8_t* term = terms.data() + k;
            for (int c = 0; c < criteria; ++c)
                term[static_cast<std::size_t>(c) * static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(linguistic::termOf(row[c]));
        }
    });
    o.degrees = linguistic::degreesOfPreferability(terms, n, criteria, host);
    o.largestDegree = bestFromZero(o.degrees);
    o.linguisticOptimal = ordinalsAt(positionsOfBest(o.degrees, o.largestDegree), o.considered);
}

void fillSummary(DecisionAnalysis& d, const Project& project, int n) {
    const ConversionOutcome& o = d.current();
    std::vector<int> position(static_cast<std::size_t>(n) + 1, -1);
    for (std::size_t k = 0; k < o.considered.size(); ++k)
        if (position[static_cast<std::size_t>(o.considered[k])] < 0)
            position[static_cast<std::size_t>(o.considered[k])] = static_cast<int>(k);

    std::vector<int> rows;
    rows.reserve(o.considered.size());
    for (const int a : o.considered) rows.push_back(a - 1);
    const std::vector<int> dominators = firstDominators(o.preferences, rows);
    // The primary analysis' Pareto set beside the non-dominated
    // alternatives of the whole list (the considered ones are all of them
    // under the usual choice: their dominance is reused).
    std::vector<int> all(static_cast<std::size_t>(std::min(n, o.preferences.rows)));
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<int>(k);
    const std::vector<int> overAll = rows == all ? dominators : firstDominators(o.preferences, all);
    for (std::size_t k = 0; k < all.size(); ++k) {
        const int a = static_cast<int>(k) + 1;
        const bool inPareto = std::binary_search(o.pareto.begin(), o.pareto.end(), a);
        if (overAll[k] < 0 && !inPareto) d.nonDominatedOutsidePareto.push_back(a);
        if (overAll[k] >= 0 && inPareto) d.dominatedInPareto.push_back(a);
    }
    const std::vector<int> hurwiczRanks = ranksOf(o.estimates);
    const std::vector<int> linguisticRanks = ranksOf(o.degrees);

    d.summary.resize(static_cast<std::size_t>(n));
    for (int a = 1; a <= n; ++a) {
        AlternativeSummary& s = d.summary[static_cast<std::size_t>(a - 1)];
        s.ordinal = a;
        s.name = project.AlternativeName(a);
        s.inPareto = std::binary_search(o.pareto.begin(), o.pareto.end(), a);
        s.inParetoAndAverage = std::binary_search(o.paretoAndAverage.begin(), o.paretoAndAverage.end(), a);
        const int k = position[static_cast<std::size_t>(a)];
        s.considered = k >= 0;
        if (!s.considered) continue;
        const std::size_t at = static_cast<std::size_t>(k);
        s.dominated = dominators[at] >= 0;
        s.dominatedBy = s.dominated ? dominators[at] + 1 : 0;
        if (at < o.estimates.size()) {
            s.estimate = o.estimates[at];
            s.hurwiczRank = hurwiczRanks[at];
        }
        if (at < o.degrees.size()) {
            s.degree = o.degrees[at];
            s.linguisticRank = linguisticRanks[at];
        }
        s.hurwiczOptimal = std::binary_search(o.hurwiczOptimal.begin(), o.hurwiczOptimal.end(), a);
        s.linguisticOptimal = std::binary_search(o.linguisticOptimal.begin(), o.linguisticOptimal.end(), a);
        s.dominatedOptimum = s.linguisticOptimal && s.dominated;
    }
}

void fillGrid(DecisionAnalysis& d) {
    for (int x = 0; x < kConversionCount; ++x) {
        const ConversionOutcome& o = d.outcomes[static_cast<std::size_t>(x)];
        auto& row = d.grid.cells[static_cast<std::size_t>(x)];
        GridCell& primary = row[static_cast<std::size_t>(Method::Primary)];
        primary.available = true;
        // The primary cell lists at most one alternative, the one the text names, even when
        // several are Pareto-optimal.
        if (o.namedParetoOptimal != 0) primary.optimal = {o.namedParetoOptimal};
        GridCell& hurwicz = row[static_cast<std::size_t>(Method::Hurwicz)];
        hurwicz.available = d.settings.coefficient.has_value();
        hurwicz.optimal = o.hurwiczOptimal;
        GridCell& linguistic = row[static_cast<std::size_t>(Method::Linguistic)];
        linguistic.available = true;
        linguistic.optimal = o.linguisticOptimal;
    }
    // Taken after the loop above has filled the grid, so that every row is compared with a
    // complete current row.
    const auto& currentRow = d.grid.cells[static_cast<std::size_t>(indexOf(d.settings.conversion))];
    d.grid.holdsUnderAllConversions = true;
    for (auto& row : d.grid.cells)
        for (int m = 0; m < kMethodCount; ++m) {
            GridCell& cell = row[static_cast<std::size_t>(m)];
            // The lists must match exactly: {2, 5} against {2} disagrees. A method that is not
            // available counts as agreeing, so a missing coefficient does not spoil the overall
            // verdict.
            cell.agrees = !cell.available || cell.optimal == currentRow[static_cast<std::size_t>(m)].optimal;
            if (!cell.agrees) d.grid.holdsUnderAllConversions = false;
        }
}

// Why the current conversion considers no alternative.
EmptyReason emptyReason(const DecisionAnalysis& d, int n) {
    const ConversionOutcome& o = d.current();
    if (n == 0) return EmptyReason::NoAlternatives;
    if (d.settings.choice == ConsideredChoice::Pareto && o.pareto.empty()) return EmptyReason::NoPareto;
    if (d.settings.choice == ConsideredChoice::ParetoAndAverage && o.paretoAndAverage.empty())
        return EmptyReason::NoAverage;
    // Reached when no computed set explains the emptiness, which leaves the considered list
    // obtained with the primary text as the cause.
    return EmptyReason::PrimaryTextEmpty;
}

// Remarks go out in a fixed order: an empty choice first, then criterion by criterion, then those
// about alternatives. Raw preferences are checked over all alternatives, sameness only over the
// considered ones.
void fillRemarks(DecisionAnalysis& d, const std::vector<int>& raw, int n, int criteria) {
    const ConversionOutcome& o = d.current();
    if (o.considered.empty()) {
        DataRemark nothing;
        nothing.kind = RemarkKind::NothingConsidered;
        nothing.reason = emptyReason(d, n);
        d.remarks.push_back(std::move(nothing));
    }
    for (int c = 0; c < criteria; ++c) {
        DataRemark outside;
        outside.kind = RemarkKind::OutOfScale;
        outside.criterion = c + 1;
        bool aboveZero = false;
        for (int k = 0; k < n; ++k) {
            const int r = raw[static_cast<std::size_t>(k) * static_cast<std::size_t>(criteria) + static_cast<std::size_t>(c)];
            // Both ends belong to the scale, so 0 and 100 raise no remark while -1 and 101 do.
            if (r < 0 || r > 100) {
                outside.alternatives.push_back(k + 1);
                outside.rawPreferences.push_back(r);
            }
            if (r > 0) aboveZero = true;
        }
        if (!outside.alternatives.empty()) d.remarks.push_back(std::move(outside));
        // Without alternatives this would hold for every criterion and say nothing, hence the test
        // of n.
        if (n > 0 && !aboveZero) {
            DataRemark nothing;
            nothing.kind = RemarkKind::NothingAboveZero;
            nothing.criterion = c + 1;
            d.remarks.push_back(std::move(nothing));
        }
        // A single alternative is trivially equal to itself, so at least two are needed. Equality
        // is exact, and a NaN equals nothing, itself included, so it never yields this remark.
        if (o.considered.size() >= 2) {
            const double first = o.preferences.at(o.considered.front() - 1, c);
            const bool same = std::all_of(o.considered.begin(), o.considered.end(),
                                          [&](int a) { return o.preferences.at(a - 1, c) == first; });
            if (same) {
                DataRemark remark;
                remark.kind = RemarkKind::SameForAll;
                remark.criterion = c + 1;
                remark.value = first;
                remark.weighted = d.settings.useImportance && !d.importances.empty()
                                      ? weightedPreference(d.importances[static_cast<std::size_t>(c)], first)
                                      : first;
                d.remarks.push_back(std::move(remark));
            }
        }
        if (d.settings.useImportance && !d.importances.empty() && d.importances[static_cast<std::size_t>(c)] == 0) {
            DataRemark zero;
            zero.kind = RemarkKind::ZeroImportance;
            zero.criterion = c + 1;
            d.remarks.push_back(std::move(zero));
        }
    }

    // A minimum of 0 (or -0) leaves c x 0 out of the estimate exactly.
    DataRemark zeroMinimum;
    zeroMinimum.kind = RemarkKind::MinimumZero;
    zeroMinimum.count = static_cast<int>(o.considered.size());
    for (std::size_t k = 0; k < o.ranges.size(); ++k)
        if (o.ranges[k].minimum == 0.0) zeroMinimum.alternatives.push_back(o.considered[k]);
    // Needs a strict majority: 3 of 5 passes as 6 > 5, 2 of 4 does not as 4 > 4 is false. With
    // nothing considered, 0 > 0 fails too.
    if (2 * zeroMinimum.alternatives.size() > o.considered.size()) d.remarks.push_back(std::move(zeroMinimum));

    // The two lists run in parallel: each dominated optimum stands at the same index as the
    // alternative that dominates it.
    DataRemark dominated;
    dominated.kind = RemarkKind::DominatedOptimum;
    for (const int a : o.linguisticOptimal) {
        const AlternativeSummary& s = d.summary[static_cast<std::size_t>(a - 1)];
        if (!s.dominatedOptimum) continue;
        dominated.alternatives.push_back(a);
        dominated.others.push_back(s.dominatedBy);
    }
    if (!dominated.alternatives.empty()) d.remarks.push_back(std::move(dominated));
}

}  // namespace

DecisionAnalysis analyseDecision(const Project& project, const AnalysisSettings& settings,
                                 const std::vector<std::string>& primaryText, MethodHost& host) {
    DecisionAnalysis d;
    d.settings = settings;
    const int n = project.AlternativesCount();
    const int criteria = project.CriteriaCount();
    d.criteriaCount = criteria;
    for (int c = 0; c < criteria; ++c)
        d.criterionNames.push_back(trim(leftChars(project.criteria.root(static_cast<std::size_t>(c))->text(), layout::kNameWidth)));

    const std::vector<int> currentConsidered = ConsideredAlternatives(project, settings.choice, primaryText);
    const bool importanceAnalysed = settings.useImportance && settings.coefficient && criteria > 0;
    host.progressStart(n + 2 * kConversionCount + (importanceAnalysed ? criteria : 0));

    Preferences preferences = readPreferences(project, n, criteria, host);
    d.failedLookups = preferences.failedLookups;

    // Importances are read only when they are used, as the Hurwicz runs do.
    if (settings.useImportance)
        for (int c = 1; c <= criteria; ++c) {
            d.importances.push_back(project.CriterionImportance(c));
            if (NotFound) ++d.failedLookups;
        }

    for (int x = 0; x < kConversionCount; ++x) {
        ConversionOutcome& o = d.outcomes[static_cast<std::size_t>(x)];
        o.conversion = conversionAt(x);
        o.preferences = std::move(preferences.common[static_cast<std::size_t>(x)]);
        decidePrimary(o, n, criteria);
        if (o.conversion == settings.conversion)
            o.considered = currentConsidered;
        else if (settings.choice == ConsideredChoice::Pareto)
            o.considered = o.pareto;
        else if (settings.choice == ConsideredChoice::ParetoAndAverage)
            o.considered = o.paretoAndAverage;
        else
            o.considered = ConsideredAlternatives(project, ConsideredChoice::All, primaryText);
        rateByHurwicz(o, settings, criteria, d.importances);
        host.progressStep();
        rateLinguistically(o, criteria, host);
        host.progressStep();
    }

    fillSummary(d, project, n);
    fillGrid(d);

    const ConversionOutcome& current = d.current();
    d.coefficient.lines = current.ranges;
    d.coefficient.intervals = coefficientIntervals(current.ranges);
    if (settings.coefficient)
        d.coefficient.current = standingAt(current.ranges, d.coefficient.intervals, *settings.coefficient);
    d.coefficient.rows = foldIntervals(current.ranges, d.coefficient.intervals);
    for (CoefficientInterval& interval : d.coefficient.intervals)
        interval.optimal = ordinalsAt(interval.optimal, current.considered);
    for (CoefficientRow& row : d.coefficient.rows) {
        row.optimal = ordinalsAt(row.optimal, current.considered);
        for (RoundingStretch& s : row.rounding) s.extra = ordinalsAt(s.extra, current.considered);
    }

    if (importanceAnalysed) {
        std::vector<double> rows;
        rows.reserve(current.considered.size() * static_cast<std::size_t>(criteria));
        for (const int a : current.considered) {
            const double* row = current.preferences.row(a - 1);
            rows.insert(rows.end(), row, row + criteria);
        }
        d.whatIf = ImportanceWhatIf(std::move(rows), criteria, d.importances, *settings.coefficient);
        d.importance = importanceStability(d.whatIf, host);
    }

    fillRemarks(d, preferences.raw, n, criteria);
    if (d.failedLookups > 0) host.algorithmicError();
    return d;
}

}  // namespace qv

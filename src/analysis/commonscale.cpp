#include "analysis/commonscale.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include <atomic>

#include "expr/evaluator.h"
#include "runtime/mathreport.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "runtime/threadpool.h"

namespace qv {

using namespace literals;

int truncatePreference(double value) {
    if (std::isnan(value)) return 0;
    // Beyond these bounds the truncation does not fit; inside them it does.
    if (value >= 2147483648.0) return INT_MAX;
    if (value <= -2147483649.0) return INT_MIN;
    return static_cast<int>(value);
}

int threadsForCells(long long cells) {
    constexpr long long kSmallestShared = 2000;
    return cells < kSmallestShared ? 1 : configuredThreads();
}

bool allListed(const std::vector<int>& considered, int alternativesCount) {
    return std::all_of(considered.begin(), considered.end(),
                       [alternativesCount](int k) { return k >= 1 && k <= alternativesCount; });
}

CommonScale::CommonScale(const Project& project, Conversion conversion)
    : project_(project), conversion_(conversion) {}

CommonScale::Criterion& CommonScale::criterion(int i) {
    auto [it, inserted] = criteria_.try_emplace(i);
    Criterion& c = it->second;
    if (inserted) {
        c.function = project_.CriterionFunction(i);
        c.valueCount = project_.CriterionValueCount(i);
        c.exists = !NotFound;
    }
    return c;
}

CommonScale::Raw CommonScale::functionPreference(Criterion& c, double x) {
    // The evaluation depends on the function text and x only, so a value met
    // again reads back its raw preference (and the math library reports a
    // value outside the domain once per run, not at every call).
    const auto key = std::bit_cast<std::uint64_t>(x);
    if (const auto found = c.functionValues.find(key); found != c.functionValues.end()) return found->second;
    Raw raw;
    raw.value = truncatePreference(EvaluateFunction(c.function, x, 0.0));
    raw.notFound = NotFound;
    c.functionValues.emplace(key, raw);
    return raw;
}

CommonScale::Raw CommonScale::rawPreference(int i, Criterion& c, double v) {
    if (c.valueCount > 0) {
        Raw raw;
        raw.value = project_.ValuePreference(i, truncatePreference(v));
        raw.notFound = NotFound;
        return raw;
    }
    return functionPreference(c, v);
}

void CommonScale::scanRange(int i, Criterion& c) {
    // The range runs over every alternative of the list, whichever ones the
    // method considers; lowest starts from 100 and highest from 0.
    int lowest = 100, highest = 0;
    bool notFound = !c.exists;
    if (c.exists) {
        const int n = project_.AlternativesCount();
        for (int k = 1; k <= n; ++k) {
            const double value = project_.AlternativeValue(k, i);
            const Raw raw = rawPreference(i, c, value);
            highest = std::max(highest, raw.value);
            lowest = std::min(lowest, raw.value);
            notFound = raw.notFound;
        }
    }
    c.lowest = lowest;
    c.highest = highest;
    c.notFoundAfterScan = notFound;
    c.scanned = true;
}

int CommonScale::RawPreference(int i, double v) {
    Criterion& c = criterion(i);
    if (!c.exists) {
        NotFound = true;
        return 0;
    }
    const Raw r = rawPreference(i, c, v);
    NotFound = r.notFound;
    return r.value;
}

template <class RawOf>
double CommonScale::convert(Conversion conversion, const Criterion& c, bool callersFlag, RawOf&& rawOf,
                            bool& notFound) const {
    if (conversion == Conversion::ByHundred) {
        if (callersFlag) {
            notFound = true;
            return 0.0;
        }
        const Raw r = rawOf();
        notFound = r.notFound;
        // A multiplication by the double nearest 0.01, so that 100 gives 1.
        return static_cast<double>(static_cast<long double>(r.value) * static_cast<long double>(0.01));
    }

    notFound = c.notFoundAfterScan;
    if (notFound) return 0.0;
    // Differences are formed as reals: raw preferences span the 32-bit range.
    const long double lowest = c.lowest, highest = c.highest;
    if (conversion == Conversion::MinMax) {
        if (c.highest == c.lowest) return 1.0;
        const Raw r = rawOf();
        notFound = r.notFound;
        return static_cast<double>((static_cast<long double>(r.value) - lowest) / (highest - lowest));
    }
    const Raw r = rawOf();
    notFound = r.notFound;
    if (c.highest == 0) return 0.0;
    return static_cast<double>(static_cast<long double>(r.value) / highest);
}

double CommonScale::CommonScalePreference(int i, double v) {
    // Nothing is looked up before the raw preference under the third
    // conversion: the flag is the one the caller's AlternativeValue left.
    const bool callersFlag = NotFound;
    Criterion& c = criterion(i);
    if (conversion_ != Conversion::ByHundred && !c.scanned) scanRange(i, c);
    bool notFound = false;
    const double p = convert(conversion_, c, callersFlag, [&] { return rawPreference(i, c, v); }, notFound);
    NotFound = notFound;
    return p;
}

void CommonScale::prepareCriterion(int i, Criterion& c, Cell* cells) {
    // The scan of scanRange, keeping what it looks up of each alternative.
    int lowest = 100, highest = 0;
    bool notFound = !c.exists;
    const int n = cellAlternatives_;
    for (int k = 1; k <= n; ++k) {
        const double value = project_.AlternativeValue(k, i);
        Cell& cell = cells[k - 1];
        cell.valueNotFound = NotFound;
        const Raw raw = rawPreference(i, c, value);
        cell.raw = raw.value;
        cell.rawNotFound = raw.notFound;
        if (c.exists) {
            highest = std::max(highest, raw.value);
            lowest = std::min(lowest, raw.value);
            notFound = raw.notFound;
        }
    }
    if (!c.scanned) {
        c.lowest = lowest;
        c.highest = highest;
        c.notFoundAfterScan = notFound;
        c.scanned = true;
    }
}

bool CommonScale::prepareCells(int threads, const std::function<void()>& poll) {
    const int criteriaCount = project_.CriteriaCount();
    cellAlternatives_ = project_.AlternativesCount();
    // Every criterion's entry exists before the threads start: they then
    // only read the map, each writing its own criterion.
    std::vector<Criterion*> entries;
    for (int i = 1; i <= criteriaCount; ++i) entries.push_back(&criterion(i));
    cells_.assign(static_cast<std::size_t>(criteriaCount) * static_cast<std::size_t>(cellAlternatives_), Cell{});
    std::atomic<bool> clean{true};
    forEachPiece(
        static_cast<std::size_t>(criteriaCount), threads,
        [&](std::size_t index) {
            MathReportCount reports;
            try {
                prepareCriterion(static_cast<int>(index) + 1, *entries[index],
                                 cells_.data() + index * static_cast<std::size_t>(cellAlternatives_));
            } catch (...) {
                clean.store(false);
            }
            if (reports.count() > 0) clean.store(false);
        },
        poll);
    return clean.load();
}

double CommonScale::cellPreference(int k, int c, bool& notFound) const {
    return cellPreference(k, c, conversion_, notFound);
}

double CommonScale::cellPreference(int k, int c, Conversion conversion, bool& notFound) const {
    const Criterion& criterion = criteria_.find(c)->second;
    const Cell& cell = cells_[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(cellAlternatives_) +
                              static_cast<std::size_t>(k - 1)];
    return convert(conversion, criterion, cell.valueNotFound, [&] { return Raw{cell.raw, cell.rawNotFound}; }, notFound);
}

int CommonScale::cellRaw(int k, int c) const {
    if (!criteria_.find(c)->second.exists) return 0;
    return cells_[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(cellAlternatives_) +
                  static_cast<std::size_t>(k - 1)]
        .raw;
}

namespace {

// Reads the numbers below `header` up to the line for which `isEnd` holds.
// The text may be stale (an earlier primary analysis, an interrupted one):
// at most `alternativesCount` numbers are kept, numbers that name no
// alternative are skipped, and a line that is not a number ends the set.
template <class IsEnd>
std::vector<int> readSet(const std::vector<std::string>& text, const std::string& header, IsEnd isEnd,
                         int alternativesCount) {
    std::vector<int> numbers;
    auto line = std::find(text.begin(), text.end(), header);
    if (line == text.end()) return numbers;
    const std::size_t room = static_cast<std::size_t>(std::max(alternativesCount, 0));
    for (++line; line != text.end() && !isEnd(*line) && numbers.size() < room; ++line) {
        const std::optional<std::int32_t> number = tryStrToInt(*line);
        if (!number) break;
        if (*number >= 1 && *number <= alternativesCount) numbers.push_back(*number);
    }
    return numbers;
}

const std::string& paretoHeader() {
    static const std::string s = "Порядковые номера альтернатив входящих в множество Парето:"_cp;
    return s;
}
const std::string& paretoAndAverageHeader() {
    static const std::string s = "Порядковые номера альтернатив входящих в множество Парето и средних альтернатив:"_cp;
    return s;
}

}  // namespace

std::vector<int> ReadParetoSet(const std::vector<std::string>& primaryText, int alternativesCount) {
    return readSet(
        primaryText, paretoHeader(), [](const std::string& line) { return line == paretoAndAverageHeader(); },
        alternativesCount);
}

std::vector<int> ReadParetoAndAverageSet(const std::vector<std::string>& primaryText, int alternativesCount) {
    return readSet(
        primaryText, paretoAndAverageHeader(), [](const std::string& line) { return line.empty(); },
        alternativesCount);
}

std::vector<int> ConsideredAlternatives(const Project& project, ConsideredChoice choice,
                                        const std::vector<std::string>& primaryText) {
    const int n = project.AlternativesCount();
    switch (choice) {
    case ConsideredChoice::Pareto:
        return ReadParetoSet(primaryText, n);
    case ConsideredChoice::ParetoAndAverage:
        return ReadParetoAndAverageSet(primaryText, n);
    case ConsideredChoice::All:
        break;
    }
    std::vector<int> all(static_cast<std::size_t>(std::max(n, 0)));
    for (int k = 1; k <= n; ++k) all[static_cast<std::size_t>(k - 1)] = k;
    return all;
}

}  // namespace qv

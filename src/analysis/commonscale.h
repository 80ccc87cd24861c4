// Conversion of raw preferences to the common scale, and the choice of the
// alternatives that the Hurwicz and linguistic methods consider.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/project.h"

namespace qv {

// The conversion radio buttons of the calculation page.
enum class Conversion {
    MinMax,     // RadioButton4: (r - lowest) / (highest - lowest), 1 when equal
    ByHighest,  // RadioButton5: r / highest
    ByHundred,  // RadioButton6: r * 0.01
};

// The considered-alternatives radio buttons.
enum class ConsideredChoice {
    All,               // RadioButton1
    Pareto,            // RadioButton2
    ParetoAndAverage,  // RadioButton3
};

// One method run's view of the common scale. Raw preferences and the
// occurring range of each criterion are computed on first use and kept for
// the run, which gives the same results as computing them at every call.
class CommonScale {
public:
    CommonScale(const Project& project, Conversion conversion);

    // The common-scale preference of value v (as AlternativeValue gives it)
    // on criterion i (1-based). NotFound tells on return whether the last
    // lookup or evaluation of the call failed. Under ByHighest a criterion on
    // which no raw preference is above 0 gives 0: nothing on it is preferred,
    // and the quotient would have no value. A failed number conversion or an
    // arithmetic fault of an evaluation passes to the caller.
    double CommonScalePreference(int i, double v);

    // The raw preference of value v on criterion i, with NotFound as its
    // lookup or evaluation left it.
    int RawPreference(int i, double v);

    // Goes on under another conversion. What is kept of the criteria does
    // not depend on the conversion, so one scale serves all three and every
    // function value is evaluated once.
    void setConversion(Conversion conversion) { conversion_ = conversion; }
    Conversion conversion() const { return conversion_; }

    // ---- shared by several threads -------------------------------------------
    // Looks up, criterion by criterion over `threads` threads, what a method
    // reads of every alternative on every criterion: the value, its raw
    // preference, the occurring range. `poll` runs on the calling thread
    // between criteria and may throw to stop. Returns false when the lookups
    // met a report of the math library or a failure: those must reach the
    // user in the order of a run on one thread, so the caller runs that way,
    // with a fresh scale.
    bool prepareCells(int threads, const std::function<void()>& poll);
    // After prepareCells returned true: what
    // CommonScalePreference(c, AlternativeValue(k, c)) gives, with `notFound`
    // as NotFound would be left. It only reads, so threads may share it.
    double cellPreference(int k, int c, bool& notFound) const;
    // The same under `conversion`, whatever the scale's own.
    double cellPreference(int k, int c, Conversion conversion, bool& notFound) const;
    // After prepareCells returned true: what RawPreference(c,
    // AlternativeValue(k, c)) gives.
    int cellRaw(int k, int c) const;

private:
    // A raw preference with the NotFound state its lookup or evaluation left.
    struct Raw {
        int value = 0;
        bool notFound = false;
    };
    // What one method run keeps of criterion i. Every entry is what the
    // accessors and the evaluator give for the unchanged lists, so reading it
    // back gives the results of looking it up again.
    struct Criterion {
        int valueCount = 0;            // CriterionValueCount(i)
        bool exists = false;           // whether that lookup found criterion i
        std::string function;          // CriterionFunction(i)
        bool scanned = false;          // the occurring range below is known
        int lowest = 100;
        int highest = 0;
        bool notFoundAfterScan = false;  // NotFound as the scan left it
        // Raw preferences of function values, by the bits of x.
        std::unordered_map<std::uint64_t, Raw> functionValues;
    };

    // What prepareCells keeps of alternative k on criterion i.
    struct Cell {
        int raw = 0;
        bool rawNotFound = false;    // NotFound as the raw preference left it
        bool valueNotFound = false;  // NotFound as AlternativeValue left it
    };

    Criterion& criterion(int i);
    void prepareCriterion(int i, Criterion& c, Cell* cells);
    // The common-scale preference under `conversion` from the criterion's
    // kept range; `raw()` gives the raw preference and is asked
    // only where the conversion reads it.
    template <class RawOf>
    double convert(Conversion conversion, const Criterion& c, bool callersFlag, RawOf&& raw, bool& notFound) const;
    void scanRange(int i, Criterion& c);
    Raw rawPreference(int i, Criterion& c, double v);
    Raw functionPreference(Criterion& c, double x);

    const Project& project_;
    Conversion conversion_;
    std::unordered_map<int, Criterion> criteria_;
    std::vector<Cell> cells_;  // by criterion, then alternative
    int cellAlternatives_ = 0;
};

// The threads a method run over `cells` pairs of an alternative and a
// criterion spreads its lookups over: configuredThreads(), or 1 below the
// size where starting the threads costs more than they save.
int threadsForCells(long long cells);

// Whether every ordinal of `considered` names one of `alternativesCount`
// alternatives (the shared lookups keep only those).
bool allListed(const std::vector<int>& considered, int alternativesCount);

// Raw preference of a function value: truncated toward zero, clamped to the
// 32-bit range, not-a-number as 0.
int truncatePreference(double value);

// The ordinal numbers read from the primary-analysis text (its lines):
// at most `alternativesCount` numbers naming existing alternatives.
std::vector<int> ReadParetoSet(const std::vector<std::string>& primaryText, int alternativesCount);
std::vector<int> ReadParetoAndAverageSet(const std::vector<std::string>& primaryText, int alternativesCount);

// The alternatives to consider, ascending 1-based ordinal numbers.
std::vector<int> ConsideredAlternatives(const Project& project, ConsideredChoice choice,
                                        const std::vector<std::string>& primaryText);

}  // namespace qv

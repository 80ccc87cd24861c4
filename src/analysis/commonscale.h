// Conversion of raw preferences to the common scale, and the choice of the
// alternatives that the Hurwicz and linguistic methods consider.
#pragma once

#include <string>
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
    // lookup or evaluation of the call failed.
    double CommonScalePreference(int i, double v);

private:
    struct Range;
    const Range& rangeOf(int i);
    int rawPreference(int i, double v);

    const Project& project_;
    Conversion conversion_;
    struct RangeCache;
    std::vector<std::vector<int>> unused_;  // placeholder, see commonscale.cpp
};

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

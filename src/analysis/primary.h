// The primary analysis: the Pareto set, the set of Pareto and average
// alternatives and a Pareto-optimal alternative, over all alternatives.
#pragma once

#include <string>
#include <vector>

#include "analysis/commonscale.h"
#include "analysis/extended.h"
#include "analysis/linesink.h"
#include "analysis/methodhost.h"
#include "model/project.h"

namespace qv {

// What the primary analysis decides about one alternative, from its
// common-scale preferences added in criteria order: the Pareto set takes it
// when one preference is exactly 1, the set of Pareto and average
// alternatives when the sum is not below 1, and it is Pareto-optimal when
// the sum equals the number of criteria exactly.
struct PrimaryVerdict {
    double sum = 0.0;
    bool hasOne = false;

    void include(double p) {
        if (p == 1.0) hasOne = true;
        sum = addStored(sum, p);
    }
    bool average() const { return sum >= 1.0; }
    bool paretoOptimal(int criteriaCount) const { return sum == static_cast<double>(criteriaCount); }
};

// Appends the whole text of one primary analysis to `lines` (which the
// caller has cleared). A failure (a conversion or arithmetic fault inside
// the common scale) propagates; the lines appended before it stay.
void runPrimaryAnalysis(const Project& project, Conversion conversion, MethodHost& host,
                        std::vector<std::string>& lines);

// What one run decided, as its text states it.
struct PrimaryResult {
    std::vector<double> sums;  // per alternative of the list
    std::vector<int> pareto;   // ordinals, ascending
    std::vector<int> paretoAndAverage;
    int optimal = 0;  // the Pareto-optimal alternative the text names, 0: none
};

// The same run with its lines handed to `lines` as they are made.
PrimaryResult runPrimaryAnalysis(const Project& project, Conversion conversion, MethodHost& host, LineSink& lines);

}  // namespace qv

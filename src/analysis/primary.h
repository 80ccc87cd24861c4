// The primary analysis: the Pareto set, the set of Pareto and average
// alternatives and a Pareto-optimal alternative, over all alternatives.
#pragma once

#include <string>
#include <vector>

#include "analysis/commonscale.h"
#include "analysis/methodhost.h"
#include "model/project.h"

namespace qv {

// Appends the whole text of one primary analysis to `lines` (which the
// caller has cleared). A failure (a conversion or arithmetic fault inside
// the common scale) propagates; the lines appended before it stay.
void runPrimaryAnalysis(const Project& project, Conversion conversion, MethodHost& host,
                        std::vector<std::string>& lines);

}  // namespace qv

// The method of linguistic vector estimates: every common-scale preference
// described by one of five fuzzy terms, each considered alternative weighed
// against all others criterion by criterion, the smallest preference
// relation its degree, the largest degree optimal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/commonscale.h"
#include "analysis/linesink.h"
#include "analysis/methodhost.h"
#include "model/project.h"

namespace qv {

// Appends the whole text of one run to `lines`. `considered` holds the
// 1-based ordinals to consider, in ascending order. A failure propagates;
// the lines appended before it stay.
void runLinguistic(const Project& project, Conversion conversion, ConsideredChoice choice,
                   const std::vector<int>& considered, MethodHost& host,
                   std::vector<std::string>& lines);

// What one run computed: the degrees of preferability per considered
// alternative in considered order, the largest, the optimal ordinals.
struct LinguisticResult {
    std::vector<double> degrees;
    double largest = 0.0;
    std::vector<int> optimal;
};

// The same run with its lines handed to `lines` as they are made.
LinguisticResult runLinguistic(const Project& project, Conversion conversion, ConsideredChoice choice,
                               const std::vector<int>& considered, MethodHost& host, LineSink& lines);

namespace linguistic {

constexpr int kTermCount = 5;
constexpr int kSlotCount = 5;

// The term code (1 = "Очень плохо" ... 5 = "Отлично") of a common-scale
// preference. A value below 0 or not a number counts as "Очень плохо", one
// above 1 as "Отлично".
int termOf(double preference);

// The preference relations of `n` considered alternatives on `criteria`
// criteria, from the term matrix `terms` (terms[c * n + k], codes 1..5):
// result[k * criteria + c]. `helpers` extra threads share the work; the
// results do not depend on it.
std::vector<double> preferenceRelations(const std::vector<std::uint8_t>& terms, int n, int criteria,
                                        int helpers);

// An alternative's degree of preferability is its smallest relation,
// starting from 1: folds one more relation into `degree`.
inline double lowerDegree(double degree, double relation) { return relation < degree ? relation : degree; }

// The degrees of preferability of `n` considered alternatives from their
// term matrix (as for preferenceRelations), exactly as a run finds them.
// Pending events are processed once per alternative.
std::vector<double> degreesOfPreferability(const std::vector<std::uint8_t>& terms, int n, int criteria,
                                           MethodHost& host);

}  // namespace linguistic

}  // namespace qv

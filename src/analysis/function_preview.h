// What the small plot beside the function field shows: a preference
// function over the values the alternatives give its criterion, computed by
// the evaluator exactly as the methods compute it, with the values whose
// raw preference leaves 0..100 counted. Plain data for the window layer.
#pragma once

#include <string>
#include <vector>

#include "model/project.h"

namespace qv {

// One distinct value of the criterion among the alternatives.
struct PreviewPoint {
    double x = 0.0;
    double value = 0.0;    // EvaluateFunction(function, x, 0); NaN when not defined
    bool defined = false;  // the evaluation returned (no failure, no syntax error)
    int raw = 0;           // the raw preference, as the methods truncate it
    int alternatives = 0;  // how many alternatives have this value
};

struct FunctionPreview {
    bool readable = false;  // the text evaluates at some x (no syntax error, no bad operand)
    double xMin = 0.0;      // the range drawn
    double xMax = 100.0;
    std::vector<PreviewPoint> points;  // ascending x
    // Samples of the curve over [xMin, xMax]; y NaN where not defined.
    std::vector<std::pair<double, double>> curve;
    int outside = 0;    // alternatives' values whose raw preference is below 0 or above 100
    int undefined = 0;  // alternatives' values at which the function has no value
};

// The numbers the alternatives give criterion `criterion` (1-based) as the
// methods read them (AlternativeValue: each alternative's value node at the
// criterion's position); values that are no number (the consistency check
// reports those) are left out. In list order; NotFound is left as it was.
std::vector<double> criterionNumbers(const Project& project, int criterion);

// The preview of `function` at `values`: each distinct value evaluated once,
// and at most `curveSamples` (at least 2) evaluations for the curve over the
// values' range, or over 0..100 when there are none. The math library's
// reports are kept from the user (nothing is shown while typing) and
// NotFound is left as it was.
FunctionPreview previewFunction(const std::string& function, std::vector<double> values, int curveSamples);

}  // namespace qv

/*
 * Turns a function's text and a criterion's values into plot data: one point per distinct value,
 * plus evenly spaced samples of the curve. Both kinds of evaluation go through one helper, which
 * turns a failure or a syntax error into NaN. The global NotFound flag is the shared state:
 * lookups and evaluations may change it, so each public function saves it at the start and puts it
 * back before returning.
 */
#include "analysis/function_preview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "analysis/commonscale.h"
#include "expr/evaluator.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The value at x, or none when the evaluation failed or found a syntax error.
bool evaluateAt(const std::string& function, double x, double& value) {
    try {
        value = EvaluateFunction(function, x, 0.0);
    } catch (const Failure&) {
        value = kNaN;
        return false;
    }
    // The evaluator can also report trouble through the flag without throwing, so whatever it
    // returned is replaced by NaN. The curve stores the value without looking at the result, and
    // relies on this.
    if (NotFound) {
        value = kNaN;
        return false;
    }
    return true;
}

}  // namespace

std::vector<double> criterionNumbers(const Project& project, int criterion) {
    const bool notFoundBefore = NotFound;
    std::vector<double> numbers;
    const int alternatives = project.AlternativesCount();
    numbers.reserve(static_cast<std::size_t>(alternatives));
    for (int k = 1; k <= alternatives; ++k) {
        try {
            const double v = project.AlternativeValue(k, criterion);
            // Skipped alternatives leave no gap, so a position in the result does not tell which
            // alternative a number came from.
            if (!NotFound) numbers.push_back(v);
        } catch (const ConversionError&) {
            // not a number (yet): nothing to draw for this alternative
        }
    }
    NotFound = notFoundBefore;
    return numbers;
}

FunctionPreview previewFunction(const std::string& function, std::vector<double> values, int curveSamples) {
    FunctionPreview preview;
    const bool notFoundBefore = NotFound;
    const MathReportCount quiet;  // no boxes while the user types

    // Sorting puts equal values side by side, so each run becomes one point: 5, 2, 5 gives x = 2
    // for one alternative and x = 5 for two. It also puts the range's ends at front and back.
    std::sort(values.begin(), values.end());
    for (std::size_t k = 0; k < values.size();) {
        std::size_t end = k;
        while (end < values.size() && values[end] == values[k]) ++end;
        PreviewPoint p;
        p.x = values[k];
        p.alternatives = static_cast<int>(end - k);
        p.defined = evaluateAt(function, p.x, p.value);
        if (p.defined) {
            preview.readable = true;
            p.raw = truncatePreference(p.value);
            // The test is on the truncated integer, not the double, and it counts alternatives
            // rather than points.
            if (p.raw < 0 || p.raw > 100) preview.outside += p.alternatives;
        } else {
            preview.undefined += p.alternatives;
        }
        preview.points.push_back(p);
        k = end;
    }
    if (!values.empty()) {
        preview.xMin = values.front();
        preview.xMax = values.back();
    }
    if (preview.xMin == preview.xMax) {  // one value: a little room around it
        // A single value 40 gives the range 20 to 60, and -10 gives -15 to -5; half of 0 would
        // leave no width, hence the fixed 1.
        const double room = preview.xMin == 0 ? 1.0 : std::fabs(preview.xMin) * 0.5;
        preview.xMin -= room;
        preview.xMax += room;
    }
    // At least two samples keep the divisor below from being zero.
    const int samples = std::max(curveSamples, 2);
    for (int s = 0; s < samples; ++s) {
        // The last sample takes xMax itself, because the formula could miss it by rounding. Five
        // samples over 0 to 100 fall at 0, 25, 50, 75 and 100.
        const double x = s + 1 == samples ? preview.xMax
                                          : preview.xMin + (preview.xMax - preview.xMin) * s / (samples - 1);
        double y = kNaN;
        if (evaluateAt(function, x, y)) preview.readable = true;
        preview.curve.emplace_back(x, y);
    }
    NotFound = notFoundBefore;
    return preview;
}

}  // namespace qv

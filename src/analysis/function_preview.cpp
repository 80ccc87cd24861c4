#include "analysis/function_preview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "analysis/commonscale.h"
#include "expr/evaluator.h"
#include "model/layout.h"
#include "model/valuenode.h"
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
    if (NotFound) {
        value = kNaN;
        return false;
    }
    return true;
}

}  // namespace

std::vector<double> criterionNumbers(const Tree& alternatives, const Node& criterion) {
    const std::string_view name = std::string_view(criterion.text()).substr(0, layout::kNameWidth);
    // A value node: "Критерий: " (10 characters), the criterion's name part.
    constexpr std::size_t kKeyStart = 10;
    std::vector<double> numbers;
    for (std::size_t a = 0; a < alternatives.rootCount(); ++a) {
        const Node* alternative = alternatives.root(a);
        for (std::size_t v = 0; v < alternative->childCount(); ++v) {
            const std::string& text = alternative->child(v)->text();
            if (text.size() < kKeyStart || std::string_view(text).substr(kKeyStart, layout::kNameWidth) != name) continue;
            if (const auto number = tryStrToFloat(trim(valueNodeValue(text)))) numbers.push_back(*number);
        }
    }
    return numbers;
}

FunctionPreview previewFunction(const std::string& function, std::vector<double> values, int curveSamples) {
    FunctionPreview preview;
    const bool notFoundBefore = NotFound;
    const MathReportCount quiet;  // no boxes while the user types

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
        const double room = preview.xMin == 0 ? 1.0 : std::fabs(preview.xMin) * 0.5;
        preview.xMin -= room;
        preview.xMax += room;
    }
    const int samples = std::max(curveSamples, 2);
    for (int s = 0; s < samples; ++s) {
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

// Any function text at a few values of x, under both separators: the
// evaluator may refuse it with a failure, never crash or misbehave; the
// live check of the text names at most one problem inside the text.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "expr/evaluator.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (qv::setMathReportHandler([](const std::string&) {}), true);
    (void)quiet;
    if (size == 0) return 0;
    qv::setDecimalSeparator(data[0] & 1 ? '.' : ',');
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (const auto problem = qv::DiagnoseFunction(text))
        if (problem->position == 0 || problem->position > text.size() || problem->message.empty()) __builtin_trap();
    for (double x : {0.0, 1.0, -2.5, 1e308, std::numeric_limits<double>::quiet_NaN()}) {
        try {
            qv::EvaluateFunction(text, x, 0.0);
        } catch (const qv::Failure&) {
        }
    }
    return 0;
}

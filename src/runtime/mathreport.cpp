/*
 * Sends each report to the innermost MathReportCount alive on the calling thread or, when there is
 * none, to the one handler all threads share; counts restore their outer one, so they must end in
 * reverse order.
 */
#include "runtime/mathreport.h"

#include <utility>

namespace qv {
namespace {
MathReportHandler& handler() {
    static MathReportHandler h;
    return h;
}
thread_local MathReportCount* capture = nullptr;
}  // namespace

MathReportCount::MathReportCount() : outer_(capture) { capture = this; }
MathReportCount::~MathReportCount() { capture = outer_; }

MathReportHandler setMathReportHandler(MathReportHandler h) {
    return std::exchange(handler(), std::move(h));
}

void reportMathError(const char* function, const char* kind) {
    if (capture) {
        ++capture->count_;
        return;
    }
    if (handler()) handler()(std::string(function) + ": " + kind + " error");
}

}  // namespace qv

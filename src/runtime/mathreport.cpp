#include "runtime/mathreport.h"

#include <utility>

namespace qv {
namespace {
MathReportHandler& handler() {
    static MathReportHandler h;
    return h;
}
}  // namespace

MathReportHandler setMathReportHandler(MathReportHandler h) {
    return std::exchange(handler(), std::move(h));
}

void reportMathError(const char* function, const char* kind) {
    if (handler()) handler()(std::string(function) + ": " + kind + " error");
}

}  // namespace qv

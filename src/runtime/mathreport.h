// The math library's report of a domain, singularity or overflow case
// ("log: SING error"). The window layer installs a handler that shows it in
// a message box; the evaluation goes on afterwards with the value given.
#pragma once

#include <functional>
#include <string>

namespace qv {

using MathReportHandler = std::function<void(const std::string& text)>;

// Installs the handler and returns the previous one. Without a handler the
// reports are dropped.
MathReportHandler setMathReportHandler(MathReportHandler handler);

// Reports "<function>: <kind> error", e.g. reportMathError("log", "SING").
void reportMathError(const char* function, const char* kind);

}  // namespace qv

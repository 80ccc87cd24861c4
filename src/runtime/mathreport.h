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

// While one lives, the reports of its thread are counted here instead of
// reaching the handler: a computation run ahead on several threads learns
// whether it met any, and runs again on one thread to show them in order.
class MathReportCount {
public:
    MathReportCount();
    ~MathReportCount();
    MathReportCount(const MathReportCount&) = delete;
    MathReportCount& operator=(const MathReportCount&) = delete;
    int count() const { return count_; }

private:
    friend void reportMathError(const char*, const char*);
    int count_ = 0;
    MathReportCount* outer_;
};

}  // namespace qv

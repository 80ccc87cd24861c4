// Projects built from the input that pass the consistency check: the three
// methods run to the end or stop with a failure, never crash or misbehave.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/check.h"
#include "analysis/commonscale.h"
#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/methodhost.h"
#include "analysis/primary.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/numbers.h"

namespace {

// Deals out the fuzzer's bytes one by one as numbers and text. Once they run out, every further
// byte is 0, so an input of any length, even empty, still builds a complete project.
class Input {
public:
    // Keeps the pointer without copying, so an Input must not outlive the fuzzer's call.
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // Both ends are included and hi must not be below lo. A single byte is used, so a span above
    // 256 would leave values out of reach. For range(-50, 150) the span is 201, and byte 210 gives
    // -50 + 9 = -41.
    int range(int lo, int hi) { return lo + static_cast<int>(byte() % static_cast<unsigned>(hi - lo + 1)); }
    std::string text(std::size_t max) {
        std::string s;
        // The first byte sets the length, 0 to max; the text ends early if the data does.
        const std::size_t n = byte() % (max + 1);
        for (std::size_t k = 0; k < n && pos_ < size_; ++k) s += static_cast<char>(byte());
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Besides ordinary formulas there are some meant to fail or strain: an unclosed bracket, and 1/x
// and ln(x), which are undefined at 0.
const char* const kFunctions[] = {"x", "100-x", "x*x/100", "10*x-x^2/10", "sin(x)*100", "ln(x)*20",
                                  "x^3", "1/x", "2^x", "tg(x)", "(x", "-x*1000000"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (qv::setMathReportHandler([](const std::string&) {}), true);
    (void)quiet;
    Input in(data, size);
    qv::setDecimalSeparator(in.byte() & 1 ? '.' : ',');
    qv::Project p;
    const int criteria = in.range(1, 5);
    // The number of nominal values per criterion, in the order of the roots; 0 marks a criterion
    // with a function.
    std::vector<int> valueCounts;
    for (int i = 0; i < criteria; ++i) {
        std::string name = "C" + std::to_string(i);
        qv::Node* c = p.criteria.addRoot(qv::withImportance(name, qv::intToStr(in.range(0, 100))));
        // A first byte divisible by 5 gives a function; otherwise there are 2 to 5 values, never
        // just one.
        const int values = in.range(0, 4) == 0 ? 0 : in.range(2, 5);
        valueCounts.push_back(values);
        if (values == 0) {
            const unsigned pick = in.byte();
            // Bytes 0 to 199 pick a listed function, so 13 gives 13 % 12 = 1, "100-x"; 200 to 255
            // take up to 20 raw characters instead.
            const std::string f = pick < 200 ? kFunctions[pick % std::size(kFunctions)] : in.text(20);
            p.criteria.setText(c, qv::withFunction(c->text(), f));
        }
        for (int v = 0; v < values; ++v)
            p.criteria.addChild(c, qv::withPreference("V" + std::to_string(v), qv::intToStr(in.range(0, 100))));
    }
    const int alternatives = in.range(0, 12);
    for (int k = 0; k < alternatives; ++k) {
        qv::Node* a = p.alternatives.addRoot("A" + std::to_string(k));
        for (int i = 0; i < criteria; ++i) {
            // A nominal value is drawn from the names given above, so it exists in its criterion.
            // Otherwise it is a fraction such as 75 / 4 = 18.75; the divisor starts at 1, so it is
            // never zero.
            const std::string value = valueCounts[i] > 0
                                          ? "V" + std::to_string(in.range(0, valueCounts[i] - 1))
                                          : qv::floatToStr(static_cast<double>(in.range(-50, 150)) / in.range(1, 4));
            p.alternatives.addChild(a, qv::withValue(qv::newValueNode(p.criteria.root(i)->text()), value));
        }
    }
    // Projects the check objects to end here, so the methods see only those that need no action.
    if (!qv::checkProject(p, qv::Page::Calculation).actions.empty()) return 0;

    const auto conversion = static_cast<qv::Conversion>(in.range(0, 2));
    const auto choice = static_cast<qv::ConsideredChoice>(in.range(0, 2));
    qv::SilentHost host;
    std::vector<std::string> primary, hurwicz, linguistic;
    // Each method has its own try, so a Failure in one still lets the next run. Any other
    // exception escapes and counts as a crash.
    try {
        qv::runPrimaryAnalysis(p, conversion, host, primary);
    } catch (const qv::Failure&) {
    }
    // Reads the primary lines, so it must follow that run; after a Failure it gets whatever lines
    // were written by then.
    const auto considered = qv::ConsideredAlternatives(p, choice, primary);
    try {
        qv::HurwiczSettings settings{conversion, choice, in.range(0, 100) / 100.0, (in.byte() & 1) != 0};
        qv::runHurwicz(p, settings, considered, host, hurwicz);
    } catch (const qv::Failure&) {
    }
    try {
        qv::runLinguistic(p, conversion, choice, considered, host, linguistic);
    } catch (const qv::Failure&) {
    }
    return 0;
}

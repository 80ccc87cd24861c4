// Turning to the calculation page with 5,000 alternatives and 40 criteria,
// half nominal and half with functions: every check, 100,000 function
// evaluations. Then the common-scale preference of every value, as one
// method run asks for them.
#include <chrono>
#include <cstdio>

#include "analysis/check.h"
#include "analysis/commonscale.h"
#include "model/layout.h"
#include "model/project.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

using namespace qv;
using namespace qv::literals;

namespace {

// Times two stages over one project built in memory: the whole check, then the conversion of every
// value to the common scale. Building stays outside both timings, and both stages read the same
// project. The message count, final page and checksum are printed beside the times, so a change in
// results shows up as well as a change in speed.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    setDecimalSeparator(',');
    constexpr int kCriteria = 40, kAlternatives = 5000;
    Project p;
    for (int i = 0; i < kCriteria; ++i) {
        const std::string name = "Критерий "_cp + std::to_string(i);
        if (i % 2 == 0) {
            Node* c = p.criteria.addRoot(withImportance(name, "50"));
            for (int v = 0; v < 5; ++v)
                p.criteria.addChild(c, withPreference("Значение "_cp + std::to_string(v), std::to_string(v * 20)));
        } else {
            p.criteria.addRoot(withFunction(withImportance(name, "50"), "10*x-x^2/10+sin(x)"));
        }
    }
    for (int k = 0; k < kAlternatives; ++k) {
        Node* a = p.alternatives.addRoot("Альтернатива "_cp + std::to_string(k));
        for (int i = 0; i < kCriteria; ++i) {
            const std::string prefix = valueNodePrefix() + leftChars(p.criteria.root(i)->text(), 45) + valueMarker();
            // Alternatives cycle through the five names on even criteria. On odd ones the number
            // runs from 0 to 99.9 in tenths: k = 71, i = 3 gives 500 and so 50, where the function
            // is near its peak of about 250.
            p.alternatives.addChild(a, prefix + (i % 2 == 0 ? padRight("Значение "_cp + std::to_string(k % 5), 45)
                                                          : floatToStr((k * 7 + i) % 1000 * 0.1)));
        }
    }

    auto start = std::chrono::steady_clock::now();
    const CheckOutcome outcome = checkProject(p, Page::Calculation);
    // Read before printing, so that console output isn't counted.
    const double checkSeconds = secondsSince(start);
    std::printf("check: %d alternatives x %d criteria in %.3f s (%zu messages, final page %d)\n", kAlternatives,
                kCriteria, checkSeconds, outcome.actions.size(), static_cast<int>(outcome.finalPage));

    start = std::chrono::steady_clock::now();
    // Constructed after the clock is restarted, so whatever the constructor prepares counts
    // towards the conversion time.
    CommonScale scale(p, Conversion::MinMax);
    double sum = 0;
    // Both calls count from 1 but take their arguments in opposite orders: criterion first for the
    // preference, alternative first for the value. Swapped integers would still compile.
    for (int k = 1; k <= p.AlternativesCount(); ++k)
        for (int i = 1; i <= p.CriteriaCount(); ++i) sum += scale.CommonScalePreference(i, p.AlternativeValue(k, i));
    std::printf("common scale: every value converted in %.3f s (checksum %.6f)\n", secondsSince(start), sum);
    // A check that reports anything makes the run fail, since the generated project is expected to
    // pass without messages.
    return outcome.actions.empty() ? 0 : 1;
}

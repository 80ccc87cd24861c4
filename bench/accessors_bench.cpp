// Reads every value of a project of 10,000 alternatives and 40 criteria
// through the accessors, as the methods do.
#include <chrono>
#include <cstdio>

#include "model/layout.h"
#include "model/project.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

using namespace qv;
using namespace qv::literals;

// Fills a project in memory, then times one pass that asks for the value of each alternative on
// each criterion. The sum of what was read is printed as a checksum, so the compiler can't drop
// the reads and two runs can be compared. Filling counts from 0 but the accessors count from 1,
// which is why the reading loops end with <=.
int main() {
    setDecimalSeparator(',');
    constexpr int kCriteria = 40, kAlternatives = 10000;
    Project p;
    for (int i = 0; i < kCriteria; ++i) {
        const std::string name = "Критерий "_cp + std::to_string(i);
        if (i % 2 == 0) {
            Node* c = p.criteria.addRoot(withImportance(name, "50"));
            for (int v = 0; v < 5; ++v) p.criteria.addChild(c, withPreference("Значение "_cp + std::to_string(v), std::to_string(v * 20)));
        } else {
            p.criteria.addRoot(withFunction(withImportance(name, "50"), "x*2"));
        }
    }
    for (int k = 0; k < kAlternatives; ++k) {
        Node* a = p.alternatives.addRoot("Альтернатива "_cp + std::to_string(k));
        for (int i = 0; i < kCriteria; ++i) {
            // The criteria must be complete by now, because a value node begins with the first 45
            // characters of its criterion's text as the tree holds it.
            const std::string prefix = valueNodePrefix() + leftChars(p.criteria.root(i)->text(), 45) + valueMarker();
            p.alternatives.addChild(a, prefix + (i % 2 == 0 ? padRight("Значение "_cp + std::to_string(k % 5), 45)
                                                          : floatToStr(k * 0.5)));
        }
    }
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (int k = 1; k <= p.AlternativesCount(); ++k)
        for (int i = 1; i <= p.CriteriaCount(); ++i) {
            const double v = p.AlternativeValue(k, i);
            // Where a criterion lists values, v serves as the number of one of them and its
            // preference is added; where it lists none, v itself is added.
            sum += p.CriterionValueCount(i) > 0 ? p.ValuePreference(i, static_cast<int>(v)) : v;
        }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("accessors: %d alternatives x %d criteria read in %.3f s (checksum %g)\n", kAlternatives, kCriteria,
                seconds, sum);
}

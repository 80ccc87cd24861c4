// The generated project of the method benchmarks: 2,000 alternatives (or
// as many as asked) and 40 criteria, half with five nominal values, half
// with functions.
#pragma once

#include <random>
#include <string>

#include "model/layout.h"
#include "model/project.h"
#include "model/valuenode.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace bench {

using namespace qv;
using namespace qv::literals;

// Fills a caller's project with criteria first and then alternatives, whose value nodes are
// composed from the criteria's texts. A generator with a fixed seed supplies importances,
// preferences and values in one sequence, so repeated calls of the same size produce the same
// data. Adding, removing or reordering a draw changes everything drawn after it.
constexpr int kCriteria = 40;
constexpr int kAlternatives = 2000;

// Expects an empty project: the criteria are looked up again by position from 0, so roots already
// present would be taken for the new ones.
inline void generate(Project& p, int alternatives = kAlternatives) {
    std::mt19937 random(2024);
    const char* functions[] = {"x", "100-x", "x^2/100", "50+50*sin(x/10)", "ln(x+1)*21", "x/2+25"};
    for (int i = 0; i < kCriteria; ++i) {
        const std::string name = "Критерий "_cp + std::to_string(i + 1);
        if (i % 2 == 0) {
            Node* c = p.criteria.addRoot(withImportance(name, intToStr(static_cast<int>(random() % 101))));
            for (int v = 0; v < 5; ++v)
                p.criteria.addChild(c, withPreference("Значение "_cp + std::to_string(v + 1),
                                                      intToStr(static_cast<int>(random() % 101))));
        } else {
            // The six formulas repeat in turn: i = 1 takes the first, i = 11 the sixth and i = 13
            // the first again.
            p.criteria.addRoot(withFunction(withImportance(name, intToStr(static_cast<int>(random() % 101))),
                                            functions[(i / 2) % 6]));
        }
    }
    for (int k = 0; k < alternatives; ++k) {
        Node* a = p.alternatives.addRoot("Альтернатива "_cp + std::to_string(k + 1));
        for (int i = 0; i < kCriteria; ++i) {
            const Node* c = p.criteria.root(static_cast<std::size_t>(i));
            // Nominal names end in 1 to 5, matching those given to the criterion. Numbers run from
            // 0 to 100 in tenths, which keeps the argument of ln(x+1) at 1 or more.
            const std::string value =
                i % 2 == 0 ? padRight("Значение "_cp + std::to_string(random() % 5 + 1), layout::kNameWidth)
                           : floatToStr(static_cast<double>(random() % 1001) / 10.0);
            p.alternatives.addChild(a, withValue(newValueNode(c->text()), value));
        }
    }
}

}  // namespace bench

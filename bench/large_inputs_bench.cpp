// Large inputs that a user can type or open: a very long node text, a list
// file of a million lines, a criterion with a thousand nominal values, long
// and deeply nested function texts. Each must stay within a few seconds.
#include <chrono>
#include <cstdio>
#include <string>

#include "analysis/check.h"
#include "analysis/commonscale.h"
#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/methodhost.h"
#include "analysis/primary.h"
#include "expr/evaluator.h"
#include "files/listfile.h"
#include "model/layout.h"
#include "model/project.h"
#include "model/valuenode.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"

using namespace qv;

namespace {

template <class F>
double timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double evaluate(const std::string& text, double x) {
    try {
        return EvaluateFunction(text, x, 0);
    } catch (const Failure&) {
        return -1;
    }
}

}  // namespace

int main() {
    setDecimalSeparator(',');
    setMathReportHandler([](const std::string&) {});

    // A list file of 1,000,000 lines: 100,000 alternatives with 9 values each.
    std::string file;
    for (int k = 0; k < 100000; ++k) {
        file += "Alternative " + std::to_string(k) + "\r\n";
        for (int j = 0; j < 9; ++j) file += "\tValue " + std::to_string(j) + std::string(60, ' ') + "\r\n";
    }
    Tree big;
    double s = timed([&] { parseListFile(file, big); });
    std::printf("list file of 1,000,000 lines (%zu MB) parsed in %.3f s\n", file.size() >> 20, s);
    s = timed([&] { file = formatListFile(big); });
    std::printf("list file of 1,000,000 lines written in %.3f s\n", s);

    // A node text of 10,000 characters through the writing rules and accessors.
    Project p;
    Node* longName = p.criteria.addRoot(std::string(10000, 'N'));
    s = timed([&] {
        p.criteria.setText(longName, withFunction(withImportance(longName->text(), "50"), std::string(10000, '1')));
        p.CriterionFunction(1);
        p.CriterionImportance(1);
    });
    std::printf("10,000-character criterion written and read in %.6f s\n", s);

    // A criterion with 1,000 nominal values, 2,000 alternatives: check and methods.
    Project many;
    Node* c = many.criteria.addRoot(withImportance("Цвет", "50"));
    for (int v = 0; v < 1000; ++v) many.criteria.addChild(c, withPreference("V" + std::to_string(v), std::to_string(v % 101)));
    for (int k = 0; k < 2000; ++k) {
        Node* a = many.alternatives.addRoot("A" + std::to_string(k));
        many.alternatives.addChild(a, withValue(newValueNode(c->text()), "V" + std::to_string((k * 37) % 1000)));
    }
    s = timed([&] { checkProject(many, Page::Calculation); });
    std::printf("criterion with 1,000 values, 2,000 alternatives: check in %.3f s\n", s);
    SilentHost host;
    std::vector<std::string> lines;
    s = timed([&] { runPrimaryAnalysis(many, Conversion::MinMax, host, lines); });
    std::printf("  primary analysis in %.3f s\n", s);
    std::vector<int> all;
    for (int k = 1; k <= 2000; ++k) all.push_back(k);
    lines.clear();
    s = timed([&] { runLinguistic(many, Conversion::MinMax, ConsideredChoice::All, all, host, lines); });
    std::printf("  linguistic vector estimates in %.3f s\n", s);

    // Function texts: flat of 100,000 characters, and nested brackets.
    std::string flat;
    while (flat.size() < 100000) flat += "x+1-2*x/3+";
    flat += "0";
    s = timed([&] { evaluate(flat, 2); });
    std::printf("flat function of %zu characters in %.3f s\n", flat.size(), s);
    for (int depth : {100, 1000, 10000, 50000}) {
        const std::string nested = std::string(depth, '(') + "x" + std::string(depth, ')');
        s = timed([&] { evaluate(nested, 2); });
        std::printf("function nested %d brackets deep in %.3f s\n", depth, s);
    }
    for (int depth : {1000, 10000}) {
        std::string nested;
        for (int k = 0; k < depth; ++k) nested += "sin(x+";
        nested += "1" + std::string(depth, ')');
        s = timed([&] { evaluate(nested, 2); });
        std::printf("function of %d nested sin(x+...) in %.3f s\n", depth, s);
    }
}

// The three methods on a generated project of 2,000 alternatives and 40
// criteria: half with five nominal values, half with functions.
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/primary.h"
#include "model/layout.h"
#include "model/project.h"
#include "model/valuenode.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

using namespace qv;
using namespace qv::literals;

namespace {

constexpr int kCriteria = 40;
constexpr int kAlternatives = 2000;

void generate(Project& p) {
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
            p.criteria.addRoot(withFunction(withImportance(name, intToStr(static_cast<int>(random() % 101))),
                                            functions[(i / 2) % 6]));
        }
    }
    for (int k = 0; k < kAlternatives; ++k) {
        Node* a = p.alternatives.addRoot("Альтернатива "_cp + std::to_string(k + 1));
        for (int i = 0; i < kCriteria; ++i) {
            const Node* c = p.criteria.root(static_cast<std::size_t>(i));
            const std::string value =
                i % 2 == 0 ? padRight("Значение "_cp + std::to_string(random() % 5 + 1), layout::kNameWidth)
                           : floatToStr(static_cast<double>(random() % 1001) / 10.0);
            p.alternatives.addChild(a, withValue(newValueNode(c->text()), value));
        }
    }
}

// Best of three runs, in seconds; `lines` holds the last run's text.
double timeOf(const std::function<void(std::vector<std::string>&)>& method, std::vector<std::string>& lines) {
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        lines.clear();
        const auto start = std::chrono::steady_clock::now();
        method(lines);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

std::size_t checksum(const std::vector<std::string>& lines) {
    std::size_t h = 0;
    for (const std::string& line : lines) h = h * 1000003u ^ std::hash<std::string>()(line);
    return h;
}

}  // namespace

int main() {
    setDecimalSeparator(',');
    Project project;
    generate(project);
    SilentHost host;
    std::vector<int> all;
    for (int k = 1; k <= kAlternatives; ++k) all.push_back(k);
    std::vector<std::string> lines;

    for (const Conversion conversion : {Conversion::MinMax, Conversion::ByHundred}) {
        const char* name = conversion == Conversion::MinMax ? "min-max" : "/100";
        const double primary = timeOf([&](auto& l) { runPrimaryAnalysis(project, conversion, host, l); }, lines);
        std::printf("%-8s primary analysis:    %.3f s  (%zu lines, checksum %zx)\n", name, primary, lines.size(),
                    checksum(lines));
        HurwiczSettings settings;
        settings.conversion = conversion;
        settings.coefficient = 0.3;
        settings.useImportance = true;
        const double hurwicz = timeOf([&](auto& l) { runHurwicz(project, settings, all, host, l); }, lines);
        std::printf("%-8s Hurwicz method:      %.3f s  (%zu lines, checksum %zx)\n", name, hurwicz, lines.size(),
                    checksum(lines));
        const double linguistic = timeOf(
            [&](auto& l) { runLinguistic(project, conversion, ConsideredChoice::All, all, host, l); }, lines);
        std::printf("%-8s linguistic method:   %.3f s  (%zu lines, checksum %zx)\n", name, linguistic, lines.size(),
                    checksum(lines));
    }
}

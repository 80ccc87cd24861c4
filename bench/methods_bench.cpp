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
#include "generated_project.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

using namespace qv;
using namespace qv::literals;

namespace {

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
    bench::generate(project);
    SilentHost host;
    std::vector<int> all;
    for (int k = 1; k <= bench::kAlternatives; ++k) all.push_back(k);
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

// The decision analysis on the generated project of 2,000 alternatives and
// 40 criteria, against the three methods' own runs under all three
// conversions, and one what-if step of the importance page.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/optimum.h"
#include "analysis/primary.h"
#include "analysis/robustness.h"
#include "generated_project.h"
#include "runtime/numbers.h"

using namespace qv;

namespace {

// Best of `rounds` runs, in seconds.
double timeOf(const std::function<void()>& work, int rounds = 3) {
    // Larger than any real run, so the first round replaces it; with rounds at 0 it would be
    // returned as it is.
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        // The work runs once per round, so whatever it changes outside itself happens `rounds`
        // times.
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

const char* nameOf(Conversion c) {
    switch (c) {
    case Conversion::MinMax: return "min-max";
    case Conversion::ByHighest: return "/highest";
    case Conversion::ByHundred: return "/100";
    }
    // Reached only by a value outside the three cases above.
    return "";
}

}  // namespace

int main() {
    setDecimalSeparator(',');
    Project project;
    bench::generate(project);
    SilentHost host;
    std::vector<int> all;
    // Alternatives are numbered from 1 here, not from 0.
    for (int k = 1; k <= bench::kAlternatives; ++k) all.push_back(k);

    std::vector<std::string> primaryText;
    // Made once, outside the timing, because analyseDecision takes this text as input. Its
    // conversion must stay the same as settings.conversion below.
    runPrimaryAnalysis(project, Conversion::MinMax, host, primaryText);

    double methods = 0.0;
    for (int x = 0; x < kConversionCount; ++x) {
        const Conversion conversion = conversionAt(x);
        // The coefficient 0.3 and the use of importance match the settings of the decision
        // analysis below, so both sides of the comparison do the same kind of work.
        HurwiczSettings settings{conversion, ConsideredChoice::All, 0.3, true};
        const double seconds = timeOf([&] {
            std::vector<std::string> lines;
            runPrimaryAnalysis(project, conversion, host, lines);
            // Emptied between methods, so each one starts with no lines, as in a run of its own.
            lines.clear();
            runHurwicz(project, settings, all, host, lines);
            lines.clear();
            runLinguistic(project, conversion, ConsideredChoice::All, all, host, lines);
        });
        std::printf("three methods' runs under %-8s  %.3f s\n", nameOf(conversion), seconds);
        // Adds the best time of each conversion, so the sum is three bests and not the best of
        // three whole passes.
        methods += seconds;
    }
    std::printf("three methods under all three conversions: %.3f s\n", methods);

    AnalysisSettings settings;
    settings.conversion = Conversion::MinMax;
    settings.coefficient = 0.3;
    settings.useImportance = true;
    // Declared outside the timed work because the measurements below read its ranges, what-if data
    // and intervals; each round overwrites it.
    DecisionAnalysis analysis;
    const double whole = timeOf([&] { analysis = analyseDecision(project, settings, primaryText, host); });
    // The limit is relative to this machine: methods of 1.2 s give 1.7 s. It is printed, not
    // enforced.
    std::printf("whole decision analysis:                   %.3f s  (limit %.3f s)\n", whole, methods + 0.5);

    // The parts are timed by calling them again on the finished analysis, not by clocks inside the
    // whole run.
    const double table = timeOf([&] { coefficientIntervals(analysis.current().ranges); });
    std::printf("  of which the coefficient table:          %.3f s  (%zu intervals)\n", table,
                analysis.coefficient.intervals.size());
    // The critical criterion is printed counting from 1, so index 4 shows as 5, and 0 means there
    // is none.
    const double stability = timeOf([&] { importanceStability(analysis.whatIf, host); });
    std::printf("  of which importance stability (40 x 101): %.3f s  (critical criterion %d)\n", stability,
                analysis.importance && analysis.importance->critical ? *analysis.importance->critical + 1 : 0);

    // One step of the importance slider: every estimate with one criterion's
    // importance changed, and the optimal set they give.
    int steps = 0;
    std::size_t optimalCount = 0;
    // The three rounds of timeOf make 300 steps. v restarts at 0 each round while steps runs on,
    // so the second round begins with steps = 100, which with 40 criteria is criterion 20.
    const double hundredSteps = timeOf([&] {
        for (int v = 0; v < 100; ++v, ++steps) {
            const std::vector<double> estimates = analysis.whatIf.estimatesWith(steps % bench::kCriteria, v);
            optimalCount += positionsOfBest(estimates).size();
        }
    });
    // Seconds for 100 steps become milliseconds for one: 0.2 s gives 2 ms.
    std::printf("one what-if step:                          %.3f ms (limit 50 ms)\n", hundredSteps * 1000.0 / 100);
    const double sweep = timeOf([&] { analysis.whatIf.sweep(7); });
    std::printf("estimates against one importance 0..100:   %.3f ms\n", sweep * 1000.0);
    // Using the count keeps the timed results from being discarded, and a run that never found a
    // best position exits with 1.
    return optimalCount == 0 ? 1 : 0;
}

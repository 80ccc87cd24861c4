// The generated project of 2,000 and of 10,000 alternatives and 40 criteria
// (half with five nominal values, half with functions): reading both list
// files, the consistency check and the three methods, with one thread and
// with every thread of the machine (QUORVANE_THREADS). The texts of both
// are compared, and the resident memory after reading is reported.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

#include "analysis/check.h"
#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/primary.h"
#include "files/listfile.h"
#include "generated_project.h"
#include "runtime/mathreport.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "runtime/threadpool.h"

using namespace qv;
using namespace qv::literals;

namespace {

// Best of `rounds` runs, in seconds; `lines` holds the last run's text.
double timeOf(const std::function<void(std::vector<std::string>&)>& method, std::vector<std::string>& lines,
              int rounds) {
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        lines.clear();
        const auto start = std::chrono::steady_clock::now();
        method(lines);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

double seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Resident memory of this process in MB (Linux).
double residentMB() {
    std::ifstream status("/proc/self/statm");
    long pages = 0, resident = 0;
    status >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

struct Texts {
    std::vector<std::string> primary, hurwicz, linguistic;
};

// The check and the three methods under `threads` threads; prints the times.
Texts runMethods(const Project& project, int threads, int rounds) {
    setenv("QUORVANE_THREADS", std::to_string(threads).c_str(), 1);
    SilentHost host;
    Texts t;
    const double check = seconds([&] { checkProject(project, Page::Calculation); });
    const double primary =
        timeOf([&](auto& l) { runPrimaryAnalysis(project, Conversion::MinMax, host, l); }, t.primary, rounds);
    const std::vector<int> all = ConsideredAlternatives(project, ConsideredChoice::All, t.primary);
    HurwiczSettings settings;
    settings.coefficient = 0.3;
    settings.useImportance = true;
    const double hurwicz = timeOf([&](auto& l) { runHurwicz(project, settings, all, host, l); }, t.hurwicz, rounds);
    const double linguistic = timeOf(
        [&](auto& l) { runLinguistic(project, Conversion::MinMax, ConsideredChoice::All, all, host, l); },
        t.linguistic, rounds);
    std::printf("  %d thread%s: check %.3f s, primary %.3f s, Hurwicz %.3f s, linguistic %.3f s; check + three "
                "methods %.3f s\n",
                threads, threads == 1 ? " " : "s", check, primary, hurwicz, linguistic,
                check + primary + hurwicz + linguistic);
    return t;
}

}  // namespace

int main() {
    setDecimalSeparator(',');
    setMathReportHandler([](const std::string&) {});
    const int all = configuredThreads();
    for (const int alternatives : {2000, 10000}) {
        const std::string criteriaFile = "/tmp/quorvane_bench_criteria.txt";
        const std::string alternativesFile = "/tmp/quorvane_bench_alternatives.txt";
        {
            Project generated;
            bench::generate(generated, alternatives);
            writeListFile(criteriaFile, generated.criteria);
            writeListFile(alternativesFile, generated.alternatives);
        }
        malloc_trim(0);  // the generated lists' memory goes back, so the growth below is the read lists
        const double before = residentMB();
        Project project;
        const double reading = seconds([&] {
            readListFile(criteriaFile, project.criteria);
            readListFile(alternativesFile, project.alternatives);
        });
        std::printf("%d x %d: both lists read in %.3f s (%.1f MB resident for the lists)\n", alternatives,
                    bench::kCriteria, reading, residentMB() - before);
        const int rounds = alternatives > 5000 ? 1 : 3;
        const Texts one = runMethods(project, 1, rounds);
        const Texts many = runMethods(project, all, rounds);
        const bool same = one.primary == many.primary && one.hurwicz == many.hurwicz && one.linguistic == many.linguistic;
        std::printf("  texts under 1 and %d threads %s\n", all, same ? "identical" : "DIFFER");
        if (!same) return 1;
    }
}

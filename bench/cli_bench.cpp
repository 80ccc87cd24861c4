// quorvane-cli on the generated project of 10,000 alternatives and 40
// criteria: `run` with all three methods and --json as a whole process (its
// time and peak resident memory), against reading the two lists, the check
// and the three methods in this process, as the methods benchmark times them.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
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
#include "runtime/threadpool.h"

using namespace qv;

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reading both lists, the check and the three methods, as the methods
// benchmark times them.
double inProcess(const std::string& criteriaFile, const std::string& alternativesFile) {
    double best = 1e9;
    {
        const auto start = std::chrono::steady_clock::now();
        Project project;
        readListFile(criteriaFile, project.criteria);
        readListFile(alternativesFile, project.alternatives);
        checkProject(project, Page::Calculation);
        SilentHost host;
        std::vector<std::string> primary, hurwicz, linguistic;
        runPrimaryAnalysis(project, Conversion::MinMax, host, primary);
        const std::vector<int> all = ConsideredAlternatives(project, ConsideredChoice::All, primary);
        HurwiczSettings settings;
        settings.coefficient = 0.3;
        settings.useImportance = true;
        runHurwicz(project, settings, all, host, hurwicz);
        runLinguistic(project, Conversion::MinMax, ConsideredChoice::All, all, host, linguistic);
        best = std::min(best, seconds(start));
    }
    return best;
}

struct ProcessFigures {
    double seconds = 0;
    double peakMB = 0;
    int status = -1;
};

// The tool as a whole process, stdout to /dev/null.
ProcessFigures tool(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ProcessFigures f;
    f.seconds = seconds(start);
    f.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    setDecimalSeparator(',');
    setMathReportHandler([](const std::string&) {});
    const int alternatives = 10000;
    const std::string criteriaFile = "/tmp/quorvane_cli_bench.dmf";
    const std::string alternativesFile = "/tmp/quorvane_cli_bench.dma";
    {
        Project generated;
        bench::generate(generated, alternatives);
        writeListFile(criteriaFile, generated.criteria);
        writeListFile(alternativesFile, generated.alternatives);
    }
    // A child's peak memory counts what it had before it started the tool:
    // this process stays small while the tool runs.
    malloc_trim(0);
    const std::vector<std::string> run = {QUORVANE_CLI, "run", criteriaFile, alternativesFile, "--coefficient=0,3",
                                          "--importance", "--decimal-separator=,",
                                          "--json=/tmp/quorvane_cli_bench.json"};
    std::vector<std::string> withReport = run;
    withReport.push_back("--report=/tmp/quorvane_cli_bench.txt");
    // In turn, so that a change of the machine's speed meets both alike.
    const int rounds = 5;
    std::vector<double> tools, windows, ratios, reports;
    double peak = 0, reportPeak = 0;
    for (int round = 0; round < rounds; ++round) {
        const ProcessFigures f = tool(run);
        const ProcessFigures r = tool(withReport);
        if (f.status != 0 || r.status != 0) {
            std::printf("quorvane-cli ended with status %d\n", f.status != 0 ? f.status : r.status);
            return 1;
        }
        const double window = inProcess(criteriaFile, alternativesFile);
        malloc_trim(0);
        tools.push_back(f.seconds);
        reports.push_back(r.seconds);
        windows.push_back(window);
        ratios.push_back(f.seconds / window);
        peak = std::max(peak, f.peakMB);
        reportPeak = std::max(reportPeak, r.peakMB);
    }
    std::printf("%d x %d, %d threads, medians of %d rounds:\n", alternatives, bench::kCriteria, configuredThreads(),
                rounds);
    std::printf("  reading both lists, the check and the three methods in-process: %.3f s\n", median(windows));
    std::printf("  quorvane-cli run (three methods, --json): %.3f s, %.2f x the in-process figure; peak %.0f MB\n",
                median(tools), median(ratios), peak);
    std::printf("  the same with --report: %.3f s, peak %.0f MB\n", median(reports), reportPeak);
    const bool fast = median(ratios) <= 1.5;
    const bool small = peak < 300 && reportPeak < 300;
    std::printf("  %s\n", fast && small ? "within 1.5 x and 300 MB" : "OUTSIDE 1.5 x or 300 MB");
    return fast && small ? 0 : 1;
}

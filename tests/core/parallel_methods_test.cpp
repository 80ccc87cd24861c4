// The methods spread over the pool give, under any number of threads, the
// text, progress, algorithmic-error boxes, math-library reports and failure
// of a run on one thread. The generated projects are large enough for the
// shared lookups and the shared relation table to start.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <sstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/primary.h"
#include "analysis/robustness.h"
#include "method_helpers.h"
#include "param_name.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"

using namespace qv;
using namespace qv::testing_methods;

namespace {

// Sets QUORVANE_THREADS for the scope, and puts back what was there.
class ThreadsScope {
public:
    // The variable belongs to the whole process, so the scope must begin before the run that
    // should see it.
    explicit ThreadsScope(int threads) {
        // The text is copied because setenv may invalidate the pointer from getenv. An empty
        // optional records that the variable was not set, which differs from being set to an empty
        // text.
        if (const char* old = std::getenv("QUORVANE_THREADS")) old_ = old;
        setenv("QUORVANE_THREADS", std::to_string(threads).c_str(), 1);
    }
    ~ThreadsScope() {
        if (old_) setenv("QUORVANE_THREADS", old_->c_str(), 1);
        else unsetenv("QUORVANE_THREADS");
    }

private:
    std::optional<std::string> old_;
};

// What can go wrong in a generated list, as a user's unchecked lists can.
enum class Fault {
    None,
    MathReports,   // a function outside its domain for some values
    MissingValue,  // an alternative without its last value
    UnlistedValue, // a nominal value the criterion does not list, also in the last alternative
    BadNumber,     // a value that is not a number
};

struct Case {
    const char* name;
    Conversion conversion;
    ConsideredChoice choice;
    // Goes into useImportance for the Hurwicz run and for the decision analysis.
    bool importance;
    Fault fault;
    int alternatives;
};

// Alternatives with few distinct values (ties), criteria alternating
// between nominal values and functions.
void generate(ProjectBuilder& b, const Case& c) {
    // Even positions get nominal criteria and odd ones functions, eight of each.
    constexpr int kCriteria = 16;
    const char* functions[] = {"x", "100-x", "x^2/100", "50+50*sin(x/10)", "ln(x+1)*21", "x/2+25"};
    // A fixed seed, and remainders instead of a standard distribution, whose results vary between
    // libraries. The faults below are put in after an alternative's values are drawn, so they do
    // not shift the sequence for the rest of the list.
    std::mt19937 random(7);
    for (int i = 0; i < kCriteria; ++i) {
        const std::string name = "К" + std::to_string(i + 1);
        if (i % 2 == 0) {
            // The ranges 0 to 39, 40 to 79 and the fixed 100 do not overlap, so the three values
            // keep their order whatever is drawn.
            b.discrete(name, static_cast<int>(random() % 101),
                       {{"низко", static_cast<int>(random() % 40)},
                        {"средне", 40 + static_cast<int>(random() % 40)},
                        {"высоко", 100}});
        } else {
            // The numbers drawn below are 0, 10 and so on up to 100. For x up to 50 the argument
            // of ln is zero or negative, so six of the eleven possible values provoke a report.
            const bool reporting = c.fault == Fault::MathReports && i == 3;
            b.continuous(name, static_cast<int>(random() % 101), reporting ? "ln(x-50)*20" : functions[(i / 2) % 6]);
        }
    }
    const char* names[] = {"низко", "средне", "высоко"};
    for (int k = 0; k < c.alternatives; ++k) {
        std::vector<std::string> values;
        for (int i = 0; i < kCriteria; ++i) {
            // Three names or eleven numbers over 300 alternatives repeat often, which gives the
            // ties.
            if (i % 2 == 0) values.push_back(names[random() % 3]);
            else values.push_back(std::to_string(static_cast<int>(random() % 11) * 10));
        }
        // Position 5 is odd, so it belongs to a function criterion that needs a number. With 300
        // alternatives the bad one has index 150, so there is good work on both sides of the
        // failure.
        if (c.fault == Fault::BadNumber && k == c.alternatives / 2) values[5] = "abc";
        // Position 2 is a nominal criterion. With 300 alternatives the unlisted name lands at
        // index 100 and again at 299, the very end of the list.
        if (c.fault == Fault::UnlistedValue && (k == c.alternatives / 3 || k + 1 == c.alternatives))
            values[2] = "неизвестно";
        b.alternative("Альтернатива " + std::to_string(k + 1), values);
    }
    if (c.fault == Fault::MissingValue) {
        Tree& list = b.project.alternatives;
        // Removing the last child leaves 15 values for 16 criteria and does not move the others to
        // a different criterion.
        list.remove(list.root(static_cast<std::size_t>(c.alternatives / 3))->lastChild());
    }
}

// Everything a run shows outside the event processing (whose rounds the
// window throttles by time anyway).
struct Run {
    Lines lines;
    std::vector<int> maximums;
    int steps = 0;
    int errors = 0;
    std::vector<std::string> reports;
    std::string failure;
};

// Runs one method with a fresh host and gathers its text, progress, error count, reports and
// failure in one value. A failure is stored rather than passed on, so failing runs can be compared
// like the others.
template <class Method>
Run record(Method&& method) {
    Run run;
    RecordingHost host;
    // The handler is global and writes into the local run, so the previous one must be back before
    // this function returns.
    const MathReportHandler previous =
        setMathReportHandler([&run](const std::string& text) { run.reports.push_back(text); });
    try {
        method(host, run.lines);
    } catch (const Failure& failure) {
        run.failure = failure.what();
    }
    setMathReportHandler(previous);
    // Copied after the catch, so a run that failed still shows the progress and errors it had
    // reached. Its lines were written straight into run and are kept as well.
    run.maximums = host.maximums;
    run.steps = host.steps;
    run.errors = host.errors;
    return run;
}

struct MethodRuns {
    Run primary, hurwicz, linguistic;
};

// The order matters: the text of the primary analysis is an input to the choice of considered
// alternatives, and that list feeds both later methods. A difference in the first can therefore
// show up again in the other two.
MethodRuns runAll(const Project& project, const Case& c, int threads) {
    // Declared first so that the thread count holds for the three methods and for the choice
    // between them.
    const ThreadsScope scope(threads);
    MethodRuns runs;
    runs.primary = record([&](MethodHost& host, Lines& lines) { runPrimaryAnalysis(project, c.conversion, host, lines); });
    const std::vector<int> considered = ConsideredAlternatives(project, c.choice, runs.primary.lines);
    HurwiczSettings settings;
    settings.conversion = c.conversion;
    settings.choice = c.choice;
    settings.coefficient = 0.4;
    settings.useImportance = c.importance;
    runs.hurwicz = record([&](MethodHost& host, Lines& lines) { runHurwicz(project, settings, considered, host, lines); });
    runs.linguistic = record([&](MethodHost& host, Lines& lines) {
        runLinguistic(project, c.conversion, c.choice, considered, host, lines);
    });
    return runs;
}

// The trace adds the method and the thread count to a failure message, which would otherwise look
// the same for the nine calls of a case.
void expectSame(const Run& one, const Run& many, const char* method, int threads) {
    SCOPED_TRACE(std::string(method) + " under " + std::to_string(threads) + " threads");
    // Compared as UTF-8 so that a mismatch prints as readable text rather than Cp1251 bytes.
    EXPECT_EQ(utf8(many.lines), utf8(one.lines));
    EXPECT_EQ(many.maximums, one.maximums);
    EXPECT_EQ(many.steps, one.steps);
    EXPECT_EQ(many.errors, one.errors);
    EXPECT_EQ(many.reports, one.reports);
    EXPECT_EQ(many.failure, one.failure);
}

class ParallelMethods : public ::testing::TestWithParam<Case> {};

TEST_P(ParallelMethods, EveryThreadCountGivesTheRunOfOneThread) {
    const Case& c = GetParam();
    ProjectBuilder builder;
    generate(builder, c);
    const Project& project = builder.project;
    // The run on one thread is the reference, made once from the same project object as the
    // others.
    const MethodRuns one = runAll(project, c, 1);
    // The case shows what it is meant to: a text, the boxes, the failure.
    ASSERT_FALSE(one.linguistic.lines.empty());
    // Two runs without reports or errors would also compare equal, so these checks make sure the
    // fault really showed in the reference before anything is compared.
    if (c.fault == Fault::MathReports) {
        EXPECT_FALSE(one.primary.reports.empty());
    }
    if (c.fault == Fault::MissingValue || c.fault == Fault::UnlistedValue) {
        EXPECT_GT(one.primary.errors, 0);
    }
    if (c.fault == Fault::BadNumber) {
        EXPECT_FALSE(one.primary.failure.empty());
    }
    // 300 alternatives are not a multiple of 8, so the largest count cannot give its threads equal
    // shares.
    for (const int threads : {2, 3, 8}) {
        const MethodRuns many = runAll(project, c, threads);
        expectSame(one.primary, many.primary, "primary analysis", threads);
        expectSame(one.hurwicz, many.hurwicz, "Hurwicz method", threads);
        expectSame(one.linguistic, many.linguistic, "linguistic method", threads);
    }
}

// Everything the analysis window shows of one analysis, written out with
// every double's bits, and what it told the host.
std::string analysisDigest(const Project& project, const Case& c, const Lines& primaryText, int threads) {
    const ThreadsScope scope(threads);
    std::ostringstream out;
    // Streams print doubles with six digits by default, which would hide small differences. The
    // bit pattern shows a change in the last bit, tells 0.0 from -0.0, and lets identical NaNs
    // match.
    const auto doubles = [&out](const char* what, const std::vector<double>& values) {
        out << what << ':';
        for (const double v : values) out << ' ' << std::bit_cast<std::uint64_t>(v);
        out << '\n';
    };
    const auto ints = [&out](const char* what, const std::vector<int>& values) {
        out << what << ':';
        for (const int v : values) out << ' ' << v;
        out << '\n';
    };
    AnalysisSettings settings;
    settings.conversion = c.conversion;
    settings.choice = c.choice;
    settings.coefficient = 0.4;
    settings.useImportance = c.importance;
    RecordingHost host;
    std::vector<std::string> reports;
    const MathReportHandler previous =
        setMathReportHandler([&reports](const std::string& text) { reports.push_back(text); });
    try {
        // A failure thrown here skips the whole listing, and the digest then starts with the
        // failure line. Progress, errors and reports are still added after the catch.
        const DecisionAnalysis d = analyseDecision(project, settings, primaryText, host);
        out << "lookups " << d.failedLookups << '\n';
        for (const ConversionOutcome& o : d.outcomes) {
            // The labels separate the lists, so a value that moved from one list to the next
            // changes the digest even when the sequence of numbers stays the same.
            doubles("preferences", o.preferences.values);
            doubles("sums", o.sums);
            ints("pareto", o.pareto);
            ints("considered", o.considered);
            for (const HurwiczRange& r : o.ranges) doubles("range", {r.minimum, r.maximum});
            doubles("estimates", o.estimates);
            doubles("degrees", o.degrees);
            ints("Hurwicz optimal", o.hurwiczOptimal);
            ints("linguistic optimal", o.linguisticOptimal);
        }
        for (const AlternativeSummary& a : d.summary) out << a.dominatedBy << ' ';
        out << '\n';
        // The importance part is optional. Its lines are missing when it is empty, so a run that
        // wrongly gains or loses it differs too.
        if (d.importance) {
            ints("current set", d.importance->currentSet);
            for (const CriterionStability& s : d.importance->criteria) {
                for (const auto& set : s.sets) ints("set", set);
                ints("set at", std::vector<int>(s.setAt.begin(), s.setAt.end()));
                // -1 stands for an absent value, here and in the lines below.
                out << "change " << s.smallestChange.value_or(-1) << '\n';
            }
            out << "critical " << d.importance->critical.value_or(-1) << '\n';
            // The first, middle and last positions stand for the whole list: 0, 150 and 299 if
            // there are 300 alternatives.
            for (const int position : {0, d.whatIf.alternatives() / 2, d.whatIf.alternatives() - 1})
                for (const auto& win : importanceToWin(d.whatIf, position))
                    out << "win " << (win ? win->importance : -1) << ' ' << (win ? win->optimal.size() : 0) << '\n';
        }
        for (const DataRemark& r : d.remarks) {
            out << "remark " << static_cast<int>(r.kind) << ' ' << r.criterion;
            ints("", r.alternatives);
        }
    } catch (const Failure& failure) {
        out << "failure " << failure.what() << '\n';
    }
    // Put back before the return, since the handler refers to the local reports.
    setMathReportHandler(previous);
    ints("maximums", host.maximums);
    out << "steps " << host.steps << " errors " << host.errors << '\n';
    for (const std::string& report : reports) out << "report " << report << '\n';
    return out.str();
}

TEST_P(ParallelMethods, TheAnalysisUnderEveryThreadCountIsTheOneOfOneThread) {
    const Case& c = GetParam();
    ProjectBuilder builder;
    generate(builder, c);
    const Project& project = builder.project;
    // Inside a test body plain Run means the member function of testing::Test, so the leading ::
    // is needed to reach the struct.
    const ::Run primary =
        record([&](MethodHost& host, Lines& lines) { runPrimaryAnalysis(project, c.conversion, host, lines); });
    // The primary text is made once and handed to each digest, so only the analysis itself runs
    // under a changing thread count.
    const std::string one = analysisDigest(project, c, primary.lines, 1);
    for (const int threads : {2, 3, 8}) EXPECT_EQ(analysisDigest(project, c, primary.lines, threads), one) << threads << " threads";
}

// The cases without a fault cover the three conversions and the three choices, with and without
// importance, though not every combination. The others add one fault each. The name comes first in
// a case because it also becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    GeneratedProjects, ParallelMethods,
    ::testing::Values(Case{"MinMaxAllImportance", Conversion::MinMax, ConsideredChoice::All, true, Fault::None, 300},
                      Case{"MinMaxPareto", Conversion::MinMax, ConsideredChoice::Pareto, false, Fault::None, 300},
                      Case{"ByHighestParetoAndAverageImportance", Conversion::ByHighest,
                           ConsideredChoice::ParetoAndAverage, true, Fault::None, 300},
                      Case{"ByHundredAll", Conversion::ByHundred, ConsideredChoice::All, false, Fault::None, 300},
                      Case{"ByHundredParetoImportance", Conversion::ByHundred, ConsideredChoice::Pareto, true,
                           Fault::None, 300},
                      Case{"MathReportsMinMax", Conversion::MinMax, ConsideredChoice::All, true,
                           Fault::MathReports, 300},
                      Case{"MathReportsByHundred", Conversion::ByHundred, ConsideredChoice::All, false,
                           Fault::MathReports, 300},
                      Case{"UnlistedValueByHighest", Conversion::ByHighest, ConsideredChoice::All, true,
                           Fault::UnlistedValue, 300},
                      Case{"UnlistedValueMinMax", Conversion::MinMax, ConsideredChoice::All, false,
                           Fault::UnlistedValue, 300},
                      Case{"MissingValueByHundred", Conversion::ByHundred, ConsideredChoice::All, false,
                           Fault::MissingValue, 300},
                      Case{"BadNumberMinMax", Conversion::MinMax, ConsideredChoice::All, false, Fault::BadNumber,
                           300}),
    [](const auto& info) { return qvtest::paramName(info.param.name, info.index); });

}  // namespace

// The decision analysis of large generated projects (40 criteria; 10,000 and
// 50,000 alternatives, or the count given as the first argument), all three
// conversions, the coefficient 0.3 with importance: the whole analysis and
// its heavy parts one by one (the dominance search, the linguistic degrees,
// the importance what-if over every criterion and importance), and a digest
// of every number and set the analysis gives. The digest must not change
// when the analysis is made faster, nor with QUORVANE_THREADS.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "analysis/linguistic.h"
#include "analysis/robustness.h"
#include "generated_project.h"
#include "runtime/numbers.h"

using namespace qv;

namespace {

// Measured on the steady clock, which a change of the system time cannot move. The work goes
// through std::function once per measurement, so that cost does not grow with the project.
double timeOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// FNV-1a over the bytes of everything fed to it.
class Digest {
public:
    // The order of the bytes counts, because each one is mixed in before the multiplication.
    // Values enter as they lie in memory, so digests compare only between builds with the same
    // byte order and type sizes.
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t k = 0; k < size; ++k) hash_ = (hash_ ^ p[k]) * 1099511628211ULL;
    }
    // The bit pattern is hashed, not the printed number: a change in the last bit shows, and 0.0
    // and -0.0 differ although they compare equal.
    void add(double v) { bytes(&v, sizeof v); }
    void add(int v) { bytes(&v, sizeof v); }
    // Widened to the int overload, so a flag feeds the same bytes as the int 0 or 1.
    void add(bool v) { add(v ? 1 : 0); }
    void add(std::size_t v) { bytes(&v, sizeof v); }
    // The length goes first to keep neighbouring strings apart: "ab","c" and "a","bc" have the
    // same characters but feed 2,1 and 1,2 as lengths.
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
    // The presence flag keeps an empty optional apart from one holding 0.0: the first feeds only a
    // zero flag, the second a one and then the eight bytes of the number.
    void add(const std::optional<double>& v) {
        add(v.has_value());
        if (v) add(*v);
    }
    void add(const std::optional<int>& v) {
        add(v.has_value());
        if (v) add(*v);
    }
    // Calls add for each element, so nested vectors work by recursion, each level with its own
    // count. An element type needs an overload in this class.
    template <typename T>
    void add(const std::vector<T>& values) {
        add(values.size());
        for (const T& v : values) add(v);
    }
    void add(const HurwiczRange& r) {
        add(r.minimum);
        add(r.maximum);
    }
    std::uint64_t value() const { return hash_; }

private:
    // Must not start at zero: zero bytes fed to a zero hash would leave it zero, and leading zeros
    // would go unnoticed.
    std::uint64_t hash_ = 14695981039346656037ULL;
};

// Fields are fed one by one, never as whole structs, whose padding bytes have no defined value.
// Adding, dropping or reordering a line here changes the digest of an unchanged analysis, so
// digests from before and after such an edit cannot be compared.
std::uint64_t digestOf(const DecisionAnalysis& d) {
    Digest h;
    h.add(d.criteriaCount);
    h.add(d.criterionNames);
    h.add(d.importances);
    for (const ConversionOutcome& o : d.outcomes) {
        h.add(o.preferences.values);
        h.add(o.sums);
        h.add(o.pareto);
        h.add(o.paretoAndAverage);
        h.add(o.paretoOptimal);
        h.add(o.namedParetoOptimal);
        h.add(o.considered);
        h.add(o.ranges);
        h.add(o.estimates);
        h.add(o.hurwiczOptimal);
        h.add(o.degrees);
        h.add(o.largestDegree);
        h.add(o.linguisticOptimal);
    }
    for (const AlternativeSummary& s : d.summary) {
        h.add(s.ordinal);
        h.add(s.name);
        h.add(s.inPareto);
        h.add(s.inParetoAndAverage);
        h.add(s.considered);
        h.add(s.dominated);
        h.add(s.dominatedBy);
        h.add(s.estimate);
        h.add(s.hurwiczRank);
        h.add(s.degree);
        h.add(s.linguisticRank);
        h.add(s.hurwiczOptimal);
        h.add(s.linguisticOptimal);
        h.add(s.dominatedOptimum);
    }
    for (const auto& row : d.grid.cells)
        for (const GridCell& cell : row) {
            h.add(cell.available);
            h.add(cell.optimal);
            h.add(cell.agrees);
        }
    h.add(d.grid.holdsUnderAllConversions);
    h.add(d.coefficient.lines);
    for (const CoefficientInterval& i : d.coefficient.intervals) {
        h.add(i.from);
        h.add(i.to);
        h.add(i.optimal);
        h.add(i.settled);
    }
    for (const CoefficientRow& r : d.coefficient.rows) {
        h.add(r.from);
        h.add(r.to);
        h.add(r.lower);
        h.add(r.upper);
        h.add(r.lowerOpen);
        h.add(r.upperOpen);
        h.add(r.tie);
        h.add(r.settled);
        h.add(r.optimal);
        for (const RoundingStretch& s : r.rounding) {
            h.add(s.from);
            h.add(s.to);
            h.add(s.extra);
        }
    }
    h.add(d.coefficient.current.has_value());
    if (d.coefficient.current) {
        const CoefficientStanding& s = *d.coefficient.current;
        h.add(s.interval);
        h.add(s.roomDown);
        h.add(s.roomUp);
        h.add(s.estimates);
        h.add(s.optimal);
        h.add(s.best);
        h.add(s.runnerUp);
        h.add(s.lead);
    }
    h.add(d.importance.has_value());
    if (d.importance) {
        h.add(d.importance->currentSet);
        h.add(d.importance->critical);
        for (const CriterionStability& s : d.importance->criteria) {
            h.add(s.importance);
            h.add(s.sets.size());
            for (const auto& set : s.sets) h.add(set);
            // Copying into an int, and into a bool on the next line, picks the overload whatever
            // the container's element type is.
            for (const int v : s.setAt) h.add(v);
            for (const bool v : s.same) h.add(v);
            for (const auto& run : s.sameRuns) {
                h.add(run.first);
                h.add(run.second);
            }
            h.add(s.smallestChange);
            // Digest has no overload for an optional pair, so the flag and the two ends are fed by
            // hand in the same pattern.
            h.add(s.unchangedRange.has_value());
            if (s.unchangedRange) {
                h.add(s.unchangedRange->first);
                h.add(s.unchangedRange->second);
            }
        }
    }
    for (const DataRemark& r : d.remarks) {
        h.add(static_cast<int>(r.kind));
        h.add(r.criterion);
        h.add(r.alternatives);
        h.add(r.rawPreferences);
        h.add(r.others);
        h.add(r.value);
        h.add(r.weighted);
        h.add(r.count);
        h.add(static_cast<int>(r.reason));
    }
    h.add(d.nonDominatedOutsidePareto);
    h.add(d.dominatedInPareto);
    h.add(d.failedLookups);
    return h.value();
}

// The whole analysis runs first because the parts below take their input from its result: the
// considered alternatives, the preferences, the what-if data and the ranges.
void measure(int alternatives) {
    Project project;
    bench::generate(project, alternatives);
    SilentHost host;
    AnalysisSettings settings;
    settings.coefficient = 0.3;
    settings.useImportance = true;
    std::printf("%d x 40:\n", alternatives);
    DecisionAnalysis d;
    // Only the analysis is inside the timed call; the digest is computed afterwards and does not
    // count.
    const double whole = timeOf([&] { d = analyseDecision(project, settings, {}, host); });
    std::printf("  whole decision analysis:      %.3f s  (digest %016llx)\n", whole,
                static_cast<unsigned long long>(digestOf(d)));

    const ConversionOutcome& o = d.current();
    std::vector<int> rows;
    // The considered alternatives are numbered from 1, the preference rows from 0: alternative 1
    // is row 0.
    for (const int a : o.considered) rows.push_back(a - 1);
    std::size_t dominated = 0;
    double dominance = 1e9;  // the best of three: the parts are short
    for (int round = 0; round < 3; ++round)
        dominance = std::min(dominance, timeOf([&] {
            // Reset in each round, or the count would add up over the three: 10 dominated
            // alternatives would print as 30.
            dominated = 0;
            // A negative entry means that no dominator was found for that row.
            for (const int k : firstDominators(o.preferences, rows)) dominated += k >= 0 ? 1 : 0;
        }));
    std::printf("  dominance among %zu:       %.3f s  (%zu dominated)\n", rows.size(), dominance, dominated);

    const int n = static_cast<int>(o.considered.size());
    const int criteria = d.criteriaCount;
    double linguisticTotal = 0.0;
    for (const ConversionOutcome& each : d.outcomes) {
        // One block of n terms per criterion: with n = 10,000, criterion 2 and alternative
        // position 5 land at 2 * 10,000 + 5 = 20,005. Filling it stays outside the timing.
        std::vector<std::uint8_t> terms(static_cast<std::size_t>(n) * static_cast<std::size_t>(criteria));
        for (int c = 0; c < criteria; ++c)
            for (int k = 0; k < n; ++k)
                terms[static_cast<std::size_t>(c) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(linguistic::termOf(each.preferences.at(each.considered[static_cast<std::size_t>(k)] - 1, c)));
        // One run per conversion, summed; the degrees themselves are dropped, since only the time
        // is wanted.
        linguisticTotal += timeOf([&] { linguistic::degreesOfPreferability(terms, n, criteria, host); });
    }
    std::printf("  linguistic degrees (3 conv.): %.3f s\n", linguisticTotal);

    ImportanceStability stability;
    const double whatIf = timeOf([&] { stability = importanceStability(d.whatIf, host); });
    std::size_t moving = 0, steady = 0;
    for (int c = 0; c < d.whatIf.criteria(); ++c) {
        const ImportanceWhatIf::Contenders contenders = d.whatIf.contenders(c);
        for (int v = 0; v < kImportanceSteps; ++v)
            for (const ImportanceWhatIf::Contenders::Bound& b : contenders.bounds) {
                // Both ends of the quiet stretch belong to it: with quietFrom 3 and quietTo 7,
                // steps 3 to 7 compare b.quiet with the floor, and step 8 compares b.peak.
                const bool quiet = b.quietFrom <= v && v <= b.quietTo;
                // Only a bound strictly below the floor is left out; one equal to it still counts
                // as moving.
                if (!((quiet ? b.quiet : b.peak) < contenders.floor[static_cast<std::size_t>(v)])) ++moving;
            }
        steady += contenders.steady.size();
    }
    // At least 1, so that a project without criteria does not divide by zero.
    const double per = static_cast<double>(std::max(1, d.whatIf.criteria()));
    // Turns the sum over all steps into an average by whole-number division. The dropped remainder
    // is less than 1, so with 40 criteria the printed figure falls by less than 0.025.
    moving /= kImportanceSteps;
    // The critical criterion is printed counting from 1, which leaves 0 to mean that there is
    // none.
    std::printf("  importance stability:         %.3f s  (critical criterion %d; contenders a criterion: %.1f moving on average over the importances, %.1f steady)\n",
                whatIf, stability.critical ? *stability.critical + 1 : 0, static_cast<double>(moving) / per,
                static_cast<double>(steady) / per);
    // Covers the ranges of the current conversion only, not all three.
    const double table = timeOf([&] { coefficientIntervals(o.ranges); });
    std::printf("  coefficient table:            %.3f s\n", table);
}

}  // namespace

int main(int argc, char** argv) {
    // Unbuffered, so each figure appears as soon as it is measured; setvbuf has to come before the
    // first output to the stream.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Set before any project is generated, because the generated values are written with a decimal
    // comma.
    setDecimalSeparator(',');
    std::vector<int> sizes{10000, 50000};
    // A given count replaces both standard sizes: the argument 2000 makes a single run of 2,000
    // alternatives.
    if (argc > 1) sizes = {std::atoi(argv[1])};
    for (const int n : sizes) measure(n);
}

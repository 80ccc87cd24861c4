#include "analysis/linguistic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/extended.h"
#include "analysis/methodtext.h"
#include "analysis/optimum.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "runtime/threadpool.h"

namespace qv {

using namespace literals;

namespace linguistic {

namespace {

// Membership degrees of the five terms, slots 1 to 5.
constexpr double kMembership[kTermCount][kSlotCount] = {
    {1.0, 0.8, 0.2, 0.0, 0.0},  // Очень плохо
    {0.8, 0.9, 0.5, 0.2, 0.0},  // Плохо
    {0.3, 0.7, 1.0, 0.8, 0.2},  // Удовлетворительно
    {0.2, 0.5, 0.9, 0.8, 0.0},  // Хорошо
    {0.2, 0.8, 1.0, 0.0, 0.0},  // Отлично
};

// The factors of the relation formula for every term t (1..5) and counter
// a (1..5). They depend on nothing else, so they are formed once:
//   start[a][t]  = μ(t, a) / Σ(t) × 1, stored as a double (the first P);
//   factor[a][t] = 1 − F(t, a) / Σ(t), kept in extended precision, since
//                  it is only a part of the expression (1 − F / Σ) × P.
// Σ(t) and F(t, a) are sums in a double, slot by slot.
struct FactorTables {
    std::array<std::array<double, kTermCount + 1>, kSlotCount + 1> start{};
    std::array<std::array<Extended, kTermCount + 1>, kSlotCount + 1> factor{};

    FactorTables() {
        for (int t = 1; t <= kTermCount; ++t) {
            const double* row = kMembership[t - 1];
            double rowSum = 0.0;
            for (int s = 0; s < kSlotCount; ++s) rowSum = addStored(rowSum, row[s]);
            double partial = 0.0;
            for (int a = 1; a <= kSlotCount; ++a) {
                partial = addStored(partial, row[a - 1]);
                start[a][t] = static_cast<double>(static_cast<Extended>(row[a - 1]) / rowSum * 1.0L);
                factor[a][t] = 1.0L - static_cast<Extended>(partial) / rowSum;
            }
        }
    }
};

const FactorTables& factorTables() {
    static const FactorTables tables;
    return tables;
}

// Every factor lies in [0, 1), so a chain never grows: once a product is
// at most kNegligible, so is its final value. When every product of one
// relation ends at most kNegligible, their sum S stays below 2^-57, and
// 1 − S, formed in extended precision and stored, is exactly 1: nearer to
// 1 than half the spacing of doubles below it (2^-54). Such a relation
// needs no product to the end.
constexpr double kNegligible = 0x1p-60;

// The chain of alternative k on one criterion runs over j = 0 .. n-1 in
// list order, leaving out j = k. Up to j = k it multiplies the same factors
// as every other chain that starts at the same term, so those first steps
// are one shared prefix per term and counter. Each prefix falls to
// kNegligible after a few hundred factors; every alternative further down
// the list than that has negligible products only, and the relation 1.
class CriterionChains {
public:
    CriterionChains(const std::uint8_t* row, int n) : row_(row), n_(n), counters_(std::min(n, kSlotCount)) {
        const FactorTables& tables = factorTables();
        for (int t = 1; t <= kTermCount; ++t) {
            // prefix_[t][j * kSlotCount + a - 1]: counter a's chain from term t
            // after the factors of j = 0 .. j-1; the last step is the first
            // where every counter's is at most kNegligible (or j = n).
            std::vector<double>& prefix = prefix_[static_cast<std::size_t>(t)];
            std::array<double, kSlotCount> p{};
            for (int a = 1; a <= counters_; ++a) p[static_cast<std::size_t>(a - 1)] = tables.start[static_cast<std::size_t>(a)][static_cast<std::size_t>(t)];
            for (int j = 0;; ++j) {
                prefix.insert(prefix.end(), p.begin(), p.end());
                bool negligible = true;
                for (int a = 0; a < counters_; ++a) negligible = negligible && p[static_cast<std::size_t>(a)] <= kNegligible;
                if (negligible || j == n_) break;
                for (int a = 1; a <= counters_; ++a) {
                    double& q = p[static_cast<std::size_t>(a - 1)];
                    q = static_cast<double>(tables.factor[static_cast<std::size_t>(a)][row_[j]] * q);
                }
            }
        }
    }

    // Alternative k's relation: 1 − the sum of its counters' products, each
    // over every other alternative in list order.
    double relation(int k) const {
        const std::vector<double>& prefix = prefix_[row_[k]];
        const auto steps = static_cast<int>(prefix.size() / kSlotCount);
        if (k >= steps - 1 && steps - 1 < n_) return 1.0;  // negligible already before j = k
        const FactorTables& tables = factorTables();
        std::array<double, kSlotCount> p{};
        std::array<int, kSlotCount> next{};  // where each product goes on
        bool negligible = true;
        for (int a = 1; a <= counters_; ++a) {
            const auto slot = static_cast<std::size_t>(a - 1);
            const Extended* factor = tables.factor[static_cast<std::size_t>(a)].data();
            double q = prefix[static_cast<std::size_t>(k) * kSlotCount + slot];
            int j = k + 1;
            for (; j < n_ && q > kNegligible; ++j) q = static_cast<double>(factor[row_[j]] * q);
            p[slot] = q;
            next[slot] = j;
            negligible = negligible && q <= kNegligible;
        }
        if (negligible) return 1.0;
        // A small product beside a large one can still change the sum's
        // last bit: the products stopped early are finished (a zero stays
        // zero).
        double sum = 0.0;
        for (int a = 1; a <= counters_; ++a) {
            const auto slot = static_cast<std::size_t>(a - 1);
            const Extended* factor = tables.factor[static_cast<std::size_t>(a)].data();
            double q = p[slot];
            for (int j = next[slot]; j < n_ && q != 0.0; ++j) q = static_cast<double>(factor[row_[j]] * q);
            sum = addStored(q, sum);
        }
        return static_cast<double>(1.0L - static_cast<Extended>(sum));
    }

private:
    const std::uint8_t* row_;
    int n_;
    int counters_;  // counters from 6 on give P = 0 and add nothing to S
    std::array<std::vector<double>, kTermCount + 1> prefix_;
};

// The relations of the considered alternatives, computed criterion by
// criterion by pool threads, and by the calling thread when it needs a
// criterion no one has started. Every relation is computed by one thread
// with the same operations in the same order, so the results do not
// depend on who computed them.
class RelationTable {
public:
    RelationTable(const std::vector<std::uint8_t>& terms, int n, int criteria, int helpers)
        : terms_((factorTables(), terms)),  // the tables are built before any helper asks for them
          n_(n),
          criteria_(criteria),
          relations_(static_cast<std::size_t>(n) * static_cast<std::size_t>(criteria)),
          pieces_(static_cast<std::size_t>(n > 0 ? criteria : 0),
                  [this](std::size_t c) { computeCriterion(static_cast<int>(c)); }, helpers) {}

    // The relations of considered alternative k (0-based) on criteria
    // 1..criteria; waits until they are computed, helping meanwhile.
    const double* of(int k) {
        for (; n_ > 0 && ready_ < criteria_; ++ready_) pieces_.await(static_cast<std::size_t>(ready_));
        return relations_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(criteria_);
    }

private:
    void computeCriterion(int c) {
        const std::uint8_t* row = terms_.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(n_);
        const CriterionChains chains(row, n_);
        for (int k = 0; k < n_; ++k)
            relations_[static_cast<std::size_t>(k) * static_cast<std::size_t>(criteria_) + static_cast<std::size_t>(c)] =
                chains.relation(k);
    }

    const std::vector<std::uint8_t>& terms_;
    const int n_;
    const int criteria_;
    std::vector<double> relations_;
    int ready_ = 0;  // criteria awaited so far
    OrderedPieces pieces_;  // last: its helpers stop before the rest goes
};

// Helper threads when the work is large enough to be worth them.
int helpersFor(int n, int criteria) {
    const double work = static_cast<double>(n) * n * criteria;
    if (work < 1e6) return 0;
    return configuredThreads() - 1;
}

}  // namespace

int termOf(double preference) {
    const double p = preference;
    // Below 0 and not-a-number: the lowest term; above 1: the highest.
    if (!(p >= 0.0)) return 1;
    if (p > 1.0) return 5;
    int term = 0;
    if (p >= 0.0 && p < 0.41) term = 1;
    if (p >= 0.41 && p < 0.61) term = 2;
    if (p >= 0.61 && p < 0.76) term = 3;
    if (p >= 0.76 && p < 0.9) term = 4;
    if (p >= 0.9 && p <= 1.0) term = 5;
    return term;
}

std::vector<double> preferenceRelations(const std::vector<std::uint8_t>& terms, int n, int criteria,
                                        int helpers) {
    RelationTable table(terms, n, criteria, helpers);
    std::vector<double> result(static_cast<std::size_t>(n) * static_cast<std::size_t>(criteria));
    for (int k = 0; k < n; ++k) std::copy_n(table.of(k), criteria, result.begin() + static_cast<std::ptrdiff_t>(k) * criteria);
    return result;
}

std::vector<double> degreesOfPreferability(const std::vector<std::uint8_t>& terms, int n, int criteria,
                                           MethodHost& host) {
    RelationTable table(terms, n, criteria, helpersFor(n, criteria));
    std::vector<double> degrees(static_cast<std::size_t>(std::max(n, 0)));
    for (int k = 0; k < n; ++k) {
        host.processEvents();
        const double* relations = table.of(k);
        double degree = 1.0;
        for (int c = 0; c < criteria; ++c) degree = lowerDegree(degree, relations[c]);
        degrees[static_cast<std::size_t>(k)] = degree;
    }
    return degrees;
}

}  // namespace linguistic

namespace {

using linguistic::termOf;

void appendHeader(Lines& lines, Conversion conversion, ConsideredChoice choice) {
    lines.push_back(" МЕТОД ЛИНГВИСТИЧЕСКИХ ВЕКТОРНЫХ ОЦЕНОК"_cp);
    lines.push_back("");
    if (choice == ConsideredChoice::ParetoAndAverage) appendAverageDefinition(lines);
    appendConversionDescription(lines, conversion);
    lines.push_back("");
    lines.push_back(consideredLine(choice));
    lines.push_back("");
    lines.push_back("");
    lines.push_back("Оценки возможных исходов по критериям представлены нечёткими числами:"_cp);
    lines.push_back("1,2,3,4,5,6,7,8,9,10");
    lines.push_back("");
    lines.push_back("Множество лингвистических оценок:"_cp);
    lines.push_back("");
    lines.push_back(" Оценка             Интервал значений на     Функции"_cp);
    lines.push_back("                    общей шкале критериев    принадлежности термов"_cp);
    lines.push_back("Очень плохо          [0.00 ; 0.41)            {1.0/ 1; 0.8/ 2; 0.2/ 3}"_cp);
    lines.push_back("Плохо                [0.41 ; 0.61)            {0.8/ 1; 0.9/ 2; 0.5/ 3; 0.2/ 4}"_cp);
    lines.push_back("Удовлетворительно    [0.61 ; 0.76)            {0.3/ 3; 0.7/ 4; 1.0/ 5; 0.8/ 6; 0.2/ 7}"_cp);
    lines.push_back("Хорошо               [0.76 ; 0.90)            {0.2/ 7; 0.5/ 8; 0.9/ 9; 0.8/10;}"_cp);
    lines.push_back("Отлично              [0.90 ; 1.00]            {0.2/ 8; 0.8/ 9; 1.0/10}"_cp);
    lines.push_back("");
    lines.push_back("Расчёт:"_cp);
}

}  // namespace

void runLinguistic(const Project& project, Conversion conversion, ConsideredChoice choice,
                   const std::vector<int>& considered, MethodHost& host,
                   std::vector<std::string>& lines) {
    LinesInto into(lines);
    runLinguistic(project, conversion, choice, considered, host, into);
}

LinguisticResult runLinguistic(const Project& project, Conversion conversion, ConsideredChoice choice,
                               const std::vector<int>& considered, MethodHost& host, LineSink& lines) {
    {
        Lines header;
        appendHeader(header, conversion, choice);
        for (std::string& line : header) lines.push_back(std::move(line));
    }

    const int n = static_cast<int>(considered.size());
    const int criteria = project.CriteriaCount();

    // First phase: the term of every considered alternative on every
    // criterion. Everything that reads the lists happens here, on this
    // thread.
    std::vector<std::uint8_t> terms(static_cast<std::size_t>(n) * static_cast<std::size_t>(criteria));
    {
        // The lookups go ahead over the pool where the run is large enough
        // and they met nothing that must reach the user in order (see
        // primary.cpp). The range of the first two conversions runs over
        // every alternative, so a one-thread run looks them all up as well.
        const long long looked = conversion == Conversion::ByHundred ? n : project.AlternativesCount();
        const int threads = threadsForCells(looked * criteria);
        CommonScale scale(project, conversion);
        const bool shared = threads > 1 && allListed(considered, project.AlternativesCount()) &&
                              scale.prepareCells(threads, [&host] { host.processEvents(); });
        CommonScale alone(project, conversion);
        host.progressStart(criteria);
        for (int c = 1; c <= criteria; ++c) {
            for (int k = 1; k <= n; ++k) {
                const int ordinal = considered[static_cast<std::size_t>(k - 1)];
                double p;
                if (shared) {
                    bool notFound = false;
                    p = scale.cellPreference(ordinal, c, notFound);
                    NotFound = notFound;
                } else {
                    p = alone.CommonScalePreference(c, project.AlternativeValue(ordinal, c));
                }
                if (NotFound) host.algorithmicError();
                terms[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k - 1)] =
                    static_cast<std::uint8_t>(termOf(p));
            }
            host.progressStep();
        }
    }

    host.progressStart(n);
    lines.push_back("");

    // Second phase: the relations are computed alongside the walk (see
    // RelationTable); the walk writes them in pre-order of the list.
    linguistic::RelationTable relations(terms, n, criteria, linguistic::helpersFor(n, criteria));

    const std::string alternativePrefix = "Альтернатива: "_cp;
    const std::string valuePrefix = "   ";
    const std::string termLines[linguistic::kTermCount + 1] = {
        "", "    Оценка: Очень плохо"_cp, "    Оценка: Плохо"_cp, "    Оценка: Удовлетворительно"_cp,
        "    Оценка: Хорошо"_cp, "    Оценка: Отлично"_cp};
    const std::string relationPrefix = "    Отношение предпочтительности: "_cp;
    const std::string degreePrefix = " Степень предпочтительности альтернативы: "_cp;

    const int alternativesCount = project.AlternativesCount();
    std::vector<char> isConsidered(static_cast<std::size_t>(alternativesCount) + 1, 0);
    for (const int ordinal : considered)
        if (ordinal >= 1 && ordinal <= alternativesCount) isConsidered[static_cast<std::size_t>(ordinal)] = 1;

    LinguisticResult result;
    std::vector<double>& degrees = result.degrees;
    degrees.assign(static_cast<std::size_t>(n), 0.0);
    int i = 0;  // ordinal of the last root met
    int k = 0;  // considered alternatives met
    int c = 0;  // value nodes met in the current considered alternative
    double degree = 1.0;
    bool handled = false;
    const double* ownRelations = nullptr;
    const Tree& list = project.alternatives;
    for (const Node* node = list.first(); node; node = list.next(node)) {
        host.processEvents();
        const bool isRoot = node->parent() == nullptr;
        if (isRoot) {
            ++i;
            handled = i <= alternativesCount && isConsidered[static_cast<std::size_t>(i)] && k < n;
        }
        if (!handled) continue;
        if (isRoot) {
            if (k > 0) {
                degrees[static_cast<std::size_t>(k - 1)] = degree;
                lines.push_back(degreePrefix + floatToStr(degree));
                lines.push_back("");
                degree = 1.0;
            }
            ++k;
            c = 0;
            lines.push_back(alternativePrefix + node->text());
            ownRelations = relations.of(k - 1);
            host.progressStep();
        } else {
            ++c;
            lines.push_back(valuePrefix + node->text());
            // A value node beyond the last criterion (possible only in
            // lists that bypassed the check) has no term and no relation.
            if (c > criteria) continue;
            const std::uint8_t term =
                terms[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k - 1)];
            lines.push_back(termLines[term]);
            const double relation = ownRelations[c - 1];
            lines.push_back(relationPrefix + floatToStr(relation));
            degree = linguistic::lowerDegree(degree, relation);
        }
    }
    // With no considered alternative there is no alternative for a closing
    // degree to belong to.
    if (k > 0) {
        degrees[static_cast<std::size_t>(k - 1)] = degree;
        lines.push_back(degreePrefix + floatToStr(degree));
        lines.push_back("");
    }

    const double largest = bestFromZero(degrees);
    result.largest = largest;
    lines.push_back("Результаты расчёта:"_cp);
    lines.push_back("");
    lines.push_back("Максимальная степень предпочтительности: "_cp + floatToStr(largest));
    lines.push_back("");
    lines.push_back("Оптимальные альтернативы:"_cp);
    const std::string numberPrefix = "Альтернатива номер "_cp;
    const std::string namePrefix = " Имя    : "_cp;
    for (const int x : positionsOfBest(degrees, largest)) {
        const int ordinal = considered[static_cast<std::size_t>(x)];
        lines.push_back(numberPrefix + intToStr(ordinal));
        lines.push_back(namePrefix + project.AlternativeName(ordinal));
        result.optimal.push_back(ordinal);
    }
    return result;
}

}  // namespace qv

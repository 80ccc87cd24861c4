/*
 * Scores each alternative by its common-scale preferences and writes the verdicts out as text. A
 * run emits a fixed heading, then walks the root nodes of the alternatives, folding each one's
 * preferences into a PrimaryVerdict and writing its block of lines at once. The ordinals gathered
 * on the way feed the closing results section, so that section can only be written after the walk.
 * Preferences come either from a table looked up ahead by several threads or one at a time, and
 * both ways report a failed lookup through the global NotFound.
 */
#include "analysis/primary.h"

#include "analysis/extended.h"
#include "analysis/methodtext.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "runtime/threadpool.h"

namespace qv {

using namespace literals;

namespace {

void appendHeader(Lines& lines, Conversion conversion) {
    lines.push_back(" ПЕРВИЧНЫЙ АНАЛИЗ"_cp);
    lines.push_back("");
    appendAverageDefinition(lines);
    appendConversionDescription(lines, conversion);
    lines.push_back("");
    lines.push_back("Расчёт:"_cp);
    lines.push_back("");
}

// Takes finished lists of 1-based ordinals and prints them in the order given. An empty set leaves
// its header with no lines under it. An `optimal` of 0 can mean "none" because ordinals start at
// 1.
void appendResults(LineSink& lines, const Project& project, const std::vector<int>& pareto,
                   const std::vector<int>& paretoAndAverage, int optimal) {
    lines.push_back("");
    lines.push_back("Результаты расчёта:"_cp);
    lines.push_back("");
    lines.push_back("Количество альтернатив входящих в множество Парето:"_cp);
    lines.push_back(intToStr(static_cast<long long>(pareto.size())));
    lines.push_back("Количество альтернатив входящих в множество Парето и средних альтернатив:"_cp);
    lines.push_back(intToStr(static_cast<long long>(paretoAndAverage.size())));
    lines.push_back("");
    // These four blocks are read back by ReadParetoSet and
    // ReadParetoAndAverageSet: each header alone on its line, the numbers
    // right below it, the second list ended by the empty line.
    lines.push_back("Порядковые номера альтернатив входящих в множество Парето:"_cp);
    for (int m : pareto) lines.push_back(intToStr(m));
    lines.push_back("Порядковые номера альтернатив входящих в множество Парето и средних альтернатив:"_cp);
    for (int m : paretoAndAverage) lines.push_back(intToStr(m));
    lines.push_back("");
    lines.push_back("Имена альтернатив входящих в множество Парето:"_cp);
    for (int m : pareto) lines.push_back(project.AlternativeName(m));
    lines.push_back("Имена альтернатив входящих в множество Парето и средних альтернатив:"_cp);
    for (int m : paretoAndAverage) lines.push_back(project.AlternativeName(m));
    lines.push_back("");
    if (optimal != 0) {
        lines.push_back("!!! Найдена Парето-оптимальная альтернатива:"_cp);
        lines.push_back("Порядковый номер: "_cp + intToStr(optimal));
        lines.push_back("Имя: "_cp + project.AlternativeName(optimal));
    } else {
        lines.push_back("Парето-оптимальной альтернативы не найдено."_cp);
    }
}

}  // namespace

// Wraps the vector as a sink and drops the returned result, so both overloads share one walk and
// yield the same text.
void runPrimaryAnalysis(const Project& project, Conversion conversion, MethodHost& host,
                        std::vector<std::string>& lines) {
    LinesInto into(lines);
    runPrimaryAnalysis(project, conversion, host, into);
}

PrimaryResult runPrimaryAnalysis(const Project& project, Conversion conversion, MethodHost& host, LineSink& lines) {
    {
        // The shared description helpers append to a Lines vector, not to a sink, so the heading
        // is gathered here first and then moved over line by line.
        Lines header;
        appendHeader(header, conversion);
        for (std::string& line : header) lines.push_back(std::move(line));
    }

    const int alternativesCount = project.AlternativesCount();
    const int criteriaCount = project.CriteriaCount();
    PrimaryResult result;
    // These are references into `result`: the pushes in the walk fill the returned lists directly,
    // while `optimal` is a local copied in at the end.
    std::vector<int>& pareto = result.pareto;
    std::vector<int>& paretoAndAverage = result.paretoAndAverage;
    result.sums.reserve(static_cast<std::size_t>(alternativesCount));
    pareto.reserve(static_cast<std::size_t>(alternativesCount));
    paretoAndAverage.reserve(static_cast<std::size_t>(alternativesCount));
    int optimal = 0;
    host.progressStart(alternativesCount);

    const std::string alternativePrefix = "Альтернатива: "_cp;
    const std::string sumPrefix = " Сумма предпочтений по ктритериям: "_cp;
    // In these tables the first index is the verdict as a bool (0 for no, 1 for yes) and the
    // second picks the line of the pair.
    const std::string hasOneLines[2][2] = {
        {" Среди предпочтений не встречается равное единице"_cp,
         "  (альтернатива не входит в множество Парето)."_cp},
        {" Среди предпочтений встречается равное единице"_cp,
         "  (альтернатива входит в множество Парето)."_cp}};
    const std::string averageLines[2][2] = {
        {" Сумма предпочтений по ктритериям меньше единицы"_cp,
         "  (альтернатива не входит в множество Парето и средних альтернатив)."_cp},
        {" Сумма предпочтений по ктритериям не меньше единицы"_cp,
         "  (альтернатива входит в множество Парето и средних альтернатив)."_cp}};
    const std::string optimalLines[2][2] = {
        {" Не все предпочтения равны единице"_cp, "  (альтернатива не является Парето-оптимальной)"_cp},
        {" Все предпочтения равны единице"_cp, "  (альтернатива является Парето-оптимальной)"_cp}};

    // The lookups go ahead over the pool where the run is large enough and
    // they met nothing that must reach the user in order; else each
    // preference is looked up where the walk needs it.
    const int threads = threadsForCells(static_cast<long long>(alternativesCount) * criteriaCount);
    CommonScale scale(project, conversion);
    const bool shared = threads > 1 && scale.prepareCells(threads, [&host] { host.processEvents(); });
    // A separate scale for the one-by-one lookups, so they start fresh even when preparing the
    // cells on `scale` was tried and turned down.
    CommonScale alone(project, conversion);
    const auto preference = [&](int m, int l) {
        if (shared) {
            bool notFound = false;
            const double p = scale.cellPreference(m, l, notFound);
            // Publishes the cell's own flag, so the check in the walk sees the same signal
            // whichever way the preference was obtained.
            NotFound = notFound;
            return p;
        }
        return alone.CommonScalePreference(l, project.AlternativeValue(m, l));
    };

    const Tree& list = project.alternatives;
    int m = 1;
    for (const Node* node = list.first(); node; node = list.next(node)) {
        host.processEvents();
        // Child nodes are passed over without advancing `m`, which keeps it the 1-based ordinal
        // among root nodes that the lookups and result lists use.
        if (node->parent()) continue;

        // For three criteria, 1, 0.5 and 0 sum to 1.5: in both sets, but not optimal, since 1.5 is
        // not 3. Preferences 0.5, 0.25 and 0.25 sum to 1 without holding a 1, so they enter only
        // the second set.
        PrimaryVerdict verdict;
        for (int l = 1; l <= criteriaCount; ++l) {
            verdict.include(preference(m, l));
            // The box comes up once per failed lookup, before this alternative's lines are
            // written. The returned preference is already in the verdict and the run goes on.
            if (NotFound) host.algorithmicError();
        }
        const double sum = verdict.sum;
        const bool hasOne = verdict.hasOne;
        const bool average = verdict.average();
        const bool isOptimal = verdict.paretoOptimal(criteriaCount);

        lines.push_back(alternativePrefix + node->text());
        lines.push_back(sumPrefix + floatToStr(sum));
        lines.push_back(hasOneLines[hasOne][0]);
        lines.push_back(hasOneLines[hasOne][1]);
        lines.push_back(averageLines[average][0]);
        lines.push_back(averageLines[average][1]);
        lines.push_back(optimalLines[isOptimal][0]);
        lines.push_back(optimalLines[isOptimal][1]);
        if (hasOne) pareto.push_back(m);
        if (average) paretoAndAverage.push_back(m);
        // A later Pareto-optimal alternative replaces an earlier one, so the text names the last
        // in list order.
        if (isOptimal) optimal = m;
        result.sums.push_back(sum);

        ++m;
        host.progressStep();
    }

    appendResults(lines, project, pareto, paretoAndAverage, optimal);
    result.optimal = optimal;
    return result;
}

}  // namespace qv

/*
 * Builds the Russian paragraph that sums up a decision report. reportOutcomeText derives a
 * DecisionOutcome from the analysis and the methods run, then appends sentences to one
 * Windows-1251 string in a fixed order: each method that ran, those that did not, their agreement,
 * the Hurwicz coefficient and importances, and last the scale conversion. The helpers return
 * fragments in the same encoding, and the whole is turned into a QString once, at the end.
 * Sentences carry their own trailing blank, so one that is left out leaves no gap.
 */
#include "app/report/report_outcome.h"

#include <algorithm>

#include "app/analysis/analysis_texts.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// Takes a UTF-8 literal straight to a QString, for text that never joins the Windows-1251
// paragraph.
QString ui(const char* utf8) { return QString::fromUtf8(utf8); }
QString cp(const std::string& cp1251) { return toQString(cp1251); }

// Russian needs the singular for exactly one alternative and the plural otherwise. An empty list
// would fall into the plural, so callers test for it first and word that case themselves.
std::string optimalWords(const DecisionAnalysis& analysis, const std::vector<int>& ordinals) {
    if (ordinals.size() == 1) return "оптимальной альтернативу "_cp + alternativesText(analysis, ordinals);
    return "оптимальными альтернативы "_cp + alternativesText(analysis, ordinals);
}

// The names come back as UTF-8, so callers pass them through toCp1251 before joining them to the
// paragraph. Linguistic leaves the switch for the final return, which also gives the function a
// result on every path.
const char* methodName(Method m) {
    switch (m) {
    case Method::Primary:
        return "первичный анализ";
    case Method::Hurwicz:
        return "метод Гурвица";
    case Method::Linguistic:
        break;
    }
    return "метод лингвистических векторных оценок";
}

std::string methodsText(const std::vector<Method>& methods) {
    std::string text;
    for (std::size_t k = 0; k < methods.size(); ++k) {
        // The last name is joined with "и" and the earlier ones with commas: three names read "a,
        // b и c", two read "a и b", and a single one stands alone.
        if (k > 0) text += k + 1 == methods.size() ? " и "_cp : ", ";
        text += toCp1251(methodName(methods[k]));
    }
    return text;
}

// Whether the methods agree, from their sets: the same set, some shared, or
// none shared.
std::string agreementText(const DecisionAnalysis& analysis, const DecisionOutcome& outcome) {
    // Agreement needs at least two methods to compare; with fewer the paragraph simply gets
    // nothing here.
    if (outcome.naming.size() < 2) return {};
    // The sets are the same here, so the list of the first naming method stands for them all. The
    // optimal lists are indexed by the numeric value of Method.
    if (outcome.agree)
        return "Выполненные методы ("_cp + methodsText(outcome.naming) + ") называют одно и то же: "_cp +
               alternativesText(analysis, outcome.optimal[static_cast<std::size_t>(outcome.naming.front())]) + ". ";
    if (outcome.shared.empty())
        return "Выполненные методы ("_cp + methodsText(outcome.naming) + ") называют разные альтернативы: общих нет. "_cp;
    // This sentence ends without a blank because each addition below starts with one; the return
    // adds the blank that parts it from the next sentence.
    std::string text = "Общие для методов ("_cp + methodsText(outcome.naming) + ") оптимальные альтернативы: "_cp +
                       alternativesText(analysis, outcome.shared) + ".";
    for (const Method m : outcome.naming) {
        std::vector<int> own;
        const std::vector<int>& named = outcome.optimal[static_cast<std::size_t>(m)];
        // What this method names beyond the shared set: named {1, 3, 5} with shared {3} leaves {1,
        // 5}. set_difference needs both lists in ascending order. A method that names just the
        // shared ones leaves nothing and gets no sentence.
        std::set_difference(named.begin(), named.end(), outcome.shared.begin(), outcome.shared.end(),
                            std::back_inserter(own));
        if (!own.empty()) {
            std::string name = toCp1251(methodName(m));
            text += " Только "_cp + (m == Method::Primary ? "первичный анализ называет "_cp : name + " называет "_cp) +
                    alternativesText(analysis, own) + ".";
        }
    }
    return text + " ";
}

// The outcome in one paragraph, from the facts of the decision analysis.
}  // namespace

QString reportOutcomeText(const DecisionReportContent& content) {
    const MethodsRun& run = content.run;
    // This test must come before the analysis is dereferenced below. It covers both a run without
    // methods and content that carries no analysis.
    if (!run.any() || !content.analysis)
        return ui("Ни один метод расчёта не выполнен: отчёт содержит только списки критериев и альтернатив.");
    const DecisionAnalysis& analysis = *content.analysis;
    const DecisionOutcome outcome = decisionOutcome(analysis, run);
    const ConversionOutcome& now = analysis.current();
    std::string text;

    if (run.primary) {
        const std::vector<int>& named = outcome.optimal[static_cast<std::size_t>(Method::Primary)];
        // Gives the size of the Pareto set out of all rows of the summary, then either the
        // alternative best by every criterion or a plain statement that there is none.
        text += "Первичный анализ относит к множеству Парето (у альтернативы хотя бы одно предпочтение равно 1) "_cp +
                intToStr(static_cast<long long>(now.pareto.size())) + " из "_cp +
                ofAlternatives(static_cast<long long>(analysis.summary.size())) + "; "_cp +
                (named.empty() ? "альтернативы, оптимальной по всем критериям, нет. "_cp
                               : "оптимальна по всем критериям альтернатива "_cp + alternativesText(analysis, named) + ". ");
    }
    if (run.hurwicz) {
        const std::vector<int>& named = outcome.optimal[static_cast<std::size_t>(Method::Hurwicz)];
        const std::optional<double> c = analysis.settings.coefficient;
        // Both the coefficient and its complement are printed, because the coefficient here weighs
        // the worst outcome: 0.3 is shown with an optimism of 0.7. Without a coefficient the text
        // says it is not set and the complement is left without a number.
        text += "Метод Гурвица (коэффициент "_cp + (c ? readable(*c, {}, 6) : "не задан"_cp) + ", вес худшего исхода; "_cp +
                "коэффициент оптимизма 1 - коэффициент"_cp + (c ? " = "_cp + readable(1.0 - *c, {}, 6) : std::string()) +
                ") "_cp +
                (named.empty() ? "не называет оптимальной ни одной альтернативы: все оценки не больше 0. "_cp
                               : "называет "_cp + optimalWords(analysis, named) + ". ");
    }
    if (run.linguistic) {
        const std::vector<int>& named = outcome.optimal[static_cast<std::size_t>(Method::Linguistic)];
        text += "Метод лингвистических векторных оценок "_cp +
                (named.empty() ? "не называет оптимальной ни одной альтернативы. "_cp
                               : "называет "_cp + optimalWords(analysis, named) + ". ");
        // The saturation remark comes without a trailing blank, so one is added, and only when
        // there is a remark.
        if (const std::string saturation = saturationText(analysis); !saturation.empty()) text += saturation + " ";
    }
    if (!outcome.notRun.empty())
        text += "Не выполнены (или их результаты сброшены изменением списков или выбора на странице расчёта): "_cp +
                methodsText(outcome.notRun) + ". ";
    text += agreementText(analysis, outcome);
    if (outcome.interval && outcome.coefficient) {
        // One of three wordings is chosen, and the order of the tests counts: a row matching the
        // run gives its range of coefficients, then a tie says that any other coefficient changes
        // the set, and what remains is equality only up to rounding, where the row's own set is
        // named as well.
        const CoefficientRow& row = *outcome.interval;
        if (outcome.runAsRow)
            text += "Метод Гурвица называет тот же оптимальный набор при коэффициенте "_cp + rowRangeText(row) + ". ";
        else if (row.tie)
            text += "Текущий коэффициент — точка равенства оценок: при любом другом оптимальный набор метода Гурвица "
                    "иной. "_cp;
        else
            text += "При текущем коэффициенте оценки оптимальных альтернатив метода Гурвица равны лишь с точностью до "
                    "округления; при коэффициенте "_cp +
                    rowRangeText(row) + " метод называет "_cp + alternativesText(analysis, row.optimal) +
                    (row.settled ? std::string() : " (то одни, то другие из них)"_cp) + ". ";
    }
    if (run.hurwicz && !analysis.settings.useImportance)
        text += "Важность критериев в расчёте методом Гурвица не учитывалась. "_cp;
    // importanceTried keeps "tried, and nothing changes the set" apart from "not tried"; in the
    // second case the paragraph is silent about shifts.
    if (outcome.importanceTried) {
        if (outcome.shifts.empty()) {
            text += "Ни одна важность критерия от 0 до 100 не меняет оптимальный набор метода Гурвица. "_cp;
        } else {
            text += "Оптимальный набор метода Гурвица меняется при изменении важности критериев"_cp + " (" +
                    "наименьшее изменение): "_cp;
            // At most ten shifts are listed, in the order the outcome holds them. With 12 shifts
            // the text shows ten and then the total of 12; with ten or fewer no total is added.
            const std::size_t shown = std::min<std::size_t>(outcome.shifts.size(), 10);
            for (std::size_t k = 0; k < shown; ++k) {
                const ImportanceShift& s = outcome.shifts[k];
                if (k > 0) text += "; ";
                text += criterionText(analysis, s.criterion) + " (важность "_cp + intToStr(s.importance) + ") — на "_cp +
                        intToStr(s.change);
            }
            if (shown < outcome.shifts.size())
                text += " … (всего "_cp + intToStr(static_cast<long long>(outcome.shifts.size())) + ")";
            text += ". ";
        }
    }
    if (outcome.naming.empty()) {
        // Nothing chosen: nothing to hold or not.
    } else if (outcome.holdsUnderAllConversions()) {
        text += (outcome.naming.size() == 1 ? "Выбор ("_cp + methodsText(outcome.naming) + ") сохраняется"_cp
                                            : "Выбор методов ("_cp + methodsText(outcome.naming) + ") сохраняется"_cp) +
                " при всех трёх методах перевода шкал."_cp;
    } else {
        text += "Выбор зависит от метода перевода шкал: при переводе "_cp;
        // Each conversion after the first is joined with "и", which reads well for one or two
        // names; a third would give "a и b и c".
        for (std::size_t k = 0; k < outcome.differing.size(); ++k) {
            if (k > 0) text += " и "_cp;
            text += conversionCaption(outcome.differing[k]);
        }
        text += " хотя бы один из методов ("_cp + methodsText(outcome.naming) +
                ") называет оптимальным не то же, что при текущем."_cp;
    }
    return cp(text);
}

}  // namespace qv

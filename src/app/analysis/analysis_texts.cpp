/*
 * Turns the results of a decision analysis into Russian sentences for a reader: remarks on the
 * data, the standing of the optimum at a coefficient, the criteria whose importance decides it,
 * and what would make another alternative win. Small helpers that word numbers, counts, names and
 * row ranges feed the longer texts, which append clause after clause to one string. Two numberings
 * run through it: ordinals are 1-based places in the whole list, positions are 0-based places
 * among the considered alternatives, and ordinalsOfLines leads from positions to ordinals before
 * anything is named. The functions keep no state between calls and read the analysis by const
 * reference, so they can be called in any order once the analysis is filled in.
 */
#include "app/analysis/analysis_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "analysis/optimum.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

// Keeps the usual text of the number when reading it back gives the same double, and falls back to
// the shortest exact digits only when it does not. Thus ordinary values look as they do elsewhere
// and a file still loses no digit.
std::string exactNumberText(double value) {
    const std::string usual = floatToStr(value);
    // Infinities and NaN leave before the read-back test: NaN compares unequal even to itself, so
    // that test could not accept it.
    if (!std::isfinite(value)) return usual;
    const std::optional<double> back = tryStrToFloat(usual);
    if (back && *back == value) return usual;
    // The shortest digits that read back as this double.
    char buffer[64];
    // Without a format argument to_chars writes the shortest form that restores the double. It
    // adds no terminating zero, so the string is built from the returned end and not from the
    // buffer alone.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return usual;
    std::string text(buffer, end);
    // to_chars ignores the locale and writes a point and a small e; both are brought to the form
    // the rest of the program shows.
    for (char& ch : text) {
        if (ch == '.') ch = decimalSeparator();
        if (ch == 'e') ch = 'E';
    }
    // "1E-05" -> "1E-5", as floatToStr writes exponents.
    const auto e = text.find('E');
    // to_chars gives an exponent a sign and at least two digits. In "1E-05" e is 1 and digits
    // becomes 3, where the zero is erased; the loop stops before the last digit, so an exponent
    // does not vanish. The plus goes last, because the start of the digits was counted with the
    // sign in place: "1E+20" ends as "1E20".
    if (e != std::string::npos) {
        std::size_t digits = e + 1;
        if (digits < text.size() && (text[digits] == '-' || text[digits] == '+')) ++digits;
        while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
        if (text[e + 1] == '+') text.erase(e + 1, 1);
    }
    return text;
}

// `compared` holds the numbers shown beside this one, from which its text has to be told apart; an
// empty list means it stands alone. Only the text of the result is passed on.
std::string readable(double value, const std::vector<double>& compared, int minimumDigits) {
    return readableNumber(value, compared, minimumDigits).text;
}

// Picks the Russian noun form by the last digits of the count, without its sign. 11 to 14 are
// tested first since they break the rule of the last digit: 21 takes the first form and 22 the
// second, but 12 and 111 take the third. The number itself is printed with its sign.
std::string countText(long long count, const char* oneUtf8, const char* fewUtf8, const char* manyUtf8) {
    const long long n = count < 0 ? -count : count;
    const long long last = n % 10, lastTwo = n % 100;
    const char* form = lastTwo >= 11 && lastTwo <= 14 ? manyUtf8 : last == 1 ? oneUtf8 : last >= 2 && last <= 4 ? fewUtf8 : manyUtf8;
    return intToStr(count) + " " + toCp1251(form);
}

std::string alternativesCount(long long count) { return countText(count, "альтернатива", "альтернативы", "альтернатив"); }

// The genitive, for use after words that demand it: 21 gives the singular form, while 2 and 5
// share the plural one, so the second and third forms are equal on purpose.
std::string ofAlternatives(long long count) { return countText(count, "альтернативы", "альтернатив", "альтернатив"); }

// Words the interval of a row. The two bounds are made readable against each other, so that close
// bounds get the digits needed to differ where readableNumber can provide them.
std::string rowRangeText(const CoefficientRow& row) {
    const std::vector<double> both{row.lower, row.upper};
    const std::string lower = readable(row.lower, both), upper = readable(row.upper, both);
    // A tie row stands for one value of the coefficient, so the lower bound alone represents it
    // and the open flags play no part.
    if (row.tie) return lower;
    std::string text = "от "_cp + lower + " до "_cp + upper;
    // Only open bounds are mentioned; with both closed the phrase "from to" already includes its
    // ends and nothing is added.
    if (row.lowerOpen && row.upperOpen) text += " (не включая "_cp + lower + " и "_cp + upper + ")";
    else if (row.lowerOpen) text += " (не включая "_cp + lower + ")";
    else if (row.upperOpen) text += " (не включая "_cp + upper + ")";
    return text;
}

// Gathers up to three independent notes on a row and joins them with semicolons. A settled row
// that is no tie and has no rounding stretches gives an empty string.
std::string rowNoteText(const DecisionAnalysis& analysis, const CoefficientRow& row) {
    std::vector<std::string> notes;
    if (row.tie)
        notes.push_back(row.from == row.to ? "равные оценки только при этом значении"_cp
                                           : "равные оценки (с точностью до округления) только при этом значении"_cp);
    if (!row.settled)
        notes.push_back("оценки совпадают с точностью до округления: метод называет то одни, то другие из них"_cp);
    // All stretches of the row are reported as one span from the smallest start to the largest
    // end. The check for emptiness must come first, as front() needs an element. Stretches 0.2 to
    // 0.3 and 0.5 to 0.6 read as 0.2 to 0.6, gaps included.
    if (!row.rounding.empty()) {
        double from = row.rounding.front().from, to = row.rounding.front().to;
        for (const RoundingStretch& r : row.rounding) {
            from = std::min(from, r.from);
            to = std::max(to, r.to);
        }
        const std::vector<int> extra = extraByRounding(row);
        // A stretch that begins or ends within rounding of its row's bound
        // reads from or to that bound: the smallest double above 0 is 0 to
        // a reader, and an open bound stays open.
        bool afterLower = false;
        if (from - row.lower <= kFoldTolerance) {
            afterLower = row.lowerOpen;
            from = row.lower;
        }
        // Snapping has to come before the ends are made readable, since their digits are chosen by
        // comparing the two final values. The upper end has no counterpart to afterLower: its
        // wording is the same for an open and a closed bound.
        if (row.upper - to <= kFoldTolerance) to = row.upper;
        const std::vector<double> ends{from, to};
        notes.push_back((afterLower ? "при коэффициенте больше "_cp : "при коэффициенте от "_cp) + readable(from, ends) +
                        (afterLower ? " и до "_cp : " до "_cp) + readable(to, ends) +
                        " метод из-за округления называет также "_cp + alternativesText(analysis, extra, 5) +
                        ": их оценки там равны оптимальной с точностью до округления"_cp);
    }
    std::string text;
    for (const std::string& note : notes) text += (text.empty() ? "" : "; ") + note;
    return text;
}

// Finds the folded row that holds the coefficient. The pointer leads into the analysis itself, so
// it is valid only while that object lives and its rows are unchanged. Null means there are no
// rows; rowHolding is not asked in that case.
const CoefficientRow* rowAt(const DecisionAnalysis& analysis, double coefficient) {
    const std::vector<CoefficientRow>& rows = analysis.coefficient.rows;
    if (rows.empty()) return nullptr;
    return &rows[rowHolding(rows, coefficient)];
}

std::string coefficientReadingText(std::optional<double> coefficient) {
    std::string text =
        "Коэффициент здесь — вес худшего исхода: оценка = коэффициент · минимальное предпочтение + (1 - коэффициент) "
        "· максимальное. В учебниках чаще берут коэффициент оптимизма — вес лучшего исхода, равный 1 - коэффициент"_cp;
    // Translates the value into the convention of textbooks: for a coefficient of 0.3 the
    // parenthesis gives 0.7. Without a coefficient the general explanation stands alone.
    if (coefficient) text += " (здесь "_cp + readable(1.0 - *coefficient, {}, 6) + ")";
    return text + ".";
}

// Takes a 1-based ordinal, hence the minus one on access. An ordinal outside the list, 0 included,
// is answered with its number instead of a name, so callers may pass a placeholder without a check
// of their own.
std::string alternativeLabel(const DecisionAnalysis& analysis, int ordinal) {
    if (ordinal < 1 || static_cast<std::size_t>(ordinal) > analysis.summary.size()) return intToStr(ordinal);
    return trim(analysis.summary[static_cast<std::size_t>(ordinal - 1)].name);
}

// Names alternatives by ordinal and cuts the list at `limit`, then adds the full count so the
// reader knows it was cut: eight ordinals with a limit of 5 give five names and a total of 8. A
// limit of 0 counts as 1, so a non-empty list shows at least one name.
std::string alternativesText(const DecisionAnalysis& analysis, const std::vector<int>& ordinals, std::size_t limit) {
    if (ordinals.empty()) return "нет"_cp;
    std::string text;
    const std::size_t shown = std::min(ordinals.size(), std::max<std::size_t>(limit, 1));
    for (std::size_t k = 0; k < shown; ++k) {
        if (k > 0) text += "; ";
        text += "№ "_cp + intToStr(ordinals[k]) + " «"_cp + alternativeLabel(analysis, ordinals[k]) + "»"_cp;
    }
    if (shown < ordinals.size()) text += " … (всего "_cp + intToStr(static_cast<long long>(ordinals.size())) + ")";
    return text;
}

// The criterion is numbered from 1 here. Callers that hold a 0-based index, as in the stability
// and what-if texts, must add one. A number outside the names is shown as itself in the quotes.
std::string criterionText(const DecisionAnalysis& analysis, int criterion) {
    const std::string name = criterion >= 1 && static_cast<std::size_t>(criterion) <= analysis.criterionNames.size()
                                 ? analysis.criterionNames[static_cast<std::size_t>(criterion - 1)]
                                 : intToStr(criterion);
    return "«"_cp + name + "»"_cp;
}

std::string conversionCaption(Conversion conversion) {
    switch (conversion) {
    case Conversion::MinMax:
        return "(П - Мин)/(Макс - Мин)"_cp;
    case Conversion::ByHighest:
        return "П/Макс"_cp;
    // Leaves the switch to reach the common return below, which also serves a value outside the
    // enumeration, so every path returns a caption.
    case Conversion::ByHundred:
        break;
    }
    return "П/100"_cp;
}

// `marked` tells how the reader recognises the differing cells: by a written mark in the cell or
// by highlighting. It changes the wording only, and only when the conversions disagree.
std::string gridVerdictText(const DecisionAnalysis& analysis, bool marked) {
    if (analysis.grid.holdsUnderAllConversions)
        return "Рекомендация сохраняется при всех трёх методах перевода шкал критериев в общую шкалу."_cp;
    if (marked)
        return "Рекомендация зависит от метода перевода шкал: ячейки с пометкой «иначе, чем при текущем» расходятся с "
               "ответом при текущем методе."_cp;
    return "Рекомендация зависит от метода перевода шкал: выделенные ячейки расходятся с ответом при текущем методе."_cp;
}

// Explains why there is nothing to choose from. The phrase starts in lower case because
// optimalPhrase puts it in the middle of a sentence.
std::string nothingConsideredText(const DecisionAnalysis& analysis) {
    const std::string lead = "ни одна альтернатива не рассматривается: "_cp;
    // An empty list settles the reason at once. Otherwise the empty primary text is assumed until
    // a NothingConsidered remark names another reason; with several such remarks the last one
    // counts.
    EmptyReason reason = EmptyReason::NoAlternatives;
    if (!analysis.summary.empty()) {
        reason = EmptyReason::PrimaryTextEmpty;
        for (const DataRemark& remark : analysis.remarks)
            if (remark.kind == RemarkKind::NothingConsidered) reason = remark.reason;
    }
    switch (reason) {
    case EmptyReason::NoAlternatives:
        return lead + "список альтернатив пуст"_cp;
    case EmptyReason::NoPareto:
        return lead + "множество Парето пусто — ни у одной альтернативы нет предпочтения 1 ни по одному критерию"_cp;
    case EmptyReason::NoAverage:
        return lead +
               "множество Парето и средних альтернатив пусто — ни у одной альтернативы сумма предпочтений по "
               "критериям не достигает 1"_cp;
    case EmptyReason::PrimaryTextEmpty:
        break;
    }
    return lead +
           "в тексте первичного анализа выбранное множество пусто (анализ не выполнен или выполнен для прежних "
           "списков), выполните первичный анализ заново"_cp;
}

namespace {

// "1 (4200), 4 (-5)": at most twenty alternatives with their raw preferences.
std::string outOfScaleList(const DataRemark& remark) {
    // The raw preferences run parallel to the alternatives. Where they are fewer, the remaining
    // alternatives are listed without a value. Of 23 alternatives twenty are written, followed by
    // the total of 23.
    constexpr std::size_t kShown = 20;
    std::string text;
    const std::size_t shown = std::min(remark.alternatives.size(), kShown);
    for (std::size_t k = 0; k < shown; ++k) {
        if (k > 0) text += ", ";
        text += intToStr(remark.alternatives[k]);
        if (k < remark.rawPreferences.size()) text += " (" + intToStr(remark.rawPreferences[k]) + ")";
    }
    if (shown < remark.alternatives.size())
        text += " … (всего "_cp + intToStr(static_cast<long long>(remark.alternatives.size())) + ")";
    return text;
}

// Words one remark as a full sentence. The criterion is named before the switch even for kinds
// that do not use it, which works because criterionText accepts a number outside the list.
std::string remarkText(const DecisionAnalysis& analysis, const DataRemark& remark) {
    const std::string criterion = criterionText(analysis, remark.criterion);
    switch (remark.kind) {
    case RemarkKind::OutOfScale:
        return "Функция предпочтения критерия "_cp + criterion +
               " даёт значения вне шкалы 0..100 у альтернатив (в скобках значение): "_cp + outOfScaleList(remark) + ".";
    case RemarkKind::NothingAboveZero:
        return "Все предпочтения по критерию "_cp + criterion +
               " не больше 0: при переводе делением на максимальное значение по нему у всех альтернатив 0."_cp;
    // If every considered alternative has the same value p on one criterion, p is among the values
    // its minimum and maximum are taken from, so the minimum is at most p and the maximum at least
    // p. The bound is the weighted value, since the estimates are built from weighted preferences
    // when importance is used.
    case RemarkKind::SameForAll: {
        const bool weighted = analysis.settings.useImportance;
        const std::string bound = readable(remark.weighted, {}, 6);
        std::string text = "У всех рассматриваемых альтернатив одинаковое предпочтение по критерию "_cp + criterion +
                           " (в общей шкале "_cp + readable(remark.value, {}, 6) +
                           (weighted ? ", с учётом важности "_cp + bound : std::string()) +
                           "): поэтому в методе Гурвица минимальное "_cp + (weighted ? "взвешенное "_cp : std::string()) +
                           "предпочтение каждой не больше "_cp + bound + ", а максимальное не меньше "_cp + bound + ".";
        // The comparison is exact because membership of the Pareto set here means a common-scale
        // preference equal to 1, not one near it. The unweighted value is tested, not the bound.
        if (remark.value == 1.0) text += " Все они входят в множество Парето."_cp;
        return text;
    }
    case RemarkKind::ZeroImportance:
        return "Важность критерия "_cp + criterion +
               " равна 0: при учёте важности его взвешенное предпочтение у всех альтернатив равно 0, поэтому значения "
               "альтернатив по нему не меняют оценок метода Гурвица, а минимальное взвешенное предпочтение каждой "
               "альтернативы не больше 0."_cp;
    // With a minimum of 0 the first term of the estimate drops out: a coefficient of 0.4 and a
    // maximum of 0.9 give 0.4 · 0 + 0.6 · 0.9 = 0.54.
    case RemarkKind::MinimumZero: {
        const bool weighted = analysis.settings.useImportance;
        return "У "_cp + intToStr(static_cast<long long>(remark.alternatives.size())) + " из "_cp +
               intToStr(remark.count) + " "_cp + consideredAfter(remark.count) + " минимальное "_cp +
               (weighted ? "взвешенное "_cp : std::string()) +
               "предпочтение равно 0: оценка Гурвица каждой из них равна (1 - коэффициент) · максимальное "_cp +
               (weighted ? "взвешенное "_cp : std::string()) + "предпочтение."_cp;
    }
    case RemarkKind::DominatedOptimum: {
        std::string text =
            "Метод лингвистических векторных оценок называет оптимальными альтернативы, которые доминирует другая "
            "рассматриваемая альтернатива (не хуже по всем критериям в общей шкале и лучше хотя бы по одному): "_cp;
        // `others` holds the dominating alternative at the same index as the dominated one. A
        // missing entry becomes ordinal 0, which alternativeLabel prints as a plain number.
        for (std::size_t k = 0; k < remark.alternatives.size(); ++k) {
            if (k > 0) text += "; ";
            text += alternativesText(analysis, {remark.alternatives[k]}) + " — её доминирует "_cp +
                    alternativesText(analysis, {k < remark.others.size() ? remark.others[k] : 0});
        }
        return text + ".";
    }
    case RemarkKind::NothingConsidered:
        // The phrase opens a sentence here: "Ни одна …".
        return "Н"_cp + nothingConsideredText(analysis).substr(1) + ".";
    }
    // Reached only by a kind without a case above; the remark then has an empty text.
    return {};
}

// The order of the tests matters: with nothing considered the ordinals are empty too, and the
// reason for that must be given before the claim that no estimate is above 0.
std::string optimalPhrase(const DecisionAnalysis& analysis, const std::vector<int>& ordinals) {
    if (analysis.current().considered.empty()) return nothingConsideredText(analysis);
    if (ordinals.empty()) return "ни одна альтернатива не оптимальна: все оценки не больше 0"_cp;
    return (ordinals.size() == 1 ? "оптимальна альтернатива "_cp : "оптимальны альтернативы "_cp) +
           alternativesText(analysis, ordinals);
}

}  // namespace

// The genitive that follows "of N": singular after 1, 21 or 101, plural otherwise, 11 and 111
// included. Only the last digits matter, so the sign is dropped first.
std::string consideredAfter(long long count) {
    const long long n = count < 0 ? -count : count;
    return n % 10 == 1 && n % 100 != 11 ? "рассматриваемой альтернативы"_cp : "рассматриваемых альтернатив"_cp;
}

std::string paretoHeaderTip() {
    return "Множество Парето первичного анализа: альтернативы, у которых хотя бы одно предпочтение в общей шкале "
           "равно 1. Это не множество недоминируемых альтернатив: в него может войти доминируемая альтернатива и "
           "не войти недоминируемая."_cp;
}

// Reports the difference between the two sets in both directions. They coincide exactly when
// neither list of exceptions has a member.
std::string paretoNoteText(const DecisionAnalysis& analysis) {
    std::string text =
        "«Множество Парето» первичного анализа — альтернативы, у которых хотя бы одно предпочтение в общей шкале "
        "равно 1; это не множество недоминируемых альтернатив (ни одна другая не лучше хотя бы по одному критерию "
        "при не худших остальных)."_cp;
    const std::vector<int>& outside = analysis.nonDominatedOutsidePareto;
    const std::vector<int>& inside = analysis.dominatedInPareto;
    if (outside.empty() && inside.empty())
        return text + " Для этих списков они совпадают."_cp;
    if (!outside.empty())
        text += " Не доминируются, но не входят в него: "_cp + alternativesText(analysis, outside) + ".";
    if (!inside.empty()) text += " Входят в него, но доминируются: "_cp + alternativesText(analysis, inside) + ".";
    return text;
}

std::string saturationText(const DecisionAnalysis& analysis) {
    const ConversionOutcome& o = analysis.current();
    const std::size_t n = o.considered.size(), sharing = o.linguisticOptimal.size();
    // The remark is made only when more than half of at least two considered alternatives share
    // the largest degree. Of five, three suffice (6 > 5) but two do not; of four, two are still
    // not enough (4 <= 4).
    if (n < 2 || sharing * 2 <= n || o.degrees.empty()) return {};
    std::string text = (sharing == n ? "У всех "_cp : "У "_cp + intToStr(static_cast<long long>(sharing)) + " из "_cp) +
                       intToStr(static_cast<long long>(n)) + " "_cp + consideredAfter(static_cast<long long>(n)) +
                       " одна и та же наибольшая степень предпочтительности "_cp +
                       readable(o.largestDegree, {}, 3) + ": метод лингвистических векторных оценок их не различает"_cp;
    // A largest degree of exactly 1 has its own cause and its own remedy, given below. Any other
    // value ends the text here with the general explanation.
    if (o.largestDegree != 1.0) return text + " — наименьшие по критериям отношения предпочтительности у них равны."_cp;
    text += " — каждое их отношение предпочтительности равно 1: произведения по всем остальным рассматриваемым "
            "альтернативам при их числе становятся исчезающе малыми (так бывает, начиная с нескольких сотен "
            "рассматриваемых альтернатив). Различить их метод может лишь при меньшем числе рассматриваемых "
            "альтернатив"_cp;
    // The sets a run could consider instead, where they are smaller; a way
    // out only where they are not hundreds themselves.
    constexpr std::size_t kFew = 200;
    std::vector<std::pair<std::string, std::size_t>> fewer;
    // A set is offered only if it is strictly smaller than the one considered now, as otherwise
    // switching to it could not help.
    if (o.pareto.size() < n) fewer.emplace_back("множество Парето"_cp, o.pareto.size());
    if (o.paretoAndAverage.size() < n) fewer.emplace_back("множество Парето и средние альтернативы"_cp, o.paretoAndAverage.size());
    std::string small, large;
    // Sorts the smaller sets into advice and warning. With 900 considered, a Pareto set of 50 is
    // recommended, while one of 300 is only mentioned in parentheses as still too large.
    for (const auto& [name, size] : fewer) {
        std::string& into = size < kFew ? small : large;
        into += (into.empty() ? "" : ", ") + name + " — "_cp + alternativesCount(static_cast<long long>(size));
    }
    if (!small.empty()) text += ": например, рассматривать только "_cp + small;
    if (!large.empty())
        text += (small.empty() ? " ("_cp : " (а "_cp) + large + ": тоже не меньше "_cp +
                intToStr(static_cast<long long>(kFew)) + ")";
    if (fewer.empty()) text += " (множества Парето и средних альтернатив здесь не меньше рассматриваемых)"_cp;
    return text + ".";
}

// Collects the remarks in reading order: the state of the primary analysis first, then the data,
// saturation and failed lookups. The "no remarks" line is added last and only to an empty list, so
// the result holds at least one text.
std::vector<std::string> remarkTexts(const DecisionAnalysis& analysis, bool primaryMarkMissing) {
    std::vector<std::string> texts;
    if (primaryMarkMissing)
        texts.push_back(
            "Первичный анализ не отмечен как выполненный: рассматриваемые альтернативы взяты из текста прежнего "
            "первичного анализа, который может не соответствовать спискам или быть пустым."_cp);
    for (const DataRemark& remark : analysis.remarks) texts.push_back(remarkText(analysis, remark));
    if (const std::string saturation = saturationText(analysis); !saturation.empty()) texts.push_back(saturation);
    if (analysis.failedLookups > 0)
        texts.push_back("Часть значений альтернатив не найдена в списке критериев: по ним предпочтение взято как при расчёте."_cp);
    if (texts.empty()) texts.push_back("Замечаний к данным нет."_cp);
    return texts;
}

// Translates positions among the considered alternatives into ordinals of the whole list, keeping
// their order. With considered {2, 5, 9} the positions {0, 2} become {2, 9}. Positions out of
// range are dropped, so the result can be shorter than the input.
std::vector<int> ordinalsOfLines(const DecisionAnalysis& analysis, const std::vector<int>& positions) {
    const std::vector<int>& considered = analysis.current().considered;
    std::vector<int> ordinals;
    ordinals.reserve(positions.size());
    for (const int p : positions)
        if (p >= 0 && static_cast<std::size_t>(p) < considered.size()) ordinals.push_back(considered[static_cast<std::size_t>(p)]);
    return ordinals;
}

std::string standingText(const DecisionAnalysis& analysis) {
    const auto& coefficient = analysis.settings.coefficient;
    const auto& standing = analysis.coefficient.current;
    // Both the setting and its computed standing are needed; lacking either, the text says that
    // all values from 0 to 1 are shown.
    if (!coefficient || !standing)
        return "Коэффициент Гурвица не задан (поле на странице расчёта пусто или значение недопустимо): "
               "график и таблица показывают все его значения от 0 до 1."_cp;
    return standingTextAt(analysis, *coefficient, *standing);
}

// Builds up to three parts on separate lines: what is optimal at the coefficient, how that relates
// to the folded row around it, and the lead over the next alternative. The standing has to belong
// to the same coefficient, as the row is looked up by the coefficient alone.
std::string standingTextAt(const DecisionAnalysis& analysis, double coefficient,
                           const CoefficientStanding& standingThere) {
    const CoefficientStanding* standing = &standingThere;
    const std::vector<int> named = ordinalsOfLines(analysis, standing->optimal);
    // The best estimate and the runner-up are made readable against each other, so a narrow lead
    // is not hidden by rounding where the digits allow it.
    std::vector<double> estimates{standing->best};
    if (standing->runnerUp) estimates.push_back(*standing->runnerUp);
    std::string text = "При коэффициенте "_cp + readable(coefficient, {}, 6) + " "_cp + optimalPhrase(analysis, named);
    if (!standing->optimal.empty()) text += " (оценка "_cp + readable(standing->best, estimates) + ")";
    text += ".";
    if (const CoefficientRow* row = rowAt(analysis, coefficient); row && !analysis.current().considered.empty()) {
        // Both sides are ordinals, so they compare directly. Ties and unsettled rows are handled
        // before this is used, because there the row lists alternatives with equal estimates and
        // not one stable optimal set.
        const bool asRow = named == row->optimal;
        if (row->tie) {
            text += "\n"_cp + "Оценки альтернатив "_cp + alternativesText(analysis, row->optimal) +
                    (row->from == row->to ? " равны"_cp : " равны с точностью до округления"_cp) +
                    " только при этом значении коэффициента: при меньшем и при большем оптимальный набор другой."_cp;
        } else if (!row->settled) {
            text += "\n"_cp + "При коэффициенте "_cp + rowRangeText(*row) + " оценки альтернатив "_cp +
                    alternativesText(analysis, row->optimal) +
                    " совпадают с точностью до округления: метод называет то одни, то другие из них."_cp;
        } else if (asRow) {
            // The room on either side within the row: for a row from 0.2 to 0.5 and a coefficient
            // of 0.3 it is 0.1 down and 0.2 up. An open bound turns "by" into "by less than",
            // since the bound itself no longer belongs to the row.
            const double down = coefficient - row->lower, up = row->upper - coefficient;
            text += "\n"_cp + "Тот же оптимальный набор — при коэффициенте "_cp + rowRangeText(*row) +
                    ": его можно уменьшить "_cp + (row->lowerOpen ? "меньше чем на "_cp : "на "_cp) +
                    readable(down, {up}) + " и увеличить "_cp + (row->upperOpen ? "меньше чем на "_cp : "на "_cp) +
                    readable(up, {down}) + ".";
        } else {
            // What the run names beyond the row's own set: {2, 5, 7} against {2, 7} leaves {5}.
            // set_difference needs both lists in ascending order, so the considered list and the
            // optimal positions have to stay sorted.
            std::vector<int> extra;
            std::set_difference(named.begin(), named.end(), row->optimal.begin(), row->optimal.end(),
                                std::back_inserter(extra));
            text += "\n"_cp + "Здесь метод из-за округления называет и "_cp + alternativesText(analysis, extra, 5) +
                    ": их оценки равны оптимальной лишь с точностью до округления. При коэффициенте "_cp +
                    rowRangeText(*row) + " оптимальный набор — "_cp + alternativesText(analysis, row->optimal) + ".";
        }
    }
    if (standing->runnerUp && standing->lead) {
        std::vector<int> runnerUp;
        // Looks up who holds the runner-up estimate, by exact equality. Positions already named
        // optimal are skipped, and binary_search relies on those being ascending. The first match
        // is enough: one name is shown even if several share the estimate.
        for (std::size_t k = 0; k < standing->estimates.size(); ++k)
            if (standing->estimates[k] == *standing->runnerUp &&
                !std::binary_search(standing->optimal.begin(), standing->optimal.end(), static_cast<int>(k))) {
                runnerUp.push_back(static_cast<int>(k));
                break;
            }
        text += "\n"_cp + "Отрыв от следующей альтернативы ("_cp +
                alternativesText(analysis, ordinalsOfLines(analysis, runnerUp), 1) + ", оценка "_cp +
                readable(*standing->runnerUp, estimates) + "): "_cp + readable(*standing->lead) + ".";
    } else if (!standing->optimal.empty()) {
        // Optimal alternatives without a runner-up mean that nobody is left to lead over. With no
        // optimal alternative either, this line is omitted.
        text += "\n"_cp + "Все рассматриваемые альтернативы оптимальны: отрыва нет."_cp;
    }
    return text;
}

// Returns the 0-based indices of all criteria that share the smallest change, as the stability
// result itself points to just one of them. The list is empty without the importance analysis or
// without a valid critical index.
std::vector<int> criticalCriteria(const DecisionAnalysis& analysis) {
    std::vector<int> critical;
    if (!analysis.importance) return critical;
    const ImportanceStability& stability = *analysis.importance;
    if (!stability.critical || static_cast<std::size_t>(*stability.critical) >= stability.criteria.size()) return critical;
    const std::optional<int> smallest = stability.criteria[static_cast<std::size_t>(*stability.critical)].smallestChange;
    for (std::size_t c = 0; c < stability.criteria.size(); ++c)
        if (stability.criteria[c].smallestChange == smallest) critical.push_back(static_cast<int>(c));
    return critical;
}

// Distinguishes three outcomes: no importance analysis gives an empty string, no critical
// criterion gives a sentence saying so, and otherwise one or several criteria are named. Past ten
// names the total is given instead of the rest.
std::string criticalCriterionText(const DecisionAnalysis& analysis) {
    if (!analysis.importance) return {};
    const ImportanceStability& stability = *analysis.importance;
    if (!stability.critical || static_cast<std::size_t>(*stability.critical) >= stability.criteria.size())
        return "Критический критерий: нет — ни одна важность от 0 до 100 не меняет оптимальный набор."_cp;
    const int smallest = stability.criteria[static_cast<std::size_t>(*stability.critical)].smallestChange.value_or(0);
    const std::vector<int> critical = criticalCriteria(analysis);
    if (critical.size() == 1)
        return "Критический критерий: "_cp + criterionText(analysis, critical.front() + 1) +
               " — изменение его важности на "_cp + intToStr(smallest) + " меняет оптимальный набор."_cp;
    std::string names;
    constexpr std::size_t kNamed = 10;
    for (std::size_t k = 0; k < critical.size() && k < kNamed; ++k)
        names += (k > 0 ? ", " : "") + criterionText(analysis, critical[k] + 1);
    if (critical.size() > kNamed) names += " … (всего "_cp + intToStr(static_cast<long long>(critical.size())) + ")";
    return "Критические критерии: "_cp + names + " — изменение важности любого из них на "_cp + intToStr(smallest) +
           " меняет оптимальный набор."_cp;
}

// Describes a trial run with one importance changed. `criterion` is 0-based, and `estimates` must
// hold one value per considered alternative in their order, since its indices are turned into
// ordinals as positions.
std::string whatIfText(const DecisionAnalysis& analysis, int criterion, int importance,
                       const std::vector<double>& estimates) {
    const std::vector<int> best = positionsOfBest(estimates);
    std::string text = "При важности "_cp + intToStr(importance) + " критерия "_cp +
                       criterionText(analysis, criterion + 1) + " "_cp +
                       optimalPhrase(analysis, ordinalsOfLines(analysis, best));
    if (!best.empty()) {
        // Read apart from the best estimate outside the set.
        const double top = estimates[static_cast<std::size_t>(best.front())];
        // Holds at most one value, the largest estimate strictly below the top. For {0.7, 0.5,
        // 0.7, 0.6} it becomes 0.5 and then 0.6. If all are equal it stays empty and the top is
        // read on its own.
        std::vector<double> next;
        for (const double e : estimates)
            if (e < top && (next.empty() || e > next.front())) next = {e};
        text += " (оценка "_cp + readable(top, next) + ")";
    }
    return text + "."_cp;
}

// Looks for the smallest change of a single importance that makes the alternative at `position`
// optimal. An empty entry in `wins` means that no importance of that criterion achieves it; if all
// are empty, the text says so.
std::string importanceToWinText(const DecisionAnalysis& analysis, int position,
                                const std::vector<std::optional<ImportanceToWin>>& wins) {
    const std::vector<int> self = ordinalsOfLines(analysis, {position});
    const std::string name = alternativesText(analysis, self, 1);
    std::optional<int> smallest;
    for (const auto& win : wins)
        if (win && (!smallest || win->change < *smallest)) smallest = win->change;
    if (!smallest)
        return "Альтернатива "_cp + name +
               " не становится оптимальной ни при какой важности от 0 до 100 одного критерия (остальные — как сейчас)."_cp;
    // The others a run names optimal with it there.
    auto others = [&](const ImportanceToWin& win) {
        std::vector<int> rest;
        // The alternative itself is left out, so that only those sharing the first place with it
        // are named.
        for (const int o : ordinalsOfLines(analysis, win.optimal))
            if (self.empty() || o != self.front()) rest.push_back(o);
        return rest;
    };
    // Every criterion that needs just the smallest change is kept, not only the first. The list
    // cannot be empty, because that change was taken from one of these entries, so front() is
    // valid below. The pointers lead into `wins`, which outlives them.
    std::vector<const ImportanceToWin*> nearest;
    for (const auto& win : wins)
        if (win && win->change == *smallest) nearest.push_back(&*win);
    // A change of 0 means the alternative wins with the importances as they are, so there is no
    // "from and to" to describe.
    if (*smallest == 0) {
        const std::vector<int> rest = others(*nearest.front());
        return "Альтернатива "_cp + name + " уже оптимальна"_cp +
               (rest.empty() ? std::string() : " (вместе с "_cp + alternativesText(analysis, rest, 5) + ")") + ".";
    }
    const std::vector<int>& importances = analysis.whatIf.importances();
    auto change = [&](const ImportanceToWin& win) {
        // The starting value comes from the what-if state by the criterion's 0-based index: an
        // importance of 40 now and 55 in the entry read "from 40 to 55".
        const int now = importances[static_cast<std::size_t>(win.criterion)];
        return "с "_cp + intToStr(now) + " до "_cp + intToStr(win.importance);
    };
    auto together = [&](const ImportanceToWin& win) {
        const std::vector<int> rest = others(win);
        return rest.empty() ? std::string() : " вместе с "_cp + alternativesText(analysis, rest, 5);
    };
    if (nearest.size() == 1) {
        const ImportanceToWin& win = *nearest.front();
        return "Альтернатива "_cp + name + " станет оптимальной"_cp + together(win) + ", если важность критерия "_cp +
               criterionText(analysis, win.criterion + 1) + " изменить "_cp + change(win) + " (на "_cp +
               intToStr(win.change) + ")."_cp;
    }
    std::string text = "Альтернатива "_cp + name + " станет оптимальной, если изменить на "_cp + intToStr(*smallest) +
                       " важность одного из критериев: "_cp;
    // Companions are named per criterion, because changing one importance may bring a different
    // set to the top than changing another.
    for (std::size_t k = 0; k < nearest.size(); ++k) {
        if (k > 0) text += "; ";
        text += criterionText(analysis, nearest[k]->criterion + 1) + " — "_cp + change(*nearest[k]) + together(*nearest[k]);
    }
    return text + ".";
}

// Writes runs of whole numbers with both ends included, and a run of one number as that number:
// {0, 3}, {7, 7}, {9, 12} become "0..3; 7; 9..12". Runs are printed in the order given and are not
// merged.
std::string runsText(const std::vector<std::pair<int, int>>& runs) {
    if (runs.empty()) return "нет"_cp;
    std::string text;
    for (const auto& [first, last] : runs) {
        if (!text.empty()) text += "; ";
        text += first == last ? intToStr(first) : intToStr(first) + ".." + intToStr(last);
    }
    return text;
}

}  // namespace qv

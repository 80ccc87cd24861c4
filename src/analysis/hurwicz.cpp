/*
 * Rates each considered alternative from its lowest and highest preference over all criteria, and
 * writes the report text line by line as it goes. The overload taking a vector of strings only
 * wraps it in a sink and calls the other, which does the work: header, one block per alternative,
 * then the best ones. Preferences come either from cells prepared on several threads or from
 * direct lookups. Both ways leave their status in the global NotFound, so the main loop checks it
 * alike for either.
 */
#include "analysis/hurwicz.h"

#include "analysis/extended.h"
#include "analysis/methodtext.h"
#include "analysis/optimum.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

#include <exception>

namespace qv {

using namespace literals;

std::optional<double> parseHurwiczCoefficient(std::string_view text) {
    const std::optional<double> value = tryStrToFloat(text);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected too.
    if (!value || !(*value >= 0.0 && *value <= 1.0)) return std::nullopt;
    return value;
}

const std::string& invalidHurwiczCoefficientText() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::string text = "Значение критерия Гурвица не является допустимым."_cp;
    return text;
}

double weightedPreference(int importance, double preference) {
    // The double nearest 0.01, as the common scale's "/100" uses it.
    const Extended hundredth = 0.01;
    // The whole product is formed before the one rounding to double; storing a partial product as
    // a double could change the last bit. Importance 50 and preference 0.8 give about 0.4.
    return static_cast<double>(static_cast<Extended>(importance) * hundredth * preference);
}

double hurwiczEstimate(double coefficient, double minimum, double maximum) {
    const Extended k = coefficient;
    // A coefficient of 1 gives the minimum alone and 0 the maximum alone. With 0.3, minimum 0.2
    // and maximum 0.9 the estimate is 0.06 + 0.63 = 0.69.
    return static_cast<double>(k * minimum + (1.0L - k) * maximum);
}

namespace {

void appendHeader(Lines& lines, const HurwiczSettings& settings) {
    lines.push_back(" МЕТОД ГУРВИЦА"_cp);
    lines.push_back("");
    // The average is explained only for the choice that uses it.
    if (settings.choice == ConsideredChoice::ParetoAndAverage) appendAverageDefinition(lines);
    appendConversionDescription(lines, settings.conversion);
    if (settings.useImportance) {
        lines.push_back("* Для учёта данных о важности критериев предпочтение значения критерия"_cp);
        lines.push_back("  умножается на важность критерия в шкале от 0 до 1."_cp);
    }
    lines.push_back("");
    lines.push_back(consideredLine(settings.choice));
    lines.push_back("");
    lines.push_back(settings.useImportance ? "Данные о важности критериев учитываются."_cp
                                           : "Данные о важности критериев не учитываются."_cp);
    lines.push_back("");
    lines.push_back("Значение критерия Гурвица:"_cp);
    lines.push_back(floatToStr(settings.coefficient));
    lines.push_back("");
    lines.push_back("Расчёт:"_cp);
    lines.push_back("");
}

}  // namespace

void runHurwicz(const Project& project, const HurwiczSettings& settings,
                const std::vector<int>& considered, MethodHost& host,
                std::vector<std::string>& lines) {
    LinesInto into(lines);
    // The computed ranges and estimates are dropped here; this caller gets only the text.
    runHurwicz(project, settings, considered, host, into);
}

HurwiczResult runHurwicz(const Project& project, const HurwiczSettings& settings, const std::vector<int>& considered,
                         MethodHost& host, LineSink& lines) {
    {
        // The header is built in a list of its own, which the append helpers fill, and then passed
        // on to the sink in order.
        Lines header;
        appendHeader(header, settings);
        for (std::string& line : header) lines.push_back(std::move(line));
    }

    const std::string numberPrefix = "Альтернатива номер "_cp;
    const std::string numberSuffix = " :";
    const std::string namePrefix = " Имя: "_cp;
    const std::string minimumPrefix = " Минимальное предпочтение: "_cp;
    const std::string maximumPrefix = " Максимальное предпочтение: "_cp;
    const std::string estimatePrefix = " Оценка: "_cp;
    const int criteriaCount = project.CriteriaCount();
    // The lookups go ahead over the pool where the run is large enough and
    // they met nothing that must reach the user in order (see primary.cpp).
    const int threads = threadsForCells(static_cast<long long>(considered.size()) * criteriaCount);
    CommonScale scale(project, settings.conversion);
    // The conditions are tested left to right, so cells are prepared only for a run that gets more
    // than one thread and whose ordinals pass the list check. If the preparation returns false,
    // the run falls back to direct lookups.
    const bool shared = threads > 1 && allListed(considered, project.AlternativesCount()) &&
                              scale.prepareCells(threads, [&host] { host.processEvents(); });
    // The direct way has its own scale, which the preparation above never touches.
    CommonScale alone(project, settings.conversion);

    // A criterion's importance, looked up once for the shared way: the
    // lookup depends on the criterion alone, so each use gives back what it
    // gave (its value, its NotFound, its failure).
    struct Importance {
        int value = 0;
        bool notFound = false;
        std::exception_ptr failure;
    };
    std::vector<Importance> importances;
    if (shared && settings.useImportance) {
        importances.resize(static_cast<std::size_t>(criteriaCount));
        for (int c = 1; c <= criteriaCount; ++c) {
            Importance& entry = importances[static_cast<std::size_t>(c - 1)];
            try {
                entry.value = project.CriterionImportance(c);
                entry.notFound = NotFound;
            } catch (...) {
                // The failure is kept rather than thrown, so that it surfaces where the importance
                // is first used, after the lines of earlier alternatives are out. With nothing to
                // rate it never surfaces.
                entry.failure = std::current_exception();
            }
        }
    }
    const auto importanceOf = [&](int c) {
        if (!shared) return project.CriterionImportance(c);
        const Importance& entry = importances[static_cast<std::size_t>(c - 1)];
        if (entry.failure) std::rethrow_exception(entry.failure);
        // Restores the flag this lookup left, replacing the one from the preference just read.
        NotFound = entry.notFound;
        return entry.value;
    };
    const auto preference = [&](int a, int c) {
        if (shared) {
            bool notFound = false;
            const double p = scale.cellPreference(a, c, notFound);
            // The cell reports its status through a parameter; copying it to the global lets the
            // loop test the same flag as after a direct lookup.
            NotFound = notFound;
            return p;
        }
        return alone.CommonScalePreference(c, project.AlternativeValue(a, c));
    };

    HurwiczResult result;
    std::vector<double>& estimates = result.estimates;
    estimates.reserve(considered.size());
    result.ranges.reserve(considered.size());
    host.progressStart(static_cast<int>(considered.size()));
    for (const int a : considered) {
        host.processEvents();
        HurwiczRange range;
        for (int c = 1; c <= criteriaCount; ++c) {
            double p = preference(a, c);
            // Tested before the importance is fetched, since that can overwrite the flag.
            if (NotFound) host.algorithmicError();
            if (settings.useImportance) {
                p = weightedPreference(importanceOf(c), p);
                if (NotFound) host.algorithmicError();
            }
            // The weighted value is what counts: preferences 0.4 and 0.9 with importances 100 and
            // 50 give 0.4 and 0.45 as the range. A criterion of importance 0 contributes 0, which
            // pulls the minimum down. With no criteria the range keeps its starting 1 and 0, and
            // the estimate equals the coefficient.
            range.include(p);
        }
        const double estimate = hurwiczEstimate(settings.coefficient, range.minimum, range.maximum);
        // Estimates and ranges grow in step with the considered list, so one position means the
        // same alternative in all three.
        estimates.push_back(estimate);
        result.ranges.push_back(range);

        lines.push_back(numberPrefix + intToStr(a) + numberSuffix);
        lines.push_back(namePrefix + project.AlternativeName(a));
        lines.push_back(minimumPrefix + floatToStr(range.minimum));
        lines.push_back(maximumPrefix + floatToStr(range.maximum));
        lines.push_back(estimatePrefix + floatToStr(estimate));
        host.progressStep();
    }

    lines.push_back("");
    lines.push_back("Результаты расчёта:"_cp);
    lines.push_back("");
    lines.push_back("Оптимальные альтернативы:"_cp);
    const std::string optimalNamePrefix = " Имя    : "_cp;
    // The best are positions in the estimates, not ordinals, and are mapped back here: with
    // alternatives 2, 5, 7 considered, positions 0 and 2 name alternatives 2 and 7.
    for (const int k : positionsOfBest(estimates)) {
        const int ordinal = considered[static_cast<std::size_t>(k)];
        lines.push_back(numberPrefix + intToStr(ordinal) + numberSuffix);
        lines.push_back(optimalNamePrefix + project.AlternativeName(ordinal));
        result.optimal.push_back(ordinal);
    }
    return result;
}

}  // namespace qv

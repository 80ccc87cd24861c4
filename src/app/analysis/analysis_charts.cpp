#include "app/analysis/analysis_charts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/coefficient_table.h"
#include "app/analysis/analysis_texts.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"

namespace qv {

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

QString shortened(const QString& text, int length = 28) {
    return text.size() <= length ? text : text.left(length - 1) + QChar(0x2026);
}

QString alternativeName(const DecisionAnalysis& analysis, int ordinal) {
    return QStringLiteral("№ %1 ").arg(ordinal) + shortened(toQString(alternativeLabel(analysis, ordinal)));
}

QString criterionCategory(const DecisionAnalysis& analysis, std::size_t c, int length) {
    const QString name = c < analysis.criterionNames.size() ? toQString(analysis.criterionNames[c]) : QString();
    return QStringLiteral("%1. ").arg(c + 1) + shortened(name, length);
}

// The range of the finite values, widened to hold [lo, hi].
void widen(double& lo, double& hi, double value) {
    if (!std::isfinite(value)) return;
    lo = std::min(lo, value);
    hi = std::max(hi, value);
}

// Room above the highest value and below the lowest, so that a line at
// the maximum or at the minimum (an alternative at 0) does not lie on the
// plot's frame.
double withHeadroom(double lo, double hi) { return hi + (hi - lo) * 0.05; }
double withFootroom(double lo, double hi) { return lo - (hi - lo) * 0.05; }

// A value axis fitted to the data's range [lo, hi] with room at both
// ends; its title says so where it does not start at zero.
ChartAxis fittedAxis(const QString& title, double lo, double hi) {
    if (!(hi > lo)) {
        const double room = std::max(std::fabs(lo) * 0.01, 0.01);
        lo -= room;
        hi += room;
    }
    ChartAxis axis{title, withFootroom(lo, hi), withHeadroom(lo, hi), {}};
    if (lo > 0.0) axis.title += ui(" (не от 0)");
    return axis;
}

bool contains(const std::vector<int>& sorted, int value) {
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

// Colours and emphasis of `count` series of which the listed ones are the
// highlighted: few series each in its own colour; many faint, the
// highlighted in colour.
struct SeriesStyle {
    int colour = ChartBlue;
    Emphasis emphasis = Emphasis::Normal;
    bool inLegend = false;
};

std::vector<SeriesStyle> seriesStyles(std::size_t count, const std::vector<int>& highlighted) {
    std::vector<SeriesStyle> styles(count);
    const bool few = count <= kDistinctSeries;
    int next = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const bool lit = contains(highlighted, static_cast<int>(k));
        if (few) {
            styles[k] = {next++, lit ? Emphasis::Bold : Emphasis::Normal, true};
        } else if (lit && static_cast<std::size_t>(next) < kDistinctSeries) {
            styles[k] = {next++, Emphasis::Bold, true};
        } else {
            styles[k] = {ChartGrey, lit ? Emphasis::Normal : Emphasis::Faint, false};
        }
    }
    return styles;
}

// The position of an alternative among the lines (the considered
// alternatives, ascending), -1 when it is not one of them.
int lineOf(const DecisionAnalysis& analysis, int ordinal) {
    const std::vector<int>& considered = analysis.current().considered;
    const auto at = std::lower_bound(considered.begin(), considered.end(), ordinal);
    if (at == considered.end() || *at != ordinal) return -1;
    const auto position = static_cast<std::size_t>(at - considered.begin());
    return position < analysis.coefficient.lines.size() ? static_cast<int>(position) : -1;
}

// The lines optimal in some interval of the coefficient, ascending.
std::vector<int> everOptimal(const DecisionAnalysis& analysis) {
    std::vector<int> all;
    for (const CoefficientInterval& i : analysis.coefficient.intervals)
        for (const int ordinal : i.optimal)
            if (const int line = lineOf(analysis, ordinal); line >= 0) all.push_back(line);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// A switch point as readable as the folded table gives it, "≈" where the
// text rounds it (the table's tool tip has every digit).
QString switchLabel(double value, const std::vector<double>& others) {
    const ReadableNumber text = readableNumber(value, others, 3);
    const std::optional<double> back = tryStrToFloat(text.text);
    return (back && *back == value ? QString() : QString(QChar(0x2248))) + toQString(text.text);
}

double envelopeAt(const DecisionAnalysis& analysis, const CoefficientInterval& interval, double c) {
    const std::vector<HurwiczRange>& lines = analysis.coefficient.lines;
    if (!interval.optimal.empty()) {
        if (const int line = lineOf(analysis, interval.optimal.front()); line >= 0) {
            const HurwiczRange& r = lines[static_cast<std::size_t>(line)];
            return hurwiczEstimate(c, r.minimum, r.maximum);
        }
    }
    double best = -std::numeric_limits<double>::infinity();
    for (const HurwiczRange& r : lines) best = std::max(best, hurwiczEstimate(c, r.minimum, r.maximum));
    return best;
}

}  // namespace

std::vector<QPointF> envelopePoints(const DecisionAnalysis& analysis) {
    std::vector<QPointF> points;
    if (analysis.coefficient.lines.empty()) return points;
    for (const CoefficientInterval& i : analysis.coefficient.intervals) {
        points.emplace_back(i.from, envelopeAt(analysis, i, i.from));
        if (i.to != i.from) points.emplace_back(i.to, envelopeAt(analysis, i, i.to));
    }
    return points;
}

std::vector<int> highlightedLines(const DecisionAnalysis& analysis, std::optional<double> coefficient,
                                  const std::vector<int>& selectedOrdinals) {
    const std::vector<HurwiczRange>& lines = analysis.coefficient.lines;
    std::vector<int> lit;
    if (coefficient) lit = hurwiczOptimalAt(lines, *coefficient);
    for (const int ordinal : selectedOrdinals)
        if (const int line = lineOf(analysis, ordinal); line >= 0) lit.push_back(line);
    if (!coefficient && selectedOrdinals.empty()) {
        lit = everOptimal(analysis);
        if (lit.size() > kDistinctSeries) lit.clear();
    }
    std::sort(lit.begin(), lit.end());
    lit.erase(std::unique(lit.begin(), lit.end()), lit.end());
    return lit;
}

Chart coefficientChart(const DecisionAnalysis& analysis, std::optional<double> coefficient,
                       const std::vector<int>& selectedOrdinals) {
    Chart c;
    c.title = ui("Оценки альтернатив по методу Гурвица в зависимости от коэффициента");
    const std::vector<HurwiczRange>& lines = analysis.coefficient.lines;
    const std::vector<int>& considered = analysis.current().considered;
    double lo = 0.0, hi = 0.0;
    for (const HurwiczRange& r : lines) {
        widen(lo, hi, r.minimum);
        widen(lo, hi, r.maximum);
    }
    if (hi <= lo) hi = lo + 1.0;
    c.x = {ui("Коэффициент Гурвица"), 0.0, 1.0, {}};
    c.y = {ui("Оценка"), withFootroom(lo, hi), withHeadroom(lo, hi), {}};

    const std::vector<int> lit = highlightedLines(analysis, coefficient, selectedOrdinals);
    const std::vector<SeriesStyle> styles = seriesStyles(lines.size(), lit);
    c.lines.reserve(lines.size() + 1);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        c.lines.push_back({{{0.0, lines[k].maximum}, {1.0, lines[k].minimum}}, styles[k].colour, styles[k].emphasis});
        if (styles[k].inLegend && k < considered.size())
            c.legend.push_back({alternativeName(analysis, considered[k]), styles[k].colour, styles[k].emphasis});
    }
    if (lines.size() > kDistinctSeries) {
        if (lit.size() > kDistinctSeries)
            c.legend.push_back({ui("Ещё оптимальные: ") + QString::number(lit.size() - kDistinctSeries), ChartGrey,
                                Emphasis::Normal});
        c.legend.push_back({ui("Остальные альтернативы"), ChartGrey, Emphasis::Faint});
    }
    c.lines.push_back({envelopePoints(analysis), ChartBlack, Emphasis::Normal});
    c.legend.push_back({ui("Верхняя огибающая"), ChartBlack, Emphasis::Normal});

    // The switch points: where one row of the folded table gives way to the
    // next (a tie point is one), so that rounding noise gets no label. Each
    // has a dot on the envelope and its value above the plot, where labels
    // that would overlap stand in further rows; the changes between the
    // widest rows first, so that they take the rows nearest the plot.
    const std::vector<CoefficientRow>& rows = analysis.coefficient.rows;
    const auto width = [&](std::size_t k) { return rows[k].upper - rows[k].lower; };
    std::vector<std::size_t> switches;  // indices into rows, from 1: the change before that row
    for (std::size_t k = 1; k < rows.size(); ++k)
        if (!rows[k - 1].tie) switches.push_back(k);
    const auto weight = [&](std::size_t k) {
        return std::min(width(k - 1), rows[k].tie && k + 1 < rows.size() ? width(k + 1) : width(k));
    };
    std::stable_sort(switches.begin(), switches.end(), [&](std::size_t a, std::size_t b) { return weight(a) > weight(b); });
    std::vector<double> at;
    for (const CoefficientRow& r : rows) at.push_back(r.lower);
    for (const std::size_t k : switches) {
        const double x = rows[k].lower;
        CoefficientInterval there;
        there.optimal = rows[k].optimal;
        c.pointLabels.push_back({{x, envelopeAt(analysis, there, x)}, QString(), ChartBlack});
        c.topLabels.push_back({x, switchLabel(x, at), ChartBlack});
    }
    if (analysis.settings.coefficient)
        c.markers.push_back({*analysis.settings.coefficient,
                             ui("текущий: ") + toQString(readable(*analysis.settings.coefficient, {}, 6)), ChartRed, false});
    return c;
}

std::vector<std::size_t> stabilityOrder(const DecisionAnalysis& analysis) {
    std::vector<std::size_t> order;
    if (!analysis.importance) return order;
    const auto& criteria = analysis.importance->criteria;
    for (std::size_t k = 0; k < criteria.size(); ++k) order.push_back(k);
    const std::optional<int> critical = analysis.importance->critical;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const bool aCritical = critical && static_cast<std::size_t>(*critical) == a;
        const bool bCritical = critical && static_cast<std::size_t>(*critical) == b;
        if (aCritical != bCritical) return aCritical;
        const std::optional<int>& x = criteria[a].smallestChange;
        const std::optional<int>& y = criteria[b].smallestChange;
        if (x.has_value() != y.has_value()) return x.has_value();
        return x && *x < *y;
    });
    return order;
}

Chart stabilityChart(const DecisionAnalysis& analysis) {
    Chart c;
    c.title = ui("Важность, при которой оптимальный набор не меняется (сверху — самый чувствительный критерий)");
    c.x = {ui("Важность"), 0.0, 100.0, {}};
    c.y.title = ui("Критерий");
    if (!analysis.importance) return c;
    const auto& criteria = analysis.importance->criteria;
    const std::optional<int> critical = analysis.importance->critical;
    // Every criterion of the smallest change is critical (ascending).
    const std::vector<int> allCritical = criticalCriteria(analysis);
    for (const std::size_t k : stabilityOrder(analysis)) {
        // The whole name: shortened with "…" on screen (the tool tip has it),
        // its number beside the bar and the name in a note in print where
        // it is too long for the room.
        const QString name = k < analysis.criterionNames.size() ? toQString(analysis.criterionNames[k]) : QString();
        c.y.categories << QStringLiteral("%1. ").arg(k + 1) + name;
        c.y.keys << QStringLiteral("%1.").arg(k + 1);
        ChartIntervalRow row;
        // The bar: the importances around the current one that keep the
        // optimum; other runs further off that keep it too, beside it.
        for (const auto& [first, last] : criteria[k].sameRuns) row.runs.emplace_back(first, last);
        row.current = criteria[k].importance;
        row.colour = contains(allCritical, static_cast<int>(k)) ? ChartRed : ChartBlue;
        c.rows.push_back(std::move(row));
    }
    c.legend.push_back({ui("Тот же оптимум"), ChartBlue, Emphasis::Normal});
    if (critical)
        c.legend.push_back({allCritical.size() > 1 ? ui("Критические критерии") : ui("Критический критерий"), ChartRed,
                            Emphasis::Normal});
    return c;
}

Chart whatIfChart(const DecisionAnalysis& analysis, int criterion, const std::vector<double>& sweep) {
    Chart c;
    const std::size_t n = static_cast<std::size_t>(std::max(analysis.whatIf.alternatives(), 0));
    const std::string name = criterionText(analysis, criterion + 1);
    c.title = ui("Оценки альтернатив при другой важности критерия ") + toQString(name);
    c.x = {ui("Важность критерия ") + toQString(name), 0.0, 100.0, {}};
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const double v : sweep) widen(lo, hi, v);
    if (!(lo <= hi)) lo = 0.0, hi = 1.0;
    c.y = fittedAxis(ui("Оценка"), lo, hi);
    if (sweep.size() != n * kImportanceSteps || criterion < 0 || criterion >= analysis.whatIf.criteria()) return c;

    // The alternatives optimal with the importances as they are stand out.
    std::vector<int> optimal;
    if (analysis.importance) optimal = analysis.importance->currentSet;
    std::sort(optimal.begin(), optimal.end());

    const std::vector<int>& considered = analysis.current().considered;
    const std::vector<SeriesStyle> styles = seriesStyles(n, optimal);
    c.lines.reserve(n);
    for (std::size_t a = 0; a < n; ++a) {
        ChartLine line{{}, styles[a].colour, styles[a].emphasis};
        line.points.reserve(kImportanceSteps);
        for (int v = 0; v < kImportanceSteps; ++v)
            line.points.emplace_back(v, sweep[static_cast<std::size_t>(v) * n + a]);
        c.lines.push_back(std::move(line));
        if (styles[a].inLegend && a < considered.size())
            c.legend.push_back({alternativeName(analysis, considered[a]), styles[a].colour, Emphasis::Normal});
    }
    if (n > kDistinctSeries) c.legend.push_back({ui("Остальные альтернативы"), ChartGrey, Emphasis::Faint});
    const auto& importances = analysis.whatIf.importances();
    if (static_cast<std::size_t>(criterion) < importances.size()) {
        const int now = importances[static_cast<std::size_t>(criterion)];
        c.markers.push_back({static_cast<double>(now), ui("сейчас: ") + QString::number(now), ChartGrey, true});
    }
    return c;
}

ChartMarker triedImportanceMarker(int importance) {
    return {static_cast<double>(importance), ui("проба: ") + QString::number(importance), ChartRed, false};
}

std::vector<int> highlightedOrdinals(const DecisionAnalysis& analysis) {
    const ConversionOutcome& o = analysis.current();
    std::vector<int> all = o.hurwiczOptimal;
    all.insert(all.end(), o.linguisticOptimal.begin(), o.linguisticOptimal.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

Chart profileChart(const DecisionAnalysis& analysis, const std::vector<int>& selectedOrdinals) {
    Chart c;
    c.title = ui("Профили альтернатив: предпочтения в общей шкале");
    const PreferenceTable& p = analysis.current().preferences;
    const int length = p.columns > 12 ? 10 : 18;
    for (int k = 0; k < p.columns; ++k) {
        c.x.categories << criterionCategory(analysis, static_cast<std::size_t>(k), length);
        // In print the criteria are their numbers, named whole beside the chart.
        c.x.keys << QStringLiteral("%1.").arg(k + 1);
    }
    if (c.x.categories.isEmpty()) c.x.categories << QString();
    c.x.title = ui("Критерии");
    double lo = 0.0, hi = 1.0;
    for (const double v : p.values) widen(lo, hi, v);
    c.y = {ui("Предпочтение"), withFootroom(lo, hi), withHeadroom(lo, hi), {}};

    // A method that names every considered alternative picks none out.
    const ConversionOutcome& o = analysis.current();
    auto tiedForAll = [&](const std::vector<int>& named) {
        return named.size() > 1 && named.size() == o.considered.size();
    };
    const bool hurwiczTied = tiedForAll(o.hurwiczOptimal), degreesTied = tiedForAll(o.linguisticOptimal);
    if (degreesTied)
        c.title += ui(" — степени предпочтительности всех %1 рассматриваемых альтернатив равны").arg(o.considered.size());
    if (hurwiczTied)
        c.title += ui(" — оценки Гурвица всех %1 рассматриваемых альтернатив равны").arg(o.considered.size());
    std::vector<int> optimal;
    if (!hurwiczTied) optimal = o.hurwiczOptimal;
    if (!degreesTied) optimal.insert(optimal.end(), o.linguisticOptimal.begin(), o.linguisticOptimal.end());
    std::sort(optimal.begin(), optimal.end());
    optimal.erase(std::unique(optimal.begin(), optimal.end()), optimal.end());
    std::vector<int> selected = selectedOrdinals;
    std::sort(selected.begin(), selected.end());
    c.lines.reserve(static_cast<std::size_t>(p.rows));
    // Highlighted alternatives in colours of their own, none of them the
    // background grey; the optimal ones bold.
    static constexpr int kSelectedColours[] = {ChartRed,   ChartBlue, ChartGreen, ChartPurple, ChartOrange,
                                               ChartBrown, ChartPink, ChartOlive, ChartCyan};
    std::size_t nextColour = 0;
    int faint = 0;
    for (int r = 0; r < p.rows; ++r) {
        ChartLine line;
        line.points.reserve(static_cast<std::size_t>(p.columns));
        for (int k = 0; k < p.columns; ++k) line.points.emplace_back(k, p.at(r, k));
        const bool isOptimal = contains(optimal, r + 1);
        const bool isSelected = contains(selected, r + 1);
        if (isOptimal || isSelected) {
            line.colour = kSelectedColours[nextColour++ % std::size(kSelectedColours)];
            // Bold strokes cost much more than thin ones: the first few of
            // the optimal are bold, any more in their colours only.
            line.emphasis = isOptimal && nextColour <= kDistinctSeries ? Emphasis::Bold : Emphasis::Normal;
            if (c.legend.size() < kDistinctSeries) {
                const bool byHurwicz = !hurwiczTied && contains(o.hurwiczOptimal, r + 1);
                const bool byDegree = !degreesTied && contains(o.linguisticOptimal, r + 1);
                const QString why = byHurwicz && byDegree ? ui(" (оптимальна)")
                                    : byHurwicz           ? ui(" (оптимальна по Гурвицу)")
                                    : byDegree            ? ui(" (наибольшая степень)")
                                                          : QString();
                c.legend.push_back({alternativeName(analysis, r + 1) + why, line.colour, line.emphasis});
            }
        } else {
            line.colour = ChartGrey;
            line.emphasis = Emphasis::Faint;
            ++faint;
        }
        c.lines.push_back(std::move(line));
    }
    if (faint > 0) c.legend.push_back({ui("Остальные альтернативы"), ChartGrey, Emphasis::Faint});
    return c;
}

Chart degreeChart(const DecisionAnalysis& analysis) {
    Chart c;
    c.title = ui("Степени предпочтительности (метод лингвистических векторных оценок), по убыванию");
    const ConversionOutcome& o = analysis.current();
    std::vector<std::size_t> order(std::min(o.degrees.size(), o.considered.size()));
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Highest first; equal degrees and not-a-number in list order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double x = o.degrees[a], y = o.degrees[b];
        if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
        return x > y;
    });
    // Fitted to the degrees, so that 0,949 and 0,944 look apart.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const double v : o.degrees) widen(lo, hi, v);
    if (!(lo <= hi)) lo = 0.0, hi = 1.0;
    c.x.title = ui("Альтернатива (№)");
    c.y = fittedAxis(ui("Степень предпочтительности"), lo, hi);
    for (const std::size_t k : order) {
        const int ordinal = o.considered[k];
        c.x.categories << QString::number(ordinal);
        c.bars.push_back({o.degrees[k], contains(o.linguisticOptimal, ordinal) ? ChartOrange : ChartBlue});
    }
    if (c.x.categories.isEmpty()) c.x.categories << QString();
    c.legend.push_back({ui("Оптимальные"), ChartOrange, Emphasis::Normal});
    c.legend.push_back({ui("Остальные"), ChartBlue, Emphasis::Normal});
    return c;
}

}  // namespace qv

/*
 * Turns the lists of criteria and alternatives and the results of the decision analysis into one
 * paged document, as plain headings, paragraphs, tables and charts. The analysis is filled in
 * first, and only when some method was run; the document is then written section by section in
 * reading order through a small builder that appends to it. Sections that need the analysis check
 * for it and either say that the method was not done or leave their content out. Shortened tables
 * share one selection rule: rank by value, keep the optimal alternatives and the next best, and
 * state how many were left out. Alternatives are named by 1-based ordinals, while vectors and list
 * roots are indexed from 0, so most of the index arithmetic converts between the two.
 */
#include "app/report/report_content.h"

#include <QFileInfo>

#include <algorithm>

#include "analysis/methodtext.h"
#include "app/analysis/analysis_charts.h"
#include "app/analysis/analysis_texts.h"
#include "app/report/report_outcome.h"
#include "model/layout.h"
#include "platform/chart.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// Literals of this source are UTF-8, while strings from the core are CP1251 and go through cp()
// below. Passing one kind to the other's function would garble the Cyrillic letters.
QString ui(const char* utf8) { return QString::fromUtf8(utf8); }
QString cp(const std::string& cp1251) { return toQString(cp1251); }

// An upper limit only: writeAlternatives closes a band earlier when the next column would not fit
// whole.
constexpr int kBandCriteria = 6;  // value columns of one band of the alternatives table
constexpr std::size_t kNamedInText = 20;  // alternatives named in one sentence
// The report is written into its document through these calls; a table's
// cells come from `cell(row, column)`, whether a row stands out from
// `strong(row)`.
class ReportBuilder {
public:
    // The document is held by reference, so it must outlive the builder. Each call appends at the
    // end, which makes the order of calls the order of the printed report.
    explicit ReportBuilder(PagedDocument& document) : document_(document) {}

    void title(const QString& text) { document_.heading(text, 0); }
    void heading(const QString& text, int level = 1) { document_.heading(text, level); }
    void paragraph(const QString& text, bool strong = false) { document_.paragraph(text, strong); }

    // A CP1251 text whose lines are paragraphs.
    void paragraphs(const std::string& text) {
        // A line break at the very end gives one more, empty paragraph, and an empty text gives a
        // single empty one. For "a\nb" the first pass takes position 0 to 1, the second starts at
        // 2 and ends at the size, 3, and the next start, 4, ends the loop.
        std::size_t from = 0;
        while (from <= text.size()) {
            const std::size_t end = std::min(text.find('\n', from), text.size());
            paragraph(cp(text.substr(from, end - from)));
            from = end + 1;
        }
    }

    // A table with one header row; `widths` in per cent of the text width.
    template <typename Cell, typename Strong>
    void table(const QStringList& headers, const std::vector<double>& widths, int rows, Cell&& cell, Strong&& strong) {
        // The callbacks run while this table is still being filled, so they return values and add
        // nothing to the document themselves. `headers` and `widths` must describe the same
        // columns in the same order.
        PagedDocument::Table& t = document_.table(headers, widths);
        const int columns = static_cast<int>(headers.size());
        // A negative row count is raised to 0 before the cast, as it would otherwise become a huge
        // unsigned size to reserve. The loop below then adds no rows.
        t.rows.reserve(static_cast<std::size_t>(std::max(rows, 0)));
        t.strong.reserve(static_cast<std::size_t>(std::max(rows, 0)));
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            cells.reserve(columns);
            for (int c = 0; c < columns; ++c) cells << cell(r, c);
            PagedDocument::addRow(t, std::move(cells), strong(r));
        }
    }

    // What a column needs of the text width so that none of its words breaks.
    template <typename ColumnCell>
    double columnNeed(const QString& header, int rows, ColumnCell&& cellAt) const {
        return qv::columnNeed(header, rows, cellAt);
    }

    // The chart is taken by value and moved into the document, so a caller that needs to read its
    // own chart does so before moving it in here.
    void chart(Chart chart, QSizeF size = PagedDocument::chartSize()) { document_.figure(std::move(chart), size); }

private:
    // Not owned: decisionReportDocument holds the document and returns it once the sections are
    // written.
    PagedDocument& document_;
};

// ---- texts ----------------------------------------------------------------

QString yesMark(bool yes) { return yes ? ui("да") : QString(); }

// The node's text is cut to the width of the name column and then trimmed of its padding, so
// whatever follows the name in that text stays out of the report. The node is dereferenced without
// a test, so callers pass a root that exists.
std::string criterionName(const Node* criterion) { return trim(leftChars(criterion->text(), layout::kNameWidth)); }

// The value of alternative `a` on criterion `c` (1-based) as the list holds it.
std::string valueText(const Project& project, int a, int c) {
    // A missing alternative or a missing value gives an empty string, which prints as a blank
    // cell, so an incompletely filled list can still be reported.
    const Node* root = Project::rootAt(project.alternatives, a);
    const Node* value = root ? Project::valueAt(project.alternatives, root, c) : nullptr;
    return value ? trim(fromColumn(value->text(), layout::kValueColumn)) : std::string();
}

// The three formulas give different results for the same preference. With П = 30, Мин = 20 and
// Макс = 60 they give (30 - 20)/(60 - 20) = 0.25, 30/60 = 0.5 and 30/100 = 0.3.
QString conversionWords(Conversion conversion) {
    switch (conversion) {
    case Conversion::MinMax:
        // The two differences in this formula are also listed, character for character, in
        // keptTogether of decisionReportDocument. Changing the spacing or the words here without
        // changing them there would let the formula break across lines in print.
        return ui("перевод по минимальному и максимальному значениям, (П - Мин)/(Макс - Мин)");
    case Conversion::ByHighest:
        return ui("перевод делением на максимальное значение, П/Макс");
    case Conversion::ByHundred:
        // Leaves the switch for the return below it, so the function has a result on every path,
        // even for a value outside the listed cases.
        break;
    }
    return ui("перевод делением на 100, П/100");
}

// ---- sections -------------------------------------------------------------

void writeHead(ReportBuilder& w, const DecisionReportContent& content) {
    w.title(ui("Отчёт о решении"));
    // The date follows the regional settings of the machine that builds the report, so the same
    // moment can be printed differently elsewhere.
    w.paragraph(ui("Дата: ") + QLocale::system().toString(content.when, QLocale::ShortFormat));
    // Only the last part of the path is printed, which keeps folder names out of the report.
    w.paragraph(ui("Список критериев: ") + QFileInfo(content.criteriaFile).fileName());
    w.paragraph(ui("Список альтернатив: ") + QFileInfo(content.alternativesFile).fileName());
    w.heading(ui("Итог"));
    w.paragraph(reportOutcomeText(content));
}

void writeCriteria(ReportBuilder& w, const Project& project) {
    w.heading(ui("Критерии"));
    const int n = project.CriteriaCount();
    if (n == 0) {
        w.paragraph(ui("Список критериев пуст."));
        return;
    }
    w.table({ui("№"), ui("Критерий"), ui("Важность"), ui("Предпочтение")}, {6, 30, 13, 51}, n,
            [&](int r, int c) -> QString {
                // Roots count from 0, but the project's own calls for importance, function and
                // preferences count criteria from 1, hence r + 1 in the cells below.
                const Node* criterion = project.criteria.root(static_cast<std::size_t>(r));
                switch (c) {
                case 0:
                    return QString::number(r + 1);
                case 1:
                    return cp(criterionName(criterion));
                case 2:
                    return cp(intToStr(project.CriterionImportance(r + 1)));
                default:
                    break;
                }
                // A criterion with no listed values is described by its function instead of by a
                // set of preferences.
                const int values = project.CriterionValueCount(r + 1);
                if (values == 0) return ui("функция: ") + cp(trim(project.CriterionFunction(r + 1)));
                QStringList lines;
                for (int v = 1; v <= values; ++v) {
                    const Node* value = Project::valueAt(project.criteria, criterion, v);
                    lines << cp(trim(leftChars(value->text(), layout::kNameWidth))) + ui(" — ") +
                                 cp(intToStr(project.ValuePreference(r + 1, v)));
                }
                // The line separator breaks lines inside the cell, so a criterion with many values
                // still takes one table row.
                return lines.join(QChar::LineSeparator);
            },
            [](int) { return false; });
}

// Positions 0..n-1 ordered by value, highest first, list order on a tie.
std::vector<std::size_t> rankedOrder(const std::vector<double>& values);

// The positions into `order` a shortened table keeps: the optimal ones
// (wherever they rank) and the kNextBest after them.
std::vector<std::size_t> topRows(const std::vector<std::size_t>& order, const ConversionOutcome& o,
                                 const std::vector<int>& optimal) {
    // Holds positions in the ranking, not ordinals. They are added in rising order, so the
    // shortened table keeps the order of the ranking, and callers map them back through `order`.
    std::vector<std::size_t> kept;
    // The two groups are counted separately, so optimal alternatives do not use up the places of
    // the next best. One call keeps at most 50 + 20 = 70 rows.
    std::size_t others = 0, best = 0;
    for (std::size_t r = 0; r < order.size(); ++r) {
        const int ordinal = o.considered[order[r]];
        // The binary search needs `optimal` in ascending order. An optimal alternative beyond the
        // limit is dropped here and does not fall through to the next best.
        if (std::binary_search(optimal.begin(), optimal.end(), ordinal)) {
            // A method that names very many (the linguistic one at its
            // saturation names all) shows the first of them.
            if (best++ < static_cast<std::size_t>(kOptimalShown)) kept.push_back(r);
        } else if (others < static_cast<std::size_t>(kNextBest)) {
            // These are the highest ranked of the alternatives that are not optimal. When an
            // optimal one ranks low, some of them stand above it.
            kept.push_back(r);
            ++others;
        }
    }
    return kept;
}

// The alternatives (ordinals, ascending) the shortened tables of the lists
// and the primary analysis hold: the optimal of each method run and the
// next best by each; every one with the full list.
std::vector<int> listedAlternatives(const DecisionReportContent& content) {
    const int n = content.project->AlternativesCount();
    std::vector<int> listed;
    // Without an analysis there is no ranking to shorten by, so the whole list is taken whatever
    // the setting says.
    if (content.fullList || !content.analysis) {
        for (int a = 1; a <= n; ++a) listed.push_back(a);
        return listed;
    }
    const DecisionAnalysis& a = *content.analysis;
    // Sums cover the alternatives from 1 on, so their ordinal is the position plus one. Estimates
    // and degrees run parallel to `considered`, which may skip alternatives. This is why `take`
    // receives the ordinals along with the values.
    const ConversionOutcome& o = a.current();
    auto take = [&](const std::vector<double>& values, const std::vector<int>& optimal, const std::vector<int>& ordinals) {
        ConversionOutcome over;
        // topRows reads nothing but `considered` from the outcome, so a temporary one with that
        // field is enough. It lets the sums use the same rule with their own ordinals.
        over.considered = ordinals;
        const std::vector<std::size_t> order = rankedOrder(values);
        for (const std::size_t r : topRows(order, over, optimal)) listed.push_back(ordinals[order[r]]);
    };
    if (content.run.primary) {
        std::vector<int> all;
        for (int k = 1; k <= static_cast<int>(o.sums.size()); ++k) all.push_back(k);
        std::vector<int> optimal;
        // Zero means that no alternative is named, and as ordinals start at 1 it must not enter
        // the list.
        if (o.namedParetoOptimal > 0) optimal.push_back(o.namedParetoOptimal);
        take(o.sums, optimal, all);
    }
    if (content.run.hurwicz && !o.estimates.empty()) take(o.estimates, o.hurwiczOptimal, o.considered);
    if (content.run.linguistic) take(o.degrees, o.linguisticOptimal, o.considered);
    // The methods often pick the same alternatives, so the list is sorted before unique, which
    // removes only neighbouring duplicates. At most 21 + 70 + 70 = 161 ordinals remain, and the
    // ascending order is relied on by writePrimary.
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    return listed;
}

// Says how many alternatives a shortened table leaves out and where the
// whole list is.
void leftOutNote(ReportBuilder& w, std::size_t shown, std::size_t all) {
    // A complete table gets no note. With 35 of 300 shown, the text gives 35, 300 and the
    // remaining 265.
    if (shown >= all) return;
    w.paragraph(cp("Показаны "_cp + intToStr(static_cast<long long>(shown)) + " из "_cp +
                   ofAlternatives(static_cast<long long>(all)) +
                   ": оптимальные по каждому выполненному методу (не больше "_cp + intToStr(kOptimalShown) +
                   " по каждому) и по "_cp + intToStr(kNextBest) +
                   " следующих за ними; остальные "_cp + intToStr(static_cast<long long>(all - shown)) +
                   " не показаны. Все альтернативы — в этом отчёте с отметкой «Полный список альтернатив», их "
                   "значения — в списке альтернатив, их оценки и степени — в таблице, которую сохраняет кнопка "
                   "«Сводка: CSV…» окна «Анализ устойчивости решения»."_cp));
}

// The alternatives' values in bands of a few criteria each, every band a
// table with the alternatives' names, so that a page holds whole columns
// at any number of criteria.
void writeAlternatives(ReportBuilder& w, const Project& project, const std::vector<int>& listed) {
    w.heading(ui("Альтернативы"));
    const int rows = static_cast<int>(listed.size());
    // A row of the table is a position in `listed`, not an ordinal: with listed {2, 7}, row 1 is
    // alternative 7.
    const auto ordinal = [&](int r) { return listed[static_cast<std::size_t>(r)]; };
    const int criteria = project.CriteriaCount();
    if (project.AlternativesCount() == 0) {
        w.paragraph(ui("Список альтернатив пуст."));
        return;
    }
    leftOutNote(w, listed.size(), static_cast<std::size_t>(project.AlternativesCount()));
    // A band holds as many criteria (at most kBandCriteria) as fit whole
    // beside the number and the name: no value and no word is broken.
    auto nameOf = [&](int r) { return cp(trim(project.alternatives.root(static_cast<std::size_t>(ordinal(r) - 1))->text())); };
    // The number and the name are repeated in each band, so their need is charged to each band
    // before any criterion. It is measured over the listed rows only, so a shortened report can
    // divide its bands differently from the full one.
    const double fixed = w.columnNeed(ui("№"), rows, [&](int r) { return QString::number(ordinal(r)); }) +
                         w.columnNeed(ui("Альтернатива"), rows, nameOf);
    std::vector<std::pair<int, int>> spans;  // first criterion, count
    for (int first = 0; first < criteria;) {
        double used = fixed;
        int count = 0;
        // Needs are in per cent of the text width. With 30 for the fixed columns and 20 for each
        // criterion, three fit at 90 and a fourth would make 110, so seven criteria give bands of
        // 3, 3 and 1.
        while (first + count < criteria && count < kBandCriteria) {
            const int c = first + count;
            const double need =
                w.columnNeed(cp(criterionName(project.criteria.root(static_cast<std::size_t>(c)))), rows,
                             [&](int r) { return cp(valueText(project, ordinal(r), c + 1)); });
            // The first criterion of a band is accepted even when it is too wide. Otherwise a band
            // could stay empty, `first` would not advance and the outer loop would not end.
            if (count > 0 && used + need > 100.0) break;
            used += need;
            ++count;
        }
        spans.emplace_back(first, count);
        first += count;
    }
    // With no criteria the alternatives are still listed, in one band that holds just their
    // numbers and names.
    if (spans.empty()) spans.emplace_back(0, 0);
    const int bands = static_cast<int>(spans.size());
    for (int band = 0; band < bands; ++band) {
        const int first = spans[static_cast<std::size_t>(band)].first;
        const int count = spans[static_cast<std::size_t>(band)].second;
        if (bands > 1)
            w.paragraph(ui("Значения по критериям %1–%2 из %3").arg(first + 1).arg(first + count).arg(criteria), true);
        QStringList headers{ui("№"), ui("Альтернатива")};
        // The widths add up to 100: 6 + 24 and 70 shared by the criteria, or 6 + 94 when there are
        // none.
        std::vector<double> widths{6, count > 0 ? 24.0 : 94.0};
        for (int k = 0; k < count; ++k) {
            headers << cp(criterionName(project.criteria.root(static_cast<std::size_t>(first + k))));
            widths.push_back(70.0 / count);
        }
        w.table(headers, widths, rows,
                [&](int r, int c) -> QString {
                    if (c == 0) return QString::number(ordinal(r));
                    if (c == 1) return nameOf(r);
                    // Column 2 is the band's first criterion and valueText counts from 1. In a
                    // band starting at position 3, column 2 gives 3 + 2 - 1 = 4, the fourth
                    // criterion.
                    return cp(valueText(project, ordinal(r), first + c - 1));
                },
                [](int) { return false; });
    }
}

// Positions 0..n-1 ordered by value, highest first, list order on a tie.
std::vector<std::size_t> rankedOrder(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort must be stable for equal values to keep their list order. Values {5, 9, 7, 9} give
    // the positions 1, 3, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
    return order;
}

// Requires ascending ordinals; in an unsorted vector the search could miss one that is there.
bool contains(const std::vector<int>& sorted, int ordinal) { return std::binary_search(sorted.begin(), sorted.end(), ordinal); }

void writeChoices(ReportBuilder& w, const DecisionReportContent& content) {
    w.heading(ui("Расчёт"));
    if (!content.analysis) return;
    const AnalysisSettings& s = content.analysis->settings;
    w.paragraph(ui("Перевод шкал критериев в общую шкалу: ") + conversionWords(s.conversion) + ui("."));
    w.paragraph(cp(consideredLine(s.choice)));
    // The coefficient is optional and is read only after the test. The explanation that follows
    // takes the optional itself, so it is printed in both cases.
    w.paragraph(ui("Значение критерия Гурвица: ") + (s.coefficient ? cp(readable(*s.coefficient, {}, 6)) : ui("не задано")) +
                ui(". ") + cp(coefficientReadingText(s.coefficient)));
    w.paragraph(s.useImportance ? ui("Данные о важности критериев учитываются.")
                                : ui("Данные о важности критериев не учитываются."));
}

void writePrimary(ReportBuilder& w, const DecisionReportContent& content, const std::vector<int>& listed) {
    w.heading(ui("Первичный анализ"), 2);
    // The mark decides, not the presence of results: the analysis may exist because another method
    // was run, and this section still reports its own as not done.
    if (!content.run.primary || !content.analysis) {
        w.paragraph(ui("Первичный анализ не выполнен"));
        return;
    }
    const DecisionAnalysis& a = *content.analysis;
    const ConversionOutcome& o = a.current();
    w.paragraph(ui("Множество Парето: ") + cp(alternativesText(a, o.pareto, kNamedInText)) + ui("."));
    w.paragraph(cp(paretoNoteText(a)));
    w.paragraph(ui("Множество Парето и средних альтернатив: ") + cp(alternativesText(a, o.paretoAndAverage, kNamedInText)) +
                ui("."));
    w.paragraph(ui("Парето-оптимальная альтернатива: ") +
                (o.namedParetoOptimal > 0 ? cp(alternativesText(a, {o.namedParetoOptimal})) : ui("нет")) + ui("."));
    leftOutNote(w, listed.size(), a.summary.size());
    std::vector<double> shownSums;
    // An ordinal without a sum is skipped. As `listed` ascends, those skipped are at its end, so
    // row r of the sums still belongs to listed[r]. With listed {1, 4, 9} and five sums, two rows
    // are printed.
    for (const int ordinal : listed)
        if (static_cast<std::size_t>(ordinal) <= o.sums.size()) shownSums.push_back(o.sums[static_cast<std::size_t>(ordinal - 1)]);
    // Formatted as one column from the printed sums alone, so the rows left out have no part in
    // how the numbers are written.
    const std::vector<ReadableNumber> sums = readableColumn(shownSums, 3);
    w.table({ui("№"), ui("Альтернатива"), ui("Сумма предпочтений"), ui("Множество Парето"),
             ui("Парето и средние"), ui("Парето-оптимальна")},
            {6, 28, 17, 15, 16, 18}, static_cast<int>(std::min(sums.size(), listed.size())),
            [&](int r, int c) -> QString {
                const int ordinal = listed[static_cast<std::size_t>(r)];
                switch (c) {
                case 0:
                    return QString::number(ordinal);
                case 1:
                    return cp(alternativeLabel(a, ordinal));
                case 2:
                    return cp(sums[static_cast<std::size_t>(r)].text);
                case 3:
                    return yesMark(contains(o.pareto, ordinal));
                case 4:
                    return yesMark(contains(o.paretoAndAverage, ordinal));
                default:
                    break;
                }
                return yesMark(ordinal == o.namedParetoOptimal);
            },
            [&](int r) { return listed[static_cast<std::size_t>(r)] == o.namedParetoOptimal; });
}

// A method's considered alternatives ranked by `values`, best first: place,
// number, name, the method's own columns, and whether each is optimal.
// `widths` are the name's and the method's columns'.
void rankedTable(ReportBuilder& w, const DecisionAnalysis& a, const ConversionOutcome& o,
                 const std::vector<double>& values, const std::vector<int>& optimal, const QStringList& valueHeaders,
                 const std::vector<double>& widths, const std::function<double(std::size_t, int)>& valueOf,
                 bool fullList) {
    // `values`, `o.considered` and what `valueOf` reads must run parallel: one position k stands
    // for the same alternative in each. The ranking holds such positions, and the ordinal is
    // looked up only when a cell is written.
    const std::vector<std::size_t> ranked = rankedOrder(values);
    std::vector<std::size_t> order;
    if (fullList) {
        order = ranked;
    } else {
        for (const std::size_t r : topRows(ranked, o, optimal)) order.push_back(ranked[r]);
        leftOutNote(w, order.size(), ranked.size());
    }
    // Each column readable against the rows above and below it as printed.
    std::vector<std::vector<ReadableNumber>> shown;
    for (int c = 0; c < static_cast<int>(valueHeaders.size()); ++c) {
        std::vector<double> column;
        column.reserve(order.size());
        for (const std::size_t k : order) column.push_back(valueOf(k, c));
        // Stored by column and then by printed row, so these texts are read with r, while ranks
        // and ordinals are read with k.
        shown.push_back(readableColumn(column, 3));
    }
    // Places are computed from the complete values, so a shortened table shows an alternative's
    // place among all those considered and the numbers may jump between rows.
    const std::vector<int> ranks = ranksOf(values);
    const int methodColumns = static_cast<int>(valueHeaders.size());
    // The fixed columns take 7 + 6 + 14 = 27, so callers pass widths adding up to 73: 25 + 18 + 18
    // + 12 for Hurwicz and 45 + 28 for the linguistic method. There is one more of them than of
    // value headers, for the name.
    std::vector<double> allWidths{7, 6};
    allWidths.insert(allWidths.end(), widths.begin(), widths.end());
    allWidths.push_back(14);
    w.table(QStringList{ui("Место"), ui("№"), ui("Альтернатива")} + valueHeaders + QStringList{ui("Оптимальна")},
            allWidths, static_cast<int>(order.size()),
            [&](int r, int c) -> QString {
                const std::size_t k = order[static_cast<std::size_t>(r)];
                const int ordinal = o.considered[k];
                if (c == 0) return QString::number(ranks[k]);
                if (c == 1) return QString::number(ordinal);
                if (c == 2) return cp(alternativeLabel(a, ordinal));
                if (c < 3 + methodColumns)
                    return cp(shown[static_cast<std::size_t>(c - 3)][static_cast<std::size_t>(r)].text);
                return yesMark(contains(optimal, ordinal));
            },
            [&](int r) { return contains(optimal, o.considered[order[static_cast<std::size_t>(r)]]); });
}

void writeHurwicz(ReportBuilder& w, const DecisionReportContent& content) {
    w.heading(ui("Метод Гурвица"), 2);
    // Empty estimates count as not done even when the mark is set, since there would be nothing to
    // rank.
    if (!content.run.hurwicz || !content.analysis || content.analysis->current().estimates.empty()) {
        w.paragraph(ui("Расчёт методом Гурвица не выполнен"));
        return;
    }
    const DecisionAnalysis& a = *content.analysis;
    const ConversionOutcome& o = a.current();
    w.paragraph(ui("Оптимальные альтернативы: ") + cp(alternativesText(a, o.hurwiczOptimal, kNamedInText)) + ui("."));
    rankedTable(w, a, o, o.estimates, o.hurwiczOptimal,
                {ui("Минимальное предпочтение"), ui("Максимальное предпочтение"), ui("Оценка")}, {25, 18, 18, 12},
                [&](std::size_t k, int c) {
                    return c == 0 ? o.ranges[k].minimum : c == 1 ? o.ranges[k].maximum : o.estimates[k];
                },
                content.fullList);
}

void writeLinguistic(ReportBuilder& w, const DecisionReportContent& content) {
    w.heading(ui("Метод лингвистических векторных оценок"), 2);
    if (!content.run.linguistic || !content.analysis) {
        w.paragraph(ui("Расчёт методом лингвистических векторных оценок не выполнен"));
        return;
    }
    const DecisionAnalysis& a = *content.analysis;
    const ConversionOutcome& o = a.current();
    w.paragraph(ui("Оптимальные альтернативы: ") + cp(alternativesText(a, o.linguisticOptimal, kNamedInText)) + ui("."));
    w.paragraph(ui("Максимальная степень предпочтительности: ") + cp(readable(o.largestDegree, {}, 6)));
    // The saturation text is empty when there is nothing to say, and then no blank paragraph is
    // left.
    if (const std::string saturation = saturationText(a); !saturation.empty()) w.paragraph(cp(saturation));
    rankedTable(w, a, o, o.degrees, o.linguisticOptimal, {ui("Степень предпочтительности")}, {45, 28},
                [&](std::size_t k, int) { return o.degrees[k]; }, content.fullList);
}

// The categories a printed chart shows by their short forms, given whole
// after it (none: no paragraph).
void namedAfterChart(ReportBuilder& w, const QString& caption, const QStringList& entries) {
    if (!entries.isEmpty()) w.paragraph(caption + entries.join(QStringLiteral("; ")) + QLatin1Char('.'));
}

void writeAnalysis(ReportBuilder& w, const DecisionReportContent& content) {
    // Without an analysis the whole section is left out, heading included, unlike the method
    // sections, which say that they were not done.
    if (!content.analysis) return;
    const DecisionAnalysis& a = *content.analysis;
    w.heading(ui("Анализ устойчивости решения"));
    w.paragraph(ui("При текущих списках и выборе на странице расчёта."));

    w.heading(ui("Методы перевода шкал"), 2);
    const char* methodCaptions[kMethodCount] = {"Первичный анализ", "Метод Гурвица", "Лингвистические оценки"};
    w.table({ui("Перевод шкал"), ui(methodCaptions[0]), ui(methodCaptions[1]), ui(methodCaptions[2])}, {19, 27, 27, 27},
            kConversionCount,
            [&](int r, int c) -> QString {
                if (c == 0) {
                    QString caption = cp(conversionCaption(conversionAt(r)));
                    if (conversionAt(r) == a.settings.conversion) caption += ui(" (текущий)");
                    return caption;
                }
                // Rows follow the conversions and columns the methods. Column 0 holds the caption,
                // so method m is in column m + 1.
                const GridCell& cell = a.grid.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - 1)];
                // Tested before the optimal alternatives are read, because a cell that is not
                // available has no result to name.
                if (!cell.available) return ui("нет коэффициента");
                QString text = cp(alternativesText(a, cell.optimal, 5));
                if (!cell.agrees) text += ui(" (иначе, чем при текущем)");
                return text;
            },
            [](int) { return false; });
    w.paragraph(cp(gridVerdictText(a, true)));

    w.heading(ui("Коэффициент Гурвица"), 2);
    w.paragraph(cp(coefficientReadingText(a.settings.coefficient)));
    w.paragraphs(standingText(a));
    const std::vector<CoefficientRow>& rows = a.coefficient.rows;
    if (!rows.empty()) {
        // Without a coefficient this is one past the last row, which no row index equals, so no
        // row stands out.
        const std::size_t current =
            a.settings.coefficient ? rowHolding(rows, *a.settings.coefficient) : rows.size();
        w.table({ui("Коэффициент"), ui("Оптимальные альтернативы"), ui("Примечание")}, {22, 38, 40},
                static_cast<int>(rows.size()),
                [&](int r, int c) -> QString {
                    const CoefficientRow& row = rows[static_cast<std::size_t>(r)];
                    if (c == 0) return cp(rowRangeText(row));
                    if (c == 1) return cp(alternativesText(a, row.optimal, 5));
                    return cp(rowNoteText(a, row));
                },
                [&](int r) { return static_cast<std::size_t>(r) == current; });
        w.chart(coefficientChart(a));
    }

    // The importance analysis is optional, and its table, chart and notes are left out together
    // when it is absent.
    if (a.importance) {
        w.heading(ui("Важность критериев"), 2);
        w.paragraph(cp(criticalCriterionText(a)));
        const ImportanceStability& st = *a.importance;
        // These positions count from 0 and are compared with the row as it is, while criterionText
        // in the same table takes r + 1.
        const std::vector<int> critical = criticalCriteria(a);
        w.table({ui("Критерий"), ui("Важность"), ui("Важности с тем же оптимумом"), ui("Наименьшее изменение")},
                {30, 13, 37, 20}, static_cast<int>(st.criteria.size()),
                [&](int r, int c) -> QString {
                    const CriterionStability& s = st.criteria[static_cast<std::size_t>(r)];
                    if (c == 0) return cp(criterionText(a, r + 1));
                    if (c == 1) return QString::number(s.importance);
                    if (c == 2) return cp(runsText(s.sameRuns));
                    return s.smallestChange ? QString::number(*s.smallestChange) : ui("нет");
                },
                [&](int r) { return std::binary_search(critical.begin(), critical.end(), r); });
        // A row per criterion, each high enough for its name: the chart
        // grows with the criteria, up to most of a page.
        // Names too long to stand beside their bars show their numbers
        // there and are given whole in a paragraph below the chart, which
        // may run on over a page where the chart cannot.
        Chart stability = stabilityChart(a);
        stability.wholeTexts = true;
        stability.noteInside = false;
        // Ten criteria ask for 90 + 180 = 270, which is raised to the usual chart height if that
        // is larger. From 43 criteria on, 90 + 774 = 864 is cut to 860.
        const double height = std::clamp(90.0 + 18.0 * static_cast<double>(st.criteria.size()),
                                         PagedDocument::chartSize().height(), 860.0);
        // Taken before the chart is moved into the document, and with the width it is printed at,
        // so the paragraph names the same criteria that the chart shows by number.
        const QStringList noted = chartNoteEntries(stability, PagedDocument::chartSize().width());
        w.chart(std::move(stability), QSizeF(PagedDocument::chartSize().width(), height));
        namedAfterChart(w, ui("Критерии диаграммы под номерами: "), noted);
    }

    w.heading(ui("Профили альтернатив"), 2);
    // Print names the criteria whole under the plot where they fit side by
    // side, else by their numbers there and whole after the chart.
    Chart profiles = profileChart(a, {});
    profiles.wholeTexts = true;
    // The number is put before the name so that the short form under the plot can be matched with
    // the paragraph after it. The loop stops at the shorter of the two lists.
    for (qsizetype k = 0; k < profiles.x.categories.size() && static_cast<std::size_t>(k) < a.criterionNames.size(); ++k)
        profiles.x.categories[k] = QStringLiteral("%1. ").arg(k + 1) + cp(a.criterionNames[static_cast<std::size_t>(k)]);
    const QStringList numbered = chartNoteEntries(profiles, PagedDocument::chartSize().width());
    w.chart(std::move(profiles));
    namedAfterChart(w, ui("Критерии диаграммы профилей под номерами: "), numbered);
    // The chart of degrees is drawn only when there are degrees to show.
    if (!a.current().degrees.empty()) w.chart(degreeChart(a));
}

void writeRemarks(ReportBuilder& w, const DecisionReportContent& content) {
    if (!content.analysis) return;
    w.heading(ui("Замечания к данным"));
    // One remark may hold several lines, so each goes through the splitting call and not straight
    // into a single paragraph.
    for (const std::string& remark : remarkTexts(*content.analysis, content.primaryMarkMissing)) w.paragraphs(remark);
}

}  // namespace

PagedDocument decisionReportDocument(const DecisionReportContent& content) {
    PagedDocument document;
    document.title = ui("Отчёт о решении");
    // In print the scale conversions' formulas stay on one line.
    document.keptTogether = {ui("П - Мин"), ui("Макс - Мин")};
    // Declared after the document it refers to. The sections below read `content` and share no
    // other state, apart from the list of alternatives, which is computed once so that two tables
    // show the same rows.
    ReportBuilder w(document);
    writeHead(w, content);
    writeCriteria(w, *content.project);
    const std::vector<int> listed = listedAlternatives(content);
    writeAlternatives(w, *content.project, listed);
    writeChoices(w, content);
    writePrimary(w, content, listed);
    writeHurwicz(w, content);
    writeLinguistic(w, content);
    writeAnalysis(w, content);
    writeRemarks(w, content);
    return document;
}

void analyseForDecisionReport(DecisionReportContent& content, const AnalysisSettings& settings,
                              const std::vector<std::string>& primaryText, MethodHost& host) {
    // With no method run the analysis stays as it was, and the sections take an absent one as "not
    // done". This must be called before decisionReportDocument, which reads the result but does
    // not compute it.
    if (!content.run.any()) return;
    // Set when the choice of considered alternatives is narrower than all of them but the primary
    // analysis has no mark. It is passed on to the remarks at the end of the report.
    content.primaryMarkMissing = settings.choice != ConsideredChoice::All && !content.run.primary;
    // `content.project` must be set by now, as it is dereferenced here and again when the document
    // is written.
    content.analysis = analyseDecision(*content.project, settings, primaryText, host);
}

}  // namespace qv

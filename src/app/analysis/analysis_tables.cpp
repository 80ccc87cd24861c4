/*
 * Turns a finished decision analysis into tables of text and numbers, and serves them to Qt views
 * and to CSV export. The builders only read the analysis. A cell keeps its value beside the text
 * shown, so shortening a number changes the text while sorting still has the full value. Digits
 * are mostly chosen for a column as a whole, which is why that step comes after the last row has
 * been added. The model owns its table and is refilled through setTable; the sort model orders
 * rows by what the model returns for Qt::UserRole.
 */
#include "app/analysis/analysis_tables.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/analysis/analysis_texts.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// `value` with `digits` significant digits (none: every digit it takes to
// read back as the same double), in the program's notation.
std::string numberWithDigits(double value, std::optional<int> digits) {
    // Infinities and not-a-number have no digits to choose, so they bypass both ways of rounding.
    if (!std::isfinite(value)) return floatToStr(value);
    return digits ? floatToStrDigits(value, *digits) : exactNumberText(value);
}

void showWithDigits(AnalysisCell& cell, std::optional<int> digits) {
    const double v = *cell.number;
    cell.text = numberWithDigits(v, digits);
    const std::optional<double> back = tryStrToFloat(cell.text);
    cell.approximate = std::isfinite(v) && !(back && *back == v);
}

}  // namespace

AnalysisCell textCell(std::string text) { return {std::move(text), std::nullopt, false}; }

// isNumber is set apart from number because the two mean different things: a cell may carry a
// number merely as its sort key, as dominanceCell does, and still be text for the tooltip and the
// file.
AnalysisCell numberCell(double value) {
    AnalysisCell cell{{}, value, false};
    cell.isNumber = true;
    showWithDigits(cell, kReadableDigits);
    return cell;
}

// The text is made from the integer itself, so it needs no digits chosen and is never approximate.
// The double beside it serves sorting and export.
AnalysisCell integerCell(long long value) {
    AnalysisCell cell{intToStr(value), static_cast<double>(value), false};
    cell.isNumber = true;
    return cell;
}

// Chooses the digits of one column together, replacing the texts the cells got one by one. Cells
// without a number and rows too short for the column are passed over. The numbers themselves stay
// untouched.
void readableNumbers(AnalysisTable& table, std::size_t column, int minimumDigits) {
    // These point into table.rows, so no row or cell may be added or removed until the texts are
    // written back. cells and values grow together: text k belongs to cell k.
    std::vector<AnalysisCell*> cells;
    std::vector<double> values;
    for (auto& row : table.rows) {
        if (column >= row.size() || !row[column].isNumber || !row[column].number) continue;
        cells.push_back(&row[column]);
        values.push_back(*row[column].number);
    }
    const std::vector<ReadableNumber> texts = readableColumn(values, minimumDigits);
    for (std::size_t k = 0; k < cells.size() && k < texts.size(); ++k) {
        cells[k]->text = texts[k].text;
        cells[k]->approximate = texts[k].approximate;
    }
}

// Writes the context lines, a blank row, the header and then the rows. `order` lists row indexes
// in the sequence wanted, for instance as a sorted view shows them.
CsvTable AnalysisTable::toCsv(const std::vector<std::vector<std::string>>& context, const std::vector<int>& order) const {
    CsvTable csv;
    for (const auto& line : context) csv.rows.emplace_back(line.begin(), line.end());
    if (!context.empty()) csv.rows.emplace_back();
    csv.rows.emplace_back(header.begin(), header.end());
    csv.rows.reserve(csv.rows.size() + rows.size());
    auto write = [&](const std::vector<AnalysisCell>& row) {
        std::vector<CsvCell> out;
        out.reserve(row.size());
        for (const AnalysisCell& cell : row) {
            // Only real numbers are written from their value. Sort keys and values that are not
            // finite fall through to the text.
            if (cell.isNumber && cell.number && std::isfinite(*cell.number)) {
                const double v = *cell.number;
                // Whole values go out as integers: 3.0 is written as 3, while 0.25 takes the exact
                // text branch. Below 1e15 a double holds every integer exactly and the cast to
                // long long cannot overflow.
                if (v == std::trunc(v) && std::fabs(v) < 1e15)
                    out.emplace_back(static_cast<long long>(v));
                else
                    out.emplace_back(CsvNumberText{numberWithDigits(v, std::nullopt)});
            } else {
                // The file gets the complete list where the cell on screen shows a shortened one.
                out.emplace_back(cell.full.empty() ? cell.text : cell.full);
            }
        }
        csv.rows.push_back(std::move(out));
    };
    // An order of another length, such as an empty one, does not describe this table, and the rows
    // are then written as stored. Within a matching order an index out of range is skipped.
    if (order.size() == rows.size()) {
        for (const int r : order)
            if (r >= 0 && static_cast<std::size_t>(r) < rows.size()) write(rows[static_cast<std::size_t>(r)]);
    } else {
        for (const auto& row : rows) write(row);
    }
    return csv;
}

namespace {

std::string yesNo(bool yes) { return yes ? "да"_cp : "нет"_cp; }

// The number here is only a sort key, and isNumber stays false so that tooltip and file give the
// words. Ascending, the alternatives that nothing dominates (0) come first, then the dominated
// ones by the number of their dominator, and last those not considered, which have no key.
AnalysisCell dominanceCell(const AlternativeSummary& s) {
    if (!s.considered) return textCell("не рассматривается"_cp);
    if (!s.dominated) return {"недоминируемая"_cp, 0.0, false};
    AnalysisCell cell{"доминируется № "_cp + intToStr(s.dominatedBy), static_cast<double>(s.dominatedBy), false};
    // The linguistic run names it optimal all the same: flagged.
    if (s.dominatedOptimum) {
        cell.text += ", но оптимальна по степени предпочтительности"_cp;
        cell.highlighted = true;
    }
    return cell;
}

std::string intervalNote(const CoefficientInterval& interval) {
    // Tested before the single-value case, so an unsettled interval of one point gets this note
    // and not the other.
    if (!interval.settled) return "оценки совпадают с точностью до округления: набор меняется от значения к значению"_cp;
    if (interval.from == interval.to) return "только при этом значении"_cp;
    return {};
}

// The column order, with the bounds in columns 1 and 2, is relied on by withReadableBounds and
// foldedCoefficientTable.
std::vector<AnalysisCell> intervalRow(const DecisionAnalysis& analysis, double from, double to,
                                      const std::vector<int>& ordinals, std::string note) {
    AnalysisCell optimal = textCell(alternativesText(analysis, ordinals, 20));
    // The full list is kept only when it differs from the one shown: 20 alternatives need none, 21
    // do.
    if (ordinals.size() > 20) optimal.full = alternativesText(analysis, ordinals, ordinals.size());
    AnalysisCell lower = numberCell(from), upper = numberCell(to);
    return {std::move(optimal), std::move(lower), std::move(upper), textCell(std::move(note))};
}

std::vector<std::string> coefficientHeader() {
    return {"Оптимальные альтернативы"_cp, "От"_cp, "До"_cp, "Примечание"_cp};
}

// The bounds' columns readable, each to the digits that tell its rows apart.
AnalysisTable withReadableBounds(AnalysisTable t) {
    readableNumbers(t, 1, 1);
    readableNumbers(t, 2, 1);
    return t;
}

}  // namespace

// The columns are addressed by position further down (2 for the tip, 5 and 7 for the digits), so a
// change of the header order must be carried through there and in the order of the pushes.
AnalysisTable summaryTable(const DecisionAnalysis& analysis) {
    AnalysisTable t;
    t.header = {"№"_cp,
                "Альтернатива"_cp,
                "Парето"_cp,
                "Парето и средние"_cp,
                "Недоминируемая / доминируется"_cp,
                "Оценка Гурвица"_cp,
                "Ранг по оценке"_cp,
                "Степень предпочтительности"_cp,
                "Ранг по степени"_cp};
    // One tip per column; an empty one means that the tooltip is the caption alone.
    t.headerTips.resize(t.header.size());
    t.headerTips[2] = paretoHeaderTip();
    t.rows.reserve(analysis.summary.size());
    for (const AlternativeSummary& s : analysis.summary) {
        std::vector<AnalysisCell> row;
        row.reserve(t.header.size());
        row.push_back(integerCell(s.ordinal));
        row.push_back(textCell(trim(s.name)));
        row.push_back(textCell(yesNo(s.inPareto)));
        row.push_back(textCell(yesNo(s.inParetoAndAverage)));
        row.push_back(dominanceCell(s));
        // A missing estimate, degree or rank becomes an empty text cell, not a zero. It then sorts
        // after the numbers and takes no part in choosing the column's digits.
        row.push_back(s.estimate ? numberCell(*s.estimate) : textCell({}));
        row.push_back(s.hurwiczRank > 0 ? integerCell(s.hurwiczRank) : textCell({}));
        row.push_back(s.degree ? numberCell(*s.degree) : textCell({}));
        row.push_back(s.linguisticRank > 0 ? integerCell(s.linguisticRank) : textCell({}));
        t.rows.push_back(std::move(row));
    }
    readableNumbers(t, 5, 3);
    readableNumbers(t, 7, 3);
    return t;
}

// One row per conversion and one column per method, after the caption column.
AnalysisTable gridTable(const DecisionAnalysis& analysis) {
    AnalysisTable t;
    t.header = {"Метод перевода шкал"_cp, "Первичный анализ"_cp, "Метод Гурвица"_cp, "Лингвистические оценки"_cp};
    for (int x = 0; x < kConversionCount; ++x) {
        const Conversion conversion = conversionAt(x);
        std::string caption = conversionCaption(conversion);
        if (conversion == analysis.settings.conversion) caption += " (текущий)"_cp;
        std::vector<AnalysisCell> row{textCell(std::move(caption))};
        for (int m = 0; m < kMethodCount; ++m) {
            // Cells are indexed by conversion first, then by method. The header captions after the
            // first must therefore stand in the order of m.
            const GridCell& g = analysis.grid.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(m)];
            AnalysisCell cell = textCell(g.available ? alternativesText(analysis, g.optimal, 5)
                                                     : "коэффициент не задан"_cp);
            // The cell lists at most 5 alternatives; the whole list goes to the tooltip and the
            // file only when there are more.
            if (g.available && g.optimal.size() > 5) cell.full = alternativesText(analysis, g.optimal, g.optimal.size());
            cell.highlighted = !g.agrees;
            row.push_back(std::move(cell));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// One row per interval of the analysis, each bound column getting its digits on its own.
// foldedCoefficientTable works from the coefficient rows and weighs the bounds of both columns
// together.
AnalysisTable coefficientTable(const DecisionAnalysis& analysis) {
    AnalysisTable t;
    t.header = coefficientHeader();
    for (const CoefficientInterval& i : analysis.coefficient.intervals)
        t.rows.push_back(intervalRow(analysis, i.from, i.to, i.optimal, intervalNote(i)));
    return withReadableBounds(std::move(t));
}

AnalysisTable foldedCoefficientTable(const DecisionAnalysis& analysis) {
    AnalysisTable t;
    t.header = coefficientHeader();
    const std::vector<CoefficientRow>& rows = analysis.coefficient.rows;
    // Collected from all rows before the first one is written, since each bound's text is chosen
    // against the whole set, lower and upper bounds alike.
    std::vector<double> bounds;
    for (const CoefficientRow& r : rows) {
        bounds.push_back(r.lower);
        bounds.push_back(r.upper);
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const CoefficientRow& r = rows[k];
        std::vector<AnalysisCell> row = intervalRow(analysis, r.lower, r.upper, r.optimal, rowNoteText(analysis, r));
        // Every bound reads apart from the other bounds of the table.
        for (const std::size_t column : {std::size_t{1}, std::size_t{2}}) {
            const ReadableNumber text = readableNumber(*row[column].number, bounds, 3);
            row[column].text = text.text;
            row[column].approximate = text.approximate;
        }
        // The sign is added after the digits are chosen and goes into the text only. An open lower
        // bound of 0.25 reads "> 0.25" but still sorts as 0.25.
        if (r.lowerOpen) row[1].text = "> "_cp + row[1].text;
        if (r.upperOpen) row[2].text = "< "_cp + row[2].text;
        // A tie point is one value; the file keeps it in both columns.
        if (r.tie) {
            row[2].text.clear();
            // Without this the model would put its approximation sign before an empty text.
            row[2].approximate = false;
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Without an importance result the table is a header with no rows, so a view still gets its
// columns.
AnalysisTable stabilityTable(const DecisionAnalysis& analysis) {
    AnalysisTable t;
    t.header = {"№"_cp, "Критерий"_cp, "Важность"_cp, "Оптимальный набор сохраняется при важности"_cp,
                "Наименьшее изменение"_cp};
    if (!analysis.importance) return t;
    const auto& criteria = analysis.importance->criteria;
    for (std::size_t c = 0; c < criteria.size(); ++c) {
        const CriterionStability& s = criteria[c];
        // A criterion beyond the known names keeps its row, with an empty name.
        t.rows.push_back({integerCell(static_cast<long long>(c + 1)),
                          textCell(c < analysis.criterionNames.size() ? analysis.criterionNames[c] : std::string()),
                          integerCell(s.importance), textCell(runsText(s.sameRuns)),
                          s.smallestChange ? integerCell(*s.smallestChange) : textCell("нет"_cp)});
    }
    return t;
}

// `position` counts among the alternatives of the what-if analysis from 0; it is not the
// alternative's number. A position out of range, such as the -1 passed for no choice, gives the
// header alone.
AnalysisTable targetTable(const DecisionAnalysis& analysis, int position,
                          const std::vector<std::optional<ImportanceToWin>>& wins) {
    AnalysisTable t;
    t.header = {"№"_cp, "Критерий"_cp, "Важность"_cp, "Важность, при которой оптимальна"_cp,
                "Изменение"_cp};
    if (!analysis.importance || position < 0 || position >= analysis.whatIf.alternatives()) return t;
    const std::vector<int>& importances = analysis.whatIf.importances();
    for (std::size_t c = 0; c < wins.size() && c < importances.size(); ++c) {
        const int now = importances[c];
        std::vector<AnalysisCell> row{integerCell(static_cast<long long>(c + 1)),
                                      textCell(c < analysis.criterionNames.size() ? analysis.criterionNames[c] : std::string()),
                                      integerCell(now)};
        // An empty entry means that no importance of this criterion was found, and the change
        // column is then left blank.
        if (const auto& win = wins[c]) {
            row.push_back(integerCell(win->importance));
            AnalysisCell change = integerCell(win->importance - now);
            // Only the text gets the plus. From 30 to 45 it reads "+15" and the cell's number is
            // 15; from 30 to 20 the number -10 brings its own minus.
            if (win->importance > now) change.text = "+" + change.text;
            row.push_back(std::move(change));
        } else {
            row.push_back(textCell("нет"_cp));
            row.push_back(textCell({}));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Two fixed columns come before the criteria, so criterion c stands in column c + 2. Row r belongs
// to alternative r + 1.
AnalysisTable profileTable(const DecisionAnalysis& analysis) {
    AnalysisTable t;
    t.header = {"№"_cp, "Альтернатива"_cp};
    t.header.insert(t.header.end(), analysis.criterionNames.begin(), analysis.criterionNames.end());
    const PreferenceTable& p = analysis.current().preferences;
    for (int r = 0; r < p.rows; ++r) {
        std::vector<AnalysisCell> row{integerCell(r + 1), textCell(alternativeLabel(analysis, r + 1))};
        for (int c = 0; c < p.columns; ++c) row.push_back(numberCell(p.at(r, c)));
        t.rows.push_back(std::move(row));
    }
    // Each criterion gets digits suited to its own values, so this runs only once all rows are in.
    for (int c = 0; c < p.columns; ++c) readableNumbers(t, static_cast<std::size_t>(c) + 2, 3);
    return t;
}

// Alternatives without a degree are left out, so a row's index does not tell the alternative's
// number; the first column does.
AnalysisTable degreeTable(const DecisionAnalysis& analysis) {
    AnalysisTable t;
    t.header = {"№"_cp, "Альтернатива"_cp, "Степень предпочтительности"_cp, "Ранг"_cp};
    for (const AlternativeSummary& s : analysis.summary) {
        if (!s.degree) continue;
        t.rows.push_back({integerCell(s.ordinal), textCell(trim(s.name)), numberCell(*s.degree),
                          integerCell(s.linguisticRank)});
    }
    readableNumbers(t, 2, 3);
    return t;
}

// ---- the model ---------------------------------------------------------------

AnalysisTableModel::AnalysisTableModel(AnalysisTable table, QObject* parent)
    : QAbstractTableModel(parent), table_(std::move(table)) {}

// The table must be replaced between the two reset calls: they make attached views and proxies
// drop indexes and counts that belong to the old rows and columns.
void AnalysisTableModel::setTable(AnalysisTable table) {
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

// Qt asks for the children of a cell by passing it as the parent. A flat table has none, hence 0
// for every valid parent, here and in columnCount.
int AnalysisTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int AnalysisTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.header.size());
}

// Returns null for an invalid index and for a column that this row does not reach, since a row may
// be shorter than the header; data() then answers with an empty value. The pointer lasts only
// until the table is replaced.
const AnalysisCell* AnalysisTableModel::cell(const QModelIndex& index) const {
    if (!index.isValid() || index.row() < 0 || index.column() < 0) return nullptr;
    const auto r = static_cast<std::size_t>(index.row());
    const auto c = static_cast<std::size_t>(index.column());
    if (r >= table_.rows.size() || c >= table_.rows[r].size()) return nullptr;
    return &table_.rows[r][c];
}

QVariant AnalysisTableModel::data(const QModelIndex& index, int role) const {
    const AnalysisCell* c = cell(index);
    if (!c) return {};
    switch (role) {
    case Qt::DisplayRole:
        // The approximation sign is added only here, so neither the stored text nor the exported
        // file contains it.
        return c->approximate ? QChar(0x2248) + toQString(c->text) : toQString(c->text);
    case Qt::ToolTipRole:
        // A number's tooltip gives every digit, which is how a shortened value can be read in
        // full.
        if (c->isNumber && c->number) return toQString(numberWithDigits(*c->number, std::nullopt));
        return toQString(c->full.empty() ? c->text : c->full);
    case Qt::UserRole:
        // The type of the answer matters: AnalysisSortModel recognises a number by its being a
        // double, so an integer variant here would be sorted as text.
        return c->number ? QVariant(*c->number) : QVariant(toQString(c->text));
    case Qt::BackgroundRole:
        return c->highlighted ? QVariant(QBrush(QColor(255, 214, 153))) : QVariant();
    case Qt::TextAlignmentRole:
        // Tests number, not isNumber, so cells that carry only a sort key are aligned right as
        // well.
        return c->number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

namespace {

// A long caption in two lines, broken at the blank nearest its middle, so
// that the column is no wider than its numbers need.
QString twoLines(QString caption) {
    constexpr qsizetype kLong = 14;
    if (caption.size() <= kLong) return caption;
    // "Ранг по степени" has 15 characters, so the middle is 7; of the blanks at 4 and 7 the second
    // is nearer, and the caption breaks after "по". On equal distance the left blank stays, the
    // comparison being strict.
    const qsizetype middle = caption.size() / 2;
    qsizetype best = -1;
    for (qsizetype k = 0; k < caption.size(); ++k)
        if (caption[k] == u' ' && (best < 0 || std::abs(k - middle) < std::abs(best - middle))) best = k;
    // A caption with no blank, or with its nearest one at the very start, is left in one line.
    if (best > 0) caption[best] = u'\n';
    return caption;
}

}  // namespace

// The column caption is broken in two lines only for display; the tooltip has it whole, followed
// by the column's tip if there is one. headerTips may be shorter than the header or empty, so its
// size is checked separately.
QVariant AnalysisTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || static_cast<std::size_t>(section) >= table_.header.size()) return {};
    const QString caption = toQString(table_.header[static_cast<std::size_t>(section)]);
    if (role == Qt::ToolTipRole && static_cast<std::size_t>(section) < table_.headerTips.size() &&
        !table_.headerTips[static_cast<std::size_t>(section)].empty())
        return caption + QLatin1Char('\n') + toQString(table_.headerTips[static_cast<std::size_t>(section)]);
    return role == Qt::DisplayRole ? twoLines(caption) : caption;
}

// Compares by value and falls back on the source row when the keys are equal, so different rows
// never tie and the result does not depend on how the view was sorted before.
bool AnalysisSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = sourceModel()->data(left, Qt::UserRole);
    const QVariant b = sourceModel()->data(right, Qt::UserRole);
    const bool aNumber = a.typeId() == QMetaType::Double;
    const bool bNumber = b.typeId() == QMetaType::Double;
    // Numbers come before text: ranks 1, 2, 3 precede the blank cells of unranked alternatives.
    // For a descending sort Qt swaps the arguments, which puts the text first.
    if (aNumber != bNumber) return aNumber;
    if (aNumber) {
        const double x = a.toDouble(), y = b.toDouble();
        // Not-a-number goes last, so that the order stays strict and weak.
        if (std::isnan(x) || std::isnan(y)) {
            if (std::isnan(x) != std::isnan(y)) return !std::isnan(x);
        } else if (x != y) {
            return x < y;
        }
        // Reached with equal numbers or with two values that are both not-a-number.
        return left.row() < right.row();
    }
    const int order = QString::localeAwareCompare(a.toString(), b.toString());
    if (order != 0) return order < 0;
    return left.row() < right.row();
}

// Builds the caption and value pairs that toCsv places above the header, so that an exported table
// tells the lists and settings it was computed with.
std::vector<std::vector<std::string>> analysisExportContext(const AnalysisSettings& s, const std::string& criteriaList,
                                                            const std::string& alternativesList) {
    // A plain literal, unlike the _cp ones around it, so it has to pass through toCp1251 below
    // before it joins them.
    const char* choice = s.choice == ConsideredChoice::Pareto ? "альтернативы входящие в множество Парето"
                         : s.choice == ConsideredChoice::ParetoAndAverage
                             ? "альтернативы входящие в множество Парето и средние альтернативы"
                             : "все альтернативы";
    return {
        {"Список критериев"_cp, criteriaList},
        {"Список альтернатив"_cp, alternativesList},
        {"Перевод в общую шкалу"_cp, conversionCaption(s.conversion)},
        {"Рассматриваются"_cp, toCp1251(choice)},
        {"Коэффициент Гурвица"_cp, s.coefficient ? floatToStr(*s.coefficient) : "не задан"_cp},
        {"Важность критериев"_cp, s.useImportance ? "учитывается"_cp : "не учитывается"_cp},
    };
}

}  // namespace qv

// The tables of the decision analysis window as plain rows of cells, a model
// that shows them in a view sorted by any column, and their CSV form.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <optional>
#include <string>
#include <vector>

#include "analysis/robustness.h"
#include "files/csv.h"

namespace qv {

struct AnalysisCell {
    std::string text;              // CP1251, as shown
    std::optional<double> number;  // set: the cell sorts by it
    bool highlighted = false;
    // The cell stands for its number: a file gets the number to its last
    // digit, the screen a readable form of it (see readableNumbers).
    bool isNumber = false;
    bool approximate = false;  // the shown number stands for its neighbour too: "≈" before it
    // The whole text where `text` is shortened for the screen (CP1251); the
    // tool tip and the files carry it. Empty: `text` is whole.
    std::string full;
};

struct AnalysisTable {
    std::vector<std::string> header;  // CP1251
    std::vector<std::string> headerTips;  // per column, where a caption needs more words (CP1251)
    std::vector<std::vector<AnalysisCell>> rows;
    // Exact and whole: numbers to their last digit, texts unshortened,
    // after the lines of `context` and an empty line. `order`: the rows in
    // the order shown (indices into `rows`); empty: as they are.
    CsvTable toCsv(const std::vector<std::vector<std::string>>& context = {},
                   const std::vector<int>& order = {}) const;
};

// Cell makers.
AnalysisCell textCell(std::string text);
AnalysisCell numberCell(double value);
AnalysisCell integerCell(long long value);

// The shown texts of a column of numbers (readableColumn): the fewest
// significant digits from `minimumDigits` up to six that tell neighbouring
// rows apart; where even six do not, the number is marked approximate.
void readableNumbers(AnalysisTable& table, std::size_t column, int minimumDigits);

// One row per alternative of the list: number, name, the Pareto sets,
// dominance, the Hurwicz estimate and rank, the degree and rank.
AnalysisTable summaryTable(const DecisionAnalysis& analysis);

// Conversion (rows) x method (columns): the optimal alternatives, the cells
// that disagree with the current conversion highlighted. A long list is
// shortened on the screen only.
AnalysisTable gridTable(const DecisionAnalysis& analysis);

// Interval of the coefficient -> optimal alternatives, one row per interval
// exactly as the table of the core gives it; the optimal alternatives first,
// the bounds after them.
AnalysisTable coefficientTable(const DecisionAnalysis& analysis);
// The same as a person reads it: one row per row of the folded table
// (change points that only rounding separates put together, tie points as
// one value), bounds readable on the screen and exact in the file, the
// notes saying what rounding adds.
AnalysisTable foldedCoefficientTable(const DecisionAnalysis& analysis);

// Per criterion: its importance, the importances that keep the optimum, the
// smallest change that alters it. Empty without the importance analysis.
AnalysisTable stabilityTable(const DecisionAnalysis& analysis);

// For a considered alternative (its position among the lines) that is not
// optimal now: per criterion, the nearest importance 0..100 at which a run,
// that importance alone changed, names it optimal, and the change; "нет"
// where none does (`wins`: importanceToWin for that position). Empty
// without the importance analysis.
AnalysisTable targetTable(const DecisionAnalysis& analysis, int position,
                          const std::vector<std::optional<ImportanceToWin>>& wins);

// Common-scale preferences of every alternative on every criterion (the
// current conversion), and the linguistic degrees of the considered ones.
AnalysisTable profileTable(const DecisionAnalysis& analysis);
AnalysisTable degreeTable(const DecisionAnalysis& analysis);

// The lines a saved table begins with: the two lists' file names (CP1251)
// and the settings the analysis was made with.
std::vector<std::vector<std::string>> analysisExportContext(const AnalysisSettings& settings,
                                                            const std::string& criteriaList,
                                                            const std::string& alternativesList);

// A table in a view: Qt::DisplayRole the text, Qt::UserRole the sort key
// (the number, else the text), Qt::BackgroundRole the highlight.
class AnalysisTableModel : public QAbstractTableModel {
public:
    explicit AnalysisTableModel(AnalysisTable table, QObject* parent = nullptr);

    void setTable(AnalysisTable table);
    const AnalysisTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const AnalysisCell* cell(const QModelIndex& index) const;
    AnalysisTable table_;
};

// Sorting: numbers by value, before texts; texts as the user's language
// orders them.
class AnalysisSortModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace qv

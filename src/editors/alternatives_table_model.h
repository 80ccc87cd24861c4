// The alternatives list as a table for Qt's views: one row per alternative, its
// name, then one column per criterion of the criteria list; a view of the list, never a copy.
//
// Rows are the alternatives in list order, or in the order of a sort of the
// view (the list itself never moves); the row header is the alternative's
// ordinal in the list. A last, empty row stands for a new alternative.
// A cell shows the value part of the alternative's value node for the
// criterion: the node whose criterion columns name it (as the consistency
// check matches them). Cells the check would refuse are marked: a value that
// is no number or no value of its criterion, and, in an alternative out of
// line with the criteria, a missing or misplaced value node; the name cell
// is marked for value nodes of criteria that are not in the list.
//
// The model follows both lists through their observers and keeps per row
// only what marking needs (which node serves which column, how many values
// are refused); everything shown is read from the node texts when asked.
#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/project.h"

namespace qv {

class AlternativesTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // What a cell is marked for (MarkRole).
    enum class Mark {
        None,
        NotANumber,      // a criterion without nominal values holds a non-number
        NoSuchValue,     // a nominal value that is not one of the criterion's
        Missing,         // the alternative has no value node for the criterion
        Misplaced,       // it has one, but not at the criterion's position
        ForeignValues,   // (name cell) value nodes of criteria not in the list
        ToFill,          // an empty value the user was sent to fill in
    };
    // Whether a value node is one of those still to fill in (the main
    // window's, after the check's offer to bring the list in line).
    std::function<bool(const Node*)> IsToFill;
    static constexpr int MarkRole = Qt::UserRole + 1;

    explicit AlternativesTableModel(Project& project, QObject* parent = nullptr);
    ~AlternativesTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // ---- rows and columns ---------------------------------------------------------
    std::size_t alternativeCount() const { return project_.alternatives.rootCount(); }
    std::size_t criterionCount() const { return criteria_.size(); }
    // The empty last row that stands for a new alternative.
    bool isNewRow(int row) const { return row == static_cast<int>(alternativeCount()); }
    // The alternative shown in a view row (0-based list position), or -1
    // for the new row and past it.
    int alternativeAt(int row) const;
    // The view row of an alternative's list position.
    int rowOf(std::size_t alternative) const;
    Node* alternativeNode(int row) const;
    // The value node shown in a cell (column 1.. for the criteria), or none.
    Node* valueNode(int row, int column) const;
    // The criterion of a column, or none for the name column.
    Node* criterionNode(int column) const;
    // The text a cell shows (CP1251): the name, or the value part with the
    // blanks that fill a nominal value's name dropped.
    std::string cellText(int row, int column) const;
    std::string headerText(int column) const;
    Mark markOf(int row, int column) const;
    // The view row whose cell in `column` holds the longest text (by
    // characters), -1 for none: what the column's width is fitted to.
    int longestRow(int column) const;
    // Why a cell is marked (CP1251), empty when it is not.
    std::string markReason(int row, int column) const;

    // ---- what the line under the table counts --------------------------------------
    // Values the consistency check refuses (not a number, no such value).
    std::size_t invalidValueCount() const;
    // Alternatives out of line with the criteria.
    std::size_t outOfLineCount() const;
    // Runs after any change of the counts above (possibly more often).
    std::function<void()> OnCountsChanged;

    // ---- sorting the view ------------------------------------------------------------
    // Sorts the rows by a column (numbers as numbers, texts alphabetically,
    // empty cells last); column -1 returns to list order. The list is not
    // touched. The rows the view keeps track of follow their alternatives.
    void sortBy(int column, Qt::SortOrder order);
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // ---- many changes at once ----------------------------------------------------------
    // Between these the lists' changes are not followed one by one: the
    // table is laid out anew once at the end (a paste of thousands of values).
    void beginBatch();
    void endBatch();

private:
    class Watch;
    struct CriterionInfo {
        std::string key;   // the first 45 columns of the criterion's text
        std::string name;  // its name, trimmed
        bool nominal = false;
        std::vector<std::string> values;  // first 45 columns of each nominal value
    };
    struct RowInfo {
        bool inLine = true;
        std::vector<int> nodeOf;  // out of line: the child serving each column, -1 none
        int foreign = 0;          // children serving no column
        int invalid = 0;
    };

    // The lists tell of their changes.
    void criteriaChanged();
    void alternativesStructureAboutToChange(Node* parent, bool rowsInserted, std::size_t row, bool rowsRemoved);
    void alternativesStructureChanged();
    void alternativeChanged(const Node* alternative);
    void alternativesAboutToReset();
    void alternativesReset();

    void rebuildCriteria();
    void ensureRows() const;
    RowInfo computeRow(const Node* alternative) const;
    Mark valueMark(const CriterionInfo& criterion, const Node* node) const;
    void recountAll() const;
    void resort();
    void countsChanged();

    Project& project_;
    std::unique_ptr<Watch> criteriaWatch_;
    std::unique_ptr<Watch> alternativesWatch_;
    std::vector<CriterionInfo> criteria_;
    std::unordered_map<std::string, int> columnOfKey_;  // first criterion of each key

    mutable std::vector<RowInfo> rows_;
    mutable bool rowsStale_ = true;
    mutable std::size_t invalid_ = 0;
    mutable std::size_t outOfLine_ = 0;

    // View row -> list position and back; both empty in list order.
    std::vector<int> order_;
    std::vector<int> rowOfAlternative_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

    // A change announced by the list, to be finished when it is done.
    enum class Pending { None, InsertRow, RemoveRow, Reset, RowOnly };
    Pending pending_ = Pending::None;
    const Node* pendingAlternative_ = nullptr;
    std::size_t pendingRow_ = 0;

    int batch_ = 0;
    int frozenRows_ = 0;  // what the view is told while a batch runs
    int frozenColumns_ = 0;
};

}  // namespace qv

// The table model of the alternatives list: cells read from the node texts,
// marks as the consistency check would judge them, sorting of the view only.
#include "editors/alternatives_table_model.h"

#include <QBrush>
#include <QCollator>
#include <QColor>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>

#include "model/layout.h"
#include "model/valuenode.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

constexpr std::size_t kKeyStart = 10;  // "Критерий: "

// Returns a view into the node's text, valid while that text is unchanged. The key keeps its
// trailing blanks, to be compared with keys cut to the same width from the criteria. A text no
// longer than the prefix gives an empty key.
std::string_view keyOf(const std::string& valueNodeText) {
    if (valueNodeText.size() <= kKeyStart) return {};
    return std::string_view(valueNodeText).substr(kKeyStart, layout::kNameWidth);
}

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A number field read without failing: none for a text that is no integer.
std::optional<int> numberField(const std::string& text, std::size_t column) {
    // The field is three characters wide and trimmed before reading, so "12 " gives 12.
    const std::string field = trim(leftChars(fromColumn(text, column), 3));
    if (const auto v = tryStrToInt(field)) return *v;
    return std::nullopt;
}

}  // namespace

// Hears one list's changes and hands them to the model.
class AlternativesTableModel::Watch : public TreeObserver {
public:
    // The observer signs on here and off in the destructor, so the tree has to outlive it. For the
    // criteria the calls before a change are ignored, as criteriaChanged opens and closes its
    // reset itself; for the alternatives each call before a change prepares the one after it.
    Watch(AlternativesTableModel& model, Tree& tree, bool criteria) : model_(model), tree_(tree), criteria_(criteria) {
        tree_.addObserver(this);
    }
    ~Watch() override { tree_.removeObserver(this); }

    // A null parent means a new alternative at that row; otherwise a node is added below an
    // alternative and its parent is passed on.
    void beforeInsert(Node* parent, std::size_t row) override {
        if (!criteria_) model_.alternativesStructureAboutToChange(parent, true, row, false);
    }
    void afterInsert() override { done(); }
    // What the model needs is taken while the node is still in the tree. A node below an
    // alternative is passed itself, to be traced up to its alternative; for an alternative its row
    // is passed and the node is null.
    void beforeRemove(Node* node) override {
        if (!criteria_) model_.alternativesStructureAboutToChange(node->parent() ? node : nullptr, false,
                                                                  node->parent() ? 0 : node->index(), true);
    }
    void afterRemove() override { done(); }
    void textChanged(Node* node) override {
        if (criteria_) {
            model_.criteriaChanged();
            return;
        }
        // The changed text may be a value's; the model works by whole rows, so the climb ends at
        // the alternative.
        Node* alternative = node;
        while (alternative->parent()) alternative = alternative->parent();
        model_.alternativeChanged(alternative);
    }
    void beforeReset() override {
        if (!criteria_) model_.alternativesAboutToReset();
    }
    void afterReset() override {
        if (criteria_)
            model_.criteriaChanged();
        else
            model_.alternativesReset();
    }
    // Reordering the children of one node concerns a single row. Reordering the alternatives
    // themselves moves many rows at once and is handled as a full reset.
    void beforeRearrange(Node* parent) override {
        if (criteria_) return;
        if (parent)
            model_.alternativesStructureAboutToChange(parent, false, 0, false);
        else
            model_.alternativesAboutToReset();
    }
    void afterRearrange(Node* parent) override {
        if (criteria_)
            model_.criteriaChanged();
        else if (parent)
            model_.alternativesStructureChanged();
        else
            model_.alternativesReset();
    }

private:
    // The calls after an insert or a removal carry no details; the model finds them in what it
    // noted as pending before the change.
    void done() {
        if (criteria_)
            model_.criteriaChanged();
        else
            model_.alternativesStructureChanged();
    }
    AlternativesTableModel& model_;
    Tree& tree_;
    bool criteria_;
};

// The criteria are read before the observers are attached, since the columns and the meaning of
// each cell rest on them.
AlternativesTableModel::AlternativesTableModel(Project& project, QObject* parent)
    : QAbstractTableModel(parent), project_(project) {
    rebuildCriteria();
    criteriaWatch_ = std::make_unique<Watch>(*this, project_.criteria, true);
    alternativesWatch_ = std::make_unique<Watch>(*this, project_.alternatives, false);
}

// Defined here rather than in the class because the unique_ptr members can destroy a Watch just
// where its full definition is known.
AlternativesTableModel::~AlternativesTableModel() = default;

// ---- shape ------------------------------------------------------------------------------------

int AlternativesTableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent gives 0. The extra row at the end is the one for a
    // new alternative.
    if (parent.isValid()) return 0;
    // Inside a batch the list changes write by write, so its current length is not used.
    if (batch_ > 0) return frozenRows_;
    return static_cast<int>(alternativeCount()) + 1;
}

int AlternativesTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (batch_ > 0) return frozenColumns_;
    return static_cast<int>(criteria_.size()) + 1;
}

// Turns a row of the view into an index in the list. An empty order_ means the view is in list
// order. The new row, and a row the order does not cover, give -1.
int AlternativesTableModel::alternativeAt(int row) const {
    if (row < 0 || row >= static_cast<int>(alternativeCount())) return -1;
    if (order_.empty()) return row;
    return row < static_cast<int>(order_.size()) ? order_[static_cast<std::size_t>(row)] : -1;
}

// The inverse of alternativeAt, from list index to view row. With no sorting the index is the row.
int AlternativesTableModel::rowOf(std::size_t alternative) const {
    if (rowOfAlternative_.empty() || alternative >= rowOfAlternative_.size()) return static_cast<int>(alternative);
    return rowOfAlternative_[alternative];
}

Node* AlternativesTableModel::alternativeNode(int row) const {
    const int a = alternativeAt(row);
    return a < 0 ? nullptr : project_.alternatives.root(static_cast<std::size_t>(a));
}

Node* AlternativesTableModel::criterionNode(int column) const {
    if (column < 1 || static_cast<std::size_t>(column) > project_.criteria.rootCount()) return nullptr;
    return project_.criteria.root(static_cast<std::size_t>(column - 1));
}

// Null for the new row, for the column of names and for a criterion the alternative has no value
// of.
Node* AlternativesTableModel::valueNode(int row, int column) const {
    Node* alternative = alternativeNode(row);
    if (!alternative || column < 1 || static_cast<std::size_t>(column) > criteria_.size()) return nullptr;
    ensureRows();
    const auto j = static_cast<std::size_t>(column - 1);
    // rows_ is kept in list order, not view order, so sorting does not touch it. For a row in line
    // the child's place is the criterion's and nodeOf is empty, hence the test of inLine before
    // nodeOf is read.
    const RowInfo& info = rows_[alternative->index()];
    if (info.inLine) return j < alternative->childCount() ? alternative->child(j) : nullptr;
    const int k = info.nodeOf[j];
    return k < 0 ? nullptr : alternative->child(static_cast<std::size_t>(k));
}

// ---- what a cell shows ---------------------------------------------------------------------------

std::string AlternativesTableModel::cellText(int row, int column) const {
    Node* alternative = alternativeNode(row);
    if (!alternative) return {};
    if (column == 0) return alternative->text();
    const Node* node = valueNode(row, column);
    if (!node) return {};
    std::string value = valueNodeValue(node->text());
    // Values of a nominal criterion can carry padding blanks from their fixed width; they are cut
    // for display, while valueMark compares the stored text with them.
    if (criteria_[static_cast<std::size_t>(column - 1)].nominal) value = withoutTrailingBlanks(std::move(value));
    return value;
}

std::string AlternativesTableModel::headerText(int column) const {
    if (column == 0) return "Альтернатива"_cp;
    if (column < 1 || static_cast<std::size_t>(column) > criteria_.size()) return {};
    return criteria_[static_cast<std::size_t>(column - 1)].name;
}

AlternativesTableModel::Mark AlternativesTableModel::valueMark(const CriterionInfo& criterion, const Node* node) const {
    const std::string& text = node->text();
    if (text.size() < layout::kValueColumn) return Mark::None;  // no value yet, or an empty one
    // Columns count from 1 and offsets from 0, hence the minus one. The length test before it
    // keeps substr within the text.
    const std::string_view value = std::string_view(text).substr(layout::kValueColumn - 1);
    if (criterion.nominal) {
        // The names in criterion.values were cut to the same width without trimming, so both sides
        // must keep their blanks for equal names to match.
        const std::string_view part = value.substr(0, layout::kNameWidth);
        for (const std::string& name : criterion.values)
            if (name == part) return Mark::None;
        return Mark::NoSuchValue;
    }
    return tryStrToFloat(trim(value)) ? Mark::None : Mark::NotANumber;
}

AlternativesTableModel::Mark AlternativesTableModel::markOf(int row, int column) const {
    Node* alternative = alternativeNode(row);
    if (!alternative) return Mark::None;
    // The order below is the order of precedence, as a cell shows one mark: a missing node, then a
    // value that does not fit, then a value in the wrong place, then one still to be filled.
    ensureRows();
    const RowInfo& info = rows_[alternative->index()];
    if (column == 0) return info.foreign > 0 ? Mark::ForeignValues : Mark::None;
    if (column < 1 || static_cast<std::size_t>(column) > criteria_.size()) return Mark::None;
    const auto j = static_cast<std::size_t>(column - 1);
    const Node* node = valueNode(row, column);
    if (!node) return Mark::Missing;
    const Mark value = valueMark(criteria_[j], node);
    if (value != Mark::None) return value;
    // The node for column j + 1 should be child j. If the third criterion (j = 2) finds its value
    // in child 4, the cell is misplaced. A row in line has passed this test already and has no
    // nodeOf.
    if (!info.inLine && info.nodeOf[j] != static_cast<int>(j)) return Mark::Misplaced;
    if (IsToFill && IsToFill(node)) return Mark::ToFill;
    return Mark::None;
}

std::string AlternativesTableModel::markReason(int row, int column) const {
    // The cases for unfit values may use the node without a null test, because markOf gives those
    // marks after it has found one.
    switch (markOf(row, column)) {
    case Mark::None:
        return {};
    case Mark::NotANumber:
        // The words the value field uses when it is left with such a text.
        return "'" + valueNodeValue(valueNode(row, column)->text()) + "' не является допустимым значением критерия"_cp;
    case Mark::NoSuchValue:
        return "'" + cellText(row, column) + "' не является значением критерия «"_cp + headerText(column) + "»"_cp;
    case Mark::Missing:
        return "У альтернативы нет значения этого критерия: «Согласовать со списком критериев» добавит его"_cp;
    case Mark::Misplaced:
        return "Значение этого критерия стоит у альтернативы не на месте критерия: «Согласовать со списком критериев» "
               "переставит его"_cp;
    case Mark::ForeignValues:
        return "У альтернативы есть значения критериев, которых нет в списке критериев: «Согласовать со списком "
               "критериев» удалит их"_cp;
    case Mark::ToFill:
        return "Значение добавлено при согласовании со списком критериев и ещё не заполнено"_cp;
    }
    return {};
}

QVariant AlternativesTableModel::data(const QModelIndex& index, int role) const {
    // During a batch nothing is shown: the list is half changed and the row data may be out of
    // date.
    if (batch_ > 0 || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const int row = index.row(), column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return toQString(cellText(row, column));
    case Qt::ToolTipRole: {
        const std::string reason = markReason(row, column);
        return reason.empty() ? QVariant() : QVariant(toQString(reason));
    }
    case Qt::BackgroundRole:
        // Red is for values that do not fit their criterion; the marks about missing, foreign,
        // misplaced or unfilled values share the yellow.
        switch (markOf(row, column)) {
        case Mark::None:
            return {};
        case Mark::NotANumber:
        case Mark::NoSuchValue:
            return QBrush(QColor(255, 200, 200));
        default:
            return QBrush(QColor(255, 232, 170));
        }
    case MarkRole:
        return static_cast<int>(markOf(row, column));
    default:
        return {};
    }
}

QVariant AlternativesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole) return {};
        // The number is the alternative's place in the list, not in the view: in a sorted table
        // the top row reads 5 if it shows list index 4.
        const int a = alternativeAt(section);
        if (a >= 0) return a + 1;
        return isNewRow(section) ? QVariant(QStringLiteral("*")) : QVariant();
    }
    if (section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return toQString(headerText(section));
    if (role != Qt::ToolTipRole || section == 0) return {};
    const Node* criterion = criterionNode(section);
    if (!criterion) return {};
    std::string tip;
    // A criterion with children is nominal and its tip lists its values, with the preference where
    // the field reads as a number. One without children shows its distribution function instead.
    if (criterion->childCount() > 0) {
        tip = "Значения критерия и их предпочтения:"_cp;
        for (std::size_t k = 0; k < criterion->childCount(); ++k) {
            const std::string& text = criterion->child(k)->text();
            tip += "\n" + trim(leftChars(text, layout::kNameWidth));
            if (const auto p = numberField(text, layout::kPreferenceColumn); p && text.size() > layout::kNameWidth)
                tip += " — "_cp + intToStr(*p);
        }
    } else if (criterion->text().size() > layout::kFunctionBase) {
        tip = "Функция распределения степени предпочтения: "_cp + fromColumn(criterion->text(), layout::kFunctionBase + 2);
    } else {
        tip = "Функция распределения степени предпочтения не указана"_cp;
    }
    return toQString(tip);
}

Qt::ItemFlags AlternativesTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// Returns the view row with the longest text in the column, or -1 when all are empty. Lengths are
// taken from the node texts without building cell strings; on a tie the earlier alternative in the
// list wins.
int AlternativesTableModel::longestRow(int column) const {
    const Tree& list = project_.alternatives;
    std::size_t longest = 0;
    int found = -1;
    const bool nominal = column > 0 && static_cast<std::size_t>(column) <= criteria_.size() &&
                         criteria_[static_cast<std::size_t>(column - 1)].nominal;
    for (std::size_t a = 0; a < list.rootCount(); ++a) {
        const int row = rowOf(a);
        std::size_t length = 0;
        if (column == 0) {
            length = list.root(a)->text().size();
        } else if (const Node* node = valueNode(row, column)) {
            const std::string& text = node->text();
            if (text.size() >= layout::kValueColumn) {
                length = text.size() - (layout::kValueColumn - 1);
                if (nominal) {
                    // Padding is not counted. If values began at column 21 (offset 20), a last
                    // non-blank at offset 24 would give 24 - 19 = 5 characters. A last non-blank
                    // before the value is ruled out first, since the unsigned subtraction would
                    // wrap round.
                    const std::size_t last = text.find_last_not_of(' ');
                    length = last == std::string::npos || last < layout::kValueColumn - 1 ? 0
                                                                                       : last - (layout::kValueColumn - 2);
                }
            }
        }
        if (length > longest) {
            longest = length;
            found = row;
        }
    }
    return found;
}

// ---- rows known for marking -------------------------------------------------------------------------

void AlternativesTableModel::rebuildCriteria() {
    // criteria_ and columnOfKey_ are copies of what the checks need, so they have to be rebuilt
    // together after every change of the criteria. Row data worked out from the old copy is void
    // from then on.
    criteria_.clear();
    columnOfKey_.clear();
    const Tree& list = project_.criteria;
    for (std::size_t i = 0; i < list.rootCount(); ++i) {
        const Node* c = list.root(i);
        CriterionInfo info;
        // The key keeps its blanks, as value nodes are matched by it at full width; the trimmed
        // name is for headers and messages.
        info.key = leftChars(c->text(), layout::kNameWidth);
        info.name = trim(info.key);
        info.nominal = c->childCount() > 0;
        for (std::size_t k = 0; k < c->childCount(); ++k)
            info.values.push_back(leftChars(c->child(k)->text(), layout::kNameWidth));
        // emplace keeps the first entry, so of two criteria with the same key the map knows the
        // earlier column. It must run before info is moved from below.
        columnOfKey_.emplace(info.key, static_cast<int>(i));
        criteria_.push_back(std::move(info));
    }
}

// Two ways through: a row in line needs no map of its children and leaves nodeOf empty; any other
// row gets one. For criteria A, B, C and children B, A, X the map is 1, 0, -1 and one child is
// foreign.
AlternativesTableModel::RowInfo AlternativesTableModel::computeRow(const Node* alternative) const {
    RowInfo info;
    const std::size_t n = criteria_.size();
    const std::size_t children = alternative->childCount();
    info.inLine = children == n;
    for (std::size_t k = 0; k < children && info.inLine; ++k) {
        const std::string_view key = keyOf(alternative->child(k)->text());
        // A row is in line when it has as many children as there are criteria and each child
        // carries the key of its own position. The at() below finds each key, since
        // rebuildCriteria entered them all.
        if (key != criteria_[k].key) info.inLine = false;
        else if (columnOfKey_.at(criteria_[k].key) != static_cast<int>(k)) info.inLine = false;  // a name twice
    }
    if (info.inLine) {
        for (std::size_t k = 0; k < n; ++k)
            if (valueMark(criteria_[k], alternative->child(k)) != Mark::None) ++info.invalid;
        return info;
    }
    info.nodeOf.assign(n, -1);
    for (std::size_t k = 0; k < children; ++k) {
        const auto found = columnOfKey_.find(std::string(keyOf(alternative->child(k)->text())));
        // A child counts as foreign when no criterion has its key, and also when an earlier child
        // already holds that criterion's place. Foreign children are left out of the count of
        // invalid values.
        if (found == columnOfKey_.end() || info.nodeOf[static_cast<std::size_t>(found->second)] >= 0) {
            ++info.foreign;
            continue;
        }
        info.nodeOf[static_cast<std::size_t>(found->second)] = static_cast<int>(k);
        if (valueMark(criteria_[static_cast<std::size_t>(found->second)], alternative->child(k)) != Mark::None)
            ++info.invalid;
    }
    return info;
}

void AlternativesTableModel::ensureRows() const {
    // Changes that affect many rows just set rowsStale_; the recount waits until a mark, a value
    // node or a total is asked for. Whatever reads rows_ by index has to call this first.
    if (!rowsStale_) return;
    recountAll();
}

void AlternativesTableModel::recountAll() const {
    const Tree& list = project_.alternatives;
    rows_.clear();
    rows_.reserve(list.rootCount());
    // The totals are the sums over rows_. The handlers for a single row adjust them by
    // differences, which holds as long as rows_ and the totals change together.
    invalid_ = outOfLine_ = 0;
    for (std::size_t a = 0; a < list.rootCount(); ++a) {
        rows_.push_back(computeRow(list.root(a)));
        invalid_ += static_cast<std::size_t>(rows_.back().invalid);
        outOfLine_ += rows_.back().inLine ? 0 : 1;
    }
    rowsStale_ = false;
}

std::size_t AlternativesTableModel::invalidValueCount() const {
    ensureRows();
    return invalid_;
}

std::size_t AlternativesTableModel::outOfLineCount() const {
    ensureRows();
    return outOfLine_;
}

void AlternativesTableModel::countsChanged() {
    if (OnCountsChanged) OnCountsChanged();
}

// ---- following the lists -------------------------------------------------------------------------------

void AlternativesTableModel::criteriaChanged() {
    // A change to the criteria can alter the columns and the marks of every row, so the whole
    // table is reset.
    if (batch_ > 0) return;
    beginResetModel();
    rebuildCriteria();
    // This must be set before resort(), which reads cells through rows_; the old maps were made
    // for the former set of criteria.
    rowsStale_ = true;
    // Sorting by a column that is gone falls back to list order; resort() would otherwise index
    // past the end of criteria_.
    if (sortColumn_ > static_cast<int>(criteria_.size())) sortColumn_ = -1;
    resort();
    endResetModel();
    countsChanged();
}

// Called before the list changes, it notes in pending_ how alternativesStructureChanged is to
// finish and makes the matching begin call to Qt. The two must come in pairs, with pending_ as the
// link between them.
void AlternativesTableModel::alternativesStructureAboutToChange(Node* node, bool inserting, std::size_t row,
                                                                bool removing) {
    if (batch_ > 0) return;
    if (node) {
        // A value node comes or goes (or its alternative's children are
        // rearranged): only that row changes.
        pending_ = Pending::RowOnly;
        const Node* alternative = node;
        while (alternative->parent()) alternative = alternative->parent();
        // The alternative is kept rather than the node, because on a removal the node is gone by
        // the time the change is finished.
        pendingAlternative_ = alternative;
        return;
    }
    // In a sorted view the list row is not the view row, and a new alternative's place depends on
    // its sort key, so no single row can be announced.
    if (!order_.empty()) {
        // A sorted view is laid out anew, sorted again.
        pending_ = Pending::Reset;
        beginResetModel();
        return;
    }
    // In list order the list row and the view row are the same, so the row can be announced as it
    // stands. Qt wants the begin call before the change, and rowCount follows the list at once.
    pendingRow_ = row;
    if (inserting) {
        pending_ = Pending::InsertRow;
        beginInsertRows({}, static_cast<int>(row), static_cast<int>(row));
    } else if (removing) {
        pending_ = Pending::RemoveRow;
        beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
    }
}

void AlternativesTableModel::alternativesStructureChanged() {
    if (batch_ > 0) return;
    // The note is taken and cleared first, so that it cannot serve a second time.
    const Pending pending = pending_;
    pending_ = Pending::None;
    const Tree& list = project_.alternatives;
    switch (pending) {
    case Pending::None:
        return;
    case Pending::RowOnly:
        alternativeChanged(pendingAlternative_);
        return;
    case Pending::InsertRow:
        // With a recount already due, rows_ is left alone, as it will be built anew. Otherwise the
        // row is put in and the totals raised before endInsertRows, after which views may ask for
        // its marks.
        if (!rowsStale_) {
            const Node* added = list.root(pendingRow_);
            RowInfo info = computeRow(added);
            invalid_ += static_cast<std::size_t>(info.invalid);
            outOfLine_ += info.inLine ? 0 : 1;
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(pendingRow_), std::move(info));
        }
        endInsertRows();
        break;
    case Pending::RemoveRow:
        if (!rowsStale_) {
            // The totals are lowered before the erase, because gone refers to the element that is
            // about to be removed.
            const RowInfo& gone = rows_[pendingRow_];
            invalid_ -= static_cast<std::size_t>(gone.invalid);
            outOfLine_ -= gone.inLine ? 0 : 1;
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(pendingRow_));
        }
        endRemoveRows();
        break;
    case Pending::Reset:
        rowsStale_ = true;
        resort();
        endResetModel();
        break;
    }
    countsChanged();
}

// Works the one row out again and corrects the totals by the difference: 7 invalid values, with 2
// in this row before and 1 now, become 6. The row keeps its place in a sorted view, even if the
// changed value is the one sorted by.
void AlternativesTableModel::alternativeChanged(const Node* alternative) {
    if (batch_ > 0 || !alternative) return;
    const std::size_t a = alternative->index();
    if (!rowsStale_ && a < rows_.size()) {
        RowInfo info = computeRow(alternative);
        invalid_ = invalid_ - static_cast<std::size_t>(rows_[a].invalid) + static_cast<std::size_t>(info.invalid);
        outOfLine_ = outOfLine_ - (rows_[a].inLine ? 0 : 1) + (info.inLine ? 0 : 1);
        rows_[a] = std::move(info);
    }
    const int row = rowOf(a);
    // The whole row is reported, since one node can affect several cells: a changed key may alter
    // the mark on the name as well as that of a value.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    countsChanged();
}

void AlternativesTableModel::alternativesAboutToReset() {
    if (batch_ > 0) return;
    // Opens a reset that alternativesReset closes; between the two the list may change in any way.
    pending_ = Pending::Reset;
    beginResetModel();
}

void AlternativesTableModel::alternativesReset() {
    if (batch_ > 0) return;
    pending_ = Pending::None;
    // Set before resort(), which would otherwise read cells through row data of the former list.
    rowsStale_ = true;
    resort();
    endResetModel();
    countsChanged();
}

void AlternativesTableModel::beginBatch() {
    // Batches nest by count, and the outermost call alone opens the reset. Until it is closed, the
    // handlers for changes in either list return at once, so no second reset or row change is
    // announced inside it.
    if (batch_++ > 0) return;
    frozenRows_ = rowCount();
    frozenColumns_ = columnCount();
    batch_ = 0;  // the reset is announced with the shape the view knows
    beginResetModel();
    batch_ = 1;
}

void AlternativesTableModel::endBatch() {
    // A call without an open batch does nothing, and an inner one lowers the count. The last one
    // rebuilds criteria, row data and order from the lists, because the changes made meanwhile
    // were not followed one by one.
    if (batch_ == 0 || --batch_ > 0) return;
    rebuildCriteria();
    rowsStale_ = true;
    pending_ = Pending::None;
    resort();
    endResetModel();
    countsChanged();
}

// ---- sorting --------------------------------------------------------------------------------------------

void AlternativesTableModel::resort() {
    // With both maps empty, alternativeAt and rowOf fall back to list order, which is what a sort
    // column below 0 means.
    order_.clear();
    rowOfAlternative_.clear();
    if (sortColumn_ < 0) return;
    const std::size_t n = alternativeCount();
    // Numbers first (as numbers), then texts (alphabetically), then empty cells.
    struct Key {
        int group = 2;
        double number = 0.0;
    };
    std::vector<Key> keys(n);
    std::vector<QCollatorSortKey> texts;
    texts.reserve(n);
    QCollator collator{QLocale()};
    // Numeric mode compares digits inside texts by their value, so "A2" comes before "A10".
    collator.setNumericMode(true);
    // Names and nominal values are compared as texts even when they look like numbers.
    const bool numeric = sortColumn_ > 0 && !criteria_[static_cast<std::size_t>(sortColumn_ - 1)].nominal;
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0);
    // cellText takes a view row, so both maps must be in list order here for row a to be
    // alternative a.
    rowOfAlternative_ = order_;  // list order while the keys are read
    for (std::size_t a = 0; a < n; ++a) {
        const std::string text = cellText(static_cast<int>(a), sortColumn_);
        const std::string shown = trim(text);
        std::optional<double> number;
        if (numeric && !shown.empty()) number = tryStrToFloat(shown);
        if (number) {
            keys[a] = {0, *number};
        } else if (!shown.empty()) {
            keys[a].group = 1;
        }
        // Each alternative gets a key, an empty one for numbers and empty cells, so that texts can
        // be indexed like keys.
        texts.push_back(collator.sortKey(keys[a].group == 1 ? toQString(text) : QString()));
    }
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    // Groups are compared before the direction is looked at, so empty cells stay last either way:
    // 10, empty, "abc", 9 sorts to 9, 10, "abc", empty and descending to 10, 9, "abc", empty. The
    // stable sort keeps equal cells in list order.
    std::stable_sort(order_.begin(), order_.end(), [&](int x, int y) {
        const Key& kx = keys[static_cast<std::size_t>(x)];
        const Key& ky = keys[static_cast<std::size_t>(y)];
        if (kx.group != ky.group) return kx.group < ky.group;
        if (kx.group == 2) return false;
        if (kx.group == 0) return descending ? ky.number < kx.number : kx.number < ky.number;
        const int c = texts[static_cast<std::size_t>(x)].compare(texts[static_cast<std::size_t>(y)]);
        return descending ? c > 0 : c < 0;
    });
    // Builds the inverse map: an order of 2, 0, 1 puts alternative 0 in row 1, alternative 1 in
    // row 2 and alternative 2 in row 0.
    for (std::size_t r = 0; r < n; ++r) rowOfAlternative_[static_cast<std::size_t>(order_[r])] = static_cast<int>(r);
}

void AlternativesTableModel::sortBy(int column, Qt::SortOrder order) {
    // A column past the end counts as no sorting, as -1 does.
    if (column >= columnCount()) column = -1;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> alternatives;
    alternatives.reserve(static_cast<std::size_t>(before.size()));
    // The alternatives behind the views' persistent indexes, such as the current cell and the
    // selection, are noted while the old order still holds; after resort() their rows could not be
    // traced back.
    for (const QModelIndex& i : before) alternatives.push_back(alternativeAt(i.row()));
    sortColumn_ = column;
    sortOrder_ = order;
    ensureRows();
    resort();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int a = alternatives[static_cast<std::size_t>(k)];
        // An index on the new row has no alternative and keeps its row, as that row stays last in
        // any order.
        const int row = a >= 0 ? rowOf(static_cast<std::size_t>(a)) : before[k].row();
        after.push_back(index(row, before[k].column()));
    }
    // Moves the persistent indexes to the new rows, so the selection and the current cell stay
    // with their alternatives. It has to lie between the two layout signals.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace qv

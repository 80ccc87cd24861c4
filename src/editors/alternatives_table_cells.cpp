// What the alternatives table writes into the list: a cell typed or
// emptied, a row added, rows removed, each as the tree's editors write them
// and each one undo step.
#include "editors/alternatives_table_view.h"

#include <algorithm>

#include "editors/alternatives_table_model.h"
#include "editors/editing.h"
#include "model/cell_input.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "platform/boxes.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// Carries edits made in the table over to the alternatives list. commitCell takes one typed cell
// and tells apart the name column, the row for a new alternative and a value already in the list,
// while the other functions add a row or act on the selection. Text that equals what is stored
// changes nothing and opens no undo step. Value writes open a step, write the nodes and then call
// AlternativesChanged; adding, renaming and removing go through the form's own functions.
// Functions that start from the selection or add a row call finishEditing before anything else.
const char* const kViewKey = "alternatives/view";

// The same cut that the value field's arrows and completer use, so a nominal value is spelled
// alike wherever it was chosen.
std::string first45(const Node* node) { return leftChars(node->text(), layout::kNameWidth); }


}  // namespace

// ---- writing cells ----------------------------------------------------------------------------------------

bool AlternativesTable::commitCell(int row, int column, const std::string& typed) {
    // The result says whether the cell took the text: false for a cell outside the table, a
    // refused value or a rename that did not go through, true also when there was nothing to
    // change.
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= model_->columnCount()) return false;
    Tree& list = form_.project.alternatives;
    const bool newRow = model_->isNewRow(row);
    Node* alternative = model_->alternativeNode(row);
    if (column == 0) {
        if (newRow) {
            if (typed.empty()) return true;
            Node* added = form_.AddAlternative(typed);
            focusCell(added);
            return true;
        }
        if (typed == alternative->text()) return true;
        // The tree's rename, with its question about a name another alternative has.
        form_.RenameNode(list, alternative, typed);
        focusCell(alternative);
        // The name is read back from the node, because the rename may end without storing what was
        // typed.
        return alternative->text() == typed;
    }

    const Node* criterion = model_->criterionNode(column);
    if (!criterion) return false;
    std::string value = typed;
    if (criterion->childCount() > 0 && !trim(typed).empty()) {
        // As the value field takes a typed nominal value: written as the arrows write it.
        const Node* named = typedNominalValue(*criterion, typed);
        if (!named) {
            showMessage(noSuchValueMessage(typed, *criterion));
            return false;
        }
        value = first45(named);
    } else if (criterion->childCount() > 0) {
        // Blanks alone in a nominal column count as emptying the cell. A column without nominal
        // values keeps the text as typed, apart from the cut below.
        value.clear();
    }
    value = leftChars(value, layout::kNameWidth);

    if (newRow) {
        // An empty value in the new row adds nothing, so passing through that row leaves no
        // unnamed alternative behind.
        if (value.empty()) return true;
        // Opened before the alternative is added, so that the new row and its first value are
        // undone together.
        const auto step = editing::command(form_);
        Node* added = form_.AddAlternative("");
        // Column 0 holds the name, so column 3 is child 2. This relies on the new alternative
        // having its value nodes in the order of the columns.
        Node* node = added->child(static_cast<std::size_t>(column - 1));
        editing::write(list, node, withValue(node->text(), value));
        form_.AlternativesChanged();
        focusCell(node);
        showCellContext(grid_->currentIndex());
        return true;
    }
    Node* node = model_->valueNode(row, column);
    if (!node) {
        showMessage("У альтернативы «"_cp + alternative->text() +
                    "» нет значения критерия «"_cp + model_->headerText(column) +
                    "».\nСписок альтернатив не подходит к списку критериев: нажмите «Согласовать со списком критериев»."_cp);
        return false;
    }
    // The value the node holds already is no change, as in the value field.
    if (valueNodeValue(node->text()) != value) {
        const auto step = editing::command(form_);
        editing::write(list, node, withValue(node->text(), value));
        form_.AlternativesChanged();
    }
    focusCell(node);
    showCellContext(grid_->currentIndex());
    return true;
}

void AlternativesTable::addRow() {
    finishEditing();
    Node* added = form_.AddAlternative("");
    focusCell(added);
}

std::vector<int> AlternativesTable::selectedRows() const {
    std::vector<int> rows;
    const QItemSelection selection = grid_->selectionModel()->selection();
    // Blocks selected in different columns can cover the same rows: rows 2 to 4 and 3 to 5 give 2,
    // 3, 4, 3, 4, 5, which sorting and then unique reduce to 2, 3, 4, 5. The sort must come first,
    // as unique drops only neighbouring duplicates.
    for (const QItemSelectionRange& range : selection)
        for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
    if (rows.empty() && grid_->currentIndex().isValid()) rows.push_back(grid_->currentIndex().row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void AlternativesTable::removeSelectedRows() {
    finishEditing();
    // The nodes are collected before any is removed, since row numbers would shift with the
    // removal. Rows without an alternative are passed over.
    std::vector<Node*> gone;
    for (int row : selectedRows())
        if (Node* a = model_->alternativeNode(row)) gone.push_back(a);
    if (gone.empty()) {
        form_.SetContextLine(form_.StatusBar2,
                             "Редактирование списка альтернатив: Удаление выделенной альтернативы: Альтернатива не определена"_cp);
        return;
    }
    // The position is read before the removal changes the table; with no current cell the column
    // would be -1, so it is raised to 0.
    const int row = grid_->currentIndex().row(), column = std::max(grid_->currentIndex().column(), 0);
    // Many rows go at once: the table is laid out anew once, not after each.
    const bool many = gone.size() > 50;
    if (many) model_->beginBatch();
    form_.RemoveAlternatives(gone);
    if (many) model_->endBatch();
    // The cursor stays at its old row number where it can: from row 9 with 7 rows left it goes to
    // row 6, the last one.
    const QModelIndex to = model_->index(std::clamp(row, 0, model_->rowCount() - 1), column);
    grid_->selectionModel()->setCurrentIndex(to, QItemSelectionModel::ClearAndSelect);
}

void AlternativesTable::emptySelectedCells() {
    finishEditing();
    Tree& list = form_.project.alternatives;
    std::vector<Node*> nodes;
    const QItemSelection selection = grid_->selectionModel()->selection();
    // Columns are taken from 1 on, so a selection that includes the names leaves them alone.
    // Values already empty are skipped, and if nothing remains no undo step is opened.
    for (const QItemSelectionRange& range : selection)
        for (int r = range.top(); r <= range.bottom(); ++r)
            for (int c = std::max(range.left(), 1); c <= range.right(); ++c)
                if (Node* node = model_->valueNode(r, c); node && !valueNodeValue(node->text()).empty())
                    nodes.push_back(node);
    if (nodes.empty()) return;
    // One step covers all the cells, so a single undo brings every emptied value back.
    const auto step = editing::command(form_);
    const bool many = nodes.size() > 500;
    if (many) model_->beginBatch();
    for (Node* node : nodes) editing::write(list, node, withValue(node->text(), ""));
    if (many) model_->endBatch();
    // Called once, after the batch has ended, rather than for each cell.
    form_.AlternativesChanged();
}

}  // namespace qv

// The "Правка" menu: undo and redo over the shared history of both lists.
//
// A step taken back or done again is a change like any other: the results
// computed from the list are no longer current, and the list is unsaved
// unless the step takes it back to where it was opened or saved.
// The user is taken to the node it changed, with the focus on its tree, so
// that no field writes its old text straight back into the list.
#include <QAction>
#include <QApplication>

#include "app/form1.h"
#include "editors/alternatives_table_model.h"
#include "editors/alternatives_table_view.h"
#include "editors/editing.h"

namespace qv {

void TForm1::wireEditCommands() {
    QObject::connect(N14, &QAction::triggered, this, [this] { runGuarded([this] { N14Click(); }); });
    QObject::connect(N15, &QAction::triggered, this, [this] { runGuarded([this] { N15Click(); }); });
    history.OnChange = [this] { updateEditCommands(); };
    QObject::connect(PageControl1, &QTabWidget::currentChanged, this, [this] { updateEditCommands(); });
    // A step of typing ends when the focus leaves the field.
    QObject::connect(qApp, &QApplication::focusChanged, this, [this] { history.seal(); });
    updateEditCommands();
}

void TForm1::updateEditCommands() {
    // The calculation page works on lists that passed the check: they are
    // not changed from there.
    const bool editing = PageControl1->ActivePage() != TabSheet3;
    N14->setEnabled(editing && history.canUndo());
    N15->setEnabled(editing && history.canRedo());
}

namespace {

// A list taken back to where it was opened or saved is no longer unsaved;
// one taken anywhere else is.
void showSavedState(TForm1& form, const Tree& list, StatusBar* bar) {
    if (form.history.atSaved(list))
        bar->SetPanelText(1, "");
    else
        form.MarkUnsaved(bar);
}

void showOutcome(TForm1& form, const EditHistory::Outcome& outcome) {
    if (!outcome.done) return;
    if (outcome.tree) outcome.tree->select(outcome.node);
    // The table goes to the cell the step changed.
    if (outcome.tree == &form.project.alternatives && form.AlternativesShownAsTable())
        form.AlternativesTable1->focusCell(outcome.node);
    if (outcome.criteriaChanged) {
        form.CriteriaChanged();
        showSavedState(form, form.project.criteria, form.StatusBar1);
        // The numbers of the selected criterion or value may be the ones changed.
        form.ShowStoredNumbers();
    }
    if (outcome.alternativesChanged) {
        form.AlternativesChanged();
        showSavedState(form, form.project.alternatives, form.StatusBar2);
    }
}

// The page and the tree of a list get the focus before its step is replayed:
// a field that still has it would write its text into the list on leaving.
void focusTreeOf(TForm1& form, const Tree* list) {
    if (!list) return;
    const bool criteria = list == &form.project.criteria;
    form.PageControl1->SetActivePage(criteria ? form.TabSheet1 : form.TabSheet2);
    if (!criteria && form.AlternativesShownAsTable())
        form.AlternativesTable1->grid()->setFocus(Qt::OtherFocusReason);
    else
        (criteria ? form.TreeView1 : form.TreeView2)->setFocus(Qt::OtherFocusReason);
}

// The alternatives table laid out anew once after a replayed step.
class TableBatch {
public:
    explicit TableBatch(TForm1& form)
        : model_(*form.AlternativesTable1->model()), on_(form.AlternativesShownAsTable()) {
        if (on_) model_.beginBatch();
    }
    ~TableBatch() {
        if (on_) model_.endBatch();
    }
    TableBatch(const TableBatch&) = delete;
    TableBatch& operator=(const TableBatch&) = delete;

private:
    AlternativesTableModel& model_;
    bool on_;  // a hidden table follows each change at little cost
};

}  // namespace

void TForm1::N14Click() {
    FinishTyping();  // what is still being typed is the step taken back first
    if (PageControl1->ActivePage() == TabSheet3 || !history.canUndo()) return;
    history.seal();
    focusTreeOf(*this, history.undoTarget());
    EditHistory::Outcome outcome;
    {
        // The table follows a step of thousands of changes once, at its end.
        const TableBatch batch(*this);
        outcome = history.undo();
    }
    showOutcome(*this, outcome);
}

void TForm1::N15Click() {
    FinishTyping();  // what is still being typed is the step taken back first
    if (PageControl1->ActivePage() == TabSheet3 || !history.canRedo()) return;
    history.seal();
    focusTreeOf(*this, history.redoTarget());
    EditHistory::Outcome outcome;
    {
        const TableBatch batch(*this);
        outcome = history.redo();
    }
    showOutcome(*this, outcome);
}

}  // namespace qv

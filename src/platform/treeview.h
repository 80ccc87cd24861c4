// The view of a project list. The list (qv::Tree) is the data and its
// selection is the truth: a click selects in the list, and every change of
// the list's selection, whoever makes it, shows in the view and runs OnChange.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <optional>
#include <string>

#include "model/tree.h"
#include "platform/controls.h"

namespace qv {

class TreeModel;

class TreeView : public Control<QTreeView> {
public:
    TreeView(const char* name, Tree& tree, QWidget* parent);
    ~TreeView() override;

    // Runs on every change of the selected node (a click, the keyboard, the
    // program, the deletion of the selected node, a new list).
    Handler OnChange;

    // Whether a node is shown marked (a light background): the values still
    // to fill in, for instance. Asked as the node is drawn.
    std::function<bool(const Node*)> IsMarked;

    Tree& tree() const { return tree_; }
    QModelIndex indexOf(const Node* node) const;
    Node* nodeAt(const QModelIndex& index) const;

    // Expands the node's parents and scrolls the node into view.
    void MakeVisible(Node* node);

    // ---- renaming in place (F2) ------------------------------------------------
    // The name a node shows in the editor, or none when it cannot be renamed;
    // the longest name the editor takes (0: no limit).
    std::function<std::optional<std::string>(const Node*)> NameOf;
    std::function<int(const Node*)> NameLimit;
    // The name the user confirmed; runs after the editor has closed, so that
    // it may show a box.
    std::function<void(Node*, std::string)> OnRename;
    // Opens the editor on the selected node; false when it has no name to edit.
    bool EditSelectedName();
    // Finishes a rename at once, as Enter does: an open editor hands its name
    // over and closes, and a name handed over runs OnRename now instead of
    // once the events queued before it have run. Commands that read, save
    // or replace the list call it first, so that a typed name is never lost.
    void FinishRename();

protected:
    // A click on another node finishes a rename before it selects.
    void mousePressEvent(QMouseEvent* event) override;
    // Getting the focus selects nothing: the selection stays as it is.
    void focusInEvent(QFocusEvent* event) override;
    // Shown again, the view scrolls to the selected node (see showSelection).
    void showEvent(QShowEvent* event) override;
    // A click beside the nodes keeps the selection, as it does in the list.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    friend class TreeModel;
    friend class NameDelegate;
    void showSelection(Node* node);
    // The column is as wide as the widest text shown, computed from the text
    // lengths (the font has a fixed pitch) instead of measuring each row.
    int extentOf(const Node* node) const;
    void widenFor(const Node* node);
    void fitColumnToList();
    // Fits the column once the changes under way are over: undoing a
    // thousand additions removes nodes one by one, and each fit walks the
    // whole list.
    void scheduleFit();
    void applyColumnWidth();
    void listSelectionChanged(Node* node);
    // Runs OnRename for the name handed over, if it has not run yet.
    void applyPendingRename();

    Tree& tree_;
    TreeModel* model_;
    bool syncing_ = false;  // the view follows the list: ignore its own reports
    int columnWidth_ = 0;
    bool fitDue_ = false;
    QPointer<QWidget> nameEditor_;  // the editor in place, while it exists
    // The name the editor handed over, until OnRename has run for it.
    struct PendingRename {
        QPersistentModelIndex index;
        std::string name;
    };
    std::optional<PendingRename> pendingRename_;
};

}  // namespace qv

// The shared history of the changes of both lists, for undo and redo.
//
// The lists tell the history of every change (TreeJournal) with what it takes
// to reverse it: a text keeps the one it replaced, a removed subtree is kept
// whole, a rearrangement keeps the former order. So a step costs memory in
// proportion to what it changed, never to the size of the lists, and undoing
// it puts back the very nodes that were there.
//
// One step is one user action. The window says where an action begins
// (beginAction) and ends (endAction); the changes in between form one step.
// An action with a mergeable key continues the open step when the key is the
// same as that step's (typing into one field for one node); seal() closes the
// open step, so the next change starts a new one. An action that changes
// nothing leaves no step, and does not part the steps around it either: a
// field that only shows the number its track bar is dragged to keeps the
// drag one step.
//
// Each list's state is known by a position in the history: the step that
// changed it last (or the mark set where the history began). A list
// remembers the position where it was opened or saved (markSaved), so that
// undoing or redoing back to it is known to give the saved list again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/tree.h"

namespace qv {

class EditHistory : public TreeJournal {
public:
    // What starts an action, for merging: the same source writing into the
    // same target, in the same gesture (serial), continues a step.
    struct Key {
        int source = 0;
        const void* target = nullptr;
        long serial = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    // Where a step that was undone or redone leaves the user.
    struct Outcome {
        bool done = false;
        Tree* tree = nullptr;        // the list of the step's first change
        Node* node = nullptr;        // the node to select there (may be none)
        bool criteriaChanged = false;
        bool alternativesChanged = false;
    };

    // The source of a command's changes (a button, a menu command, an arrow
    // press): each command is a step of its own. Other sources (typing into
    // one field for one node, say) are numbered after it by the editors.
    static constexpr int kCommandSource = 1;

    static constexpr std::size_t kDefaultByteLimit = 100u * 1024u * 1024u;

    EditHistory(Tree& criteria, Tree& alternatives, std::size_t byteLimit = kDefaultByteLimit);
    ~EditHistory() override;
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    void beginAction(Key key, bool mergeable);
    void endAction();
    // Closes the open step (the focus left a field, the selection changed).
    // Ignored inside an action.
    void seal();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The list whose change an undo or a redo would take back first.
    Tree* undoTarget() const;
    Tree* redoTarget() const;
    Outcome undo();
    Outcome redo();
    void clear();

    // Where a list stands in the history (see above), and whether it stands
    // where it was last opened or saved. Marking closes the open step: what
    // is typed afterwards is a change of the saved list.
    std::uint64_t position(const Tree& list) const;
    void markSaved(const Tree& list);
    bool atSaved(const Tree& list) const { return position(list) == saved_[slot(list)]; }

    // What the steps hold, in bytes (texts, nodes, orders).
    std::size_t bytes() const { return bytes_; }
    std::size_t undoSteps() const { return undo_.size(); }

    // Runs after every change of what can be undone or redone.
    std::function<void()> OnChange;

    // ---- TreeJournal
    void textReplaced(Tree& tree, Node* node, std::string oldText) override;
    void inserted(Tree& tree, Node* node) override;
    void removed(Tree& tree, Node* parent, std::size_t index, std::unique_ptr<Node> subtree) override;
    void rearranged(Tree& tree, Node* parent, std::vector<Node*> before,
                    std::vector<std::unique_ptr<Node>> gone) override;
    void replacedWhole(Tree& tree) override;

private:
    struct Record;
    struct Step;
    using StepPtr = std::unique_ptr<Step>;

    // The first change of an action decides whether it continues the open step.
    void settleAction();
    Step& openStep();
    void add(std::unique_ptr<Record> record);
    void dropBeyondLimit();
    void changed();
    Outcome replay(Step& step, bool backwards);
    std::size_t slot(const Tree& list) const { return &list == &criteria_ ? 0 : 1; }

    Tree& criteria_;
    Tree& alternatives_;
    std::size_t byteLimit_;
    std::size_t bytes_ = 0;
    std::deque<StepPtr> undo_;
    std::vector<StepPtr> redo_;
    bool stepOpen_ = false;  // undo_.back() still takes changes
    int actionDepth_ = 0;
    Key actionKey_{};
    bool actionMergeable_ = false;
    bool replaying_ = false;
    bool actionStarting_ = false;  // the action has not changed anything yet
    // Positions: every step has its own number; base_ is a list's position
    // below the oldest step kept, saved_ the one it was opened or saved at.
    static constexpr std::uint64_t kNowhere = ~std::uint64_t{0};
    std::uint64_t nextId_ = 1;
    std::uint64_t base_[2] = {0, 0};
    std::uint64_t saved_[2] = {0, 0};
};

// Opens an action for the lifetime of the scope; nested scopes belong to the
// outermost one.
class HistoryAction {
public:
    HistoryAction(EditHistory& history, EditHistory::Key key, bool mergeable) : history_(history) {
        history_.beginAction(key, mergeable);
    }
    ~HistoryAction() { history_.endAction(); }
    // One command: everything it changes is one step.
    static HistoryAction command(EditHistory& history) {
        return HistoryAction(history, {EditHistory::kCommandSource, nullptr, 0}, false);
    }
    HistoryAction(const HistoryAction&) = delete;
    HistoryAction& operator=(const HistoryAction&) = delete;

private:
    EditHistory& history_;
};

}  // namespace qv

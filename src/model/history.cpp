#include "model/history.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

// What a subtree holds in memory, near enough to bound the history.
std::size_t subtreeBytes(const Node* node) {
    std::size_t bytes = 0;
    std::vector<const Node*> stack{node};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        bytes += sizeof(Node) + n->text().size() + n->childCount() * sizeof(void*);
        for (std::size_t k = 0; k < n->childCount(); ++k) stack.push_back(n->child(k));
    }
    return bytes;
}

std::vector<Node*> childrenOf(const Tree& tree, const Node* parent) {
    std::vector<Node*> out;
    const std::size_t n = parent ? parent->childCount() : tree.rootCount();
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) out.push_back(parent ? parent->child(k) : tree.root(k));
    return out;
}

// The node that takes the place of a child that left position `index`.
Node* neighbourAt(const Tree& tree, Node* parent, std::size_t index) {
    const std::size_t n = parent ? parent->childCount() : tree.rootCount();
    if (n == 0) return parent;
    const std::size_t k = std::min(index, n - 1);
    return parent ? parent->child(k) : tree.root(k);
}

}  // namespace

struct EditHistory::Record {
    enum class Kind { Text, Insert, Remove, Rearrange };
    Kind kind = Kind::Text;
    Tree* tree = nullptr;
    Node* node = nullptr;    // Text, Insert, Remove
    Node* parent = nullptr;  // Insert, Remove, Rearrange
    std::size_t index = 0;   // Insert, Remove
    std::string text;        // Text: the text the node does not have now
    std::unique_ptr<Node> held;                   // Insert when undone, Remove when done
    std::vector<Node*> order;                     // Rearrange: the arrangement not in place now
    std::vector<std::unique_ptr<Node>> heldMany;  // Rearrange: the children not in place now
    std::size_t bytes = 0;
};

struct EditHistory::Step {
    std::uint64_t id = 0;
    bool changes[2] = {false, false};  // the criteria list, the alternatives list
    Key key;
    bool mergeable = false;
    std::vector<std::unique_ptr<Record>> records;
    std::size_t bytes = 0;
};

EditHistory::EditHistory(Tree& criteria, Tree& alternatives, std::size_t byteLimit)
    : criteria_(criteria), alternatives_(alternatives), byteLimit_(byteLimit) {
    criteria_.setJournal(this);
    alternatives_.setJournal(this);
}

EditHistory::~EditHistory() {
    if (criteria_.journal() == this) criteria_.setJournal(nullptr);
    if (alternatives_.journal() == this) alternatives_.setJournal(nullptr);
}

// ---- actions and steps --------------------------------------------------------------------

void EditHistory::beginAction(Key key, bool mergeable) {
    if (actionDepth_++ > 0) return;
    actionKey_ = key;
    actionMergeable_ = mergeable;
    actionStarting_ = true;  // whether it continues the open step is decided by its first change
}

void EditHistory::endAction() {
    if (actionDepth_ == 0) return;
    if (--actionDepth_ > 0) return;
    if (!actionMergeable_) stepOpen_ = false;
}

void EditHistory::seal() {
    if (actionDepth_ == 0) stepOpen_ = false;
}

void EditHistory::settleAction() {
    if (actionDepth_ == 0 || !actionStarting_) return;
    actionStarting_ = false;
    const bool continues = stepOpen_ && actionMergeable_ && !undo_.empty() && undo_.back()->mergeable &&
                           undo_.back()->key == actionKey_;
    if (!continues) stepOpen_ = false;
}

EditHistory::Step& EditHistory::openStep() {
    settleAction();
    if (!stepOpen_ || undo_.empty()) {
        auto step = std::make_unique<Step>();
        step->id = nextId_++;
        step->key = actionDepth_ > 0 ? actionKey_ : Key{};
        step->mergeable = actionDepth_ > 0 && actionMergeable_;
        undo_.push_back(std::move(step));
        stepOpen_ = true;
    }
    return *undo_.back();
}

void EditHistory::add(std::unique_ptr<Record> record) {
    if (!redo_.empty()) {
        for (const StepPtr& s : redo_) bytes_ -= s->bytes;
        redo_.clear();  // frees what the undone steps held
    }
    Step& step = openStep();
    step.changes[slot(*record->tree)] = true;
    record->bytes += sizeof(Record);
    step.bytes += record->bytes;
    bytes_ += record->bytes;
    step.records.push_back(std::move(record));
    dropBeyondLimit();
    changed();
}

void EditHistory::dropBeyondLimit() {
    // The oldest steps go first; the step still taking changes stays.
    while (bytes_ > byteLimit_ && undo_.size() > 1) {
        const Step& oldest = *undo_.front();
        for (std::size_t k = 0; k < 2; ++k)
            if (oldest.changes[k]) base_[k] = oldest.id;
        bytes_ -= oldest.bytes;
        undo_.pop_front();
    }
}

std::uint64_t EditHistory::position(const Tree& list) const {
    const std::size_t k = slot(list);
    for (auto step = undo_.rbegin(); step != undo_.rend(); ++step)
        if ((*step)->changes[k]) return (*step)->id;
    return base_[k];
}

void EditHistory::markSaved(const Tree& list) {
    stepOpen_ = false;  // the next change is one of the saved list
    saved_[slot(list)] = position(list);
}

void EditHistory::changed() {
    if (OnChange) OnChange();
}

void EditHistory::clear() {
    // A list as saved stays so; one that was not can no longer get back to
    // where it was saved.
    for (const Tree* list : {&criteria_, &alternatives_}) {
        const std::size_t k = slot(*list);
        const bool wasSaved = atSaved(*list);
        base_[k] = nextId_++;
        saved_[k] = wasSaved ? base_[k] : kNowhere;
    }
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
    stepOpen_ = false;
    changed();
}

// ---- what the lists tell ------------------------------------------------------------------------

void EditHistory::textReplaced(Tree& tree, Node* node, std::string oldText) {
    if (replaying_ || oldText == node->text()) return;
    settleAction();
    // Keystrokes into one node: the first text replaced is all an undo needs.
    if (stepOpen_ && !undo_.empty() && !undo_.back()->records.empty()) {
        const Record& last = *undo_.back()->records.back();
        if (last.kind == Record::Kind::Text && last.node == node) {
            changed();
            return;
        }
    }
    auto r = std::make_unique<Record>();
    r->kind = Record::Kind::Text;
    r->tree = &tree;
    r->node = node;
    r->bytes = oldText.size() + node->text().size();
    r->text = std::move(oldText);
    add(std::move(r));
}

void EditHistory::inserted(Tree& tree, Node* node) {
    if (replaying_) return;
    auto r = std::make_unique<Record>();
    r->kind = Record::Kind::Insert;
    r->tree = &tree;
    r->node = node;
    r->parent = node->parent();
    r->index = node->index();
    r->bytes = subtreeBytes(node);
    add(std::move(r));
}

void EditHistory::removed(Tree& tree, Node* parent, std::size_t index, std::unique_ptr<Node> subtree) {
    if (replaying_) return;  // the subtree goes
    auto r = std::make_unique<Record>();
    r->kind = Record::Kind::Remove;
    r->tree = &tree;
    r->node = subtree.get();
    r->parent = parent;
    r->index = index;
    r->bytes = subtreeBytes(subtree.get());
    r->held = std::move(subtree);
    add(std::move(r));
}

void EditHistory::rearranged(Tree& tree, Node* parent, std::vector<Node*> before,
                             std::vector<std::unique_ptr<Node>> gone) {
    if (replaying_) return;
    auto r = std::make_unique<Record>();
    r->kind = Record::Kind::Rearrange;
    r->tree = &tree;
    r->parent = parent;
    std::size_t bytes = (before.size() + (parent ? parent->childCount() : tree.rootCount())) * sizeof(void*);
    for (const auto& g : gone) bytes += subtreeBytes(g.get());
    // The children that are new now are held while the step is undone.
    for (Node* now : childrenOf(tree, parent))
        if (std::find(before.begin(), before.end(), now) == before.end()) bytes += subtreeBytes(now);
    r->bytes = bytes;
    r->order = std::move(before);
    r->heldMany = std::move(gone);
    add(std::move(r));
}

void EditHistory::replacedWhole(Tree&) {
    if (!replaying_) clear();
}

// ---- undo and redo --------------------------------------------------------------------------------

Tree* EditHistory::undoTarget() const {
    return undo_.empty() || undo_.back()->records.empty() ? nullptr : undo_.back()->records.front()->tree;
}

Tree* EditHistory::redoTarget() const {
    return redo_.empty() || redo_.back()->records.empty() ? nullptr : redo_.back()->records.front()->tree;
}

EditHistory::Outcome EditHistory::replay(Step& step, bool backwards) {
    Outcome out;
    out.done = true;
    replaying_ = true;
    // A step of rearrangements only (alternatives brought in line) reaches
    // the views as one change of each list.
    const bool bulk = std::all_of(step.records.begin(), step.records.end(),
                                  [](const auto& r) { return r->kind == Record::Kind::Rearrange; });
    std::vector<Tree*> bulkTrees;
    if (bulk)
        for (const auto& r : step.records)
            if (std::find(bulkTrees.begin(), bulkTrees.end(), r->tree) == bulkTrees.end()) bulkTrees.push_back(r->tree);
    for (Tree* t : bulkTrees) t->beginBulk();
    const std::size_t n = step.records.size();
    for (std::size_t k = 0; k < n; ++k) {
        Record& r = *step.records[backwards ? n - 1 - k : k];
        (r.tree == &criteria_ ? out.criteriaChanged : out.alternativesChanged) = true;
        switch (r.kind) {
        case Record::Kind::Text: {
            std::string now = r.node->text();
            r.tree->setText(r.node, std::move(r.text));
            r.text = std::move(now);
            break;
        }
        case Record::Kind::Insert:
        case Record::Kind::Remove: {
            // An insert undone and a removal redone take the node out; the
            // other two put it back where it was.
            const bool takeOut = (r.kind == Record::Kind::Insert) == backwards;
            if (takeOut)
                r.held = r.tree->detach(r.node);
            else
                r.tree->attach(r.parent, r.index, std::move(r.held));
            break;
        }
        case Record::Kind::Rearrange: {
            std::vector<Node*> now = childrenOf(*r.tree, r.parent);
            r.tree->arrangeChildren(r.parent, r.order, r.heldMany);
            r.order = std::move(now);
            break;
        }
        }
    }
    for (Tree* t : bulkTrees) t->endBulk();
    replaying_ = false;

    // The user is taken to the first change of the step.
    const Record& first = *step.records.front();
    out.tree = first.tree;
    switch (first.kind) {
    case Record::Kind::Text:
        out.node = first.node;
        break;
    case Record::Kind::Insert:
    case Record::Kind::Remove: {
        const bool present = (first.kind == Record::Kind::Insert) != backwards;
        out.node = present ? first.node : neighbourAt(*first.tree, first.parent, first.index);
        break;
    }
    case Record::Kind::Rearrange:
        out.node = first.parent;
        break;
    }
    return out;
}

EditHistory::Outcome EditHistory::undo() {
    stepOpen_ = false;
    if (undo_.empty()) return {};
    StepPtr step = std::move(undo_.back());
    undo_.pop_back();
    Outcome out = replay(*step, true);
    redo_.push_back(std::move(step));
    changed();
    return out;
}

EditHistory::Outcome EditHistory::redo() {
    stepOpen_ = false;
    if (redo_.empty()) return {};
    StepPtr step = std::move(redo_.back());
    redo_.pop_back();
    Outcome out = replay(*step, false);
    undo_.push_back(std::move(step));
    changed();
    return out;
}

}  // namespace qv

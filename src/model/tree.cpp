/*
 * Keeps an ordered forest in which parents own their children, while each node also carries its
 * parent, tree and sibling index for fast navigation. Structural changes keep those links, the
 * node counts and the selection in step. Outside a bulk change, observers are called before and
 * after a structural change; the journal comes last and takes ownership of what left. detach,
 * attach and arrangeChildren bypass the journal, so a history can replay through them without
 * recording its own work.
 */
#include "model/tree.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace qv {

int Node::level() const {
    int level = 0;
    for (const Node* p = parent_; p; p = p->parent_) ++level;
    return level;
}

Node* Node::nextSibling() const {
    if (parent_) return index_ + 1 < parent_->children_.size() ? parent_->children_[index_ + 1].get() : nullptr;
    // Roots have no parent array to look in, so they depend on tree_ naming the tree that holds
    // them now.
    return index_ + 1 < tree_->rootCount() ? tree_->root(index_ + 1) : nullptr;
}

Node* Node::prevSibling() const {
    if (index_ == 0) return nullptr;
    return parent_ ? parent_->children_[index_ - 1].get() : tree_->root(index_ - 1);
}

Node::~Node() {
    // Children are taken apart one level at a time, never recursively: a
    // list file can nest nodes a million levels deep, and recursive
    // destructors would overflow the stack.
    std::vector<std::unique_ptr<Node>> pending;
    pending.swap(children_);
    while (!pending.empty()) {
        std::unique_ptr<Node> n = std::move(pending.back());
        pending.pop_back();
        // Once its children are moved out, n dies with an empty array and its own destructor has
        // nothing to descend into.
        for (auto& c : n->children_) pending.push_back(std::move(c));
        n->children_.clear();
    }
}

Tree::~Tree() = default;

Node* Tree::next(const Node* node) const {
    if (!node) return nullptr;
    if (!node->children_.empty()) return node->children_.front().get();
    // A leaf's successor is the following sibling of the nearest ancestor, itself included, that
    // has one. Climbing past the last root ends the walk.
    for (const Node* n = node; n; n = n->parent_) {
        const auto& siblings = n->parent_ ? n->parent_->children_ : roots_;
        if (n->index_ + 1 < siblings.size()) return siblings[n->index_ + 1].get();
    }
    return nullptr;
}

Node* Tree::lastDescendant(Node* node) {
    while (node && !node->children_.empty()) node = node->children_.back().get();
    return node;
}

Node* Tree::prev(const Node* node) const {
    if (!node) return nullptr;
    // The first child is preceded by its parent; for the first root that is null, the start of the
    // list.
    if (node->index_ == 0) return node->parent_;
    const auto& siblings = node->parent_ ? node->parent_->children_ : roots_;
    return lastDescendant(siblings[node->index_ - 1].get());
}

Node* Tree::insert(Node* parent, std::string text) {
    auto& siblings = parent ? parent->children_ : roots_;
    for (auto* o : observers_) o->beforeInsert(parent, siblings.size());
    auto node = std::make_unique<Node>();
    node->text_ = std::move(text);
    node->parent_ = parent;
    node->tree_ = this;
    node->index_ = siblings.size();
    // Growing the array moves only the owning pointers, so this address stays valid until the node
    // is destroyed.
    Node* raw = node.get();
    siblings.push_back(std::move(node));
    ++nodeCount_;
    // A parent that has a parent itself puts the new node at level 2 or deeper.
    if (parent && parent->parent_) ++deepNodes_;
    for (auto* o : observers_) o->afterInsert();
    if (journal_) journal_->inserted(*this, raw);
    return raw;
}

Node* Tree::addRoot(std::string text) { return insert(nullptr, std::move(text)); }
Node* Tree::addChild(Node* parent, std::string text) { return insert(parent, std::move(text)); }

void Tree::setText(Node* node, std::string text) {
    // The old text is saved for the journal. A text equal to the old one is reported like any
    // other.
    std::string old = std::exchange(node->text_, std::move(text));
    for (auto* o : observers_) o->textChanged(node);
    if (journal_) journal_->textReplaced(*this, node, std::move(old));
}

void Tree::countSubtree(const Node* node, std::size_t& nodes, std::size_t& deep) {
    // Iterative, so that a pathologically deep list cannot exhaust the stack.
    std::vector<const Node*> stack{node};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        ++nodes;
        // Depth is judged by the parent links, so the top node's parent_ must already be right
        // when this runs. Both totals are added to, not reset.
        if (n->parent_ && n->parent_->parent_) ++deep;
        for (const auto& c : n->children_) stack.push_back(c.get());
    }
}

bool Tree::contains(const Node* ancestor, const Node* node) {
    // With no selection node is null and the answer is false, so callers need no test of their
    // own.
    for (; node; node = node->parent_)
        if (node == ancestor) return true;
    return false;
}

void Tree::remove(Node* node) {
    Node* parent = node->parent_;
    const std::size_t at = node->index_;
    std::unique_ptr<Node> subtree = detach(node);
    // Without a journal the subtree is freed on return, after the observers have heard of its
    // removal.
    if (journal_) journal_->removed(*this, parent, at, std::move(subtree));
}

std::unique_ptr<Node> Tree::detach(Node* node) {
    Node* newSelection = selected_;
    // The replacement is chosen while the node is still linked, since its siblings are found
    // through its index. Of A, B, C, removing B selects C and removing C selects B; an only child
    // hands over to its parent, an only root to none.
    if (contains(node, selected_)) {
        newSelection = node->nextSibling();
        if (!newSelection) newSelection = node->prevSibling();
        if (!newSelection) newSelection = node->parent_;
    }
    std::size_t nodes = 0, deep = 0;
    countSubtree(node, nodes, deep);

    for (auto* o : observers_) o->beforeRemove(node);
    auto& siblings = node->parent_ ? node->parent_->children_ : roots_;
    const std::size_t at = node->index_;
    std::unique_ptr<Node> detached = std::move(siblings[at]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(at));
    // Later siblings moved down one place, and navigation relies on index_ matching the array.
    for (std::size_t k = at; k < siblings.size(); ++k) siblings[k]->index_ = k;
    nodeCount_ -= nodes;
    deepNodes_ -= deep;
    const bool selectionMoves = newSelection != selected_;
    if (selectionMoves) selected_ = nullptr;  // never dangle, even briefly
    for (auto* o : observers_) o->afterRemove();
    if (selectionMoves) setSelected(newSelection);
    // The detached node keeps its old parent_ and index_; attach overwrites both.
    return detached;
}

Node* Tree::attach(Node* parent, std::size_t index, std::unique_ptr<Node> node) {
    auto& siblings = parent ? parent->children_ : roots_;
    // An index past the end appends: 9 among three siblings becomes 3.
    index = std::min(index, siblings.size());
    for (auto* o : observers_) o->beforeInsert(parent, index);
    Node* raw = node.get();
    raw->parent_ = parent;
    raw->tree_ = this;
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
    for (std::size_t k = index; k < siblings.size(); ++k) siblings[k]->index_ = k;
    std::size_t nodes = 0, deep = 0;
    countSubtree(raw, nodes, deep);
    nodeCount_ += nodes;
    deepNodes_ += deep;
    for (auto* o : observers_) o->afterInsert();
    return raw;
}

void Tree::arrangeChildren(Node* parent, const std::vector<Node*>& order,
                           std::vector<std::unique_ptr<Node>>& held) {
    auto& children = parent ? parent->children_ : roots_;
    if (bulk_ == 0)
        for (auto* o : observers_) o->beforeRearrange(parent);

    // Everything that may take a place: the present children and the held ones.
    std::unordered_map<Node*, std::unique_ptr<Node>> pool;
    pool.reserve(children.size() + held.size());
    // Every present child is first counted out with its subtree, and those placed again are
    // counted back in below. Held nodes are not in the totals yet, so they count only once placed.
    for (auto& c : children) {
        std::size_t nodes = 0, deep = 0;
        countSubtree(c.get(), nodes, deep);
        nodeCount_ -= nodes;
        deepNodes_ -= deep;
        pool.emplace(c.get(), std::move(c));
    }
    for (auto& h : held) pool.emplace(h.get(), std::move(h));
    children.clear();
    held.clear();
    for (Node* n : order) {
        auto found = pool.find(n);
        if (found == pool.end() || !found->second) continue;  // unknown, or named twice: taken once
        std::unique_ptr<Node> node = std::move(found->second);
        node->parent_ = parent;
        node->tree_ = this;
        node->index_ = children.size();
        std::size_t nodes = 0, deep = 0;
        countSubtree(node.get(), nodes, deep);
        nodeCount_ += nodes;
        deepNodes_ += deep;
        children.push_back(std::move(node));
    }
    // What is left over leaves the list, in the order it had.
    std::unordered_set<const Node*> gone;
    for (auto& entry : pool)
        if (entry.second) {
            gone.insert(entry.first);
            held.push_back(std::move(entry.second));
        }
    // The pool has no order of its own, but nodes left over still carry the index_ they came with.
    std::sort(held.begin(), held.end(), [](const auto& x, const auto& y) { return x->index_ < y->index_; });

    // A selection inside a subtree that left moves to the parent.
    const Node* top = selected_;
    while (top && top->parent_ != parent) top = top->parent_;
    // The climb from the selection stops at its ancestor directly under parent, or at null when
    // the selection lies elsewhere. Only a selection below a departed child moves.
    const bool selectionMoves = top && gone.count(top) > 0;
    if (selectionMoves) selected_ = nullptr;
    if (bulk_ > 0) {
        if (selectionMoves) {
            // The selection is already none here; observers hear of the new one in endBulk, after
            // the rearrangement is announced as finished.
            bulkSelectionMoves_ = true;
            bulkSelection_ = parent;
        }
        return;
    }
    for (auto* o : observers_) o->afterRearrange(parent);
    if (selectionMoves) setSelected(parent);
}

void Tree::beginBulk() {
    // Calls nest, and only the outermost pair notifies. Null as the parent stands for the whole
    // list.
    if (bulk_++ > 0) return;
    bulkSelectionMoves_ = false;
    bulkSelection_ = nullptr;
    for (auto* o : observers_) o->beforeRearrange(nullptr);
}

void Tree::endBulk() {
    if (bulk_ == 0 || --bulk_ > 0) return;
    for (auto* o : observers_) o->afterRearrange(nullptr);
    // Views may still refer to departed nodes until afterRearrange returns, so they are freed only
    // now.
    bulkGone_.clear();
    if (bulkSelectionMoves_) setSelected(bulkSelection_);
    bulkSelectionMoves_ = false;
}

// With children A, B, C and the order B, new "X", the result is B, X. The journal receives the
// former order A, B, C and the departed A and C.
std::vector<Node*> Tree::rearrangeChildren(Node* parent, std::vector<Arranged> order) {
    std::vector<Node*> before;
    const auto& children = parent ? parent->children_ : roots_;
    before.reserve(children.size());
    for (const auto& c : children) before.push_back(c.get());

    std::vector<std::unique_ptr<Node>> held;
    std::vector<Node*> wanted;
    wanted.reserve(order.size());
    for (Arranged& a : order) {
        if (a.existing) {
            wanted.push_back(a.existing);
            continue;
        }
        auto node = std::make_unique<Node>();
        node->text_ = std::move(a.text);
        node->parent_ = parent;
        node->tree_ = this;
        // A provisional index that differs from that of every present child; placing the node
        // replaces it.
        node->index_ = before.size() + held.size();  // after every present child
        wanted.push_back(node.get());
        held.push_back(std::move(node));
    }
    arrangeChildren(parent, wanted, held);
    // Departed nodes go to the journal if there is one, else they wait for endBulk during a bulk
    // change, else they are freed on return.
    if (journal_)
        journal_->rearranged(*this, parent, std::move(before), std::move(held));
    else if (bulk_ > 0)
        for (auto& h : held) bulkGone_.push_back(std::move(h));
    // Read back from the array rather than from the request, because unknown or repeated nodes
    // were skipped.
    std::vector<Node*> now;
    now.reserve(children.size());
    for (const auto& c : children) now.push_back(c.get());
    return now;
}

void Tree::clear() {
    // Clearing counts as a whole new content, so the journal hears replacedWhole and not single
    // removals.
    Tree empty;
    replaceWith(empty);
}

void Tree::replaceWith(Tree& other) {
    const bool hadSelection = selected_ != nullptr;
    for (auto* o : observers_) o->beforeReset();
    roots_.swap(other.roots_);
    std::swap(nodeCount_, other.nodeCount_);
    std::swap(deepNodes_, other.deepNodes_);
    other.selected_ = nullptr;
    selected_ = nullptr;
    // Re-home the adopted nodes; the other tree's old nodes go with it.
    for (auto& r : roots_) {
        std::vector<Node*> stack{r.get()};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            // Sibling lookup for roots goes through tree_, which would otherwise still lead to the
            // other tree.
            n->tree_ = this;
            for (auto& c : n->children_) stack.push_back(c.get());
        }
    }
    std::vector<std::unique_ptr<Node>> old;
    old.swap(other.roots_);
    other.nodeCount_ = other.deepNodes_ = 0;
    for (auto* o : observers_) o->afterReset();
    // The old nodes outlive afterReset but are gone when the journal is told, so it may drop its
    // pointers to them but not follow them.
    old.clear();
    if (journal_) journal_->replacedWhole(*this);
    if (hadSelection)
        for (auto* o : observers_) o->selectionChanged(nullptr);
}

void Tree::select(Node* node) {
    // Selecting the current node again notifies nobody.
    if (node != selected_) setSelected(node);
}

void Tree::setSelected(Node* node) {
    selected_ = node;
    for (auto* o : observers_) o->selectionChanged(node);
}

// Observers are not owned and are called in the order added. Adding or removing one from inside a
// callback would disturb the loop that is running over this array.
void Tree::addObserver(TreeObserver* observer) { observers_.push_back(observer); }

void Tree::removeObserver(TreeObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace qv

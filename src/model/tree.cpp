#include "model/tree.h"

#include <algorithm>
#include <utility>

namespace qv {

int Node::level() const {
    int level = 0;
    for (const Node* p = parent_; p; p = p->parent_) ++level;
    return level;
}

Node* Node::nextSibling() const {
    if (parent_) return index_ + 1 < parent_->children_.size() ? parent_->children_[index_ + 1].get() : nullptr;
    return index_ + 1 < tree_->rootCount() ? tree_->root(index_ + 1) : nullptr;
}

Node* Node::prevSibling() const {
    if (index_ == 0) return nullptr;
    return parent_ ? parent_->children_[index_ - 1].get() : tree_->root(index_ - 1);
}

namespace {
// Frees a subtree without recursion: a list file can nest nodes a million
// levels deep, and recursive destructors would overflow the stack.
void destroy(std::vector<std::unique_ptr<Node>>& nodes, std::vector<std::unique_ptr<Node>> (*take)(Node&)) {
    std::vector<std::unique_ptr<Node>> pending;
    pending.swap(nodes);
    while (!pending.empty()) {
        std::unique_ptr<Node> n = std::move(pending.back());
        pending.pop_back();
        auto children = take(*n);
        for (auto& c : children) pending.push_back(std::move(c));
    }
}
}  // namespace

std::vector<std::unique_ptr<Node>> Tree::takeChildren(Node& node) {
    return std::move(node.children_);
}

Tree::~Tree() { destroy(roots_, &Tree::takeChildren); }

Node* Tree::next(const Node* node) const {
    if (!node) return nullptr;
    if (!node->children_.empty()) return node->children_.front().get();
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
    Node* raw = node.get();
    siblings.push_back(std::move(node));
    ++nodeCount_;
    if (parent && parent->parent_) ++deepNodes_;
    for (auto* o : observers_) o->afterInsert();
    return raw;
}

Node* Tree::addRoot(std::string text) { return insert(nullptr, std::move(text)); }
Node* Tree::addChild(Node* parent, std::string text) { return insert(parent, std::move(text)); }

void Tree::setText(Node* node, std::string text) {
    node->text_ = std::move(text);
    for (auto* o : observers_) o->textChanged(node);
}

void Tree::countSubtree(const Node* node, std::size_t& nodes, std::size_t& deep) {
    // Iterative, so that a pathologically deep list cannot exhaust the stack.
    std::vector<const Node*> stack{node};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        ++nodes;
        if (n->parent_ && n->parent_->parent_) ++deep;
        for (const auto& c : n->children_) stack.push_back(c.get());
    }
}

bool Tree::contains(const Node* ancestor, const Node* node) {
    for (; node; node = node->parent_)
        if (node == ancestor) return true;
    return false;
}

void Tree::remove(Node* node) {
    Node* newSelection = selected_;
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
    std::unique_ptr<Node> doomed = std::move(siblings[at]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t k = at; k < siblings.size(); ++k) siblings[k]->index_ = k;
    nodeCount_ -= nodes;
    deepNodes_ -= deep;
    const bool selectionMoves = newSelection != selected_;
    if (selectionMoves) selected_ = nullptr;  // never dangle, even briefly
    for (auto* o : observers_) o->afterRemove();
    std::vector<std::unique_ptr<Node>> garbage;
    garbage.push_back(std::move(doomed));
    destroy(garbage, &Tree::takeChildren);
    if (selectionMoves) setSelected(newSelection);
}

void Tree::clear() {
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
            n->tree_ = this;
            for (auto& c : n->children_) stack.push_back(c.get());
        }
    }
    std::vector<std::unique_ptr<Node>> old;
    old.swap(other.roots_);
    other.nodeCount_ = other.deepNodes_ = 0;
    for (auto* o : observers_) o->afterReset();
    destroy(old, &Tree::takeChildren);
    if (hadSelection)
        for (auto* o : observers_) o->selectionChanged(nullptr);
}

void Tree::select(Node* node) {
    if (node != selected_) setSelected(node);
}

void Tree::setSelected(Node* node) {
    selected_ = node;
    for (auto* o : observers_) o->selectionChanged(node);
}

void Tree::addObserver(TreeObserver* observer) { observers_.push_back(observer); }

void Tree::removeObserver(TreeObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace qv

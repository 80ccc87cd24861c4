// One project list: an ordered forest of text nodes. Roots and children are
// kept in arrays, so root i and child j are found in constant time; every
// result is the one a walk in pre-order from the first node would give.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class Tree;
class TreeJournal;

class Node {
public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Frees the subtree without recursion (see Tree).
    ~Node();

    const std::string& text() const { return text_; }
    Node* parent() const { return parent_; }
    // 0 for a root, 1 for its children; list files can make deeper levels.
    int level() const;
    // Position among its siblings (0-based).
    std::size_t index() const { return index_; }
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t i) const { return children_[i].get(); }
    Node* firstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
    Node* lastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
    Node* nextSibling() const;
    Node* prevSibling() const;

private:
    friend class Tree;
    std::string text_;
    Node* parent_ = nullptr;
    Tree* tree_ = nullptr;
    std::size_t index_ = 0;
    std::vector<std::unique_ptr<Node>> children_;
};

// Told of every change so that a view can follow the tree.
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    virtual void beforeInsert(Node* /*parent*/, std::size_t /*row*/) {}
    virtual void afterInsert() {}
    virtual void beforeRemove(Node* /*node*/) {}
    virtual void afterRemove() {}
    virtual void textChanged(Node* /*node*/) {}
    virtual void beforeReset() {}
    virtual void afterReset() {}
    // The children of `parent` (none: the roots) are about to be rearranged
    // at once: some kept in a new order, some gone, some new.
    virtual void beforeRearrange(Node* /*parent*/) {}
    virtual void afterRearrange(Node* /*parent*/) {}
    // Runs on every change of the selected node, whoever causes it.
    virtual void selectionChanged(Node* /*selected*/) {}
};

class Tree {
public:
    Tree() = default;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    ~Tree();

    bool empty() const { return roots_.empty(); }
    std::size_t rootCount() const { return roots_.size(); }
    Node* root(std::size_t i) const { return roots_[i].get(); }

    // Pre-order navigation: a root, then its descendants, then the next root.
    Node* first() const { return roots_.empty() ? nullptr : roots_.front().get(); }
    Node* next(const Node* node) const;
    Node* prev(const Node* node) const;
    // The last node of the subtree of `node` in pre-order.
    static Node* lastDescendant(Node* node);

    Node* addRoot(std::string text);
    Node* addChild(Node* parent, std::string text);
    void setText(Node* node, std::string text);
    // Removes the node with its children. A selection inside the removed
    // subtree moves to the next sibling, else the previous one, else the parent.
    void remove(Node* node);

    // One child of a new arrangement: a present child of the parent, or,
    // when `existing` is none, a new node with `text`.
    struct Arranged {
        Node* existing = nullptr;
        std::string text;
    };
    // Makes `order` the children of `parent` (none: the roots) in one change;
    // former children not named in it go with their subtrees. A selection
    // inside a subtree that goes moves to the parent. Returns the children.
    std::vector<Node*> rearrangeChildren(Node* parent, std::vector<Arranged> order);
    // Rearrangements between these reach the observers as one change of the
    // whole list (many alternatives brought in line at once).
    void beginBulk();
    void endBulk();

    // ---- taking changes back ---------------------------------------------------
    // The journal hears of every change above (not of the three operations
    // below, with which it takes changes back) and of a whole new content.
    void setJournal(TreeJournal* journal) { journal_ = journal; }
    TreeJournal* journal() const { return journal_; }
    // Takes the node with its subtree out of the list, for a later attach;
    // the selection moves as by remove.
    std::unique_ptr<Node> detach(Node* node);
    // Puts a detached subtree back as child `index` of `parent` (none: a root).
    Node* attach(Node* parent, std::size_t index, std::unique_ptr<Node> node);
    // Makes `order` the children of `parent`: each a present child or taken
    // from `held`; former children left out are moved into `held`.
    void arrangeChildren(Node* parent, const std::vector<Node*>& order, std::vector<std::unique_ptr<Node>>& held);
    void clear();
    // Replaces the whole content by that of `other` (which is left empty);
    // the selection becomes none.
    void replaceWith(Tree& other);

    Node* selected() const { return selected_; }
    void select(Node* node);

    // Whether any node lies deeper than the second level.
    bool hasDeepNodes() const { return deepNodes_ > 0; }
    std::size_t nodeCount() const { return nodeCount_; }

    void addObserver(TreeObserver* observer);
    void removeObserver(TreeObserver* observer);

private:
    Node* insert(Node* parent, std::string text);
    static void countSubtree(const Node* node, std::size_t& nodes, std::size_t& deep);
    static bool contains(const Node* ancestor, const Node* node);
    void setSelected(Node* node);

    std::vector<std::unique_ptr<Node>> roots_;
    Node* selected_ = nullptr;
    std::size_t deepNodes_ = 0;
    std::size_t nodeCount_ = 0;
    std::vector<TreeObserver*> observers_;
    TreeJournal* journal_ = nullptr;
    int bulk_ = 0;
    bool bulkSelectionMoves_ = false;
    Node* bulkSelection_ = nullptr;
    std::vector<std::unique_ptr<Node>> bulkGone_;  // kept until the views let go
};

// Hears of each change of a list with what it takes to undo it, and takes
// over what a change removes, so that it can be put back as it was.
class TreeJournal {
public:
    virtual ~TreeJournal() = default;
    virtual void textReplaced(Tree& tree, Node* node, std::string oldText) = 0;
    virtual void inserted(Tree& tree, Node* node) = 0;
    // `subtree` was child `index` of `parent` (none: a root).
    virtual void removed(Tree& tree, Node* parent, std::size_t index, std::unique_ptr<Node> subtree) = 0;
    // The children of `parent` were `before`; `gone` holds those that left.
    virtual void rearranged(Tree& tree, Node* parent, std::vector<Node*> before,
                            std::vector<std::unique_ptr<Node>> gone) = 0;
    // The whole content was replaced: nothing recorded before can be taken back.
    virtual void replacedWhole(Tree& tree) = 0;
};

}  // namespace qv

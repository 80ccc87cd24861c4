/*
 * Exercises the tree on small hand-built examples: walking order, indices, deletion, selection,
 * notifications and the handover of one tree's content to another. The fixture's tests start from
 * the same seven nodes on three levels. The two walks flatten a tree into strings indented with
 * dashes, so one comparison of vectors checks order and depth together. Where notifications
 * matter, a recorder joins the tree as an observer and its log is compared with the expected
 * events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/tree.h"
#include "param_name.h"

using namespace qv;

namespace {

// Records every notification, to check that views and handlers hear of
// each change exactly once.
struct Recorder : TreeObserver {
    std::vector<std::string> events;
    void beforeInsert(Node*, std::size_t row) override { events.push_back("insert@" + std::to_string(row)); }
    void beforeRemove(Node* n) override { events.push_back("remove " + n->text()); }
    void textChanged(Node* n) override { events.push_back("text " + n->text()); }
    void beforeReset() override { events.push_back("reset"); }
    void selectionChanged(Node* n) override { events.push_back("select " + (n ? n->text() : std::string("none"))); }
};

std::vector<std::string> preorder(const Tree& t) {
    std::vector<std::string> out;
    // One dash per level: a11, at level 2, becomes "--a11".
    for (Node* n = t.first(); n; n = t.next(n)) out.push_back(std::string(static_cast<std::size_t>(n->level()), '-') + n->text());
    return out;
}

std::vector<std::string> reversePreorder(const Tree& t) {
    std::vector<std::string> out;
    // The check keeps rootCount() - 1 from wrapping round in an empty tree. In the fixture the
    // walk starts at c1, the last node in preorder.
    Node* last = t.rootCount() ? Tree::lastDescendant(t.root(t.rootCount() - 1)) : nullptr;
    // Inserting at the front turns the backward walk round, so both directions can be compared
    // with the same expected list.
    for (Node* n = last; n; n = t.prev(n)) out.insert(out.begin(), std::string(static_cast<std::size_t>(n->level()), '-') + n->text());
    return out;
}

class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        a = t.addRoot("A");
        a1 = t.addChild(a, "a1");
        a11 = t.addChild(a1, "a11");  // a third level, as a list file can make
        a2 = t.addChild(a, "a2");
        b = t.addRoot("B");
        c = t.addRoot("C");
        c1 = t.addChild(c, "c1");
    }
    Tree t;
    Node *a, *a1, *a11, *a2, *b, *c, *c1;
};

}  // namespace

TEST_F(TreeFixture, NavigatesInPreorderBothWays) {
    const std::vector<std::string> expected = {"A", "-a1", "--a11", "-a2", "B", "C", "-c1"};
    EXPECT_EQ(preorder(t), expected);
    EXPECT_EQ(reversePreorder(t), expected);
    EXPECT_EQ(a11->level(), 2);
    EXPECT_EQ(a1->parent(), a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->firstChild(), a1);
    EXPECT_EQ(a->lastChild(), a2);
    EXPECT_EQ(b->firstChild(), nullptr);
    EXPECT_EQ(a1->nextSibling(), a2);
    EXPECT_EQ(a2->nextSibling(), nullptr);
    EXPECT_EQ(a->nextSibling(), b);
    EXPECT_EQ(c->nextSibling(), nullptr);
    EXPECT_EQ(b->prevSibling(), a);
    EXPECT_TRUE(t.hasDeepNodes());
    EXPECT_EQ(t.nodeCount(), 7u);
}

TEST_F(TreeFixture, DeletingANodeTakesItsSubtreeAndKeepsIndicesRight) {
    // a11 goes with a1, and it is the only node at level 2, so hasDeepNodes() has to turn false.
    // a2 moves from index 1 to 0.
    t.remove(a1);
    EXPECT_EQ(preorder(t), (std::vector<std::string>{"A", "-a2", "B", "C", "-c1"}));
    EXPECT_FALSE(t.hasDeepNodes());
    EXPECT_EQ(a2->index(), 0u);
    t.remove(a);
    EXPECT_EQ(b->index(), 0u);
    EXPECT_EQ(t.root(1), c);
    EXPECT_EQ(t.nodeCount(), 3u);
}

struct SelectionCase {
    const char* selected;
    const char* removed;
    const char* expected;  // selection afterwards
};

class SelectionAfterDelete : public TreeFixture, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionAfterDelete, MovesToNextSiblingElsePreviousElseParent) {
    auto find = [&](const std::string& name) {
        for (Node* n = t.first(); n; n = t.next(n))
            if (n->text() == name) return n;
        // The cast gives both returns the type Node*, which the deduced return type of the lambda
        // needs.
        return static_cast<Node*>(nullptr);
    };
    const auto p = GetParam();
    t.select(find(p.selected));
    // The recorder joins after the selection is made, so its log holds only what the removal
    // causes.
    Recorder r;
    t.addObserver(&r);
    t.remove(find(p.removed));
    EXPECT_EQ(t.selected() ? t.selected()->text() : std::string("none"), p.expected);
    const bool moved = std::string(p.selected) != p.expected;
    // The last event has to be the new selection exactly when the selection moved. With B selected
    // and c1 removed it stays on B, and no "select B" may end the log.
    EXPECT_EQ(r.events.back() == std::string("select ") + p.expected, moved);
    // The fixture's tree outlives this local recorder, so the tree must let go of it first.
    t.removeObserver(&r);
}

// With a11 selected, removing a1 or A shows that the new selection is sought around the removed
// node, not around the selected one: it becomes a2 or B.
INSTANTIATE_TEST_SUITE_P(Cases, SelectionAfterDelete,
                         ::testing::Values(SelectionCase{"a1", "a1", "a2"}, SelectionCase{"a2", "a2", "a1"},
                                           SelectionCase{"c1", "c1", "C"}, SelectionCase{"C", "C", "B"},
                                           SelectionCase{"a11", "a1", "a2"}, SelectionCase{"a11", "A", "B"},
                                           SelectionCase{"B", "c1", "B"}),
    [](const auto& i) { return std::string("Selected") + i.param.selected + "Removed" + i.param.removed; });

TEST(Tree, SelectionNotifiesOnEveryChangeOnly) {
    Tree t;
    Recorder r;
    t.addObserver(&r);
    Node* x = t.addRoot("x");
    t.select(x);
    // Selecting the node already selected must add no event, hence a single "select x" before
    // "select none".
    t.select(x);
    t.select(nullptr);
    t.select(x);
    t.remove(x);  // the last node: nothing left to select
    EXPECT_EQ(r.events, (std::vector<std::string>{"insert@0", "select x", "select none", "select x", "remove x",
                                                   "select none"}));
}

TEST(Tree, ReplaceWithAdoptsTheOtherContentAndClearsSelection) {
    Tree t, other;
    t.select(t.addRoot("old"));
    Node* n = other.addRoot("new");
    // "deep" lands on level 2, so the sign of deep nodes has to come over together with the
    // content.
    other.addChild(other.addChild(n, "v"), "deep");
    Recorder r;
    t.addObserver(&r);
    t.replaceWith(other);
    EXPECT_EQ(preorder(t), (std::vector<std::string>{"new", "-v", "--deep"}));
    EXPECT_TRUE(t.hasDeepNodes());
    EXPECT_EQ(t.selected(), nullptr);
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(other.nodeCount(), 0u);
    EXPECT_EQ(r.events, (std::vector<std::string>{"reset", "select none"}));
    // The adopted nodes belong to their new tree.
    EXPECT_EQ(t.root(0)->nextSibling(), nullptr);
    t.addRoot("second");
    EXPECT_EQ(t.root(0)->nextSibling()->text(), "second");
}

TEST(Tree, AMillionLevelsDeepIsFreedWithoutRecursion) {
    Tree t;
    Node* n = t.addRoot("r");
    // Each step hangs a child below the last one, giving a single chain. Freeing it with one
    // nested call per level would need about a million stack frames.
    for (int i = 0; i < 1000000; ++i) n = t.addChild(n, "d");
    EXPECT_EQ(t.nodeCount(), 1000001u);
    t.clear();
    EXPECT_TRUE(t.empty());
}

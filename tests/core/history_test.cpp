// The shared undo history of the two lists: every kind of change taken back
// and done again exactly, steps formed by actions, the memory bound.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/history.h"
#include "model/tree.h"

using namespace qv;

namespace {

// One line per node in pre-order, with a tab per level, so the criteria of the fixture below read
// "Price\n\tlow\n\thigh\nSize\n". Comparing two such strings checks texts, order and depth at
// once, but not whether the nodes are the same objects.
std::string outline(const Tree& t) {
    std::string out;
    for (Node* n = t.first(); n; n = t.next(n)) out += std::string(static_cast<std::size_t>(n->level()), '\t') + n->text() + "\n";
    return out;
}

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Node* price = criteria.addRoot("Price");
        criteria.addChild(price, "low");
        criteria.addChild(price, "high");
        criteria.addRoot("Size");
        Node* home = alternatives.addRoot("Home");
        alternatives.addChild(home, "v1");
        alternatives.addChild(home, "v2");
        alternatives.addRoot("Flat");
        // The history is attached before the lists are filled. Clearing it here lets the tests
        // count their steps from zero and expect canUndo() to be false once their own steps are
        // taken back.
        history.clear();  // the lists as they were opened
    }
    Tree criteria;
    Tree alternatives;
    // Declared after both trees, because it is built from them and must be destroyed before them.
    EditHistory history{criteria, alternatives};
};

struct ChangeCase {
    // Becomes the suffix of the test name, so it must be unique among the cases and hold letters
    // and digits, without spaces.
    const char* name;
    std::function<void(Tree& criteria, Tree& alternatives)> change;
};

class EveryChange : public HistoryTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(EveryChange, IsUndoneAndRedoneExactly) {
    const std::string criteriaBefore = outline(criteria), alternativesBefore = outline(alternatives);
    {
        // The inner block ends the action before the history is examined. Whatever the case does
        // in between, in one list or both, has to count as a single step.
        HistoryAction action(history, {1, nullptr, 0}, false);
        GetParam().change(criteria, alternatives);
    }
    const std::string criteriaAfter = outline(criteria), alternativesAfter = outline(alternatives);
    ASSERT_TRUE(history.canUndo());
    // TextTypedKeyByKey sets four texts and BothListsInOneAction makes three changes, yet both
    // must give one step here.
    ASSERT_EQ(history.undoSteps(), 1u);

    const EditHistory::Outcome undone = history.undo();
    EXPECT_TRUE(undone.done);
    EXPECT_EQ(outline(criteria), criteriaBefore);
    EXPECT_EQ(outline(alternatives), alternativesBefore);
    // Four nodes in each list: Price, low, high, Size and Home, v1, v2, Flat. This checks the
    // trees' own count, which the outlines do not show.
    EXPECT_EQ(criteria.nodeCount() + alternatives.nodeCount(), std::size_t{8});
    EXPECT_FALSE(history.canUndo());

    const EditHistory::Outcome redone = history.redo();
    EXPECT_TRUE(redone.done);
    EXPECT_EQ(outline(criteria), criteriaAfter);
    EXPECT_EQ(outline(alternatives), alternativesAfter);
    // And back once more: the same nodes go back and forth.
    history.undo();
    EXPECT_EQ(outline(criteria), criteriaBefore);
    EXPECT_EQ(outline(alternatives), alternativesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, EveryChange,
    ::testing::Values(
        ChangeCase{"TextOfAValue", [](Tree& c, Tree&) { c.setText(c.root(0)->child(1), "very high"); }},
        ChangeCase{"TextTypedKeyByKey",
                   [](Tree& c, Tree&) {
                       for (const char* t : {"S", "Si", "Siz", "Sizes"}) c.setText(c.root(1), t);
                   }},
        ChangeCase{"NewRoot", [](Tree& c, Tree&) { c.addRoot("Weight"); }},
        ChangeCase{"NewChild", [](Tree& c, Tree&) { c.addChild(c.root(1), "small"); }},
        ChangeCase{"RootWithChildrenRemoved", [](Tree& c, Tree&) { c.remove(c.root(0)); }},
        ChangeCase{"FirstChildRemoved", [](Tree& c, Tree&) { c.remove(c.root(0)->child(0)); }},
        ChangeCase{"ChildrenReordered",
                   [](Tree&, Tree& a) {
                       Node* home = a.root(0);
                       // The new order names v2 first, then a null node with the text "v3", and
                       // leaves v1 out. One call thus disturbs several children, and undo must
                       // bring back v1 before v2.
                       a.rearrangeChildren(home, {{home->child(1), ""}, {nullptr, "v3"}});
                   }},
        ChangeCase{"RootsRearranged",
                   [](Tree&, Tree& a) { a.rearrangeChildren(nullptr, {{a.root(1), ""}, {nullptr, "New"}}); }},
        ChangeCase{"BothListsInOneAction",
                   [](Tree& c, Tree& a) {
                       c.setText(c.root(0), "Cost");
                       a.setText(a.root(0)->child(0), "Cost value");
                       a.remove(a.root(1));
                   }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// Three actions with an equal key, all mergeable, form one step that leads from "Size" straight to
// "45". After seal() the same key starts a second step, so the first undo stops at "45" and the
// next one returns to "Size".
TEST_F(HistoryTest, OneMergeableActionPerFieldAndNodeUntilSealed) {
    Node* size = criteria.root(1);
    const EditHistory::Key typing{7, size, 0};
    for (const char* t : {"", "4", "45"}) {
        HistoryAction action(history, typing, true);
        criteria.setText(size, t);
    }
    EXPECT_EQ(history.undoSteps(), 1u);
    history.seal();
    {
        HistoryAction action(history, typing, true);
        criteria.setText(size, "46");
    }
    EXPECT_EQ(history.undoSteps(), 2u);
    history.undo();
    EXPECT_EQ(size->text(), "45");
    history.undo();
    EXPECT_EQ(size->text(), "Size");
}

// The first two actions are mergeable but their keys differ in the node. The last two have equal
// keys but pass false, so they stay apart as well, which makes four steps.
TEST_F(HistoryTest, AnotherKeyOrAButtonStartsANewStep) {
    Node* price = criteria.root(0);
    Node* size = criteria.root(1);
    { HistoryAction a(history, {7, price, 0}, true); criteria.setText(price, "P"); }
    { HistoryAction a(history, {7, size, 0}, true); criteria.setText(size, "S"); }
    { HistoryAction a(history, {9, nullptr, 0}, false); criteria.addRoot("X"); }
    { HistoryAction a(history, {9, nullptr, 0}, false); criteria.addRoot("Y"); }
    EXPECT_EQ(history.undoSteps(), 4u);
}

// seal() parts steps between actions, not within one: both texts still belong to the step of the
// action that is open.
TEST_F(HistoryTest, SealingInsideAnActionKeepsTheStepWhole) {
    {
        HistoryAction action(history, {1, nullptr, 0}, false);
        criteria.setText(criteria.root(0), "A");
        history.seal();  // a selection moved by the action itself
        criteria.setText(criteria.root(1), "B");
    }
    EXPECT_EQ(history.undoSteps(), 1u);
}

// The root already reads "Price", so setting that text again records nothing and the action ends
// without a step.
TEST_F(HistoryTest, AnActionThatChangesNothingLeavesNoStep) {
    { HistoryAction action(history, {1, nullptr, 0}, false); criteria.setText(criteria.root(0), "Price"); }
    EXPECT_FALSE(history.canUndo());
}

TEST_F(HistoryTest, ANewChangeDropsWhatWasUndone) {
    { HistoryAction a(history, {1, nullptr, 0}, false); criteria.addRoot("X"); }
    history.undo();
    ASSERT_TRUE(history.canRedo());
    { HistoryAction a(history, {1, nullptr, 0}, false); criteria.setText(criteria.root(0), "Cost"); }
    EXPECT_FALSE(history.canRedo());
}

TEST_F(HistoryTest, ANewWholeListClearsTheHistoryOfBoth) {
    { HistoryAction a(history, {1, nullptr, 0}, false); alternatives.addRoot("X"); }
    Tree read;
    read.addRoot("From a file");
    // The recorded step belongs to the alternatives, yet replacing the criteria drops it too,
    // since both lists share one history.
    criteria.replaceWith(read);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.bytes(), 0u);
}

TEST_F(HistoryTest, OutcomeNamesTheListAndTheNodeToSelect) {
    Node* price = criteria.root(0);
    { HistoryAction a(history, {1, nullptr, 0}, false); criteria.setText(price, "Cost"); alternatives.addRoot("Z"); }
    EditHistory::Outcome o = history.undo();
    // The step changed the criteria first and the alternatives second. The outcome names the list
    // and node of the first change, while the two flags report both lists.
    EXPECT_EQ(o.tree, &criteria);
    EXPECT_EQ(o.node, price);
    EXPECT_TRUE(o.criteriaChanged);
    EXPECT_TRUE(o.alternativesChanged);

    Node* home = alternatives.root(0);
    { HistoryAction a(history, {1, nullptr, 0}, false); alternatives.remove(home); }
    o = history.undo();
    EXPECT_EQ(o.tree, &alternatives);
    // Undoing a removal puts the same node object back, so the pointer taken before the removal
    // can be compared and used again.
    EXPECT_EQ(o.node, home);
    EXPECT_FALSE(o.criteriaChanged);
    o = history.redo();
    EXPECT_EQ(o.node, alternatives.root(0));  // Flat took its place
}

TEST_F(HistoryTest, TheOldestStepsGoBeyondTheBound) {
    Tree bigCriteria, bigAlternatives;
    EditHistory bounded(bigCriteria, bigAlternatives, 64 * 1024);
    Node* n = bigCriteria.addRoot("x");
    for (int k = 0; k < 200; ++k) {
        HistoryAction a(bounded, {1, nullptr, 0}, false);
        // Neighbouring texts differ in their letter, as an unchanged text would leave no step. 200
        // texts of 1000 bytes come to 200,000 bytes, far above the bound of 65,536.
        bigCriteria.setText(n, std::string(1000, static_cast<char>('a' + k % 26)));
    }
    EXPECT_LE(bounded.bytes(), std::size_t{64 * 1024});
    // The lower limit catches a history that throws away far more than the bound requires, the
    // upper one a history that drops nothing.
    EXPECT_GT(bounded.undoSteps(), 10u);
    EXPECT_LT(bounded.undoSteps(), 200u);
    while (bounded.canUndo()) bounded.undo();
    // The first texts are gone from the history; the oldest kept is restored.
    EXPECT_NE(n->text(), "x");
}

TEST_F(HistoryTest, UndoingAnInsertMovesTheSelectionOff) {
    Node* added = nullptr;
    { HistoryAction a(history, {1, nullptr, 0}, false); added = criteria.addChild(criteria.root(1), "small"); }
    criteria.select(added);
    history.undo();
    // The selected node leaves the list with the undo, so the selection moves to its parent, Size.
    EXPECT_EQ(criteria.selected(), criteria.root(1));
}

}  // namespace

// The root is added before the history exists, so no clear() is needed. On each pass an empty
// action with another key comes between two drag actions; as it records nothing, the three drags
// still merge and one undo goes from "Size 53" back to "Size".
TEST(HistoryGestures, AnActionThatChangesNothingDoesNotPartTheStepAroundIt) {
    Tree criteria, alternatives;
    Node* size = criteria.addRoot("Size");
    EditHistory history{criteria, alternatives};
    const EditHistory::Key drag{7, size, 1};
    for (const char* t : {"Size 98", "Size 75", "Size 53"}) {
        { HistoryAction shown(history, {8, size, 0}, true); }  // the field beside the bar, writing nothing
        HistoryAction moved(history, drag, true);
        criteria.setText(size, t);
    }
    EXPECT_EQ(history.undoSteps(), 1u);
    history.undo();
    EXPECT_EQ(size->text(), "Size");
}

TEST_F(HistoryTest, EachListKnowsWhetherItStandsWhereItWasSaved) {
    Node* size = criteria.root(1);
    Node* home = alternatives.root(0);
    history.markSaved(criteria);
    history.markSaved(alternatives);
    { HistoryAction a(history, {1, nullptr, 0}, false); criteria.setText(size, "Size 2"); }
    { HistoryAction a(history, {1, nullptr, 0}, false); alternatives.setText(home, "House"); }
    EXPECT_FALSE(history.atSaved(criteria));
    EXPECT_FALSE(history.atSaved(alternatives));
    // Undo takes the latest step of the shared history, here the one that wrote "House". The
    // criteria still read "Size 2", so their saved state is not reached until the next undo.
    history.undo();  // the alternatives' step
    EXPECT_TRUE(history.atSaved(alternatives));
    EXPECT_FALSE(history.atSaved(criteria));
    history.undo();
    EXPECT_TRUE(history.atSaved(criteria));
    history.redo();
    EXPECT_FALSE(history.atSaved(criteria));

    // Saved in the middle of typing: what is typed next is a change again.
    const EditHistory::Key typing{7, size, 0};
    { HistoryAction a(history, typing, true); criteria.setText(size, "Size 3"); }
    // Saving has to end the typing step. Otherwise "Size 34" would merge into it under the same
    // key, and undo would jump past the saved "Size 3" to "Size 2".
    history.markSaved(criteria);
    { HistoryAction a(history, typing, true); criteria.setText(size, "Size 34"); }
    EXPECT_FALSE(history.atSaved(criteria));
    history.undo();
    EXPECT_EQ(size->text(), "Size 3");
    EXPECT_TRUE(history.atSaved(criteria));

    // A new change after an undo leaves the saved list out of reach.
    history.undo();
    { HistoryAction a(history, {1, nullptr, 0}, false); criteria.setText(size, "Size 9"); }
    // The text is "Size 2" again, but the list was saved as "Size 3", and the step leading there
    // went when "Size 9" was written.
    history.undo();
    EXPECT_FALSE(history.atSaved(criteria)) << "the saved step was dropped with the redo list";

    // Forgetting the history keeps a list as saved saved, and one that is
    // not can no longer get back to its saved state.
    history.markSaved(alternatives);
    history.clear();
    EXPECT_TRUE(history.atSaved(alternatives));
    EXPECT_FALSE(history.atSaved(criteria));
}

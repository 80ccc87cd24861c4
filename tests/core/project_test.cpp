/*
 * Checks how names, importances, functions and preferences are packed into the text of tree nodes,
 * and how the project reads them back by number, counting from 1. The writing tests fix the
 * columns: 45 characters of name, then a field that ends at 55, then the function. The accessor
 * tests build a project with those same writers, read it, change node texts in place and read
 * again. Two pieces of global state run through them: NotFound, which tells a missing item from a
 * real zero, and the decimal separator, which the fixture puts back after each test.
 */
#include <gtest/gtest.h>

#include "model/layout.h"
#include "model/project.h"
#include "runtime/failures.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

using namespace qv;
using namespace qv::literals;

namespace {

// A space is the same byte in CP1251 and UTF-8, so this serves expected texts in both encodings.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

}  // namespace

// ---- writing rules ---------------------------------------------------------

TEST(WritingRules, ImportanceThenFunctionThenImportance100) {
    // Four letters and 41 blanks make 45, and the field adds 8, hence 53. The text is CP1251 with
    // one byte per letter, so size() counts characters.
    std::string t = withImportance("Цена"_cp, "7");
    EXPECT_EQ(toUtf8(t), "Цена" + blanks(41) + ";Важн.:7");
    EXPECT_EQ(t.size(), 53u);
    // The field is first filled up with two blanks to 55, so the function's semicolon lands at
    // offset 55.
    t = withFunction(t, "x");
    EXPECT_EQ(toUtf8(t), "Цена" + blanks(41) + ";Важн.:7" + blanks(2) + ";x");
    EXPECT_EQ(t.size(), 57u);
    // Three digits fill the field exactly, so the blanks go and the function stays where it was;
    // going back to one digit below brings them back.
    t = withImportance(t, "100");
    EXPECT_EQ(toUtf8(t), "Цена" + blanks(41) + ";Важн.:100;x");
    EXPECT_EQ(t.size(), 57u);
    t = withImportance(t, "5");
    EXPECT_EQ(toUtf8(t), "Цена" + blanks(41) + ";Важн.:5" + blanks(2) + ";x");
}

TEST(WritingRules, FunctionBeforeAnyImportance) {
    std::string t = withFunction("Цена"_cp, "x/10");
    EXPECT_EQ(toUtf8(t), "Цена" + blanks(51) + ";x/10");
    // The importance takes its room from the padding: ";x/10" starts at offset 55 both before and
    // after, and the length stays 60.
    t = withImportance(t, "5");
    EXPECT_EQ(toUtf8(t), "Цена" + blanks(41) + ";Важн.:5" + blanks(2) + ";x/10");
    EXPECT_EQ(t.size(), 60u);
}

TEST(WritingRules, EmptyFunctionRemovesTheFunctionPart) {
    std::string t = withFunction(withImportance("Цена"_cp, "5"), "x*2");
    // The semicolon goes together with the function, but the padding stays, so the text ends at 55
    // and not at 53.
    t = withFunction(t, "");
    EXPECT_EQ(toUtf8(t), "Цена" + blanks(41) + ";Важн.:5" + blanks(2));
    EXPECT_EQ(t.size(), 55u);
    t = withFunction(withFunction(t, "x*2"), "1");  // a new function replaces the old
    EXPECT_EQ(toUtf8(t), "Цена" + blanks(41) + ";Важн.:5" + blanks(2) + ";1");
}

TEST(WritingRules, LongNamesAreCutTo45OnImportanceAndPreference) {
    const std::string name(50, 'N');
    // Five of the 50 letters are lost. Without the cut the field would start past column 45 and
    // push whatever follows it out of place.
    EXPECT_EQ(withImportance(name, "1"), std::string(45, 'N') + ";Важн.:1"_cp);
    EXPECT_EQ(withPreference(name, "1"), std::string(45, 'N') + ";Предп.:1 "_cp);
}

TEST(WritingRules, PreferenceIsPaddedTo55) {
    // 45 characters of name, 8 of label and one digit make 54, so one blank is added; two digits
    // need none.
    EXPECT_EQ(toUtf8(withPreference("Низкая"_cp, "5")), "Низкая" + blanks(39) + ";Предп.:5 ");
    EXPECT_EQ(toUtf8(withPreference("Низкая"_cp, "50")), "Низкая" + blanks(39) + ";Предп.:50");
    const std::string p100 = withPreference(withPreference("Низкая"_cp, "5"), "100");
    EXPECT_EQ(toUtf8(p100), "Низкая" + blanks(39) + ";Предп.:100");
    // 55 is a minimum width, not a limit: the third digit of 100 makes the text 56 long.
    EXPECT_EQ(p100.size(), 56u);
}

// ---- accessors -------------------------------------------------------------

class Accessors : public ::testing::Test {
protected:
    // Items are later addressed by position, so the order of these calls gives the numbers the
    // tests use. Each alternative gets value nodes for the first two criteria and none for the
    // third.
    void SetUp() override {
        setDecimalSeparator(',');
        // 1: discrete with three values, importance 5; 2: continuous with a
        // function, importance 100; 3: name only (no fields yet).
        Node* c1 = p.criteria.addRoot(withImportance("Цвет"_cp, "5"));
        p.criteria.addChild(c1, withPreference("Красный"_cp, "5"));
        p.criteria.addChild(c1, withPreference("Синий"_cp, "100"));
        p.criteria.addChild(c1, withPreference("Высокий"_cp, "42"));
        p.criteria.addRoot(withFunction(withImportance("Цена"_cp, "100"), "x/10"));
        p.criteria.addRoot("Вес"_cp);

        Node* a1 = p.alternatives.addRoot("Первая"_cp);
        p.alternatives.addChild(a1, valueNode("Цвет", "Высокий"));
        p.alternatives.addChild(a1, valueNode("Цена", "2,5"));
        Node* a2 = p.alternatives.addRoot("Вторая"_cp);
        p.alternatives.addChild(a2, valueNode("Цвет", "высокий"));
        p.alternatives.addChild(a2, valueNode("Цена", ""));
    }
    // The separator is global and one test switches it to a point; without this the change would
    // leak into whatever runs next.
    void TearDown() override { setDecimalSeparator(','); }

    // A value node as the alternatives editor writes it; an empty value
    // leaves the node without "; Значение: ".
    static std::string valueNode(const char* criterion, const std::string& value) {
        // The criterion's name is padded to 45 characters, so that the value marker stands in a
        // fixed column.
        std::string t = valueNodePrefix() + padRight(toCp1251(criterion), 45);
        if (!value.empty()) t += valueMarker() + toCp1251(value);
        return t;
    }

    Project p;
};

// Numbers default to 0 but texts to "0", not to an empty string. NotFound is cleared before each
// read, so that each call has to set it by itself.
TEST(AccessorsOnEmptyLists, GiveDefaultsWithNotFoundSet) {
    Project p;
    EXPECT_EQ(p.CriteriaCount(), 0);
    EXPECT_EQ(p.AlternativesCount(), 0);
    NotFound = false;
    EXPECT_EQ(p.CriterionImportance(1), 0);
    EXPECT_TRUE(NotFound);
    NotFound = false;
    EXPECT_EQ(p.CriterionFunction(1), "0");
    EXPECT_TRUE(NotFound);
    NotFound = false;
    EXPECT_EQ(p.CriterionValueCount(1), 0);
    EXPECT_TRUE(NotFound);
    NotFound = false;
    EXPECT_EQ(p.ValuePreference(1, 1), 0);
    EXPECT_TRUE(NotFound);
    NotFound = false;
    EXPECT_EQ(p.AlternativeName(1), "0");
    EXPECT_TRUE(NotFound);
    NotFound = false;
    EXPECT_EQ(p.AlternativeValue(1, 1), 0.0);
    EXPECT_TRUE(NotFound);
}

TEST_F(Accessors, CountsDoNotTouchNotFound) {
    // Set beforehand on purpose: a count that cleared the flag would show up here.
    NotFound = true;
    EXPECT_EQ(p.CriteriaCount(), 3);
    EXPECT_EQ(p.AlternativesCount(), 2);
    EXPECT_TRUE(NotFound);
}

TEST_F(Accessors, IndexBounds) {
    // There are three criteria, so 0 and 4 are the nearest misses on either side.
    for (int i : {0, -1, 4}) {
        NotFound = false;
        EXPECT_EQ(p.CriterionImportance(i), 0) << i;
        EXPECT_TRUE(NotFound) << i;
        NotFound = false;
        EXPECT_EQ(p.CriterionValueCount(i), 0) << i;
        EXPECT_TRUE(NotFound) << i;
    }
    for (int j : {0, 4}) {
        NotFound = false;
        EXPECT_EQ(p.ValuePreference(1, j), 0) << j;
        EXPECT_TRUE(NotFound) << j;
    }
    NotFound = false;
    EXPECT_EQ(p.AlternativeName(3), "0");
    EXPECT_TRUE(NotFound);
    // Criterion 3 exists, but this alternative has just two value nodes, and that is enough for a
    // miss.
    EXPECT_EQ(p.AlternativeValue(1, 3), 0.0);
    EXPECT_TRUE(NotFound);
}

TEST_F(Accessors, ReadTheNumberFields) {
    EXPECT_EQ(p.CriterionImportance(1), 5);
    EXPECT_FALSE(NotFound);
    EXPECT_EQ(p.CriterionImportance(2), 100);  // "100" right before ";x/10"
    EXPECT_EQ(p.ValuePreference(1, 1), 5);
    EXPECT_EQ(p.ValuePreference(1, 2), 100);
    EXPECT_EQ(p.ValuePreference(1, 3), 42);
    EXPECT_FALSE(NotFound);
    // An importance of 5 followed by a function still reads 5.
    p.criteria.setText(p.criteria.root(1), withImportance(p.criteria.root(1)->text(), "5"));
    // The field is now "5" and two blanks before the function; the blanks do not spoil the number.
    EXPECT_EQ(p.CriterionImportance(2), 5);
}

TEST_F(Accessors, AMissingNumberFieldIsAConversionFailure) {
    // The criterion is there but its text has no importance, which throws; the default with
    // NotFound is kept for a number out of range.
    EXPECT_THROW(p.CriterionImportance(3), ConversionError);
    p.criteria.setText(p.criteria.root(2), "Вес"_cp + blanks(42) + ";Важн.:abc"_cp);
    // Written out as try and catch because the message is checked too; FAIL covers the case of no
    // throw.
    try {
        p.CriterionImportance(3);
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "'abc' is not a valid integer value");
    }
}

TEST_F(Accessors, CriterionFunctionByTextLength) {
    EXPECT_EQ(p.CriterionFunction(2), "x/10");
    EXPECT_FALSE(NotFound);
    EXPECT_EQ(p.CriterionFunction(1), "0");  // 53 characters: no function
    EXPECT_TRUE(NotFound);
    Node* c = p.criteria.root(2);
    // The length alone decides: with 55 characters there is no function, with 56 there is an empty
    // one. The function is whatever follows character 56, and that character need not be a
    // semicolon, as the letters here show.
    p.criteria.setText(c, std::string(55, 'a'));
    EXPECT_EQ(p.CriterionFunction(3), "0");
    EXPECT_TRUE(NotFound);
    p.criteria.setText(c, std::string(56, 'a'));
    EXPECT_EQ(p.CriterionFunction(3), "");
    EXPECT_FALSE(NotFound);
    p.criteria.setText(c, std::string(56, 'a') + "sin(x)");
    EXPECT_EQ(p.CriterionFunction(3), "sin(x)");
}

// The same 0 as for a missing criterion, so callers have to look at NotFound to tell the two
// apart.
TEST_F(Accessors, ValueCountOfACriterionWithoutValuesIsZeroAndFound) {
    EXPECT_EQ(p.CriterionValueCount(2), 0);
    EXPECT_FALSE(NotFound);
    EXPECT_EQ(p.CriterionValueCount(1), 3);
}

TEST_F(Accessors, AlternativeValueOfDiscreteCriteria) {
    // The result is the number of the matching value, not its preference: "Высокий" is the third
    // value of the criterion. Case counts, and a name without a match gives 0 with NotFound clear.
    EXPECT_EQ(p.AlternativeValue(1, 1), 3.0);
    EXPECT_FALSE(NotFound);
    EXPECT_EQ(p.AlternativeValue(2, 1), 0.0);  // "высокий" is not "Высокий"
    EXPECT_FALSE(NotFound);
    // Two equal names: the first wins.
    p.criteria.addChild(p.criteria.root(0), withPreference("Высокий"_cp, "1"));
    EXPECT_EQ(p.AlternativeValue(1, 1), 3.0);
    // A value node without a value gives 0 with NotFound clear.
    p.alternatives.setText(p.alternatives.root(0)->child(0), valueNode("Цвет", ""));
    EXPECT_EQ(p.AlternativeValue(1, 1), 0.0);
    EXPECT_FALSE(NotFound);
}

TEST_F(Accessors, AlternativeValueOfContinuousCriteriaUnderBothSeparators) {
    EXPECT_EQ(p.AlternativeValue(1, 2), 2.5);
    EXPECT_FALSE(NotFound);
    setDecimalSeparator('.');
    // "2,5" is read with the current separator, so the same node text stops being a number once
    // that is a point.
    EXPECT_THROW(p.AlternativeValue(1, 2), ConversionError);
    p.alternatives.setText(p.alternatives.root(0)->child(1), valueNode("Цена", "2.5"));
    EXPECT_EQ(p.AlternativeValue(1, 2), 2.5);
    // An empty typed value is not a number.
    EXPECT_THROW(p.AlternativeValue(2, 2), ConversionError);
}

TEST_F(Accessors, AlternativeValueWithoutCriterionJ) {
    // The alternative gets a third and a fourth value node, so the miss below can come from the
    // criteria list alone.
    Node* a = p.alternatives.root(0);
    p.alternatives.addChild(a, valueNode("Вес", "1"));
    p.alternatives.addChild(a, valueNode("Лишний", "1"));
    NotFound = false;
    EXPECT_EQ(p.AlternativeValue(1, 4), 0.0);  // value node 4 exists, criterion 4 does not
    EXPECT_TRUE(NotFound);
}

TEST_F(Accessors, DeeperNodesCountAsValuesLikeAWalkWould) {
    // A third-level node under value 1 of criterion 1 becomes value 2.
    Node* v1 = p.criteria.root(0)->child(0);
    // Values are numbered depth first: Красный, Глубокий, Синий, Высокий, so Синий with its 100
    // moves from 2 to 3. The walk ends at the next root, which is why criterion 2 still has none.
    p.criteria.addChild(v1, withPreference("Глубокий"_cp, "77"));
    EXPECT_EQ(p.CriterionValueCount(1), 4);
    EXPECT_EQ(p.ValuePreference(1, 2), 77);
    EXPECT_EQ(p.ValuePreference(1, 3), 100);
    EXPECT_EQ(p.CriterionValueCount(2), 0);
    // The same for value nodes of an alternative.
    Node* first = p.alternatives.root(0)->child(0);
    p.alternatives.addChild(first, valueNode("Цена", "9"));
    // The nested node comes second in the walk, so its 9 is read in place of the 2,5 of the old
    // second node.
    EXPECT_EQ(p.AlternativeValue(1, 2), 9.0);
}

TEST(AccessorsAtScale, RootsAndValuesAreFoundDirectly) {
    Project p;
    for (int i = 0; i < 10000; ++i) {
        Node* a = p.alternatives.addRoot("A" + std::to_string(i));
        p.alternatives.addChild(a, "v");
    }
    EXPECT_EQ(p.AlternativeName(10000), "A9999");
    EXPECT_EQ(p.AlternativeName(1), "A0");
    // Numbers are positions, so removing the first root moves the others down by one; a lookup
    // that kept old positions would still answer A0.
    p.alternatives.remove(p.alternatives.root(0));
    EXPECT_EQ(p.AlternativeName(1), "A1");
    EXPECT_EQ(p.AlternativesCount(), 9999);
}

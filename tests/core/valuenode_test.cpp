/*
 * Checks the text of a value node, where position carries the meaning: 10 characters of prefix, 45
 * of the criterion's text, 12 of separator, then the value. The tests build such texts, write and
 * read values in them, and use the 45 characters as a key to find the criterion again in a tree.
 */
#include <gtest/gtest.h>

#include "model/layout.h"
#include "model/tree.h"
#include "model/valuenode.h"
#include "runtime/text.h"
#include "param_name.h"

using namespace qv;
using namespace qv::literals;

namespace {
std::string blanks(std::size_t n) { return std::string(n, ' '); }
const std::string kCriterion = withImportance("Цена"_cp, "5");  // 53 characters
}  // namespace

TEST(ValueNode, NewNodeTakesTheFirst45CharactersOfTheCriterion) {
    // "Цена" has 4 letters, so 41 blanks of the criterion's own padding complete the 45.
    EXPECT_EQ(toUtf8(newValueNode(kCriterion)), "Критерий: Цена" + blanks(41));
    EXPECT_EQ(newValueNode(kCriterion).size(), 55u);
    // A criterion still without importance gives a shorter node, which the
    // lookup below still matches.
    EXPECT_EQ(toUtf8(newValueNode("Цена"_cp)), "Критерий: Цена");
}

struct WithValueCase {
    std::string node;   // UTF-8
    std::string value;  // UTF-8
    std::string expected;
};

class WithValue : public ::testing::TestWithParam<WithValueCase> {};

TEST_P(WithValue, WritesTheValueFromColumn68) {
    const auto& c = GetParam();
    // Columns are counted in one-byte characters. In UTF-8 a Cyrillic letter takes two bytes and
    // would shift the value, so the conversion comes first.
    const std::string text = withValue(toCp1251(c.node), toCp1251(c.value));
    EXPECT_EQ(toUtf8(text), c.expected);
    EXPECT_EQ(toUtf8(valueNodeValue(text)), c.value);
}

// The cases add a value, replace a longer one (100 by 7, with no digits left behind), clear one,
// and fill up short nodes. An empty value still leaves the separator: 55 + 12 = 67 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithValue,
    ::testing::Values(
        WithValueCase{"Критерий: Цена" + blanks(41), "2,5", "Критерий: Цена" + blanks(41) + "; Значение: 2,5"},
        WithValueCase{"Критерий: Цена" + blanks(41) + "; Значение: 100", "7",
                      "Критерий: Цена" + blanks(41) + "; Значение: 7"},
        WithValueCase{"Критерий: Цена" + blanks(41) + "; Значение: 7", "",
                      "Критерий: Цена" + blanks(41) + "; Значение: "},
        // a hand-edited node shorter than 55 characters is filled up first
        WithValueCase{"Критерий: Цена", "1", "Критерий: Цена" + blanks(41) + "; Значение: 1"},
        WithValueCase{"", "1", blanks(55) + "; Значение: 1"}),
    [](const auto& i) { return "Value" + qvtest::paramName(i.param.value, i.index); });

TEST(ValueNode, KeyAndValueOfShortAndLongTexts) {
    const std::string node = newValueNode(kCriterion);
    EXPECT_EQ(valueNodeCriterionKey(node), kCriterion.substr(0, 45));
    EXPECT_EQ(valueNodeCriterionKey(withValue(node, "x"_cp)), kCriterion.substr(0, 45));
    // The key begins after the 10 characters of prefix, so one letter is left here, while a text
    // that ends inside the prefix gives an empty key.
    EXPECT_EQ(toUtf8(valueNodeCriterionKey("Критерий: Ц"_cp)), "Ц");
    EXPECT_EQ(valueNodeCriterionKey("Крит"_cp), "");
    EXPECT_EQ(valueNodeValue(withValue(node, "")), "");  // exactly 67 characters
    EXPECT_EQ(valueNodeValue(node), "");
}

TEST(ValueNode, LookupWalksCriteriaAndValuesAndComparesExactly) {
    Tree criteria;
    Node* price = criteria.addRoot(kCriterion);
    Node* quality = criteria.addRoot(withImportance("Качество"_cp, "9"));
    Node* high = criteria.addChild(quality, withPreference("Высокое"_cp, "10"));
    criteria.addRoot(withImportance("Цена"_cp, "7"));  // a duplicate: the first wins

    // The importance stands beyond the first 45 characters, so the criteria with importance 5 and
    // 7 share one key and only their order decides.
    EXPECT_EQ(findCriterionByKey(criteria, valueNodeCriterionKey(newValueNode(kCriterion))), price);
    EXPECT_EQ(findCriterionByKey(criteria, quality->text().substr(0, 45)), quality);
    // a nominal value whose name matches is found as well
    EXPECT_EQ(findCriterionByKey(criteria, high->text().substr(0, 45)), high);
    // case and blanks count
    EXPECT_EQ(findCriterionByKey(criteria, toCp1251("цена" + blanks(41))), nullptr);
    EXPECT_EQ(findCriterionByKey(criteria, "Цена"_cp), nullptr);
    EXPECT_EQ(findCriterionByKey(Tree(), kCriterion.substr(0, 45)), nullptr);
}

/*
 * Runs checkProject on small projects and compares every action it returns, in order, with the
 * expected ones, together with the page the user ends on. Node texts are typed in UTF-8, built in
 * CP1251 by the layout functions and turned back, so expectations can quote them directly. Most
 * situations are rows of one table run by a single parameterised test; the tests after it cover
 * the decimal separator, the math report handler, third-level nodes and the limit on boxes. The
 * separator and the handler are global state, so the tests that change them also put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/check.h"
#include "model/layout.h"
#include "model/project.h"
#include "runtime/mathreport.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

using namespace qv;

namespace {

// ---- node texts, written in UTF-8 and laid out in CP1251 columns ----------

std::string cp(const std::string& utf8) { return toCp1251(utf8); }
// The 45-character columns have to be cut on the CP1251 form, where a Cyrillic letter is one byte.
// In UTF-8 it takes two, and the same cut would keep fewer letters or split one.
std::string utf(const std::string& cp1251) { return toUtf8(cp1251); }

// An empty function adds no function part, which is how a criterion that relies on nominal values
// is made. With no values either, as in crit("Вес"), it draws kNoFunction.
std::string crit(const std::string& name, const std::string& importance = "50", const std::string& function = "") {
    std::string text = withImportance(cp(name), importance);
    if (!function.empty()) text = withFunction(text, cp(function));
    return utf(text);
}
std::string nom(const std::string& name, const std::string& preference = "50") {
    return utf(withPreference(cp(name), preference));
}
// A value node of the criterion whose node text is given; without a value
// it is the 55 characters that a new alternative gets.
std::string val(const std::string& criterionText) {
    // The prefix is 10 characters and the name field exactly 45, which gives the 55. padRight
    // fills a short text and leftChars drops whatever lies beyond column 45 of a long one.
    return "Критерий: " + utf(leftChars(padRight(cp(criterionText), 45), 45));
}
std::string val(const std::string& criterionText, const std::string& value) {
    // The value is appended exactly as given, with no padding or trimming, so a case can store " 0
    // " and expect those blanks in the message.
    return val(criterionText) + "; Значение: " + value;
}
// A value node holding a nominal value as the editor writes it.
std::string nomVal(const std::string& criterionText, const std::string& nominalText) {
    // The nominal text goes through the same pad and cut to 45 characters as the criterion text.
    return val(criterionText, utf(leftChars(padRight(cp(nominalText), 45), 45)));
}

using Nodes = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Appends to what the tree already holds, so repeated calls build up one list. It makes two levels
// only; a test that needs a third adds that node itself.
void fill(Tree& tree, const Nodes& nodes) {
    for (const auto& [rootText, children] : nodes) {
        Node* root = tree.addRoot(cp(rootText));
        for (const auto& child : children) tree.addChild(root, cp(child));
    }
}

// ---- expected actions, readable in UTF-8 ------------------------------------

std::string fails(int page, const std::string& text) { return std::to_string(page) + " | " + text; }
// The word stands where fails() puts the page number, so a math report can never compare equal to
// a failure with the same text.
std::string math(const std::string& text) { return "math | " + text; }

// Turns the actions into lines that keep their order and repeats, so one vector comparison checks
// kind, page, text and sequence. A math report's page is left out and therefore not checked here.
std::vector<std::string> shown(const CheckOutcome& outcome) {
    std::vector<std::string> lines;
    for (const auto& a : outcome.actions)
        lines.push_back(a.kind == CheckAction::Kind::MathReport ? math(utf(a.text))
                                                                : fails(static_cast<int>(a.page), utf(a.text)));
    return lines;
}

// The fixed parts of the messages.
const char* const kIncomplete = "Редактирование списка критериев и их значений не завершино.\nЗапись: ";
// These texts are compared whole, so spelling, line breaks and trailing blanks must match what
// checkProject produces. This one shares its first sentence with kIncomplete and differs from it
// only after that.
const char* const kNoImportance =
    "Редактирование списка критериев и их значений не завершино.\nНе указана важность критерия.\nКритерий: ";
// Each criterion with exactly one nominal value draws this twice in a row, which the table expects
// as two equal lines.
const char* const kOneValue =
    "Критерий должен иметь более одного номинального значения, либо не иметь их вовсе.\nКритерий: ";
const char* const kNoFunction =
    "Для критерия, значения которого неуказаны должна быть определена функция распределения предпочтения.\n"
    "Критерий: ";
const char* const kEmptyValueName = "Пустая строка не является допустимым именем значения критерия.\nЗначение: ";
const char* const kEmptyCriterionName = "Пустая строка не является допустимым именем критерия.\nКритерий: ";
// The cases add the criterion text, then a second line with the value's text. Every ordered pair
// of equal names counts, so three equal values give 3 * 2 = 6 messages, two for each value.
const char* const kEqualValues = "Имена значений одного критерия должны быть различны.\nКритерий: ";
const char* const kEqualCriteria = "Имена критериев должны быть различны.\nКритерий: ";
// The alternative's name follows, then a line break and the full text of the value node. The
// messages for an unknown criterion, an unknown nominal value and a non-number end the same way.
const char* const kNoValue = "Редактирование списка альтернатив не завершино.\nНе указано значение.\nАльтернатива: ";
// Only a name without characters draws this: in AlternativeNamesEmptyAndEqual the name of three
// blanks gets just the equality message. Criterion and value names differ here, since one made of
// blanks counts as empty.
const char* const kEmptyAlternativeName = "Пустая строка не является допустимым именем альтернативы.";
const char* const kEqualAlternatives = "Имена альтернатив должны быть различны.\nАльтернатива: ";
const char* const kNoCriterion =
    "Критерий не найден в списке критериев.\nСписок альтернатив не подходит к списку критериев.\nАльтернатива: ";
const char* const kNoNominal =
    "Указанное значение не является допустимым значением критерия.\nСписок альтернатив не подходит к списку "
    "критериев.\nАльтернатива: ";
// The number test comes before the evaluation. A value such as "abc" gives this message alone,
// even when the criterion's function has a syntax error.
const char* const kNotANumber =
    "Значение критерия не является допустимым.\nСписок альтернатив не подходит к списку критериев.\nАльтернатива: ";
// Found while the alternatives are evaluated, yet reported for page 1, because the function is
// edited there. The function is quoted trimmed: " (x " is shown as "(x".
const char* const kSyntax = "В записи функции присутствуют синтаксические ошибки.\nФункция: ";
const char* const kDomain = "Значение критерия не входит в область значений функции.\nЗначение: ";
// The nodes naming a criterion are counted over all alternatives and compared with the number of
// alternatives. Two price nodes in one alternative and none in the other give 2 for 2, so this
// message stays away.
const char* const kNotCovered = "Критерий содержится не во всех альтернативах.\nКритерий: ";
// Checked for each alternative by itself, so it catches a missing, doubled or misplaced value even
// when the coverage count balances.
const char* const kOrder =
    "Значения альтернативы должны следовать в порядке списка критериев, по одному на каждый критерий.\n"
    "Альтернатива: ";

// Typed value first, then the criterion. The value is passed as stored in the node, blanks
// included.
std::string domain(const std::string& typed, const std::string& criterionText) {
    return kDomain + typed + "\nКритерий: " + criterionText;
}

// ---- the table --------------------------------------------------------------

struct CheckCase {
    // Becomes the gtest name of the case, so it must be unique and hold only ASCII letters, digits
    // and underscores.
    std::string name;
    Nodes criteria;
    Nodes alternatives;
    // With Page::Criteria nothing is checked, even for empty lists. The rows that expect failures
    // of page 2 all aim at Page::Calculation.
    Page target;
    std::vector<std::string> expected;
    // The target when nothing failed, otherwise the page of the last failure, not of the first.
    Page finalPage;
};

// gtest prints a failing parameter through this; without it the report would show the raw bytes of
// the struct.
std::ostream& operator<<(std::ostream& os, const CheckCase& c) { return os << c.name; }

// Runs while gtest registers the tests, before any SetUp, so the rows must not depend on state
// that a fixture sets.
std::vector<CheckCase> checkCases() {
    // A sound pair of lists to start from.
    const std::string colour = crit("Цвет", "70");
    // Two values, because a criterion may have none or several but not just one.
    const std::string red = nom("Красный", "80"), blue = nom("Синий", "20");
    const std::string price = crit("Цена", "5", "100-x");
    const Nodes criteria = {{colour, {red, blue}}, {price, {}}};
    // Each alternative lists its values in the order of the criteria, one for each, as the order
    // check demands. The "2,5" is a number only while the decimal separator is a comma.
    const Nodes alternatives = {{"Дом", {nomVal(colour, red), val(price, "30")}},
                                {"Дача", {nomVal(colour, blue), val(price, "2,5")}}};

    const std::string reciprocal = crit("Расход", "40", "1/x");
    const std::string logarithm = crit("Выгода", "40", "ln(x)");
    // The blanks around the function are deliberate: they show that the message quotes it trimmed.
    const std::string broken = crit("Риск", "40", " (x ");
    // Exactly 45 characters, the upper end of the lengths that count as an unfinished record.
    const std::string name45(45, 'N');

    return {
        {"EverythingFitsOnTheCalculationPage", criteria, alternatives, Page::Calculation, {}, Page::Calculation},
        {"EverythingFitsOnTheAlternativesPage", criteria, alternatives, Page::Alternatives, {}, Page::Alternatives},
        {"CriteriaPageRunsNoCheck", {}, {}, Page::Criteria, {}, Page::Criteria},
        {"EmptyCriteriaList", {}, alternatives, Page::Alternatives, {fails(1, "Список критериев пуст")},
         Page::Criteria},
        // The alternatives are not checked after a criteria failure, even an
        // empty alternatives list.
        {"EmptyCriteriaListOnTheCalculationPage", {}, {}, Page::Calculation, {fails(1, "Список критериев пуст")},
         Page::Criteria},
        {"SingleNominalValueReportedTwice",
         {{colour, {red}}},
         {},
         Page::Calculation,
         {fails(1, kOneValue + colour), fails(1, kOneValue + colour)},
         Page::Criteria},
        {"NeitherValuesNorFunctionReportedOnce",
         {{crit("Вес"), {}}},
         {},
         Page::Alternatives,
         {fails(1, kNoFunction + crit("Вес"))},
         Page::Criteria},
        // 45 characters or fewer: the record is unfinished (and, having no
        // function, the criterion lacks one too); a nominal value likewise.
        {"RecordOf45Characters",
         {{name45, {}}, {colour, {red, name45, blue}}},
         {},
         Page::Alternatives,
         {fails(1, kIncomplete + name45), fails(1, kNoFunction + name45), fails(1, kIncomplete + name45)},
         Page::Criteria},
        {"ImportanceMissing",
         {{utf(withFunction(cp("Вес"), "x")), {}}},
         {},
         Page::Alternatives,
         {fails(1, kNoImportance + utf(withFunction(cp("Вес"), "x")))},
         Page::Criteria},
        {"EmptyNames",
         {{crit(" "), {nom("Да"), nom("  ")}}},
         {},
         Page::Alternatives,
         {fails(1, kEmptyCriterionName + crit(" ")), fails(1, kEmptyValueName + nom("  "))},
         Page::Criteria},
        // Trimmed names are compared; each pair is reported from both sides.
        {"EqualCriterionNamesFromBothSides",
         {{crit("Цена", "5", "x"), {}}, {colour, {red, blue}}, {crit(" Цена", "9", "x"), {}}},
         {},
         Page::Alternatives,
         {fails(1, kEqualCriteria + crit("Цена", "5", "x")), fails(1, kEqualCriteria + crit(" Цена", "9", "x"))},
         Page::Criteria},
        {"ThreeEqualValueNamesEachReportedTwice",
         {{colour, {red, nom("Красный", "1"), blue, nom(" Красный")}}},
         {},
         Page::Alternatives,
         {fails(1, kEqualValues + colour + "\nЗначение: " + red),
          fails(1, kEqualValues + colour + "\nЗначение: " + red),
          fails(1, kEqualValues + colour + "\nЗначение: " + nom("Красный", "1")),
          fails(1, kEqualValues + colour + "\nЗначение: " + nom("Красный", "1")),
          fails(1, kEqualValues + colour + "\nЗначение: " + nom(" Красный")),
          fails(1, kEqualValues + colour + "\nЗначение: " + nom(" Красный"))},
         Page::Criteria},
        {"EmptyAlternativesListWithoutCoverageMessage", criteria, {}, Page::Calculation,
         {fails(2, "Список альтернатив пуст")}, Page::Alternatives},
        {"ValueNotSet",
         criteria,
         {{"Дом", {nomVal(colour, red), val(price)}}},
         Page::Calculation,
         {fails(2, kNoValue + std::string("Дом\n") + val(price))},
         Page::Alternatives},
        {"AlternativeNamesEmptyAndEqual",
         criteria,
         {{"", {nomVal(colour, red), val(price, "1")}},
          {"Дом", {nomVal(colour, red), val(price, "1")}},
          {"   ", {nomVal(colour, red), val(price, "1")}},
          {" Дом ", {nomVal(colour, red), val(price, "1")}}},
         Page::Calculation,
         {fails(2, kEmptyAlternativeName), fails(2, kEqualAlternatives),  // "" and "   " trim alike
          fails(2, kEqualAlternatives + std::string("Дом")), fails(2, kEqualAlternatives + std::string("   ")),
          fails(2, kEqualAlternatives + std::string(" Дом "))},
         Page::Alternatives},
        {"NominalValueNotAmongTheCriterionsValues",
         criteria,
         {{"Дом", {nomVal(colour, nom("Зелёный")), val(price, "1")}}},
         Page::Calculation,
         {fails(2, kNoNominal + std::string("Дом\n") + nomVal(colour, nom("Зелёный")))},
         Page::Alternatives},
        {"TypedLettersAreNoNumberAndAreNotEvaluated",
         {{reciprocal, {}}},
         {{"Дом", {val(reciprocal, "abc")}}},
         Page::Calculation,
         {fails(2, kNotANumber + std::string("Дом\n") + val(reciprocal, "abc"))},
         Page::Alternatives},
        // The arithmetic fault of the evaluation; the value is quoted as stored.
        {"ReciprocalAtZeroOutsideTheDomain",
         {{reciprocal, {}}},
         {{"Дом", {val(reciprocal, " 0 ")}}, {"Дача", {val(reciprocal, "4")}}},
         Page::Calculation,
         {fails(2, domain(" 0 ", reciprocal))},
         Page::Alternatives},
        // ln of 0 and of a negative number: the math library's report, then
        // the domain message for the infinite and not-a-number values.
        {"LogarithmOutsideItsDomainAfterTheMathReport",
         {{logarithm, {}}},
         {{"Дом", {val(logarithm, "0")}}, {"Дача", {val(logarithm, "1")}}, {"Сарай", {val(logarithm, "-1")}}},
         Page::Calculation,
         {math("log: SING error"), fails(2, domain("0", logarithm)), math("log: DOMAIN error"),
          fails(2, domain("-1", logarithm))},
         Page::Alternatives},
        // Once per alternative with a number, naming the criteria page.
        {"SyntaxErrorOncePerAlternativeLastNamesCriteriaPage",
         {{broken, {}}},
         {{"Дом", {val(broken, "1")}}, {"Дача", {val(broken, "abc")}}, {"Сарай", {val(broken, "3")}}},
         Page::Calculation,
         {fails(1, kSyntax + std::string("(x")), fails(2, kNotANumber + std::string("Дача\n") + val(broken, "abc")),
          fails(1, kSyntax + std::string("(x"))},
         Page::Criteria},
        {"SyntaxErrorFollowedByAnAlternativesFailure",
         {{broken, {}}},
         {{"Дом", {val(broken, "1")}}, {"Дача", {val(broken, "abc")}}},
         Page::Calculation,
         {fails(1, kSyntax + std::string("(x")), fails(2, kNotANumber + std::string("Дача\n") + val(broken, "abc"))},
         Page::Alternatives},
        // Criteria are looked up among the criteria only.
        {"CriterionThatExistsOnlyAsANominalValue",
         criteria,
         {{"Дом", {nomVal(colour, red), val(price, "1")}}, {"Дача", {nomVal(colour, blue), val(red, "1")}}},
         Page::Calculation,
         {fails(2, kNoCriterion + std::string("Дача\n") + val(red, "1")), fails(2, kNotCovered + price),
          fails(2, kOrder + std::string("Дача"))},
         Page::Alternatives},
        // The coverage count balances out; the order check does not.
        {"CoverageBalancesButOrderDoesNot",
         criteria,
         {{"Дом", {nomVal(colour, red), val(price, "1"), val(price, "2")}}, {"Дача", {nomVal(colour, blue)}}},
         Page::Calculation,
         {fails(2, kOrder + std::string("Дом")), fails(2, kOrder + std::string("Дача"))},
         Page::Alternatives},
        {"CriterionDeletedAndAddedAgain",
         {{price, {}}, {colour, {red, blue}}},
         alternatives,
         Page::Calculation,
         {fails(2, kOrder + std::string("Дом")), fails(2, kOrder + std::string("Дача"))},
         Page::Alternatives},
        {"CriterionMissingFromOneAlternative",
         criteria,
         {{"Дом", {nomVal(colour, red), val(price, "1")}}, {"Дача", {nomVal(colour, blue)}}},
         Page::Calculation,
         {fails(2, kNotCovered + price), fails(2, kOrder + std::string("Дача"))},
         Page::Alternatives},
    };
}

class CheckTable : public ::testing::TestWithParam<CheckCase> {
protected:
    // The separator is global, and the rows with "2,5" would be refused under a point.
    void SetUp() override { setDecimalSeparator(','); }
};

TEST_P(CheckTable, ShowsTheMessagesInOrderAndEndsOnTheLastFailuresPage) {
    const CheckCase& c = GetParam();
    Project project;
    fill(project.criteria, c.criteria);
    fill(project.alternatives, c.alternatives);

    const CheckOutcome outcome = checkProject(project, c.target);
    EXPECT_EQ(shown(outcome), c.expected);
    EXPECT_EQ(outcome.finalPage, c.finalPage);
}

INSTANTIATE_TEST_SUITE_P(Check, CheckTable, ::testing::ValuesIn(checkCases()),
                         [](const auto& info) { return info.param.name; });

// ---- around the table ------------------------------------------------------

class CheckNumbers : public ::testing::TestWithParam<char> {
protected:
    // Runs after a failed assertion too, so the point does not leak into later tests.
    void TearDown() override { setDecimalSeparator(','); }
};

// Typed values are read with the regional decimal separator.
TEST_P(CheckNumbers, TypedValuesFollowTheDecimalSeparator) {
    setDecimalSeparator(GetParam());
    const std::string price = crit("Цена", "5", "100-x");
    Project project;
    fill(project.criteria, {{price, {}}});
    // The same number in both notations. Under either separator exactly one is refused, so the
    // single expected message also shows that the other was accepted.
    fill(project.alternatives, {{"Дом", {val(price, "2,5")}}, {"Дача", {val(price, "2.5")}}});

    const std::string refused = GetParam() == ',' ? "Дача" : "Дом";
    const std::string typed = GetParam() == ',' ? "2.5" : "2,5";
    EXPECT_EQ(shown(checkProject(project, Page::Calculation)),
              std::vector<std::string>{fails(2, kNotANumber + refused + "\n" + val(price, typed))});
}

// The characters themselves are not allowed in a gtest name, so each is given a word.
INSTANTIATE_TEST_SUITE_P(Separators, CheckNumbers, ::testing::Values(',', '.'),
                         [](const auto& info) { return info.param == ',' ? "Comma" : "Point"; });

TEST(Check, CapturesMathReportsOnlyWhileItRunsAndChangesNoNode) {
    // The handler below holds this vector by reference, so it must not stay installed once the
    // vector is gone.
    std::vector<std::string> outside;
    auto previous = setMathReportHandler([&](const std::string& text) { outside.push_back(text); });

    const std::string logarithm = crit("Выгода", "40", "ln(x)");
    Project project;
    fill(project.criteria, {{logarithm, {}}});
    fill(project.alternatives, {{"Дом", {val(logarithm, "0")}}});
    const std::string before = project.alternatives.root(0)->child(0)->text();

    const CheckOutcome outcome = checkProject(project, Page::Calculation);
    // Two actions: the report for ln(0), then the domain failure. The assertion stops the test
    // before actions[0] is read from an empty list.
    ASSERT_EQ(outcome.actions.size(), 2u);
    EXPECT_EQ(outcome.actions[0].kind, CheckAction::Kind::MathReport);
    EXPECT_TRUE(outside.empty());
    EXPECT_EQ(project.alternatives.root(0)->child(0)->text(), before);

    reportMathError("log", "SING");  // the handler installed before is back
    EXPECT_EQ(outside, std::vector<std::string>{"log: SING error"});
    setMathReportHandler(std::move(previous));
}

// Third-level nodes (only a hand-made list file has them) belong to the
// alternative as the accessors count them.
TEST(Check, DeepNodesCountAsTheAccessorsCountThem) {
    const std::string price = crit("Цена", "5", "100-x");
    Project project;
    fill(project.criteria, {{price, {}}});
    fill(project.alternatives, {{"Дом", {val(price, "1")}}});
    // Hung under the first value node rather than beside it, which makes it a third-level node.
    project.alternatives.addChild(project.alternatives.root(0)->child(0), cp(val(price, "2")));

    // Coverage: 1 alternative, 2 nodes naming Цена; order: 2 value nodes.
    EXPECT_EQ(shown(checkProject(project, Page::Calculation)),
              (std::vector<std::string>{fails(2, kNotCovered + price), fails(2, kOrder + std::string("Дом"))}));
}

// A list with a fault in every node (a file of another kind opened as a
// list, two lists that do not belong together) shows a bounded number of
// boxes; the failures beyond still decide the final page.
TEST(Check, ShowsAtMostABoundedNumberOfBoxesAndEndsOnTheLastFailuresPage) {
    // 1,000 criteria of one name: a million "names must differ" failures.
    Project equalNames;
    // Each of the 1,000 criteria clashes with the 999 others, which makes 999,000 failures.
    for (int k = 0; k < 1000; ++k) equalNames.criteria.addRoot(cp(crit("Цена", "5", "x")));
    const CheckOutcome names = checkProject(equalNames, Page::Alternatives);
    ASSERT_EQ(names.actions.size(), kMostCheckBoxes);
    // The last box kept is an ordinary failure message, not a closing note that some were left
    // out.
    EXPECT_EQ(shown(names).back(), fails(1, kEqualCriteria + crit("Цена", "5", "x")));
    EXPECT_EQ(names.finalPage, Page::Criteria);

    // Alternatives whose values are not numbers, then, past the bound, a
    // syntax error: the user ends on the criteria page.
    const std::string price = crit("Цена", "5", "x");
    const std::string broken = crit("Вес", "5", "(x");
    Project lastOnCriteria;
    fill(lastOnCriteria.criteria, {{price, {}}, {broken, {}}});
    // The number in each name prevents equal-name messages. Every alternative then gives two
    // failures, first "abc" on page 2 and then the syntax error on page 1, 600 in all with a page
    // 1 failure last.
    for (int k = 0; k < 300; ++k)
        fill(lastOnCriteria.alternatives, {{"Дом " + std::to_string(k), {val(price, "abc"), val(broken, "1")}}});
    const CheckOutcome last = checkProject(lastOnCriteria, Page::Calculation);
    ASSERT_EQ(last.actions.size(), kMostCheckBoxes);
    EXPECT_EQ(last.actions.front().page, Page::Alternatives);
    EXPECT_EQ(last.finalPage, Page::Criteria);
}

}  // namespace

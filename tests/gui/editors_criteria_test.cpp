// Criteria list editing on the first page: adding criteria and nominal
// values, deleting records, the context line and the completion marks.
#include "editors_fixture.h"

using namespace qvtest;

namespace {

// Edits the criteria list on the first page through its name field and three buttons, and compares
// the whole list as an indented outline. Nodes added by helpers set up the list without marking it
// unsaved, so a mark seen later comes from the action under test. Adding a value and deleting act
// on the selected node, so those tests click a node first, and the refusal tests leave that step
// out. The completion marks are a second shared state: a test sets all four, acts, and counts what
// is left.
class CriteriaEditor : public EditorsTest {};

// ---- context line of the name group ------------------------------------------------

struct ContextCase {
    const char* control;
    const char* expected;
};

class CriteriaContextLine : public EditorsTest, public ::testing::WithParamInterface<ContextCase> {};

// Moving the focus writes the context line but is not an edit, so no unsaved mark may appear.
TEST_P(CriteriaContextLine, FocusWritesItsText) {
    tabTo(GetParam().control);
    EXPECT_EQ(contextLine("StatusBar1"), GetParam().expected);
    EXPECT_FALSE(unsaved("StatusBar1"));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, CriteriaContextLine,
    ::testing::Values(
        ContextCase{"TreeView1", "Список критериев и их значений"},
        ContextCase{"Edit1", "Редактирование списка критериев и их значений: Ввод имени объекта для добавления"},
        ContextCase{"Button1", "Редактирование списка критериев и их значений: Добавление нового критерия"},
        ContextCase{"Button2",
                    "Редактирование списка критериев и их значений: Добавление нового значения для текущего критерия"},
        ContextCase{"Button3", "Редактирование списка критериев и их значений: Удаление выделенной записи"}),
    [](const auto& i) { return std::string(i.param.control); });

// ---- adding ------------------------------------------------------------------------

TEST_F(CriteriaEditor, AddsCriteriaExactlyAsTypedEvenEmptyOrRepeated) {
    // The blanks at both ends must survive, as the name is stored untrimmed. In the outline below,
    // the empty line in the middle is the criterion with the empty name.
    typeOver("Edit1", QString::fromUtf8(" Цена за кг "));
    press("Button1");
    EXPECT_EQ(fieldText("Edit1"), "");
    EXPECT_TRUE(unsaved("StatusBar1"));
    press("Button1");  // an empty name is accepted
    typeOver("Edit1", QString::fromUtf8(" Цена за кг "));
    press("Button1");  // and a repeated one
    EXPECT_EQ(outline(criteria()), " Цена за кг \n\n Цена за кг \n");
    EXPECT_EQ(criteria().selected(), nullptr);  // the selection does not move
    EXPECT_EQ(contextLine("StatusBar1"),
              "Редактирование списка критериев и их значений: Добавление нового критерия");
}

TEST_F(CriteriaEditor, NameFieldTakesAtMost45Characters) {
    // Five characters more than fit. The limit equals the width of the name column, so a name
    // entered here cannot run into the part that follows it.
    typeOver("Edit1", QString(50, QLatin1Char('N')));
    press("Button1");
    EXPECT_EQ(text(criteria().root(0)), std::string(45, 'N'));
}

TEST_F(CriteriaEditor, ValueGoesToTheEndOfTheSelectedValuesCriterion) {
    qv::Node* quality = addCriterion("Качество", "5");
    qv::Node* high = addValue(quality, "Высокое", "90");
    addValue(quality, "Низкое", "10");
    addCriterion("Цена", "5", "x");
    // Selects a value, not a criterion. The new value must become a sibling at the end of the same
    // criterion, neither a child of the selected value nor placed right after it.
    clickNode("TreeView1", high);
    typeOver("Edit1", QString::fromUtf8("Среднее"));
    press("Button2");
    // The new value is the bare name, without the fill and the ;Предп.: part of the others. For
    // Цена the importance is filled up to three characters before the function, hence the two
    // blanks in "5  ;x".
    EXPECT_EQ(outline(criteria()), padded("Качество") + ";Важн.:5\n\t" + padded("Высокое") + ";Предп.:90\n\t" +
                                       padded("Низкое") + ";Предп.:10\n\tСреднее\n" + padded("Цена") +
                                       ";Важн.:5  ;x\n");
    EXPECT_EQ(criteria().selected(), high);
    EXPECT_EQ(fieldText("Edit1"), "");
    EXPECT_TRUE(unsaved("StatusBar1"));
}

TEST_F(CriteriaEditor, NewValueIsShownWithItsCriterionOpened) {
    qv::Node* quality = addCriterion("Качество");
    clickNode("TreeView1", quality);
    auto* view = find<qv::TreeView>("TreeView1");
    // Closed on purpose, so that the value added next would be hidden unless adding opens the
    // criterion and scrolls to it.
    view->collapse(view->indexOf(quality));
    typeOver("Edit1", QString::fromUtf8("Высокое"));
    press("Button2");
    EXPECT_TRUE(view->isExpanded(view->indexOf(quality)));
    EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(view->indexOf(quality->lastChild()))));
}

struct FunctionLossCase {
    // Null and text give different layouts: without an importance but with a function, the
    // importance column is filled with blanks, while without both the text is just the name.
    const char* importance;  // nullptr: the name only
    const char* function;    // nullptr: none
    std::string expected;    // the criterion's text afterwards, UTF-8
};

class ValueAddedToCriterion : public EditorsTest, public ::testing::WithParamInterface<FunctionLossCase> {};

// A criterion with values is no longer computed from a function, so adding a value cuts the
// function off and leaves everything before it as it was, fill included.
TEST_P(ValueAddedToCriterion, CriterionLosesItsFunctionOnly) {
    const auto& c = GetParam();
    qv::Node* price = addCriterion("Цена", c.importance, c.function);
    clickNode("TreeView1", price);
    typeOver("Edit1", QString::fromUtf8("Низкая"));
    press("Button2");
    EXPECT_EQ(text(price), c.expected);
    EXPECT_EQ(text(price->lastChild()), "Низкая");
}

// With a function, the text before it is 45 characters of name, 7 of ";Важн.:" and 3 of
// importance, 55 in all. The third case therefore keeps "Цена" and 51 blanks, and the first keeps
// two blanks after the 5. Criteria without a function stay unchanged and get no fill.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueAddedToCriterion,
    ::testing::Values(FunctionLossCase{"5", "x/10", "Цена" + std::string(41, ' ') + ";Важн.:5  "},
                      FunctionLossCase{"100", "x", "Цена" + std::string(41, ' ') + ";Важн.:100"},
                      FunctionLossCase{nullptr, "x", "Цена" + std::string(51, ' ')},
                      FunctionLossCase{"5", nullptr, "Цена" + std::string(41, ' ') + ";Важн.:5"},
                      FunctionLossCase{nullptr, nullptr, "Цена"}));

// ---- refusals ------------------------------------------------------------------------

struct RefusalCase {
    const char* button;
    const char* context;
};

class NothingSelected : public EditorsTest, public ::testing::WithParamInterface<RefusalCase> {};

// A criterion exists but is not selected, so the refusal comes from the missing selection and not
// from an empty list. The name field and all four marks must survive, as nothing was changed.
TEST_P(NothingSelected, RefusesWithItsContextLineOnly) {
    addCriterion("Цена");
    typeOver("Edit1", QString::fromUtf8("Низкая"));
    setCompletionMarks();
    press(GetParam().button);
    EXPECT_EQ(contextLine("StatusBar1"), GetParam().context);
    EXPECT_EQ(fieldText("Edit1"), "Низкая");
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_EQ(outline(criteria()), "Цена\n");
    EXPECT_EQ(completionMarks(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, NothingSelected,
    ::testing::Values(
        RefusalCase{"Button2",
                    "Редактирование списка критериев: Добавление нового значения для текущего критерия: Критерий не "
                    "определён"},
        RefusalCase{"Button3", "Редактирование списка критериев: Удаление выделенного объекта: Запись не определёна"}));

// ---- deleting ------------------------------------------------------------------------

TEST_F(CriteriaEditor, DeletingCriterionTakesItsValuesAndMovesTheSelection) {
    qv::Node* quality = addCriterion("Качество");
    addValue(quality, "Высокое");
    addValue(quality, "Низкое");
    qv::Node* price = addCriterion("Цена");
    clickNode("TreeView1", quality);
    typeOver("Edit1", QString::fromUtf8("x"));
    setCompletionMarks();
    press("Button3");
    EXPECT_EQ(outline(criteria()), "Цена\n");
    // The selection moves on to the criterion that follows, which also clears the completion
    // marks.
    EXPECT_EQ(criteria().selected(), price);
    EXPECT_EQ(completionMarks(), 0);
    EXPECT_EQ(fieldText("Edit1"), "");
    EXPECT_TRUE(unsaved("StatusBar1"));
}

TEST_F(CriteriaEditor, DeletingValueLeavesItsSiblings) {
    qv::Node* quality = addCriterion("Качество");
    addValue(quality, "Высокое");
    qv::Node* low = addValue(quality, "Низкое");
    clickNode("TreeView1", low);
    press("Button3");
    EXPECT_EQ(outline(criteria()), "Качество\n\tВысокое\n");
    EXPECT_EQ(text(criteria().selected()), "Высокое");
    // Works without further clicks because each deletion selects a neighbour: this press removes
    // Высокое and leaves Качество selected, and the next one removes Качество. After the last
    // deletion nothing is selected.
    press("Button3");
    press("Button3");
    EXPECT_TRUE(criteria().empty());
    EXPECT_EQ(criteria().selected(), nullptr);
}

// ---- completion marks and the selection ------------------------------------------------

TEST_F(CriteriaEditor, OnlyAChangeOfTheSelectionClearsTheCompletionMarks) {
    qv::Node* quality = addCriterion("Качество");
    qv::Node* price = addCriterion("Цена");
    clickNode("TreeView1", quality);
    setCompletionMarks();
    // A click on the node already selected changes nothing, so all four marks stay.
    clickNode("TreeView1", quality);
    EXPECT_EQ(completionMarks(), 4);
    clickNode("TreeView1", price);
    EXPECT_EQ(completionMarks(), 0);
    setCompletionMarks();
    // The marks are set again first, so that this shows the keyboard clearing them just as the
    // mouse did. Up goes from Цена back to Качество.
    key("TreeView1", Qt::Key_Up);
    EXPECT_EQ(criteria().selected(), quality);
    EXPECT_EQ(completionMarks(), 0);
    EXPECT_FALSE(unsaved("StatusBar1"));
}

}  // namespace

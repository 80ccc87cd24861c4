// Alternatives editing on the second page: adding and deleting
// alternatives, and the value cycle of the value field with its arrows.
#include <QAbstractItemView>
#include <QCompleter>

#include "editors_fixture.h"
#include "../core/param_name.h"

using namespace qvtest;

namespace {

// Drives the second page through simulated clicks, keys and focus changes, then checks the stored
// node texts, the fields and the status bars. The fixture builds three criteria first, and an
// alternative added later gets one value node for each, at the same index. Tests of the value
// field select a value row and then move the focus to Edit5, and the order matters: selecting
// enables the arrows, but entering loads the value and sets the mode. A typed number reaches the
// node while it is typed. A typed nominal value is stored once it is picked, confirmed with Enter,
// left or saved.
const std::string kValueMarker = "; Значение: ";

// Derived fixtures that add criteria of their own have to do so before they add an alternative,
// because the value nodes are made from the criteria present at that moment.
class AlternativesEditor : public EditorsTest {
protected:
    // The criteria come first, so each alternative added by a test finds them. Качество has values
    // of its own and is therefore chosen from a list, while Цена has the function x and takes a
    // typed number. The page is opened last.
    void SetUp() override {
        EditorsTest::SetUp();
        quality = addCriterion("Качество", "5");
        addValue(quality, "A", "10");
        addValue(quality, "B", "50");
        addValue(quality, "C", "90");
        price = addCriterion("Цена", "5", "x");
        term = addCriterion("Срок", "5");
        showPage("TabSheet2");
    }

    // The value node of an alternative for criterion k (0-based).
    static qv::Node* valueNode(qv::Node* alternative, std::size_t k) { return alternative->child(k); }
    // A value node's text with a value, UTF-8.
    static std::string withValue(const std::string& criterion, const std::string& value) {
        // The fixed columns are 10 characters of prefix and 45 of name, 55 in all, which is the
        // length of a node that never had a value. The marker adds 12 more, so a node with an
        // empty value part has 67 characters and the value starts right after them.
        return "Критерий: " + padded(criterion) + kValueMarker + value;
    }
    // Writes straight into the list, past the field and its checks, so a test can store texts that
    // the field would not write itself, such as a name that is not filled up. The test's own
    // withValue composes expected UTF-8 text, whereas qv::withValue edits the node's CP1251 text.
    void setValue(qv::Node* node, const std::string& value) {
        alternatives().setText(node, qv::withValue(node->text(), qv::toCp1251(value)));
    }

    // These three are added in this order, and it gives the index to pass to valueNode: 0 for
    // quality, 1 for price, 2 for term.
    qv::Node* quality = nullptr;
    qv::Node* price = nullptr;
    qv::Node* term = nullptr;
};

// ---- context lines -------------------------------------------------------------------

struct ContextCase {
    const char* control;
    const char* expected;
};

// Each case needs a fresh form, because the context line shows the text of the control focused
// last.
class AlternativesContextLine : public AlternativesEditor, public ::testing::WithParamInterface<ContextCase> {};

// No alternative exists and none is selected, which is why the Edit5 case expects the text about
// an undefined alternative. StatusBar1 has to stay empty: the second page writes to its own bar.
TEST_P(AlternativesContextLine, FocusWritesItsText) {
    clickBesideNodes("TreeView2");
    tabTo(GetParam().control);
    EXPECT_EQ(contextLine("StatusBar2"), GetParam().expected);
    EXPECT_EQ(contextLine("StatusBar1"), "");
}

// The control name is also the suffix of the test name, so it must be unique among the cases and
// made of characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Controls, AlternativesContextLine,
    ::testing::Values(
        ContextCase{"TreeView2", "Список альтернатив и их характеристик"},
        ContextCase{"Edit4", "Редактирование списка альтернатив: Ввод имени альтернативы для добавления"},
        ContextCase{"Button7", "Редактирование списка альтернатив: Добавления новой альтернативы"},
        ContextCase{"Button8", "Редактирование списка альтернатив: Удаление выделенной альтернативы"},
        ContextCase{"Edit5", "Выбор значения критерия: Альтернатива не определена"}),
    [](const auto& i) { return std::string(i.param.control); });

// ---- adding and deleting ---------------------------------------------------------------

TEST_F(AlternativesEditor, NewAlternativeGetsOneValueNodePerCriterionInOrder) {
    // The name is the root's whole text, without fill, while each value node gets its criterion's
    // name filled up to 45 characters. No value marker is written yet.
    typeOver("Edit4", QString::fromUtf8("Дом у реки"));
    press("Button7");
    ASSERT_EQ(alternatives().rootCount(), 1u);
    qv::Node* home = alternatives().root(0);
    EXPECT_EQ(outline(alternatives()), "Дом у реки\n\tКритерий: " + padded("Качество") + "\n\tКритерий: " +
                                           padded("Цена") + "\n\tКритерий: " + padded("Срок") + "\n");
    // 10 characters of prefix plus 45 of name. The size counts characters because the node text is
    // in a single-byte encoding; the same text in UTF-8 would be longer.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(home->child(k)->text().size(), 55u);
    EXPECT_EQ(fieldText("Edit4"), "");
    EXPECT_TRUE(unsaved("StatusBar2"));
    EXPECT_FALSE(unsaved("StatusBar1"));
    auto* view = find<qv::TreeView>("TreeView2");
    EXPECT_TRUE(view->isExpanded(view->indexOf(home)));

    // The first press emptied Edit4, so this one adds an alternative with an empty name. With the
    // repeated name after it the list has three roots: neither emptiness nor a duplicate is
    // refused.
    press("Button7");  // an empty name, and the same name again
    typeOver("Edit4", QString::fromUtf8("Дом у реки"));
    press("Button7");
    ASSERT_EQ(alternatives().rootCount(), 3u);
    EXPECT_EQ(text(alternatives().root(1)), "");
    EXPECT_EQ(alternatives().root(1)->childCount(), 3u);
    EXPECT_EQ(text(alternatives().root(2)), "Дом у реки");
}

TEST_F(AlternativesEditor, WithoutCriteriaTheAlternativeHasNoValueNodes) {
    // Removes the fixture's criteria before the add, which leaves nothing to make value nodes
    // from. The alternative is still accepted and still marks the list as unsaved.
    criteria().clear();
    typeOver("Edit4", "X");
    press("Button7");
    EXPECT_EQ(outline(alternatives()), "X\n");
    EXPECT_TRUE(unsaved("StatusBar2"));
}

TEST_F(AlternativesEditor, DeletingThroughAValueNodeTakesTheWholeAlternative) {
    addAlternative("Первая");
    qv::Node* second = addAlternative("Вторая");
    // The selection is a value row, not the alternative itself. Deleting has to go up to the root,
    // or the alternative would stay behind with one value node too few.
    clickNode("TreeView2", valueNode(second, 1));
    // Text left in the name field shows that a successful deletion empties it. The refusal in the
    // next test keeps the same text.
    typeOver("Edit4", "x");
    press("Button8");
    EXPECT_EQ(alternatives().rootCount(), 1u);
    EXPECT_EQ(text(alternatives().root(0)), "Первая");
    EXPECT_EQ(fieldText("Edit4"), "");
    EXPECT_TRUE(unsaved("StatusBar2"));
    EXPECT_EQ(alternatives().selected(), alternatives().root(0));
}

TEST_F(AlternativesEditor, DeletingWithNothingSelectedOnlySaysSo) {
    addAlternative("Первая");
    typeOver("Edit4", "x");
    // Adding through the helper selects nothing and sets no unsaved mark, so the deletion has no
    // target and any mark seen afterwards would come from the button.
    press("Button8");
    EXPECT_EQ(contextLine("StatusBar2"),
              "Редактирование списка альтернатив: Удаление выделенной альтернативы: Альтернатива не определена");
    EXPECT_EQ(alternatives().rootCount(), 1u);
    EXPECT_EQ(fieldText("Edit4"), "x");
    EXPECT_FALSE(unsaved("StatusBar2"));
}

// ---- entering the value field ----------------------------------------------------------

TEST_F(AlternativesEditor, EnteringLoadsTheValueAndSetsTheMode) {
    qv::Node* home = addAlternative("Дом");
    setValue(valueNode(home, 0), padded("B"));
    setValue(valueNode(home, 1), "2,5");
    clickNode("TreeView2", valueNode(home, 0));
    // Moving the focus here is what loads the stored text, fill included, and attaches the
    // completer. Clicking the row before it does neither.
    tabTo("Edit5");
    EXPECT_EQ(contextLine("StatusBar2"), "Выбор значения критерия");
    EXPECT_EQ(fieldText("Edit5"), padded("B"));
    // A nominal value is chosen: typed with the criterion's values offered.
    EXPECT_FALSE(form->Edit5->isReadOnly());
    EXPECT_NE(form->Edit5->completer(), nullptr);
    EXPECT_TRUE(form->UpDown1->isEnabled());
    EXPECT_TRUE(textVisible("Edit5"));

    // Going from a nominal row to a number row takes two steps. After the click the field still
    // holds the old B, but its text is hidden, so it cannot be taken for the value of the newly
    // selected row. Entering then loads 2,5 and drops the completer.
    clickNode("TreeView2", valueNode(home, 1));
    EXPECT_TRUE(form->UpDown1->isEnabled()) << "the arrows serve the selected value row";
    EXPECT_FALSE(textVisible("Edit5"));
    EXPECT_EQ(fieldText("Edit5"), padded("B"));  // not refreshed by the selection
    tabTo("Edit5");
    EXPECT_EQ(fieldText("Edit5"), "2,5");
    EXPECT_FALSE(form->Edit5->isReadOnly());
    EXPECT_EQ(form->Edit5->completer(), nullptr);
    EXPECT_TRUE(textVisible("Edit5"));
}

TEST_F(AlternativesEditor, EnteringTheFieldLoadsTheValueAndChangesNothing) {
    qv::Node* home = addAlternative("Дом");
    setValue(valueNode(home, 1), "7");
    qv::Node* term0 = valueNode(home, 2);
    const std::string stored = text(valueNode(home, 1));
    clickNode("TreeView2", valueNode(home, 1));
    // Puts a text where the results are reported, to show that merely entering the field does not
    // count as a change. If loading the value were treated as an edit, this text would be reset
    // and the list marked unsaved.
    form->StaticText2->SetText(cp(" Выполнено"));
    tabTo("Edit5");
    EXPECT_EQ(fieldText("Edit5"), "7");
    EXPECT_EQ(text(valueNode(home, 1)), stored);
    EXPECT_FALSE(unsaved("StatusBar2"));
    EXPECT_EQ(utf8(form->StaticText2->Text()), " Выполнено") << "results stay current";

    // A node without a value loads as an empty field and stays as it is.
    clickNode("TreeView2", term0);
    tabTo("Edit5");
    EXPECT_EQ(fieldText("Edit5"), "");
    // Still 55 characters: entering must not append an empty value part to a node that had none,
    // as that would alter the data without any edit.
    EXPECT_EQ(term0->text().size(), 55u);
    EXPECT_FALSE(unsaved("StatusBar2"));

    // 67 characters (an empty value part) load as empty too.
    tabTo("TreeView2");
    // Builds the other form of no value, the marker with nothing after it. The focus was moved to
    // the tree first, because the field loads on entering and would not be entered again if it
    // already had the focus.
    alternatives().setText(term0, cp(withValue("Срок", "").c_str()));
    tabTo("Edit5");
    EXPECT_EQ(term0->text().size(), 67u);
    EXPECT_EQ(fieldText("Edit5"), "");
    EXPECT_FALSE(unsaved("StatusBar2"));
}

TEST_F(AlternativesEditor, AlternativeSelectedTakesNoValue) {
    qv::Node* home = addAlternative("Дом");
    clickNode("TreeView2", valueNode(home, 1));
    // Leaves the field in the editable mode of the price row before the alternative itself is
    // selected. The test then shows that typing in that state does not write a 9 into any node.
    tabTo("Edit5");  // an editable field
    clickNode("TreeView2", home);
    clearUnsaved("StatusBar2");
    const std::string before = outline(alternatives());
    tabTo("Edit5");
    EXPECT_EQ(contextLine("StatusBar2"), "Выбор значения критерия: Критерий не определён");
    EXPECT_FALSE(form->UpDown1->isEnabled());
    typeMore("Edit5", "9");
    EXPECT_EQ(outline(alternatives()), before);
    EXPECT_FALSE(unsaved("StatusBar2"));
}

// ---- choosing a nominal value with the arrows ------------------------------------------------

struct WalkCase {
    // An empty string means that no value is stored at all, so the node keeps its 55 characters.
    // The walk starts from outside the list in that case.
    const char* start;  // the value stored before ("" none)
    bool upper;
    const char* reached;  // "" an empty field
};

class NominalWalk : public AlternativesEditor, public ::testing::WithParamInterface<WalkCase> {};

// The upper arrow goes towards the start of the list and the lower one towards its end. From A the
// upper arrow wraps to C, and from C the lower one wraps to A. Without a value the upper arrow
// starts at the last value and the lower one at the first.
TEST_P(NominalWalk, ArrowsWalkTheValuesWithWrapAround) {
    const auto& c = GetParam();
    qv::Node* home = addAlternative("Дом");
    qv::Node* node = valueNode(home, 0);
    if (*c.start) setValue(node, padded(c.start));
    clickNode("TreeView2", node);
    tabTo("Edit5");
    arrow(c.upper);
    // Reaching nothing still writes: for Z the node ends with the marker and an empty value, and
    // the list becomes unsaved. The empty string must not be padded here, or 45 blanks would be
    // expected.
    const std::string reached = *c.reached ? padded(c.reached) : "";
    EXPECT_EQ(fieldText("Edit5"), reached);
    EXPECT_EQ(text(node), withValue("Качество", reached));
    EXPECT_TRUE(unsaved("StatusBar2"));
    EXPECT_TRUE(form->Edit5->hasFocus());  // an arrow never takes the focus
}

INSTANTIATE_TEST_SUITE_P(
    FromEachValue, NominalWalk,
    ::testing::Values(WalkCase{"", true, "C"}, WalkCase{"", false, "A"}, WalkCase{"A", true, "C"},
                      WalkCase{"A", false, "B"}, WalkCase{"B", true, "A"}, WalkCase{"B", false, "C"},
                      WalkCase{"C", true, "B"}, WalkCase{"C", false, "A"},
                      // a value that is not among the criterion's values
                      WalkCase{"Z", true, ""}),
    [](const auto& i) {
        return std::string(*i.param.start ? i.param.start : "Empty") + (i.param.upper ? "Up" : "Down") + "_" +
               std::to_string(i.index);
    });

// Stored values are compared with their fill, so a bare B equals none of the criterion's values.
// The first upper arrow therefore clears it, the second starts at the last value C, and the third
// reaches the filled-up B.
TEST_F(AlternativesEditor, ValueNamedByTrimmedTextDoesNotMatchTheArrows) {
    qv::Node* home = addAlternative("Дом");
    qv::Node* node = valueNode(home, 0);
    setValue(node, "B");  // not filled up to 45 characters
    clickNode("TreeView2", node);
    tabTo("Edit5");
    arrow(true);
    EXPECT_EQ(fieldText("Edit5"), "");
    arrow(true);
    arrow(true);
    EXPECT_EQ(fieldText("Edit5"), padded("B"));
}

// ---- typed numbers and their arrows ---------------------------------------------------------

struct StepCase {
    // Set before anything is typed, since both reading the typed text and writing the result
    // depend on it.
    char separator;
    const char* typed;
    bool upper;
    const char* expected;
};

class NumberStep : public AlternativesEditor, public ::testing::WithParamInterface<StepCase> {};

// The text is read as a number, changed by one and written back in the shortest form, so 1E3
// becomes 1001 and blanks around 7 disappear. An empty field counts as zero. 1E20 stays as it is
// because a double of that size cannot represent a change of one.
TEST_P(NumberStep, ArrowStepsByExactlyOneInTheLocalNotation) {
    const auto& c = GetParam();
    qv::setDecimalSeparator(c.separator);
    qv::Node* home = addAlternative("Дом");
    qv::Node* node = valueNode(home, 1);
    clickNode("TreeView2", node);
    tabTo("Edit5");
    if (*c.typed) {
        typeOver("Edit5", QString::fromUtf8(c.typed));
        // A typed number is in the node before any arrow or change of focus, and exactly as typed,
        // blanks included.
        EXPECT_EQ(text(node), withValue("Цена", c.typed));
    }
    arrow(c.upper);
    EXPECT_EQ(fieldText("Edit5"), c.expected);
    EXPECT_EQ(text(node), withValue("Цена", c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Separators, NumberStep,
    ::testing::Values(StepCase{',', "", true, "1"}, StepCase{',', "", false, "-1"}, StepCase{'.', "", false, "-1"},
                      StepCase{',', "0", false, "-1"}, StepCase{',', "1E3", true, "1001"},
                      StepCase{'.', "1e3", false, "999"}, StepCase{',', "2,5", true, "3,5"},
                      StepCase{'.', "2.5", true, "3.5"}, StepCase{'.', "-0.5", true, "0.5"},
                      StepCase{',', "0,1", true, "1,1"}, StepCase{',', " 7 ", false, "6"},
                      StepCase{',', "1E20", true, "1E20"}, StepCase{'.', "1.5E-5", true, "1.000015"}));

TEST_F(AlternativesEditor, ArrowOnATextThatIsNotANumberFailsAndChangesNothing) {
    qv::Node* home = addAlternative("Дом");
    qv::Node* node = valueNode(home, 1);
    clickNode("TreeView2", node);
    tabTo("Edit5");
    // Typing accepts any text and stores it at once. The arrow is the first to read it as a
    // number, and with a comma as the separator 2.5 fails. The failure must leave both the field
    // and the node untouched.
    typeOver("Edit5", "2.5");  // the wrong separator
    const auto seen = arrow(true, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].objectName, "ErrorBox");
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(seen[0].textUtf8(), "'2.5' is not a valid floating point value.");
    EXPECT_EQ(fieldText("Edit5"), "2.5");
    EXPECT_EQ(text(node), withValue("Цена", "2.5"));
}

// ---- leaving the value field ----------------------------------------------------------------

struct LeaveCase {
    // This index selects both the value node and the rule for leaving: a number is checked, a
    // nominal value already stored is not.
    std::size_t criterion;  // 0 nominal values, 1 typed number
    const char* typed;
    bool warns;
};

class LeavingValueField : public AlternativesEditor, public ::testing::WithParamInterface<LeaveCase> {};

// The warning does not hold the focus back or undo anything: the refused text stays in the node
// and in the field, merely hidden. Blanks around a number are accepted, as in " -3 ", but a blank
// inside it, as in "1 2", is not.
TEST_P(LeavingValueField, WarnsOfANonNumberAndHidesTheText) {
    const auto& c = GetParam();
    qv::Node* home = addAlternative("Дом");
    qv::Node* node = valueNode(home, c.criterion);
    if (c.criterion == 0) setValue(node, c.typed);  // a value read from a file
    clickNode("TreeView2", node);
    tabTo("Edit5");
    // The empty case types nothing, so the node is expected to have no marker at all, not a marker
    // with an empty value.
    if (c.criterion == 1 && *c.typed) typeOver("Edit5", QString::fromUtf8(c.typed));
    const auto seen = tabTo("Edit4", c.warns ? 1 : 0);
    if (c.warns) EXPECT_EQ(firstText(seen), "'" + std::string(c.typed) + "' не является допустимым значением критерия");
    // An empty field never changed, so the node has no value part.
    const std::string criterion = c.criterion == 0 ? "Качество" : "Цена";
    EXPECT_EQ(text(node), *c.typed ? withValue(criterion, c.typed) : "Критерий: " + padded(criterion));
    EXPECT_TRUE(form->UpDown1->isEnabled()) << "the value row is still selected";
    EXPECT_FALSE(textVisible("Edit5"));
    EXPECT_EQ(fieldText("Edit5"), c.typed);
}

// The text abc occurs twice and some texts hold blanks or commas, so the test names are made from
// the text together with the index.
INSTANTIATE_TEST_SUITE_P(Texts, LeavingValueField,
                         ::testing::Values(LeaveCase{1, "abc", true}, LeaveCase{1, "", false},
                                           LeaveCase{1, "2,5", false}, LeaveCase{1, " -3 ", false},
                                           LeaveCase{1, "1 2", true}, LeaveCase{1, "Ц", true},
                                           LeaveCase{0, "abc", false}),
                         [](const auto& i) { return qvtest::paramName(i.param.typed, i.index); });

// ---- a value node whose criterion is missing ---------------------------------------------------

TEST_F(AlternativesEditor, MissingCriterionIsReportedOnEnteringTheField) {
    qv::Node* home = addAlternative("Дом");
    qv::Node* node = valueNode(home, 2);
    setValue(node, "12");
    // Enters a nominal row first, to give the field a known state: empty and with a completer.
    // After the failed entry below, the same state shows that the missing criterion changed
    // neither the text nor the mode.
    clickNode("TreeView2", valueNode(home, 0));
    tabTo("Edit5");
    tabTo("TreeView2");
    // The value node keeps the name of the removed criterion. The lookup fails only when the field
    // is entered, and the message quotes the alternative and the full node text so that the user
    // can find the row.
    criteria().remove(term);  // the criterion was deleted after the alternative was added
    clickNode("TreeView2", node);
    const auto seen = tabTo("Edit5", 1);
    EXPECT_EQ(firstText(seen),
              "Выделенный критерий не найден в списке критериев.\nСписок альтернатив не подходит к списку критериев.\n"
              "Альтернатива: Дом\n" +
                  withValue("Срок", "12"));
    // The field keeps its text and mode, and the arrows stay disabled.
    EXPECT_EQ(fieldText("Edit5"), "");
    EXPECT_NE(form->Edit5->completer(), nullptr);
    EXPECT_FALSE(form->UpDown1->isEnabled());
    EXPECT_EQ(text(node), withValue("Срок", "12"));
    EXPECT_EQ(contextLine("StatusBar2"), "Выбор значения критерия");
}

TEST_F(AlternativesEditor, MissingCriterionIsReportedOnAnArrowAndDisablesThem) {
    qv::Node* home = addAlternative("Дом");
    qv::Node* node = valueNode(home, 0);
    clickNode("TreeView2", node);
    tabTo("Edit5");
    arrow(false);
    EXPECT_EQ(fieldText("Edit5"), padded("A"));
    // The criteria list is replaced while the field keeps the focus.
    criteria().setText(quality, qv::withImportance(qv::toCp1251("Качество товара"), "5"));
    const auto seen = arrow(false, 1);
    EXPECT_EQ(firstText(seen),
              "Выделенный критерий не найден в списке критериев.\nСписок альтернатив не подходит к списку критериев.\n"
              "Альтернатива: Дом\n" +
                  withValue("Качество", padded("A")));
    EXPECT_FALSE(form->UpDown1->isEnabled());
    EXPECT_EQ(fieldText("Edit5"), padded("A"));
}

TEST_F(AlternativesEditor, CriterionThatLostItsValuesMeanwhileIgnoresTheArrows) {
    qv::Node* home = addAlternative("Дом");
    qv::Node* node = valueNode(home, 0);
    clickNode("TreeView2", node);
    tabTo("Edit5");
    clearUnsaved("StatusBar2");
    while (quality->childCount() > 0) criteria().remove(quality->firstChild());
    // The criterion is found but has no values to walk through, although the field was entered in
    // the nominal mode. The arrow must neither step as for a number, which would give 1, nor write
    // an empty value part.
    arrow(true);
    EXPECT_EQ(fieldText("Edit5"), "");
    EXPECT_EQ(text(node), "Критерий: " + padded("Качество"));
    EXPECT_FALSE(unsaved("StatusBar2"));
}

TEST_F(AlternativesEditor, ArrowAfterTheListWasReplacedDoesNothing) {
    qv::Node* home = addAlternative("Дом");
    clickNode("TreeView2", valueNode(home, 1));
    tabTo("Edit5");
    typeOver("Edit5", "4");
    // Removes the row that the field was entered for while the focus stays there. The arrow must
    // notice that there is no value row left, and not step the 4 or use the old node.
    alternatives().clear();
    clearUnsaved("StatusBar2");
    arrow(true);
    EXPECT_EQ(fieldText("Edit5"), "4");
    EXPECT_FALSE(unsaved("StatusBar2"));
}

// ---- typing a nominal value ---------------------------------------------------------------------

class TypedNominalValue : public AlternativesEditor {
protected:
    // Цвет is the fourth criterion and is added before the alternative, so its value node has
    // index 3. The field is entered last, after the values exist, and each test starts in it with
    // no value stored.
    void SetUp() override {
        AlternativesEditor::SetUp();
        colour = addCriterion("Цвет", "5");
        addValue(colour, "Красный", "10");
        addValue(colour, "Коричневый", "20");
        addValue(colour, "Зелёный", "30");
        node = valueNode(addAlternative("Дом"), 3);
        clickNode("TreeView2", node);
        tabTo("Edit5");
    }

    // Needs the field in the nominal mode, because a number row has no completer to ask for its
    // popup.
    QAbstractItemView* valueList() const { return form->Edit5->completer()->popup(); }
    // The values the open list offers.
    QStringList offered() const {
        // A closed list counts as offering nothing, even if its model still holds rows from an
        // earlier text. The fill is trimmed so that tests can compare bare names.
        QStringList out;
        if (!valueList()->isVisible()) return out;
        for (int r = 0; r < valueList()->model()->rowCount(); ++r)
            out << valueList()->model()->index(r, 0).data().toString().trimmed();
        return out;
    }
    // Enter where the keyboard is: in the list of values while it is open.
    std::vector<SeenModal> enter(int boxes = 0) {
        // The open list is a widget of its own and receives the keys, so a key sent to the field
        // at that time would not follow the path of a real Enter.
        QWidget* target = valueList()->isVisible() ? static_cast<QWidget*>(valueList()) : form->Edit5;
        return act([&] { QTest::keyClick(target, Qt::Key_Return); }, boxes);
    }

    qv::Node* colour = nullptr;
    qv::Node* node = nullptr;
};

TEST_F(TypedNominalValue, TheListOffersTheValuesStartingSoInAnyCase) {
    typeOver("Edit5", QString::fromUtf8("к"));
    EXPECT_EQ(offered(), (QStringList{"Красный", "Коричневый"}));
    EXPECT_EQ(text(node), "Критерий: " + padded("Цвет")) << "what is typed on the way is not a value";
    EXPECT_FALSE(unsaved("StatusBar2"));

    // Picked with the keyboard in the list.
    act([&] {
        // Nothing is highlighted when the list opens. Down moves to the first entry, Красный, and
        // Enter takes it.
        QTest::keyClick(valueList(), Qt::Key_Down);
        QTest::keyClick(valueList(), Qt::Key_Return);
    });
    EXPECT_EQ(fieldText("Edit5"), padded("Красный"));
    EXPECT_EQ(text(node), withValue("Цвет", padded("Красный")));
    EXPECT_TRUE(unsaved("StatusBar2"));

    // Picked with the mouse.
    typeOver("Edit5", QString::fromUtf8("ЗЕ"));
    ASSERT_EQ(offered(), QStringList{"Зелёный"});
    act([&] {
        const QRect item = valueList()->visualRect(valueList()->model()->index(0, 0));
        QTest::mouseClick(valueList()->viewport(), Qt::LeftButton, {}, item.center());
    });
    EXPECT_EQ(text(node), withValue("Цвет", padded("Зелёный")));
    // Written exactly as the arrows write it: they step on from there.
    arrow(true);
    EXPECT_EQ(text(node), withValue("Цвет", padded("Коричневый")));
}

TEST_F(TypedNominalValue, EnterOrLeavingCompletesAWholeOrUniqueName) {
    // A whole name counts in any case, and the value is stored in the criterion's own spelling,
    // not as typed.
    typeOver("Edit5", QString::fromUtf8("зелёный"));
    enter();
    EXPECT_EQ(fieldText("Edit5"), padded("Зелёный"));
    EXPECT_EQ(text(node), withValue("Цвет", padded("Зелёный")));

    typeOver("Edit5", QString::fromUtf8("КОР"));
    act([&] { QTest::keyClick(valueList(), Qt::Key_Escape); });  // the list closed, the text kept
    tabTo("TreeView2");
    EXPECT_EQ(text(node), withValue("Цвет", padded("Коричневый")));
    // One step for each stored value, Зелёный and Коричневый. The letters typed on the way add
    // none.
    EXPECT_EQ(form->history.undoSteps(), 2u);

    // An emptied field takes the value away.
    tabTo("Edit5");
    typeOver("Edit5", "");
    enter();
    EXPECT_EQ(qv::valueNodeValue(node->text()), "");
}

TEST_F(TypedNominalValue, SavingTakesTheValueTypedFirst) {
    typeOver("Edit5", QString::fromUtf8("зел"));
    // With the list closed, зел is still only text in the field. The save shortcut does not move
    // the focus, so saving itself has to complete the name first, or the file would lack the
    // value.
    act([&] { QTest::keyClick(valueList(), Qt::Key_Escape); });
    answerOne([&] { QTest::keyClick(form->Edit5, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); },
              typeFileName(path("typed.dma")));
    EXPECT_EQ(text(node), withValue("Цвет", padded("Зелёный")));
    EXPECT_NE(utf8(readBytes(path("typed.dma"))).find("\tКритерий: " + padded("Цвет") + kValueMarker + padded("Зелёный")),
              std::string::npos);
}

TEST_F(TypedNominalValue, ATextNamingNoValueIsRefusedWithTheValues) {
    typeOver("Edit5", QString::fromUtf8("Синий"));
    EXPECT_TRUE(offered().isEmpty());
    EXPECT_EQ(firstText(enter(1)),
              "'Синий' не является значением критерия «Цвет».\nЗначения критерия:\nКрасный\nКоричневый\nЗелёный");
    EXPECT_EQ(fieldText("Edit5"), "") << "the stored value shows again";
    EXPECT_EQ(text(node), "Критерий: " + padded("Цвет"));
    EXPECT_FALSE(unsaved("StatusBar2"));

    // Two names start so: Enter in the open list with none highlighted refuses it too.
    typeOver("Edit5", QString::fromUtf8("к"));
    ASSERT_TRUE(valueList()->isVisible());
    const auto seen = enter(1);
    // Compares only the first sentence, as the list of values that follows is checked in full
    // above.
    EXPECT_EQ(firstText(seen).substr(0, std::string("'к' не является значением критерия «Цвет».").size()),
              "'к' не является значением критерия «Цвет».");
    EXPECT_EQ(text(node), "Критерий: " + padded("Цвет"));

    // A long list names its first ten values.
    for (int k = 4; k <= 12; ++k) addValue(colour, ("Цвет " + std::to_string(k)).c_str(), "1");
    clickNode("TreeView2", node);
    tabTo("Edit5");
    typeOver("Edit5", "x");
    EXPECT_EQ(firstText(enter(1)), "'x' не является значением критерия «Цвет».\nПервые 10 из 12 значений критерия:\n"
                                   "Красный\nКоричневый\nЗелёный\nЦвет 4\nЦвет 5\nЦвет 6\nЦвет 7\nЦвет 8\nЦвет 9\n"
                                   "Цвет 10\n…");
}

// ---- a value node shorter than its fixed columns (a hand-edited file) ----------------------------

TEST_F(AlternativesEditor, ShortValueNodeIsFilledUpBeforeTheValue) {
    // The nodes are built directly, without the helpers that fill up names. The criterion is still
    // found, although neither its own text nor the value node has the fixed width.
    criteria().addRoot(qv::toCp1251("Вес"));  // a criterion of a hand-edited file
    qv::Node* home = alternatives().addRoot(qv::toCp1251("Дом"));
    qv::Node* node = alternatives().addChild(home, qv::toCp1251("Критерий: Вес"));
    clickNode("TreeView2", node);
    tabTo("Edit5");
    EXPECT_FALSE(form->Edit5->isReadOnly());
    typeMore("Edit5", "5");
    // "Критерий: Вес" has 13 characters, so 42 blanks bring it to the 55 at which the marker must
    // start. Without them the value would not be found at its fixed column.
    EXPECT_EQ(text(node), "Критерий: Вес" + blanks(42) + kValueMarker + "5");
    EXPECT_EQ(qv::valueNodeValue(node->text()), "5");
}

}  // namespace

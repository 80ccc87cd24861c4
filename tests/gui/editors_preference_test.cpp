// Preference and importance editing on the first page: uniform preferences,
// the number fields with their track bars, the function field, equal
// importance and the context lines of both groups.
#include "editors_fixture.h"

using namespace qvtest;

namespace {

// Drives the real form through clicks, focus moves, keys and slides, then compares the node text
// byte for byte with what an edit should have produced. A typical test builds criteria and values
// directly in the tree, selects a node, enters a group with tabTo and reads back the fields, bars,
// context line and unsaved mark. Entering a group matters because it loads the fields from the
// selection and may itself write a value's preference back, so tests that check for later changes
// clear the unsaved mark first. The layout under test is a name padded to 45 characters, then the
// number, then, for a criterion, an optional function.
const std::string kNotANumber = "' не является допустимым значением степени предпочтения";

// The text of a nominal value with a preference, UTF-8.
std::string valueText(const std::string& name, int preference) {
    // The node text is built in CP1251, as the tree holds it, and converted back only for
    // comparison with the UTF-8 literals of this source.
    return utf8(qv::withPreference(qv::toCp1251(name), std::to_string(preference)));
}

class PreferenceEditor : public EditorsTest {};

// ---- uniform preferences ------------------------------------------------------------

struct UniformCase {
    std::size_t values;
    bool increasing;
    bool selectValue;  // press with the criterion's last value selected, not the criterion
    std::vector<int> expected;  // empty: nothing is written
};

// A step of 0 repeats the first number: sequence(1, 0, 101) is 101 ones, while sequence(1, 1, 100)
// runs from 1 to 100.
std::vector<int> sequence(int first, int step, std::size_t n) {
    std::vector<int> v;
    for (std::size_t k = 0; k < n; ++k) v.push_back(first + step * static_cast<int>(k));
    return v;
}

class UniformPreferences : public EditorsTest, public ::testing::WithParamInterface<UniformCase> {};

// Both starting points must give the same result: with a value selected the buttons still work on
// all values of its criterion. Where no change is expected, the values keep the 7 they were built
// with and the list stays marked as saved.
TEST_P(UniformPreferences, WritesEveryValueOfTheCriterion) {
    const auto& c = GetParam();
    // A second criterion that is not selected; the last check proves that the button left it
    // alone.
    addCriterion("Другой", "5");
    qv::Node* criterion = addCriterion("Качество", "5");
    for (std::size_t k = 0; k < c.values; ++k) addValue(criterion, ("V" + std::to_string(k + 1)).c_str(), "7");
    clickNode("TreeView1", c.selectValue ? criterion->lastChild() : criterion);
    const char* button = c.increasing ? "Button4" : "Button5";
    tabTo(button);  // entering the group may load the selected value's preference
    clearUnsaved("StatusBar1");
    // Taken after the group was entered, so the later comparison sees only what the button did,
    // not what entering loaded.
    const std::string field = fieldText("Edit2");
    const int position = form->TrackBar1->Position();
    press(button);
    for (std::size_t k = 0; k < c.values; ++k) {
        const int expected = c.expected.empty() ? 7 : c.expected[k];
        EXPECT_EQ(text(criterion->child(k)), valueText("V" + std::to_string(k + 1), expected)) << k;
    }
    EXPECT_EQ(unsaved("StatusBar1"), !c.expected.empty());
    // The number field and the track bar are left as they were.
    EXPECT_EQ(fieldText("Edit2"), field);
    EXPECT_EQ(form->TrackBar1->Position(), position);
    // No padding follows the 5, since blanks after the number are written only when a function
    // comes behind it.
    EXPECT_EQ(text(criteria().root(0)), padded("Другой") + ";Важн.:5");
}

// The expected numbers follow a whole step of 99 / (n - 1), rounded down, starting at 1 or at 100.
// Three values give 99 / 2 = 49, so 1, 50, 99; five give 99 / 4 = 24, so 1, 25, 49, 73, 97, and
// the far end is not reached. With 100 values the step is 1, and with 101 it becomes 0, so every
// value gets the same number. A single value has nothing to spread, and its case expects no
// change.
INSTANTIATE_TEST_SUITE_P(
    Counts, UniformPreferences,
    ::testing::Values(UniformCase{1, true, false, {}}, UniformCase{1, false, true, {}},
                      UniformCase{2, true, false, {1, 100}}, UniformCase{2, false, true, {100, 1}},
                      UniformCase{3, true, true, {1, 50, 99}}, UniformCase{3, false, false, {100, 51, 2}},
                      UniformCase{4, true, false, {1, 34, 67, 100}},
                      UniformCase{5, true, true, {1, 25, 49, 73, 97}},
                      UniformCase{5, false, false, {100, 76, 52, 28, 4}},
                      UniformCase{100, true, false, sequence(1, 1, 100)},
                      UniformCase{101, true, true, sequence(1, 0, 101)},
                      UniformCase{101, false, false, sequence(100, 0, 101)}));

// Nodes built by the helpers are not selected, so both buttons find no criterion to work on. The
// outline shows the bare names, and no unsaved mark may appear either.
TEST_F(PreferenceEditor, UniformPreferencesNeedASelection) {
    qv::Node* criterion = addCriterion("Качество");
    addValue(criterion, "A");
    addValue(criterion, "B");
    press("Button4");
    press("Button5");
    EXPECT_EQ(outline(criteria()), "Качество\n\tA\n\tB\n");
    EXPECT_FALSE(unsaved("StatusBar1"));
}

// ---- context lines of both groups ------------------------------------------------------

enum class Selected { None, Function, OneValue, TwoValues, OnlyValue, ValueOfTwo };

struct GroupContextCase {
    Selected selected;
    const char* control;
    std::string expected;
};

// Each group puts its own prefix before the message, so an expected text also tells which group
// wrote it.
const std::string kPref = "Определение предпочтений по критерию: ";
const std::string kImp = "Определение важности критериев: ";

class GroupContextLine : public EditorsTest, public ::testing::WithParamInterface<GroupContextCase> {};

TEST_P(GroupContextLine, FocusFromTheTreeWritesItsText) {
    qv::Node* function = addCriterion("Функция", "5", "x");
    qv::Node* one = addCriterion("Одно", "5");
    qv::Node* only = addValue(one, "Единственное", "1");
    qv::Node* two = addCriterion("Два", "5");
    addValue(two, "Первое", "1");
    qv::Node* second = addValue(two, "Второе", "1");
    // Indexed by the enumerator's number, so the order here must match the declaration of
    // Selected: None is 0 and gives nullptr, ValueOfTwo is 5 and gives the second value of the
    // second criterion. A new enumerator needs an entry at the same place.
    qv::Node* nodes[] = {nullptr, function, one, two, only, second};
    if (qv::Node* n = nodes[static_cast<int>(GetParam().selected)])
        clickNode("TreeView1", n);
    else
        clickBesideNodes("TreeView1");
    // Stops the case if the click selected something else; for None the tree must report no
    // selection. Otherwise a wrong context line could come from a wrong starting point.
    ASSERT_EQ(criteria().selected(), nodes[static_cast<int>(GetParam().selected)]);
    tabTo(GetParam().control);
    EXPECT_EQ(contextLine("StatusBar1"), GetParam().expected);
}

// The buttons judge the criterion, so OneValue and OnlyValue, which lead to the same one-value
// criterion, get the same refusal. Edit2 and TrackBar1 judge the value: a selected criterion is
// refused even when it has two values, and an only value is refused because it has no sibling.
// ComboBox1 wants the opposite, a criterion without values. Button6 covers the whole list and
// needs no selection, so its text is the same for None and OnlyValue.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupContextLine,
    ::testing::Values(
        // Entering the preference group with nothing selected says so; the
        // controls themselves then add nothing.
        GroupContextCase{Selected::None, "ComboBox1", kPref + "Критерий не определён"},
        GroupContextCase{Selected::None, "Button4", kPref + "Критерий не определён"},
        GroupContextCase{Selected::None, "Edit2", kPref + "Критерий не определён"},
        GroupContextCase{Selected::None, "TrackBar1", kPref + "Критерий не определён"},
        GroupContextCase{Selected::Function, "ComboBox1", kPref + "Ввод функции распределения степени предпочтения"},
        GroupContextCase{Selected::TwoValues, "ComboBox1", kPref + "Критерий не должен иметь номинальных значений"},
        GroupContextCase{Selected::OnlyValue, "ComboBox1", kPref + "Критерий не должен иметь номинальных значений"},
        GroupContextCase{Selected::ValueOfTwo, "Button4",
                         kPref + "Установка равномерного возрастания степени предпочтения"},
        GroupContextCase{Selected::TwoValues, "Button5", kPref + "Установка равномерного убывания степени предпочтения"},
        GroupContextCase{Selected::OneValue, "Button4",
                         kPref + "Критерий должен иметь более одного номинального значения"},
        GroupContextCase{Selected::OnlyValue, "Button5",
                         kPref + "Критерий должен иметь более одного номинального значения"},
        GroupContextCase{Selected::Function, "Button4", kPref + "Критерий должен иметь номинальные значения"},
        GroupContextCase{Selected::Function, "Button5", kPref + "Критерий должен иметь номинальные значения"},
        GroupContextCase{Selected::TwoValues, "Edit2", kPref + "Значение критерия не определено"},
        GroupContextCase{Selected::Function, "TrackBar1", kPref + "Значение критерия не определено"},
        GroupContextCase{Selected::ValueOfTwo, "Edit2",
                         kPref + "Численное выражение степени предпочтения по 100-бальной шкале"},
        GroupContextCase{Selected::ValueOfTwo, "TrackBar1",
                         kPref + "Графическое выражение степени предпочтения по 100-бальной шкале"},
        GroupContextCase{Selected::OnlyValue, "Edit2",
                         kPref + "Критерий должен иметь более одного номинального значения"},
        GroupContextCase{Selected::OnlyValue, "TrackBar1",
                         kPref + "Критерий должен иметь более одного номинального значения"},
        GroupContextCase{Selected::None, "Button6",
                         kImp + "Установка равной степени важности для всех критериев списка"},
        GroupContextCase{Selected::OnlyValue, "Button6",
                         kImp + "Установка равной степени важности для всех критериев списка"},
        GroupContextCase{Selected::None, "Edit3", kImp + "Критерий не определён"},
        GroupContextCase{Selected::None, "TrackBar2", kImp + "Критерий не определён"},
        GroupContextCase{Selected::Function, "Edit3",
                         kImp + "Численное выражение степени важности критерия по 100-бальной шкале"},
        GroupContextCase{Selected::ValueOfTwo, "TrackBar2",
                         kImp + "Графическое выражение степени важности критерия по 100-бальной шкале"}));

// ---- the preference track bar ---------------------------------------------------------

struct TrackCase {
    Selected selected;
    bool stores;
};

class PreferenceTrackBar : public EditorsTest, public ::testing::WithParamInterface<TrackCase> {};

// The number field follows the bar in all three cases, but the node is written only when the
// selected value has a sibling. The refused cases compare the whole outline, so a write to any
// other node would show as well.
TEST_P(PreferenceTrackBar, ShowsTheNumberAndStoresItOnlyForAValueOfSeveral) {
    qv::Node* one = addCriterion("Одно", "5");
    qv::Node* only = addValue(one, "Единственное", "1");
    qv::Node* two = addCriterion("Два", "5");
    addValue(two, "Первое", "1");
    qv::Node* second = addValue(two, "Второе", "1");
    // Any selection other than the two kinds of value falls through to the criterion with two
    // values itself, which is the TwoValues case.
    qv::Node* selected = GetParam().selected == Selected::ValueOfTwo   ? second
                         : GetParam().selected == Selected::OnlyValue ? only
                                                                      : two;
    const std::string before = outline(criteria());
    clickNode("TreeView1", selected);
    slideTo("TrackBar1", 75);
    EXPECT_EQ(fieldText("Edit2"), "75");
    if (GetParam().stores) {
        EXPECT_EQ(text(second), valueText("Второе", 75));
        EXPECT_TRUE(unsaved("StatusBar1"));
    } else {
        EXPECT_EQ(outline(criteria()), before);
        EXPECT_FALSE(unsaved("StatusBar1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, PreferenceTrackBar,
                         ::testing::Values(TrackCase{Selected::ValueOfTwo, true},
                                           TrackCase{Selected::TwoValues, false},
                                           TrackCase{Selected::OnlyValue, false}));

// The bar already stands at 0 when Home is pressed, so its position cannot change, yet the node
// must still be rewritten from 00 to 0 and the list marked. A handler that reacts only to a
// changed position would fail here.
TEST_F(PreferenceEditor, TrackBarKeyAtTheEndOfItsRangeStillWrites) {
    qv::Node* two = addCriterion("Два", "5");
    // Two values are needed, as the bar stores nothing for an only value.
    qv::Node* first = addValue(two, "Первое", "0");
    addValue(two, "Второе", "0");
    // A hand-edited file: "00" reads as 0 and is rewritten when the bar is moved.
    criteria().setText(first, cp("Первое") + std::string(39, ' ') + cp(";Предп.:00"));
    clickNode("TreeView1", first);
    tabTo("TrackBar1");
    key("TrackBar1", Qt::Key_Home);
    EXPECT_EQ(form->TrackBar1->Position(), 0);
    EXPECT_EQ(text(first), valueText("Первое", 0));
    EXPECT_TRUE(unsaved("StatusBar1"));
}

// ---- the number fields -------------------------------------------------------------

struct NumberCase {
    const char* field;   // Edit2 (preference of a value of two) or Edit3 (importance of a criterion)
    int start;           // the number stored before; entering the field shows it
    const char* typed;   // typed over the whole field ("" empties it)
    bool pasted;         // pasted in one change instead of typed keystroke by keystroke
    bool message;        // the not-a-number message is shown (once)
    int position;        // the track bar afterwards
    const char* shown;   // the field afterwards
    int stored;          // the number in the node afterwards
};

class NumberField : public EditorsTest, public ::testing::WithParamInterface<NumberCase> {};

// Follows one number through the whole chain: the field moves the bar, the bar stores the number
// in the node. Field, bar and node are checked apart because they can differ, as when -5 is pasted
// with the bar at 0: the field keeps -5 while bar and node hold 0.
TEST_P(NumberField, MovesItsTrackBarWhichStoresTheNumber) {
    const auto& c = GetParam();
    const bool preference = std::string(c.field) == "Edit2";
    const std::string start = std::to_string(c.start);
    // The start number has to sit where the tested field reads it: in the value for Edit2, in the
    // criterion for Edit3. In the Edit2 cases the importance is a fixed 5 that plays no part.
    qv::Node* criterion = addCriterion("Качество", preference ? "5" : start.c_str());
    // Gives the criterion a second value; the preference of an only value would not be loaded into
    // Edit2.
    addValue(criterion, "Высокое", "1");
    qv::Node* value = addValue(criterion, "Низкое", start.c_str());
    clickNode("TreeView1", preference ? value : criterion);
    tabTo(c.field);
    // Confirms that entering the group loaded the number, since the cases depend on where the bar
    // stands before the typing.
    ASSERT_EQ(fieldText(c.field), start);
    const QString typed = QString::fromUtf8(c.typed);
    // The number of message boxes the typing is expected to raise, handed to the helper together
    // with the text.
    const int boxes = c.message ? 1 : 0;
    const auto seen = c.pasted ? pasteOver(c.field, typed, boxes) : typeOver(c.field, typed, boxes);
    // The message quotes the whole field at the moment of refusal, so typing 1x reports '1x' and
    // not only the offending letter.
    if (c.message) EXPECT_EQ(firstText(seen), "'" + std::string(c.typed) + kNotANumber);
    EXPECT_EQ((preference ? form->TrackBar1 : form->TrackBar2)->Position(), c.position);
    EXPECT_EQ(fieldText(c.field), c.shown);
    if (preference)
        EXPECT_EQ(text(value), valueText("Низкое", c.stored));
    else
        EXPECT_EQ(text(criterion), padded("Качество") + ";Важн.:" + std::to_string(c.stored));
}

// Typed text counts keystroke by keystroke: 1x over 60 first stores 1, and the refused x brings
// back that 1, not the 60. Numbers above the range end at 100, as 150 and 1234 show, and an
// emptied field counts as 0 without a message. The two -5 cases differ only in the start: from 20
// the bar moves to 0 and the field is rewritten to 0, while at 0 the bar has nowhere to go and the
// field keeps -5. A leading plus or blank is accepted.
INSTANTIATE_TEST_SUITE_P(
    Typed, NumberField,
    // A text that is no number is refused and the last valid number shows
    // again: the stored one is kept.
    ::testing::Values(NumberCase{"Edit2", 40, "x", false, true, 40, "40", 40},
                      NumberCase{"Edit2", 0, "x", false, true, 0, "0", 0},
                      NumberCase{"Edit2", 30, "", false, false, 0, "0", 0},
                      NumberCase{"Edit2", 30, "55", false, false, 55, "55", 55},
                      NumberCase{"Edit2", 30, "+9", true, false, 9, "9", 9},
                      NumberCase{"Edit2", 0, "-5", true, false, 0, "-5", 0},
                      NumberCase{"Edit2", 20, "-5", true, false, 0, "0", 0},
                      NumberCase{"Edit2", 20, "-", false, true, 20, "20", 20},
                      NumberCase{"Edit3", 0, "150", false, false, 100, "100", 100},
                      NumberCase{"Edit3", 60, "1x", false, true, 1, "1", 1},
                      NumberCase{"Edit3", 60, " 7", true, false, 7, "7", 7},
                      NumberCase{"Edit3", 60, "1234", true, false, 100, "100", 100}));

TEST_F(PreferenceEditor, NotANumberMessageQuotesTheFieldAsTyped) {
    qv::Node* criterion = addCriterion("Качество", "40");
    clickNode("TreeView1", criterion);
    tabTo("Edit3");
    // The letter is added behind the loaded 40, so the refused text is 40a, and the field then
    // returns to 40.
    EXPECT_EQ(firstText(typeMore("Edit3", "a", 1)), "'40a" + kNotANumber);
    EXPECT_EQ(text(criterion), padded("Качество") + ";Важн.:40");
    EXPECT_EQ(fieldText("Edit3"), "40");
    EXPECT_FALSE(unsaved("StatusBar1")) << "a typo changes nothing";
}

// ---- loading the fields on entering a group ---------------------------------------------

TEST_F(PreferenceEditor, FieldsFollowTheSelectionAndAreLoadedOnEnteringTheGroup) {
    qv::Node* criterion = addCriterion("Качество", "60");
    qv::Node* high = addValue(criterion, "Высокое", "42");
    qv::Node* low = addValue(criterion, "Низкое", "7");
    clickNode("TreeView1", high);
    tabTo("Edit2");
    EXPECT_EQ(fieldText("Edit2"), "42");
    EXPECT_EQ(form->TrackBar1->Position(), 42);
    EXPECT_EQ(text(high), valueText("Высокое", 42));  // the same number: no change
    EXPECT_FALSE(unsaved("StatusBar1"));

    // The focus goes back to the tree here, so the fields must follow the new selection without
    // the group being entered.
    clickNode("TreeView1", low);
    EXPECT_EQ(fieldText("Edit2"), "7") << "shown as soon as it is selected";
    EXPECT_EQ(form->TrackBar1->Position(), 7);
    // With a value selected, the importance field shows the number of the value's criterion.
    EXPECT_EQ(fieldText("Edit3"), "60");
    EXPECT_FALSE(unsaved("StatusBar1"));
    // Coming from the tree this enters the group again, and loading 7 over the 7 already shown
    // must change nothing.
    tabTo("TrackBar1");
    EXPECT_EQ(fieldText("Edit2"), "7");
    EXPECT_EQ(form->TrackBar1->Position(), 7);
    tabTo("Edit2");  // within the group: nothing is loaded again
    EXPECT_EQ(fieldText("Edit2"), "7");

    tabTo("Edit3");
    EXPECT_EQ(fieldText("Edit3"), "60");
    EXPECT_EQ(form->TrackBar2->Position(), 60);
    EXPECT_EQ(text(criterion), padded("Качество") + ";Важн.:60");
}

// Entering the importance group with an unrated criterion must show 0 without storing it, so that
// no importance and an importance of 0 stay distinct. Only a movement of the bar writes the
// number.
TEST_F(PreferenceEditor, CriterionWithoutImportanceShowsNoneUntilTheBarMoves) {
    qv::Node* rated = addCriterion("Качество", "60");
    qv::Node* unrated = addCriterion("Цена", nullptr, "x");
    clickNode("TreeView1", rated);
    // Loads 60 into the field and the bar first, so the 0 expected below has to replace an old
    // number and is not just the initial state.
    tabTo("Edit3");
    clickNode("TreeView1", unrated);
    clearUnsaved("StatusBar1");
    tabTo("TrackBar2");
    EXPECT_EQ(fieldText("Edit3"), "0");
    EXPECT_EQ(form->TrackBar2->Position(), 0);
    // The place of the missing importance is filled with blanks: 4 letters and 51 blanks make 55
    // characters, the same column at which a function starts behind a rated criterion.
    EXPECT_EQ(text(unrated), "Цена" + blanks(51) + ";x");
    EXPECT_FALSE(unsaved("StatusBar1"));
    // One step from 0 to 1. The number is padded to three characters, so the function keeps its
    // column.
    key("TrackBar2", Qt::Key_Right);
    EXPECT_EQ(text(unrated), padded("Цена") + ";Важн.:1  ;x");
    EXPECT_TRUE(unsaved("StatusBar1"));
}

// The stored 42 must not reach the field: an only value has no sibling to be preferred to, so the
// field stays at 0 and the node is not touched.
TEST_F(PreferenceEditor, OnlyValueIsNotLoaded) {
    qv::Node* one = addCriterion("Одно", "5");
    qv::Node* only = addValue(one, "Единственное", "42");
    clickNode("TreeView1", only);
    tabTo("Edit2");
    EXPECT_EQ(fieldText("Edit2"), "0");
    EXPECT_FALSE(unsaved("StatusBar1"));
}

// The text is damaged while the bar still holds the 42 loaded earlier. That shows the refusal
// keeps the bar's number and does not store it over the damaged node, which would hide the damage.
TEST_F(PreferenceEditor, DamagedPreferenceIsRefusedOnEntering) {
    qv::Node* criterion = addCriterion("Качество", "5");
    qv::Node* high = addValue(criterion, "Высокое", "42");
    addValue(criterion, "Низкое", "7");
    clickNode("TreeView1", high);
    tabTo("Edit2");
    // Written straight into the node, past the form. The name of 7 letters and 38 blanks fill the
    // 45 characters before the preference, so only the number is wrong.
    criteria().setText(high, cp("Высокое") + std::string(38, ' ') + cp(";Предп.:ab"));
    // Leaves the group, because moving between its controls loads nothing; the next tabTo counts
    // as entering again.
    tabTo("TreeView1");
    EXPECT_EQ(firstText(tabTo("Edit2", 1)), "'ab" + kNotANumber);
    // The field shows the bar's number again and nothing is written over
    // the node: the check names the damaged text before any calculation.
    EXPECT_EQ(form->TrackBar1->Position(), 42);
    EXPECT_EQ(fieldText("Edit2"), "42");
    EXPECT_EQ(text(high), "Высокое" + std::string(38, ' ') + ";Предп.:ab");
}

// ---- the function field --------------------------------------------------------------

TEST_F(PreferenceEditor, FunctionIsStoredKeystrokeByKeystrokeAndRemovedWhenEmptied) {
    qv::Node* price = addCriterion("Цена", "5");
    clickNode("TreeView1", price);
    typeOver("ComboBox1", "x/");
    EXPECT_EQ(text(price), padded("Цена") + ";Важн.:5  ;x/");
    // The trailing operator is named at once; the text is stored all the same.
    EXPECT_EQ(contextLine("StatusBar1"), "Ошибка в функции, позиция 2: после «/» нет операнда");
    EXPECT_TRUE(unsaved("StatusBar1"));
    typeMore("ComboBox1", "10");
    EXPECT_EQ(text(price), padded("Цена") + ";Важн.:5  ;x/10");
    EXPECT_EQ(contextLine("StatusBar1"),
              "... Переменная (значение критерия): x. Базовые функции: +,-,*,/,^,(),sin(),cos(),tg(),ctg(),ln().");
    typeOver("ComboBox1", "");
    EXPECT_EQ(text(price), padded("Цена") + ";Важн.:5  ");
    // One byte per character in CP1251: 45 for the name, 7 for the importance label with its
    // punctuation and 3 for the padded number. The padding stays when the function is removed.
    EXPECT_EQ(price->text().size(), 55u);
}

// The field is filled when the group is entered through it and emptied when the focus moves on to
// Button4. The stored function survives that, but typing into the emptied field replaces it whole:
// x*2 becomes 1, not x*21.
TEST_F(PreferenceEditor, FunctionFieldShowsTheFunctionOnlyAfterEnteringTheGroup) {
    qv::Node* price = addCriterion("Цена", "5", "x*2");
    clickNode("TreeView1", price);
    tabTo("ComboBox1");
    EXPECT_EQ(fieldText("ComboBox1"), "x*2");
    EXPECT_FALSE(unsaved("StatusBar1"));  // showing it writes nothing
    tabTo("Button4");
    EXPECT_EQ(fieldText("ComboBox1"), "");
    EXPECT_EQ(text(price), padded("Цена") + ";Важн.:5  ;x*2");
    tabTo("ComboBox1");  // back within the group: still empty
    EXPECT_EQ(fieldText("ComboBox1"), "");
    typeMore("ComboBox1", "1");
    EXPECT_EQ(text(price), padded("Цена") + ";Важн.:5  ;1");
}

// Values and a function exclude each other. With a value selected the keystroke must reach neither
// the value nor its criterion, and the context line must keep the refusal instead of showing a
// comment on the typed text.
TEST_F(PreferenceEditor, FunctionOfACriterionWithValuesCannotBeTyped) {
    qv::Node* quality = addCriterion("Качество", "5");
    addValue(quality, "Высокое", "1");
    qv::Node* low = addValue(quality, "Низкое", "1");
    clickNode("TreeView1", low);
    tabTo("ComboBox1");
    clearUnsaved("StatusBar1");  // entering the group wrote the value's preference back
    const std::string context = contextLine("StatusBar1");
    const std::string before = outline(criteria());
    typeMore("ComboBox1", "x");
    EXPECT_EQ(outline(criteria()), before);
    EXPECT_EQ(contextLine("StatusBar1"), context);
    EXPECT_FALSE(unsaved("StatusBar1"));
}

// ---- importance --------------------------------------------------------------------

TEST_F(PreferenceEditor, ImportanceTrackBarWritesTheCriterionOfASelectedValue) {
    qv::Node* price = addCriterion("Цена", "5", "x/10");
    qv::Node* quality = addCriterion("Качество");
    qv::Node* high = addValue(quality, "Высокое", "1");
    clickNode("TreeView1", price);
    slideTo("TrackBar2", 3);
    EXPECT_EQ(text(price), padded("Цена") + ";Важн.:3  ;x/10");
    clickNode("TreeView1", high);
    slideTo("TrackBar2", 4);
    EXPECT_EQ(text(quality), padded("Качество") + ";Важн.:4");
    EXPECT_EQ(text(high), valueText("Высокое", 1));
    EXPECT_EQ(fieldText("Edit3"), "4");
}

// Covers four forms of a criterion line: with number and function, with values, a bare name that
// is too long, and a function without a number. Each must end up with 100 and keep its function
// and its values.
TEST_F(PreferenceEditor, EqualImportanceKeepsFunctionsAndCutsLongNames) {
    addCriterion("Цена", "5", "x/10");
    qv::Node* quality = addCriterion("Качество");
    addValue(quality, "Высокое", "1");
    // Five characters more than the name column holds, so the last five are cut when the number is
    // added behind the name.
    criteria().addRoot(std::string(50, 'N'));
    addCriterion("Срок", nullptr, "100-x");
    press("Button6");
    EXPECT_EQ(outline(criteria()), padded("Цена") + ";Важн.:100;x/10\n" + padded("Качество") + ";Важн.:100\n\t" +
                                       valueText("Высокое", 1) + "\n" + std::string(45, 'N') + ";Важн.:100\n" +
                                       padded("Срок") + ";Важн.:100;100-x\n");
    EXPECT_TRUE(unsaved("StatusBar1"));
    // Nothing is selected, so the field and the bar have no criterion to show and stay at 0
    // although each criterion now has 100.
    EXPECT_EQ(fieldText("Edit3"), "0");
    EXPECT_EQ(form->TrackBar2->Position(), 0);
}

// The button marks the list as unsaved even though there was no criterion to change.
TEST_F(PreferenceEditor, EqualImportanceOfAnEmptyListOnlyMarksIt) {
    press("Button6");
    EXPECT_TRUE(criteria().empty());
    EXPECT_TRUE(unsaved("StatusBar1"));
}

}  // namespace

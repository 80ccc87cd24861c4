// The editors together: every change of a list makes the results of the
// calculation page out of date, and a whole project built by hand from an
// empty window is saved byte for byte as typed.
#include <QTabBar>

#include "app/result_windows.h"
#include "editors_fixture.h"

using namespace qvtest;

namespace {

// ---- a change of a list clears the completion marks -------------------------------------

class ListChanges;

// One user action for the ListChanges test. That class is declared ahead because the functions
// here take it by reference, while the class itself is parameterised by this struct.
struct ChangeCase {
    // Becomes part of the test's name, so it must be unique; plain letters and digits keep it
    // valid for GoogleTest.
    const char* name;
    const char* page;                         // "TabSheet1" or "TabSheet2"
    std::function<void(ListChanges&)> prepare;  // selecting and focusing, before the marks are set
    std::function<void(ListChanges&)> change;
    bool changes;  // whether the list changes (and the marks go)
};

// GoogleTest finds this function when it prints a parameter; without it the struct would appear as
// raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// The using lines make protected actions of the fixture public, because the lambdas in the table
// are not members and call them on a ListChanges&. An action needed by a new row must be listed
// here too.
class ListChanges : public EditorsTest, public ::testing::WithParamInterface<ChangeCase> {
public:
    using EditorsTest::arrow;
    using EditorsTest::clickNode;
    using EditorsTest::press;
    using EditorsTest::slideTo;
    using EditorsTest::tabTo;
    using EditorsTest::typeMore;
    using EditorsTest::typeOver;

    qv::Node* quality = nullptr;  // values A (10) and B (50)
    qv::Node* single = nullptr;   // one value
    qv::Node* price = nullptr;    // function x
    // Its children follow the order of the criteria: child(0) belongs to quality, child(1) to
    // single and child(2) to price. The rows for TabSheet2 rely on these positions.
    qv::Node* home = nullptr;     // an alternative

protected:
    void SetUp() override {
        EditorsTest::SetUp();
        quality = addCriterion("Качество", "5");
        addValue(quality, "A", "10");
        addValue(quality, "B", "50");
        single = addCriterion("Одно", "5");
        addValue(single, "C", "20");
        price = addCriterion("Цена", "5", "x");
        // Must come last: addAlternative makes a value node for the criteria that exist at that
        // moment, so a criterion added later would have none here.
        home = addAlternative("Дом");
    }
};

// A real change must set the unsaved mark of its own page and remove the four completion marks; an
// action that changes nothing must do neither.
TEST_P(ListChanges, ClearTheCompletionMarksWithTheUnsavedMark) {
    const auto& c = GetParam();
    showPage(c.page);
    // Runs before the marks are set because selecting or focusing can have effects of its own: a
    // new selection in TreeView2 clears the completion marks without any edit.
    c.prepare(*this);
    setCompletionMarks();
    clearUnsaved("StatusBar1");
    clearUnsaved("StatusBar2");
    c.change(*this);
    const char* bar = std::string(c.page) == "TabSheet1" ? "StatusBar1" : "StatusBar2";
    EXPECT_EQ(unsaved(bar), c.changes);
    EXPECT_EQ(completionMarks(), c.changes ? 0 : 4);
}

void nothing(ListChanges&) {}

// Four rows expect no change: uniform preferences on a single value, a function for a criterion
// with values, the preference bar with a criterion selected, and leaving the value field without
// typing. Where a row needs a selection or the focus, prepare sees to it, so that change holds
// just the action under test.
INSTANTIATE_TEST_SUITE_P(
    Edits, ListChanges,
    ::testing::Values(
        ChangeCase{"AddCriterion", "TabSheet1", nothing, [](ListChanges& t) { t.press("Button1"); }, true},
        ChangeCase{"AddValue", "TabSheet1", [](ListChanges& t) { t.clickNode("TreeView1", t.quality); },
                   [](ListChanges& t) { t.press("Button2"); }, true},
        ChangeCase{"IncreasingPreferences", "TabSheet1",
                   [](ListChanges& t) {
                       t.clickNode("TreeView1", t.quality);
                       t.tabTo("Button4");
                   },
                   [](ListChanges& t) { t.press("Button4"); }, true},
        ChangeCase{"DecreasingPreferences", "TabSheet1",
                   [](ListChanges& t) {
                       t.clickNode("TreeView1", t.quality);
                       t.tabTo("Button5");
                   },
                   [](ListChanges& t) { t.press("Button5"); }, true},
        ChangeCase{"UniformOnOneValue", "TabSheet1",
                   [](ListChanges& t) {
                       t.clickNode("TreeView1", t.single);
                       t.tabTo("Button4");
                   },
                   [](ListChanges& t) { t.press("Button4"); }, false},
        ChangeCase{"Function", "TabSheet1",
                   [](ListChanges& t) {
                       // Entering the field shows the stored function x, so typing "+1" behind it
                       // makes "x+1".
                       t.clickNode("TreeView1", t.price);
                       t.tabTo("ComboBox1");
                   },
                   [](ListChanges& t) { t.typeMore("ComboBox1", "+1"); }, true},
        ChangeCase{"FunctionOfADiscreteCriterion", "TabSheet1",
                   [](ListChanges& t) {
                       t.clickNode("TreeView1", t.quality);
                       t.tabTo("ComboBox1");
                   },
                   [](ListChanges& t) { t.typeMore("ComboBox1", "x"); }, false},
        ChangeCase{"PreferenceBar", "TabSheet1",
                   [](ListChanges& t) {
                       t.clickNode("TreeView1", t.quality->firstChild());
                       t.tabTo("TrackBar1");
                   },
                   [](ListChanges& t) { t.slideTo("TrackBar1", 12); }, true},
        ChangeCase{"PreferenceBarOnACriterion", "TabSheet1",
                   [](ListChanges& t) {
                       t.clickNode("TreeView1", t.quality);
                       t.tabTo("TrackBar1");
                   },
                   [](ListChanges& t) { t.slideTo("TrackBar1", 12); }, false},
        ChangeCase{"PreferenceField", "TabSheet1",
                   [](ListChanges& t) {
                       // B holds 50 and the 1 is typed at the end, so the field text becomes 501;
                       // the row asks merely that the list changes.
                       t.clickNode("TreeView1", t.quality->lastChild());
                       t.tabTo("Edit2");
                   },
                   [](ListChanges& t) { t.typeMore("Edit2", "1"); }, true},
        ChangeCase{"EqualImportance", "TabSheet1", [](ListChanges& t) { t.tabTo("Button6"); },
                   [](ListChanges& t) { t.press("Button6"); }, true},
        ChangeCase{"ImportanceBar", "TabSheet1",
                   [](ListChanges& t) {
                       t.clickNode("TreeView1", t.price);
                       t.tabTo("TrackBar2");
                   },
                   [](ListChanges& t) { t.slideTo("TrackBar2", 9); }, true},
        ChangeCase{"AddAlternative", "TabSheet2", nothing, [](ListChanges& t) { t.press("Button7"); }, true},
        ChangeCase{"TypedValue", "TabSheet2",
                   [](ListChanges& t) {
                       // The node for price, which has no nominal values, so a number can be typed
                       // for it.
                       t.clickNode("TreeView2", t.home->child(2));
                       t.tabTo("Edit5");
                   },
                   [](ListChanges& t) { t.typeMore("Edit5", "7"); }, true},
        ChangeCase{"ArrowValue", "TabSheet2",
                   [](ListChanges& t) {
                       t.clickNode("TreeView2", t.home->child(0));
                       t.tabTo("Edit5");
                   },
                   [](ListChanges& t) { t.arrow(true); }, true},
        ChangeCase{"LeavingTheValueField", "TabSheet2",
                   [](ListChanges& t) {
                       t.clickNode("TreeView2", t.home->child(2));
                       t.tabTo("Edit5");
                   },
                   [](ListChanges& t) { t.tabTo("Edit4"); }, false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(EditorsTest, SelectionChangesInTheAlternativesTreeClearTheMarks) {
    addCriterion("Качество", "5");
    qv::Node* first = addAlternative("Первая");
    qv::Node* second = addAlternative("Вторая");
    showPage("TabSheet2");
    clickNode("TreeView2", first);
    setCompletionMarks();
    // Clicking the node that is already selected is no change of selection, so the marks stay. The
    // click on another node below clears them, yet sets no unsaved mark because the list itself is
    // the same.
    clickNode("TreeView2", first);
    EXPECT_EQ(completionMarks(), 4);
    clickNode("TreeView2", second->firstChild());
    EXPECT_EQ(completionMarks(), 0);
    EXPECT_FALSE(unsaved("StatusBar2"));
}

// ---- a whole project built by hand ----------------------------------------------------------

std::string crlf(const std::string& utf8Line) { return qv::toCp1251(utf8Line) + "\r\n"; }

// The order of the steps matters: Button2 adds to the selected criterion, and Edit2, ComboBox1 and
// Edit3 write to the current selection, so the clicks in between decide where a typed text goes.
// The criteria must be there before the alternatives, which take their value nodes from them.
TEST_F(EditorsTest, WorkedExampleIsBuiltByHandAndSavedByteForByte) {
    // Criteria and nominal values.
    typeOver("Edit1", QString::fromUtf8("Качество"));
    press("Button1");
    typeOver("Edit1", QString::fromUtf8("Цена"));
    press("Button1");
    qv::Node* quality = criteria().root(0);
    qv::Node* price = criteria().root(1);
    clickNode("TreeView1", quality);
    typeOver("Edit1", QString::fromUtf8("Высокое"));
    press("Button2");
    typeOver("Edit1", QString::fromUtf8("Низкое"));
    press("Button2");

    // Preferences, the function, importances.
    clickNode("TreeView1", quality->child(0));
    typeOver("Edit2", "95");
    clickNode("TreeView1", quality->child(1));
    typeOver("Edit2", "30");
    clickNode("TreeView1", price);
    typeOver("ComboBox1", "x");
    // Sets both importances to 100; the next line lowers that of price, which is still selected,
    // to 40. In the opposite order the 40 would be overwritten.
    press("Button6");
    typeOver("Edit3", "40");
    EXPECT_TRUE(unsaved("StatusBar1"));

    // The alternatives, on the second page.
    QTabBar* tabs = form->PageControl1->tabBar();
    act([&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); });
    ASSERT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
    typeOver("Edit4", QString::fromUtf8("Альтернатива 1"));
    press("Button7");
    typeOver("Edit4", QString::fromUtf8("Альтернатива 2"));
    press("Button7");
    qv::Node* first = alternatives().root(0);
    qv::Node* second = alternatives().root(1);
    clickNode("TreeView2", first->child(0));
    tabTo("Edit5");
    arrow(false);  // the first value: Высокое
    clickNode("TreeView2", first->child(1));
    typeOver("Edit5", "20");
    clickNode("TreeView2", second->child(0));
    tabTo("Edit5");
    arrow(true);  // the last value: Низкое
    clickNode("TreeView2", second->child(1));
    typeOver("Edit5", "35");
    tabTo("TreeView2");
    EXPECT_TRUE(unsaved("StatusBar2"));

    // Both lists saved through the menu.
    const QString criteriaFile = path("example.dmf");
    const QString alternativesFile = path("example");  // the dialog adds ".dma"
    chooseFileMenu(form->N5, [&](ModalScript& s) { s.then(typeFileName(criteriaFile)); });
    chooseFileMenu(form->N6, [&](ModalScript& s) { s.then(typeFileName(alternativesFile)); });
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_FALSE(unsaved("StatusBar2"));

    // Both sides are converted from CP1251 to UTF-8, so a mismatch prints readable text. Names
    // fill 45 characters, 8 letters and 37 blanks for "Качество". The importance 100 ends its
    // line, while 40 gets one blank to fill three places before ";x".
    EXPECT_EQ(utf8(readBytes(criteriaFile)),
              utf8(crlf("Качество" + std::string(37, ' ') + ";Важн.:100") +
                   crlf("\tВысокое" + std::string(38, ' ') + ";Предп.:95") +
                   crlf("\tНизкое" + std::string(39, ' ') + ";Предп.:30") +
                   crlf("Цена" + std::string(41, ' ') + ";Важн.:40 ;x")));
    // An alternative is written as its bare name. In the value lines the criterion's name and a
    // nominal value each fill 45 characters, 7 + 38 or 6 + 39 for the value, but a typed number
    // such as 20 gets no padding.
    EXPECT_EQ(utf8(readBytes(path("example.dma"))),
              utf8(crlf("Альтернатива 1") +
                   crlf("\tКритерий: Качество" + std::string(37, ' ') + "; Значение: Высокое" + std::string(38, ' ')) +
                   crlf("\tКритерий: Цена" + std::string(41, ' ') + "; Значение: 20") + crlf("Альтернатива 2") +
                   crlf("\tКритерий: Качество" + std::string(37, ' ') + "; Значение: Низкое" + std::string(39, ' ')) +
                   crlf("\tКритерий: Цена" + std::string(41, ' ') + "; Значение: 35")));

    // The lists are the worked example of the linguistic method under the
    // conversion <Предпочтение>/100: alternative 1 is the only optimal one.
    act([&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center()); });
    ASSERT_EQ(form->PageControl1->ActivePage(), form->TabSheet3);
    act([&] {
        // Clicks near the left edge at half height, to land on the button's indicator.
        QTest::mouseClick(form->RadioButton6, Qt::LeftButton, {}, QPoint(6, form->RadioButton6->height() / 2));
    });
    ASSERT_TRUE(form->RadioButton6->isChecked());
    ModalScript script;
    // The window opened by Button12 is modal, so its answer must be scripted before the click.
    script.then(cancelDialog());
    script.run([&] { QTest::mouseClick(form->Button12, Qt::LeftButton); });
    ASSERT_EQ(script.seen().size(), 1u);
    EXPECT_EQ(script.seen()[0].objectName, "Form6");
    std::string report;
    // Read after the window was cancelled, so Memo1 must still hold its lines. Joining them with
    // line feeds lets the search below span several lines and check their order as well.
    for (const auto& line : application().Form6()->Memo1->Lines()) report += utf8(line) + "\n";
    EXPECT_NE(report.find("Максимальная степень предпочтительности: 0,71\n\nОптимальные альтернативы:\n"
                          "Альтернатива номер 1\n Имя    : Альтернатива 1\n"),
              std::string::npos)
        << report;
}

}  // namespace

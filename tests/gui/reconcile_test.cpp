// "Согласовать со списком критериев": alternatives made before the criteria
// changed become calculable by this one command, offered also by the check
// that refuses the calculation page.
#include <QAbstractButton>

#include "analysis/check.h"
#include "editors/alternatives_table_model.h"
#include "editors/alternatives_table_view.h"
#include "editors_fixture.h"

namespace qvtest {
namespace {

// Answers every box as a user who wants the lists mended: OK to messages,
// Да to questions. Returns what was shown.
std::vector<SeenModal> agreeToAll(const std::function<void()>& action) {
    // Sixty answers are an upper bound, not an expected count. Fewer boxes may come, so complete()
    // is not checked here, unlike in the tests that script each box.
    ModalScript script;
    for (int k = 0; k < 60; ++k)
        script.then([](QWidget* modal) {
            // The choice rests on the Yes button: a message box that has one is treated as a
            // question, and anything else, including a modal that is no message box, gets OK.
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box && box->button(QMessageBox::Yes))
                pressButton(QMessageBox::Yes)(modal);
            else
                pressOk()(modal);
        });
    script.run(action);
    return script.seen();
}

class Reconciling : public EditorsTest {
protected:
    // Three criteria and two alternatives with every value chosen.
    void SetUp() override {
        EditorsTest::SetUp();
        qv::Node* price = addCriterion("Цена", "50", "100-x");
        (void)price;
        district = addCriterion("Район", "30");
        addValue(district, "Центр", "100");
        addValue(district, "Окраина", "40");
        floor = addCriterion("Этаж", "20", "x*10");
        home = addAlternative("Дом");
        cottage = addAlternative("Дача");
        // One row per alternative, in the order of the loop below, with the columns in the order
        // in which the criteria were added: Цена, Район, Этаж.
        const char* const values[2][3] = {{"12", "Центр", "3"}, {"8", "Окраина", "1"}};
        int a = 0;
        for (qv::Node* alt : {home, cottage}) {
            for (int c = 0; c < 3; ++c) {
                std::string v = cp(values[a][c]);
                // Only Район has a list of named values, and its value is stored padded to 45. The
                // padding comes after cp(), so it is applied to the converted text and not to
                // UTF-8 bytes.
                if (c == 1) v = qv::padRight(v, 45);
                alternatives().setText(alt->child(static_cast<std::size_t>(c)),
                                       qv::withValue(alt->child(static_cast<std::size_t>(c))->text(), v));
            }
            ++a;
        }
        // Forgets the steps that built the fixture, so that undo starts from the finished lists
        // and canUndo() tells whether the command itself recorded anything.
        form->history.clear();
    }

    // Turns to the calculation page as the user does; the boxes it shows.
    std::vector<SeenModal> turnToCalculation() {
        // Changing the current widget runs the page check, unlike SetActivePage, which raises no
        // event. An empty result means that the check passed without asking; otherwise the boxes
        // were all agreed to.
        std::vector<SeenModal> seen = agreeToAll([&] { form->PageControl1->setCurrentWidget(form->TabSheet3); });
        // Back to the window once the boxes are gone, as the desktop does.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return seen;
    }

    // An alternative with no value rows at all, as a hand-made list has.
    void addAlternativeWithoutValues(const char* name) { alternatives().addRoot(cp(name)); }

    // Gives the rows as key=value; in their order in the tree, with the padding trimmed, such as
    // Цена=12;Район=Центр;Этаж=3; for home. A row without a value shows as Лифт=; so missing rows
    // and empty ones can be told apart.
    std::string valuesOf(qv::Node* alternative) const {
        std::string out;
        for (std::size_t k = 0; k < alternative->childCount(); ++k)
            out += qv::trim(qv::valueNodeCriterionKey(alternative->child(k)->text())) + "=" +
                   qv::trim(qv::valueNodeValue(alternative->child(k)->text())) + ";";
        return utf8(out);
    }

    qv::Node *district = nullptr, *floor = nullptr, *home = nullptr, *cottage = nullptr;
};

// The count is 2 because both alternatives of the fixture have the same rows, so a change of the
// criteria list puts both out of line.
const char* const kOffer = "Альтернатив, значения которых не соответствуют списку критериев: 2.\n"
                           "Согласовать со списком критериев?";

// Deleting Этаж leaves a stale row in both alternatives. Yes to the offer runs the command, whose
// own question gets Yes too, and the check then runs again by itself: the calculation page opens
// without a second attempt.
TEST_F(Reconciling, TheCheckOffersTheCommandFirstAndYesMendsAndChecksAgain) {
    clickNode("TreeView1", floor);
    press("Button3");
    const std::vector<SeenModal> seen = turnToCalculation();
    ASSERT_EQ(seen.size(), 2u) << "the offer and the command's own question, no box of the check";
    EXPECT_EQ(seen[0].objectName, "QuestionBox");
    EXPECT_EQ(seen[0].textUtf8(), kOffer);
    EXPECT_EQ(seen[1].textUtf8(),
              "Критериев, значения которых указаны у альтернатив, нет в списке критериев:\nЭтаж\n\nУдалить эти "
              "значения у всех альтернатив?");
    EXPECT_EQ(valuesOf(home), "Цена=12;Район=Центр;");
    EXPECT_EQ(valuesOf(cottage), "Цена=8;Район=Окраина;");
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet3) << "checked again, and passed";
    EXPECT_TRUE(unsaved("StatusBar2"));
}

TEST_F(Reconciling, NoToTheOfferShowsTheCheckAsBefore) {
    qv::Node* lift = addCriterion("Лифт", "10");
    addValue(lift, "Есть", "100");
    addValue(lift, "Нет", "0");
    form->history.clear();
    const std::string before = outline(alternatives());
    // Computed from the same project before the page is turned, so the boxes can be compared one
    // by one with the texts of the check's actions.
    const qv::CheckOutcome expected = qv::checkProject(form->project, qv::Page::Calculation);
    ModalScript script;
    script.then(pressButton(QMessageBox::No));
    // One OK for each expected action after the No to the offer, so the total must be the number
    // of actions plus one. The refused turn ends on the alternatives page with the rows untouched.
    for (std::size_t k = 0; k < expected.actions.size(); ++k) script.then(pressOk());
    script.run([&] { form->PageControl1->setCurrentWidget(form->TabSheet3); });
    std::string shown;
    for (const auto& box : script.seen()) shown += box.textUtf8() + "\n";
    EXPECT_TRUE(script.complete()) << "no second offer after the boxes; saw:\n" << shown;
    ASSERT_EQ(script.seen().size(), expected.actions.size() + 1);
    EXPECT_EQ(script.seen()[0].textUtf8(), kOffer);
    ASSERT_FALSE(expected.actions.empty());
    for (std::size_t k = 0; k < expected.actions.size(); ++k)
        EXPECT_EQ(script.seen()[k + 1].textUtf8(), utf8(expected.actions[k].text)) << k;
    EXPECT_EQ(outline(alternatives()), before);
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
}

// The criteria go from Цена, Район, Этаж to Этаж, Цена, Район. Values follow their criterion and
// not their position: home keeps 3 for Этаж although that row moves from last to first.
TEST_F(Reconciling, ReorderedCriteriaNeedTheCommandAlone) {
    // The criteria list as reordered in another file.
    criteria().rearrangeChildren(nullptr, {{criteria().root(2), {}}, {criteria().root(0), {}}, {criteria().root(1), {}}});
    form->history.clear();
    showPage("TabSheet2");
    EXPECT_TRUE(press("Button13").empty()) << "nothing to delete, nothing to ask";
    EXPECT_EQ(valuesOf(home), "Этаж=3;Цена=12;Район=Центр;");
    EXPECT_EQ(valuesOf(cottage), "Этаж=1;Цена=8;Район=Окраина;");
    EXPECT_TRUE(unsaved("StatusBar2"));
    EXPECT_TRUE(turnToCalculation().empty());
}

TEST_F(Reconciling, AnAddedCriterionGetsEmptyRowsAndIsCalculableOnceTheyAreFilled) {
    qv::Node* lift = addCriterion("Лифт", "10");
    addValue(lift, "Есть", "100");
    addValue(lift, "Нет", "0");
    form->history.clear();
    showPage("TabSheet2");
    press("Button13");
    // An assertion that stops the test, because child(3) is used below and exists only if the
    // command added the row.
    ASSERT_EQ(home->childCount(), 4u);
    EXPECT_EQ(text(home->child(3)), "Критерий: " + padded("Лифт"));
    EXPECT_EQ(alternatives().selected(), home->child(3)) << "the first added row";
    EXPECT_EQ(valuesOf(cottage), "Цена=8;Район=Окраина;Этаж=1;Лифт=;");

    // The check asks for the new values; the arrows choose them.
    EXPECT_FALSE(turnToCalculation().empty());
    // Each alternative has its own empty row for Лифт, so the value is chosen twice; filling one
    // would still leave the other for the check to refuse.
    for (qv::Node* alt : {home, cottage}) {
        clickNode("TreeView2", alt->child(3));
        tabTo("Edit5");
        arrow(false);
    }
    tabTo("TreeView2");
    EXPECT_TRUE(turnToCalculation().empty());
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet3);
}

// Yes to the offer after a criterion was added: no box for each empty value
// it made; the alternatives page with those values selected and marked and
// their count, and the check once more on the next turn.
TEST_F(Reconciling, YesToTheOfferForANewCriterionShowsTheValuesToFillInsteadOfABoxForEach) {
    qv::Node* lift = addCriterion("Лифт", "10");
    addValue(lift, "Есть", "100");
    addValue(lift, "Нет", "0");
    for (const char* name : {"Вилла", "Изба", "Терем"}) addAlternativeWithoutValues(name);
    form->history.clear();
    const std::vector<SeenModal> seen = turnToCalculation();
    ASSERT_EQ(seen.size(), 1u) << "the offer alone";
    EXPECT_EQ(seen[0].textUtf8(), "Альтернатив, значения которых не соответствуют списку критериев: 5.\n"
                                  "Согласовать со списком критериев?");
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
    // Two new rows of Лифт and three whole new alternatives of four rows each.
    EXPECT_EQ(contextLine("StatusBar2"), "Не заполнено значений: 14");
    EXPECT_EQ(alternatives().selected(), home->child(3)) << "the first of them";
    auto* view = find<qv::TreeView>("TreeView2");
    auto marked = [&](qv::Node* n) { return view->model()->data(view->indexOf(n), Qt::BackgroundRole).isValid(); };
    EXPECT_TRUE(marked(home->child(3)));
    EXPECT_TRUE(marked(cottage->child(3)));
    EXPECT_FALSE(marked(home->child(0))) << "a value already there";
    EXPECT_FALSE(marked(home));

    // A value filled in is no longer marked; the check comes on the next turn.
    clickNode("TreeView2", home->child(3));
    tabTo("Edit5");
    arrow(false);
    EXPECT_FALSE(marked(home->child(3)));
    EXPECT_TRUE(marked(cottage->child(3)));
    tabTo("TreeView2");
    const std::vector<SeenModal> again = turnToCalculation();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0].textUtf8().find("Альтернатив, значения которых"), std::string::npos) << "in line now";
    EXPECT_NE(again[0].textUtf8().find("Не указано значение"), std::string::npos) << again[0].textUtf8();
}

// The same with the alternatives shown as a table: the first value to fill
// is the table's current cell, and each such cell is marked.
TEST_F(Reconciling, YesToTheOfferMarksTheValuesToFillInTheTableWhereItIsShown) {
    qv::Node* lift = addCriterion("Лифт", "10");
    addValue(lift, "Есть", "100");
    addValue(lift, "Нет", "0");
    form->history.clear();
    showPage("TabSheet2");
    find<QAbstractButton>("ViewTableButton")->click();
    showPage("TabSheet1");
    const auto seen = turnToCalculation();
    ASSERT_EQ(seen.size(), 1u) << seen.back().textUtf8();
    EXPECT_EQ(contextLine("StatusBar2"), "Не заполнено значений: 2");
    qv::AlternativesTable* table = form->AlternativesTable1;
    ASSERT_TRUE(table->isVisible());
    const QModelIndex current = table->grid()->currentIndex();
    EXPECT_EQ(current.row(), 0);
    EXPECT_EQ(current.column(), 4) << "the name, then the four criteria: Лифт is the last";
    using Mark = qv::AlternativesTableModel::Mark;
    for (int row : {0, 1})
        EXPECT_EQ(table->model()->index(row, 4).data(qv::AlternativesTableModel::MarkRole).toInt(),
                  static_cast<int>(Mark::ToFill))
            << row;
    EXPECT_EQ(table->model()->index(0, 1).data(qv::AlternativesTableModel::MarkRole).toInt(),
              static_cast<int>(Mark::None));
}

// Refusing the question must leave the outline exactly as it was. After agreeing, one undo brings
// back all the deleted rows of both alternatives, and one redo removes them again, so the command
// has to stay a single step of the history.
TEST_F(Reconciling, NoToTheQuestionChangesNothingAndUndoTakesItAllBack) {
    clickNode("TreeView1", floor);
    press("Button3");
    showPage("TabSheet2");
    const std::string before = outline(alternatives());
    ModalScript no;
    no.then(pressButton(QMessageBox::No));
    no.run([&] { form->Button13Click(); });
    ASSERT_TRUE(no.complete());
    EXPECT_EQ(outline(alternatives()), before);

    // The handler is called directly, as in the refused run above, so the two runs differ in the
    // answer alone.
    agreeToAll([&] { form->Button13Click(); });
    EXPECT_NE(outline(alternatives()), before);
    act([&] { form->N14->trigger(); });
    EXPECT_EQ(outline(alternatives()), before);
    act([&] { form->N15->trigger(); });
    EXPECT_EQ(valuesOf(home), "Цена=12;Район=Центр;");
}

// With nothing to mend, the command must not mark the list as unsaved or add an undo step; its one
// visible effect is the context line.
TEST_F(Reconciling, ListsInLineAreLeftAsTheyAre) {
    showPage("TabSheet2");
    press("Button13");
    EXPECT_FALSE(unsaved("StatusBar2"));
    EXPECT_FALSE(form->history.canUndo());
    EXPECT_EQ(contextLine("StatusBar2"),
              "Редактирование списка альтернатив: Значения альтернатив уже согласованы со списком критериев");
}

}  // namespace
}  // namespace qvtest

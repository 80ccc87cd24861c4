// Renaming in place with F2 or the trees' context menus: only the name
// changes, the alternatives list follows a renamed criterion or nominal
// value, names that would be ambiguous are refused, and a rename is one step.
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>

#include "editors_fixture.h"

namespace qvtest {
namespace {

// Fixture for renaming through the real windows. SetUp builds two criteria, one scored by a
// function and one with two nominal values, and two alternatives whose rows already hold values,
// so a rename has dependents to update. A test either goes through rename(), which opens the
// editor, types and presses Enter, or calls typeUnconfirmed() and then fires another command while
// the editor still holds the new name. Results are read from the node texts, the saved files, the
// unsaved marks and the undo history.
class Renaming : public EditorsTest {
protected:
    void SetUp() override {
        EditorsTest::SetUp();
        price = addCriterion("Цена", "50", "x/10");
        district = addCriterion("Район", "30");
        centre = addValue(district, "Центр", "100");
        addValue(district, "Окраина", "40");
        home = addAlternative("Дом");
        // An alternative has one child row for each criterion, in the order they were added:
        // child(0) belongs to Цена and takes a number, child(1) belongs to Район and takes a
        // nominal value. The nominal value is written padded to 45 characters, the form in which
        // the tests later expect it in the row.
        alternatives().setText(home->child(0), qv::withValue(home->child(0)->text(), "12"));
        alternatives().setText(home->child(1), qv::withValue(home->child(1)->text(), qv::padRight(cp("Центр"), 45)));
        cottage = addAlternative("Дача");
        alternatives().setText(cottage->child(1),
                               qv::withValue(cottage->child(1)->text(), qv::padRight(cp("Окраина"), 45)));
        // Building the lists must not count as steps: the tests read canUndo() as "the rename
        // recorded something" and undoSteps() as an exact count.
        form->history.clear();
    }

    // The open name editor (a closed one may linger until it is deleted).
    QLineEdit* editor(qv::TreeView* view) const {
        // Lookup by object name also returns editors that are closed but not yet deleted, so
        // visibility decides. A null result therefore means that no name is being edited, and
        // tests rely on that after a command has closed the editor.
        for (QLineEdit* e : view->findChildren<QLineEdit*>(QStringLiteral("NameEditor")))
            if (e->isVisible()) return e;
        return nullptr;
    }

    // Selects the node, presses F2 and returns what the editor shows.
    QString startEditing(const char* treeName, qv::Node* node) {
        clickNode(treeName, node);
        auto* view = find<qv::TreeView>(treeName);
        act([&] { QTest::keyClick(view, Qt::Key_F2); });
        QLineEdit* e = editor(view);
        // The marker text lets callers compare one string for both outcomes: the name shown, or a
        // node that refuses to be edited.
        return e && e->isVisible() ? e->text() : QStringLiteral("<no editor>");
    }

    // Types a new name over the editor's and confirms it with Enter.
    std::vector<SeenModal> confirm(const char* treeName, const QString& name, int boxes = 0) {
        auto* view = find<qv::TreeView>(treeName);
        QLineEdit* e = editor(view);
        // Without an editor nothing is typed, and the empty list means no box was seen.
        if (!e) return {};
        return act(
            [&] {
                // The old name is deleted explicitly, because the new one may be empty: typing
                // nothing over a selection would leave the old name in place and the EmptyValue
                // case would test nothing.
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(e, Qt::Key_Backspace);
                typeText(e, name);
                QTest::keyClick(e, Qt::Key_Return);
                QTest::qWait(20);  // the rename runs once the editor has closed
                // On a loaded machine it may still wait in the queue: run it now.
                view->FinishRename();
            },
            boxes);
    }

    // Opens the editor on the node and types a name without confirming it.
    QLineEdit* typeUnconfirmed(const char* treeName, qv::Node* node, const char* name) {
        // The window is active again once a box has closed, as for a user.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_NE(startEditing(treeName, node), "<no editor>");
        QLineEdit* e = editor(find<qv::TreeView>(treeName));
        // EXPECT_NE above records a failure but does not stop the function, so a missing editor
        // still has to be caught before keys are sent to it.
        if (!e) return nullptr;
        // No Enter here: when this returns, the new name exists only in the editor, and it is up
        // to the next command to take it over.
        act([&] {
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_Backspace);
            typeText(e, QString::fromUtf8(name));
        });
        return e;
    }

    // Returns the text of the first box shown, which is empty when the rename went through
    // silently. boxes is the number of boxes expected: 0 for an accepted name, 1 for a refusal.
    std::string rename(const char* treeName, qv::Node* node, const char* name, int boxes = 0) {
        EXPECT_NE(startEditing(treeName, node), "<no editor>");
        return firstText(confirm(treeName, QString::fromUtf8(name), boxes));
    }

    qv::Node *price = nullptr, *district = nullptr, *centre = nullptr, *home = nullptr, *cottage = nullptr;
};

TEST_F(Renaming, TheEditorShowsTheNameOnly) {
    // The node's full text is the padded name followed by its importance and function; the editor
    // has to offer the bare name without padding or columns.
    EXPECT_EQ(startEditing("TreeView1", price).toStdString(), "Цена");
    act([&] { QTest::keyClick(editor(form->TreeView1), Qt::Key_Escape); });
    EXPECT_EQ(startEditing("TreeView1", centre).toStdString(), "Центр");
    act([&] { QTest::keyClick(editor(form->TreeView1), Qt::Key_Escape); });
    showPage("TabSheet2");
    EXPECT_EQ(startEditing("TreeView2", home).toStdString(), "Дом");
    act([&] { QTest::keyClick(editor(form->TreeView2), Qt::Key_Escape); });
    // A value row is chosen with the value field, not named.
    EXPECT_EQ(startEditing("TreeView2", home->child(0)).toStdString(), "<no editor>");
    // Opening the editor and leaving it with Escape records no step.
    EXPECT_FALSE(form->history.canUndo());
}

TEST_F(Renaming, ACriterionKeepsItsColumnsAndItsRowsFollowIntoTheFiles) {
    EXPECT_EQ(rename("TreeView1", district, "Местность"), "");
    // Only the name column changes: the importance 30 set in SetUp is still there.
    EXPECT_EQ(text(district), padded("Местность") + ";Важн.:30");
    EXPECT_EQ(text(home->child(1)), "Критерий: " + padded("Местность") + "; Значение: " + padded("Центр"));
    EXPECT_EQ(text(cottage->child(1)), "Критерий: " + padded("Местность") + "; Значение: " + padded("Окраина"));
    EXPECT_EQ(text(home->child(0)), "Критерий: " + padded("Цена") + "; Значение: 12") << "other rows stay";
    // Renaming a criterion also rewrites rows of the alternatives, so both lists become unsaved.
    EXPECT_TRUE(unsaved("StatusBar1"));
    EXPECT_TRUE(unsaved("StatusBar2"));

    ModalScript script;
    // Answers are used in the order they are queued, so they must match the triggers below: N5
    // saves the criteria, N6 the alternatives.
    script.then(typeFileName(path("p.dmf"))).then(typeFileName(path("p.dma")));
    script.run([&] {
        form->N5->trigger();
        form->N6->trigger();
    });
    ASSERT_TRUE(script.complete());
    // The whole file is compared: a criterion starts its line, its nominal values follow indented
    // by a tab, and each line ends with CR LF.
    EXPECT_EQ(utf8(readBytes(path("p.dmf"))), padded("Цена") + ";Важн.:50 ;x/10\r\n" + padded("Местность") +
                                                  ";Важн.:30\r\n\t" + padded("Центр") + ";Предп.:100\r\n\t" +
                                                  padded("Окраина") + ";Предп.:40\r\n");
    EXPECT_NE(utf8(readBytes(path("p.dma"))).find("\tКритерий: " + padded("Местность") + "; Значение: " + padded("Центр")),
              std::string::npos);

    // One step takes back both lists.
    act([&] { form->N14->trigger(); });
    EXPECT_EQ(text(district), padded("Район") + ";Важн.:30");
    EXPECT_EQ(text(home->child(1)), "Критерий: " + padded("Район") + "; Значение: " + padded("Центр"));
}

TEST_F(Renaming, AChosenNominalValueIsRenamedWhereverItWasChosen) {
    EXPECT_EQ(rename("TreeView1", centre, "Центр города"), "");
    EXPECT_EQ(text(centre), padded("Центр города") + ";Предп.:100");
    // Дом had chosen Центр, so its row follows the new name; Дача had chosen Окраина, so its row
    // must stay as it was.
    EXPECT_EQ(text(home->child(1)), "Критерий: " + padded("Район") + "; Значение: " + padded("Центр города"));
    EXPECT_EQ(text(cottage->child(1)), "Критерий: " + padded("Район") + "; Значение: " + padded("Окраина"));
    // The arrows still step from the renamed value.
    showPage("TabSheet2");
    clickNode("TreeView2", home->child(1));
    tabTo("Edit5");
    // The field's text is trimmed before comparing, so padding does not matter. Stepping on to
    // Окраина works only if the renamed text in the row is still found among the criterion's
    // values.
    EXPECT_EQ(qv::trim(qv::toCp1251(fieldText("Edit5"))), cp("Центр города"));
    arrow(false);
    EXPECT_EQ(qv::trim(qv::toCp1251(fieldText("Edit5"))), cp("Окраина"));
}

TEST_F(Renaming, AnAlternativeTakesTheNameAsTyped) {
    showPage("TabSheet2");
    EXPECT_EQ(rename("TreeView2", home, "Дом у реки"), "");
    // Unlike a criterion or a value, an alternative's text is just its name, without padding or
    // columns. No criterion refers to it, so only its own list becomes unsaved.
    EXPECT_EQ(text(home), "Дом у реки");
    EXPECT_TRUE(unsaved("StatusBar2"));
    EXPECT_FALSE(unsaved("StatusBar1"));
}

struct Refusal {
    // Used as the suffix of the generated test's name, so it must be unique and made only of
    // characters GoogleTest accepts there.
    const char* name;
    bool value;         // rename the nominal value Центр, else the criterion Район
    const char* typed;
    const char* message;
};

class RefusedNames : public Renaming, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedNames, AreReportedAndChangeNothing) {
    const Refusal& r = GetParam();
    // Both lists are captured, since a rename that was refused only halfway could already have
    // changed rows of the alternatives.
    const std::string before = outline(criteria()) + outline(alternatives());
    EXPECT_EQ(rename("TreeView1", r.value ? centre : district, r.typed, 1), r.message);
    EXPECT_EQ(outline(criteria()) + outline(alternatives()), before);
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_FALSE(form->history.canUndo());
}

// Spaces do not make a name different: three spaces count as empty, and " Окраина " collides with
// its sibling Окраина. The message still quotes the name as typed, which is why two spaces follow
// "Значение:" in the last case, one from the message and one from the input.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNames,
    ::testing::Values(
        Refusal{"EmptyCriterion", false, "   ", "Пустая строка не является допустимым именем критерия."},
        Refusal{"EmptyValue", true, "", "Пустая строка не является допустимым именем значения критерия."},
        Refusal{"AnotherCriterion", false, "Цена",
                "Такое имя уже есть в списке критериев.\nКритерий переименован не будет.\nИмя: Цена"},
        // The value rows find criteria among nominal values too.
        Refusal{"ANominalValue", false, "Окраина",
                "Такое имя уже есть в списке критериев.\nКритерий переименован не будет.\nИмя: Окраина"},
        Refusal{"ASiblingValue", true, " Окраина ",
                "Имена значений одного критерия должны быть различны.\nЗначение переименовано не будет.\nЗначение:  "
                "Окраина "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Renaming, AnotherAlternativesNameIsAskedFirst) {
    showPage("TabSheet2");
    // No comes first because it leaves the name Дом, so the Yes round starts from the same state.
    // Swapped, the second round would start with the alternative already renamed.
    for (const bool yes : {false, true}) {
        ModalScript script;
        script.then(pressButton(yes ? QMessageBox::Yes : QMessageBox::No));
        EXPECT_NE(startEditing("TreeView2", home), "<no editor>");
        script.run([&] {
            QLineEdit* e = editor(form->TreeView2);
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            typeText(e, QString::fromUtf8("Дача"));
            QTest::keyClick(e, Qt::Key_Return);
            // The rename runs once the editor has closed: wait for its question
            // (a fixed short wait missed it on a loaded machine).
            QTest::qWaitFor([&] { return !script.seen().empty(); }, 5000);
        });
        ASSERT_TRUE(script.complete()) << yes;
        // Asserted before seen()[0] is read, and it also shows that the question is asked only
        // once.
        ASSERT_EQ(script.seen().size(), 1u);
        EXPECT_EQ(script.seen()[0].objectName, "QuestionBox");
        EXPECT_EQ(script.seen()[0].textUtf8(), "Альтернатива «Дача» уже есть. Переименовать всё равно?");
        EXPECT_EQ(text(home), yes ? "Дача" : "Дом");
        EXPECT_EQ(unsaved("StatusBar2"), yes);
        EXPECT_EQ(form->history.canUndo(), yes);
    }
    // After Yes two alternatives share one name: a duplicate is only asked about here, while among
    // criteria it is refused.
    EXPECT_EQ(text(cottage), "Дача");
}

// ---- a name typed but not confirmed -------------------------------------------------------------

const char* const kCriteriaQuestion = "В списке критериев имеются несохранённые данные. Сохранить список критериев ?";
const char* const kAlternativesQuestion =
    "В списке альтернатив имеются несохранённые данные. Сохранить список альтернатив ?";

TEST_F(Renaming, QuittingWithTheEditorOpenAsksAndSavesTheTypedName) {
    QLineEdit* e = typeUnconfirmed("TreeView1", district, "Местность");
    ASSERT_NE(e, nullptr);
    ModalScript script;
    // Each list needs two answers, the question and then the file name, so the questions are
    // seen()[0] and seen()[2].
    script.then(pressButton(QMessageBox::Yes))
        .then(typeFileName(path("quit.dmf")))
        .then(pressButton(QMessageBox::Yes))
        .then(typeFileName(path("quit.dma")));
    // The shortcut is sent to the editor itself, which has the focus while a name is typed, so it
    // must reach the window's command from there.
    script.run([&] { QTest::keyClick(e, Qt::Key_Q, Qt::ControlModifier); });
    ASSERT_TRUE(script.complete());
    EXPECT_EQ(script.seen()[0].textUtf8(), kCriteriaQuestion);
    EXPECT_EQ(script.seen()[2].textUtf8(), kAlternativesQuestion) << "the rows followed the criterion";
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(utf8(readBytes(path("quit.dmf"))), padded("Цена") + ";Важн.:50 ;x/10\r\n" + padded("Местность") +
                                                     ";Важн.:30\r\n\t" + padded("Центр") + ";Предп.:100\r\n\t" +
                                                     padded("Окраина") + ";Предп.:40\r\n");
    EXPECT_NE(utf8(readBytes(path("quit.dma"))).find("\tКритерий: " + padded("Местность") + "; Значение: " + padded("Центр")),
              std::string::npos);
}

TEST_F(Renaming, OpeningWithTheEditorOpenAsksBeforeTheDialog) {
    // Cancel keeps the list with the typed name.
    typeUnconfirmed("TreeView1", centre, "Центр города");
    ModalScript cancel;
    cancel.then(pressButton(QMessageBox::Cancel));
    cancel.run([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier); });
    ASSERT_TRUE(cancel.complete());
    ASSERT_EQ(cancel.seen().size(), 1u) << "no dialog after Cancel";
    EXPECT_EQ(cancel.seen()[0].textUtf8(), kCriteriaQuestion);
    // Cancel stops the opening, not the rename: the typed name was already taken over before the
    // question was asked.
    EXPECT_EQ(text(centre), padded("Центр города") + ";Предп.:100");
    EXPECT_EQ(editor(form->TreeView1), nullptr);

    // An alternative: Yes saves the typed name before the other file is opened.
    showPage("TabSheet2");
    writeBytes(path("other.dma"), cp("Другой\r\n"));
    QLineEdit* e = typeUnconfirmed("TreeView2", home, "Дом у реки");
    ASSERT_NE(e, nullptr);
    ModalScript script;
    // Three answers in order: agree to save, name the file for the current list, then choose the
    // file to open.
    script.then(pressButton(QMessageBox::Yes)).then(typeFileName(path("kept.dma"))).then(typeFileName(path("other.dma")));
    script.run([&] { QTest::keyClick(e, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier); });
    ASSERT_TRUE(script.complete());
    EXPECT_EQ(script.seen()[0].textUtf8(), kAlternativesQuestion);
    // Only the first line is compared, as the alternative's value rows follow it in the file.
    EXPECT_EQ(readBytes(path("kept.dma")).substr(0, cp("Дом у реки\r\n").size()), cp("Дом у реки\r\n"));
    EXPECT_EQ(outline(alternatives()), "Другой\n");
}

TEST_F(Renaming, SavingWithTheEditorOpenSavesTheTypedNameOrItsRefusal) {
    QLineEdit* e = typeUnconfirmed("TreeView1", district, "Местность");
    ASSERT_NE(e, nullptr);
    answerOne([&] { QTest::keyClick(e, Qt::Key_S, Qt::ControlModifier); }, typeFileName(path("saved.dmf")));
    EXPECT_NE(utf8(readBytes(path("saved.dmf"))).find(padded("Местность") + ";Важн.:30\r\n"), std::string::npos);
    EXPECT_FALSE(unsaved("StatusBar1"));

    // A refused name is reported first, as Enter reports it; the file keeps
    // the name. The list has its file now: Ctrl+S saves there without a dialog.
    e = typeUnconfirmed("TreeView1", price, "Местность");
    ASSERT_NE(e, nullptr);
    ModalScript script;
    script.then(pressOk());
    script.run([&] { QTest::keyClick(e, Qt::Key_S, Qt::ControlModifier); });
    ASSERT_TRUE(script.complete());
    EXPECT_EQ(script.seen()[0].textUtf8(),
              "Такое имя уже есть в списке критериев.\nКритерий переименован не будет.\nИмя: Местность");
    // Цена is the first criterion, so the file must still begin with its padded name.
    EXPECT_EQ(utf8(readBytes(path("saved.dmf"))).substr(0, padded("Цена").size()), padded("Цена"));
}

TEST_F(Renaming, UndoWithTheEditorOpenTakesTheTypedNameBack) {
    press("Button6");  // an earlier step: the command is enabled
    typeUnconfirmed("TreeView1", district, "Местность");
    act([&] { form->N14->trigger(); });
    // The importance is 100, not the 30 from SetUp, because of the earlier step. Undo first takes
    // over the typed name as a step of its own and then reverts just that. Had the open editor
    // simply been dropped, undo would have reverted the earlier step instead.
    EXPECT_EQ(text(district), padded("Район") + ";Важн.:100");
    EXPECT_EQ(editor(form->TreeView1), nullptr);
    // Redo brings the name back, which proves that it was recorded as a step and not discarded.
    act([&] { form->N15->trigger(); });
    EXPECT_EQ(text(district), padded("Местность") + ";Важн.:100");
}

TEST_F(Renaming, TheCheckOfAnotherPageSeesTheTypedName) {
    // A criterion without a name fails the check, unless the name typed counts.
    qv::Node* unnamed = criteria().addRoot(qv::withFunction(qv::withImportance("", "5"), "x"));
    form->history.clear();
    typeUnconfirmed("TreeView1", unnamed, "Вес");
    QTabBar* tabs = form->PageControl1->tabBar();
    // A real click on the second tab, so that the check made when leaving the page runs as it does
    // for a user.
    act([&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); });
    EXPECT_EQ(text(unnamed), padded("Вес") + ";Важн.:5  ;x");
    // The page changed, so the check accepted the criterion: the typed name was in the list before
    // the check looked at it.
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
}

TEST_F(Renaming, ClickingAnotherNodeFinishesTheRenameFirst) {
    typeUnconfirmed("TreeView1", district, "Местность");
    clickNode("TreeView1", price);
    EXPECT_EQ(text(district), padded("Местность") + ";Важн.:30");
    // Finishing the rename must not pull the selection back to the renamed node.
    EXPECT_EQ(criteria().selected(), price);
    // Exactly one step: the click adds none, and the rename is not recorded a second time when the
    // editor loses the focus.
    EXPECT_EQ(form->history.undoSteps(), 1u);
}

TEST_F(Renaming, TheContextMenuRenamesAndADoubleClickStillExpands) {
    // The menu command has no node of its own here and works on the selected one.
    clickNode("TreeView1", district);
    act([&] { form->Rename1->trigger(); });
    QLineEdit* e = editor(form->TreeView1);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    act([&] { QTest::keyClick(e, Qt::Key_Escape); });

    // Район is used because it has child values; a node without children could not show a change
    // of expansion.
    const QModelIndex index = form->TreeView1->indexOf(district);
    const bool expanded = form->TreeView1->isExpanded(index);
    const QRect rect = form->TreeView1->visualRect(index);
    // visualRect() is in viewport coordinates, so the double click goes to the viewport and not to
    // the view.
    act([&] { QTest::mouseDClick(form->TreeView1->viewport(), Qt::LeftButton, {}, rect.center()); });
    // Compared with the state read before the click, so the test does not depend on whether the
    // node starts out expanded.
    EXPECT_NE(form->TreeView1->isExpanded(index), expanded);
    EXPECT_TRUE(!editor(form->TreeView1) || !editor(form->TreeView1)->isVisible());
}

}  // namespace
}  // namespace qvtest

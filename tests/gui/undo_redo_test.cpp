// "Правка" → "Отменить" / "Повторить": every kind of change made through the
// windows is taken back and done again byte for byte, one user action at a
// time, with Ctrl+Z and Ctrl+Y reaching the window even from a text field.
#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <set>

#include "editors_fixture.h"

namespace qvtest {
namespace {

// A small project as opened from files: two criteria (one with nominal
// values), two alternatives, one with its values chosen.
class UndoRedo : public EditorsTest {
public:
    // The base fixture must be set up first because the helpers below work on its form. The
    // history is cleared last: building the project may leave steps behind, and the tests count
    // undo steps from zero and undo back to this exact state.
    void SetUp() override {
        EditorsTest::SetUp();
        price = addCriterion("Цена", "50", "x");
        district = addCriterion("Район", "30");
        centre = addValue(district, "Центр", "100");
        outskirts = addValue(district, "Окраина", "40");
        home = addAlternative("Дом");
        // The children of an alternative stand in the order of the criteria, so child 0 takes the
        // number for the price and child 1 the nominal value for the district. The value's name is
        // padded to 45, the width the list text gives a name.
        alternatives().setText(home->child(0), qv::withValue(home->child(0)->text(), "12"));
        alternatives().setText(home->child(1), qv::withValue(home->child(1)->text(), qv::padRight(cp("Центр"), 45)));
        cottage = addAlternative("Дача");
        form->history.clear();
    }

    // Presses a key combination where the focus is, as the user does.
    void shortcut(Qt::Key k, Qt::KeyboardModifiers mods) {
        // QTest sends the key to the widget it is given, whatever has the focus, so the focused
        // widget is looked up here. That is how a text field gets the first chance at Ctrl+Z. With
        // no focus at all the form itself takes the key.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form;
        act([&] { QTest::keyClick(target, k, mods); });
    }

    // Both lists go into one snapshot, so a change or an undo that also touches the other list
    // makes the comparison fail.
    std::string lists() const { return outline(criteria()) + "--\n" + outline(alternatives()); }

    using EditorsTest::arrow;
    using EditorsTest::clickNode;
    using EditorsTest::key;
    using EditorsTest::press;
    using EditorsTest::showPage;
    using EditorsTest::tabTo;
    using EditorsTest::typeOver;
    using EditorsTest::fieldText;

    // Plain pointers into the two trees, filled by SetUp. Tests compare them with selected() after
    // an undo, which works only as long as undoing a text change keeps the node itself. They must
    // not be followed once their node has been deleted.
    qv::Node *price = nullptr, *district = nullptr, *centre = nullptr, *outskirts = nullptr;
    qv::Node *home = nullptr, *cottage = nullptr;
};

struct UndoCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    bool alternativesPage;  // the change is made on the second page
    // Must alter at least one list and count as exactly one undo step, or the assertions right
    // after the call stop the test. It runs outside the fixture class, hence the using
    // declarations in the fixture's public part.
    std::function<void(UndoRedo&)> change;
};

class EveryEdit : public UndoRedo, public ::testing::WithParamInterface<UndoCase> {};

// Compares whole snapshots along the path change, undo, redo, undo, redo. The second round shows
// that a step survives being used once, and it lets both redo shortcuts be tried from the same
// state.
TEST_P(EveryEdit, IsUndoneAndRedoneByteForByte) {
    const UndoCase& c = GetParam();
    if (c.alternativesPage) showPage("TabSheet2");
    const std::string before = lists();
    c.change(*this);
    const std::string after = lists();
    // Without this a change that did nothing would pass the later comparisons, since before and
    // after would be equal.
    ASSERT_NE(after, before);
    ASSERT_EQ(form->history.undoSteps(), 1u) << "one user action, one step";
    EXPECT_TRUE(form->N14->isEnabled());

    // The edit itself has already touched these marks. Resetting them here means that what is
    // checked after Ctrl+Z was done by the undo and not left over from the edit.
    clearUnsaved("StatusBar1");
    clearUnsaved("StatusBar2");
    setCompletionMarks();
    shortcut(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lists(), before);
    EXPECT_EQ(completionMarks(), 0);
    EXPECT_TRUE(unsaved(c.alternativesPage ? "StatusBar2" : "StatusBar1"));
    // The focus is on the changed list's tree, so no field writes back.
    QWidget* tree = c.alternativesPage ? static_cast<QWidget*>(form->TreeView2) : form->TreeView1;
    EXPECT_EQ(QApplication::focusWidget(), tree);
    EXPECT_NE((c.alternativesPage ? alternatives() : criteria()).selected(), nullptr);
    // The history held a single step, so taking it back leaves nothing to undo and one step to
    // redo.
    EXPECT_FALSE(form->N14->isEnabled());
    EXPECT_TRUE(form->N15->isEnabled());

    shortcut(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(lists(), after);
    shortcut(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(lists(), before);
    shortcut(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(lists(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EveryEdit,
    ::testing::Values(
        UndoCase{"AddCriterion", false,
                 [](UndoRedo& t) {
                     // Typing the name changes no list; the button does. The single step expected
                     // is therefore the button press.
                     t.typeOver("Edit1", QString::fromUtf8("Вес"));
                     t.press("Button1");
                 }},
        UndoCase{"AddNominalValue", false,
                 [](UndoRedo& t) {
                     t.clickNode("TreeView1", t.district);
                     t.typeOver("Edit1", QString::fromUtf8("Пригород"));
                     t.press("Button2");
                 }},
        UndoCase{"DeleteCriterionWithItsValues", false,
                 [](UndoRedo& t) {
                     // One step has to bring back the criterion together with both of its values,
                     // centre and outskirts.
                     t.clickNode("TreeView1", t.district);
                     t.press("Button3");
                 }},
        // Emptying the field and typing 45 writes 0, 4 and 45: one step.
        UndoCase{"TypedImportance", false,
                 [](UndoRedo& t) {
                     t.clickNode("TreeView1", t.price);
                     t.typeOver("Edit3", "45");
                 }},
        UndoCase{"ImportanceTrackBarKey", false,
                 [](UndoRedo& t) {
                     t.clickNode("TreeView1", t.price);
                     t.tabTo("TrackBar2");
                     // A single key press on the bar, with the focus brought there by the
                     // keyboard, so no mouse gesture is involved.
                     t.key("TrackBar2", Qt::Key_Right);
                 }},
        UndoCase{"TypedPreference", false,
                 [](UndoRedo& t) {
                     t.clickNode("TreeView1", t.outskirts);
                     t.typeOver("Edit2", "75");
                 }},
        UndoCase{"TypedFunction", false,
                 [](UndoRedo& t) {
                     t.clickNode("TreeView1", t.price);
                     t.typeOver("ComboBox1", "x*2");
                 }},
        UndoCase{"UniformPreferences", false,
                 [](UndoRedo& t) {
                     t.clickNode("TreeView1", t.district);
                     t.press("Button4");
                 }},
        UndoCase{"EqualImportance", false, [](UndoRedo& t) { t.press("Button6"); }},
        UndoCase{"AddAlternative", true,
                 [](UndoRedo& t) {
                     t.typeOver("Edit4", QString::fromUtf8("Квартира"));
                     t.press("Button7");
                 }},
        UndoCase{"DeleteAlternative", true,
                 [](UndoRedo& t) {
                     // The click is on a line below the alternative, not on the alternative
                     // itself, so the deletion starts from a child.
                     t.clickNode("TreeView2", t.home->child(1));
                     t.press("Button8");
                 }},
        UndoCase{"TypedValue", true,
                 [](UndoRedo& t) {
                     t.clickNode("TreeView2", t.home->child(0));
                     t.typeOver("Edit5", "15");
                 }},
        UndoCase{"ArrowPress", true,
                 [](UndoRedo& t) {
                     // The cottage has had no value chosen, so one arrow press in the field must
                     // be enough to change its text.
                     t.clickNode("TreeView2", t.cottage->child(1));
                     t.tabTo("Edit5");
                     t.arrow(true);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoRedo, StepsAreTakenBackInTheOrderOfTheActionsAcrossBothLists) {
    const std::string start = lists();
    clickNode("TreeView1", price);
    typeOver("Edit3", "45");
    const std::string afterImportance = lists();
    showPage("TabSheet2");
    clickNode("TreeView2", home->child(0));
    typeOver("Edit5", "99");
    clickNode("TreeView2", cottage->child(0));  // another node: another step
    typeOver("Edit5", "7");
    // The three steps are 50 to 45 on the price, 12 to 99 on the house and the 7 typed for the
    // cottage. The two undos that follow take back the 7 and the 99, leaving just the 45.
    EXPECT_EQ(form->history.undoSteps(), 3u);
    act([&] { form->N14->trigger(); });
    act([&] { form->N14->trigger(); });
    EXPECT_EQ(lists(), afterImportance);
    // The last step left is on the criteria list: undo takes the user there.
    act([&] { form->N14->trigger(); });
    EXPECT_EQ(lists(), start);
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
    EXPECT_EQ(criteria().selected(), price);
}

// ---- track-bar gestures ---------------------------------------------------------------------------

// The mouse moved with the left button held.
void dragTo(QWidget* w, QPoint at) {
    // For a move event Qt reports no button as the cause and the held ones separately, so the left
    // button appears only in the second button argument. Without it the bar would see a plain
    // hover instead of a drag.
    QMouseEvent event(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TEST_F(UndoRedo, ADragOfATrackBarFromPressToReleaseIsOneStep) {
    clickNode("TreeView1", price);  // importance 50
    qv::TrackBar* bar = form->TrackBar2;
    ASSERT_EQ(bar->Position(), 50);
    const std::string before = text(price);
    // The press has to land on the handle; elsewhere on the bar it would not take hold of it.
    const QPoint start = handleCentre(bar);
    std::vector<int> passed;
    act([&] {
        QTest::mousePress(bar, Qt::LeftButton, {}, start);
        // The offsets are measured from the start point, not from the previous move. The field and
        // the list text are checked inside the loop because both must follow the bar before the
        // button is released.
        for (int dx : {-15, -30, -45, -60, -75}) {
            dragTo(bar, start + QPoint(dx, 0));
            passed.push_back(bar->Position());
            EXPECT_EQ(fieldText("Edit3"), std::to_string(bar->Position()));
            EXPECT_EQ(text(price), padded("Цена") + ";Важн.:" + std::to_string(bar->Position()) + " ;x");
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(-75, 0));
    });
    // Neighbouring offsets may round to the same position, so the set drops repeats. At least
    // three different values out of five prove that several writes were merged into one step.
    ASSERT_GE(std::set<int>(passed.begin(), passed.end()).size(), 3u) << "the drag passed several positions";
    const std::string after = text(price);
    EXPECT_EQ(form->history.undoSteps(), 1u);

    act([&] { form->N14->trigger(); });
    EXPECT_EQ(text(price), before);
    // Restoring the node's text is not enough: the bar and the field must go back to 50 with it.
    EXPECT_EQ(bar->Position(), 50);
    EXPECT_EQ(fieldText("Edit3"), "50");
    EXPECT_FALSE(form->history.canUndo());
    act([&] { form->N15->trigger(); });
    EXPECT_EQ(text(price), after);
    EXPECT_EQ(fieldText("Edit3"), std::to_string(bar->Position()));
}

TEST_F(UndoRedo, ABurstOfWheelTurnsIsOneStepUntilTheMouseLeaves) {
    clickNode("TreeView1", price);
    qv::TrackBar* bar = form->TrackBar2;
    const QPoint at = handleCentre(bar);
    auto turn = [&](int notches) {
        act([&] {
            for (int k = 0; k < notches; ++k) {
                // An angle delta of 120 is one notch of an ordinary wheel.
                QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(bar, &wheel);
            }
        });
    };
    turn(3);
    const std::string afterFirst = text(price);
    EXPECT_NE(afterFirst, padded("Цена") + ";Важн.:50 ;x");
    EXPECT_EQ(form->history.undoSteps(), 1u);
    // Read before the mouse leaves, to show afterwards that the next turn belongs to a new
    // gesture. The three notches before and the two after then make two steps.
    const long serial = bar->GestureSerial();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    turn(2);
    EXPECT_NE(bar->GestureSerial(), serial);
    EXPECT_NE(text(price), afterFirst);
    EXPECT_EQ(form->history.undoSteps(), 2u) << "the mouse left: another burst";
    // The first undo takes back the two notches of the second burst together, the next one the
    // three of the first.
    act([&] { form->N14->trigger(); });
    EXPECT_EQ(text(price), afterFirst);
    act([&] { form->N14->trigger(); });
    EXPECT_EQ(text(price), padded("Цена") + ";Важн.:50 ;x");
}

// ---- the numbers shown follow the selection and the history ---------------------------------------

TEST_F(UndoRedo, TheNumberFieldsShowWhatTheirTrackBarsShow) {
    auto shows = [&](int importance, int preference) {
        EXPECT_EQ(form->TrackBar2->Position(), importance);
        EXPECT_EQ(fieldText("Edit3"), std::to_string(importance));
        EXPECT_EQ(form->TrackBar1->Position(), preference);
        EXPECT_EQ(fieldText("Edit2"), std::to_string(preference));
    };
    clickNode("TreeView1", price);
    // A criterion has no preference of its own, so the preference bar and field stand at 0.
    shows(50, 0);
    clickNode("TreeView1", outskirts);
    // A nominal value shows its criterion's importance, here 30 from the district, beside its own
    // preference of 40.
    shows(30, 40);
    clickNode("TreeView1", centre);
    shows(30, 100);
    typeOver("Edit2", "97");
    // With a value selected, the importance typed goes to its criterion. The first undo below
    // therefore selects the district and turns 33 back into 30, and the second selects centre and
    // turns 97 back into 100.
    typeOver("Edit3", "33");
    clickNode("TreeView1", price);
    shows(50, 0);
    // Undo selects the value changed and shows its numbers before and after.
    act([&] { form->N14->trigger(); });
    EXPECT_EQ(criteria().selected(), district);
    shows(30, 0);
    act([&] { form->N14->trigger(); });
    EXPECT_EQ(criteria().selected(), centre);
    shows(30, 100);
    act([&] { form->N15->trigger(); });
    // Only the older of the two steps is redone, so the preference is 97 again while the
    // importance stays at 30.
    shows(30, 97);
    EXPECT_EQ(text(centre), utf8(qv::withPreference(cp("Центр"), "97")));
}

// ---- the unsaved mark follows the history -------------------------------------------------------

TEST_F(UndoRedo, UndoingBackToTheSavedListClearsTheUnsavedMark) {
    // The four letters of the name and 41 spaces make the 45 of the name column.
    writeBytes(path("list.dmf"), cp("Цена") + std::string(41, ' ') + cp(";Важн.:50\r\n"));
    answerOne([&] { form->N2->trigger(); }, typeFileName(path("list.dmf")));
    // Taken from the tree after opening, since the nodes kept by the fixture belong to the list
    // that was there before.
    qv::Node* opened = criteria().root(0);
    const std::string saved = text(opened);
    clickNode("TreeView1", opened);
    typeOver("Edit3", "52");
    EXPECT_TRUE(unsaved("StatusBar1"));
    EXPECT_NE(form->windowTitle().indexOf(QLatin1Char('*')), -1);

    act([&] { form->N14->trigger(); });
    EXPECT_EQ(text(opened), saved);
    EXPECT_FALSE(unsaved("StatusBar1")) << "the list is exactly as opened";
    EXPECT_EQ(form->windowTitle().indexOf(QLatin1Char('*')), -1);
    // The mark has to come and go with the content: redo leaves the opened state and sets it, and
    // another undo returns and clears it.
    act([&] { form->N15->trigger(); });
    EXPECT_TRUE(unsaved("StatusBar1"));
    act([&] { form->N14->trigger(); });
    EXPECT_FALSE(unsaved("StatusBar1"));

    // Saved after another change: undoing it leaves the saved list, redoing
    // it comes back to it.
    clickNode("TreeView1", opened);
    tabTo("TrackBar2");
    key("TrackBar2", Qt::Key_Right);
    const std::string savedNow = text(opened);
    answerOne([&] { form->N5->trigger(); }, typeFileName(path("list.dmf")));
    EXPECT_FALSE(unsaved("StatusBar1"));
    // The saved state now lies after the step, so the roles are swapped: undo sets the mark and
    // redo clears it.
    act([&] { form->N14->trigger(); });
    EXPECT_TRUE(unsaved("StatusBar1"));
    EXPECT_NE(form->windowTitle().indexOf(QLatin1Char('*')), -1);
    act([&] { form->N15->trigger(); });
    EXPECT_EQ(text(opened), savedNow);
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_EQ(utf8(readBytes(path("list.dmf"))), savedNow + "\r\n");
    ModalScript script;  // closing asks nothing about the list as saved
    script.run([&] { form->close(); });
    // No dialog appeared, so closing treated the redone list as saved.
    EXPECT_TRUE(script.seen().empty());
}

TEST_F(UndoRedo, ANewEditDropsTheStepsUndone) {
    typeOver("Edit1", QString::fromUtf8("Вес"));
    press("Button1");
    act([&] { form->N14->trigger(); });
    EXPECT_TRUE(form->N15->isEnabled());
    // A different edit, made while a step is waiting to be redone, must empty the redo side.
    press("Button6");
    EXPECT_FALSE(form->N15->isEnabled());
}

TEST_F(UndoRedo, TheCommandsSitBetweenFileAndHelpAndRestOnTheCalculationPage) {
    const QList<QAction*> menus = form->MainMenu1->actions();
    // Stops the test here on a wrong count, because the lines below index into the list.
    ASSERT_EQ(menus.size(), 4);
    // The ampersands mark keyboard mnemonics and are removed so that only the visible words are
    // compared.
    EXPECT_EQ(menus[1]->text().remove(QLatin1Char('&')), QString::fromUtf8("Правка"));
    EXPECT_EQ(menus[2]->text().remove(QLatin1Char('&')), QString::fromUtf8("Вид"));
    EXPECT_EQ(menus[3]->text().remove(QLatin1Char('&')), QString::fromUtf8("Помощь"));
    EXPECT_EQ(form->N14->text().remove(QLatin1Char('&')), QString::fromUtf8("Отменить"));
    EXPECT_EQ(form->N15->text().remove(QLatin1Char('&')), QString::fromUtf8("Повторить"));
    EXPECT_EQ(form->N14->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_TRUE(form->N15->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_TRUE(form->N15->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));

    press("Button6");
    EXPECT_TRUE(form->N14->isEnabled());
    showPage("TabSheet3");
    EXPECT_FALSE(form->N14->isEnabled());
    const std::string before = lists();
    // Triggering a disabled action does nothing in Qt, so the handler is called directly to check
    // that it also leaves the lists alone on this page.
    act([&] { form->N14Click(); });
    EXPECT_EQ(lists(), before);
    showPage("TabSheet1");
    EXPECT_TRUE(form->N14->isEnabled());
}

TEST_F(UndoRedo, OpeningAListClearsTheWholeHistory) {
    // Puts a step on the criteria list, while the file opened later replaces the alternatives.
    // Both steps must go, as the two lists share one history.
    press("Button6");
    showPage("TabSheet2");
    typeOver("Edit4", QString::fromUtf8("Квартира"));
    press("Button7");
    writeBytes(path("other.dma"), cp("Другой\r\n"));
    ModalScript script;
    // The answers are used in order: the question that comes first gets No, then the file dialog
    // gets the name.
    script.then(pressButton(QMessageBox::No)).then(typeFileName(path("other.dma")));
    script.run([&] { form->N3->trigger(); });
    ASSERT_TRUE(script.complete());
    EXPECT_FALSE(form->history.canUndo());
    EXPECT_FALSE(form->N14->isEnabled());
}

}  // namespace
}  // namespace qvtest

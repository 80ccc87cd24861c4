// The window layer's controls: the event semantics the handlers rely on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "gui_helpers.h"
#include "platform/boxes.h"
#include "platform/controls.h"
#include "platform/text_edge.h"

namespace qvtest {
namespace {

// A window with a few controls of the layer, outside any program window.
class Controls : public ::testing::Test {
protected:
    // The window must be exposed and active before setFocus is called, because Qt delivers focus
    // events only within an active window. Focus starts on the edit outside the group, so the
    // first move into the group crosses its border.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        outside = new qv::Edit("Outside", window.get());
        group = new qv::GroupBox("Group", QStringLiteral("Group"), window.get());
        auto* inner = new QVBoxLayout(group);
        edit = new qv::Edit("Edit", group);
        combo = new qv::ComboBox("Combo", group);
        bar = new qv::TrackBar("Bar", group);
        arrows = new qv::UpDown("Arrows", group);
        arrows->setFixedSize(16, 22);
        inner->addWidget(edit);
        inner->addWidget(combo);
        inner->addWidget(bar);
        inner->addWidget(arrows);
        layout->addWidget(outside);
        layout->addWidget(group);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        outside->setFocus();
        log.clear();
    }

    // Records each event by name.
    qv::Handler record(const char* what) {
        // Keeps the pointer, not a copy of the text, so the name must outlive the handler. The
        // string literals passed by the tests do.
        return [this, what] { log.emplace_back(what); };
    }

    // Owns the controls below through Qt's parent chain: the outer edit and the group are its
    // children, the rest are children of the group. The raw pointers are valid as long as this
    // window lives.
    std::unique_ptr<QWidget> window;
    qv::Edit* outside = nullptr;
    qv::GroupBox* group = nullptr;
    qv::Edit* edit = nullptr;
    qv::ComboBox* combo = nullptr;
    qv::TrackBar* bar = nullptr;
    qv::UpDown* arrows = nullptr;
    std::vector<std::string> log;
};

using Strings = std::vector<std::string>;

// Setting "12" and then "" logs two changes, and the repeated "12" between them logs none. Typing
// "ab" adds one change per key, which makes four.
TEST_F(Controls, EditRaisesChangeOnlyForADifferentText) {
    edit->OnChange = record("change");
    edit->SetText("12");
    edit->SetText("12");
    edit->SetText("");
    EXPECT_EQ(log, (Strings{"change", "change"}));
    edit->setFocus();
    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(log.size(), 4u) << "every keystroke";
}

// With a limit of 3, typing 12345 keeps 123 and raises three changes; 4 and 5 are refused
// silently. SetText ignores the limit, and a text that is already too long is not cut by a refused
// key.
TEST_F(Controls, MaximumLengthLimitsTypingButNotTheProgram) {
    edit->SetMaxLength(3);
    edit->OnChange = record("change");
    edit->setFocus();
    QTest::keyClicks(edit, "12345");
    EXPECT_EQ(edit->Text(), "123");
    EXPECT_EQ(log.size(), 3u) << "a refused keystroke changes nothing";

    edit->SetText("a text longer than three");
    EXPECT_EQ(edit->Text(), "a text longer than three");
    // Puts the caret at the end, so that the refused X and the accepted Backspace act there: the
    // limit blocks growth, while "three" can still shrink to "thre".
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->Text(), "a text longer than three");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "a text longer than thre");
}

// The limit of 5 less the two characters present leaves room for three, so 123 goes in and 45 is
// dropped. Home puts the caret before "ab", which shows that the pasted text is cut and the
// existing text is not.
TEST_F(Controls, APasteIsCutToWhatFits) {
    edit->SetMaxLength(5);
    edit->SetText("ab");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    QApplication::clipboard()->setText(QStringLiteral("12345"));
    edit->paste();
    EXPECT_EQ(edit->Text(), "123ab");
}

// Text() holds code page bytes, so it passes through utf8() before it is compared with a literal.
// The euro sign survives, the Chinese character turns into a question mark.
TEST_F(Controls, TypedCharactersOutsideTheCodePageBecomeQuestionMarks) {
    edit->setFocus();
    typeText(edit, QString::fromUtf8("Цена €5 中"));
    EXPECT_EQ(utf8(edit->Text()), "Цена €5 ?");
    // The emoji takes two UTF-16 units in a QString but must give one question mark, not two.
    EXPECT_EQ(qv::fromQString(QString::fromUtf8("a😀b")), "a?b");
    EXPECT_EQ(qv::toQString(qv::fromQString(QString::fromUtf8("Ёё№«»—"))), QString::fromUtf8("Ёё№«»—"));
}

// Unlike Edit, SetText raises nothing here even for a new text. The two logged changes are the
// user's: Backspace makes x/1 of x/10, and the typed 5 makes x/15.
TEST_F(Controls, ComboBoxRaisesChangeOnlyForTheUsersEditing) {
    combo->OnChange = record("change");
    combo->SetText(cp("x/10"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(combo->Text(), "x/10");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_End);
    QTest::keyClick(combo, Qt::Key_Backspace);
    typeText(combo, QStringLiteral("5"));
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(combo->Text(), "x/15");
}

// 150 is clamped to 100 and logs a change, 100 again logs none, and -5 is clamped to 0 and logs
// the second. The comparison is therefore made with the clamped value.
TEST_F(Controls, TrackBarClampsAndReportsProgramChangesOnlyWhenItMoves) {
    bar->OnChange = record("change");
    bar->SetPosition(150);
    EXPECT_EQ(bar->Position(), 100);
    bar->SetPosition(100);
    bar->SetPosition(-5);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Controls, TrackBarReportsEveryMovementByTheUser) {
    // The position is set before the handler is attached, so this move is not counted and the log
    // starts empty at the right end.
    bar->SetPosition(100);
    bar->OnChange = record("change");
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);  // already at the end
    EXPECT_EQ(bar->Position(), 100);
    // For the user's input the event comes even when the position stays at 100, in contrast to
    // SetPosition, which is silent without a movement.
    EXPECT_EQ(log.size(), 1u);
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(bar->Position(), 99);
    EXPECT_EQ(log.size(), 2u);

    // A click on the handle that does not move it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, handleCentre(bar));
    EXPECT_EQ(bar->Position(), 99);
    EXPECT_EQ(log.size(), 3u);
}

// Moving from edit to combo stays inside the group and logs no group event. Moving to the outer
// edit logs the group's exit before that edit's enter. The combo has no exit handler, so its own
// exit leaves no entry.
TEST_F(Controls, GroupEntersBeforeItsControlAndOnlyFromOutside) {
    group->OnEnter = record("group enter");
    group->OnExit = record("group exit");
    edit->OnEnter = record("edit enter");
    edit->OnExit = record("edit exit");
    combo->OnEnter = record("combo enter");
    outside->OnExit = record("outside exit");
    outside->OnEnter = record("outside enter");

    edit->setFocus();
    combo->setFocus();
    outside->setFocus();
    EXPECT_EQ(log, (Strings{"outside exit", "group enter", "edit enter", "edit exit", "combo enter", "group exit",
                            "outside enter"}));
}

TEST_F(Controls, FocusLeavingTheWindowForABoxAndComingBackRunsNothing) {
    edit->OnEnter = record("edit enter");
    edit->OnExit = record("edit exit");
    edit->setFocus();
    // Drops the enter event of the setFocus above, so that whatever is left at the end comes from
    // the box or from the return.
    log.clear();
    answerOne([] { qv::showMessage("x"); }, pressOk());
    window->activateWindow();  // what the desktop does when the box has gone
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(log.empty());
}

// The upper arrow reports Next and the lower one Previous. Neither click may take the focus,
// otherwise the edit next to the arrows would run its exit handler on every step.
TEST_F(Controls, UpDownReportsItsArrowAndLeavesTheFocus) {
    std::vector<qv::UpDownButton> pressed;
    arrows->OnClick = [&](qv::UpDownButton b) { pressed.push_back(b); };
    edit->setFocus();
    QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
    QTest::mouseClick(arrows->downButton(), Qt::LeftButton);
    EXPECT_EQ(pressed, (std::vector<qv::UpDownButton>{qv::UpDownButton::Next, qv::UpDownButton::Previous}));
    EXPECT_TRUE(edit->hasFocus());
}

TEST(RadioButtons, ClickRunsWhenChosenByTheUserOrTheProgramButNotOnTheChosenOne) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new qv::RadioButton("First", QStringLiteral("first"), &window);
    auto* second = new qv::RadioButton("Second", QStringLiteral("second"), &window);
    layout->addWidget(first);
    layout->addWidget(second);
    // Done before the handlers are attached, so the initial choice is not logged. The two buttons
    // share a parent, which makes Qt treat them as one exclusive group.
    first->setChecked(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<std::string> log;
    first->OnClick = [&] { log.emplace_back("first"); };
    second->OnClick = [&] { log.emplace_back("second"); };
    // Near the left edge at half height, where the round mark is. Without a point, mouseClick
    // would aim at the centre of the widget, which can lie beyond the label of a stretched button.
    const QPoint indicator(6, second->height() / 2);
    QTest::mouseClick(second, Qt::LeftButton, {}, indicator);
    QTest::mouseClick(second, Qt::LeftButton, {}, indicator);
    first->setChecked(true);
    EXPECT_EQ(log, (Strings{"second", "first"}));
}

// SetActivePage turns the page silently, while a click on a tab raises OnChange once. Code that
// needs the handler to run must not rely on SetActivePage for it.
TEST(Notebook, TurnsPagesForTheProgramWithoutTheChangeEvent) {
    qv::PageControl pages("Pages", nullptr);
    pages.addTab(new QWidget, QStringLiteral("one"));
    auto* two = new QWidget;
    pages.addTab(two, QStringLiteral("two"));
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    int changes = 0;
    pages.OnChange = [&] { ++changes; };
    pages.SetActivePage(two);
    EXPECT_EQ(pages.ActivePage(), two);
    EXPECT_EQ(changes, 0);
    QTabBar* bar = pages.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(pages.currentIndex(), 0);
    EXPECT_EQ(changes, 1);
}

TEST(StatusLine, HasTwoPanelsOfTheirWidths) {
    qv::StatusBar bar("Bar", nullptr);
    bar.resize(900, 19);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // The mark keeps its width; the context line takes the rest.
    EXPECT_EQ(bar.panel(1)->width(), 235);
    // At a width of 900 the context panel gets 900 - 2 - 235 = 663 pixels.
    EXPECT_EQ(bar.panel(0)->width() + 2 + 235, 900);
    bar.SetPanelText(1, cp("Имеются несохранённые данные"));
    // PanelText gives back the code page bytes that were set, while the label itself holds the
    // Unicode text.
    EXPECT_EQ(utf8(bar.PanelText(1)), "Имеются несохранённые данные");
    EXPECT_EQ(bar.panel(1)->text(), QString::fromUtf8("Имеются несохранённые данные"));
}

TEST(MemoLines, AreSetAtOnceAndReadBackOneByOne) {
    qv::Memo memo("Memo", nullptr);
    memo.SetLines({cp("Первая"), "", cp("третья")});
    EXPECT_EQ(memo.LineCount(), 3);
    EXPECT_EQ(utf8(memo.Line(2)), "третья");
    EXPECT_EQ(memo.Line(1), "");
    memo.Add("4");
    EXPECT_EQ(memo.LineCount(), 4);
    EXPECT_EQ(memo.Lines(), (Strings{cp("Первая"), "", cp("третья"), "4"}));
    memo.Clear();
    // A cleared memo has no lines at all, which differs from a memo with one empty line: adding ""
    // and then "b" gives two lines, not one.
    EXPECT_EQ(memo.LineCount(), 0);
    memo.Add("");
    memo.Add("b");
    EXPECT_EQ(memo.Lines(), (Strings{"", "b"}));
    // What the user edits is what is read back.
    memo.setPlainText(QString::fromUtf8("x\nyё"));
    EXPECT_EQ(memo.LineCount(), 2);
    EXPECT_EQ(utf8(memo.Line(1)), "yё");
}

}  // namespace
}  // namespace qvtest

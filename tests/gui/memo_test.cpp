// The result windows' memo: the lines the program sets are read back exactly,
// the user's edits in the editable window are read back, the read-only
// windows stay unchanged whatever the user presses.
#include <QClipboard>
#include <QGuiApplication>

#include <string>
#include <vector>

#include "gui_fixture.h"

namespace qvtest {
namespace {

using Lines = std::vector<std::string>;

// Comparisons of short lists go through this, so that a failed check prints readable UTF-8. Each
// line gives one output line in the same order, so a differing line count still shows.
std::vector<std::string> utf8Lines(const Lines& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const auto& l : lines) out.push_back(utf8(l));
    return out;
}

// A result of `count` lines: blocks of text with an empty line between them.
Lines bigResult(std::size_t count) {
    Lines lines;
    lines.reserve(count);
    for (std::size_t i = 0; lines.size() < count; ++i) {
        // The running number makes every block distinct, so a lost or moved block shows even
        // though the scores repeat after 97 blocks.
        lines.push_back(cp("Альтернатива: Вариант ") + std::to_string(i));
        lines.push_back(cp("    Оценка: ") + std::to_string(i % 97) + ",25");
        lines.push_back("");
    }
    // The loop adds three lines at a time and can overshoot by two. For 250000 it makes 83334
    // blocks, 250002 lines; the cut leaves the title line of block 83333 as the last line, not an
    // empty one.
    lines.resize(count);
    return lines;
}

class MemoTest : public MainWindowTest {
protected:
    // Shows a result window without blocking, as the methods show it.
    qv::Memo* open(qv::TResultWindow* window) {
        // exec() would hold the test in its own event loop; a non-modal show() returns, so the
        // test can send keys itself.
        window->setModal(false);
        window->show();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method must
        // return the memo.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        window->Memo1->setFocus();
        return window->Memo1;
    }

    // A user's left click at the start of line `line` of the visible text.
    static void clickLine(qv::Memo* memo, int line, bool twice = false) {
        const int y = 4 + QFontMetrics(memo->font()).height() * line + 2;
        const QPoint at(5, y);
        // QTest delivers the click to the widget it is given, so the child under the point is
        // looked up and the point mapped into its coordinates.
        QWidget* target = memo->childAt(at);
        // A failure here leaves only clickLine; the calling test goes on.
        ASSERT_NE(target, nullptr);
        const QPoint local = target->mapFrom(memo, at);
        if (twice)
            QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, local);
        else
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, local);
    }

    static void key(qv::Memo* memo, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(memo, k, m); }

    static std::string clipboardUtf8() { return QGuiApplication::clipboard()->text().toStdString(); }
};

struct LinesCase {
    const char* name;
    Lines lines;
};

class MemoLinesTest : public MemoTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(MemoLinesTest, LinesSetByTheProgramReadBackExactlyInEveryWindow) {
    const Lines& lines = GetParam().lines;
    // The casts give the list one element type; without them the loop could not deduce it from
    // three different form classes.
    for (qv::TResultWindow* window : {static_cast<qv::TResultWindow*>(application().Form3()),
                                      static_cast<qv::TResultWindow*>(application().Form4()),
                                      static_cast<qv::TResultWindow*>(application().Form6())}) {
        SCOPED_TRACE(window->objectName().toStdString());
        qv::Memo* memo = window->Memo1;
        // Earlier text is set first, so an appending SetLines would be caught by a line count two
        // too high.
        memo->SetLines({"old", "text"});
        memo->SetLines(lines);
        open(window);
        // Drawing the window makes the memo paint these lines before they are read back.
        window->grab();
        EXPECT_EQ(memo->LineCount(), static_cast<int>(lines.size()));
        // A failed EXPECT_EQ on the large list would print its lines, so that one is compared as a
        // plain bool.
        if (lines.size() < 1000)
            EXPECT_EQ(utf8Lines(memo->Lines()), utf8Lines(lines));
        else
            EXPECT_TRUE(memo->Lines() == lines);
        // For an empty list `lines.size() - 1` wraps to the largest size_t, and the check below
        // skips all three indexes. Four lines give 0, 2 and 3.
        for (std::size_t i : {std::size_t{0}, lines.size() / 2, lines.size() - 1}) {
            if (i < lines.size()) {
                EXPECT_EQ(utf8(memo->Line(static_cast<int>(i))), utf8(lines[i])) << i;
            }
        }
        // Indexes just outside either end must give an empty string rather than fail.
        EXPECT_EQ(memo->Line(-1), "");
        EXPECT_EQ(memo->Line(static_cast<int>(lines.size())), "");
        window->hide();
    }
}

// "None" and "OneEmptyLine" look alike on screen but must report 0 and 1 lines.
INSTANTIATE_TEST_SUITE_P(
    Memo, MemoLinesTest,
    ::testing::Values(LinesCase{"None", {}}, LinesCase{"OneEmptyLine", {""}}, LinesCase{"EmptyLinesAround", {"", "", "x", ""}},
                      LinesCase{"Cyrillic", {cp("Первая строка"), "", cp("  ёЁ №; 1,5"), cp("\tпосле табуляции ")}},
                      LinesCase{"Result250000Lines", bigResult(250000)}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST_F(MemoTest, UsersEditInForm6IsReadBackAndTheNextResultReplacesIt) {
    qv::Memo* memo = application().Form6()->Memo1;
    memo->SetLines({cp("Первая"), "", cp("третья")});
    ModalScript script;
    // This step runs inside exec()'s event loop, with the window open as the user sees it;
    // reject() at its end lets exec() return.
    script.then([](QWidget* modal) {
        auto* m = modal->findChild<qv::Memo*>(QStringLiteral("Memo1"));
        m->setFocus();
        key(m, Qt::Key_End, Qt::ControlModifier);
        key(m, Qt::Key_Return);
        typeText(m, QString::fromUtf8("Выбрана вторая."));
        // Joins the second line to the first.
        key(m, Qt::Key_Home, Qt::ControlModifier);
        // Down reaches the start of the empty second line, where Backspace removes the break
        // before it. The four lines at that point become three.
        key(m, Qt::Key_Down);
        key(m, Qt::Key_Backspace);
        qobject_cast<QDialog*>(modal)->reject();
    });
    script.run([&] { application().Form6()->exec(); });
    ASSERT_TRUE(script.complete());
    const std::vector<std::string> edited{"Первая", "третья", "Выбрана вторая."};
    EXPECT_EQ(utf8Lines(memo->Lines()), edited);
    EXPECT_EQ(memo->LineCount(), 3);
    EXPECT_EQ(utf8(memo->Line(2)), "Выбрана вторая.");
    // The closed window keeps the edit; the program's Add appends to it.
    memo->Add(cp("ещё"));
    EXPECT_EQ(utf8Lines(memo->Lines()), (std::vector<std::string>{"Первая", "третья", "Выбрана вторая.", "ещё"}));

    // A new result replaces the edited text; it can be edited in turn.
    memo->SetLines({"a", "b"});
    // SetLines must also end the editing that the keys above began.
    EXPECT_FALSE(memo->IsEditing());
    EXPECT_EQ(memo->Lines(), (Lines{"a", "b"}));
    open(application().Form6());
    // The cursor starts on the first line after SetLines, so Down and End reach the end of "b" and
    // the typed letter gives "bc".
    key(memo, Qt::Key_Down);
    key(memo, Qt::Key_End);
    typeText(memo, QStringLiteral("c"));
    EXPECT_EQ(memo->Lines(), (Lines{"a", "bc"}));
    memo->Clear();
    // Cleared means no lines at all, not one empty line, although a Qt text document always keeps
    // one block.
    EXPECT_EQ(memo->LineCount(), 0);
    EXPECT_EQ(memo->Lines(), Lines{});
    application().Form6()->hide();
}

TEST_F(MemoTest, UserStartsEditingWhereHeClicksOrPastes) {
    qv::Memo* memo = open(application().Form6());
    memo->SetLines({"one", "two", "three"});
    // Drawing first settles the layout that the click position relies on.
    application().Form6()->grab();
    clickLine(memo, 1);
    typeText(memo, QStringLiteral(">"));
    EXPECT_EQ(memo->Lines(), (Lines{"one", ">two", "three"}));

    memo->SetLines({"one", "two", "three"});
    clickLine(memo, 2, true);  // a double click starts editing
    // The double click alone switches editing on, and that switch must not alter the text.
    EXPECT_TRUE(memo->IsEditing());
    EXPECT_EQ(memo->Lines(), (Lines{"one", "two", "three"}));

    memo->SetLines({"one", "two"});
    QGuiApplication::clipboard()->setText(QString::fromUtf8("вставка\n"));
    // The paste goes to the start of the new text, not to the line double-clicked earlier. The
    // clipboard's final break keeps "one" on a line of its own.
    key(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(utf8Lines(memo->Lines()), (std::vector<std::string>{"вставка", "one", "two"}));
    application().Form6()->hide();
}

TEST_F(MemoTest, ALargeResultIsEditedAtItsEnd) {
    const Lines lines = bigResult(250000);
    qv::Memo* memo = open(application().Form6());
    memo->SetLines(lines);
    key(memo, Qt::Key_End, Qt::ControlModifier);
    key(memo, Qt::Key_Return);
    typeText(memo, QStringLiteral("end"));
    Lines expected = lines;
    expected.push_back("end");
    EXPECT_EQ(memo->LineCount(), 250001);
    EXPECT_TRUE(memo->Lines() == expected);
    application().Form6()->hide();
}

TEST_F(MemoTest, ReadOnlyResultsIgnoreEveryEditingKeyAndCopyTheirText) {
    // Gives Ctrl+V something to insert, so an accepted paste would change the lines.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    for (qv::TResultWindow* window : {static_cast<qv::TResultWindow*>(application().Form3()),
                                      static_cast<qv::TResultWindow*>(application().Form4())}) {
        SCOPED_TRACE(window->objectName().toStdString());
        qv::Memo* memo = window->Memo1;
        const Lines lines{cp("Первая"), "", cp("третья")};
        memo->SetLines(lines);
        open(window);
        EXPECT_TRUE(memo->isReadOnly());
        typeText(memo, QString::fromUtf8("ввод"));
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab}) key(memo, k);
        // Backspace at the start of a text deletes nothing even in an editable memo, so it is
        // tried again at the end.
        key(memo, Qt::Key_End, Qt::ControlModifier);
        key(memo, Qt::Key_Backspace);
        key(memo, Qt::Key_V, Qt::ControlModifier);
        key(memo, Qt::Key_X, Qt::ControlModifier);
        clickLine(memo, 0, true);
        typeText(memo, QStringLiteral("x"));
        EXPECT_FALSE(memo->IsEditing());
        EXPECT_EQ(utf8Lines(memo->Lines()), utf8Lines(lines));

        // Copy: the selection (the first line and its break) or, without one, all.
        key(memo, Qt::Key_Home, Qt::ControlModifier);
        key(memo, Qt::Key_Down, Qt::ShiftModifier);
        key(memo, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboardUtf8(), "Первая\n");
        // Down without Shift drops the selection, so the next copy takes the whole text, with no
        // break after the last line.
        key(memo, Qt::Key_Down);
        key(memo, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboardUtf8(), "Первая\n\nтретья");

        // Escape still closes the window.
        key(memo, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        // EXPECT does not stop the test, so the window is hidden even if Escape failed to close
        // it.
        window->hide();
    }
}

}  // namespace
}  // namespace qvtest

// The alternatives table on the second page, worked by keyboard as a user
// works a spreadsheet: typing in cells, moving, copying, pasting, sorting.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QTableView>

#include "../core/param_name.h"
#include "app/recovery.h"
#include "editors/alternatives_table_model.h"
#include "editors/alternatives_table_view.h"
#include "editors_fixture.h"
#include "files/listfile.h"
#include "files/recovery.h"

using namespace qvtest;

namespace {

using Mark = qv::AlternativesTableModel::Mark;

// Gives each test a list of three criteria, one with named values and two with a function, and
// helpers that work the grid by key events. Column 0 of the table holds the names and criterion k
// stands in column k + 1, so a cell in column 2 is checked as child 1 of its alternative. Most
// tests type through the grid and then look at the list behind it, not just at what the cells
// show.
class AlternativesTableTest : public EditorsTest {
protected:
    void SetUp() override {
        EditorsTest::SetUp();
        // The order of these criteria fixes the columns the tests use: Цвет is column 1, Цена
        // column 2 and Вес column 3.
        colour = addCriterion("Цвет", "50");
        addValue(colour, "Красный", "100");
        addValue(colour, "Зелёный", "50");
        addValue(colour, "Синий", "0");
        price = addCriterion("Цена", "100", "x");
        weight = addCriterion("Вес", "30", "100-x");
        showPage("TabSheet2");
    }

    void showTable() { act([&] { form->ShowAlternativesAsTable(true); }); }
    QTableView* grid() const { return form->AlternativesTable1->grid(); }
    qv::AlternativesTableModel* model() const { return form->AlternativesTable1->model(); }
    // Rows are counted as the table shows them; in a sorted view row 0 need not be the first
    // alternative of the list.
    QModelIndex cell(int row, int column) const { return model()->index(row, column); }
    // The whole list as the bytes of its file. Comparing two of these finds a change in any name,
    // value or order that the file holds, which is how the tests prove that an undo or a refusal
    // left nothing behind.
    std::string dma() const { return qv::formatListFile(alternatives()); }

    // A box closed leaves no window active on the offscreen platform, and
    // shortcuts work only in the active window.
    void activate() {
        if (form->isActiveWindow()) return;
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // A row equal to the number of alternatives is the empty last row, where typing adds an
    // alternative. The window is made active first, since the focus and the shortcuts depend on
    // it.
    void goTo(int row, int column) {
        activate();
        grid()->setFocus(Qt::OtherFocusReason);
        grid()->setCurrentIndex(cell(row, column));
    }

    // Where a key goes: the list of values when it is open, else the focus.
    static QWidget* keyTarget() {
        // QTest sends a key straight to the widget it is given, so the choice a real keyboard gets
        // from the window system has to be made here.
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        return QApplication::focusWidget();
    }

    // Types over the current cell (the first key opens its editor) and ends with `end`.
    std::vector<SeenModal> typeCell(const QString& text, Qt::Key end = Qt::Key_Tab, int boxes = 0,
                                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Works on the current cell, so goTo or an earlier key must have put the cursor and the
        // focus there. `boxes` is the number of message boxes the typing is expected to bring up.
        return act(
            [&] {
                // The first letter goes to the grid, which opens an editor that takes the focus;
                // the rest must go to that editor. With an empty text just the ending key is sent.
                if (!text.isEmpty()) {
                    typeText(grid(), text.left(1));
                    typeText(QApplication::focusWidget(), text.mid(1));
                }
                // The target is looked up only now, because typing may have opened the list of
                // values in the meantime.
                QTest::keyClick(keyTarget(), end, modifiers);
            },
            boxes);
    }

    // Sends the key to the grid itself, so it suits the moments when no cell editor is open; for
    // an open editor typeCell finds the right widget.
    std::vector<SeenModal> gridKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int boxes = 0) {
        activate();
        return act([&] { QTest::keyClick(grid(), static_cast<Qt::Key>(key), modifiers); }, boxes);
    }

    // Pastes a block at the current cell, answering the boxes it shows.
    std::vector<SeenModal> pasteBlock(const QString& block, std::vector<Answer> answers) {
        // The clipboard must hold the block before Ctrl+V is sent, and it keeps the block
        // afterwards. The grid needs the focus cell set by goTo beforehand, as the paste starts
        // from there.
        QGuiApplication::clipboard()->setText(block);
        ModalScript script;
        // The answers are used up in the order the boxes appear, one for each box.
        for (auto& a : answers) script.then(std::move(a));
        script.run([&] { QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier); });
        EXPECT_TRUE(script.complete());
        return script.seen();
    }

    std::string shown(int row, int column) const { return utf8(model()->cellText(row, column)); }
    Mark markAt(int row, int column) const { return model()->markOf(row, column); }
    // Reads the stored value by child number, one less than the column. A named value is stored
    // padded, so it compares equal to padded("Синий"), while shown() gives the plain "Синий" for
    // the same cell.
    std::string valueOf(qv::Node* alternative, std::size_t k) const {
        return utf8(qv::valueNodeValue(alternative->child(k)->text()));
    }

    qv::Node* colour = nullptr;
    qv::Node* price = nullptr;
    qv::Node* weight = nullptr;
};

// ---- the same list from the table as from the tree -------------------------------------------------

TEST_F(AlternativesTableTest, ProjectTypedCellByCellGivesTheFileTheTreeGives) {
    // Through the tree: names by "Добавить", values by the value field.
    struct Row {
        const char* name;
        const char* colour;  // typed
        const char* price;
        const char* weight;
    };
    // The rows cover a beginning of a value in small letters, a value in capitals, a number with
    // spaces and an exponent, a text that is no number, and a value left out. Both ways of
    // entering must treat them alike.
    const std::vector<Row> rows = {{"Ноутбук А", "зел", "1200,5", "2,1"},
                                   {"Ноутбук Б", "КРАСНЫЙ", "999", " 1,5E-1 "},
                                   {"Ноутбук В", "Синий", "abc", ""}};
    for (const Row& r : rows) {
        typeOver("Edit4", QString::fromUtf8(r.name));
        press("Button7");
        // The button adds at the end of the list, so the new alternative is the last root.
        qv::Node* a = alternatives().root(alternatives().rootCount() - 1);
        clickNode("TreeView2", a->child(0));
        typeOver("Edit5", QString::fromUtf8(r.colour));
        key("Edit5", Qt::Key_Return);
        clickNode("TreeView2", a->child(1));
        typeOver("Edit5", QString::fromUtf8(r.price));
        // Going on to the weight leaves the price field, and that is when the price is checked:
        // "abc" brings up one box, the two numbers none.
        clickNode("TreeView2", a->child(2), std::string(r.price) == "abc" ? 1 : 0);
        if (*r.weight) typeOver("Edit5", QString::fromUtf8(r.weight));
        clickBesideNodes("TreeView2");
    }
    const std::string throughTree = dma();
    // Makes sure the first pass really wrote something, and that "зел" was completed to the full
    // value; otherwise two equally empty lists would pass the comparison at the end.
    ASSERT_NE(throughTree.find(qv::toCp1251("Зелёный")), std::string::npos);

    // With the list empty, row 0 is the empty last row, so the first name typed there adds the
    // first alternative.
    alternatives().clear();
    showTable();
    ASSERT_FALSE(grid()->isHidden());
    EXPECT_TRUE(form->TreeView2->isHidden());
    goTo(0, 0);
    for (const Row& r : rows) {
        // Ends with Tab, as do the next two, which takes the cursor from the name to column 3,
        // where the weight is typed.
        typeCell(QString::fromUtf8(r.name));
        typeCell(QString::fromUtf8(r.colour));
        typeCell(QString::fromUtf8(r.price));
        // Enter commits the last value and goes down; Home-like: back to the names.
        if (*r.weight)
            typeCell(QString::fromUtf8(r.weight), Qt::Key_Return);
        else
            gridKey(Qt::Key_Return);
        // Enter has already moved one row down in column 3, so only the column has to be set back.
        goTo(grid()->currentIndex().row(), 0);
    }
    EXPECT_EQ(dma(), throughTree);
    EXPECT_EQ(alternatives().rootCount(), 3u);
}

TEST_F(AlternativesTableTest, EveryCommitIsOneUndoStepMarksUnsavedAndClearsTheCompletionMarks) {
    addAlternative("Дом");
    showTable();
    // Both marks are put in the state opposite to the one expected, so the checks after the commit
    // cannot pass by default.
    clearUnsaved("StatusBar2");
    setCompletionMarks();
    const std::string before = dma();
    goTo(0, 2);
    typeCell(QStringLiteral("15"), Qt::Key_Return);
    EXPECT_EQ(valueOf(alternatives().root(0), 1), "15");
    EXPECT_TRUE(unsaved("StatusBar2"));
    EXPECT_EQ(completionMarks(), 0);
    goTo(0, 3);
    typeCell(QStringLiteral("2"), Qt::Key_Return);
    // The first undo takes back just the weight and leaves the price of 15; the second takes back
    // the price too, and the file is as it was at the start.
    gridKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(valueOf(alternatives().root(0), 1), "15");
    EXPECT_EQ(valueOf(alternatives().root(0), 2), "");
    gridKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dma(), before);
    // The focus stays in the table, on the cell taken back.
    EXPECT_TRUE(grid()->hasFocus());
    // Enter had left the cursor in row 1 of column 3, so being on the price cell shows that the
    // undo moved it.
    EXPECT_EQ(grid()->currentIndex(), cell(0, 2));
    // The tree shows the same list when it is switched back to.
    act([&] { form->ShowAlternativesAsTable(false); });
    EXPECT_FALSE(form->TreeView2->isHidden());
    EXPECT_TRUE(form->AlternativesTable1->isHidden());
}

// ---- nominal values ------------------------------------------------------------------------------------

TEST_F(AlternativesTableTest, NominalCellOffersTheValuesInAnyCaseAndRefusesOthers) {
    addAlternative("Дом");
    showTable();
    goTo(0, 1);
    // Only one letter is typed and the editor is left open, so that the list it offers can be
    // looked at before a choice is made.
    act([&] {
        typeText(grid(), QString::fromUtf8("з"));
    });
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->completer(), nullptr);
    QAbstractItemView* list = editor->completer()->popup();
    // The list may open a moment after the key, so the test waits up to two seconds instead of
    // looking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    // Of the three values only Зелёный contains the letter з, and it is found although the value
    // begins with a capital.
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QString::fromUtf8("Зелёный"));
    // The key goes to the open list, so Enter takes the value offered there and commits the cell
    // in one press.
    act([&] { QTest::keyClick(keyTarget(), Qt::Key_Return); });
    // The list keeps the value padded while the cell shows it without the padding; the two checks
    // together hold both sides.
    EXPECT_EQ(valueOf(alternatives().root(0), 0), padded("Зелёный"));
    EXPECT_EQ(shown(0, 1), "Зелёный");
    EXPECT_EQ(grid()->currentIndex(), cell(1, 1)) << "Enter goes down";

    // A text that is no value: the value field's message, nothing written.
    const std::string before = dma();
    // The commit above moved the cursor to row 1, so it has to be brought back before the refused
    // text is typed.
    goTo(0, 1);
    const auto seen = typeCell(QString::fromUtf8("жёлтый"), Qt::Key_Return, 1);
    EXPECT_EQ(firstText(seen), "'жёлтый' не является значением критерия «Цвет».\nЗначения критерия:\nКрасный\nЗелёный\nСиний");
    EXPECT_EQ(dma(), before);
    EXPECT_EQ(grid()->currentIndex(), cell(0, 1)) << "a refused cell keeps the cursor";
}

// ---- numbers that are not numbers -------------------------------------------------------------------------

TEST_F(AlternativesTableTest, NonNumberIsKeptMarkedCountedAndTheCheckStillRefusesTheCalculation) {
    addAlternative("Дом");
    addAlternative("Дача");
    showTable();
    goTo(0, 2);
    const auto seen = typeCell(QStringLiteral("abc"), Qt::Key_Return);  // no box for the cell
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(valueOf(alternatives().root(0), 1), "abc");
    EXPECT_EQ(markAt(0, 2), Mark::NotANumber);
    EXPECT_EQ(cell(0, 2).data(Qt::ToolTipRole).toString().toStdString(), "'abc' не является допустимым значением критерия");
    // Enter had moved the cursor down, and the status line speaks about the current cell, so the
    // cursor returns to the marked one first.
    goTo(0, 2);
    EXPECT_EQ(contextLine("StatusBar2"), "'abc' не является допустимым значением критерия");
    // Replaces one bad value with another in the same cell, so the count below must still be 1: it
    // counts the cells that are wrong now, not the mistakes made.
    typeCell(QStringLiteral("1x"), Qt::Key_Return);
    goTo(1, 3);
    typeCell(QStringLiteral("2,5"), Qt::Key_Return);
    auto* line = find<QLabel>("AlternativesTableInvalid");
    // Lets pending events run before the count line is read; its visibility and text are checked
    // only after that.
    QApplication::processEvents();
    EXPECT_TRUE(line->isVisibleTo(form));
    EXPECT_EQ(line->text().toStdString(), "Недопустимых значений: 1");
    EXPECT_EQ(markAt(1, 3), Mark::None);

    // The rest of the values, so that only the non-number stands in the way.
    for (int row = 0; row < 2; ++row) {
        // Values are typed for both rows, since a value left unchosen could be the reason for a
        // refusal as well.
        goTo(row, 1);
        typeCell(QString::fromUtf8("Синий"), Qt::Key_Return);
    }
    goTo(1, 2);
    typeCell(QStringLiteral("7"), Qt::Key_Return);
    goTo(0, 3);
    typeCell(QStringLiteral("1"), Qt::Key_Return);
    ModalScript script;
    script.then(pressOk());
    script.run([&] {
        QTabBar* bar = form->PageControl1->tabBar();
        // Tabs are counted from 0, so this asks for the page after the alternatives. The box must
        // appear and the page must stay where it was.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    });
    ASSERT_EQ(script.seen().size(), 1u);
    // rfind with position 0 looks at the start only, so this asks whether the message begins with
    // these words, whatever follows them.
    EXPECT_EQ(script.seen()[0].textUtf8().rfind("Значение критерия не является допустимым.", 0), 0u);
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);

    // Corrected, it counts no more.
    goTo(0, 2);
    typeCell(QStringLiteral("3"), Qt::Key_Return);
    QApplication::processEvents();
    // At a count of zero the line is hidden altogether instead of showing a 0.
    EXPECT_FALSE(line->isVisibleTo(form));
    EXPECT_EQ(model()->invalidValueCount(), 0u);
}

// ---- moving -------------------------------------------------------------------------------------------------

TEST_F(AlternativesTableTest, EnterGoesDownTabRightShiftTabLeftEscapeCancels) {
    addAlternative("Дом");
    addAlternative("Дача");
    showTable();
    goTo(0, 2);
    typeCell(QStringLiteral("5"), Qt::Key_Tab);
    EXPECT_EQ(grid()->currentIndex(), cell(0, 3));
    // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so both are sent to match a
    // real keyboard.
    typeCell(QStringLiteral("6"), Qt::Key_Backtab, 0, Qt::ShiftModifier);
    EXPECT_EQ(grid()->currentIndex(), cell(0, 2));
    // Moving left commits just as moving right does: the 6 typed in column 3 is stored as child 2.
    EXPECT_EQ(valueOf(alternatives().root(0), 2), "6");
    typeCell(QStringLiteral("7"), Qt::Key_Return);
    EXPECT_EQ(grid()->currentIndex(), cell(1, 2));
    EXPECT_EQ(valueOf(alternatives().root(0), 1), "7");
    // Without an editor the same keys move.
    gridKey(Qt::Key_Tab);
    EXPECT_EQ(grid()->currentIndex(), cell(1, 3));
    gridKey(Qt::Key_Return);
    // There are two alternatives, in rows 0 and 1, so row 2 is the empty last row and the cursor
    // may enter it.
    EXPECT_EQ(grid()->currentIndex(), cell(2, 3)) << "down to the new row";
    // Escape throws away what was typed.
    goTo(0, 2);
    // The 99 is dropped and the 7 committed earlier stays in the list.
    typeCell(QStringLiteral("99"), Qt::Key_Escape);
    EXPECT_EQ(valueOf(alternatives().root(0), 1), "7");
    // F2 goes on with the cell's text.
    act([&] {
        QTest::keyClick(grid(), Qt::Key_F2);
        // The editor opened by F2 holds the 7 with the cursor behind it, so typing 5 gives 75; an
        // editor opened by typing would have given 5.
        typeText(QApplication::focusWidget(), QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(valueOf(alternatives().root(0), 1), "75");
}

// ---- rows --------------------------------------------------------------------------------------------------------

TEST_F(AlternativesTableTest, RowsAddedAndRemovedAsTheTreesCommandsDoEachOneStep) {
    addAlternative("Дом");
    addAlternative("Дача");
    addAlternative("Квартира");
    showTable();
    const std::string before = dma();
    // Typing in the empty last row adds an alternative, as "Добавить" does.
    goTo(3, 0);
    // With three alternatives row 3 is the empty last one; the name typed there becomes the fourth
    // root.
    typeCell(QString::fromUtf8("Комната"), Qt::Key_Return);
    ASSERT_EQ(alternatives().rootCount(), 4u);
    qv::Node* added = alternatives().root(3);
    EXPECT_EQ(text(added), "Комната");
    ASSERT_EQ(added->childCount(), 3u);
    // The new alternative gets one value node for each criterion, in the order of the criteria and
    // with no value chosen, which is what keeps it in line with the columns.
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(added->child(k)->text(), qv::newValueNode(criteria().root(k)->text()));
    // A value typed in the last row adds an alternative with that value.
    goTo(4, 2);
    typeCell(QStringLiteral("10"), Qt::Key_Return);
    ASSERT_EQ(alternatives().rootCount(), 5u);
    // The row was begun in a value column, so its alternative exists without a name.
    EXPECT_EQ(text(alternatives().root(4)), "");
    EXPECT_EQ(valueOf(alternatives().root(4), 1), "10");
    gridKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(alternatives().rootCount(), 4u) << "the row and its value are one step";
    // Insert adds one too; "Удалить" and Ctrl+Minus remove the selected rows.
    goTo(0, 1);
    // Insert adds at the end even though the cursor is in row 0, and puts the cursor on the name
    // of the new row 4.
    gridKey(Qt::Key_Insert);
    EXPECT_EQ(alternatives().rootCount(), 5u);
    EXPECT_EQ(grid()->currentIndex(), cell(4, 0));
    // Two cells in each of rows 1 and 2 are selected, and the command removes both alternatives
    // whole. Of the five there remain Дом, Комната and the unnamed one added by Insert.
    grid()->selectionModel()->select(QItemSelection(cell(1, 1), cell(2, 2)), QItemSelectionModel::ClearAndSelect);
    gridKey(Qt::Key_Minus, Qt::ControlModifier);
    ASSERT_EQ(alternatives().rootCount(), 3u);
    EXPECT_EQ(text(alternatives().root(0)), "Дом");
    EXPECT_EQ(text(alternatives().root(1)), "Комната");
    // Row 2 is now the unnamed alternative; the button removes the row of the current cell.
    goTo(2, 0);
    press("AlternativesTableDelete");
    EXPECT_EQ(alternatives().rootCount(), 2u);
    // Four steps are left to take back: the button, Ctrl+Minus, Insert and the typing of Комната.
    // The row with the value 10 was undone above and does not count.
    for (int k = 0; k < 4; ++k) gridKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dma(), before);
}

TEST_F(AlternativesTableTest, DeleteEmptiesTheSelectedValuesInOneStepAndKeepsTheNames) {
    addAlternative("Дом");
    addAlternative("Дача");
    // Prices and weights get a 4 while the colours stay unchosen, so the block selected below
    // holds both kinds of cell.
    for (std::size_t a = 0; a < 2; ++a)
        for (std::size_t k = 1; k < 3; ++k)
            alternatives().setText(alternatives().root(a)->child(k),
                                   qv::withValue(alternatives().root(a)->child(k)->text(), "4"));
    showTable();
    const std::string before = dma();
    grid()->setFocus();
    // The block covers names, colours and prices of both rows and leaves the weights out, so the
    // weight must still be 4 afterwards.
    grid()->selectionModel()->select(QItemSelection(cell(0, 0), cell(1, 2)), QItemSelectionModel::ClearAndSelect);
    gridKey(Qt::Key_Delete);
    EXPECT_EQ(text(alternatives().root(0)), "Дом");
    EXPECT_EQ(valueOf(alternatives().root(0), 1), "");
    // A length of 67 stands against 55 for a value never chosen, which the paste test checks: an
    // emptied cell keeps an empty value part in its text and does not go back to the untouched
    // form.
    EXPECT_EQ(alternatives().root(1)->child(1)->text().size(), 67u) << "an empty value part";
    EXPECT_EQ(valueOf(alternatives().root(1), 2), "4");
    // One undo must bring back the emptied values of both rows, so the deletion counts as a single
    // step.
    gridKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dma(), before);
}

TEST_F(AlternativesTableTest, NameColumnRenamesAndAsksAboutANameAnotherAlternativeHas) {
    addAlternative("Дом");
    addAlternative("Дача");
    showTable();
    goTo(1, 0);
    // The question needs the answer No, so the keys are sent inside a script here and not through
    // typeCell.
    ModalScript script;
    script.then(pressButton(QMessageBox::No));
    script.run([&] {
        typeText(grid(), QString::fromUtf8("Д"));
        typeText(QApplication::focusWidget(), QString::fromUtf8("ом"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    ASSERT_EQ(script.seen().size(), 1u);
    EXPECT_EQ(script.seen()[0].textUtf8(), "Альтернатива «Дом» уже есть. Переименовать всё равно?");
    // After No the old name stays, although the new one had been fully typed.
    EXPECT_EQ(text(alternatives().root(1)), "Дача");
    goTo(1, 0);
    // No other alternative has this name, so it is written with no box expected.
    typeCell(QString::fromUtf8("Вилла"), Qt::Key_Return);
    EXPECT_EQ(text(alternatives().root(1)), "Вилла");
}

// ---- out of line ----------------------------------------------------------------------------------------------------

TEST_F(AlternativesTableTest, CellsOutOfLineAreMarkedAndTheCommandAboveBringsThemInLine) {
    addAlternative("Дом");
    // Adds a bare root without value nodes, unlike addAlternative, so that the children below can
    // be put in a wrong order.
    qv::Node* odd = alternatives().addRoot(cp("Дача"));
    // Вес before Цвет, Цена missing, and a criterion no longer in the list.
    alternatives().addChild(odd, qv::withValue(qv::newValueNode(weight->text()), "3"));
    // Цвет belongs in place 0 but becomes child 1, behind Вес, which belongs in place 2 but is
    // child 0. Both cells are therefore misplaced.
    alternatives().addChild(odd, qv::withValue(qv::newValueNode(colour->text()), cp(padded("Синий").c_str())));
    // No column stands for this value, so the name cell of the row carries the mark for it.
    alternatives().addChild(odd, qv::newValueNode(cp("Площадь")));
    showTable();
    EXPECT_EQ(markAt(0, 2), Mark::None);
    EXPECT_EQ(markAt(1, 0), Mark::ForeignValues);
    EXPECT_EQ(markAt(1, 1), Mark::Misplaced);
    // The cell still shows its own value: it is found by the criterion and not by the position
    // among the children.
    EXPECT_EQ(shown(1, 1), "Синий");
    EXPECT_EQ(markAt(1, 2), Mark::Missing);
    EXPECT_EQ(markAt(1, 3), Mark::Misplaced);
    EXPECT_EQ(shown(1, 3), "3");
    // Counts alternatives, not cells: the second row has four marked cells and counts once.
    EXPECT_EQ(model()->outOfLineCount(), 1u);
    // A missing value cannot be typed: the box says what to do.
    goTo(1, 2);
    // One box is expected, and it names the command that would add the missing value.
    const auto seen = typeCell(QStringLiteral("5"), Qt::Key_Return, 1);
    EXPECT_NE(firstText(seen).find("Согласовать со списком критериев"), std::string::npos);
    ModalScript script;
    script.then(pressButton(QMessageBox::Yes));
    script.run([&] { QTest::mouseClick(find<QPushButton>("AlternativesTableReconcile"), Qt::LeftButton); });
    EXPECT_TRUE(script.complete());
    EXPECT_EQ(model()->outOfLineCount(), 0u);
    // The command moves the values without losing them: every mark of the row is gone and the
    // weight is still 3.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(markAt(1, c), Mark::None) << c;
    EXPECT_EQ(shown(1, 3), "3");
}

// ---- paste -------------------------------------------------------------------------------------------------------------

struct PasteCase {
    // The decimal separator in force while the block is pasted.
    char separator;
    bool pasteTheRest;  // the answer to the list of refused cells
};

// Combines the fixture of the table with a parameter, so one test body serves both separators and
// both answers to the list of refused cells.
class AlternativesTablePaste : public AlternativesTableTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(AlternativesTablePaste, BlockWithEitherNotationAddsRowsListsRefusedCellsAndUndoesInOneStep) {
    // Set before the block is read, because the stored numbers are expected in this notation.
    qv::setDecimalSeparator(GetParam().separator);
    // The expected numbers are written with a comma and changed to the separator in force: "1,5"
    // stays as it is for a comma and becomes "1.5" for a point.
    const auto regional = [](std::string s) {
        for (char& c : s)
            if (c == ',') c = qv::decimalSeparator();
        return s;
    };
    addAlternative("А");
    addAlternative("Б");
    showTable();
    const std::string before = dma();
    goTo(0, 1);
    // Mixes commas, points and thousands written with a space or a point, whatever the separator
    // in force: "1.200,5" must be read as 1200,5. Four lines meet two alternatives, so two new
    // ones are needed, and "abc" cannot go into Цена.
    const QString block = QString::fromUtf8(
        "красный\t1,5\t2.5\r\n"
        "ЗЕЛЁНЫЙ\t1 200\t1.200,5\r\n"
        "синий\tabc\t3\r\n"
        "Синий\t7\t\r\n");
    const auto seen = pasteBlock(block, {pressButton(QMessageBox::Yes),
                                         pressButton(GetParam().pasteTheRest ? QMessageBox::Yes : QMessageBox::No)});
    // The question about new rows comes first and the list of refused cells second; both come
    // before anything is written.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].textUtf8(),
              "Во вставляемом блоке строк больше, чем альтернатив от текущей строки до конца списка.\n"
              "Добавить в конец списка 2 новые альтернативы?");
    EXPECT_EQ(seen[1].textUtf8(),
              "Не вставлены значения ячеек: 1\n\nАльтернатива 3, «Цена»: «abc» — не является числом\n\n"
              "Вставить остальные значения?");
    // Yes to the new rows followed by No to the rest must leave the list untouched, without two
    // empty alternatives at its end.
    if (!GetParam().pasteTheRest) {
        EXPECT_EQ(dma(), before) << "nothing written half";
        return;
    }
    ASSERT_EQ(alternatives().rootCount(), 4u);
    qv::Node* a = alternatives().root(0);
    qv::Node* b = alternatives().root(1);
    qv::Node* c = alternatives().root(2);
    qv::Node* d = alternatives().root(3);
    EXPECT_EQ(valueOf(a, 0), padded("Красный"));
    EXPECT_EQ(valueOf(a, 1), regional("1,5"));
    EXPECT_EQ(valueOf(a, 2), regional("2,5"));
    EXPECT_EQ(valueOf(b, 0), padded("Зелёный"));
    EXPECT_EQ(valueOf(b, 1), "1200");
    EXPECT_EQ(valueOf(b, 2), regional("1200,5"));
    EXPECT_EQ(valueOf(c, 0), padded("Синий"));
    // The refused price stays in the form of a value never chosen; it is not emptied and does not
    // take the text "abc".
    EXPECT_EQ(c->child(1)->text().size(), 55u) << "the refused cell is not written";
    EXPECT_EQ(valueOf(c, 2), "3");
    EXPECT_EQ(valueOf(d, 1), "7");
    EXPECT_EQ(d->child(2)->text().size(), 55u) << "an empty cell on a value never chosen changes nothing";
    EXPECT_TRUE(unsaved("StatusBar2"));
    // The two added alternatives and the values in all four rows go back together with one undo.
    gridKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dma(), before);
}

// The last argument builds the name of each case. GoogleTest needs these names unique and made of
// letters, digits or underscores, so the separator goes in by its name and not as a character.
INSTANTIATE_TEST_SUITE_P(AlternativesTableBothSeparators, AlternativesTablePaste,
                         ::testing::Values(PasteCase{',', true}, PasteCase{'.', true}, PasteCase{',', false}),
                         [](const auto& i) {
                             return qvtest::separatorName(i.param.separator) +
                                    (i.param.pasteTheRest ? "PasteTheRest" : "PasteNothing");
                         });

TEST_F(AlternativesTableTest, PasteWiderThanTheCriteriaIsRefusedWithAMessage) {
    addAlternative("А");
    showTable();
    const std::string before = dma();
    goTo(0, 2);
    // The semicolons separate cells here, which makes three columns, while from Цена on there are
    // just two criteria. The single answer shows that the refusal comes before any question about
    // rows.
    const auto seen = pasteBlock(QStringLiteral("1;2;3\n"), {pressOk()});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].textUtf8(),
              "Вставляемый блок шире таблицы: в нём столбцов 3, а от текущего столбца до последнего критерия 2.\n"
              "Столбцов больше, чем критериев в списке критериев. Ничего не вставлено.");
    EXPECT_EQ(dma(), before);
}

TEST_F(AlternativesTableTest, CopiedBlockPastedIntoAnEmptyListGivesTheSameValues) {
    // The second name holds a tab, the character that separates copied cells, so it comes back
    // whole only if it is quoted.
    const char* names[] = {"Дом", "Дача\tу реки", "Квартира"};
    const char* colours[] = {"Красный", "Синий", ""};
    const char* prices[] = {"1,5", "-2E-5", "1000"};
    for (int k = 0; k < 3; ++k) {
        qv::Node* a = addAlternative(names[k]);
        // An empty colour is skipped, leaving a value never chosen, which has to survive the copy
        // too. The others are padded, as the list stores them.
        if (*colours[k]) alternatives().setText(a->child(0), qv::withValue(a->child(0)->text(), cp(padded(colours[k]).c_str())));
        alternatives().setText(a->child(1), qv::withValue(a->child(1)->text(), prices[k]));
    }
    showTable();
    const std::string before = outline(alternatives());
    goTo(0, 0);
    gridKey(Qt::Key_A, Qt::ControlModifier);
    gridKey(Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    // The copy begins with a line of column titles. The weight was not given, so the first row
    // ends in a tab with nothing behind it.
    EXPECT_TRUE(copied.startsWith(QString::fromUtf8("Альтернатива\tЦвет\tЦена\tВес\r\nДом\tКрасный\t1,5\t\r\n")))
        << copied.toStdString();
    EXPECT_TRUE(copied.contains(QString::fromUtf8("\"Дача\tу реки\"")));

    alternatives().clear();
    goTo(0, 0);
    // All rows are new, so a single question is expected. It speaks of three alternatives, so the
    // line of titles is not taken for a fourth.
    const auto seen = pasteBlock(copied, {pressButton(QMessageBox::Yes)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].textUtf8().find("3 новые альтернативы"), std::string::npos);
    EXPECT_EQ(outline(alternatives()), before);
}

// ---- looking at the table ----------------------------------------------------------------------------------------------

TEST_F(AlternativesTableTest, SortingOrdersTheViewOnlyAndTheOrdinalsStay) {
    const char* names[] = {"Дом", "Дача", "Квартира", "Ангар"};
    // In the order of the list; as text "9,5" would come after "100", so the order shown tells
    // numeric sorting from alphabetical.
    const char* prices[] = {"10", "9,5", "", "100"};
    for (int k = 0; k < 4; ++k) {
        qv::Node* a = addAlternative(names[k]);
        if (*prices[k]) alternatives().setText(a->child(1), qv::withValue(a->child(1)->text(), prices[k]));
    }
    showTable();
    const std::string before = dma();
    QHeaderView* header = grid()->horizontalHeader();
    auto clickHeader = [&](int column) {
        act([&] {
            // Ten pixels in from the left edge of the section keeps the click off the border,
            // where a press would start to resize the column.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
        });
    };
    auto column = [&](int c) {
        std::vector<std::string> out;
        for (int r = 0; r < 4; ++r) out.push_back(shown(r, c));
        return out;
    };
    // The row titles give the place of each shown alternative in the list, counted from 1, so they
    // tell which alternative stands where.
    auto ordinals = [&] {
        std::vector<int> out;
        for (int r = 0; r < 4; ++r) out.push_back(model()->headerData(r, Qt::Vertical, Qt::DisplayRole).toInt());
        return out;
    };
    clickHeader(2);
    // Numbers as numbers (9,5 before 10 and 100), the empty cell last.
    EXPECT_EQ(column(2), (std::vector<std::string>{"9,5", "10", "100", ""}));
    // 9,5 belongs to the second alternative, 10 to the first, 100 to the fourth and the empty
    // price to the third.
    EXPECT_EQ(ordinals(), (std::vector<int>{2, 1, 4, 3}));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_FALSE(find<QLabel>("AlternativesTableSort")->text().isEmpty());
    // Clicks on one header go round in three steps: ascending, descending, and back to the order
    // of the list. The empty cell stays last in both directions.
    clickHeader(2);
    EXPECT_EQ(column(2), (std::vector<std::string>{"100", "10", "9,5", ""}));
    clickHeader(2);
    EXPECT_EQ(column(0), (std::vector<std::string>{"Дом", "Дача", "Квартира", "Ангар"}));
    EXPECT_FALSE(header->isSortIndicatorShown());
    // Names alphabetically, through the frozen column's header too.
    QHeaderView* names2 = grid()->findChild<QTableView*>(QStringLiteral("AlternativesFrozenColumn"))->horizontalHeader();
    act([&] { QTest::mouseClick(names2->viewport(), Qt::LeftButton, {}, QPoint(10, names2->height() / 2)); });
    EXPECT_EQ(column(0), (std::vector<std::string>{"Ангар", "Дача", "Дом", "Квартира"}));
    // A value typed in the sorted view lands on its alternative.
    goTo(0, 3);
    typeCell(QStringLiteral("8"), Qt::Key_Return);
    // Ангар is shown in row 0 but is the fourth in the list, so the 8 must be found at root 3.
    EXPECT_EQ(valueOf(alternatives().root(3), 2), "8");
    // Puts the weight back to a value never chosen, so that what is left to compare is the order
    // and the other contents of the list.
    alternatives().setText(alternatives().root(3)->child(2), qv::newValueNode(weight->text()));
    EXPECT_EQ(dma(), before) << "the list never moves";
}

TEST_F(AlternativesTableTest, SortingLeavesTheMethodsTextsUnchanged) {
    const char* names[] = {"Дом", "Дача", "Квартира"};
    const char* colours[] = {"Красный", "Синий", "Зелёный"};
    const char* prices[] = {"10", "9,5", "30"};
    for (int k = 0; k < 3; ++k) {
        qv::Node* a = addAlternative(names[k]);
        alternatives().setText(a->child(0), qv::withValue(a->child(0)->text(), cp(padded(colours[k]).c_str())));
        alternatives().setText(a->child(1), qv::withValue(a->child(1)->text(), prices[k]));
        // Every alternative gets all three values, so the methods have a complete table to work
        // on.
        alternatives().setText(a->child(2), qv::withValue(a->child(2)->text(), "1"));
    }
    showTable();
    // The three methods' texts, each run by its button as the user runs it.
    auto primary = [&] {
        form->PageControl1->SetActivePage(form->TabSheet3);
        QApplication::processEvents();
        typeCoefficient("0,5");
        std::string text;
        // Presses a method's button, closes the window it opens and adds the lines of its memo to
        // one text, so a single comparison covers the three methods.
        auto run = [&](const char* button, QWidget* window, const qv::Memo* memo) {
            window->setProperty("qvtestSeen", false);  // the window lives on between runs
            ModalScript script;
            script.then(cancelDialog());
            script.run([&] { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); });
            EXPECT_TRUE(script.complete()) << button;
            // Guards against comparing two texts that are equal only because nothing was
            // calculated.
            EXPECT_GT(memo->Lines().size(), 3u) << button;
            for (const std::string& line : memo->Lines()) text += utf8(line) + "\n";
        };
        run("Button10", application().Form3(), application().Form3()->Memo1);
        run("Button11", application().Form4(), application().Form4()->Memo1);
        run("Button12", application().Form6(), application().Form6()->Memo1);
        // Goes back to the page of the table, where the sorting between the two runs takes place.
        form->PageControl1->SetActivePage(form->TabSheet2);
        return text;
    };
    const std::string before = dma();
    const std::string unsorted = primary();
    ASSERT_NE(unsorted.find("Квартира"), std::string::npos);
    act([&] { form->AlternativesTable1->headerClicked(2); });
    // The second click on Цена sorts in descending order, so 30 comes first and Квартира, last in
    // the list, stands in row 0. That check proves the sorting is in force when the methods run
    // again.
    act([&] { form->AlternativesTable1->headerClicked(2); });
    EXPECT_EQ(shown(0, 0), "Квартира");
    EXPECT_EQ(primary(), unsorted);
    EXPECT_EQ(dma(), before);
}

TEST_F(AlternativesTableTest, CtrlFFindsAnAlternativeByName) {
    // Two names begin with the word searched for, at rows 1 and 3, so that going on to the next
    // match can be checked.
    for (const char* name : {"Дом", "Дача у реки", "Квартира", "Дача в лесу"}) addAlternative(name);
    showTable();
    goTo(0, 2);
    act([&] { QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier); });
    auto* field = find<QLineEdit>("AlternativesTableFind");
    EXPECT_TRUE(field->hasFocus());
    // The search starts while the text is typed and ignores case; the cursor goes to the name
    // column though it stood on a price before.
    act([&] { typeText(field, QString::fromUtf8("ДАЧА")); });
    EXPECT_EQ(grid()->currentIndex(), cell(1, 0));
    // Enter moves on to the next match and hands the focus back to the grid.
    act([&] { QTest::keyClick(field, Qt::Key_Return); });
    EXPECT_EQ(grid()->currentIndex(), cell(3, 0));
    EXPECT_TRUE(grid()->hasFocus());
    act([&] { QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier); });
    act([&] { typeText(field, QString::fromUtf8("замок")); });
    // Ctrl+F again selects what the field holds, so typing replaces it.
    EXPECT_EQ(contextLine("StatusBar2"), "Альтернатива не найдена: замок");
}

TEST_F(AlternativesTableTest, HeaderTooltipsTellTheValuesOrTheFunctionAndNamesStayInView) {
    qv::Node* a = addAlternative("Дом");
    // Twenty digits make the price column much wider than its title, so a width taken from the
    // title alone would fail the check below.
    alternatives().setText(a->child(1), qv::withValue(a->child(1)->text(), "12345678901234567890"));
    showTable();
    // A criterion with named values lists them with their preferences, while one with a function,
    // such as column 3 below, shows the function.
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString(),
              "Значения критерия и их предпочтения:\nКрасный — 100\nЗелёный — 50\nСиний — 0");
    EXPECT_EQ(model()->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString(),
              "Функция распределения степени предпочтения: 100-x");
    EXPECT_EQ(model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toInt(), 1);
    // Column widths fit the longest text.
    const int needed = grid()->fontMetrics().horizontalAdvance(QStringLiteral("12345678901234567890"));
    EXPECT_GE(grid()->columnWidth(2), needed);
    // Scrolled sideways, the names stay at the left.
    form->resize(500, 500);
    QApplication::processEvents();
    goTo(0, 3);
    QTableView* frozen = grid()->findChild<QTableView*>(QStringLiteral("AlternativesFrozenColumn"));
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    // The frozen view stands in for column 0 of the grid, so the two widths must agree or the
    // names would cover part of the next column or leave a gap.
    EXPECT_EQ(frozen->columnWidth(0), grid()->columnWidth(0));
    EXPECT_GE(grid()->visualRect(cell(0, 3)).left(), grid()->columnWidth(0)) << "the current cell is not under the names";
}

TEST_F(AlternativesTableTest, TheTreeShownAgainShowsTheNodeSelectedWhileItWasHidden) {
    // Three hundred rows are meant to overflow the tree, so the last node is in view only if the
    // tree has scrolled to it.
    for (int k = 0; k < 300; ++k) addAlternative(("Дом " + std::to_string(k)).c_str());
    showTable();
    qv::Node* last = alternatives().root(299);
    // The selection is made in the list while the tree is hidden, so the tree has to catch up when
    // it is shown.
    act([&] { alternatives().select(last); });
    act([&] { form->ShowAlternativesAsTable(false); });
    QApplication::processEvents();
    auto* tree = find<qv::TreeView>("TreeView2");
    // Asks where the node is drawn: it must overlap the visible part of the tree, being selected
    // is not enough.
    EXPECT_TRUE(tree->viewport()->rect().intersects(tree->visualRect(tree->indexOf(last))));
}

// ---- the switch ------------------------------------------------------------------------------------------------------

TEST_F(AlternativesTableTest, TheViewIsChosenByTheSwitchOrCtrlTAndRememberedBetweenRuns) {
    EXPECT_TRUE(form->AlternativesTable1->isHidden());
    act([&] { QTest::mouseClick(find<QToolButton>("ViewTableButton"), Qt::LeftButton); });
    EXPECT_FALSE(form->AlternativesTable1->isHidden());
    EXPECT_TRUE(form->ViewTable->isChecked());
    EXPECT_TRUE(form->GroupBox5->isHidden());
    // The same shortcut turns the table off here and on again below, so it switches between the
    // views and does not choose one.
    act([&] { QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier); });
    EXPECT_TRUE(form->AlternativesTable1->isHidden());
    EXPECT_TRUE(find<QToolButton>("ViewTreeButton")->isChecked());
    act([&] { QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier); });
    EXPECT_FALSE(form->AlternativesTable1->isHidden());
    {
        // A second window built while the first still exists stands for the next run; it must take
        // up the choice of the table at once.
        qv::TForm1 next;
        EXPECT_TRUE(next.AlternativesShownAsTable());
        EXPECT_TRUE(next.ViewTable->isChecked());
    }
    act([&] { QTest::mouseClick(find<QToolButton>("ViewTreeButton"), Qt::LeftButton); });
    // The choice made last is the one remembered, so after a return to the tree a new window
    // starts with the tree.
    qv::TForm1 after;
    EXPECT_FALSE(after.AlternativesShownAsTable());
}

}  // namespace

// ---- the recovery copy --------------------------------------------------------------------------------------------------

namespace {

// Adds the keeper of recovery copies to the table's fixture. The data folder is a member, so it
// exists before SetUp builds the form and lasts until after TearDown.
class AlternativesTableRecovery : public AlternativesTableTest {
protected:
    void SetUp() override {
        // A fatal failure here keeps GoogleTest from running the test body, so nothing is tried
        // without a valid data folder.
        ASSERT_TRUE(data.isValid());
        AlternativesTableTest::SetUp();
    }
    void TearDown() override {
        // The keeper was started on the form, so it has to go before the base class takes the
        // fixture down.
        keeper.reset();
        AlternativesTableTest::TearDown();
    }
    // The bytes of the alternatives list's copy, empty when there is none.
    std::string alternativesCopy() const {
        const QDir dir(qv::RecoveryKeeper::defaultFolder());
        for (const QString& name : dir.entryList({QStringLiteral("*.rec")}, QDir::Files)) {
            // A record describes a copy and names the file that holds it. Records that cannot be
            // read or that belong to another kind of list are passed over, and the first one for
            // alternatives decides.
            const auto record = qv::recovery::parseRecord(readBytes(dir.filePath(name)));
            if (record && record->kind == qv::recovery::ListKind::Alternatives)
                return readBytes(dir.filePath(QString::fromStdString(record->copyName)));
        }
        return {};
    }
    DataFolderScope data;
    std::unique_ptr<qv::RecoveryKeeper> keeper;
};

TEST_F(AlternativesTableRecovery, TypedCellsAndPastesReachTheRecoveryCopy) {
    // Started before the first change, so that the alternative, the typed cell and the paste are
    // all made under its watch.
    keeper = qv::startRecovery(*form);
    addAlternative("Дом");
    showTable();
    goTo(0, 2);
    typeCell(QStringLiteral("12"), Qt::Key_Return);
    // The copy is read only after this call, here and after the paste.
    keeper->settle();
    EXPECT_EQ(alternativesCopy(), dma());
    // Makes sure the typed number is in the list itself, so that the match above says something
    // about it.
    EXPECT_NE(dma().find("12"), std::string::npos);
    goTo(0, 3);
    // Two lines pasted at the last criterion of a single alternative need one new row, hence the
    // one question.
    pasteBlock(QStringLiteral("4\n5\n"), {pressButton(QMessageBox::Yes)});
    keeper->settle();
    EXPECT_EQ(alternatives().rootCount(), 2u);
    EXPECT_EQ(alternativesCopy(), dma());
}

}  // namespace

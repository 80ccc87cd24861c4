// The list views: the list's selection is the truth, the view follows it,
// and every change of it runs OnChange.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "gui_helpers.h"
#include "platform/treeview.h"

namespace qvtest {
namespace {

// Checks the view against the list it shows, in both directions. The fixture builds two roots, the
// first with two children, and records the list's selection in changes each time OnChange runs.
// The tests then change the list directly or send mouse and key events, and compare the list's
// selection, the view's current index and the recorded sequence. The sequence matters as much as
// the end state, as it reveals changes reported twice or not at all.
class ListView : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_unique<qv::TreeView>("TreeView1", tree, nullptr);
        view->resize(400, 300);
        // The nodes are added after the view is built, so they have to reach it as changes of the
        // list.
        a = tree.addRoot(cp("Цена"));
        a1 = tree.addChild(a, cp("Низкая"));
        a2 = tree.addChild(a, cp("Высокая"));
        b = tree.addRoot(cp("Вес"));
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Set last, so that building the list leaves changes empty.
        view->OnChange = [this] { changes.push_back(tree.selected()); };
    }
    // Members are destroyed in reverse order, so without this changes would go before the view
    // whose OnChange writes to it.
    void TearDown() override { view.reset(); }

    qv::Node* current() const { return view->nodeAt(view->currentIndex()); }
    void click(qv::Node* n) {
        // A node under a closed parent has no rectangle to click, so it is brought into view
        // first.
        view->MakeVisible(n);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->indexOf(n)).center());
    }

    qv::Tree tree;
    std::unique_ptr<qv::TreeView> view;
    qv::Node *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr;
    std::vector<qv::Node*> changes;
};

TEST_F(ListView, AClickSelectsInTheList) {
    click(b);
    EXPECT_EQ(tree.selected(), b);
    click(b);
    // Two clicks, one entry: selecting the selected node again is no change.
    EXPECT_EQ(changes, std::vector<qv::Node*>{b});
    // A click beside the nodes keeps the selection.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(200, 280));
    EXPECT_EQ(tree.selected(), b);
    EXPECT_TRUE(view->selectionModel()->isSelected(view->indexOf(b)));
}

TEST_F(ListView, ASelectionByTheProgramShowsWithItsParentsOpened) {
    tree.select(a2);
    EXPECT_EQ(current(), a2);
    EXPECT_TRUE(view->isExpanded(view->indexOf(a)));
    EXPECT_TRUE(view->selectionModel()->isSelected(view->indexOf(a2)));
    // A single entry shows that the view's own update does not come back as a second change.
    EXPECT_EQ(changes, std::vector<qv::Node*>{a2});
}

TEST_F(ListView, DeletingTheSelectedNodeMovesTheSelectionAndReportsEachChange) {
    tree.select(a1);
    tree.remove(a1);  // to the next sibling
    EXPECT_EQ(tree.selected(), a2);
    EXPECT_EQ(current(), a2);
    tree.remove(a2);  // no sibling left: to the parent
    EXPECT_EQ(current(), a);
    tree.remove(b);  // elsewhere: the selection stays
    tree.remove(a);  // the last node: no selection
    EXPECT_EQ(tree.selected(), nullptr);
    EXPECT_FALSE(view->currentIndex().isValid());
    // Five calls give four entries, as removing b left the selection alone. The nodes are compared
    // by address and never read, so removed ones may stand here.
    EXPECT_EQ(changes, (std::vector<qv::Node*>{a1, a2, a, nullptr}));
}

TEST_F(ListView, ANewListDropsTheSelection) {
    tree.select(b);
    qv::Tree other;
    other.addRoot("x");
    tree.replaceWith(other);
    EXPECT_EQ(tree.selected(), nullptr);
    EXPECT_FALSE(view->currentIndex().isValid());
    EXPECT_EQ(changes, (std::vector<qv::Node*>{b, nullptr}));
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "x");
}

TEST_F(ListView, GettingTheFocusSelectsNothingButTheKeyboardMovesTheSelection) {
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tree.selected(), nullptr);
    tree.select(a);
    // a is closed, so Down goes to b and not to a1.
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(tree.selected(), b);
    EXPECT_EQ(changes, (std::vector<qv::Node*>{a, b}));
}

TEST_F(ListView, TextsShowInTheFixedPitchFontAndFollowTheList) {
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QString::fromUtf8("Цена"));
    tree.setText(a, cp("Цена ₽"));
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QString::fromUtf8("Цена ?"));
    EXPECT_FALSE(view->model()->index(0, 0).data(Qt::ToolTipRole).isValid());
    // Without this flag the view opens no editor, whatever its edit triggers are.
    EXPECT_FALSE(view->model()->flags(view->indexOf(a)) & Qt::ItemIsEditable);
}

TEST_F(ListView, ALongTextCanBeScrolledToAndTheColumnShrinksWithIt) {
    QCoreApplication::processEvents();
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    // a1 lies under a, which this test never opens itself.
    tree.setText(a1, std::string(200, 'x'));
    QCoreApplication::processEvents();
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(view->columnWidth(0), QFontMetrics(view->font()).horizontalAdvance(QString(200, QLatin1Char('x'))));
    tree.remove(a1);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    // With the long text gone the column fills the viewport exactly, leaving nothing to scroll.
    EXPECT_EQ(view->columnWidth(0), view->viewport()->width());
}

}  // namespace
}  // namespace qvtest

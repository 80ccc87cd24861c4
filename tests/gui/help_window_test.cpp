// The user's manual: F1 opens it at the section of what has the focus, its
// contents and search work, the short help window "Справка" stays on its menu
// item, and every worked example of the manual evaluates as the text says.
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTreeWidget>

#include <cmath>

#include "analysis/commonscale.h"
#include "app/about_help.h"
#include "app/help_window.h"
#include "editors_fixture.h"
#include "expr/evaluator.h"
#include "runtime/mathreport.h"
#include "runtime/notfound.h"
#include "../core/param_name.h"

using namespace qvtest;

namespace {

class Manual : public EditorsTest {
protected:
    qv::HelpWindow* window() const { return form->findChild<qv::HelpWindow*>(QStringLiteral("HelpWindow")); }
    void pressF1(QWidget* at) {
        act([&] { QTest::keyClick(at, Qt::Key_F1); });
        ASSERT_NE(window(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
        QTest::qWait(20);  // the text is laid out at its width once shown
    }
    std::string section() const { return window()->CurrentSection().toStdString(); }
};

TEST_F(Manual, F1InTheFunctionFieldOpensThePreferenceFunctions) {
    qv::Node* price = addCriterion("Цена", "5", "100-x");
    clickNode("TreeView1", price);
    tabTo("ComboBox1");
    pressF1(form->ComboBox1->lineEdit());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(section(), qv::kManualFunctions);
    EXPECT_GT(window()->findChild<QTextBrowser*>(QStringLiteral("HelpText"))->verticalScrollBar()->value(), 0);
    // Opening it shows nothing modal and changes nothing in the field.
    EXPECT_EQ(fieldText("ComboBox1"), "100-x");
    EXPECT_FALSE(unsaved("StatusBar1"));
}

TEST_F(Manual, F1ElsewhereOpensTheSectionOfThePage) {
    tabTo("TreeView1");
    pressF1(form->TreeView1);
    EXPECT_EQ(section(), qv::kManualCriteria);
    window()->close();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    showPage("TabSheet2");
    tabTo("Edit4");
    pressF1(form->Edit4);
    EXPECT_EQ(section(), qv::kManualAlternatives);
    // One window, reused.
    EXPECT_EQ(form->findChildren<qv::HelpWindow*>().size(), 1);
}

// "Справка" stays the short help window it was, and F1 belongs to the manual.
TEST_F(Manual, HelpMenuItemStillOpensTheShortHelpWindow) {
    EXPECT_TRUE(form->N10->shortcut().isEmpty());
    EXPECT_EQ(form->ManualItem->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(form->ManualItem->text().toStdString(), "&Руководство пользователя");
    ModalScript script;
    script.then([](QWidget* modal) { modal->close(); });
    script.run([&] { form->N10->trigger(); });
    ASSERT_EQ(script.seen().size(), 1u);
    EXPECT_EQ(script.seen()[0].objectName.toStdString(), "HelpBox");
    EXPECT_EQ(window(), nullptr);
}

TEST_F(Manual, SearchFindsAWordAndGoesOnToTheNext) {
    pressF1(form->TreeView1);
    auto* field = window()->findChild<QLineEdit*>(QStringLiteral("HelpSearch"));
    auto* text = window()->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
    auto* found = window()->findChild<QLabel*>(QStringLiteral("HelpFound"));
    ASSERT_TRUE(field && text && found);
    field->setFocus();
    typeText(field, QString::fromUtf8("гурвиц"));
    EXPECT_EQ(text->textCursor().selectedText().toLower().toStdString(), "гурвиц");
    const int first = text->textCursor().selectionStart();
    EXPECT_TRUE(found->text().startsWith(QString::fromUtf8("найдено: ")));
    const int count = found->text().mid(9).toInt();
    EXPECT_GE(count, 3);
    EXPECT_EQ(text->extraSelections().size(), count);
    // Each place found is in view.
    EXPECT_TRUE(text->viewport()->rect().contains(text->cursorRect()));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(text->viewport()->rect().contains(text->cursorRect()));
    EXPECT_GT(text->textCursor().selectionStart(), first);
    EXPECT_EQ(text->textCursor().selectedText().toLower().toStdString(), "гурвиц");
    field->clear();
    typeText(field, QString::fromUtf8("абракадабра"));
    EXPECT_EQ(found->text().toStdString(), "не найдено");
    EXPECT_TRUE(text->extraSelections().isEmpty());
}

TEST_F(Manual, ContentsNameEveryPartAndOpenIt) {
    pressF1(form->TreeView1);
    const QStringList sections = window()->Sections();
    for (const char* s : {qv::kManualFunctions, qv::kManualCriteria, qv::kManualAlternatives, qv::kManualCalculation,
                          "Перевод шкал критериев в общую шкалу", "Первичный анализ", "Метод Гурвица",
                          "Метод лингвистических векторных оценок", "Анализ устойчивости решения", "Отчёты"})
        EXPECT_TRUE(sections.contains(QString::fromUtf8(s))) << s;
    auto* contents = window()->findChild<QTreeWidget*>(QStringLiteral("HelpContents"));
    const auto items = contents->findItems(QString::fromUtf8("Метод Гурвица"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    contents->scrollToItem(items[0]);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(items[0]).center());
    EXPECT_EQ(section(), "Метод Гурвица");
}

// ---- the manual's examples -------------------------------------------------------------------

struct Claim {
    const char* function;  // as the manual writes it
    double x;
    double value;          // the preference (truncated value) the manual states
    bool wellFormed;       // the live check passes it
};

class ManualExample : public ::testing::TestWithParam<Claim> {};

TEST_P(ManualExample, EvaluatesAsTheManualSays) {
    const Claim& c = GetParam();
    const QString manual = qv::HelpWindow::ManualText();
    EXPECT_TRUE(manual.contains(QString::fromUtf8(c.function))) << c.function;
    const qv::MathReportCount quiet;
    const double v = qv::EvaluateFunction(qv::toCp1251(c.function), c.x, 0.0);
    EXPECT_FALSE(qv::NotFound);
    EXPECT_EQ(qv::truncatePreference(v), c.value) << c.function << " at " << c.x;
    EXPECT_EQ(!qv::DiagnoseFunction(qv::toCp1251(c.function)).has_value(), c.wellFormed) << c.function;
}

INSTANTIATE_TEST_SUITE_P(
    Claims, ManualExample,
    ::testing::Values(
        // The three worked examples.
        Claim{"100-x/50", 1000, 80, true}, Claim{"100-x/50", 2500, 50, true}, Claim{"100-x/50", 5000, 0, true},
        Claim{"100-x/50", 6000, -20, true}, Claim{"100-x/60", 6000, 0, true},
        Claim{"100-((x-60)/4)^2", 60, 100, true}, Claim{"100-((x-60)/4)^2", 40, 75, true},
        Claim{"100-((x-60)/4)^2", 80, 75, true}, Claim{"100-((x-60)/4)^2", 100, 0, true},
        Claim{"((x-60)^2)/16", 40, 25, true}, Claim{"((x)-2)-1", 10, 7, true},
        Claim{"100*x", 1, 100, true}, Claim{"100*x", 0, 0, true},
        // The order of operations.
        Claim{"2*3^2", 0, 36, true}, Claim{"2^3^2", 0, 64, true}, Claim{"8/2*2", 0, 8, true},
        Claim{"x-2-1", 10, 7, true}, Claim{"-x^2", 3, -9, true}, Claim{"2*(-3)", 0, -6, true},
        Claim{"1e2", 0, 100, true},
        // What reads otherwise than it is written, and the check names.
        Claim{"160-40*", 0, 160, false}, Claim{"2*-3", 0, -3, false}, Claim{"2(3)", 0, 3, false},
        Claim{"1e-2", 0, -1, false}, Claim{"(x)-2-1", 10, 9, false},
        // (x-60) to the power 2/16: 20^0.125 is about 1.45.
        Claim{"100-(x-60)^2/16", 80, 98, false}),
    [](const auto& info) { return paramName(info.param.function, info.index); });

// sinx*2 is sin(2x), and 2sin(x) is sin(x), as the manual warns.
TEST(ManualWarnings, FunctionsWithoutBracketsAndTextBeforeThem) {
    EXPECT_EQ(qv::EvaluateFunction("sinx*2", 1.0, 0.0), std::sin(2.0));
    EXPECT_EQ(qv::EvaluateFunction("2sin(x)", 1.0, 0.0), std::sin(1.0));
    EXPECT_TRUE(qv::DiagnoseFunction("sinx*2").has_value());
    EXPECT_TRUE(qv::DiagnoseFunction("2sin(x)").has_value());
    EXPECT_FALSE(qv::DiagnoseFunction("sin(x)*2").has_value());
}

}  // namespace

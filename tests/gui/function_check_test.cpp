// The live check of the function field: a malformed function marked as it
// is typed with its mistake and position in the context line, and the plot
// beside the field, whose points are the evaluator's values and which counts
// the alternatives' values whose preference leaves 0..100.
#include <QLineEdit>
#include <QTabBar>

#include "editors/function_plot.h"
#include "editors_fixture.h"
#include "expr/evaluator.h"
#include "runtime/mathreport.h"
#include "../core/param_name.h"

using namespace qvtest;

namespace {

const std::string kLanguage =
    "... Переменная (значение критерия): x. Базовые функции: +,-,*,/,^,(),sin(),cos(),tg(),ctg(),ln().";

class FunctionCheck : public EditorsTest {
protected:
    // A criterion without nominal values and alternatives with these values.
    qv::Node* priceWith(const std::vector<std::string>& values, const char* function = nullptr) {
        qv::Node* price = addCriterion("Цена", "5", function);
        for (std::size_t k = 0; k < values.size(); ++k) {
            qv::Node* a = addAlternative(("Вариант " + std::to_string(k + 1)).c_str());
            alternatives().setText(a->child(0), qv::withValue(a->child(0)->text(), qv::toCp1251(values[k])));
        }
        return price;
    }
    bool marked() const {
        return form->ComboBox1->property("malformed").toBool() &&
               form->ComboBox1->lineEdit()->palette().color(QPalette::Text) == QColor(200, 0, 0);
    }
    std::string note() const { return form->FunctionPlot1->Note()->text().toStdString(); }
};

struct Typed {
    const char* text;
    const char* context;  // the context line after the last keystroke
};

class TypedMistake : public FunctionCheck, public ::testing::WithParamInterface<Typed> {};

// Typed keystroke by keystroke: no box, the text stored as typed, the field
// marked and the context line naming the mistake and where it is.
TEST_P(TypedMistake, IsMarkedAtOnceWithWhatAndWhere) {
    qv::Node* price = priceWith({"10"});
    clickNode("TreeView1", price);
    typeOver("ComboBox1", QString::fromUtf8(GetParam().text));  // any box fails the test
    EXPECT_EQ(contextLine("StatusBar1"), GetParam().context);
    EXPECT_TRUE(marked());
    EXPECT_EQ(form->ComboBox1->toolTip().toStdString(), std::string(GetParam().context).substr(std::string(GetParam().context).find(": ") + 2));
    EXPECT_EQ(text(price), padded("Цена") + ";Важн.:5  ;" + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedMistake,
    ::testing::Values(Typed{"160-40*", "Ошибка в функции, позиция 7: после «*» нет операнда"},
                      Typed{"(x+1", "Ошибка в функции, позиция 1: скобка не закрыта"},
                      Typed{"x+1)", "Ошибка в функции, позиция 4: лишняя закрывающая скобка"},
                      Typed{"100-sqrt(x)",
                            "Ошибка в функции, позиция 5: неизвестное имя «sqrt» (известны x, sin, cos, tg, ctg, ln)"},
                      Typed{"2 * x", "Ошибка в функции, позиция 4: пробел рядом с переменной не допускается"}),
    [](const auto& info) { return paramName(info.param.text, info.index); });

TEST_F(FunctionCheck, MarkGoesWhenTheMistakeIsMendedAndWhenTheFieldIsLeft) {
    qv::Node* price = priceWith({"10"});
    clickNode("TreeView1", price);
    typeOver("ComboBox1", "160-40*");
    ASSERT_TRUE(marked());
    act([&] { QTest::keyClick(form->ComboBox1->lineEdit(), Qt::Key_Backspace); });
    EXPECT_FALSE(marked());
    EXPECT_EQ(form->ComboBox1->lineEdit()->palette().color(QPalette::Text),
              form->GroupBox2->palette().color(QPalette::Text));
    EXPECT_TRUE(form->ComboBox1->toolTip().isEmpty());
    EXPECT_EQ(contextLine("StatusBar1"), kLanguage);
    EXPECT_EQ(text(price), padded("Цена") + ";Важн.:5  ;160-40");
    typeMore("ComboBox1", "/");
    EXPECT_TRUE(marked());
    tabTo("Button4");
    EXPECT_FALSE(form->ComboBox1->property("malformed").toBool());
    EXPECT_EQ(fieldText("ComboBox1"), "");
    // Entering the group again loads the stored text and marks it at once.
    tabTo("TreeView1");
    tabTo("ComboBox1");
    EXPECT_EQ(fieldText("ComboBox1"), "160-40/");
    EXPECT_TRUE(marked());
}

// The check only tells: Enter keeps what was typed, and turning to the
// calculation page still refuses the function with its syntax-error message.
TEST_F(FunctionCheck, ConsistencyCheckStillRefusesAMalformedFunction) {
    qv::Node* price = priceWith({"10"});
    clickNode("TreeView1", price);
    typeOver("ComboBox1", "(x");
    act([&] { QTest::keyClick(form->ComboBox1->lineEdit(), Qt::Key_Return); });
    EXPECT_EQ(text(price), padded("Цена") + ";Важн.:5  ;(x");
    QTabBar* tabs = form->PageControl1->tabBar();
    const auto seen = act([&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center()); }, 1);
    EXPECT_EQ(firstText(seen), "В записи функции присутствуют синтаксические ошибки.\nФункция: (x");
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
}

TEST_F(FunctionCheck, CriterionWithNominalValuesGetsNoCheckAndNoPlot) {
    qv::Node* quality = addCriterion("Качество", "5");
    addValue(quality, "Высокое", "1");
    qv::Node* low = addValue(quality, "Низкое", "1");
    clickNode("TreeView1", low);
    tabTo("ComboBox1");
    const std::string context = contextLine("StatusBar1");
    typeMore("ComboBox1", "(x");
    EXPECT_FALSE(form->ComboBox1->property("malformed").toBool());
    EXPECT_EQ(contextLine("StatusBar1"), context);
    EXPECT_TRUE(form->FunctionPlot1->View()->chart().lines.empty());
    EXPECT_EQ(note(), "");
}

// ---- the plot ------------------------------------------------------------------------------

struct Outside {
    std::vector<std::string> values;  // the alternatives' values, as typed (comma)
    const char* function;
    const char* note;
};

class ValuesOutside : public FunctionCheck, public ::testing::WithParamInterface<std::tuple<Outside, char>> {};

// The count of values whose preference (the truncated function value)
// leaves 0..100, under both decimal separators.
TEST_P(ValuesOutside, AreCountedUnderThePlot) {
    const auto& [c, separator] = GetParam();
    qv::setDecimalSeparator(separator);
    std::vector<std::string> values;
    for (std::string v : c.values) {
        std::replace(v.begin(), v.end(), ',', separator);
        values.push_back(v);
    }
    qv::Node* price = priceWith(values);
    clickNode("TreeView1", price);
    typeOver("ComboBox1", QString::fromStdString(regional(c.function)));
    EXPECT_EQ(note(), c.note);
    int outside = 0;
    for (const auto& label : form->FunctionPlot1->View()->chart().pointLabels) outside += label.colour == qv::ChartRed;
    EXPECT_EQ(outside > 0, std::string(c.note).find("вне 0..100") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValuesOutside,
    ::testing::Combine(
        ::testing::Values(
            Outside{{"1000", "2500", "5000", "6000", "7000"}, "100-x/50", "2 значения вне 0..100"},
            Outside{{"1000", "2500", "5000"}, "100-x/50", "Все значения в 0..100"},
            // 100,5 and -0,5 truncate to 100 and 0: inside.
            Outside{{"-0,5", "100,5", "101", "-1"}, "x", "2 значения вне 0..100"},
            Outside{{"1", "2", "3"}, "160-x", "3 значения вне 0..100"},
            Outside{{"1", "1", "1", "1", "1", "2"}, "200*x", "6 значений вне 0..100"},
            Outside{{"0", "2"}, "100/x", "1 значение вне области определения"},
            Outside{{"0", "1", "2"}, "200/x", "1 значение вне 0..100; 1 значение вне области определения"},
            Outside{{}, "x*2", "Значений у альтернатив нет: x от 0 до 100"}),
        ::testing::Values(',', '.')),
    [](const auto& info) {
        return paramName(std::get<0>(info.param).function, info.index) +
               (std::get<1>(info.param) == ',' ? "Comma" : "Point");
    });

// Every dot of the plot is the evaluator's value at an alternative's value,
// bit for bit, and every alternative's value has its dot.
TEST_F(FunctionCheck, PlotPointsAreTheEvaluatorsValues) {
    const std::vector<std::string> values = {"12,5", "3", "40", "3", "77,25", "-8"};
    const std::string function = "100-((x-30)/4)^2+sin(x)";
    const qv::MathReportCount quiet;  // nothing to report; no box if there were
    qv::Node* price = priceWith(values);
    clickNode("TreeView1", price);
    typeOver("ComboBox1", QString::fromStdString(function));
    const auto& labels = form->FunctionPlot1->View()->chart().pointLabels;
    ASSERT_EQ(labels.size(), 5u);  // 3 twice
    for (const std::string& v : values) {
        const double x = qv::strToFloat(v);
        const double expected = qv::EvaluateFunction(function, x, 0.0);
        const auto dot = std::find_if(labels.begin(), labels.end(), [&](const auto& l) { return l.at.x() == x; });
        ASSERT_NE(dot, labels.end()) << v;
        EXPECT_EQ(dot->at.y(), expected) << v;
    }
    for (const auto& p : form->FunctionPlot1->Preview().points)
        EXPECT_EQ(p.value, qv::EvaluateFunction(function, p.x, 0.0));
    // The curve spans the values' range in a bounded number of samples.
    const auto& curve = form->FunctionPlot1->View()->chart().lines.at(0).points;
    EXPECT_EQ(curve.front().x(), -8.0);
    EXPECT_EQ(curve.back().x(), 77.25);
    EXPECT_LE(static_cast<int>(curve.size()), qv::FunctionPlot::kCurveSamples);
}

// The values are those the methods read: each alternative's value node at
// the criterion's place, also in a list whose rows are out of order.
TEST_F(FunctionCheck, PlotTakesTheValuesTheMethodsRead) {
    qv::Node* colour = addCriterion("Цвет", "5");
    addValue(colour, "Красный", "10");
    addValue(colour, "Синий", "90");
    qv::Node* price = addCriterion("Цена", "5", "x");
    qv::Node* a = addAlternative("Первый");
    alternatives().setText(a->child(0), qv::withValue(a->child(0)->text(), qv::toCp1251("Синий")));
    alternatives().setText(a->child(1), qv::withValue(a->child(1)->text(), "40"));
    qv::Node* b = alternatives().addRoot(qv::toCp1251("Второй"));  // the price row first
    alternatives().addChild(b, qv::withValue(qv::newValueNode(price->text()), "70"));
    alternatives().addChild(b, qv::withValue(qv::newValueNode(colour->text()), qv::toCp1251("Красный")));
    clickNode("TreeView1", price);
    std::vector<double> xs;
    for (const auto& p : form->FunctionPlot1->Preview().points) xs.push_back(p.x);
    // The second alternative's second row holds a colour: no number to draw.
    EXPECT_EQ(xs, std::vector<double>{40.0});
    EXPECT_EQ(form->project.AlternativeValue(1, 2), 40.0);
}

// The plot follows the selection and shows a stored function without the
// field's focus; the math library says nothing while it draws.
TEST_F(FunctionCheck, PlotFollowsTheSelectionQuietly) {
    int reports = 0;
    const auto previous = qv::setMathReportHandler([&](const std::string&) { ++reports; });
    qv::Node* price = priceWith({"0", "1"}, "ln(x)");
    qv::Node* quality = addCriterion("Качество", "5");
    addValue(quality, "Высокое", "1");
    addValue(quality, "Низкое", "2");
    clickNode("TreeView1", price);
    EXPECT_EQ(form->FunctionPlot1->Preview().points.size(), 2u);
    EXPECT_EQ(note(), "1 значение вне 0..100");  // ln 0 is minus infinity
    clickNode("TreeView1", quality);
    EXPECT_TRUE(form->FunctionPlot1->Preview().points.empty());
    EXPECT_EQ(note(), "");
    EXPECT_EQ(reports, 0);
    qv::setMathReportHandler(previous);
}

// A pasted file in the field is stored as typed but neither checked nor drawn.
TEST_F(FunctionCheck, PastedFileIsNotCheckedOrDrawn) {
    qv::Node* price = priceWith({"1", "2"});
    clickNode("TreeView1", price);
    std::string text = "x";
    while (text.size() < 5000) text += "+(x";  // unbalanced, but too long to be checked
    pasteOver("ComboBox1", QString::fromStdString(text));
    EXPECT_EQ(price->text().size(), 56 + text.size());
    EXPECT_FALSE(form->ComboBox1->property("malformed").toBool());
    EXPECT_EQ(note(), "Функция слишком длинная для графика");
    EXPECT_TRUE(form->FunctionPlot1->View()->chart().lines.empty());
}

TEST(ValuesCount, RussianPluralForms) {
    const std::pair<int, const char*> cases[] = {
        {0, "0 значений"},   {1, "1 значение"},   {2, "2 значения"},   {4, "4 значения"},
        {5, "5 значений"},   {11, "11 значений"}, {12, "12 значений"}, {14, "14 значений"},
        {21, "21 значение"}, {22, "22 значения"}, {25, "25 значений"}, {101, "101 значение"},
        {111, "111 значений"}, {1002, "1002 значения"}};
    for (const auto& [n, expected] : cases) EXPECT_EQ(qv::valuesCount(n).toStdString(), expected) << n;
}

}  // namespace

// The live check of function texts: the first problem and its position, and
// its agreement with the evaluator over every short text of a small alphabet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/evaluator.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "param_name.h"

using namespace qv;

namespace {

struct Case {
    const char* text;       // UTF-8, as typed
    std::size_t position;   // 0: no problem
    const char* message;    // UTF-8
    char separator = ',';
};

std::string describe(const std::optional<FunctionProblem>& p) {
    return p ? std::to_string(p->position) + ": " + toUtf8(p->message) : "none";
}

class Diagnosis : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { setDecimalSeparator(','); }
};

TEST_P(Diagnosis, NamesTheFirstProblemAndWhereItIs) {
    const Case& c = GetParam();
    setDecimalSeparator(c.separator);
    const auto problem = DiagnoseFunction(toCp1251(c.text));
    const std::string expected = c.position ? std::to_string(c.position) + ": " + c.message : "none";
    EXPECT_EQ(describe(problem), expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Diagnosis,
    ::testing::Values(
        // What reads as written.
        Case{"", 0, ""}, Case{"   ", 0, ""}, Case{"x", 0, ""}, Case{"100-x", 0, ""}, Case{"-x^2", 0, ""},
        Case{"10*x-x^2/10", 0, ""}, Case{"100-(x-60)^2/16", 0, ""}, Case{"SIN(X)", 0, ""}, Case{"sinx+1", 0, ""},
        Case{"sin(x)^2", 0, ""}, Case{"ln(x)*2", 0, ""}, Case{"2*(-3)", 0, ""}, Case{" 2 * 3 ", 0, ""},
        Case{"0,5*x", 0, ""}, Case{"0.5*x", 0, "", '.'}, Case{"1e2", 0, ""}, Case{"((x))", 0, ""},
        Case{"-(x+1)", 0, ""}, Case{"ctg(x)+tg(x)", 0, ""}, Case{"y+x", 0, ""},
        // A trailing, leading or doubled operator.
        Case{"160-40*", 7, "после «*» нет операнда"}, Case{"2+", 2, "после «+» нет операнда"},
        Case{"  x-", 4, "после «-» нет операнда"}, Case{"*2", 1, "перед «*» нет операнда"},
        Case{"2**3", 3, "два знака подряд «**»"},
        Case{"2*-3", 3, "два знака подряд «*-»: отрицательный множитель заключите в скобки"},
        Case{"x^-1", 3, "два знака подряд «^-»: отрицательный множитель заключите в скобки"},
        Case{"2--3", 3, "два знака подряд «--»"}, Case{"(*x)", 2, "после «(» нет операнда перед «*»"},
        // Brackets.
        Case{"(x", 1, "скобка не закрыта"}, Case{"x)", 2, "лишняя закрывающая скобка"},
        Case{"2*((x+1)", 3, "скобка не закрыта"}, Case{"()", 1, "пустые скобки"},
        Case{"2(3)", 2, "нет знака операции перед «(»"}, Case{"(2)(3)", 4, "нет знака операции после «)»"},
        Case{"(x)2", 4, "нет знака операции после «)»"}, Case{"2sin(x)", 2, "нет знака операции перед «sin»"},
        // Names, blanks, separators, exponents.
        Case{"exp(x)", 1, "неизвестное имя «exp» (известны x, sin, cos, tg, ctg, ln)"},
        Case{"x+abc", 3, "неизвестное имя «abc» (известны x, sin, cos, tg, ctg, ln)"},
        Case{"100-х", 5, "«х» набрана русской буквой: переменная - латинская x"},
        Case{"2x", 2, "нет знака операции перед «x»"}, Case{"2 * x", 4, "пробел рядом с переменной не допускается"},
        Case{"sin (x)", 4, "лишний пробел"}, Case{"0.5*x", 2, "дробная часть отделяется знаком «,»"},
        Case{"0,5*x", 2, "дробная часть отделяется знаком «.»", '.'},
        Case{"1 2", 2, "лишний пробел внутри числа"},
        Case{"1e-2", 2, "порядок со знаком не записывается: «1e-» читается как вычитание или сложение"},
        // Functions.
        Case{"sin", 1, "у функции «sin» нет аргумента"}, Case{"ln+1", 1, "у функции «ln» нет аргумента"},
        Case{"sinx*2", 4, "аргумент функции «sin» заключите в скобки: иначе в него входит и «*»"}),
    [](const auto& info) { return qvtest::paramName(info.param.text, info.index); });

// Every text of up to five symbols of a small alphabet (about 100,000):
// a text the check passes evaluates without a syntax error and without a
// failed operand, and a text the evaluator refuses is never passed.
TEST(DiagnosisAgreesWithEvaluator, OnEveryShortText) {
    setDecimalSeparator(',');
    const std::vector<std::string> symbols = {"x", "2", "+", "-", "*", "^", "(", ")", " ", "sin", "ln", "1e"};
    const MathReportCount quiet;
    std::vector<std::string> texts = {""};
    std::size_t passed = 0, refused = 0;
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const std::string& t : texts)
            for (const std::string& s : symbols) longer.push_back(t + s);
        texts = std::move(longer);
        for (const std::string& t : texts) {
            bool evaluates = true;
            try {
                EvaluateFunction(t, 3.0, 0.0);
                evaluates = !NotFound;
            } catch (const ConversionError&) {
                evaluates = false;
            } catch (const ArithmeticError&) {
                // A fault at this x says nothing about the text's form.
            }
            const auto problem = DiagnoseFunction(t);
            if (!problem) {
                ++passed;
                EXPECT_TRUE(evaluates) << "passed but refused by the evaluator: \"" << t << "\"";
            }
            if (!evaluates) {
                ++refused;
                EXPECT_TRUE(problem.has_value()) << "refused by the evaluator but passed: \"" << t << "\"";
            }
        }
    }
    EXPECT_GT(passed, 1000u);
    EXPECT_GT(refused, 1000u);
}

// The positions count the characters of the text as typed, so the field's
// caret column names the same place; the check changes no shared state.
TEST(DiagnosisAgreesWithEvaluator, LeavesNotFoundAlone) {
    NotFound = true;
    EXPECT_FALSE(DiagnoseFunction("x+1").has_value());
    EXPECT_TRUE(NotFound);
    NotFound = false;
    EXPECT_TRUE(DiagnoseFunction("(x").has_value());
    EXPECT_FALSE(NotFound);
}

}  // namespace

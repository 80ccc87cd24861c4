// The live check of function texts: the first problem and its position, and
// its agreement with the evaluator over every short text of a small alphabet.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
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
        Case{"10*x-x^2/10", 0, ""}, Case{"100-((x-60)/4)^2", 0, ""}, Case{"((x-60)^2)/16", 0, ""},
        Case{"(x-60)*2+10", 0, ""}, Case{"2*(x+1)^2", 0, ""}, Case{"x-2-(1)", 0, ""}, Case{"SIN(X)", 0, ""}, Case{"sinx+1", 0, ""},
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
        // An operator right after a bracket waits for it, and those to its right go first.
        Case{"100-(x-60)^2/16", 11, "«^» после скобки выполняется после действий справа от него: добавьте скобки"},
        Case{"(x)-2-1", 4, "«-» после скобки выполняется после действий справа от него: добавьте скобки"},
        Case{"sin(x)/2*3", 7, "«/» после скобки выполняется после действий справа от него: добавьте скобки"},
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

// Calls `each` with every text of 1 to `longest` symbols, in order of length.
void forEveryText(const std::vector<std::string>& symbols, int longest, const std::function<void(const std::string&)>& each) {
    std::vector<std::string> texts = {""};
    for (int length = 1; length <= longest; ++length) {
        std::vector<std::string> longer;
        for (const std::string& t : texts)
            for (const std::string& s : symbols) longer.push_back(t + s);
        texts = std::move(longer);
        for (const std::string& t : texts) each(t);
    }
}

// Every text of up to five symbols of a small alphabet (about 100,000):
// a text the check passes evaluates without a syntax error and without a
// failed operand, and a text the evaluator refuses is never passed.
TEST(DiagnosisAgreesWithEvaluator, OnEveryShortText) {
    setDecimalSeparator(',');
    const std::vector<std::string> symbols = {"x", "2", "+", "-", "*", "^", "(", ")", " ", "sin", "ln", "1e"};
    const MathReportCount quiet;
    std::size_t passed = 0, refused = 0;
    forEveryText(symbols, 5, [&](const std::string& t) {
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
    });
    EXPECT_GT(passed, 1000u);
    EXPECT_GT(refused, 1000u);
}

// A text as ordinary arithmetic reads it (signs only at the start of an
// expression, * / ^ on one level from the left, + - below them), written
// back with every operation in brackets of its own, which the evaluator
// cannot read in any other way. Texts of the alphabet above only.
class Bracketing {
public:
    explicit Bracketing(std::string text) : s_(std::move(text)) {}
    bool run(std::string& out) {
        ok_ = true;
        out = expression();
        return ok_ && p_ == s_.size();
    }

private:
    bool at(std::string_view w) const { return s_.compare(p_, w.size(), w) == 0; }
    std::string expression() {
        std::string left;
        if (at("+") || at("-")) {
            const char sign = s_[p_++];
            left = "((0)" + std::string(1, sign) + "(" + term() + "))";
        } else {
            left = term();
        }
        while (at("+") || at("-")) {
            const char op = s_[p_++];
            left = "((" + left + ")" + std::string(1, op) + "(" + term() + "))";
        }
        return left;
    }
    std::string term() {
        std::string left = factor();
        while (at("*") || at("/") || at("^")) {
            const char op = s_[p_++];
            left = "((" + left + ")" + std::string(1, op) + "(" + factor() + "))";
        }
        return left;
    }
    std::string factor() {
        if (at("(")) {
            ++p_;
            std::string inside = expression();
            if (!at(")")) ok_ = false;
            ++p_;
            return "(" + inside + ")";
        }
        for (const char* name : {"sin", "ln"}) {
            if (!at(name)) continue;
            p_ += std::string_view(name).size();
            return std::string(name) + "(" + factor() + ")";
        }
        std::size_t q = p_;
        while (q < s_.size() && s_[q] == ' ') ++q;
        std::string operand;
        if (q < s_.size() && s_[q] == 'x') {
            operand = "x";
            ++q;
        } else {
            while (q < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[q])) || s_[q] == 'e')) operand += s_[q++];
            while (q < s_.size() && s_[q] == ' ') ++q;
        }
        if (operand.empty()) ok_ = false;
        p_ = q;
        return operand;
    }
    std::string s_;
    std::size_t p_ = 0;
    bool ok_ = true;
};

// The value, or the failure's message.
std::string outcome(const std::string& text, double x) {
    try {
        const double v = EvaluateFunction(text, x, 0.0);
        if (NotFound) return "syntax error";
        if (std::isnan(v)) return "nan";
        char buf[64];
        std::snprintf(buf, sizeof buf, "%a", v);
        return buf;
    } catch (const Failure& f) {
        return f.what();
    }
}

// Every text the check passes is computed exactly as it is written: its
// value equals that of the same text with every operation bracketed.
TEST(DiagnosisAgreesWithEvaluator, PassedTextsAreComputedAsWritten) {
    setDecimalSeparator(',');
    const std::vector<std::string> symbols = {"x", "2", "+", "-", "*", "/", "^", "(", ")", "(x)", "sin", "1e"};
    const MathReportCount quiet;
    // Not a vacuous comparison: what the check refuses is computed otherwise.
    std::string bracketed;
    ASSERT_TRUE(Bracketing("(x)-2-1").run(bracketed));
    EXPECT_NE(outcome("(x)-2-1", 10.0), outcome(bracketed, 10.0));
    std::size_t passed = 0;
    forEveryText(symbols, 5, [&](const std::string& t) {
        if (DiagnoseFunction(t)) return;
        ++passed;
        ASSERT_TRUE(Bracketing(t).run(bracketed)) << t;
        for (double x : {3.0, -0.5})
            EXPECT_EQ(outcome(t, x), outcome(bracketed, x)) << "\"" << t << "\" read as \"" << bracketed << "\"";
    });
    EXPECT_GT(passed, 2000u);
}

// A pasted file is not checked (no recursion per bracket, no quadratic
// grouping); up to the bound a deep nesting is checked in full.
TEST(DiagnosisAgreesWithEvaluator, LongTextsAreBounded) {
    const std::size_t n = (kLongestCheckedFunction - 1) / 2;
    EXPECT_FALSE(DiagnoseFunction(std::string(n, '(') + "x" + std::string(n, ')')).has_value());
    const auto open = DiagnoseFunction(std::string(n, '(') + "x" + std::string(n - 1, ')'));
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->position, 1u);  // the outermost bracket is the one left open
    EXPECT_FALSE(DiagnoseFunction(std::string(1000000, '(')).has_value());
    std::string chain = "x";
    while (chain.size() + 2 <= kLongestCheckedFunction) chain += "-x";
    EXPECT_FALSE(DiagnoseFunction(chain).has_value());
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

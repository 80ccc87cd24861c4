// The preference distribution function language: a text in x (and y) with
// + - * / ^, brackets and sin, cos, tg, ctg, ln, reduced in rounds of four
// left-to-right passes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace qv {

// Evaluates `text` (CP1251) at x and y. Sets NotFound to false when the text
// reduced to one value, to true on a syntax error (the result is then 0).
// A bad operand throws ConversionError, an arithmetic fault ArithmeticError;
// NotFound is then left as it was. Domain cases of ln and ^ are reported
// through reportMathError and the evaluation goes on.
double EvaluateFunction(const std::string& text, double x, double y);

// The first mistake in a function text as the user reads it: where (the
// 1-based character position in `text` as typed, leading blanks counted)
// and what (a CP1251 message such as "после «*» нет операнда").
struct FunctionProblem {
    std::size_t position = 0;
    std::string message;
};

// Checks a function text against the usual reading of arithmetic, token by
// token as EvaluateFunction cuts it, and returns its first problem, or none.
// Reported are the texts that EvaluateFunction refuses (a syntax error, an
// operand that is not a number: an unknown name, a misplaced blank, the other
// decimal separator) and those it reads otherwise than they are written: a
// trailing or doubled operator (missing operands count as 0), text right
// before a bracket or a function name or right after a bracket (dropped), an
// exponent with a sign (1e-2 is 1 minus 2), a bracketless function argument
// followed by * / ^ (they fall inside it). An empty text has no problem.
// Evaluates nothing and leaves NotFound alone. A text longer than
// kLongestCheckedFunction characters (trimmed) is not checked: none.
inline constexpr std::size_t kLongestCheckedFunction = 4000;
std::optional<FunctionProblem> DiagnoseFunction(const std::string& text);

}  // namespace qv

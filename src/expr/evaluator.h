// The preference distribution function language: a text in x (and y) with
// + - * / ^, brackets and sin, cos, tg, ctg, ln, reduced in rounds of four
// left-to-right passes.
#pragma once

#include <string>

namespace qv {

// Evaluates `text` (CP1251) at x and y. Sets NotFound to false when the text
// reduced to one value, to true on a syntax error (the result is then 0).
// A bad operand throws ConversionError, an arithmetic fault ArithmeticError;
// NotFound is then left as it was. Domain cases of ln and ^ are reported
// through reportMathError and the evaluation goes on.
double EvaluateFunction(const std::string& text, double x, double y);

}  // namespace qv

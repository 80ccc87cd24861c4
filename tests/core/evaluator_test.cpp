/*
 * Checks EvaluateFunction, which computes a formula text for given x and y, with tables of inputs
 * and with a plain second reducer that must agree with it. The tests tell apart a plain value, a
 * value that comes with reports of the math library, a 0 with NotFound set for a syntax error, and
 * a thrown Failure. The decimal separator, NotFound and the report handler live outside the call,
 * so the fixture resets the separator, ReportCatcher swaps the handler for its lifetime, and
 * several tests preset NotFound to see whether the call changes it. Values are compared exactly,
 * which pins the order of operations and the points of rounding too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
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

constexpr double kInf = std::numeric_limits<double>::infinity();

// Every test starts and ends under the comma separator.
class Evaluator : public ::testing::Test {
protected:
    void SetUp() override { setDecimalSeparator(','); }
    void TearDown() override { setDecimalSeparator(','); }
};

// Collects the math library's reports while it lives.
class ReportCatcher {
public:
    // Installing the handler returns the one it replaces, which the destructor puts back. The
    // lambda captures this, so a catcher must stay where it was built, and nested catchers must
    // end in reverse order, as scopes do.
    ReportCatcher()
        : previous_(setMathReportHandler([this](const std::string& text) { reports.push_back(text); })) {}
    ~ReportCatcher() { setMathReportHandler(previous_); }
    std::vector<std::string> reports;

private:
    // Declared after reports, so the vector already exists when this member's initializer installs
    // the handler that appends to it.
    MathReportHandler previous_;
};

// The failure message of an evaluation, or "" when it returned.
std::string failureOf(const std::string& text, double x) {
    try {
        // The value is dropped and y is 0. Only a Failure is turned into text; another exception
        // leaves this function and fails the test.
        EvaluateFunction(text, x, 0.0);
    } catch (const Failure& failure) {
        return toUtf8(failure.what());
    }
    return "";
}

// ---- the worked examples --------------------------------------------------

struct Example {
    const char* text;
    double x;
    double expected;
    // When true, expected must be 0, the value that a syntax error returns.
    bool syntaxError;
};

void PrintTo(const Example& e, std::ostream* os) { *os << '"' << e.text << "\" at " << e.x; }

// The parameter comes through WithParamInterface because Evaluator already derives from Test;
// TestWithParam would bring in a second Test base.
class WorkedExample : public Evaluator, public ::testing::WithParamInterface<Example> {};

TEST_P(WorkedExample, GivesTheStatedResult) {
    const Example& e = GetParam();
    NotFound = !e.syntaxError;  // must be overwritten
    EXPECT_EQ(EvaluateFunction(e.text, e.x, 0.0), e.expected);
    EXPECT_EQ(NotFound, e.syntaxError);
}

// The ln(x)^2 row expects exactly 1, which holds because the logarithm of this double rounds to 1.
const double kE = std::exp(1.0);

// The operators *, / and ^ share one level and go from the left: 2*3^2 is (2*3)^2 = 36 and 2^3^2
// is 8^2 = 64. A missing operand counts as 0, so -x^2 at 3 is 0-9 and 2*-3 is (2*0)-3. A function
// name without brackets takes the whole chain after it, so sinx*2 is the sine of 2x, but stops at
// a plus. A number right before a bracket is dropped: 2(3) is 3. A minus is an operator even after
// e, so 1e-2 is 1-2 = -1.
INSTANTIATE_TEST_SUITE_P(Table, WorkedExample, ::testing::Values(
    Example{"2^3^2", 7, 64, false},
    Example{"2*3^2", 7, 36, false},
    Example{"8/2*2", 7, 8, false},
    Example{"x-2-1", 10, 7, false},
    Example{"-x^2", 3, -9, false},
    Example{"2*-3", 7, -3, false},
    Example{"2+", 7, 2, false},
    Example{"2**3", 7, 0, false},
    Example{"sinx*2", 1, std::sin(2.0), false},
    Example{"sinx^2", 2, std::sin(4.0), false},
    Example{"2*sinx", 1, 2 * std::sin(1.0), false},
    Example{"sin(x)^2", 2, std::sin(2.0) * std::sin(2.0), false},
    Example{"sinx+1", 0, 1, false},
    Example{"2(3)", 7, 3, false},
    Example{"(2)(3)", 7, 3, false},
    Example{"1e-2", 7, -1, false},
    Example{"1e2", 7, 100, false},
    Example{"SIN(X)", 1, std::sin(1.0), false},
    Example{"10*x-x^2/10", 50, 250, false},
    Example{"100-x", 30, 70, false},
    Example{"ctg(x)", 1, std::tan(1.0), false},
    Example{"tg(x)", 1, 1 / std::tan(1.0), false},
    Example{"ln(x)^2", kE, 1, false},
    Example{"y+x", 5, 5, false},
    Example{"(x", 7, 0, true},
    Example{"x)", 7, 0, true},
    Example{"", 7, 0, false},
    // Blanks and control characters around the text are trimmed; a number
    // may carry blanks of its own.
    Example{" \t 2,5 * 2 \r\n", 7, 5, false},
    Example{"\x01x\x1F", 4, 4, false}));

TEST_F(Evaluator, WorkedExamplesGiveExactlyTheLibraryValues) {
    // "sin(x)^2" squares the double sine once; "tg" divides 1 by the double tangent.
    EXPECT_EQ(EvaluateFunction("sin(x)^2", 2, 0), std::sin(2.0) * std::sin(2.0));
    // The expected value repeats the same operations, since cos/sin could differ from 1/tan in the
    // last bit and the comparison is exact.
    EXPECT_EQ(EvaluateFunction("tg(x)", 1, 0), 1.0 / std::tan(1.0));
    EXPECT_EQ(EvaluateFunction("cos(x)", 1, 0), std::cos(1.0));
    EXPECT_EQ(EvaluateFunction("ln(x)", 10, 0), std::log(10.0));
}

TEST_F(Evaluator, NumbersFollowTheDecimalSeparator) {
    EXPECT_EQ(EvaluateFunction("0,5*x", 4, 0), 2);
    EXPECT_EQ(failureOf("0.5*x", 4), "'0.5' is not a valid floating point value");
    // The separator is consulted by each call, so the text refused above is accepted after the
    // switch and the other way round.
    setDecimalSeparator('.');
    EXPECT_EQ(EvaluateFunction("0.5*x", 4, 0), 2);
    EXPECT_EQ(failureOf("0,5*x", 4), "'0,5' is not a valid floating point value");
}

TEST_F(Evaluator, TheVariablesAreTheCallersValues) {
    // The second argument is x and the third is y: 3*10+4 = 34. The next line shows that
    // upper-case names mean the same variables.
    EXPECT_EQ(EvaluateFunction("x*10+y", 3, 4), 34);
    EXPECT_EQ(EvaluateFunction("X-Y", 3, 4), -1);
}

// ---- failures -------------------------------------------------------------

struct FailureCase {
    const char* text;
    double x;
    const char* message;
};

void PrintTo(const FailureCase& f, std::ostream* os) { *os << '"' << f.text << "\" at " << f.x; }

class Fails : public Evaluator, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Fails, WithTheMessageAndLeavesNotFound) {
    const FailureCase& f = GetParam();
    ReportCatcher reports;  // some cases report on the way
    // A failure must leave NotFound as it was. With one starting value, an untouched flag could
    // not be told from one set to that very value.
    for (bool before : {false, true}) {
        NotFound = before;
        EXPECT_EQ(failureOf(f.text, f.x), f.message);
        EXPECT_EQ(NotFound, before);
    }
}

// An operand is all the text between two operators, and the message quotes it in lower case.
// Blanks are accepted around a number but not around a variable, so "2 * x" fails on ' x'. There
// is no implied multiplication, so 2x is one bad operand. In 1/0+z the bad name is reported and
// the division never happens.
INSTANTIATE_TEST_SUITE_P(BadOperands, Fails, ::testing::Values(
    FailureCase{"2 * x", 1, "' x' is not a valid floating point value"},
    FailureCase{"sin (x)", 1, "' ' is not a valid floating point value"},
    FailureCase{"2x", 1, "'2x' is not a valid floating point value"},
    FailureCase{"Abs(x)", 1, "'abs' is not a valid floating point value"},
    FailureCase{"e5", 1, "'e5' is not a valid floating point value"},
    FailureCase{",", 1, "',' is not a valid floating point value"},
    // Operands are read before anything is reduced.
    FailureCase{"1/0+z", 1, "'z' is not a valid floating point value"},
    FailureCase{"1e999", 1, "'1e999' is not a valid floating point value"}),
    [](const auto& i) { return qvtest::paramName(i.param.text, i.index); });

// At x = 0, ln(x) supplies minus infinity, so ln(x)-ln(x) and 0*ln(x) reach the undefined forms. A
// finite result too large for a double is an overflow, not an infinity: 0,5^(0-1024) is 2^1024,
// just beyond the largest double. At 1e-300, x^20 would be 1e-6000, which vanishes even in
// extended precision, yet the reciprocal is expected to report overflow and not a division by
// zero.
INSTANTIATE_TEST_SUITE_P(ArithmeticFaults, Fails, ::testing::Values(
    FailureCase{"1/x", 0, "Floating point division by zero"},
    FailureCase{"(0-1)/x", 0, "Floating point division by zero"},
    FailureCase{"tg(x)", 0, "Floating point division by zero"},
    FailureCase{"x/", 1, "Floating point division by zero"},  // the missing operand is 0
    FailureCase{"0/0", 1, "Invalid floating point operation"},
    FailureCase{"x/x", 0, "Invalid floating point operation"},
    FailureCase{"ln(x)-ln(x)", 0, "Invalid floating point operation"},
    FailureCase{"ln(x)+(0-ln(x))", 0, "Invalid floating point operation"},
    FailureCase{"0*ln(x)", 0, "Invalid floating point operation"},
    FailureCase{"ln(x)/ln(x)", 0, "Invalid floating point operation"},
    FailureCase{"sin(ln(x))", 0, "Invalid floating point operation"},
    FailureCase{"cos(ln(x))", 0, "Invalid floating point operation"},
    FailureCase{"ctg(ln(x))", 0, "Invalid floating point operation"},
    FailureCase{"tg(ln(x))", 0, "Invalid floating point operation"},
    FailureCase{"2^5000-2^5000", 0, "Invalid floating point operation"},
    FailureCase{"1e300*1e300", 0, "Floating point overflow"},
    FailureCase{"1e308+1e308", 0, "Floating point overflow"},
    FailureCase{"-1e308-1e308", 0, "Floating point overflow"},
    FailureCase{"1e308/0,1", 0, "Floating point overflow"},
    FailureCase{"2^1023*2", 0, "Floating point overflow"},
    // Integral powers below 4096 in magnitude: repeated multiplication.
    FailureCase{"10^309", 0, "Floating point overflow"},
    FailureCase{"x^4095", 2, "Floating point overflow"},
    FailureCase{"1e300^20", 0, "Floating point overflow"},        // beyond even the extended range
    FailureCase{"0,5^(0-1024)", 0, "Floating point overflow"},
    FailureCase{"x^(0-20)", 1e-300, "Floating point overflow"},    // the positive power vanishes
    FailureCase{"(0-10)^309", 0, "Floating point overflow"}));

// ---- reported domain cases --------------------------------------------------

struct ReportCase {
    const char* text;
    double x;
    double expected;  // NaN: not a number
    // Compared as a whole, so the number and order of the reports count; an empty list means that
    // none may come.
    std::vector<std::string> reports;
};

void PrintTo(const ReportCase& r, std::ostream* os) { *os << '"' << r.text << "\" at " << r.x; }

class Reports : public Evaluator, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(Reports, AndGoOnWithTheGivenValue) {
    const ReportCase& r = GetParam();
    ReportCatcher catcher;
    // Preset to true so that the check below proves that a reported case still counts as success
    // and clears the flag.
    NotFound = true;
    const double value = EvaluateFunction(r.text, r.x, 0.0);
    // NaN is unequal to itself, so an equality check could never accept it.
    if (std::isnan(r.expected))
        EXPECT_TRUE(std::isnan(value)) << value;
    else
        EXPECT_EQ(value, r.expected);
    EXPECT_FALSE(NotFound);
    EXPECT_EQ(catcher.reports, r.reports);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The magnitude of an integral exponent chooses the outcome of an overflow: x^4095 at 2 throws in
// the table of faults, while x^4096 at 2 is reported here and goes on with infinity. Fractional
// exponents such as 1024,5 are reported too. Results too small for a double become 0 without a
// report: 2^(0-1075) lies halfway between 0 and the smallest denormal and rounds to the even
// neighbour, 0.
INSTANTIATE_TEST_SUITE_P(Table, Reports, ::testing::Values(
    ReportCase{"ln(x)", 0, -kInf, {"log: SING error"}},
    ReportCase{"ln(x)", -1, kNaN, {"log: DOMAIN error"}},
    ReportCase{"ln(x)", 1, 0, {}},
    ReportCase{"0^0", 0, 1, {"pow: DOMAIN error"}},
    ReportCase{"x^0", 0, 1, {"pow: DOMAIN error"}},
    ReportCase{"x^(0-1)", 0, kInf, {"pow: DOMAIN error"}},
    ReportCase{"0^(0-0,5)", 0, kInf, {"pow: DOMAIN error"}},
    ReportCase{"x^0,5", -8, kNaN, {"pow: DOMAIN error"}},
    ReportCase{"2^5000", 0, kInf, {"pow: OVERFLOW error"}},
    ReportCase{"x^4096", 2, kInf, {"pow: OVERFLOW error"}},
    ReportCase{"2^1024,5", 0, kInf, {"pow: OVERFLOW error"}},
    ReportCase{"0,5^(0-5000)", 0, kInf, {"pow: OVERFLOW error"}},
    ReportCase{"(0-2)^4097", 0, kInf, {"pow: OVERFLOW error"}},
    ReportCase{"ln(x)+ln(x)", 0, -kInf, {"log: SING error", "log: SING error"}},
    // Powers in range report nothing, also beyond 4096.
    ReportCase{"0^2", 0, 0, {}},
    ReportCase{"x^4096", 1, 1, {}},
    ReportCase{"0,5^5000", 0, 0, {}},
    ReportCase{"x^4097", -1, -1, {}},
    ReportCase{"x^0,5", 4, 2, {}},
    ReportCase{"2^(0-1075)", 0, 0, {}}));

TEST_F(Evaluator, IntegralPowersAreRoundedOnce) {
    // 3^40 needs 64 bits: built in extended precision, it is rounded to the
    // nearest double only at the end.
    EXPECT_EQ(EvaluateFunction("3^40", 0, 0), static_cast<double>(12157665459056928801ULL));
    // The power 2^1074 is far beyond the largest double, so its reciprocal comes out as the
    // smallest denormal only if the positive power is held in extended precision.
    EXPECT_EQ(EvaluateFunction("2^(0-1074)", 0, 0), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(EvaluateFunction("x^(0-3)", 2, 0), 0.125);
    EXPECT_EQ(EvaluateFunction("x^3", -2, 0), -8);
    // The mirror image of 1e300^20 in the table of faults: there the huge power is the result and
    // overflows, here it is only the divisor, so the result is 0 without a fault.
    EXPECT_EQ(EvaluateFunction("1e300^(0-20)", 0, 0), 0);  // the positive power leaves even the extended range
}

// A not-a-number operand passes through without a fault; infinities from a
// reported case go on as IEEE arithmetic gives them.
struct PassCase {
    const char* text;
    double x;
    double expected;
};

void PrintTo(const PassCase& p, std::ostream* os) { *os << '"' << p.text << "\" at " << p.x; }

class PassesThrough : public Evaluator, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassesThrough, WithoutAFault) {
    const PassCase& p = GetParam();
    // Takes the reports that rows such as ln(x) at -1 cause; the list itself is not compared here.
    ReportCatcher catcher;
    const double value = EvaluateFunction(p.text, p.x, 0.0);
    if (std::isnan(p.expected))
        EXPECT_TRUE(std::isnan(value)) << value;
    else
        EXPECT_EQ(value, p.expected);
    EXPECT_FALSE(NotFound);
}

// The faults look at the operands first. Division by zero is raised for a finite dividend such as
// 1/0, but NaN/0 stays NaN and minus infinity over 0 stays minus infinity. A NaN also wins over
// the zero exponent in ln(x)^0, where the C library's pow would return 1. The row 1/ln(x) accepts
// a zero of either sign, since -0.0 equals 0.0.
INSTANTIATE_TEST_SUITE_P(Table, PassesThrough, ::testing::Values(
    PassCase{"ln(x)*0", -1, kNaN},
    PassCase{"ln(x)/0", -1, kNaN},
    PassCase{"0/ln(x)", -1, kNaN},
    PassCase{"ln(x)-ln(x)", -1, kNaN},
    PassCase{"sin(ln(x))", -1, kNaN},
    PassCase{"tg(ln(x))", -1, kNaN},
    PassCase{"ln(ln(x))", -1, kNaN},
    PassCase{"ln(x)^0", -1, kNaN},
    PassCase{"2^ln(x)", -1, kNaN},
    PassCase{"0^ln(x)", -1, kNaN},
    PassCase{"x+1", kNaN, kNaN},
    PassCase{"x/0", kNaN, kNaN},
    PassCase{"ln(x)*2", 0, -kInf},
    PassCase{"ln(x)-1e308", 0, -kInf},
    PassCase{"ln(x)/0", 0, -kInf},
    PassCase{"ln(x)^2", 0, kInf},
    PassCase{"ln(x)^3", 0, -kInf},
    PassCase{"1/ln(x)", 0, -0.0},
    PassCase{"2^(0-ln(x))", 0, kInf},
    PassCase{"0,5^(0-ln(x))", 0, 0},
    PassCase{"ln(0-ln(x))", 0, kInf},
    PassCase{"x*2", kInf, kInf},
    PassCase{"x^0,5", kInf, kInf}));

// ---- the not-found flag and independence of calls ----------------------------

TEST_F(Evaluator, NotFoundIsSetBySyntaxErrorsAndClearedBySuccess) {
    NotFound = false;
    // One opening bracket stays without a partner, which is a syntax error: the value is 0 and no
    // exception is thrown.
    EXPECT_EQ(EvaluateFunction("((x)", 1, 0), 0);
    EXPECT_TRUE(NotFound);
    EXPECT_EQ(EvaluateFunction("x", 1, 0), 1);
    EXPECT_FALSE(NotFound);
    EXPECT_EQ(EvaluateFunction(")*2", 1, 0), 0);  // a leading operator without its left neighbour
    EXPECT_TRUE(NotFound);
}

TEST_F(Evaluator, CallsWithDifferentXAreIndependent) {
    const std::string f = "10*x-x^2/10";
    EXPECT_EQ(EvaluateFunction(f, 50, 0), 250);
    EXPECT_EQ(EvaluateFunction(f, 30, 0), 210);
    EXPECT_EQ(EvaluateFunction(f, 50, 0), 250);
    // The failure in between must leave nothing behind that the next call could pick up.
    EXPECT_EQ(failureOf("1/x", 0), "Floating point division by zero");
    EXPECT_EQ(EvaluateFunction("1/x", 4, 0), 0.25);
}

// ---- the reduction against a plain model of the passes -------------------------
//
// The model walks every position of every pass over vectors, as the rounds
// are described; the evaluator must make the same reductions. A binary
// reduction looks at the operator that moved up to its position again.

enum ModelCode { kPlus = 1, kMinus, kTimes, kDivide, kPower, kOpen, kClose, kSin, kCos };

// Thrown by the model where the evaluator is expected to throw an ArithmeticError.
struct ZeroDivisor {};

// Holds the formula as operators o and operands v, with v[k] to the left of o[k] and v[k+1] to its
// right, so v always has one element more than o. An operand missing from the text is a 0 in its
// place. The caller encloses the whole formula in one extra pair of brackets, and each reduction
// removes operators and as many operands.
struct Model {
    std::vector<int> o;
    std::vector<double> v;

    // Relies on the function codes standing last in ModelCode.
    bool isFunction(std::size_t k) const { return o[k] >= kSin; }
    // True when both operands are final: no closing bracket on the left and no opening bracket or
    // function on the right. In (2)*3 the slot between ) and * still holds the placeholder 0, so
    // the product must wait until the brackets are gone.
    bool tight(std::size_t k) const {
        return k >= 1 && k + 1 < o.size() && o[k - 1] != kClose && o[k + 1] != kOpen && !isFunction(k + 1);
    }
    // Stricter than tight: a product, quotient or function on either side must be reduced first,
    // so a sum waits for everything that binds closer.
    bool additive(std::size_t k) const {
        return k >= 1 && k + 1 < o.size() && (o[k - 1] == kPlus || o[k - 1] == kMinus || o[k - 1] == kOpen) &&
               (o[k + 1] == kPlus || o[k + 1] == kMinus || o[k + 1] == kClose);
    }
    // Puts the result in the left slot and removes the operator with its right operand. For a
    // function the left slot is whatever stood before its name, which is lost.
    void reduce(std::size_t k, double value) {
        v[k] = value;
        o.erase(o.begin() + static_cast<std::ptrdiff_t>(k));
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    }
    // Operands are widened to long double for the operation and the result is rounded to double
    // after every step. Keeping extra digits between steps could change the last bit and break the
    // exact comparison.
    static double stored(long double r) { return static_cast<double>(r); }

    double run(bool& syntaxError) {
        bool changed = true;
        // A round makes four passes: products, sums, brackets, functions. For 2*(1+3) the first
        // round skips the product, adds 1+3 and drops the inner brackets; the second computes 2*4
        // and drops the outer pair, leaving 8. Every reduction shortens o, so the loop ends.
        while (changed) {
            changed = false;
            // After a reduction the next operator sits at k and is tested again, so 64/2/2/2 goes
            // from the left within one pass. The size is checked anew because o has shrunk.
            for (std::size_t k = 0; k < o.size(); ++k)
                while (k < o.size() && (o[k] == kTimes || o[k] == kDivide) && tight(k)) {
                    const long double a = v[k], b = v[k + 1];
                    if (o[k] == kDivide && b == 0) throw ZeroDivisor{};
                    reduce(k, stored(o[k] == kTimes ? a * b : a / b));
                    changed = true;
                }
            for (std::size_t k = 0; k < o.size(); ++k)
                while (k < o.size() && (o[k] == kPlus || o[k] == kMinus) && additive(k)) {
                    const long double a = v[k], b = v[k + 1];
                    reduce(k, stored(o[k] == kPlus ? a + b : a - b));
                    changed = true;
                }
            for (std::size_t k = 0; k + 1 < o.size(); ++k)
                if (o[k] == kOpen && o[k + 1] == kClose) {
                    // The inner value takes the slot before the opening bracket. That slot and the
                    // one after the closing bracket are discarded, which is why 2(3) gives 3. Of
                    // nested pairs, one level goes per round, since the pair that forms around the
                    // gap starts before k.
                    v[k] = v[k + 1];
                    o.erase(o.begin() + static_cast<std::ptrdiff_t>(k), o.begin() + static_cast<std::ptrdiff_t>(k) + 2);
                    v.erase(v.begin() + static_cast<std::ptrdiff_t>(k) + 1, v.begin() + static_cast<std::ptrdiff_t>(k) + 3);
                    changed = true;
                }
            // Comes after the product pass so that sinx*2 first becomes the sine of a finished 2x.
            // In sinsinx the outer function is not tight until the inner one is gone, and so waits
            // for the next round.
            for (std::size_t k = 0; k < o.size(); ++k)
                for (int code : {kSin, kCos})
                    if (k < o.size() && o[k] == code && tight(k)) {
                        reduce(k, code == kSin ? std::sin(v[k + 1]) : std::cos(v[k + 1]));
                        changed = true;
                    }
        }
        // A valid text loses even its outer brackets and leaves one operand; any operator still
        // there means a syntax error.
        syntaxError = !o.empty();
        return syntaxError ? 0.0 : v[0];
    }
};

TEST_F(Evaluator, ChainsOfOneLevelAreReducedFromTheLeft) {
    // From the left this is ((100-30)-10)-5 = 55; grouped from the right it would be 75.
    EXPECT_EQ(EvaluateFunction("100-x-10-5", 30, 0), 55);
    EXPECT_EQ(EvaluateFunction("x-1-1-1-1-1", 0, 0), -5);
    EXPECT_EQ(EvaluateFunction("1-2+3-4+5-6", 0, 0), -3);
    EXPECT_EQ(EvaluateFunction("64/2/2/2", 0, 0), 8);
    EXPECT_EQ(EvaluateFunction("x/2*3/4^2", 8, 0), 9);  // (((8/2)*3)/4)^2
    EXPECT_EQ(EvaluateFunction("2^2^2^2^2", 0, 0), 65536);
    // A whole chain after a function name is its argument.
    EXPECT_EQ(EvaluateFunction("sinx/2/2/2", 8, 0), std::sin(1.0));
}

TEST_F(Evaluator, ReducesLikeAPlainWalkOfEveryPosition) {
    struct Token {
        const char* text;
        int code;  // 0: operand
        double value;
    };
    const double x = 2;
    // The brackets and the minus are listed twice, so each is drawn 2 times out of 11.
    const Token operators[] = {{"+", kPlus, 0},   {"-", kMinus, 0}, {"*", kTimes, 0},
                               {"/", kDivide, 0}, {"(", kOpen, 0},  {")", kClose, 0},
                               {"sin", kSin, 0},  {"cos", kCos, 0}, {"(", kOpen, 0},
                               {")", kClose, 0},  {"-", kMinus, 0}};
    const Token operands[] = {{"x", 0, x}, {"3", 0, 3}, {"0,5", 0, 0.5}};
    constexpr unsigned kOperators = sizeof operators / sizeof operators[0];
    // The seed is fixed and mt19937 is specified exactly, so every run sees the same texts and a
    // mismatch can be repeated.
    std::mt19937 random(20240611u);
    int syntaxErrors = 0, faults = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        Model model;
        // The outer opening bracket, the slot before it and the slot for the first operand. The
        // text passed to the evaluator does not contain this pair.
        model.o.push_back(kOpen);
        model.v.push_back(0);
        model.v.push_back(0);
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            // A third of the operands are left out and stay 0, in the model as in the evaluator,
            // which also yields zero divisors. An operator always follows, so two operands never
            // run together into one word.
            if (random() % 3 != 0) {
                const Token& t = operands[random() % 3];
                text += t.text;
                model.v.back() = t.value;
            }
            const Token& t = operators[random() % kOperators];
            text += t.text;
            model.o.push_back(t.code);
            model.v.push_back(0);
        }
        if (random() % 2 == 0) {
            const Token& t = operands[random() % 3];
            text += t.text;
            model.v.back() = t.value;
        }
        model.o.push_back(kClose);
        model.v.push_back(0);

        bool syntaxError = false;
        double expected = 0;
        try {
            expected = model.run(syntaxError);
        } catch (const ZeroDivisor&) {
            ++faults;
            EXPECT_THROW(EvaluateFunction(text, x, 0), ArithmeticError) << text;
            // A fault has no value or flag to compare, so the round ends here.
            continue;
        }
        syntaxErrors += syntaxError;
        const double value = EvaluateFunction(text, x, 0);
        // Stops at the first mismatch, which would otherwise be followed by thousands of similar
        // ones.
        ASSERT_EQ(NotFound, syntaxError) << text;
        ASSERT_EQ(value, expected) << text;
    }
    // Every outcome is well represented.
    EXPECT_GT(syntaxErrors, 2000);
    // Guards the generator: if a change made almost all texts end one way, the comparison above
    // would pass while checking little.
    EXPECT_GT(faults, 500);
    EXPECT_GT(20000 - syntaxErrors - faults, 2000);
}

// ---- long and hostile texts ---------------------------------------------------

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST_F(Evaluator, LongTextsReduceCompletely) {
    EXPECT_EQ(EvaluateFunction(repeat("(", 5000) + "x" + repeat(")", 5000), 7, 0), 7);
    EXPECT_FALSE(NotFound);
    // The last plus has no right operand and adds 0. The product below needs its final 1, because
    // a missing factor would make it 0.
    EXPECT_EQ(EvaluateFunction(repeat("x+", 5000), 1, 0), 5000);
    EXPECT_EQ(EvaluateFunction(repeat("x*", 3000) + "1", 1, 0), 1);
    EXPECT_EQ(EvaluateFunction("1" + repeat("-1", 4999), 0, 0), -4998);

    double sines = 0.5;
    for (int i = 0; i < 3000; ++i) sines = std::sin(sines);
    // The innermost name is applied first, as in the loop above, so all 3000 roundings must agree.
    EXPECT_EQ(EvaluateFunction(repeat("sin", 3000) + "(x)", 0.5, 0), sines);
    EXPECT_FALSE(NotFound);

    EXPECT_EQ(EvaluateFunction(repeat("(", 5000) + "x" + repeat(")", 4999), 7, 0), 0);
    EXPECT_TRUE(NotFound);
}

// Each text must return or fail with one of the program's failures; nothing
// else may happen (the sanitizer build checks the rest).
void survives(const std::string& text) {
    // These values reach the zero divisor and the logarithm at 0, ordinary results, and the
    // logarithm of a negative number.
    for (double x : {0.0, 1.0, -1.0}) {
        try {
            const double value = EvaluateFunction(text, x, 0);
            if (NotFound) {
                // A syntax error must give 0 even here. The message shows only 40 characters, as
                // some texts have 10000.
                EXPECT_EQ(value, 0) << text.substr(0, 40);
            }
        } catch (const Failure&) {
        }
    }
}

TEST_F(Evaluator, HostileTextsNeitherCrashNorHang) {
    ReportCatcher catcher;
    const std::vector<std::string> texts = {
        "(", ")", "((", "))", ")(", "(()", "())", ")x(", "((((((x", "x))))))", "sin(", "ln)", "(", "()()()",
        "+", "-", "*", "/", "^", "+-*/^", "^^^^", "//", "--x", "sin", "cos", "tg", "ctg", "ln", "sincos",
        "ctgtg", "tgctg", "lnln", "sinsinsin", "s", "si", "c", "t", "l", "..", "(..)", "x..", "sin..", "ln.",
        repeat("(", 10000), repeat(")", 10000), repeat(")(", 5000), repeat("()", 5000),
        repeat("+", 10000), repeat("-", 10000), repeat("*", 10000), repeat("^", 10000), repeat("/", 10000),
        repeat("+-*/^()", 1500), repeat("sin", 3400), repeat("ln", 5000), repeat("tg", 5000),
        repeat("ctg", 3400), repeat("sin(", 2500), repeat("x^", 5000), repeat("(x", 5000),
        repeat("x)", 5000), repeat("1e-", 3400), repeat("2^2^", 2500), repeat("x", 10000),
        repeat(" ", 10000), repeat("0", 10000), repeat("9", 400) + "*x", "1" + repeat("0", 400),
        repeat("ln(", 2500) + "x" + repeat(")", 2500), repeat("(0-x)/", 1500) + "x",
    };
    for (const std::string& t : texts) survives(t);

    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // The constructor with a count keeps a zero byte as a real character, so b = 0 is tested
        // like the other bytes.
        survives(std::string(1, c));
        survives(std::string("x") + c + "x");
        survives(std::string("(") + c + ")" + c + "sin" + c);
        survives(repeat(std::string(1, c), 10000));
    }

    std::mt19937 random(7u);
    for (int round = 0; round < 20; ++round) {
        std::string text(10000, '\0');
        for (char& c : text) c = static_cast<char>(random() % 256);
        survives(text);
        // Purely random bytes seldom form operands; drawing from the characters of formulas
        // reaches further into the reduction.
        const char alphabet[] = "+-*/^()sincotglnxy0123456789,.e ";
        // The subtraction leaves out the terminating zero of the array.
        for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
        survives(text);
    }
}

}  // namespace

#include "expr/evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- arithmetic ----------------------------------------------------------
//
// Every reduction works on doubles, carries the operation out in extended
// precision (long double, a 64-bit significand on x86-64) and rounds the
// result to double once, when it is stored. A not-a-number operand passes
// through every operation without a fault; infinities behave as IEEE
// arithmetic says, except that the invalid cases and a finite result too
// large for a double are faults.

// Half-way between the largest double and 2^1024: an extended value of at
// least this magnitude rounds to infinity when stored as a double.
constexpr long double kOverflowEdge = 0x1.fffffffffffff8p+1023L;

double store(long double r) {
    if (std::isfinite(r) && std::fabs(r) >= kOverflowEdge) throw ArithmeticError::overflow();
    return static_cast<double>(r);
}

// The result of a + - * / on a and b: NaN out of non-NaN operands is an
// invalid operation (inf - inf, 0 * inf, inf / inf).
double checked(double a, double b, long double r) {
    if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) throw ArithmeticError::invalidOperation();
    return store(r);
}

double divide(double a, double b) {
    if (b == 0) {
        if (std::isnan(a)) return a;
        if (a == 0) throw ArithmeticError::invalidOperation();
        if (std::isfinite(a)) throw ArithmeticError::divisionByZero();
        // An infinity divided by zero is an exact infinity, no fault.
        return std::signbit(a) != std::signbit(b) ? -kInfinity : kInfinity;
    }
    return checked(a, b, static_cast<long double>(a) / b);
}

// x^n for an integral |n| < 4096 by repeated squaring in extended
// precision, rounded to double once. The extended range (about 1e4932)
// holds every intermediate whose final result could still be a double, so
// a power of a finite base that leaves the double range is the overflow
// fault; so is a negative power whose positive counterpart vanished. An
// infinite base gives an infinity (or 0 for a negative n) without a fault.
double integralPower(double a, int n) {
    unsigned m = n < 0 ? static_cast<unsigned>(-n) : static_cast<unsigned>(n);
    long double result = 1.0L;
    long double square = a;
    while (m != 0) {
        if (m & 1u) result *= square;
        m >>= 1;
        if (m != 0) square *= square;
    }
    if (n < 0) {
        if (result == 0) throw ArithmeticError::overflow();  // a is not 0 here
        result = 1.0L / result;
    }
    if (std::isinf(result) && std::isfinite(a)) throw ArithmeticError::overflow();
    return store(result);
}

// a ^ b. In this order:
//  - a not-a-number base or exponent gives not-a-number, nothing reported;
//  - a zero base with exponent 0 gives 1, with a negative exponent (also
//    minus infinity) plus infinity, each reported as a domain error;
//  - an integral exponent below 4096 in magnitude: integralPower;
//  - a negative base (also minus infinity) with a finite non-integral
//    exponent gives not-a-number, reported as a domain error;
//  - anything else is the library's power; a finite base and exponent whose
//    power leaves the double range give plus infinity, reported as an
//    overflow. With an infinite operand the library's exact IEEE result
//    stands (2^inf = inf, 0.5^inf = 0, inf^0.5 = inf) without a report.
double power(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return kNaN;
    if (a == 0 && b == 0) {
        reportMathError("pow", "DOMAIN");
        return 1.0;
    }
    if (a == 0 && b < 0) {
        reportMathError("pow", "DOMAIN");
        return kInfinity;
    }
    if (std::fabs(b) < 4096.0 && b == std::trunc(b)) return integralPower(a, static_cast<int>(b));
    if (a < 0 && std::isfinite(b) && b != std::trunc(b)) {
        reportMathError("pow", "DOMAIN");
        return kNaN;
    }
    const double r = std::pow(a, b);
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) {
        reportMathError("pow", "OVERFLOW");
        return kInfinity;
    }
    return r;
}

// The sine, cosine or tangent of an infinity is an invalid operation.
void requireFiniteAngle(double a) {
    if (std::isinf(a)) throw ArithmeticError::invalidOperation();
}

double naturalLog(double a) {
    if (a == 0) {
        reportMathError("log", "SING");
        return -kInfinity;
    }
    if (a < 0) {
        reportMathError("log", "DOMAIN");
        return kNaN;
    }
    return std::log(a);  // not-a-number and plus infinity pass through
}

// ---- operators -----------------------------------------------------------

enum Code : std::uint8_t {
    kRemoved = 0,
    kPlus, kMinus, kTimes, kDivide, kPower, kOpen, kClose,
    kSin, kCos, kCtg, kTg, kLn,
};

bool isAdditive(std::uint8_t code) { return code == kPlus || code == kMinus; }
bool isMultiplicative(std::uint8_t code) { return code == kTimes || code == kDivide || code == kPower; }
bool isFunction(std::uint8_t code) { return code >= kSin; }

double applyBinary(std::uint8_t code, double a, double b) {
    switch (code) {
    case kPlus: return checked(a, b, static_cast<long double>(a) + b);
    case kMinus: return checked(a, b, static_cast<long double>(a) - b);
    case kTimes: return checked(a, b, static_cast<long double>(a) * b);
    case kDivide: return divide(a, b);
    default: return power(a, b);
    }
}

double applyFunction(std::uint8_t code, double a) {
    switch (code) {
    case kSin: requireFiniteAngle(a); return std::sin(a);
    case kCos: requireFiniteAngle(a); return std::cos(a);
    case kCtg: requireFiniteAngle(a); return std::tan(a);                // ctg is the tangent here
    case kTg: requireFiniteAngle(a); return divide(1.0, std::tan(a));    // and tg its reciprocal
    default: return naturalLog(a);
    }
}

// ---- the operator and value sequences ---------------------------------------
//
// Node 0 is a head that holds V[0]; nodes 1..q are the operators O[0..q-1]
// in scan order, each holding the value that follows it. Reductions unlink
// nodes, so node numbers keep the left-to-right order of what remains.

struct Node {
    double value = 0.0;      // the value after this operator (the head: V[0])
    std::int32_t prev = 0;   // 0: no operator before (the head)
    std::int32_t next = 0;   // 0: no operator after
    std::uint8_t code = kRemoved;
    std::uint8_t owed = 0;   // passes that still owe this operator a full check
};

bool startsWith(std::string_view text, std::size_t p, std::string_view name) {
    return text.substr(p, name.size()) == name;
}

double readOperand(std::string_view text, double x, double y) {
    if (text.empty()) return 0.0;
    if (text == "x") return x;
    if (text == "y") return y;
    return strToFloat(text);
}

// Cuts the working text into operators and reads the operand text between
// each two of them. The text after the last operator is never read.
std::vector<Node> scan(std::string_view w, double x, double y) {
    std::vector<Node> nodes;
    nodes.reserve(w.size() + 1);
    nodes.emplace_back();
    std::size_t operandStart = 0;
    auto add = [&](Code code, std::size_t pos, std::size_t length) {
        const auto index = static_cast<std::int32_t>(nodes.size());
        if (index > 1) nodes.back().value = readOperand(w.substr(operandStart, pos - operandStart), x, y);
        nodes.back().next = index;
        Node node;
        node.code = code;
        node.prev = index - 1;
        nodes.push_back(node);
        operandStart = pos + length;
    };
    for (std::size_t p = 0; p < w.size(); ++p) {
        switch (w[p]) {
        case '+': add(kPlus, p, 1); break;
        case '-': add(kMinus, p, 1); break;
        case '*': add(kTimes, p, 1); break;
        case '/': add(kDivide, p, 1); break;
        case '^': add(kPower, p, 1); break;
        case '(': add(kOpen, p, 1); break;
        case ')': add(kClose, p, 1); break;
        default: break;
        }
        // Each name is looked for at the position the previous one left.
        if (startsWith(w, p, "sin")) { add(kSin, p, 3); p += 2; }
        if (startsWith(w, p, "cos")) { add(kCos, p, 3); p += 2; }
        if (startsWith(w, p, "ctg")) { add(kCtg, p, 3); p += 2; }
        if (startsWith(w, p, "tg")) { add(kTg, p, 2); p += 1; }
        if (startsWith(w, p, "ln")) { add(kLn, p, 2); p += 1; }
    }
    return nodes;
}

// The rounds of four passes. Whether an operator is reduced depends only on
// its own code and those of its two neighbours, so an operator that failed
// every check of a pass fails them again until a neighbour changes. Each
// pass therefore visits, in order, only the operators that it still owes a
// check: all of them at first, afterwards those beside a reduction. This
// gives exactly the reductions of walking every position of every pass,
// at a cost that follows the reductions rather than rounds times length
// (deeply nested brackets need one round per level).
class Reducer {
public:
    explicit Reducer(std::vector<Node>& nodes)
        : n_(nodes), stride_(nodes.size()), lists_(5 * nodes.size()) {
        const auto q = static_cast<std::int32_t>(nodes.size()) - 1;
        for (int pass = 0; pass < kPasses; ++pass) {
            for (std::int32_t id = 1; id <= q; ++id) lists_[pass * stride_ + id - 1] = id;
            pending_[pass] = static_cast<std::size_t>(q);
        }
        for (std::int32_t id = 1; id <= q; ++id) n_[id].owed = kAllPasses;
    }

    void run() {
        bool reduced;
        do {
            reduced = false;
            for (int pass = 0; pass < kPasses; ++pass) reduced = runPass(pass) || reduced;
        } while (reduced);
    }

private:
    static constexpr int kPasses = 4;  // multiplicative, additive, bracket, function
    static constexpr std::uint8_t kAllPasses = 0x0F;

    bool runPass(int pass) {
        std::int32_t* work = &lists_[kPasses * stride_];
        const std::size_t count = pending_[pass];
        std::copy_n(&lists_[pass * stride_], count, work);
        pending_[pass] = 0;
        const auto bit = static_cast<std::uint8_t>(1u << pass);
        for (std::size_t i = 0; i < count; ++i) n_[work[i]].owed &= static_cast<std::uint8_t>(~bit);
        std::sort(work, work + count);

        reducedInPass_ = false;
        std::int32_t handled = 0;  // the operators up to this one are done
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t id = work[i];
            if (id <= handled || n_[id].code == kRemoved) continue;
            const std::int32_t last = examine(pass, id);
            if (last == 0) break;  // nothing left at or after this position
            handled = last;
        }
        return reducedInPass_;
    }

    // Runs the checks of one position and returns the operator standing
    // there at the end (0 if the sequence ended there).
    //
    // After a binary reduction the operator that moved up to the position
    // is examined again by all checks of the pass, so that a chain of one
    // level is reduced from the left: a-b-c-d is ((a-b)-c)-d and a/b/c/d is
    // ((a/b)/c)/d. Moving on to the next position instead would pair the
    // third and fourth operands first and give (a-b)-(c-d). A function
    // reduction leaves no function at its position, and a bracket pair
    // reduced later gives the same values, so those passes move on.
    std::int32_t examine(int pass, std::int32_t k) {
        switch (pass) {
        case 0:
            while (k != 0 && isMultiplicative(n_[k].code) && tightNeighbours(k)) k = reduceOperator(k);
            break;
        case 1:
            while (k != 0 && isAdditive(n_[k].code) && additiveNeighbours(k)) k = reduceOperator(k);
            break;
        case 2:
            if (n_[k].code == kOpen && n_[k].next != 0 && n_[n_[k].next].code == kClose) k = reduceBrackets(k);
            break;
        default:
            for (std::uint8_t code : {kSin, kCos, kCtg, kTg, kLn})
                if (k != 0 && n_[k].code == code && tightNeighbours(k)) k = reduceOperator(k);
            break;
        }
        return k;
    }

    // Multiplicative operators and functions: the operator before is not a
    // closing bracket, the one after neither an opening bracket nor a
    // function name. A missing neighbour fails.
    bool tightNeighbours(std::int32_t k) const {
        const std::int32_t before = n_[k].prev, after = n_[k].next;
        return before != 0 && n_[before].code != kClose && after != 0 && n_[after].code != kOpen &&
               !isFunction(n_[after].code);
    }

    bool additiveNeighbours(std::int32_t k) const {
        const std::int32_t before = n_[k].prev, after = n_[k].next;
        if (before == 0 || after == 0) return false;
        const std::uint8_t b = n_[before].code, a = n_[after].code;
        return (b == kPlus || b == kMinus || b == kOpen) && (a == kPlus || a == kMinus || a == kClose);
    }

    // V[k] = V[k] op V[k+1] or f(V[k+1]); O[k] and V[k+1] go.
    std::int32_t reduceOperator(std::int32_t k) {
        Node& before = n_[n_[k].prev];
        const std::uint8_t code = n_[k].code;
        before.value = isFunction(code) ? applyFunction(code, n_[k].value) : applyBinary(code, before.value, n_[k].value);
        return unlink(k, k);
    }

    // "(" at k, ")" at k+1: V[k+1] takes the place of V[k]; both brackets,
    // V[k+1] and V[k+2] go.
    std::int32_t reduceBrackets(std::int32_t k) {
        n_[n_[k].prev].value = n_[k].value;
        return unlink(k, n_[k].next);
    }

    // Removes the operators first..last (adjacent) and returns the one that
    // now follows; both new neighbours owe every pass a check again.
    std::int32_t unlink(std::int32_t first, std::int32_t last) {
        const std::int32_t before = n_[first].prev, after = n_[last].next;
        n_[before].next = after;
        if (after != 0) n_[after].prev = before;
        for (std::int32_t id = first;; id = n_[id].next) {
            n_[id].code = kRemoved;
            if (id == last) break;
        }
        owe(before);
        owe(after);
        reducedInPass_ = true;
        return after;
    }

    void owe(std::int32_t id) {
        if (id == 0) return;
        for (int pass = 0; pass < kPasses; ++pass) {
            const auto bit = static_cast<std::uint8_t>(1u << pass);
            if (n_[id].owed & bit) continue;
            n_[id].owed |= bit;
            lists_[pass * stride_ + pending_[pass]++] = id;
        }
    }

    std::vector<Node>& n_;
    std::size_t stride_;
    std::vector<std::int32_t> lists_;  // four pending lists and the work list
    std::size_t pending_[kPasses] = {};
    bool reducedInPass_ = false;
};

}  // namespace

double EvaluateFunction(const std::string& text, double x, double y) {
    std::string working;
    {
        const std::string lowered = toLowerCp1251(trim(text));
        working.reserve(lowered.size() + 4);
        working += '(';
        working += lowered;
        working += ")..";  // lets every look-ahead stay inside the text
    }
    // Operators are numbered in 32 bits; no function text comes near that.
    if (working.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("function text too long");
    std::vector<Node> nodes = scan(working, x, y);
    Reducer(nodes).run();
    if (nodes[0].next == 0) {
        NotFound = false;
        return nodes[0].value;
    }
    NotFound = true;
    return 0.0;
}

}  // namespace qv

// The live check of a function text: the first place where the text is not
// what the user most likely meant, in the terms of the evaluator's own
// reading (see evaluator.cpp: the scan cuts the text into operators and
// operand texts; this file cuts it the same way and then reads the tokens
// as ordinary arithmetic, reporting where the two readings part).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include "expr/evaluator.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

enum class Kind { Plus, Minus, Times, Divide, Power, Open, Close, Function, Operand };

struct Token {
    Kind kind;
    std::size_t begin;   // 0-based in the lowered, trimmed text
    std::string_view text;  // the operator's spelling or the operand's text
};

bool startsWith(std::string_view text, std::size_t p, std::string_view name) {
    return text.substr(p, name.size()) == name;
}

// The evaluator's scan: single-character operators, then the function names
// each at the position the previous check left; every other character
// belongs to the operand texts between them.
std::vector<Token> tokenize(std::string_view t) {
    std::vector<Token> tokens;
    std::size_t operandStart = 0;
    auto add = [&](Kind kind, std::size_t p, std::size_t length) {
        if (p > operandStart) tokens.push_back({Kind::Operand, operandStart, t.substr(operandStart, p - operandStart)});
        tokens.push_back({kind, p, t.substr(p, length)});
        operandStart = p + length;
    };
    for (std::size_t p = 0; p < t.size(); ++p) {
        switch (t[p]) {
        case '+': add(Kind::Plus, p, 1); break;
        case '-': add(Kind::Minus, p, 1); break;
        case '*': add(Kind::Times, p, 1); break;
        case '/': add(Kind::Divide, p, 1); break;
        case '^': add(Kind::Power, p, 1); break;
        case '(': add(Kind::Open, p, 1); break;
        case ')': add(Kind::Close, p, 1); break;
        default: break;
        }
        if (startsWith(t, p, "sin")) { add(Kind::Function, p, 3); p += 2; }
        if (startsWith(t, p, "cos")) { add(Kind::Function, p, 3); p += 2; }
        if (startsWith(t, p, "ctg")) { add(Kind::Function, p, 3); p += 2; }
        if (startsWith(t, p, "tg")) { add(Kind::Function, p, 2); p += 1; }
        if (startsWith(t, p, "ln")) { add(Kind::Function, p, 2); p += 1; }
    }
    if (t.size() > operandStart) tokens.push_back({Kind::Operand, operandStart, t.substr(operandStart)});
    return tokens;
}

bool isAdditive(Kind k) { return k == Kind::Plus || k == Kind::Minus; }
bool isMultiplicative(Kind k) { return k == Kind::Times || k == Kind::Divide || k == Kind::Power; }
bool isOperator(Kind k) { return k != Kind::Operand; }

// CP1251 letters: Latin, and Cyrillic from 0xC0 with Ё and ё.
bool isLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) != 0 || u >= 0xC0 || u == 0xA8 || u == 0xB8;
}

// The order in which the function pass checks the names.
int functionOrder(std::string_view name) {
    if (name == "sin") return 0;
    if (name == "cos") return 1;
    if (name == "ctg") return 2;
    if (name == "tg") return 3;
    return 4;
}

std::string quoted(std::string_view s) { return "«"_cp + std::string(s) + "»"_cp; }

struct Stop {
    std::size_t at;  // 0-based in the lowered, trimmed text
    std::string message;
};

// The tokens an operation takes in, first to last (brackets aside), which
// tells how a text was grouped: in "(x)-2-1" the first minus takes in x and 2
// when read as written, but x, 2 and 1 as the evaluator groups it.
struct Span {
    std::size_t lo = SIZE_MAX;  // none: an empty operand
    std::size_t hi = 0;
    bool operator==(const Span&) const = default;
};

Span join(Span a, std::size_t token, Span b = {}) {
    Span s{token, token};
    for (const Span& p : {a, b}) {
        if (p.lo == SIZE_MAX) continue;
        s.lo = std::min(s.lo, p.lo);
        s.hi = std::max(s.hi, p.hi);
    }
    return s;
}

// The spans of the operators as the evaluator's rounds of four passes group
// them (see evaluator.cpp: the same checks of the neighbours, each pass
// walking the positions from the left and examining again an operator that
// a multiplicative or additive reduction moved into the position).
std::vector<Span> evaluatorSpans(const std::vector<Token>& tokens) {
    constexpr std::size_t kWrapper = SIZE_MAX;  // the brackets around the whole text
    struct Op {
        Kind kind;
        std::size_t token;
    };
    std::vector<Op> ops{{Kind::Open, kWrapper}};
    std::vector<Span> values{Span{}};  // V[0]
    Span pending;                      // the operand before the next operator
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Kind::Operand) {
            pending = Span{i, i};
            continue;
        }
        values.push_back(pending);
        pending = Span{};
        ops.push_back({tokens[i].kind, i});
    }
    values.push_back(pending);
    ops.push_back({Kind::Close, kWrapper});
    values.push_back(Span{});  // V[q]

    std::vector<Span> spans(tokens.size());
    auto kindAt = [&](std::size_t k) { return ops[k].kind; };
    auto tight = [&](std::size_t k) {
        return k > 0 && k + 1 < ops.size() && kindAt(k - 1) != Kind::Close && kindAt(k + 1) != Kind::Open &&
               kindAt(k + 1) != Kind::Function;
    };
    auto additive = [&](std::size_t k) {
        if (k == 0 || k + 1 >= ops.size()) return false;
        const Kind b = kindAt(k - 1), a = kindAt(k + 1);
        return (isAdditive(b) || b == Kind::Open) && (isAdditive(a) || a == Kind::Close);
    };
    // V[k] = V[k] op V[k+1] (a function drops V[k]); O[k] and V[k+1] go.
    auto reduce = [&](std::size_t k) {
        const std::size_t t = ops[k].token;
        values[k] = ops[k].kind == Kind::Function ? join(Span{}, t, values[k + 1]) : join(values[k], t, values[k + 1]);
        spans[t] = values[k];
        ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(k));
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(k + 1));
    };
    bool reduced = true;
    while (reduced) {
        reduced = false;
        for (std::size_t k = 0; k < ops.size(); ++k) {
            while (k < ops.size() && isMultiplicative(kindAt(k)) && tight(k)) {
                reduce(k);
                reduced = true;
            }
        }
        for (std::size_t k = 0; k < ops.size(); ++k) {
            while (k < ops.size() && isAdditive(kindAt(k)) && additive(k)) {
                reduce(k);
                reduced = true;
            }
        }
        for (std::size_t k = 0; k + 1 < ops.size(); ++k) {
            if (kindAt(k) != Kind::Open || kindAt(k + 1) != Kind::Close) continue;
            values[k] = values[k + 1];
            ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(k), ops.begin() + static_cast<std::ptrdiff_t>(k + 2));
            values.erase(values.begin() + static_cast<std::ptrdiff_t>(k + 1),
                         values.begin() + static_cast<std::ptrdiff_t>(k + 3));
            reduced = true;
        }
        // The five names are checked in turn at each position.
        for (std::size_t k = 0; k < ops.size(); ++k) {
            for (int name = 0; name < 5; ++name) {
                if (k < ops.size() && kindAt(k) == Kind::Function && tight(k) &&
                    functionOrder(tokens[ops[k].token].text) == name) {
                    reduce(k);
                    reduced = true;
                }
            }
        }
    }
    return spans;
}

class Reader {
public:
    explicit Reader(std::vector<Token> tokens) : tokens_(std::move(tokens)), spans_(tokens_.size()) {}

    // Reads the whole text as one expression; throws Stop at the first problem.
    void readAll() {
        expression();
        if (i_ < tokens_.size()) {
            const Token& t = tokens_[i_];
            if (t.kind == Kind::Close) fail(t.begin, "лишняя закрывающая скобка"_cp);
            fail(t.begin, "нет знака операции перед "_cp + quoted(t.text));
        }
        // Read as written, is it grouped as the evaluator groups it?
        const std::vector<Span> grouped = evaluatorSpans(tokens_);
        for (std::size_t k = 0; k < tokens_.size(); ++k) {
            const Kind kind = tokens_[k].kind;
            if (!isAdditive(kind) && !isMultiplicative(kind)) continue;
            if (grouped[k] == spans_[k]) continue;
            fail(tokens_[k].begin, quoted(tokens_[k].text) +
                                       " после скобки выполняется после действий справа от него: добавьте скобки"_cp);
        }
    }

private:
    const Token* peek(std::size_t ahead = 0) const {
        return i_ + ahead < tokens_.size() ? &tokens_[i_ + ahead] : nullptr;
    }

    [[noreturn]] static void fail(std::size_t at, std::string message) { throw Stop{at, std::move(message)}; }

    // [sign] term {(+|-) term}: a sign only at the start of an expression.
    Span expression() {
        std::size_t sign = SIZE_MAX;
        if (const Token* t = peek(); t && isAdditive(t->kind)) sign = i_++;
        Span left = term();
        if (sign != SIZE_MAX) left = spans_[sign] = join(Span{}, sign, left);
        while (const Token* t = peek()) {
            if (!isAdditive(t->kind)) break;
            const std::size_t op = i_++;
            left = spans_[op] = join(left, op, term());
        }
        return left;
    }

    Span term() {
        Span left = factor();
        while (const Token* t = peek()) {
            if (!isMultiplicative(t->kind)) break;
            const std::size_t op = i_++;
            left = spans_[op] = join(left, op, factor());
        }
        return left;
    }

    // What comes where an operand is due: a number, x or y, a bracket, a
    // function with its argument.
    Span factor() {
        const Token* t = peek();
        const Token* before = i_ > 0 ? &tokens_[i_ - 1] : nullptr;
        if (!t) fail(before->begin, "после "_cp + quoted(before->text) + " нет операнда"_cp);
        switch (t->kind) {
        case Kind::Operand: {
            const std::size_t at = i_;
            operand(*t);
            ++i_;
            nothingGlued(*t);
            return Span{at, at};
        }
        case Kind::Open:
            return bracket();
        case Kind::Function:
            return function();
        case Kind::Close:
            if (before && before->kind == Kind::Open) fail(before->begin, "пустые скобки"_cp);
            fail(t->begin, before ? "после "_cp + quoted(before->text) + " нет операнда"_cp
                                  : "лишняя закрывающая скобка"_cp);
        default:
            break;
        }
        // An operator where an operand is due.
        if (!before) fail(t->begin, "перед "_cp + quoted(t->text) + " нет операнда"_cp);
        if (before->kind == Kind::Open)
            fail(t->begin, "после "_cp + quoted(before->text) + " нет операнда перед "_cp + quoted(t->text));
        if (isMultiplicative(before->kind) && t->kind == Kind::Minus)
            fail(t->begin, "два знака подряд "_cp + quoted(std::string(before->text) + "-") +
                               ": отрицательный множитель заключите в скобки"_cp);
        fail(t->begin, "два знака подряд "_cp + quoted(std::string(before->text) + std::string(t->text)));
    }

    // "(" expression ")", and no operand, bracket or function glued after it.
    Span bracket() {
        const Token& open = tokens_[i_++];
        if (const Token* t = peek(); t && t->kind == Kind::Close) fail(open.begin, "пустые скобки"_cp);
        const Span inside = expression();
        const Token* close = peek();
        if (!close) fail(open.begin, "скобка не закрыта"_cp);
        if (close->kind != Kind::Close) fail(close->begin, "нет знака операции перед "_cp + quoted(close->text));
        ++i_;
        nothingGlued(*close);
        return inside;
    }

    // A function name and its argument: a bracket, or a bare operand (or
    // function) that no * / ^ follows, since those would fall inside it.
    Span function() {
        const std::size_t at = i_;
        const Token& name = tokens_[i_++];
        const Token* t = peek();
        if (!t || (isOperator(t->kind) && t->kind != Kind::Open && t->kind != Kind::Function))
            fail(name.begin, "у функции "_cp + quoted(name.text) + " нет аргумента"_cp);
        if (t->kind == Kind::Open) return spans_[at] = join(Span{}, at, bracket());
        const std::size_t start = i_;
        Span argument{start, start};
        if (t->kind == Kind::Function) {
            argument = function();
        } else {
            operand(*t);
            ++i_;
            nothingGlued(*t);
        }
        if (const Token* next = peek(); next && isMultiplicative(next->kind))
            fail(tokens_[start].begin, "аргумент функции "_cp + quoted(name.text) +
                                           " заключите в скобки: иначе в него входит и "_cp + quoted(next->text));
        return spans_[at] = join(Span{}, at, argument);
    }

    // After an operand or a closing bracket an operator must follow: text
    // before a bracket or a function name, and after a closing bracket, is
    // dropped by the evaluator.
    void nothingGlued(const Token& last) {
        const Token* t = peek();
        if (!t) return;
        if (t->kind == Kind::Open || t->kind == Kind::Function || t->kind == Kind::Operand)
            fail(t->begin, last.kind == Kind::Close ? "нет знака операции после "_cp + quoted(last.text)
                                                    : "нет знака операции перед "_cp + quoted(t->text));
    }

    // An operand text: x, y or a number as the evaluator reads it.
    void operand(const Token& t) {
        const std::string_view s = t.text;
        if (s == "x" || s == "y") return;
        if (tryStrToFloat(s)) {
            // "1e" reads as 1 and the sign that follows as an operator.
            const Token* next = i_ + 1 < tokens_.size() ? &tokens_[i_ + 1] : nullptr;
            if (next && isAdditive(next->kind) && s.find_last_not_of(' ') != std::string_view::npos &&
                s[s.find_last_not_of(' ')] == 'e')
                fail(t.begin + s.find_last_not_of(' '),
                     "порядок со знаком не записывается: "_cp + quoted(std::string(s) + std::string(next->text)) +
                         " читается как вычитание или сложение"_cp);
            return;
        }
        // Why it is no number: the first blank beside the variable, a name,
        // the other decimal separator, a blank inside.
        const std::size_t first = s.find_first_not_of(' ');
        if (first == std::string_view::npos) fail(t.begin, "лишний пробел"_cp);
        const std::size_t last = s.find_last_not_of(' ');
        const std::string_view core = s.substr(first, last - first + 1);
        if (core == "x" || core == "y") fail(t.begin + (first > 0 ? first - 1 : last + 1), "пробел рядом с переменной не допускается"_cp);
        for (std::size_t k = 0; k < s.size(); ++k) {
            if (!isLetter(s[k])) continue;
            std::size_t end = k;
            while (end < s.size() && isLetter(s[end])) ++end;
            const std::string_view word = s.substr(k, end - k);
            if (word == "x" || word == "y" || (word == "e" && k > 0 && std::isdigit(static_cast<unsigned char>(s[k - 1])))) {
                if (word != "e") fail(t.begin + k, "нет знака операции перед "_cp + quoted(word));
                k = end - 1;
                continue;
            }
            if (word == "х"_cp)  // the Cyrillic letter, typed in the Russian layout
                fail(t.begin + k, "«х» набрана русской буквой: переменная - латинская x"_cp);
            fail(t.begin + k, "неизвестное имя "_cp + quoted(word) +
                                  " (известны x, sin, cos, tg, ctg, ln)"_cp);
        }
        const char other = decimalSeparator() == ',' ? '.' : ',';
        if (const std::size_t dot = s.find(other); dot != std::string_view::npos)
            fail(t.begin + dot, "дробная часть отделяется знаком "_cp + quoted(std::string(1, decimalSeparator())));
        if (const std::size_t blank = core.find(' '); blank != std::string_view::npos)
            fail(t.begin + first + blank, "лишний пробел внутри числа"_cp);
        fail(t.begin + first, quoted(core) + " не является числом"_cp);
    }

    std::vector<Token> tokens_;
    std::vector<Span> spans_;  // of the operators, as written
    std::size_t i_ = 0;
};

}  // namespace

std::optional<FunctionProblem> DiagnoseFunction(const std::string& text) {
    std::size_t lead = 0;
    while (lead < text.size() && static_cast<unsigned char>(text[lead]) <= 32) ++lead;
    const std::string t = toLowerCp1251(trim(text));
    // A text longer than any function written by hand (a pasted file) is
    // not checked: the reading recurses per bracket and the grouping costs
    // the square of the operators.
    if (t.empty() || t.size() > kLongestCheckedFunction) return std::nullopt;
    try {
        Reader(tokenize(t)).readAll();
    } catch (const Stop& stop) {
        return FunctionProblem{lead + stop.at + 1, stop.message};
    }
    return std::nullopt;
}

}  // namespace qv

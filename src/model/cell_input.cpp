// Reading a pasted or imported cell as an alternative's value on one
// criterion: numbers in either notation, nominal values in any letter case.
#include "model/cell_input.h"

#include <vector>

#include "model/layout.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

constexpr char kNoBreakSpace = '\xA0';  // CP1251

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == kNoBreakSpace; }
bool isMark(char c) { return c == '.' || c == ','; }

// Trimmed as the core trims, and of no-break spaces too (a spreadsheet pads
// with them).
std::string_view trimmedCell(std::string_view text) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32 || c == kNoBreakSpace; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::string first45(const Node* node) { return leftChars(node->text(), layout::kNameWidth); }

enum class Form { NotNumber, Ambiguous, OutOfRange, Number };

struct NumberReading {
    Form form = Form::NotNumber;
    double value = 0.0;
    double otherValue = 0.0;  // the second reading of an ambiguous text
};

// Whether digit groups read as thousands: the first of one to three digits
// (not starting with 0), every further one of exactly three.
bool thousandsGroups(const std::vector<std::string_view>& groups, std::size_t count) {
    if (count < 2) return false;
    if (groups[0].empty() || groups[0].size() > 3 || groups[0][0] == '0') return false;
    for (std::size_t k = 1; k < count; ++k)
        if (groups[k].size() != 3) return false;
    return true;
}

// The number in the user's notation, read by the core's own reader.
NumberReading fromParts(bool negative, const std::string& whole, const std::string& fraction, bool hasFraction,
                        std::string_view exponent) {
    std::string text = negative ? "-" : "";
    text += whole;
    if (hasFraction) {
        text += decimalSeparator();
        text += fraction;
    }
    text += exponent;
    NumberReading reading;
    if (const auto value = tryStrToFloat(text)) {
        reading.form = Form::Number;
        reading.value = *value;
    } else {
        reading.form = Form::OutOfRange;  // the form is right: the magnitude is not
    }
    return reading;
}

std::string joined(const std::vector<std::string_view>& groups, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t k = from; k < to; ++k) out += groups[k];
    return out;
}

NumberReading readNumber(std::string_view text) {
    NumberReading reading;
    if (text.empty()) return reading;
    // The user's own notation is read exactly as the value field reads it.
    if (const auto value = tryStrToFloat(text)) {
        reading.form = Form::Number;
        reading.value = *value;
        return reading;
    }
    std::size_t i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    // The exponent: E or e, an optional sign, at least one digit.
    std::size_t end = text.size();
    std::string_view exponent;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] != 'e' && text[k] != 'E') continue;
        std::size_t d = k + 1;
        if (d < text.size() && (text[d] == '+' || text[d] == '-')) ++d;
        if (d == text.size()) return reading;
        for (std::size_t q = d; q < text.size(); ++q)
            if (!isDigit(text[q])) return reading;
        exponent = text.substr(k);
        end = k;
        break;
    }
    // The mantissa as digit groups and the separators between them.
    std::vector<std::string_view> groups;
    std::vector<char> separators;  // ' ' for every blank kind, '.' or ','
    std::size_t k = i;
    bool leading = false, trailing = false;
    while (k < end) {
        if (isDigit(text[k])) {
            const std::size_t start = k;
            while (k < end && isDigit(text[k])) ++k;
            groups.push_back(text.substr(start, k - start));
            continue;
        }
        const char c = text[k];
        if (!isBlank(c) && !isMark(c)) return reading;
        if (groups.empty()) {
            if (leading || !isMark(c)) return reading;
            leading = true;  // ".5"
            groups.push_back({});
        } else if (separators.size() == groups.size()) {
            return reading;  // two separators in a row
        }
        separators.push_back(isBlank(c) ? ' ' : c);
        ++k;
    }
    if (groups.empty()) return reading;
    if (separators.size() == groups.size()) {
        trailing = true;  // "5."
        groups.push_back({});
    }
    std::string digits = joined(groups, 0, groups.size());
    if (digits.empty()) return reading;
    if (separators.empty()) return fromParts(negative, digits, {}, false, exponent);

    const char last = separators.back();
    std::size_t blanks = 0, points = 0, commas = 0;
    for (char s : separators) (s == ' ' ? blanks : s == '.' ? points : commas)++;

    if ((leading || trailing) && separators.size() != 1) return reading;
    if (last == ' ') {
        // "1 200", "12 345 678": blanks only, between thousands.
        if (points + commas > 0 || !exponent.empty() || !thousandsGroups(groups, groups.size())) return reading;
        return fromParts(negative, digits, {}, false, {});
    }
    // The last separator is a mark.
    const std::size_t beforeLast = separators.size() - 1;
    std::size_t sameAsLast = 0;
    for (std::size_t s = 0; s < beforeLast; ++s) sameAsLast += separators[s] == last ? 1 : 0;
    if (beforeLast == 0) {
        // One mark: the decimal mark, unless it could as well part thousands.
        const std::string whole(groups[0]), fraction(groups[1]);
        NumberReading decimal = fromParts(negative, whole, fraction, true, exponent);
        if (last != decimalSeparator() && exponent.empty() && fraction.size() == 3 && !whole.empty() &&
            whole.size() <= 3 && whole[0] != '0' && decimal.form == Form::Number) {
            const NumberReading thousands = fromParts(negative, whole + fraction, {}, false, {});
            decimal.form = Form::Ambiguous;
            decimal.otherValue = thousands.value;
        }
        return decimal;
    }
    if (!exponent.empty()) return reading;  // thousands with an exponent: no spreadsheet writes that
    if (sameAsLast == beforeLast) {
        // "1.200.300": one mark repeated parts thousands; no decimal part.
        if (!thousandsGroups(groups, groups.size())) return reading;
        return fromParts(negative, digits, {}, false, {});
    }
    // Thousands parted by one kind (blanks, or the other mark), then the decimal mark.
    if (sameAsLast != 0) return reading;
    const char parting = separators[0];
    for (std::size_t s = 0; s < beforeLast; ++s)
        if (separators[s] != parting) return reading;
    if (!thousandsGroups(groups, groups.size() - 1)) return reading;
    return fromParts(negative, joined(groups, 0, groups.size() - 1), std::string(groups.back()), true, {});
}

CellReading readNominal(const Node& criterion, std::string_view text) {
    const std::string wanted = toLowerCp1251(text);
    for (std::size_t k = 0; k < criterion.childCount(); ++k)
        if (toLowerCp1251(trim(first45(criterion.child(k)))) == wanted) return CellReading::accept(first45(criterion.child(k)));
    // A number matches the one value whose name is the same number.
    const NumberReading number = readNumber(text);
    if (number.form == Form::Number) {
        const Node* match = nullptr;
        std::size_t matches = 0;
        for (std::size_t k = 0; k < criterion.childCount(); ++k) {
            const NumberReading named = readNumber(trimmedCell(first45(criterion.child(k))));
            if (named.form == Form::Number && named.value == number.value) {
                match = criterion.child(k);
                ++matches;
            }
        }
        if (matches == 1) return CellReading::accept(first45(match));
    }
    constexpr std::size_t kListed = 10;
    const std::size_t n = criterion.childCount();
    std::string reason = "не является значением критерия (значения: "_cp;
    for (std::size_t k = 0; k < n && k < kListed; ++k) reason += (k ? ", " : "") + trim(first45(criterion.child(k)));
    if (n > kListed) reason += ", …"_cp;
    return CellReading::refuse(reason + ")");
}

}  // namespace

std::optional<double> readAnyNotation(std::string_view text) {
    const NumberReading reading = readNumber(trimmedCell(text));
    if (reading.form != Form::Number) return std::nullopt;
    return reading.value;
}

CellReading readCell(const Node& criterion, std::string_view text) {
    const std::string_view cell = trimmedCell(text);
    if (cell.empty()) return CellReading::accept({});
    if (criterion.childCount() > 0) return readNominal(criterion, cell);
    const NumberReading number = readNumber(cell);
    switch (number.form) {
    case Form::Number:
        return CellReading::accept(floatToStr(number.value));
    case Form::Ambiguous:
        return CellReading::refuse("запись числа неоднозначна: "_cp + floatToStr(number.otherValue) + " или "_cp +
                                   floatToStr(number.value));
    case Form::OutOfRange:
        return CellReading::refuse("число слишком велико по модулю"_cp);
    case Form::NotNumber:
        break;
    }
    return CellReading::refuse("не является числом"_cp);
}

CellReading readCell(const Tree& criteria, std::size_t index, std::string_view text) {
    if (index >= criteria.rootCount()) return CellReading::refuse("нет такого критерия"_cp);
    return readCell(*criteria.root(index), text);
}

const Node* typedNominalValue(const Node& criterion, std::string_view typed) {
    const std::size_t n = criterion.childCount();
    for (std::size_t k = 0; k < n; ++k)
        if (first45(criterion.child(k)) == typed) return criterion.child(k);
    const std::string wanted = toLowerCp1251(trim(typed));
    if (wanted.empty()) return nullptr;
    const Node* startsSo = nullptr;
    std::size_t starting = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::string name = toLowerCp1251(trim(first45(criterion.child(k))));
        if (name == wanted) return criterion.child(k);
        if (name.compare(0, wanted.size(), wanted) == 0) {
            startsSo = criterion.child(k);
            ++starting;
        }
    }
    return starting == 1 ? startsSo : nullptr;
}

std::string noSuchValueMessage(std::string_view typed, const Node& criterion) {
    constexpr std::size_t kListed = 10;
    const std::size_t n = criterion.childCount();
    std::string text = "'" + std::string(typed) + "' не является значением критерия «"_cp + trim(first45(&criterion)) + "».\n"_cp;
    text += n <= kListed ? "Значения критерия:"_cp
                         : "Первые "_cp + intToStr(static_cast<int>(kListed)) + " из "_cp + intToStr(static_cast<int>(n)) +
                               " значений критерия:"_cp;
    for (std::size_t k = 0; k < n && k < kListed; ++k) text += "\n" + trim(first45(criterion.child(k)));
    if (n > kListed) text += "\n…"_cp;
    return text;
}

}  // namespace qv

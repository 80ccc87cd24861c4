/*
 * Converts numbers to and from text; for doubles it goes through a C-notation string, so that
 * std::from_chars and std::to_chars do the rounding and only the separator has to be swapped. The
 * try functions check the whole text and return nothing on failure, which the strTo functions turn
 * into a ConversionError. Every double is written by generalText. The table functions lengthen a
 * text until it differs from its neighbours' and, if six digits do not suffice, read it back to
 * see whether it is exact. Both directions use g_separator, so it must not change between writing
 * a text and reading it.
 */
#include "runtime/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "runtime/failures.h"

namespace qv {
namespace {

char g_separator = ',';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// For a canonical number text that from_chars found out of range: whether
// its magnitude is below 1 (underflow) rather than above (overflow).
bool isTinyMagnitude(const std::string& canon) {
    // Counts up for integer digits and down for zeros after the point: "123" gives 3, "0.001"
    // gives -2.
    long long position = 0;  // power of ten of the first non-zero digit, + 1
    bool seenNonZero = false, afterPoint = false;
    std::size_t k = canon[0] == '-' ? 1 : 0;
    for (; k < canon.size() && canon[k] != 'e'; ++k) {
        if (canon[k] == '.') { afterPoint = true; continue; }
        if (!seenNonZero) {
            if (canon[k] != '0') { seenNonZero = true; if (!afterPoint) ++position; }
            else if (afterPoint) --position;
        } else if (!afterPoint) {
            ++position;
        }
    }
    long long exponent = 0;
    bool negative = false;
    if (k < canon.size()) {
        ++k;
        if (k < canon.size() && canon[k] == '-') { negative = true; ++k; }
        // The cap stops the growth near ten digits, so an exponent of any length cannot overflow
        // the sum below.
        for (; k < canon.size(); ++k)
            if (exponent < 1000000000LL) exponent = exponent * 10 + (canon[k] - '0');
    }
    // An out-of-range value lies far from 1 on either side, so the sign decides: "1e-400" gives 1
    // - 400 = -399, "1e400" gives 401.
    return position + (negative ? -exponent : exponent) < 0;
}

}  // namespace

char decimalSeparator() { return g_separator; }
void setDecimalSeparator(char separator) { g_separator = separator; }

std::optional<std::int32_t> tryStrToInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // An empty text or a lone sign has no digits.
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // The limit is one above the largest int32 so that "-2147483648" gets through; checking at
        // each digit also keeps a long text from overflowing value.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    // Refuses 2147483648 without a minus sign, which the loop let pass.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t strToInt(std::string_view text) {
    if (auto v = tryStrToInt(text)) return *v;
    throw ConversionError::integer(std::string(text));
}

std::optional<double> tryStrToFloat(std::string_view text) {
    // Validate the exact form and build a canonical C-notation copy for
    // std::from_chars, which is locale-free and correctly rounded.
    std::size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    std::string canon;
    canon.reserve(n - i + 8);
    // A plus sign is dropped because from_chars does not accept one.
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') canon += '-';
        ++i;
    }
    std::size_t mantissaDigits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++mantissaDigits) canon += text[i];
    if (i < n && text[i] == g_separator) {
        canon += '.';
        for (++i; i < n && isDigit(text[i]); ++i, ++mantissaDigits) canon += text[i];
    }
    // Digits may stand on either side of the separator, so ",5" and "5," are numbers while ","
    // alone is not.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        // The exponent is gathered apart and joined only when it has digits, since a bare "e"
        // would leave from_chars short of the end.
        std::string exponent = "e";
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') exponent += '-';
            ++i;
        }
        std::size_t expDigits = 0;
        for (; i < n && isDigit(text[i]); ++i, ++expDigits) exponent += text[i];
        if (expDigits > 0) canon += exponent;  // "1e" reads as 1
    }
    // Whatever is left over makes the text invalid, such as "1.5" while the separator is a comma.
    if (i != n) return std::nullopt;

    double value = 0.0;
    const char* first = canon.data();
    const char* last = canon.data() + canon.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars refuses a value that rounds to zero as well as one
        // beyond the range: only the first is a number (a signed zero).
        if (!isTinyMagnitude(canon)) return std::nullopt;
        // An underflow keeps its sign: "-1e-400" gives negative zero.
        return canon[0] == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || ptr != last) return std::nullopt;
    if (std::isinf(value)) return std::nullopt;
    return value;
}

double strToFloat(std::string_view text) {
    if (auto v = tryStrToFloat(text)) return *v;
    throw ConversionError::real(std::string(text));
}

std::string intToStr(long long value) {
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, ptr);
}

namespace {

// General format with at most `significant` (1..17) significant digits:
// positional from 1E-4 to below 1E15, otherwise "d,ddE±x".
std::string generalText(double value, int significant) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    // Zero has no leading digit to place, so it is settled before the digits are taken apart.
    if (value == 0.0) return "0";  // also negative zero
    char buf[64];
    // The precision counts digits after the point, hence one less than the significant digits.
    // Rounding happens here, so the exponent read below already fits the rounded value: 9.96 at
    // two digits is "1.0e+01", not an exponent of 0.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
    (void)ec;
    std::string sci(buf, ptr);
    const bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    const auto ePos = sci.find('e');
    int exponent = 0;
    // from_chars takes a minus but no plus, so a plus is skipped together with the 'e'.
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    // The digits without point and trailing zeros: "1.50e+03" leaves "15", and at least one digit
    // stays.
    std::string digits;
    for (std::size_t k = 0; k < ePos; ++k)
        if (sci[k] != '.') digits += sci[k];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out += '0';
            out += g_separator;
            // 1.2E-4 has exponent -4, so three zeros follow the separator: "0,00012".
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const auto intDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits;
                // Puts back zeros that belong to the integer part: 1500 has digits "15" and four
                // integer places, so two are added.
                out.append(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits);
                out += g_separator;
                // 12.5 has digits "125" and two integer places, which gives "12,5".
                out += digits.substr(intDigits);
            }
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += g_separator;
            out += digits.substr(1);
        }
        out += 'E';
        // A positive exponent gets no plus sign and no padding: 1.5e20 becomes "1,5E20".
        out += intToStr(exponent);
    }
    return out;
}

}  // namespace

std::string floatToStr(double value) {
    // 15 significant digits.
    return generalText(value, 15);
}

std::string floatToStrDigits(double value, int significant) {
    return generalText(value, significant < 1 ? 1 : significant > 17 ? 17 : significant);
}

ReadableNumber readableNumber(double value, const std::vector<double>& neighbours, int minimumDigits) {
    ReadableNumber result;
    const int first = minimumDigits < 1 ? 1 : minimumDigits > kReadableDigits ? kReadableDigits : minimumDigits;
    // INF and NAN have no digits to vary, so the neighbours are not looked at.
    if (!std::isfinite(value)) {
        result.text = floatToStr(value);
        return result;
    }
    // Each neighbour is written with the same number of digits: 0.12 beside 0.14 reads "0,1" for
    // both at one digit, so two digits are tried and "0,12" is returned.
    for (int digits = first; digits <= kReadableDigits; ++digits) {
        result.text = generalText(value, digits);
        bool apart = true;
        for (const double other : neighbours)
            if (other != value && generalText(other, digits) == result.text) apart = false;
        if (apart) return result;
    }
    // Six digits cannot tell a neighbour from this value: the text stands
    // for both, and says so unless it is this value exactly.
    const std::optional<double> back = tryStrToFloat(result.text);
    // Reading the text back tells whether the digits lost anything; the flag stays false when they
    // hold the value exactly.
    result.approximate = !back || *back != value;
    return result;
}

std::vector<ReadableNumber> readableColumn(const std::vector<double>& values, int minimumDigits) {
    std::vector<ReadableNumber> texts;
    texts.reserve(values.size());
    std::vector<double> neighbours;
    for (std::size_t k = 0; k < values.size(); ++k) {
        neighbours.clear();
        // The first and last rows have one neighbour, and a single row has none and so keeps the
        // minimum digits.
        if (k > 0) neighbours.push_back(values[k - 1]);
        if (k + 1 < values.size()) neighbours.push_back(values[k + 1]);
        texts.push_back(readableNumber(values[k], neighbours, minimumDigits));
    }
    return texts;
}

}  // namespace qv

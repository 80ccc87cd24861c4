// Number <-> text in the program's notation: the user's regional decimal
// separator, held in one setting read at start-up (tests set it directly).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

char decimalSeparator();
void setDecimalSeparator(char separator);

// Integer: optional sign and decimal digits, 32-bit range.
// Throws ConversionError::integer otherwise.
std::int32_t strToInt(std::string_view text);
std::optional<std::int32_t> tryStrToInt(std::string_view text);

// Real: optional blanks, optional sign, digits, optionally the separator and
// digits, optionally E/e with an optional sign and digits (which may be
// missing), optional blanks; at least one mantissa digit. Correctly rounded;
// a magnitude beyond the double range fails, one below it gives 0 or a
// subnormal. Throws ConversionError::real otherwise.
double strToFloat(std::string_view text);
std::optional<double> tryStrToFloat(std::string_view text);

std::string intToStr(long long value);

// General format with at most 15 significant digits ("1", "0,5", "1,5E-5").
std::string floatToStr(double value);

// The same general format with at most `significant` (1..17) significant digits.
std::string floatToStrDigits(double value, int significant);

// A number for people to read in a table: the fewest significant digits,
// from `minimumDigits` up to kReadableDigits, whose text differs from the
// texts of each of `neighbours` (values equal to this one aside) at the
// same digits, in the general format with the user's separator ("0,08" for
// 0,0800000000000001). When even kReadableDigits cannot tell a neighbour
// apart, the text has kReadableDigits digits and `approximate` says whether
// it stands for another value than this one (shown as "≈0,2" for
// 0,19999999999999812 beside 0,19999999999999815). The exact double is
// floatToStr's or, where that is not exact, the shortest exact text.
constexpr int kReadableDigits = 6;
struct ReadableNumber {
    std::string text;
    bool approximate = false;
};
ReadableNumber readableNumber(double value, const std::vector<double>& neighbours, int minimumDigits = 1);

// Every value of a column, the rows before and after as neighbours.
std::vector<ReadableNumber> readableColumn(const std::vector<double>& values, int minimumDigits = 1);

}  // namespace qv

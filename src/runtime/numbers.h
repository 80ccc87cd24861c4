// Number <-> text in the program's notation: the user's regional decimal
// separator, held in one setting read at start-up (tests set it directly).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace qv

/*
 * Checks the conversions between text and numbers in both directions, then the error box text and
 * the shortened numbers meant for people. The decimal separator is global state in the number
 * routines, so tests that depend on it set it through a scope object first. Case tables are
 * written with a comma, and withSeparator adapts the text to the separator under test, which lets
 * one table serve both. The exact conversions are held to 15 significant digits, while the
 * readable ones depend on the values shown beside them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/failures.h"
#include "runtime/numbers.h"
#include "param_name.h"

using namespace qv;

namespace {

class SeparatorScope {
public:
    // The destructor puts the comma back even when a failed ASSERT leaves the test early, so the
    // next test does not inherit a point.
    explicit SeparatorScope(char c) { setDecimalSeparator(c); }
    ~SeparatorScope() { setDecimalSeparator(','); }
};

struct RealCase {
    const char* text;  // written with ',' as the separator
    double value;
};

class RealConversion : public ::testing::TestWithParam<std::tuple<RealCase, char>> {};

// Takes the text by value and replaces commas only: "1,5E-5" becomes "1.5E-5" under a point and
// stays unchanged under a comma.
std::string withSeparator(std::string s, char sep) {
    for (char& c : s)
        if (c == ',') c = sep;
    return s;
}

}  // namespace

TEST_P(RealConversion, ReadsTheAllowedForms) {
    const auto& [c, sep] = GetParam();
    SeparatorScope scope(sep);
    const auto v = tryStrToFloat(withSeparator(c.text, sep));
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
    // -0.0 == 0.0 is true, so the equality above cannot tell a lost sign in "-0" or "-1e-400".
    EXPECT_EQ(std::signbit(*v), std::signbit(c.value)) << c.text;
}

// An exponent mark without digits counts as no exponent, so "1e" and "1E+" give 1. Values too
// small for a double become a zero that keeps its sign, but 4e-320 is still a subnormal and must
// survive. A zero mantissa stays zero however large the exponent, so it must not be taken for an
// overflow.
INSTANTIATE_TEST_SUITE_P(
    BothSeparators, RealConversion,
    ::testing::Combine(
        ::testing::Values(RealCase{"0", 0.0}, RealCase{"2,5", 2.5}, RealCase{",5", 0.5}, RealCase{"5,", 5.0},
                          RealCase{"  -3,25  ", -3.25}, RealCase{"+7", 7.0}, RealCase{"1e", 1.0},
                          RealCase{"1E+", 1.0}, RealCase{"1e2", 100.0}, RealCase{"1,5E-5", 1.5e-5},
                          RealCase{"0,1", 0.1}, RealCase{"-0", -0.0}, RealCase{"1e-400", 0.0},
                          RealCase{"-1e-400", -0.0}, RealCase{"4e-320", 4e-320},
                          RealCase{"1,7976931348623157e308", 1.7976931348623157e308},
                          RealCase{"0e999999999999999999", 0.0},
                          RealCase{"1e-99999999999999999999", 0.0}),
        ::testing::Values(',', '.')),
    [](const auto& i) { return qvtest::separatorName(std::get<1>(i.param)) + "_" + qvtest::paramName(std::get<0>(i.param).text, i.index); });

TEST(RealConversionFailures, RefusesEverythingElseWithItsMessage) {
    SeparatorScope scope(',');
    // Overflow is refused, unlike underflow. Blanks around a number are allowed but tabs are not,
    // and neither is a blank between sign and digits. "1.5" fails because the separator is a comma
    // here.
    for (const char* text : {"", " ", ",", "e5", "-", "+,", "1,2,3", "1.5", "1e5e", "x", "1 2", "- 1", "1e400",
                             "-1e400", "1e99999999999999999999", "\t1", "1\t", "inf", "nan", "0x10"}) {
        EXPECT_FALSE(tryStrToFloat(text).has_value()) << text;
        try {
            strToFloat(text);
            // Reached only if nothing was thrown. Without it a wrongly accepted text would pass
            // this part unnoticed.
            ADD_FAILURE() << "no failure for '" << text << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid floating point value");
        }
    }
}

TEST(IntegerConversion, DecimalWithSignIn32Bits) {
    EXPECT_EQ(strToInt("0"), 0);
    EXPECT_EQ(strToInt("100"), 100);
    EXPECT_EQ(strToInt("-5"), -5);
    EXPECT_EQ(strToInt("+5"), 5);
    EXPECT_EQ(strToInt("007"), 7);
    EXPECT_EQ(strToInt("2147483647"), 2147483647);
    EXPECT_EQ(strToInt("-2147483648"), std::numeric_limits<std::int32_t>::min());
    // Stricter than the real conversion: blanks at either end are refused too. The two numbers
    // just past the 32-bit range must fail rather than wrap around.
    for (const char* text : {"", "-", "+", "2147483648", "-2147483649", "99999999999999999999", "1,0", "1e2", " 5",
                             "5 ", "$10", "abc"}) {
        EXPECT_FALSE(tryStrToInt(text).has_value()) << text;
        try {
            strToInt(text);
            ADD_FAILURE() << text;
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

struct FormatCase {
    double value;
    const char* text;  // with ',' as the separator
};

class RealFormatting : public ::testing::TestWithParam<std::tuple<FormatCase, char>> {};

TEST_P(RealFormatting, GeneralFormatWith15Digits) {
    const auto& [c, sep] = GetParam();
    SeparatorScope scope(sep);
    EXPECT_EQ(floatToStr(c.value), withSeparator(c.text, sep));
}

// 1e14 has 15 digits and is written out, while 1e15 would need 16 and switches to an exponent. On
// the small side 0.0001 is still plain and 1e-5 is not. Rounding to 15 digits turns 0.1 + 0.2,
// stored as 0.30000000000000004, into "0,3", and the sign of a negative zero is dropped.
INSTANTIATE_TEST_SUITE_P(
    BothSeparators, RealFormatting,
    ::testing::Combine(
        ::testing::Values(FormatCase{1.0, "1"}, FormatCase{0.5, "0,5"}, FormatCase{-0.0, "0"}, FormatCase{0.0, "0"},
                          FormatCase{1.5e-5, "1,5E-5"}, FormatCase{1e-5, "1E-5"}, FormatCase{0.0001, "0,0001"},
                          FormatCase{1e15, "1E15"}, FormatCase{1e14, "100000000000000"},
                          FormatCase{123456789012345.0, "123456789012345"},
                          FormatCase{1234567890123456.0, "1,23456789012346E15"},
                          FormatCase{std::nextafter(1.0, 0.0), "1"}, FormatCase{0.1 + 0.2, "0,3"},
                          FormatCase{-2.5, "-2,5"}, FormatCase{1.0 / 3.0, "0,333333333333333"},
                          FormatCase{2.0 / 3.0, "0,666666666666667"}, FormatCase{1e-300, "1E-300"},
                          FormatCase{-1.25e100, "-1,25E100"}, FormatCase{5e-324, "4,94065645841247E-324"}),
        ::testing::Values(',', '.')),
    [](const auto& i) { return qvtest::separatorName(std::get<1>(i.param)) + "_" + qvtest::paramName(std::get<0>(i.param).text, i.index); });

TEST(RealFormatting, NonFiniteValuesHaveNames) {
    EXPECT_EQ(floatToStr(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(floatToStr(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(floatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(RealFormatting, RoundTripsThroughText) {
    for (char sep : {',', '.'}) {
        SeparatorScope scope(sep);
        // These have few enough decimal digits to survive 15-digit text exactly. A value such as
        // 1.0 / 3.0 would not come back equal.
        for (double v : {0.1, 2.5, -7.75, 1e-5, 123456.789, 1e20, 3.0e-7, 99.99}) {
            EXPECT_EQ(strToFloat(floatToStr(v)), v) << floatToStr(v);
        }
    }
}

// The choice follows character codes, not grammar: '?' is 0x3F, above '.' at 0x2E, so it still
// gets a full stop, while '-' is 0x2D and gets none. An empty text stays empty.
TEST(ErrorBoxText, AppendsAFullStopAfterLettersButNotAfterPunctuation) {
    EXPECT_EQ(errorBoxText("Floating point overflow"), "Floating point overflow.");
    EXPECT_EQ(errorBoxText("'x' is not a valid integer value"), "'x' is not a valid integer value.");
    EXPECT_EQ(errorBoxText("Done."), "Done.");
    EXPECT_EQ(errorBoxText("Why?"), "Why?.");  // '?' comes after '.'
    EXPECT_EQ(errorBoxText("a-"), "a-");       // '-' comes before '.'
    EXPECT_EQ(errorBoxText(""), "");
}

// ---- numbers for people -------------------------------------------------------

struct ReadableCase {
    const char* name;
    double value;
    // The values shown beside this one. One equal to the value itself does not ask for more
    // digits.
    std::vector<double> neighbours;
    const char* text;  // with ',' as the separator
    // Set when the text alone cannot separate the value from a neighbour. Plain rounding does not
    // set it: 0.3471 shown as "0,347" is not approximate.
    bool approximate;
};

class ReadableNumbers : public ::testing::TestWithParam<std::tuple<ReadableCase, char>> {};

TEST_P(ReadableNumbers, FewestDigitsThatTellTheNeighboursApart) {
    const auto& [c, sep] = GetParam();
    SeparatorScope scope(sep);
    const ReadableNumber r = readableNumber(c.value, c.neighbours);
    EXPECT_EQ(r.text, withSeparator(c.text, sep));
    EXPECT_EQ(r.approximate, c.approximate);
    // Told apart: no neighbour shows the same text, the mark included.
    auto shown = [](const ReadableNumber& n) { return (n.approximate ? "~" : "") + n.text; };
    // Approximate values are left out because two of them may share a text, as the column test
    // below shows. The neighbour is formatted against this value in turn, so 0.5523 has to differ
    // from the "0,55" shown for 0.55.
    if (!r.approximate)
        for (const double other : c.neighbours)
            if (other != c.value) EXPECT_NE(shown(readableNumber(other, {c.value})), shown(r)) << other;
}

// 0.3471 and 0.3478 both round to 0,35 at two digits, so three are needed: 0,347 against 0,348.
// Without neighbours one digit is enough, as for 0,08. 0.5 beside the next double is exact as
// written and needs no mark, but a value one step above 5.76e-20 does.
INSTANTIATE_TEST_SUITE_P(
    BothSeparators, ReadableNumbers,
    ::testing::Combine(
        ::testing::Values(
            ReadableCase{"LeadWithRoundingNoise", 0.0800000000000001, {}, "0,08", false},
            ReadableCase{"BoundBesideTheNextDouble", 0.19999999999999812, {0.19999999999999815}, "0,2", true},
            ReadableCase{"ExactBesideTheNextDouble", 0.5, {std::nextafter(0.5, 1.0)}, "0,5", false},
            ReadableCase{"TwoDigitsApart", 0.55, {0.5523, 0.6}, "0,55", false},
            ReadableCase{"ThreeDigitsApart", 0.3471, {0.3478}, "0,347", false},
            ReadableCase{"EqualNeighbourIgnored", 0.26, {0.26}, "0,3", false},
            ReadableCase{"TinyBound", std::nextafter(5.76e-20, 1.0), {5.76e-20, 1.1e-19}, "5,76E-20", true},
            ReadableCase{"TinyApart", 5.5e-17, {5.6e-17}, "5,5E-17", false},
            ReadableCase{"One", 1.0, {0.99}, "1", false},
            ReadableCase{"Negative", -0.123456789, {}, "-0,1", false},
            ReadableCase{"Zero", 0.0, {1e-300}, "0", false}),
        ::testing::Values(',', '.')),
    [](const auto& i) { return qvtest::separatorName(std::get<1>(i.param)) + "_" + std::get<0>(i.param).name; });

TEST(ReadableNumbers, ColumnComparesEachRowWithTheRowsBesideIt) {
    // 5.76e-20 needs one digit here, since its neighbours are 0 and about 0.2. The next two values
    // differ only beyond the 15th digit, so both become a marked 0,2.
    const std::vector<ReadableNumber> column = readableColumn({0.0, 5.76e-20, 0.19999999999999812, 0.19999999999999815, 1.0});
    std::vector<std::string> texts;
    for (const ReadableNumber& r : column) texts.push_back((r.approximate ? "~" : "") + r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "6E-20", "~0,2", "~0,2", "1"}));
}

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/commonscale.h"
#include "expr/evaluator.h"
#include "model/layout.h"
#include "model/project.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/notfound.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

using namespace qv;
using namespace qv::literals;

namespace {

// ---- building lists ----------------------------------------------------------

std::string valueNode(const std::string& criterionText, const std::string& value) {
    return "Критерий: "_cp + leftChars(padRight(criterionText, 45), 45) + "; Значение: "_cp + value;
}

// One criterion with a function and one alternative per typed value.
void functionCriterion(Project& p, const std::string& function, const std::vector<std::string>& typed) {
    const std::string c = withFunction(withImportance("Цена"_cp, "50"), function);
    p.criteria.addRoot(c);
    for (std::size_t k = 0; k < typed.size(); ++k) {
        Node* a = p.alternatives.addRoot("А"_cp + std::to_string(k + 1));
        p.alternatives.addChild(a, valueNode(c, typed[k]));
    }
}

// One criterion with nominal values of the given preferences, and one
// alternative per chosen value (1-based positions; 0 names no value).
void nominalCriterion(Project& p, const std::vector<int>& preferences, const std::vector<int>& chosen) {
    Node* c = p.criteria.addRoot(withImportance("Цвет"_cp, "50"));
    std::vector<std::string> names;
    for (std::size_t k = 0; k < preferences.size(); ++k) {
        names.push_back("Значение "_cp + std::to_string(k + 1));
        p.criteria.addChild(c, withPreference(names.back(), std::to_string(preferences[k])));
    }
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        Node* a = p.alternatives.addRoot("А"_cp + std::to_string(k + 1));
        const std::string name = chosen[k] > 0 ? names[static_cast<std::size_t>(chosen[k] - 1)] : "Нет такого"_cp;
        p.alternatives.addChild(a, valueNode(c->text(), leftChars(padRight(name, 45), 45)));
    }
}

// The common-scale preference of every alternative on criterion 1, called
// as the methods call it: right after AlternativeValue.
std::vector<double> preferences(const Project& p, Conversion conversion) {
    CommonScale scale(p, conversion);
    std::vector<double> result;
    for (int k = 1; k <= p.AlternativesCount(); ++k) result.push_back(scale.CommonScalePreference(1, p.AlternativeValue(k, 1)));
    return result;
}

using Prefs = std::vector<double>;

// ---- the conversions ---------------------------------------------------------

struct ConversionCase {
    std::string name;
    std::vector<std::string> typed;  // values of the function x
    Prefs minMax, byHighest, byHundred;
};

std::ostream& operator<<(std::ostream& os, const ConversionCase& c) { return os << c.name; }

class Conversions : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversions, GiveTheCommonScalePreferences) {
    const ConversionCase& c = GetParam();
    Project p;
    functionCriterion(p, "x", c.typed);
    EXPECT_EQ(preferences(p, Conversion::MinMax), c.minMax);
    EXPECT_EQ(preferences(p, Conversion::ByHighest), c.byHighest);
    EXPECT_EQ(preferences(p, Conversion::ByHundred), c.byHundred);
}

INSTANTIATE_TEST_SUITE_P(
    CommonScale, Conversions,
    ::testing::Values(
        ConversionCase{"From20To80", {"20", "50", "80"}, {0, 0.5, 1}, {0.25, 5.0 / 8, 1}, {0.2, 0.5, 0.8}},
        // Equal raw preferences give 1 under the first conversion, also 0.
        ConversionCase{"AllEqual", {"30", "30"}, {1, 1}, {1, 1}, {0.3, 0.3}},
        ConversionCase{"AllZero", {"0", "0"}, {1, 1}, {0, 0}, {0, 0}},
        ConversionCase{"OneAlternative", {"7"}, {1}, {1}, {0.07}},
        // highest stays 0: nothing is preferred, and r / highest has no value.
        ConversionCase{"AllMinusFive", {"-5", "-5"}, {0, 0}, {0, 0}, {-0.05, -0.05}},
        // lowest stays 100 above the scale.
        ConversionCase{"Above100", {"120", "150"}, {0.4, 1}, {0.8, 1}, {1.2, 1.5}},
        ConversionCase{"NegativeAndPositive", {"-20", "40"}, {0, 1}, {-0.5, 1}, {-0.2, 0.4}},
        ConversionCase{"HundredIsExactlyOne", {"100", "0"}, {1, 0}, {1, 0}, {1, 0}}),
    [](const auto& info) { return info.param.name; });

// The nominal values' preferences are the raw preferences.
TEST(CommonScale, NominalValuesGiveTheirPreferences) {
    Project p;
    nominalCriterion(p, {80, 20, 50}, {2, 3, 1, 3});
    EXPECT_EQ(preferences(p, Conversion::MinMax), (Prefs{0, 0.5, 1, 0.5}));
    EXPECT_EQ(preferences(p, Conversion::ByHighest), (Prefs{0.25, 5.0 / 8, 1, 5.0 / 8}));
    EXPECT_EQ(preferences(p, Conversion::ByHundred), (Prefs{0.2, 0.5, 0.8, 0.5}));
}

class Truncation : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override { setDecimalSeparator(GetParam()); }
    void TearDown() override { setDecimalSeparator(','); }
    std::string number(std::string text) {
        for (char& ch : text)
            if (ch == ',') ch = GetParam();
        return text;
    }
};

// 57.9 gives 57 and -3.7 gives -3 (toward zero): with 27.5 giving 27 the
// range -3..57 puts 27 exactly halfway.
TEST_P(Truncation, FunctionValuesAreCutTowardZero) {
    Project p;
    functionCriterion(p, "x", {number("57,9"), number("-3,7"), number("27,5")});
    EXPECT_EQ(preferences(p, Conversion::MinMax), (Prefs{1, 0, 0.5}));
}

INSTANTIATE_TEST_SUITE_P(CommonScale, Truncation, ::testing::Values(',', '.'),
                         [](const auto& info) { return info.param == ',' ? "Comma" : "Point"; });

TEST(CommonScale, TruncationClampsToThe32BitRange) {
    EXPECT_EQ(truncatePreference(57.9), 57);
    EXPECT_EQ(truncatePreference(-3.7), -3);
    EXPECT_EQ(truncatePreference(2147483647.9), INT_MAX);
    EXPECT_EQ(truncatePreference(2147483648.0), INT_MAX);
    EXPECT_EQ(truncatePreference(-2147483648.9), INT_MIN);
    EXPECT_EQ(truncatePreference(-2147483649.0), INT_MIN);
    EXPECT_EQ(truncatePreference(1e300), INT_MAX);
    EXPECT_EQ(truncatePreference(std::numeric_limits<double>::infinity()), INT_MAX);
    EXPECT_EQ(truncatePreference(-std::numeric_limits<double>::infinity()), INT_MIN);
    EXPECT_EQ(truncatePreference(std::numeric_limits<double>::quiet_NaN()), 0);
}

// Raw preferences at both ends of the 32-bit range: their differences do
// not fit an int, and are formed as reals.
TEST(CommonScale, DifferencesSpanningThe32BitRange) {
    Project p;
    functionCriterion(p, "x", {"1E300", "-1E300", "0"});
    const Prefs minMax = preferences(p, Conversion::MinMax);
    EXPECT_EQ(minMax[0], 1.0);
    EXPECT_EQ(minMax[1], 0.0);
    EXPECT_DOUBLE_EQ(minMax[2], 2147483648.0 / 4294967295.0);
}

// ln(x) at -1 (not a number: 0), at 0 (minus infinity: the lowest int) and
// at 1 (0). The math library reports each value outside the domain once per
// run, however often the method asks for it.
TEST(CommonScale, ValuesOutsideTheDomainAreReportedOncePerRun) {
    std::vector<std::string> reports;
    auto previous = setMathReportHandler([&](const std::string& text) { reports.push_back(text); });
    Project p;
    functionCriterion(p, "ln(x)", {"-1", "0", "1"});
    CommonScale scale(p, Conversion::MinMax);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(scale.CommonScalePreference(1, p.AlternativeValue(1, 1)), 1.0);
        EXPECT_EQ(scale.CommonScalePreference(1, p.AlternativeValue(2, 1)), 0.0);
        EXPECT_EQ(scale.CommonScalePreference(1, p.AlternativeValue(3, 1)), 1.0);
    }
    EXPECT_EQ(reports, (std::vector<std::string>{"log: DOMAIN error", "log: SING error"}));
    setMathReportHandler(std::move(previous));
}

// ---- NotFound ------------------------------------------------------------------

TEST(CommonScale, MissingCriterionReturns0WithNotFound) {
    Project p;
    functionCriterion(p, "x", {"10", "20"});
    for (Conversion conversion : {Conversion::MinMax, Conversion::ByHighest}) {
        CommonScale scale(p, conversion);
        for (int i : {0, 2}) {
            NotFound = false;
            EXPECT_EQ(scale.CommonScalePreference(i, 10), 0.0);
            EXPECT_TRUE(NotFound);
        }
    }
}

// Under the third conversion nothing is looked up before the raw preference,
// so a failed lookup of the caller is passed on.
TEST(CommonScale, ByHundredPassesOnTheCallersNotFound) {
    Project p;
    functionCriterion(p, "x", {"10"});
    CommonScale scale(p, Conversion::ByHundred);
    NotFound = true;
    EXPECT_EQ(scale.CommonScalePreference(1, 50), 0.0);
    EXPECT_TRUE(NotFound);
    NotFound = false;
    EXPECT_EQ(scale.CommonScalePreference(1, 50), 0.5);
    EXPECT_FALSE(NotFound);
}

// A value that names no nominal value fails its ValuePreference lookup.
TEST(CommonScale, UnknownNominalPositionLeavesNotFound) {
    Project p;
    nominalCriterion(p, {10, 90}, {1, 2});
    for (Conversion conversion : {Conversion::MinMax, Conversion::ByHighest, Conversion::ByHundred}) {
        CommonScale scale(p, conversion);
        for (double v : {0.0, 3.0, std::numeric_limits<double>::quiet_NaN(), 1e12}) {
            NotFound = false;
            scale.CommonScalePreference(1, v);
            EXPECT_TRUE(NotFound) << v;
        }
        NotFound = false;
        EXPECT_EQ(scale.CommonScalePreference(1, 2.0), conversion == Conversion::ByHundred ? 0.9 : 1.0);
        EXPECT_FALSE(NotFound);
    }
}

// The scan of the range leaves the flag of its last lookup: only when the
// last alternative's value is unknown do the calls fail.
TEST(CommonScale, ScanLeavesTheFlagOfTheLastAlternative) {
    Project lastUnknown;
    nominalCriterion(lastUnknown, {10, 90}, {1, 2, 0});
    NotFound = false;
    EXPECT_EQ(CommonScale(lastUnknown, Conversion::MinMax).CommonScalePreference(1, 2.0), 0.0);
    EXPECT_TRUE(NotFound);

    Project firstUnknown;
    nominalCriterion(firstUnknown, {10, 90}, {0, 1, 2});
    CommonScale scale(firstUnknown, Conversion::MinMax);
    // The unknown value counts as raw preference 0, which becomes lowest.
    EXPECT_EQ(scale.CommonScalePreference(1, 1.0), 10.0 / 90);
    EXPECT_FALSE(NotFound);
}

TEST(CommonScale, SyntaxErrorOfTheFunctionLeavesNotFound) {
    Project p;
    functionCriterion(p, "(x", {"10", "20"});
    for (Conversion conversion : {Conversion::MinMax, Conversion::ByHighest, Conversion::ByHundred}) {
        NotFound = false;
        EXPECT_EQ(CommonScale(p, conversion).CommonScalePreference(1, 10), 0.0);
        EXPECT_TRUE(NotFound);
    }
}

// Arithmetic faults pass to the caller, at every call.
TEST(CommonScale, ArithmeticFaultsPassToTheCaller) {
    Project p;
    functionCriterion(p, "1/x", {"2", "0"});
    CommonScale scale(p, Conversion::MinMax);
    EXPECT_THROW(scale.CommonScalePreference(1, 2), ArithmeticError);
    EXPECT_THROW(scale.CommonScalePreference(1, 2), ArithmeticError);
    CommonScale byHundred(p, Conversion::ByHundred);
    NotFound = false;
    EXPECT_EQ(byHundred.CommonScalePreference(1, 2), 0.0);
    EXPECT_THROW(byHundred.CommonScalePreference(1, 0), ArithmeticError);
}

// ---- same results as computing at every call ----------------------------------

// The conversion as written out step by step, looking everything up anew at
// every call.
double uncachedPreference(const Project& p, Conversion conversion, int i, double v) {
    auto raw = [&](double value) {
        if (p.CriterionValueCount(i) > 0) return p.ValuePreference(i, truncatePreference(value));
        const std::string function = p.CriterionFunction(i);
        return truncatePreference(EvaluateFunction(function, value, 0.0));
    };
    int highest = 0, lowest = 100;
    if (conversion != Conversion::ByHundred) {
        const int count = p.CriterionValueCount(i);
        if (!NotFound) {
            for (int k = 1; k <= p.AlternativesCount(); ++k) {
                int r;
                if (count > 0) {
                    const double j = p.AlternativeValue(k, i);
                    r = p.ValuePreference(i, truncatePreference(j));
                } else {
                    const std::string function = p.CriterionFunction(i);
                    r = truncatePreference(EvaluateFunction(function, p.AlternativeValue(k, i), 0.0));
                }
                highest = std::max(highest, r);
                lowest = std::min(lowest, r);
            }
        }
    }
    if (NotFound) return 0.0;
    switch (conversion) {
    case Conversion::MinMax:
        if (highest == lowest) return 1.0;
        return static_cast<double>((static_cast<long double>(raw(v)) - lowest) /
                                   (static_cast<long double>(highest) - lowest));
    case Conversion::ByHighest: {
        const int r = raw(v);
        return highest == 0 ? 0.0 : static_cast<double>(static_cast<long double>(r) / highest);
    }
    case Conversion::ByHundred:
        return static_cast<double>(static_cast<long double>(raw(v)) * static_cast<long double>(0.01));
    }
    return 0.0;
}

TEST(CommonScale, SameResultsAndFlagsAsComputingAtEveryCall) {
    Project p;
    Node* colour = p.criteria.addRoot(withImportance("Цвет"_cp, "50"));
    for (int k = 1; k <= 4; ++k) p.criteria.addChild(colour, withPreference("З"_cp + std::to_string(k), std::to_string(k * 23 % 101)));
    const std::string price = withFunction(withImportance("Цена"_cp, "5"), "100-x^2/7");
    p.criteria.addRoot(price);
    const std::string broken = withFunction(withImportance("Риск"_cp, "5"), "(x");
    p.criteria.addRoot(broken);
    for (int k = 1; k <= 9; ++k) {
        Node* a = p.alternatives.addRoot("А"_cp + std::to_string(k));
        const std::string nominal = k == 5 ? "нет"_cp : "З"_cp + std::to_string(k % 4 + 1);
        p.alternatives.addChild(a, valueNode(colour->text(), leftChars(padRight(nominal, 45), 45)));
        p.alternatives.addChild(a, valueNode(price, std::to_string(k * 7 % 40) + ",5"));
        p.alternatives.addChild(a, valueNode(broken, std::to_string(k)));
    }
    for (Conversion conversion : {Conversion::MinMax, Conversion::ByHighest, Conversion::ByHundred}) {
        CommonScale scale(p, conversion);
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i <= 4; ++i)
                for (int k = 1; k <= 9; ++k) {
                    for (double v : {p.AlternativeValue(k, i), 3.0, -1.5}) {
                        SCOPED_TRACE(testing::Message() << "criterion " << i << " alternative " << k << " v " << v);
                        const bool before = k % 2 == 0;
                        NotFound = before;
                        const double expected = uncachedPreference(p, conversion, i, v);
                        const bool expectedFlag = NotFound;
                        NotFound = before;
                        EXPECT_EQ(scale.CommonScalePreference(i, v), expected);
                        EXPECT_EQ(NotFound, expectedFlag);
                    }
                }
    }
}

// ---- considered alternatives ----------------------------------------------------

std::vector<std::string> lines(std::initializer_list<const char*> utf8) {
    std::vector<std::string> result;
    for (const char* line : utf8) result.push_back(toCp1251(line));
    return result;
}

const char* const kPareto = "Порядковые номера альтернатив входящих в множество Парето:";
const char* const kParetoAndAverage = "Порядковые номера альтернатив входящих в множество Парето и средних альтернатив:";

// A project of n alternatives (the sets need nothing else).
struct Alternatives : Project {
    explicit Alternatives(int n) {
        for (int k = 1; k <= n; ++k) alternatives.addRoot("А"_cp + std::to_string(k));
    }
};

TEST(ConsideredAlternatives, AllAlternatives) {
    EXPECT_EQ(ConsideredAlternatives(Alternatives(4), ConsideredChoice::All, {}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(ConsideredAlternatives(Alternatives(0), ConsideredChoice::All, {}).empty());
}

TEST(ConsideredAlternatives, SetsReadFromThePrimaryAnalysis) {
    const auto text = lines({"Первичный анализ", "", kPareto, "1", "3", kParetoAndAverage, "1", "2", "3", "",
                             "Имена альтернатив", "4"});
    const Alternatives p(4);
    EXPECT_EQ(ConsideredAlternatives(p, ConsideredChoice::Pareto, text), (std::vector<int>{1, 3}));
    EXPECT_EQ(ConsideredAlternatives(p, ConsideredChoice::ParetoAndAverage, text), (std::vector<int>{1, 2, 3}));
}

TEST(ConsideredAlternatives, EmptyParetoSet) {
    const auto text = lines({kPareto, kParetoAndAverage, "2", ""});
    const Alternatives p(3);
    EXPECT_TRUE(ConsideredAlternatives(p, ConsideredChoice::Pareto, text).empty());
    EXPECT_EQ(ConsideredAlternatives(p, ConsideredChoice::ParetoAndAverage, text), (std::vector<int>{2}));
}

// A text from before the lists changed: numbers of alternatives that no
// longer exist are skipped, no more numbers are kept than there are
// alternatives, a line that is not a number ends the set, and a text
// without the header lines gives an empty set.
TEST(ConsideredAlternatives, StaleText) {
    const auto text = lines({kPareto, "0", "2", "9", "-1", "1", "2", "3", kParetoAndAverage, "5", "3", "x", "1", ""});
    const Alternatives p(3);
    EXPECT_EQ(ConsideredAlternatives(p, ConsideredChoice::Pareto, text), (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(ConsideredAlternatives(p, ConsideredChoice::ParetoAndAverage, text), (std::vector<int>{3}));

    const auto interrupted = lines({"Первичный анализ", "", "1"});
    EXPECT_TRUE(ConsideredAlternatives(p, ConsideredChoice::Pareto, interrupted).empty());
    EXPECT_TRUE(ConsideredAlternatives(p, ConsideredChoice::ParetoAndAverage, interrupted).empty());
    EXPECT_TRUE(ConsideredAlternatives(Alternatives(0), ConsideredChoice::Pareto, lines({kPareto, "1", kParetoAndAverage}))
                    .empty());
}

}  // namespace

// Reading a pasted or imported cell as a value: numbers in either notation
// with thousands separators where unambiguous, nominal values in any case.
#include <gtest/gtest.h>

#include "model/cell_input.h"
#include "model/layout.h"
#include "model/tree.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "method_helpers.h"
#include "param_name.h"

using namespace qv;
using namespace qv::literals;
using qv::testing_methods::SeparatorScope;

namespace {

// A criteria list: "Цена" takes numbers, "Цвет" has nominal values.
struct Criteria {
    // The pointers below are nodes of this tree, so they are of use only while this object lives.
    Tree tree;
    Node* price = nullptr;
    Node* colour = nullptr;
    Node* grade = nullptr;
    // Separator-dependent tests set their separator before building this, so the tree is made
    // under the same setting as the reading.
    Criteria() {
        price = tree.addRoot(withFunction(withImportance("Цена"_cp, "5"), "x"));
        colour = tree.addRoot(withImportance("Цвет"_cp, "5"));
        // The order matters: the typing test finds these by child index, and the refusal message
        // lists them in this order. The mixed and lower case spellings let a test see that the
        // criterion's own form is written.
        for (const char* name : {"Красный", "Зелёный", "Ёлочный", "red"})
            tree.addChild(colour, withPreference(toCp1251(name), "50"));
        // Nominal values that are numbers.
        grade = tree.addRoot(withImportance("Класс"_cp, "5"));
        // The first name is spelled with a comma under either separator, so a match under a point
        // has to go by the number.
        for (const char* name : {"1,5", "2", "10"}) tree.addChild(grade, withPreference(toCp1251(name), "50"));
    }
};

// Padding is done in CP1251, where a Cyrillic letter is one byte. "Красный" is 7 bytes there but
// 14 in UTF-8, so padding the UTF-8 text would come out too short.
std::string padded(const char* utf8) { return toUtf8(padRight(toCp1251(utf8), layout::kNameWidth)); }

// ---- numbers ---------------------------------------------------------------------------

struct NumberCase {
    const char* text;       // as pasted (UTF-8)
    // The two expectations differ in more than the mark: "1,200" is read as 1,2 under a comma and
    // refused under a point.
    const char* withComma;  // value written under a comma separator; null: refused
    const char* withPoint;  // under a point separator
};

// Every case runs twice, once under each decimal separator.
class CellNumbers : public ::testing::TestWithParam<std::tuple<NumberCase, char>> {};

// Reads the text into the numeric criterion and expects either the number in the user's notation
// or a refusal that gives a reason.
TEST_P(CellNumbers, ReadInEitherNotationWrittenInTheUsers) {
    const auto& [c, separator] = GetParam();
    // Has to be in place before the cell is read, since the separator decides both how an unclear
    // mark is taken and how the value is written.
    SeparatorScope scope(separator);
    Criteria criteria;
    const CellReading reading = readCell(*criteria.price, toCp1251(c.text));
    // A null here means refusal, while an empty string means the cell is accepted as the empty
    // value.
    const char* expected = separator == ',' ? c.withComma : c.withPoint;
    if (!expected) {
        EXPECT_FALSE(reading.accepted) << c.text << " gave " << toUtf8(reading.value);
        EXPECT_FALSE(reading.reason.empty());
        return;
    }
    ASSERT_TRUE(reading.accepted) << c.text << ": " << toUtf8(reading.reason);
    EXPECT_EQ(toUtf8(reading.value), expected) << c.text;
    EXPECT_TRUE(reading.reason.empty());
    // What is written reads back as the same number through the core's reader.
    if (!reading.value.empty()) {
        // The empty value holds no number to read back, so it is left out.
        EXPECT_TRUE(tryStrToFloat(reading.value).has_value());
    }
}

// The marks settle most cases. In "1.200,5" the last of two different marks is the decimal one, in
// "1.200.300" a repeated mark can only group thousands, and in "1234.567" four digits stand before
// the mark, so it cannot be grouping. The no-break space case is split into two literals because a
// hex escape takes in every hex digit after it and would swallow the 200.
INSTANTIATE_TEST_SUITE_P(
    BothSeparators, CellNumbers,
    ::testing::Combine(
        ::testing::Values(
            NumberCase{"1,5", "1,5", "1.5"}, NumberCase{"1.5", "1,5", "1.5"}, NumberCase{"  2,50 ", "2,5", "2.5"},
            NumberCase{"-0.25", "-0,25", "-0.25"}, NumberCase{"+7", "7", "7"}, NumberCase{".5", "0,5", "0.5"},
            NumberCase{"1.5E-5", "1,5E-5", "1.5E-5"}, NumberCase{"1,5e3", "1500", "1500"},
            NumberCase{"1 200", "1200", "1200"}, NumberCase{"1\xC2\xA0" "200,5", "1200,5", "1200.5"},
            NumberCase{"1 200.5", "1200,5", "1200.5"}, NumberCase{"12 345 678", "12345678", "12345678"},
            NumberCase{"1.200,5", "1200,5", "1200.5"}, NumberCase{"1,200.5", "1200,5", "1200.5"},
            NumberCase{"1.234.567,89", "1234567,89", "1234567.89"}, NumberCase{"1.200.300", "1200300", "1200300"},
            NumberCase{"1,200,300", "1200300", "1200300"}, NumberCase{"0,435", "0,435", "0.435"},
            NumberCase{"0.435", "0,435", "0.435"}, NumberCase{"1234.567", "1234,567", "1234.567"},
            // One mark before three digits: in the user's own notation the
            // decimal number the value field reads; in the other one refused.
            NumberCase{"1,200", "1,2", nullptr}, NumberCase{"1.200", nullptr, "1.2"},
            NumberCase{"-12.345", nullptr, "-12.345"},
            // Forms no spreadsheet writes for one number.
            NumberCase{"1 20", nullptr, nullptr}, NumberCase{"1,2.5", nullptr, nullptr},
            NumberCase{"1 200.300,5", nullptr, nullptr}, NumberCase{"1..5", nullptr, nullptr},
            NumberCase{"1.200.30", nullptr, nullptr}, NumberCase{"1 200e3", nullptr, nullptr},
            NumberCase{"abc", nullptr, nullptr}, NumberCase{"12 кг", nullptr, nullptr},
            NumberCase{"1e999", nullptr, nullptr}, NumberCase{"-", nullptr, nullptr},
            NumberCase{"1\t2", nullptr, nullptr},
            // Empty is the empty value.
            NumberCase{"", "", ""}, NumberCase{"   ", "", ""}),
        ::testing::Values(',', '.')),
    [](const auto& i) {
        // Texts such as "1,5" are not valid test names, so they go through paramName with the
        // index; the separator's name tells the two runs of a case apart.
        return qvtest::paramName(std::get<0>(i.param).text, i.index) + "_" +
               qvtest::separatorName(std::get<1>(i.param));
    });

// The comma separator matters for the second message: a lone point before three digits may then be
// grouping or a decimal mark, and both readings, 1200 and 1,2, are named to the user.
TEST(CellInput, RefusalsSayWhy) {
    SeparatorScope scope(',');
    Criteria criteria;
    EXPECT_EQ(toUtf8(readCell(*criteria.price, "abc").reason), "не является числом");
    EXPECT_EQ(toUtf8(readCell(*criteria.price, "1.200").reason), "запись числа неоднозначна: 1200 или 1,2");
    EXPECT_EQ(toUtf8(readCell(*criteria.price, "1e999").reason), "число слишком велико по модулю");
    // The tree has three criteria, numbered from zero, so 3 is the first number past the end.
    EXPECT_EQ(toUtf8(readCell(criteria.tree, 3, "1").reason), "нет такого критерия");
    // The message lists the criterion's values in tree order and without the blanks that pad the
    // names.
    EXPECT_EQ(toUtf8(readCell(*criteria.colour, "синий"_cp).reason),
              "не является значением критерия (значения: Красный, Зелёный, Ёлочный, red)");
}

// ---- nominal values ----------------------------------------------------------------------

struct NominalCase {
    const char* text;
    const char* value;  // the name written (padded to 45); null: refused
};

// Like the numbers, each case runs under both separators, and here the outcome must be the same
// under either.
class CellNominalValues : public ::testing::TestWithParam<std::tuple<NominalCase, char>> {};

// An accepted text must come back as the criterion's own name, in its own case and padded, not as
// it was pasted.
TEST_P(CellNominalValues, MatchedInAnyCaseWrittenAsTheCriterionsOwn) {
    const auto& [c, separator] = GetParam();
    SeparatorScope scope(separator);
    Criteria criteria;
    const std::string text = toCp1251(c.text);
    // Texts with a digit go to the criterion whose values are numbers, the others to the colours.
    // The empty text has no digit and is read against the colours.
    const CellReading reading = readCell(text.find_first_of("0123456789") == std::string::npos ? *criteria.colour
                                                                                                : *criteria.grade,
                                         text);
    if (!c.value) {
        EXPECT_FALSE(reading.accepted) << c.text;
        return;
    }
    ASSERT_TRUE(reading.accepted) << c.text << ": " << toUtf8(reading.reason);
    // An empty cell stays truly empty; it is not padded to a name's width with blanks.
    EXPECT_EQ(toUtf8(reading.value), *c.value ? padded(c.value) : "");
}

// Numeric names match by value, so "1.5" and "1,50" both give "1,5". "1 0" is refused although 10
// is a value, because a blank is taken as grouping only before three digits.
INSTANTIATE_TEST_SUITE_P(
    BothSeparators, CellNominalValues,
    ::testing::Combine(::testing::Values(NominalCase{"Красный", "Красный"}, NominalCase{"КРАСНЫЙ", "Красный"},
                                         NominalCase{"  зелёный ", "Зелёный"}, NominalCase{"ЁЛОЧНЫЙ", "Ёлочный"},
                                         NominalCase{"RED", "red"}, NominalCase{"", ""},
                                         // no prefix is completed from a paste
                                         NominalCase{"Крас", nullptr}, NominalCase{"синий", nullptr},
                                         // a number names the value that is the same number
                                         NominalCase{"1.5", "1,5"}, NominalCase{"1,50", "1,5"},
                                         NominalCase{"2,0", "2"}, NominalCase{"10", "10"},
                                         NominalCase{"3", nullptr}, NominalCase{"1 0", nullptr}),
                       ::testing::Values(',', '.')),
    [](const auto& i) {
        return qvtest::paramName(std::get<0>(i.param).text, i.index) + "_" +
               qvtest::separatorName(std::get<1>(i.param));
    });

// Both names are the number 1.5, and "1.5" is spelled like neither of them, so the reading is
// refused instead of taking the first.
TEST(CellInput, TwoValuesOfOneNumberAreNotGuessedBetween) {
    SeparatorScope scope(',');
    Tree tree;
    Node* c = tree.addRoot(withImportance("Класс"_cp, "5"));
    tree.addChild(c, withPreference("1,5", "10"));
    tree.addChild(c, withPreference("1,50", "20"));
    EXPECT_FALSE(readCell(*c, "1.5").accepted);
    // The exact name still picks its own.
    EXPECT_EQ(trim(readCell(*c, "1,50").value), "1,50");
}

// Calls the number reading directly, without a criterion, and gets a number or nothing.
TEST(CellInput, ReadAnyNotationIsTheNumberRule) {
    SeparatorScope scope('.');
    // The blank already groups the thousands, so the comma must be the decimal mark even though
    // the user's separator is a point.
    EXPECT_EQ(readAnyNotation("1 200,5"), 1200.5);
    EXPECT_EQ(readAnyNotation("  3,25 "), 3.25);
    EXPECT_FALSE(readAnyNotation("1,200").has_value());  // ambiguous under '.'
    // Empty text is no number here, while readCell accepts an empty cell as the empty value.
    EXPECT_FALSE(readAnyNotation("").has_value());
    // A very long cell is refused, not read slowly or out of bounds.
    EXPECT_FALSE(readAnyNotation(std::string(1 << 20, '9') + "x").has_value());
}

// ---- typing (the value field's rules, shared with the table's cell editor) ---------

TEST(CellInput, TypedNominalValueCompletesAUniquePrefix) {
    // Typing is more lenient than pasting: "крас" completes to the first colour here, while the
    // same prefix in a pasted cell is refused.
    Criteria criteria;
    const Node& colour = *criteria.colour;
    EXPECT_EQ(typedNominalValue(colour, "крас"_cp), colour.child(0));
    // Only the start of a name counts: "Зелёный" has the same letter inside, yet "Ё" still finds a
    // single value.
    EXPECT_EQ(typedNominalValue(colour, "Ё"_cp), colour.child(2));
    EXPECT_EQ(typedNominalValue(colour, "з"_cp), colour.child(1));
    EXPECT_EQ(typedNominalValue(colour, "x"), nullptr);
    // Empty text begins all four names, so it is not a unique prefix and picks nothing.
    EXPECT_EQ(typedNominalValue(colour, ""), nullptr);
    EXPECT_EQ(toUtf8(noSuchValueMessage("x", colour)),
              "'x' не является значением критерия «Цвет».\nЗначения критерия:\nКрасный\nЗелёный\nЁлочный\nred");
}

}  // namespace

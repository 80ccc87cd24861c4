/*
 * Checks the conversion between UTF-8 and the one-byte Cyrillic code page, and the trimming and
 * lower-casing done on those bytes; the tests share no state and run in any order.
 */
#include <gtest/gtest.h>

#include "runtime/text.h"

using namespace qv;
using namespace qv::literals;

TEST(Cp1251, RoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(toCp1251(toUtf8(all)), all);
}

TEST(Cp1251, AppendingKeepsWhatIsThereAndAddsExactlyTheText) {
    // The buffer of a text written a line at a time.
    std::string out = "Итог: ";
    appendAsUtf8(out, "Цена"_cp);
    appendAsUtf8(out, "");
    // Byte 0x98 has no letter in the code page and comes out as U+0098, while 0xFF is я.
    appendAsUtf8(out, std::string("\x98\xFF\n", 3));
    EXPECT_EQ(out, "Итог: Цена\u0098я\n");
}

TEST(Cp1251, CyrillicLettersAreOneByteEach) {
    const std::string s = "Цена ёЁ №"_cp;
    EXPECT_EQ(s.size(), 9u);
    EXPECT_EQ(toUtf8(s), "Цена ёЁ №");
}

TEST(Cp1251, UnrepresentableAndMalformedBecomeQuestionMarks) {
    // The expected literal is split because the hex escape would otherwise take the b as a further
    // digit.
    EXPECT_EQ(toCp1251("a€b"), "a\x88" "b");
    EXPECT_EQ(toCp1251("日本"), "??");
    EXPECT_EQ(toCp1251("x😀y"), "x?y");
    EXPECT_EQ(toCp1251("\xC3"), "?");          // cut sequence
    EXPECT_EQ(toCp1251("\xFF" "a"), "?a");     // invalid lead byte
}

TEST(Text, TrimRemovesCodes32AndBelowOnly) {
    EXPECT_EQ(trim(" \t\r\n abc \x01\x1F "), "abc");
    EXPECT_EQ(trim("\xA0" "a\xA0"), "\xA0" "a\xA0");  // no-break space stays
    EXPECT_EQ(trim("   "), "");
}

TEST(Text, LowerCaseCoversCyrillic) {
    EXPECT_EQ(toUtf8(toLowerCp1251("SIN Цена ЁЖИК ЇЄІЎ"_cp)), "sin цена ёжик їєіў");
}

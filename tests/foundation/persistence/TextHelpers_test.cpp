/*
 * Fixes the results of small text helpers: cutting a number off the front of a text, taking parts
 * of it, padding, and formatting reals and dates. The functions are called on their own, largely
 * from tables of input and expected text. Input they refuse raises EConvertError, and CutNumber
 * then leaves its argument as it was.
 */
#include "foundation/persistence/TextHelpers.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TextHelpers, CutNumber)
{
    struct Case {
        std::string Text;
        double Value;
        std::string Rest;
    };
    // An exponent is not part of the number: 1.5e3 gives 1.5 and leaves e3.
    for (const Case& c : {Case{"12.5abc", 12.5, "abc"}, Case{"-3", -3, ""}, Case{"", 0, ""}, Case{" 7 8", 7, " 8"},
                          Case{"5-", 0, ""}, Case{"1.5e3", 1.5, "e3"}}) {
        std::string s = c.Text;
        if (c.Text == "5-") {
            EXPECT_THROW(CutNumber(s), EConvertError);
            EXPECT_EQ(s, "5-");
            continue;
        }
        EXPECT_DOUBLE_EQ(CutNumber(s), c.Value) << c.Text;
        EXPECT_EQ(s, c.Rest) << c.Text;
    }
    // A comma does not end the number as a letter does; it makes the whole text fail.
    for (std::string bad : {"x12", "1,5", "Ж1"}) {
        std::string s = bad;
        EXPECT_THROW(CutNumber(s), EConvertError) << bad;
        EXPECT_EQ(s, bad);
    }
}

TEST(TextHelpers, PartsOfText)
{
    // Positions count characters from 1, not UTF-8 bytes, so 3 starts at the third letter.
    // StrAfter takes the number of characters to drop, so 2 gives the same text.
    EXPECT_EQ(StrFrom("Привет", 3), "ивет");
    EXPECT_EQ(StrFrom("abc", 1), "abc");
    EXPECT_EQ(StrFrom("abc", 0), "abc");
    EXPECT_EQ(StrFrom("abc", 9), "");
    EXPECT_EQ(StrAfter("Привет", 2), "ивет");
    EXPECT_EQ(StrAfter("abc", 0), "abc");
    EXPECT_EQ(StrAfter("abc", 3), "");
    EXPECT_EQ(OemTextToAnsi("\x8f\xe0\xa8"), "При");
    EXPECT_EQ(OemTextToAnsi(std::string(300, 'a')), std::string(255, 'a'));
}

TEST(TextHelpers, IntToStrZeroAndBackslashes)
{
    // The width includes the sign, and the zeros go before it: -5 is two characters, so two zeros
    // are added.
    EXPECT_EQ(IntToStrZero(-5, 4), "00-5");
    EXPECT_EQ(IntToStrZero(12345, 3), "12345");
    EXPECT_EQ(IntToStrZero(7, 3), "007");
    EXPECT_EQ(AddBackslash("C:\\data"), "C:\\data\\");
    EXPECT_EQ(AddBackslash("C:\\data\\"), "C:\\data\\");
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("maps"), "maps\\");
    EXPECT_EQ(AddTrailingBackslash(""), "");
}

struct FloatCase {
    const char* Format;
    double Value;
    const char* Text;
};

class TextHelpersFloatStr : public ::testing::TestWithParam<FloatCase> {};

TEST_P(TextHelpersFloatStr, FormatsOneReal)
{
    const FloatCase& c = GetParam();
    EXPECT_EQ(FloatStr(c.Format, c.Value), c.Text);
}

// Without a precision %f gives two decimals. For %e the precision counts significant digits, so 3
// turns 1234.5 into 1.23E+003. A negative value rounded to zero loses its minus sign.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextHelpersFloatStr,
    ::testing::Values(FloatCase{"%12.2f", 1234.565, "     1234.57"}, FloatCase{"%.3f", 2.5, "2.500"},
                      FloatCase{"%f", 1, "1.00"}, FloatCase{"%-6.1f|", 2.26, "2.3   |"},
                      FloatCase{"X=%.0f м", 3.5, "X=4 м"}, FloatCase{"%.2f", -0.001, "0.00"},
                      FloatCase{"%.1n", 1234567.89, "1 234 567.9"}, FloatCase{"%.3e", 1234.5, "1.23E+003"},
                      FloatCase{"%e", -0.5, "-5.00000000000000E-001"}, FloatCase{"%g", 0.25, "0.25"},
                      FloatCase{"%g", 1e20, "1E20"}, FloatCase{"%g", 1e-6, "1E-6"},
                      FloatCase{"100%% %.1f", 9.96, "100% 10.0"}, FloatCase{"", 1.5, "1.5"},
                      FloatCase{"", 1e20, "1E20"}));

TEST(TextHelpers, FloatStrRefusesOtherConversions)
{
    // Besides integer and string conversions, these are a second conversion, a missing letter, a
    // width taken from an argument, an argument index and an oversized width.
    for (const char* f : {"%d", "%s", "%x", "%.2f %.2f", "%", "%5", "%*f", "%0:f", "%99999f"})
        EXPECT_THROW(FloatStr(f, 1.0), EConvertError) << f;
}

TEST(TextHelpers, DateStr)
{
    TDateTime dt = EncodeDate(2023, 3, 7) + EncodeTime(9, 5, 4);
    struct Case {
        const char* Format;
        const char* Text;
    };
    // mm is the month 03 in dd.mm.yyyy but the minutes 05 right after hh. The slash comes out as a
    // dot, and quoted text is copied as it stands.
    for (const Case& c : {Case{"", "07.03.2023"}, Case{"dd.mm.yyyy", "07.03.2023"}, Case{"d.m.yy", "7.3.23"},
                          Case{"hh:nn:ss", "09:05:04"}, Case{"h:n:s", "9:5:4"}, Case{"hh:mm", "09:05"},
                          Case{"DD/MM/YYYY", "07.03.2023"}, Case{"'на' dd \"число\"", "на 07 число"},
                          Case{"yyyy-mm-dd hh:nn", "2023-03-07 09:05"}})
        EXPECT_EQ(DateStr(c.Format, dt), c.Text) << c.Format;
    EXPECT_THROW(DateStr("", 1e300), EConvertError);
    EXPECT_THROW(DateStr("", std::nan("")), EConvertError);
}

// Measuring texts on the screen for layouts.

#include "mapmodel/draw/TextMeasure.h"

#include <gtest/gtest.h>

namespace {

LogFont Font(int height)
{
    LogFont font;
    font.Height = height;
    font.FaceName = "DejaVu Sans";
    return font;
}

} // namespace

TEST(MeasureText, CountsCharactersFromTheStart)
{
    const LogFont font = Font(-20);
    TSize whole = MeasureText("Дом", 3, font);
    EXPECT_GT(whole.cx, 0);
    EXPECT_GT(whole.cy, 0);
    // Characters, not bytes: two Cyrillic letters are four UTF-8 bytes.
    EXPECT_EQ(MeasureText("Дом", 2, font), MeasureText("До", 2, font));
    EXPECT_LT(MeasureText("Дом", 2, font).cx, whole.cx);
    // A count past the end takes the whole text; none measures no width.
    EXPECT_EQ(MeasureText("Дом", 99, font), whole);
    EXPECT_EQ(MeasureText("Дом", 0, font).cx, 0);
    EXPECT_EQ(MeasureText("", 5, font).cx, 0);
}

TEST(MeasureText, FollowsTheFontHeight)
{
    TSize small = MeasureText("Школа", 5, Font(-10));
    TSize large = MeasureText("Школа", 5, Font(-40));
    EXPECT_GT(large.cx, 2 * small.cx);
    EXPECT_GT(large.cy, 2 * small.cy);
}

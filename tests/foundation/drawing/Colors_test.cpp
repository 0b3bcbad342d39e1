/*
 * Checks colours packed as 0x00BBGGRR, with red in the low byte: splitting and joining their
 * parts, converting to hue, saturation and value and back, and naming them. The conversion cases
 * run both ways, so the two functions must agree on the same conventions.
 */
#include "foundation/drawing/Colors.h"

#include <gtest/gtest.h>

TEST(Colors, PartsAndMakeRGB)
{
    EXPECT_EQ(GetRValue(0x123456), 0x56);
    EXPECT_EQ(GetGValue(0x123456), 0x34);
    EXPECT_EQ(GetBValue(0x123456), 0x12);
    EXPECT_EQ(MakeRGB(0x56, 0x34, 0x12), 0x123456u);
    // Each part is cut to its low byte: 0x156 becomes 0x56 and -1 becomes 0xFF.
    EXPECT_EQ(MakeRGB(0x156, -1, 0), 0x00FF56u);
}

// Hue is in degrees, the other two run from 0 to 1. Pure red is expected at 360, while greys and
// black, which have no hue, give 0. For 0x336699 the parts are 153, 102 and 51, so hue is 60 *
// (102 - 51) / 102 = 30.
struct HsvCase {
    uint32_t Color;
    double Hue, Saturation, Value;
};

class ColorsHsv : public ::testing::TestWithParam<HsvCase> {};

TEST_P(ColorsHsv, ConvertsBothWays)
{
    const HsvCase& c = GetParam();
    double h, s, v;
    ColorToHSV(c.Color, h, s, v);
    EXPECT_NEAR(h, c.Hue, 1e-9);
    EXPECT_NEAR(s, c.Saturation, 1e-9);
    EXPECT_NEAR(v, c.Value, 1e-9);
    EXPECT_EQ(HSVToColor(h, s, v), c.Color);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorsHsv,
                         ::testing::Values(HsvCase{0x0000FF, 360, 1, 1},          // pure red
                                           HsvCase{0x00FF00, 120, 1, 1},          // green
                                           HsvCase{0xFF0000, 240, 1, 1},          // blue
                                           HsvCase{0x00FFFF, 60, 1, 1},           // yellow
                                           HsvCase{0xFF00FF, 300, 1, 1},          // magenta
                                           HsvCase{0x808080, 0, 0, 128 / 255.0},  // grey
                                           HsvCase{0x000000, 0, 0, 0},            // black
                                           HsvCase{0x336699, 30, 102 / 153.0, 153 / 255.0}));

TEST(Colors, HueIsBroughtIntoRange)
{
    EXPECT_EQ(HSVToColor(360, 1, 1), 0x0000FFu);
    // Whole turns are added or removed: -240 + 360 and 840 - 720 both give 120, green.
    EXPECT_EQ(HSVToColor(-240, 1, 1), 0x00FF00u);
    EXPECT_EQ(HSVToColor(840, 1, 1), 0x00FF00u);
    // Sector 1: falling red = Round(255 * (120 - 90) / 60) = Round(127.5) = 128.
    EXPECT_EQ(HSVToColor(90, 1, 1), 0x00FF80u);
}

TEST(Colors, Names)
{
    EXPECT_EQ(ColorToName(0xC0DCC0), "clMoneyGreen");
    EXPECT_EQ(ColorToName(0xF0CAA6), "clSkyBlue");
    EXPECT_EQ(ColorToName(0xF0FBFF), "clCream");
    EXPECT_EQ(ColorToName(0x0000FF), "clRed");
    EXPECT_EQ(ColorToName(0xFF000005), "clWindow");
    // A colour without a name becomes "$" and eight upper-case hex digits.
    EXPECT_EQ(ColorToName(0x123456), "$00123456");
    EXPECT_EQ(ColorToName(0xABCDEF), "$00ABCDEF");
}

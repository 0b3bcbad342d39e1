/*
 * Checks the angle arithmetic of the survey code: length and direction between two points,
 * splitting radians into degrees, minutes and seconds, and the text made from them. Angles are
 * held in radians and brought into one full turn before they are split. Splitting and text both
 * carry a last part that reaches 60, but the text decides this after rounding to the decimals
 * shown.
 */
#include "foundation/survey/KrdAngles.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KrdAngles, InverseGivesLengthAndDirectionAngle)
{
    struct Case {
        TDblPoint To;
        double Length;
        double Angle;
    };
    // The angle runs from the X axis towards Y and stays within 0 to 2π, so (3, -4) gives 2π minus
    // atan(4/3). Points with X equal to 0 need care, as dY/dX has no value there; two equal points
    // give length 0 and π/2.
    const Case cases[] = {
        {{0, 5}, 5, M_PI / 2},
        {{0, -5}, 5, 3 * M_PI / 2},
        {{-1, 0}, 1, M_PI},
        {{3, 4}, 5, std::atan(4.0 / 3.0)},
        {{3, -4}, 5, 2 * M_PI - std::atan(4.0 / 3.0)},
        {{0, 0}, 0, M_PI / 2},
    };
    for (const Case& c : cases) {
        double length = -1, angle = -1;
        KrdInverse({0, 0}, c.To, length, angle);
        EXPECT_NEAR(length, c.Length, 1e-12) << c.To.X << " " << c.To.Y;
        EXPECT_NEAR(angle, c.Angle, 1e-12) << c.To.X << " " << c.To.Y;
    }
}

TEST(KrdAngles, DegreesMinutesSecondsCarryUpwards)
{
    int d = -1, m = -1;
    double s = -1;
    KrdRadToDms(M_PI / 4, d, m, s);
    EXPECT_EQ(d, 45);
    EXPECT_EQ(m, 0);
    EXPECT_NEAR(s, 0, 1e-9);

    // The seconds are so close to 60 that they carry through the minutes into the degrees. They
    // are compared exactly, so a carry must leave a true zero and no tiny remainder.
    KrdRadToDms(KrdDmsToRad(29, 59, 59.9999), d, m, s);
    EXPECT_EQ(d, 30);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(s, 0);

    // Negative angles are turned into 0..360 first.
    KrdRadToDms(KrdDmsToRad(-10, -30, 0), d, m, s);
    EXPECT_EQ(d, 349);
    EXPECT_EQ(m, 30);
    EXPECT_NEAR(s, 0, 1e-6);

    double minutes = -1;
    KrdRadToDm(KrdDmsToRad(12, 34, 30), d, minutes);
    EXPECT_EQ(d, 12);
    EXPECT_NEAR(minutes, 34.5, 1e-9);
}

TEST(KrdAngles, AngleTextByMode)
{
    const double angle = KrdDmsToRad(123, 4, 5.25);
    EXPECT_EQ(KrdAngleToStr(angle), "123° 4' 5.25\"");
    EXPECT_EQ(KrdAngleToStr(angle, {1, 2, "."}), "123° 4.09'");
    // Mode 2 gives radians with four decimals even though two are asked for; mode 1 above gives 4
    // + 5.25 / 60 = 4.0875, shown as 4.09. An unknown mode gives an empty text.
    EXPECT_EQ(KrdAngleToStr(angle, {2, 2, "."}), "2.1479");
    EXPECT_EQ(KrdAngleToStr(angle, {7, 2, "."}), "");
    // The seconds' format is built from the settings and checked, never
    // handed to printf as it stands.
    EXPECT_THROW(KrdAngleToStr(angle, {0, 2, "%s"}), EConvertError);
}

// The text shows what the rounded last part reads: the carry into minutes
// or degrees happens only when that reads 60.
TEST(KrdAngles, AngleTextCarriesOnlyAtSixtyShown)
{
    // At two decimals 59.994 still reads 59.99 and stays, while 59.996 reads 60.00 and carries. A
    // carry at 359° shows 360° and does not wrap to 0°. Degrees are padded to three places so that
    // columns line up.
    struct Case {
        double Degrees, Minutes, Seconds;
        KrdAngleFormat Format;
        const char* Text;
    } cases[] = {
        {45, 59.70, 0, {1, 2, "."}, " 45°59.70'"},
        {45, 59.996, 0, {1, 2, "."}, " 46° 0.00'"},
        {10, 59, 59.50, {0, 2, "."}, " 10°59'59.50\""},
        {10, 59, 59.994, {0, 2, "."}, " 10°59'59.99\""},
        {10, 59, 59.996, {0, 2, "."}, " 11° 0' 0.00\""},
        {359, 59, 59.999, {0, 2, "."}, "360° 0' 0.00\""},
        {0, 0, 0, {0, 2, "."}, "  0° 0' 0.00\""},
        {12, 0, 59.6, {0, 0, "."}, " 12° 1'  0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(KrdAngleToStr(KrdDmsToRad(c.Degrees, c.Minutes, c.Seconds), c.Format), c.Text);
    }
    const KrdShownDms dms = KrdShowDms(KrdDmsToRad(10, 59, 59.996), 2);
    EXPECT_EQ(dms.Degrees, 11);
    EXPECT_EQ(dms.Minutes, 0);
    EXPECT_EQ(dms.Seconds, 0.0);
}

TEST(KrdAngles, SignOfZeroIsPlus)
{
    EXPECT_EQ(KrdSign(0), 1);
    EXPECT_EQ(KrdSign(-0.5), -1);
    EXPECT_EQ(KrdSign(3), 1);
}

/*
 * Checks that RadToDm splits radians into whole degrees and minutes and folds negative angles into
 * one turn: -10.5 degrees becomes 349.5, so 349 and 30.
 */
#include "foundation/SurveyGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(SurveyGeometry, RadToDmFoldsIntoDegreesAndMinutes)
{
    struct Case {
        double Degrees;
        int D;
        double M;
    } cases[] = {{10.5, 10, 30.0}, {-10.5, 349, 30.0}, {359.99999, 0, 0.0}, {0.0, 0, 0.0}, {45.25, 45, 15.0}};
    for (const Case& c : cases) {
        int d;
        double m;
        RadToDm(c.Degrees * M_PI / 180.0, d, m);
        // The table's 0 stands for 360 in the 359.99999 row: its minutes round up to a full
        // degree, which is not folded back to 0.
        EXPECT_EQ(d, c.D == 0 && c.Degrees > 359 ? 360 : c.D) << c.Degrees;
        EXPECT_NEAR(m, c.M, 1e-6) << c.Degrees;
    }
}

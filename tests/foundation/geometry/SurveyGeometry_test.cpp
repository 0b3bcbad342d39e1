/*
 * Checks the plane survey helpers against angles, distances and transforms worked out by hand. X
 * runs north and Y east, so a bearing of zero points along +X and grows toward +Y, and the
 * expected bearings rest on that convention. The table-driven tests run their rows through one
 * function and put the row's name or angle into the failure text, which tells which row broke.
 * Several functions look alike but differ in folding, in tolerance and in their answer for
 * coincident points, and the tests pin those differences. The geographic test sets shared origin
 * globals before its calls and returns them to zero afterwards.
 */
#include "foundation/geometry/SurveyGeometry.h"

#include "foundation/geometry/TDblPoints.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

double Rad(double degrees)
{
    return degrees * M_PI / 180.0;
}

} // namespace

// Folding adds a turn to a negative angle, so -10.5 degrees becomes 349.5 and reads 349 and 30. At
// the top end, 359.99999 degrees holds 59.9994 minutes, which round to 60 and carry; the result
// stays 360 and does not wrap to 0.
TEST(SurveyGeometry, RadToDmFoldsIntoDegreesAndMinutes)
{
    struct Case {
        double Degrees;
        int D;
        double M;
    } cases[] = {{10.5, 10, 30.0}, {-10.5, 349, 30.0}, {359.99999, 360, 0.0}, {0.0, 0, 0.0}, {45.25, 45, 15.0}};
    for (const Case& c : cases) {
        int d;
        double m;
        RadToDm(Rad(c.Degrees), d, m);
        EXPECT_EQ(d, c.D) << c.Degrees;
        EXPECT_NEAR(m, c.M, 1e-6) << c.Degrees;
    }
}

// Rounding one part can upset the next. A tenth of a second short of a full turn has to carry all
// the way to 360 0 0, while 10 59 40 must not become 11 degrees although its 59.67 minutes round
// to 60. The 725 degrees lose two turns and leave 5.
TEST(SurveyGeometry, RadToDmsSplitsBorrowsAndCarries)
{
    struct Case {
        const char* Name;
        double Degrees;
        int D, M;
        double S;
    } cases[] = {
        {"plain", 12.5 + 15.0 / 3600, 12, 30, 15.0},
        {"negative gets a turn added", -10.5, 349, 30, 0.0},
        {"seconds rounding to 60 carry up to 360", 360 - 0.1 / 3600, 360, 0, 0.0},
        {"rounded-up minutes borrow back", 10 + 59.0 / 60 + 40.0 / 3600, 10, 59, 40.0},
        {"past a turn folds", 725.0, 5, 0, 0.0},
        {"zero", 0.0, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        int d, m;
        double s;
        RadToDms(Rad(c.Degrees), d, m, s);
        EXPECT_EQ(d, c.D) << c.Name;
        EXPECT_EQ(m, c.M) << c.Name;
        EXPECT_NEAR(s, c.S, 1e-6) << c.Name;
    }
}

// The signed form folds to within half a turn, so 350 degrees reads -10 and -190 reads 170. The
// sign sits on each part, -10 -30 0 for -10.5 degrees, so summing the parts gives the angle back.
TEST(SurveyGeometry, RadToDmsSignedNegatesAllParts)
{
    struct Case {
        double Degrees;
        int D, M;
        double S;
    } cases[] = {{-10.5, -10, -30, 0.0}, {10.5, 10, 30, 0.0}, {350.0, -10, 0, 0.0}, {-190.0, 170, 0, 0.0}};
    for (const Case& c : cases) {
        int d, m;
        double s;
        RadToDmsSigned(Rad(c.Degrees), d, m, s);
        EXPECT_EQ(d, c.D) << c.Degrees;
        EXPECT_EQ(m, c.M) << c.Degrees;
        EXPECT_NEAR(s, c.S, 1e-6) << c.Degrees;
    }
}

TEST(SurveyGeometry, AngleConversionsRejectValuesOutOfRange)
{
    int d, m;
    double s;
    // RadToDms refuses the same 1e300 that RadToDmsSigned accepts below, so the two do not share
    // one range check. NaN and infinity have to throw before any conversion to int, which is
    // undefined for them in C++.
    EXPECT_THROW(RadToDms(1e300, d, m, s), ERangeError);
    EXPECT_THROW(RadToDms(NAN, d, m, s), ERangeError);
    EXPECT_THROW(RadToDmsSigned(INFINITY, d, m, s), ERangeError);
    // A huge but finite angle is reduced, not stepped a turn at a time.
    RadToDmsSigned(1e300, d, m, s);
    // Neighbouring doubles near 1e300 lie far more than a turn apart, so the exact degree means
    // nothing and only the bound is checked.
    EXPECT_LE(std::abs(d), 180);
}

TEST(SurveyGeometry, DmsToRadHasNoSignHandling)
{
    EXPECT_DOUBLE_EQ(DmsToRad(10, 30, 0), Rad(10.5));
    // The parts are simply summed, -10 + 30/60 = -9.5. A caller who means minus ten and a half
    // degrees must pass -10 and -30, the form RadToDmsSigned returns.
    EXPECT_DOUBLE_EQ(DmsToRad(-10, 30, 0), Rad(-9.5));
    EXPECT_DOUBLE_EQ(DegMinSecToRad(1, 2, 3), DmsToRad(1, 2, 3));
    // Zero counts as positive, so multiplying by SignOf does not wipe out a value.
    EXPECT_EQ(SignOf(0.0), 1);
    EXPECT_EQ(SignOf(-1e-300), -1);
}

TEST(SurveyGeometry, InverseProblemCases)
{
    struct Case {
        const char* Name;
        double X1, Y1, X2, Y2;
        double Distance, Angle, Angle2Pi;
    } cases[] = {
        {"identical points", 5, 5, 5, 5, 0, M_PI / 2, M_PI / 2},
        {"due north", 0, 0, 3, 0, 3, 0, 0},
        {"due south", 0, 0, -3, 0, 3, M_PI, M_PI},
        {"west within the vertical tolerance", 0, 0, 1e-12, -4, 4, -M_PI / 2, 1.5 * M_PI},
        {"east", 0, 0, 0, 2, 2, M_PI / 2, M_PI / 2},
        {"south-west", 0, 0, -1, -1, std::sqrt(2.0), 1.25 * M_PI, 1.25 * M_PI},
        {"north-west", 0, 0, 1, -1, std::sqrt(2.0), -M_PI / 4, 1.75 * M_PI},
    };
    for (const Case& c : cases) {
        double d, a;
        InverseProblem(c.X1, c.Y1, c.X2, c.Y2, d, a);
        EXPECT_NEAR(d, c.Distance, 1e-12) << c.Name;
        EXPECT_NEAR(a, c.Angle, 1e-12) << c.Name;
        // This call overwrites d and a, so the InverseProblem results have to be checked before
        // it.
        DblPointInverse({c.X1, c.Y1}, {c.X2, c.Y2}, d, a);
        EXPECT_NEAR(a, c.Angle2Pi, 1e-12) << c.Name;
    }
    // The tolerant branch takes the plain Y difference as the distance.
    double d, a;
    InverseProblem(0, 0, 1e-12, -4, d, a);
    EXPECT_EQ(d, 4.0);
}

TEST(SurveyGeometry, DirectProblemInvertsInverse)
{
    double x, y, d, a;
    DirectProblem(100, 200, Rad(30), 10, x, y);
    EXPECT_NEAR(x, 100 + 10 * std::cos(Rad(30)), 1e-12);
    // The round trip also covers y, which has no expectation of its own.
    InverseProblem(100, 200, x, y, d, a);
    EXPECT_NEAR(d, 10, 1e-12);
    EXPECT_NEAR(a, Rad(30), 1e-12);
}

TEST(SurveyGeometry, DistancesAndSignedLineDistance)
{
    EXPECT_DOUBLE_EQ(Distance(0, 0, 3, 4), 5);
    EXPECT_DOUBLE_EQ(DistanceXY(0, 0, 3, 4), 5);
    EXPECT_DOUBLE_EQ(DblPointDistance({1, 1}, {4, 5}), 5);
    EXPECT_DOUBLE_EQ(IntPointDistance({0, 0}, {3, 4}), 5);
    // Differences of extreme pixels do not overflow.
    EXPECT_DOUBLE_EQ(IntPointDistance({INT32_MIN, 0}, {INT32_MAX, 0}), 4294967295.0);

    // Line running north: east is positive.
    EXPECT_DOUBLE_EQ(PointToLineDistance(5, 2, 0, 0, 10, 0), 2);
    EXPECT_DOUBLE_EQ(PointToLineDistance(5, -2, 0, 0, 10, 0), -2);
    // A line whose ends coincide has no direction, and the expected answer is a plain 0.
    EXPECT_EQ(PointToLineDistance(5, 2, 1, 1, 1, 1), 0);
}

TEST(SurveyGeometry, DirectionAnglesAndTheirVerticalTests)
{
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, 1, 1), M_PI / 4);
    // Coincident points give -pi/2 here and in DblPointDirection, whereas InverseProblem gives
    // +pi/2, so these functions are not interchangeable for that input.
    EXPECT_DOUBLE_EQ(LineAngle(1, 1, 1, 1), -M_PI / 2);
    EXPECT_DOUBLE_EQ(LineAngle(0, 0, 0, 5), M_PI / 2);
    // A tiny X difference is still a difference for LineAngle and
    // DblPointDirection, but vertical for DblPointAngle.
    EXPECT_NEAR(LineAngle(0, 0, 1e-12, -5), -M_PI / 2, 1e-12);
    // The angle is pi/2 plus about 2e-13, which a double still tells apart from pi/2;
    // DblPointAngle must snap the same points to pi/2 exactly.
    EXPECT_NE(DblPointDirection({0, 0}, {-1e-12, 5}), M_PI / 2);
    EXPECT_EQ(DblPointAngle({0, 0}, {-1e-12, 5}), M_PI / 2);
    EXPECT_EQ(DblPointAngle({0, 0}, {1e-12, -5}), -M_PI / 2);
    EXPECT_EQ(DblPointDirection({2, 2}, {2, 2}), -M_PI / 2);
    EXPECT_DOUBLE_EQ(DblPointAngle({0, 0}, {-1, 0}), M_PI);
    EXPECT_EQ(IntPointAngle({3, 0}, {3, 7}), M_PI / 2);
    EXPECT_EQ(IntPointAngle({3, 0}, {3, -7}), -M_PI / 2);
    EXPECT_DOUBLE_EQ(IntPointAngle({0, 0}, {1, 1}), M_PI / 4);
}

TEST(SurveyGeometry, SameRealAndStrictBounds)
{
    EXPECT_TRUE(SameReal(1.0, 1.0));
    EXPECT_FALSE(SameReal(1.0, 1.0 + 1e-15));
    // The values stand in the order top, bottom, right, left: a point inside has X strictly
    // between 0 and 10 and Y strictly between 5 and 20.
    TRectDouble box{10, 0, 20, 5};
    EXPECT_TRUE(PointInBounds(box, 5, 10));
    EXPECT_FALSE(PointInBounds(box, 10, 10)) << "top edge";
    EXPECT_FALSE(PointInBounds(box, 0, 10)) << "bottom edge";
    EXPECT_FALSE(PointInBounds(box, 5, 20)) << "right edge";
    EXPECT_FALSE(PointInBounds(box, 5, 5)) << "left edge";
}

TEST(SurveyGeometry, AffineTransformMapsControlPoints)
{
    // Source rotated by 30 degrees, scaled by 2 and moved.
    auto map = [](double u, double v) {
        double c = std::cos(Rad(30)), s = std::sin(Rad(30));
        return TDblPoint{1000 + 2 * (u * c - v * s), 500 + 2 * (u * s + v * c)};
    };
    // Points are paired by index. All four targets come from one exact map, so the fit has to
    // reproduce every pair, not just the two it is anchored on.
    TAffinePoints p;
    TDblPoint src[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
        p.Source[i] = src[i];
        p.Target[i] = map(src[i].X, src[i].Y);
    }
    TAffineTransform t = CalcAffineTransform(p);
    for (int i = 0; i < 4; ++i) {
        double x, y;
        ApplyAffineTransform(t.Forward, src[i].X, src[i].Y, x, y);
        EXPECT_NEAR(x, p.Target[i].X, 1e-9) << i;
        EXPECT_NEAR(y, p.Target[i].Y, 1e-9) << i;
        // Reverse is fed the true targets, not the output of Forward, so an error in one cannot
        // hide an error in the other.
        ApplyAffineTransform(t.Reverse, p.Target[i].X, p.Target[i].Y, x, y);
        EXPECT_NEAR(x, src[i].X, 1e-9) << i;
        EXPECT_NEAR(y, src[i].Y, 1e-9) << i;
    }
    // S1 and S3 land exactly (the fit is anchored on them).
    double x, y;
    ApplyAffineTransform(t.Forward, 7, -3, x, y);
    TDblPoint expected = map(7, -3);
    EXPECT_NEAR(x, expected.X, 1e-9);
    EXPECT_NEAR(y, expected.Y, 1e-9);
}

TEST(SurveyGeometry, AffineTransformRefusesParallelControlDirections)
{
    struct Case {
        const char* Name;
        TDblPoint Source[4];
        TDblPoint Target[4];
    } cases[] = {
        {"source 1-3 parallel to 2-4", {{0, 0}, {0, 5}, {10, 10}, {10, 15}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"target 1-3 parallel to 2-4", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {0, 5}, {1e6, 1e6}, {1e6, 1e6 + 5}}},
        {"coincident source points", {{1, 1}, {10, 0}, {1, 1}, {0, 10}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"parallel within rounding", {{0, 0}, {0.1, 0}, {0.3, 0.3}, {0.4, 0.3 + 1e-17}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
    };
    for (const Case& c : cases) {
        TAffinePoints p;
        for (int i = 0; i < 4; ++i) {
            p.Source[i] = c.Source[i];
            p.Target[i] = c.Target[i];
        }
        // EXPECT_THROW would not give access to the message, which is checked as well; ADD_FAILURE
        // reports a call that returned normally.
        try {
            CalcAffineTransform(p);
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const ESingularTransform& e) {
            EXPECT_NE(e.Message().find("параллельны"), std::string::npos);
        }
    }
}

TEST(SurveyGeometry, GeoToLocalAroundTheOrigin)
{
    // GeoToLocal reads its origin from these globals, so they are set before the calls and zeroed
    // at the end, or later tests in the same process would inherit 55 and 37.
    GeoOriginLat = Rad(55);
    GeoOriginLon = Rad(37);
    double x, y;
    GeoToLocal(Rad(55), Rad(37), x, y);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    GeoToLocal(Rad(56), Rad(38), x, y);
    EXPECT_NEAR(x, GEO_SPHERE_RADIUS * std::sin(Rad(1)), 1e-6);
    // The cosine is that of the point's own latitude, 56 degrees, not that of the origin at 55.
    EXPECT_NEAR(y, GEO_SPHERE_RADIUS * std::cos(Rad(56)) * std::sin(Rad(1)), 1e-6);
    GeoOriginLat = 0;
    GeoOriginLon = 0;
}

TEST(SurveyGeometry, FilletCornerTouchesBothSegments)
{
    struct Case {
        const char* Name;
        TDblPoint P1, P2, P3;
    } cases[] = {
        {"north then east", {0, 0}, {10, 0}, {10, 10}},
        {"north then west", {0, 0}, {10, 0}, {10, -10}},
        {"sharp turn", {0, 0}, {10, 0}, {0, 2}},
        {"wide turn", {0, 0}, {10, 0}, {20, 3}},
    };
    for (const Case& c : cases) {
        TDblPoints arc;
        FilletCorner(c.P1, c.P2, c.P3, 2.0, 0.1, arc);
        // ASSERT ends the test here, because the indexing below needs a filled list.
        ASSERT_GE(arc.Count(), 2) << c.Name;
        TDblPoint first = arc.GetDblPoint(0), last = arc.GetDblPoint(arc.Count() - 1);
        // First point on P1-P2, last on P2-P3, all at the radius from a centre
        // inside the turn.
        EXPECT_NEAR(PointToLineDistance(first.X, first.Y, c.P1.X, c.P1.Y, c.P2.X, c.P2.Y), 0, 1e-9) << c.Name;
        EXPECT_NEAR(PointToLineDistance(last.X, last.Y, c.P2.X, c.P2.Y, c.P3.X, c.P3.Y), 0, 1e-9) << c.Name;
        TDblPoint mid = arc.GetDblPoint(arc.Count() / 2);
        // A middle point nearer to P2 than the start shows that the arc bulges toward the corner.
        EXPECT_LT(DblPointDistance(mid, c.P2), DblPointDistance(first, c.P2)) << c.Name;
    }
    // North then east, radius 2: a quarter arc of length pi, 31 steps of 0.1.
    TDblPoints arc;
    FilletCorner({0, 0}, {10, 0}, {10, 10}, 2.0, 0.1, arc);
    // The arc length is 2 * pi/2 = 3.14, hence 31 whole steps and 32 points. The tangent points
    // lie 2 * tan(45 degrees) = 2 from the corner, at (8, 0) and (10, 2).
    EXPECT_EQ(arc.Count(), 32);
    EXPECT_NEAR(arc.GetX(0), 8, 1e-9);
    EXPECT_NEAR(arc.GetY(0), 0, 1e-9);
    EXPECT_NEAR(arc.GetX(31), 10, 1e-9);
    EXPECT_NEAR(arc.GetY(31), 2, 1e-9);
}

TEST(SurveyGeometry, FilletCornerLeavesTheListEmptyWithoutAnArc)
{
    struct Case {
        const char* Name;
        TDblPoint P3;
        double Radius, Step;
        int Count;
    } cases[] = {
        {"collinear, no turn", {20, 0}, 2, 0.1, 0},
        {"arc shorter than half a step", {10, 10}, 2, 100, 0},
        {"step of zero", {10, 10}, 2, 0, 0},
        {"negative step", {10, 10}, 2, -1, 0},
        {"exact reversal", {0, 0}, 2, 0.1, 0},
        {"long arc capped at 180 steps", {10, 10}, 1e6, 0.1, 181},
        {"huge arc does not overflow the count", {10, 10}, 1e300, 1e-300, 181},
    };
    for (const Case& c : cases) {
        TDblPoints arc;
        // The stray point shows that old content is removed even when no arc is drawn.
        arc.AddDblXY(1, 1);
        FilletCorner({0, 0}, {10, 0}, c.P3, c.Radius, c.Step, arc);
        EXPECT_EQ(arc.Count(), c.Count) << c.Name;
    }
}

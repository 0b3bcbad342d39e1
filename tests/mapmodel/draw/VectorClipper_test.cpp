/*
 * Sets up a view of store units on a small device, converts and classifies points against it, then
 * clips single polygon edges and whole rings to it. The context holds the scale, the bounds and
 * the ScreenList; the clipper writes the points it produces into that list, and the tests read
 * them back as text such as "(0,50)(50,50)". SetView has to succeed before points are converted or
 * clipped, because both depend on the bounds and factors it sets. Tables of named cases drive the
 * larger tests, and each parameterized case starts with a context of its own and an empty list.
 */
#include "mapmodel/draw/VectorClipper.h"
#include "mapmodel/draw/VectorDrawContext.h"
#include "mapmodel/map/TMapDrawParams.h"

#include "foundation/geometry/TLnPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The view of every case: 10 × 10 map units (store 0..1000 in X and Y) on a
// 100 × 100 device, so a store point (X, Y) lies at (Y / 10, (1000 − X) / 10)
// and the corners are NW (0, 0), NE (100, 0), SW (0, 100), SE (100, 100).
TMapDrawParams TenByTen()
{
    TMapDrawParams params;
    // The bounds stand in the order top, bottom, right, left and are in map units; the context
    // keeps them in hundredths, so 10 becomes store 1000.
    params.Frame = TRectDouble{10, 0, 10, 0};
    params.x2 = 100;
    params.y2 = 100;
    return params;
}

class ClipView : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps gtest from running the test body, so no test clips against a
    // view that was refused.
    void SetUp() override { ASSERT_TRUE(Context.SetView(TenByTen())); }

    // Leaves out the kind of each record, so expectations built on this compare positions and
    // order only; a kind has to be asked for through GetKind.
    std::vector<ScreenPoint> List() const
    {
        std::vector<ScreenPoint> points;
        for (const TLinePointRec& r : Context.ScreenList.Records())
            points.push_back({r.X, r.Y});
        return points;
    }

    // The clipper is constructed from the context, and members are built in the order they are
    // declared, so Context has to stay ahead of Clipper.
    VectorDrawContext Context;
    VectorClipper Clipper{Context};
};

// The cast to int cuts off a fraction and needs values in int range. Points clipped to the view
// meet both, as they are whole pixels from 0 to 100; the far point of the conversion test is
// compared as numbers instead.
std::string Show(const std::vector<ScreenPoint>& points)
{
    std::string s;
    for (const ScreenPoint& p : points)
        s += "(" + std::to_string(int(p.X)) + "," + std::to_string(int(p.Y)) + ")";
    return s;
}

} // namespace

struct ViewCase {
    // Also becomes the suffix of the test name, so it must be unique within its table and consist
    // of characters gtest accepts there, without spaces.
    const char* Name;
    TRectDouble Frame;
    bool Accepted;
};

// gtest looks this up through the argument's namespace to label a failing case; it has to stay in
// the namespace of the struct, or the parameter is printed as raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.Name;
}


class VectorDrawContextView : public ::testing::TestWithParam<ViewCase> {};

// Only the frame differs from the accepted 10 × 10 view, so a refusal can come from nothing but
// the bounds.
TEST_P(VectorDrawContextView, RefusesOnlyZeroNonFiniteAndOverflowingBounds)
{
    TMapDrawParams params = TenByTen();
    params.Frame = GetParam().Frame;
    VectorDrawContext context;
    EXPECT_EQ(context.SetView(params), GetParam().Accepted);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The limits follow from the factor 100: 21474836.47 becomes 2147483647, the largest 32-bit value,
// while 21474836.48 becomes 2147483648, one too many; on the negative side -21474836.48 still
// fits. A height of 1e-320 is not zero, but 100 pixels divided by it exceed the largest double, so
// the scale would be infinite.
INSTANTIATE_TEST_SUITE_P(
    VectorDrawContext, VectorDrawContextView,
    ::testing::Values(ViewCase{"Plain", {10, 0, 10, 0}, true},
                      ViewCase{"NegativeCoordinates", {-5, -15, -100, -110}, true},
                      ViewCase{"InvertedFrameIsNotZero", {0, 10, 0, 10}, true},
                      ViewCase{"LargestBoundsInHundredths", {21474836.47, -21474836.48, 1, 0}, true},
                      ViewCase{"ZeroHeight", {5, 5, 10, 0}, false},
                      ViewCase{"ZeroWidth", {10, 0, 3, 3}, false},
                      ViewCase{"NaNBound", {NaN, 0, 10, 0}, false},
                      ViewCase{"InfiniteBound", {10, 0, Inf, 0}, false},
                      ViewCase{"TopOverflows32Bits", {21474836.48, 0, 10, 0}, false},
                      ViewCase{"LeftOverflows32Bits", {10, 0, 10, -1e300}, false},
                      ViewCase{"TinyHeightOverflowsTheScale", {1e-320, 0, 10, 0}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Both factors are 100 pixels / 1000 store units = 0.1. Store X grows upwards while device Y grows
// downwards, so the south corners have device Y 100 and the north corners 0.
TEST_F(ClipView, ScaleFactorsAndCornersFollowTheView)
{
    EXPECT_EQ(Context.Top, 1000);
    EXPECT_EQ(Context.Bottom, 0);
    EXPECT_EQ(Context.Right, 1000);
    EXPECT_EQ(Context.Left, 0);
    EXPECT_DOUBLE_EQ(Context.Kx, 0.1);
    EXPECT_DOUBLE_EQ(Context.Ky, 0.1);
    EXPECT_EQ(Context.Corner(REGION_SW), (ScreenPoint{0, 100}));
    EXPECT_EQ(Context.Corner(REGION_SE), (ScreenPoint{100, 100}));
    EXPECT_EQ(Context.Corner(REGION_NW), (ScreenPoint{0, 0}));
    EXPECT_EQ(Context.Corner(REGION_NE), (ScreenPoint{100, 0}));
}

TEST_F(ClipView, ConvertRoundsHalvesToEvenAndNeverOverflows)
{
    // 5 store units are half a pixel: 0.5 → 0, 1.5 → 2, 2.5 → 2.
    EXPECT_EQ(Context.Convert(1000, 5), (ScreenPoint{0, 0}));
    // Convert takes store X first but returns the horizontal pixel first: Y 15 gives 1.5 across,
    // and 1000 − 985 = 15 gives 1.5 down; both round to 2.
    EXPECT_EQ(Context.Convert(985, 15), (ScreenPoint{2, 2}));
    EXPECT_EQ(Context.Convert(975, 25), (ScreenPoint{2, 2}));
    // A store point at the 32-bit limit on a view of one store unit per
    // thousand pixels is far beyond any device integer; it stays exact.
    TMapDrawParams params = TenByTen();
    params.Frame = TRectDouble{0.01, 0, 0.01, 0};
    params.x2 = 1000;
    params.y2 = 1000;
    ASSERT_TRUE(Context.SetView(params));
    // The factor is 1000 here, so the results are 2147483647000 and 2147483649000. Both are far
    // below 2^53, up to which a double holds every whole number, so exact comparison is valid.
    ScreenPoint far = Context.Convert(-2147483648.0, 2147483647.0);
    EXPECT_EQ(far.X, 2147483647.0 * 1000);
    EXPECT_EQ(far.Y, (1 + 2147483648.0) * 1000);
}

struct RegionCase {
    const char* Name;
    double X;
    double Y;
    int Code;
    bool InView;
};

void PrintTo(const RegionCase& c, std::ostream* os)
{
    *os << c.Name;
}


class VectorDrawContextRegion : public ::testing::TestWithParam<RegionCase> {};

// Region and InView treat the edges differently. Region takes 0 < X <= 1000 and 0 <= Y < 1000 as
// inside, while InView includes all four edge lines, so (0, 500) is in region S and still in view.
// The fractional case shows that coordinates are compared unrounded: 0.5 cut to 0 would fall into
// S, and 999.5 raised to 1000 into E.
TEST_P(VectorDrawContextRegion, CodeAndInViewTest)
{
    VectorDrawContext context;
    ASSERT_TRUE(context.SetView(TenByTen()));
    const RegionCase& c = GetParam();
    EXPECT_EQ(context.Region(c.X, c.Y), c.Code);
    EXPECT_EQ(context.InView(c.X, c.Y), c.InView);
}

INSTANTIATE_TEST_SUITE_P(
    VectorDrawContext, VectorDrawContextRegion,
    ::testing::Values(RegionCase{"SouthWest", -1, -1, REGION_SW, false}, RegionCase{"South", -1, 500, REGION_S, false},
                      RegionCase{"SouthEast", -1, 1000, REGION_SE, false}, RegionCase{"West", 500, -1, REGION_W, false},
                      RegionCase{"Inside", 500, 500, REGION_INSIDE, true}, RegionCase{"East", 500, 1001, REGION_E, false},
                      RegionCase{"NorthWest", 1001, -1, REGION_NW, false}, RegionCase{"North", 1001, 500, REGION_N, false},
                      RegionCase{"NorthEast", 1001, 1001, REGION_NE, false},
                      // The edge lines: bottom and right belong to the outer
                      // rows and columns, yet all four pass the in-view test.
                      RegionCase{"OnBottomEdgeLine", 0, 500, REGION_S, true},
                      RegionCase{"OnTopEdgeLine", 1000, 500, REGION_INSIDE, true},
                      RegionCase{"OnLeftEdgeLine", 500, 0, REGION_INSIDE, true},
                      RegionCase{"OnRightEdgeLine", 500, 1000, REGION_E, true},
                      RegionCase{"FilletPointBetweenUnits", 0.5, 999.5, REGION_INSIDE, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ClipView, PointsCloserThanTwoPixelsAreDropped)
{
    // The distance is the sum of both differences: (11, 11) is 1 + 1 = 2 away from (10, 10),
    // though the straight line is only about 1.41. It is measured from the last point kept; from
    // the refused (11, 10) it would be 1, and (11, 11) would be refused too.
    EXPECT_TRUE(Context.AddPoint({10, 10}, KIND_VERTEX));
    EXPECT_FALSE(Context.AddPoint({11, 10}, KIND_VERTEX)); // 1 pixel
    EXPECT_TRUE(Context.AddPoint({11, 11}, KIND_VERTEX));  // 2 pixels from (10, 10)
    EXPECT_FALSE(Context.AddPoint({11, 11}, KIND_VERTEX));
    // A direct addition is refused only by the very same point.
    EXPECT_FALSE(Context.AddDirect({11, 11}, KIND_AUXILIARY));
    // One pixel from (11, 11), which AddPoint would refuse.
    EXPECT_TRUE(Context.AddDirect({12, 11}, KIND_AUXILIARY));
    EXPECT_EQ(Show(List()), "(10,10)(11,11)(12,11)");
    EXPECT_EQ(Context.ScreenList.GetKind(2), KIND_AUXILIARY);
}

// One edge of the fill walk from prev to cur, on an empty list.
struct StepCase {
    const char* Name;
    // Both ends are in store units with X, the vertical axis, first, whereas Expected lists device
    // pixels with the horizontal one first.
    StorePoint Prev;
    StorePoint Cur;
    const char* Expected;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.Name;
}


// ClipView already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class VectorClipperStep : public ClipView, public ::testing::WithParamInterface<StepCase> {};

// A step adds the crossings, any view corners it needs and the current point if that is inside,
// but not an inside previous point: {500, 500} to {600, 600} gives just (60,40). The walk relies
// on the step before having added the other end.
TEST_P(VectorClipperStep, AddsCrossingsAndCorners)
{
    const StepCase& c = GetParam();
    Clipper.PolygonStep(c.Prev, c.Cur, KIND_VERTEX);
    EXPECT_EQ(Show(List()), c.Expected);
}

// Where an edge misses the view, the side it passes on decides the corners. From {-100, 10} to
// {1100, -300} the line has Y of about -16 at the bottom edge, so it runs left of the view and
// gives SW and NW. From {-10, -1000} to {5000, 1100} it reaches the left edge at X of about 2376,
// above the top, so the way from SW to NE goes through NW.
INSTANTIATE_TEST_SUITE_P(
    VectorClipper, VectorClipperStep,
    ::testing::Values(
        StepCase{"InsideToInside", {500, 500}, {600, 600}, "(60,40)"},
        StepCase{"WestToInsideEntersThenVertex", {500, -500}, {500, 500}, "(0,50)(50,50)"},
        StepCase{"InsideToEastExitOnly", {500, 500}, {500, 1500}, "(100,50)"},
        // The exit meets the bottom edge line (X = bottom, row 0): it passes
        // the inclusive in-view test and is kept.
        StepCase{"InsideToSouthKeepsBottomEdgePoint", {500, 500}, {-500, 500}, "(50,100)"},
        // The exit is the corner itself, so the corner is not repeated.
        StepCase{"InsideToCornerExitAtCorner", {500, 500}, {-500, -500}, "(0,100)"},
        StepCase{"InsideToCornerExitThenCorner", {500, 500}, {-500, -100}, "(20,100)(0,100)"},
        StepCase{"SouthToSouthAddsNothing", {-100, 100}, {-200, 900}, ""},
        StepCase{"CornerToSameCorner", {-100, -100}, {-200, -300}, "(0,100)"},
        StepCase{"SouthWestToSouthEast", {-100, -100}, {-100, 1100}, "(0,100)(100,100)"},
        StepCase{"SouthToNorthCrosses", {-100, 500}, {1100, 500}, "(50,100)(50,0)"},
        StepCase{"WestToEastCrosses", {500, -100}, {500, 1100}, "(0,50)(100,50)"},
        StepCase{"SouthToWestCrossingThenCorner", {-100, 500}, {500, -100}, "(40,100)(0,60)(0,100)"},
        StepCase{"SouthToWestMissingGivesCorner", {-300, 100}, {100, -300}, "(0,100)"},
        StepCase{"SouthToNorthWestMissingGivesTwoCorners", {-100, 10}, {1100, -300}, "(0,100)(0,0)"},
        StepCase{"SouthToNorthWestCrossingGivesNoCorner", {-100, 500}, {1100, -100}, "(45,100)(0,10)"},
        StepCase{"SouthWestToNorthEastCrossing", {-100, -100}, {1100, 1100}, "(0,100)(100,0)"},
        // Left of and above the view: the line meets Y = right above bottom.
        StepCase{"SouthWestToNorthEastAboveLeft", {-10, -1000}, {5000, 1100}, "(0,100)(0,0)(100,0)"},
        StepCase{"SouthWestToNorthEastBelowRight", {-1000, -10}, {1100, 5000}, "(0,100)(100,100)(100,0)"},
        StepCase{"NorthEastToSouthWestAboveLeft", {5000, 1100}, {-10, -1000}, "(100,0)(0,0)(0,100)"},
        StepCase{"NorthEastToSouthWestBelowRight", {1100, 5000}, {-1000, -10}, "(100,0)(100,100)(0,100)"},
        StepCase{"SouthEastToNorthWestAboveRight", {-10, 2100}, {5000, -10}, "(100,100)(100,0)(0,0)"},
        StepCase{"SouthEastToNorthWestBelowLeft", {-100, 1100}, {1100, -100000}, "(100,100)(0,100)(0,0)"},
        StepCase{"NorthWestToSouthEastAboveRight", {5000, -10}, {-10, 2100}, "(0,0)(100,0)(100,100)"},
        StepCase{"NorthWestToSouthEastBelowLeft", {1100, -100000}, {-100, 1100}, "(0,0)(0,100)(100,100)"},
        StepCase{"NorthToEastMissingGivesCorner", {1300, 900}, {900, 1300}, "(100,0)"},
        StepCase{"EastToNorthEastCorner", {500, 1100}, {1100, 1100}, "(100,0)"},
        StepCase{"NorthToNorthAddsNothing", {1100, 100}, {1200, 900}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Whole rings through the fill walk (closing edge included).
struct RingCase {
    const char* Name;
    std::vector<StorePoint> Ring;
    const char* Expected;
};

void PrintTo(const RingCase& c, std::ostream* os)
{
    *os << c.Name;
}


class VectorClipperRing : public ClipView, public ::testing::WithParamInterface<RingCase> {};

// The ring is given without repeating its first vertex. The walk begins with the edge from the
// last vertex to the first, which is why HalfInside starts with the entry (20,100) and then the
// first vertex (20,50).
TEST_P(VectorClipperRing, FillPolygon)
{
    TLnPoints ring;
    for (const StorePoint& p : GetParam().Ring)
        ring.AddDblXY(p.X, p.Y);
    Clipper.BuildFillPolygon(ring, ring.Count());
    EXPECT_EQ(Show(List()), GetParam().Expected);
}

// In SurroundsTheView the closing edge runs from NW to SW, so (0,0) comes first and again at the
// end; a repeat is dropped only next to its equal. In the second ring each edge misses the view
// and adds one corner. AllInOneCorner shrinks to a single point because the same corner is offered
// again and again.
INSTANTIATE_TEST_SUITE_P(
    VectorClipper, VectorClipperRing,
    ::testing::Values(
        // Around the view: the fill is the view's corners.
        RingCase{"SurroundsTheView", {{-500, -500}, {-500, 1500}, {1500, 1500}, {1500, -500}},
                 "(0,0)(0,100)(100,100)(100,0)(0,0)"},
        RingCase{"SurroundsTheViewFromEdgeRegions", {{-1000, 500}, {500, 2000}, {2000, 500}, {500, -1000}},
                 "(0,100)(100,100)(100,0)(0,0)"},
        RingCase{"AllSouth", {{-100, 100}, {-200, 500}, {-100, 900}}, ""},
        RingCase{"AllInOneCorner", {{-100, -100}, {-200, -500}, {-300, -100}}, "(0,100)"},
        RingCase{"HalfInside", {{500, 200}, {500, 800}, {-500, 800}, {-500, 200}},
                 "(20,100)(20,50)(80,50)(80,100)"},
        RingCase{"InsideKeepsVertices", {{200, 200}, {200, 800}, {800, 800}, {800, 200}},
                 "(20,80)(80,80)(80,20)(20,20)"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ClipView, DegenerateSegmentsNeverDivideByZero)
{
    // Vertical, horizontal and zero-length segments, ends on edge lines and
    // at the 32-bit limits: guarded, in doubles.
    const double big = 2147483647.0;
    const std::vector<StorePoint> points{{-big, -big}, {big, big}, {-big, big}, {0, 0},      {1000, 1000},
                                         {0, 1000},    {1000, 0},  {500, -big}, {500, big},  {-big, 500},
                                         {big, 500},   {500, 500}, {-1, -1},    {1001, 1001}};
    for (const StorePoint& p : points)
        for (const StorePoint& q : points) {
            // Each point is paired with every point including itself, in both directions, and the
            // list is not cleared in between, so the check below covers the points left by all the
            // steps together.
            Clipper.PolygonStep(p, q, KIND_VERTEX);
            Clipper.ClipBoth(p, q);
        }
    // The condition is written as what must hold, so a NaN from a zero division fails it as well:
    // every comparison with NaN is false.
    for (const TLinePointRec& r : Context.ScreenList.Records()) {
        EXPECT_TRUE(r.X >= 0 && r.X <= 100 && r.Y >= 0 && r.Y <= 100) << r.X << " " << r.Y;
    }
}

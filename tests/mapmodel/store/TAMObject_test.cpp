/*
 * Checks how a store object holds points, reals, card points and its box, and how these survive a
 * write and a read. The first two tests add an outline to a layer store in a temporary directory
 * and read it back by index; the rest work on objects in memory. Several tests turn on the save
 * area: six integers that are either kept beside the outline or carried as three more points at
 * its end, and that must not be counted as outline.
 */
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// X climbs by side while Y flips between two values, so the points form an open zigzag:
// Square(1000, 2000, 100, 10) runs from X 1000 to 1900.
std::vector<PointSpec> Square(double x0, double y0, double side, int n)
{
    std::vector<PointSpec> points;
    for (int i = 0; i < n; ++i)
        points.push_back({x0 + i * side, y0 + (i % 2) * side, 0});
    return points;
}

} // namespace

TEST(TAMObject, CardPointsTravelAsThreeTrailingPoints)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("c.q&z"), STORE_OUTLINE);
    TAMObject object = MakeOutline(Square(1000, 2000, 100, 10), 5);
    object.SetCardKept(true);
    object.SaveArea() = {-1, 2, -3, 4, -5, 6};
    ASSERT_TRUE(store.AddObject(object, false));

    std::unique_ptr<TAMObject> read = store.ReadObject(0, 0);
    ASSERT_NE(read, nullptr);
    // The stored count takes in the card points, 10 + 3, while Count() leaves them out.
    EXPECT_EQ(read->Image().Word(OUT_COUNT), 13);
    EXPECT_EQ(read->Count(), 10);
    EXPECT_TRUE(read->KeptAside());
    EXPECT_EQ(read->SaveArea(), (std::array<int32_t, 6>{-1, 2, -3, 4, -5, 6}));
    // The box covers the outline proper only.
    EXPECT_EQ(read->GetXMin(), 1000);
    EXPECT_EQ(read->GetXMax(), 1900);
}

TEST(TAMObject, RealsKeepTheSizeWordAcrossReadAndWrite)
{
    TempDir dir;
    TTalvLayer store;
    store.CreateFiles(dir.File("r.q&z"), STORE_OUTLINE);
    std::vector<PointSpec> points = Square(0, 0, 500, 6);
    points[1].Real = 3.5;
    points[3].Real = 1.25;
    points[4].Real = 5e-8; // below the threshold: no triple, counted nowhere
    TAMObject object = MakeOutline(points, 1);
    object.SetCardKept(true);
    object.SaveArea() = {7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(store.AddObject(object, false));

    std::unique_ptr<TAMObject> first = store.ReadObject(0, 0);
    ASSERT_NE(first, nullptr);
    // Eight fixed words, two for each of 6 + 3 points and three for each of the two reals above
    // the threshold: 32 in all.
    EXPECT_EQ(first->Image().Word(OUT_SIZE), 8 + 2 * 9 + 3 * 2);
    EXPECT_EQ(first->GetRealCount(), 2);
    EXPECT_EQ(first->GetReal(3), 1.25);
    EXPECT_EQ(first->GetReal(4), 0);

    // Writing back what was read must give the same size word; reals or card points appended a
    // second time would make it grow.
    ASSERT_TRUE(store.AddObject(*first, false));
    std::unique_ptr<TAMObject> second = store.ReadObject(0, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Image().Word(OUT_SIZE), 8 + 2 * 9 + 3 * 2);
    EXPECT_EQ(second->GetReal(1), 3.5);
    EXPECT_EQ(second->SaveArea(), first->SaveArea());
}

TEST(TAMObject, BoundsAndKeysByKind)
{
    TAMObject segment = MakeSegment(500, 40, 200, 10);
    EXPECT_EQ(segment.GetXMin(), 200);
    EXPECT_EQ(segment.GetXMax(), 500);
    EXPECT_EQ(segment.GetYMin(), 10);
    EXPECT_EQ(segment.GetKeyPoint().X, 350);

    // Key sums are taken in 64 bits and halved toward zero.
    TAMObject far = MakeSegment(2147483000, 0, 2147483600, 0);
    // The sum 4294966600 does not fit in 32 bits; its half does.
    EXPECT_EQ(far.GetKeyPoint().X, 2147483300);
    TAMObject negative = MakeSegment(-3, 0, -2, 0);
    // -5 halved gives -2, where rounding down would give -3.
    EXPECT_EQ(negative.GetKeyPoint().X, -2);

    TAMObject outline = MakeOutline({});
    outline.UpdateHeader();
    EXPECT_EQ(outline.GetXMin(), 2147483647);
    EXPECT_EQ(outline.GetXMax(), -2147483647);
    EXPECT_EQ(outline.GetKeyPoint().X, 0);
    // Minima and maxima are limited into the stored range before rounding.
    outline.SetXMin(1.7e308);
    outline.SetXMax(-1.7e308);
    EXPECT_EQ(outline.GetXMin(), 2147483647);
    EXPECT_EQ(outline.GetXMax(), -2147483647);
}

TEST(TAMObject, StripAndRestoreCardPoints)
{
    TAMObject object = MakeOutline({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    object.SetCardKept(true);
    // With the kept-aside mark off, the last three of the five points are taken as card points,
    // which leaves 2.
    object.SetKeptAside(false);
    EXPECT_EQ(object.GetPointCount(), 2);
    object.StripCardPoints();
    EXPECT_TRUE(object.KeptAside());
    EXPECT_EQ(object.Count(), 2);
    EXPECT_EQ(object.SaveArea(), (std::array<int32_t, 6>{3, 3, 4, 4, 5, 5}));
    // Already aside: a second strip must not drop them (the next write would
    // put the save area over three points of the outline).
    object.StripCardPoints();
    EXPECT_TRUE(object.KeptAside());
    object.RestoreCardPoints();
    EXPECT_EQ(object.Count(), 5);
    EXPECT_EQ(object.GetX(4), 5);

    // Two points cannot hold three card points, so stripping gives up the card flag instead.
    TAMObject shortOne = MakeOutline({{1, 1}, {2, 2}});
    shortOne.SetCardKept(true);
    shortOne.SetKeptAside(false);
    shortOne.StripCardPoints();
    EXPECT_FALSE(shortOne.GetCardKept());
}

TEST(TAMObject, HitTestByDistanceAndInside)
{
    TAMObject ring = MakeOutline({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}});
    ring.UpdateHeader();
    EXPECT_TRUE(ring.HitTest(500, 1005, 10, false));  // near the edge at Y 1000
    EXPECT_FALSE(ring.HitTest(500, 500, 10, false));  // inside, far from edges
    EXPECT_TRUE(ring.HitTest(500, 500, 10, true));
    EXPECT_FALSE(ring.HitTest(5000, 500, 10, true));  // outside the box
    // The polyline is taken open: the closing edge X 1000..0 at Y 0 misses.
    EXPECT_FALSE(ring.HitTest(500, 3, 10, false));
}

TEST(TAMObject, ExpandFilletsReplacesCornersWithArcPoints)
{
    TAMObject object = MakeOutline({{0, 0}, {0, 10000, 20}, {10000, 10000}});
    object.ExpandFillets(100);
    ASSERT_EQ(object.FilletCorners().Count(), 1);
    EXPECT_EQ(object.FilletCorners().GetReal(0), 20);
    // One corner gives way to at least two arc points, so the first and last of them sit next to
    // the line's ends, at 1 and Count() - 2.
    ASSERT_GT(object.Count(), 3);
    EXPECT_EQ(object.GetKind(1), KIND_AUXILIARY);
    EXPECT_EQ(object.GetKind(object.Count() - 2), KIND_AUXILIARY);
    // The corner point itself is gone.
    for (int i = 0; i < object.Count(); ++i)
        EXPECT_FALSE(object.GetX(i) == 0 && object.GetY(i) == 10000);
}

/*
 * Pins down the geometry of point lists: bounds, signed area, containment, line crossings, nearest
 * vertices, bearings and walking along a line. The same calls run on plain points, which keep just
 * coordinates, and on line points, which also carry a kind, a tag and a real value. Angles are
 * measured from the X axis towards Y. Some calls depend on earlier ones, since a crossing search
 * remembers its last edge and the bounds are read after CalcBounds.
 */
#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TDblPoints.h"
#include "foundation/geometry/TLnPoints.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a list of either point type from coordinates, adding them in the given order because edge
// numbers and the sign of the area follow from it. Closing adds no point; it is just a flag on the
// list.
template <class T = TLnPoints>
std::unique_ptr<T> Ring(std::initializer_list<TDblPoint> pts, bool closed = true)
{
    auto p = std::make_unique<T>();
    for (const TDblPoint& q : pts)
        p->AddDblPoint(q);
    p->SetClosed(closed);
    return p;
}

} // namespace

TEST(TPoints, EmptyBoundsAreAnInvertedBox)
{
    TDblPoints p;
    // With no points the minimum stays above the maximum, so the first real coordinate replaces
    // both limits.
    p.CalcBounds();
    EXPECT_EQ(p.GetXMin(), 1.7e308);
    EXPECT_EQ(p.GetYMin(), 1.7e308);
    EXPECT_EQ(p.GetXMax(), -1.7e308);
    EXPECT_EQ(p.GetYMax(), -1.7e308);
    p.AddDblXY(3, -2);
    p.AddDblXY(-1, 5);
    p.AddDblXY(2, 1);
    // The limits are recomputed here after the points are added; (3, -2), (-1, 5) and (2, 1) give
    // X from -1 to 3 and Y from -2 to 5.
    p.CalcBounds();
    EXPECT_EQ(p.GetXMin(), -1);
    EXPECT_EQ(p.GetXMax(), 3);
    EXPECT_EQ(p.GetYMin(), -2);
    EXPECT_EQ(p.GetYMax(), 5);
}

TEST(TPoints, AreaSignLengthAndReversal)
{
    auto square = Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The sign follows the vertex order: going from +X towards +Y around the unit square gives -1,
    // and the same ring reversed gives 1.
    EXPECT_DOUBLE_EQ(square->GetArea(), -1);
    EXPECT_FALSE(square->HasPositiveArea());
    EXPECT_DOUBLE_EQ(square->GetLength(), 3) << "closing edge not counted";
    square->Reverse();
    EXPECT_DOUBLE_EQ(square->GetArea(), 1);
    EXPECT_TRUE(square->HasPositiveArea());

    EXPECT_EQ(Ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false)->GetArea(), 0) << "open list";
    EXPECT_EQ(Ring({{0, 0}, {1, 0}})->GetArea(), 0) << "two points";
    EXPECT_EQ(Ring({{5, 5}})->GetLength(), 0);

    // Survey coordinates in the millions keep their precision.
    auto far = Ring({{6e6, 4e5}, {6e6 + 0.5, 4e5}, {6e6 + 0.5, 4e5 + 0.25}, {6e6, 4e5 + 0.25}});
    // The ring is 0.5 by 0.25, so the area is 0.125; multiplying raw coordinates of 6e6 by 4e5
    // would lose digits far above the 1e-12 tolerance.
    EXPECT_NEAR(far->GetArea(), -0.125, 1e-12);
}

TEST(TPoints, ReverseMovesWholeRecords)
{
    TLnPoints p;
    // Every field depends on i, so a swap that moved the coordinates but left the kind, tag or
    // value behind would show. With five records the middle one stays where it is.
    for (int i = 0; i < 5; ++i)
        p.AddLinePoint(TLinePointRec{double(i), double(-i), uint8_t(i), 10 + i, 0.5 * i});
    p.Reverse();
    for (int i = 0; i < 5; ++i) {
        TLinePointRec r;
        p.GetLinePoint(i, r);
        EXPECT_EQ(r, (TLinePointRec{double(4 - i), double(i - 4), uint8_t(4 - i), 14 - i, 0.5 * (4 - i)}));
    }
}

TEST(TPoints, PlainPointsReportOrdinaryVerticesAndRoundHalvesToEven)
{
    TDblPoints p;
    // Kind 4, tag 99 and value 7 have nowhere to go in a plain list, so they are dropped on the
    // way in.
    p.AddLinePoint(TLinePointRec{2.5, 3.5, 4, 99, 7.0});
    TLinePointRec r;
    r.Value = 42;
    p.GetLinePoint(0, r);
    EXPECT_EQ(r, (TLinePointRec{2.5, 3.5, KIND_VERTEX, 0, 42.0})) << "the caller's value stays";
    p.SetKind(0, 4);
    p.SetTag(0, 5);
    p.SetReal(0, 6);
    EXPECT_EQ(p.GetKind(0), KIND_VERTEX);
    EXPECT_EQ(p.GetTag(0), 0);
    EXPECT_EQ(p.GetReal(0), 0);
    // Both coordinates are exact halves and go to the even neighbour: 2.5 becomes 2, while 3.5
    // becomes 4.
    EXPECT_EQ(p.GetPoint(0), (TPoint{2, 4}));
    EXPECT_EQ(p.GetIntX(0), 2);
    EXPECT_EQ(p.GetIntY(0), 4);
    p.AddXY(-7, 8);
    EXPECT_EQ(p.GetDblPoint(1), (TDblPoint{-7, 8}));
    // A coordinate of 3e9 is fine as a double but above 2147483647, so it fails on conversion to
    // an integer point, not when it is added.
    p.AddDblXY(3e9, 0);
    EXPECT_THROW(p.GetPoint(2), ERangeError) << "out of the integer range";
}

TEST(TPoints, IndexOutsideTheListRaises)
{
    TLnPoints p;
    p.AddDblXY(1, 1);
    EXPECT_THROW(p.GetX(1), ERangeError);
    EXPECT_THROW(p.GetKind(-1), ERangeError);
    EXPECT_THROW(p.SetTag(1, 0), ERangeError);
    EXPECT_THROW(p.DeletePoint(3), ERangeError);
    EXPECT_THROW(p.InsertEmpty(2), ERangeError);
    // An index equal to the count is accepted and appends, unlike the index 2 refused just above
    // for a list of one. The X values then run 7, 1, 5, and deleting point 0 leaves 1, 5.
    p.InsertLinePoint(1, TLinePointRec{5, 6, 3, 0, 0});
    p.InsertLinePoint(0, TLinePointRec{7, 8, 4, 0, 0});
    EXPECT_EQ(p.GetX(0), 7);
    EXPECT_EQ(p.GetX(2), 5);
    p.DeletePoint(0);
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(p.GetX(0), 1);
}

// Vertices on the test ray: a diamond whose north and south vertices (not
// point 0) lie on the ray Y = 0, which the ring passes through there, and a
// square with a notch whose apex touches the ray from one side only.
TEST(TPoints, PointInPolygonCases)
{
    auto diamond = Ring({{0, -2}, {2, 0}, {0, 2}, {-2, 0}});
    // At X = -2 the notch spans Y from -1 to about -0.33, which puts Y = -0.6 outside the ring and
    // both Y = -2 and Y = 0 inside it.
    auto notched = Ring({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}, {-3, -0.5}, {0, 0}, {-3, -1.5}});
    struct Case {
        const char* Name;
        TPoints* Polygon;
        double X, Y;
        bool Inside;
    } cases[] = {
        {"centre", diamond.get(), 0, 0, true},
        {"outside", diamond.get(), 5, 5, false},
        {"ray through a vertex the ring passes", diamond.get(), 1, 0, true},
        {"north of the ring, ray through two vertices", diamond.get(), 3, 0, false},
        {"ray touching the notch apex", notched.get(), 2, 0, true},
        {"inside the notch", notched.get(), -2, -0.6, false},
        {"beside the notch", notched.get(), -2, -2, true},
        {"west of the apex", notched.get(), -2, 0, true},
    };
    // The coordinate form and the point form have to agree on every case.
    for (const Case& c : cases) {
        EXPECT_EQ(c.Polygon->PointInPolygonDbl(c.X, c.Y), c.Inside) << c.Name;
        EXPECT_EQ(c.Polygon->PointInPolygonDblPt({c.X, c.Y}), c.Inside) << c.Name;
    }
    // The integer forms on the integer cases.
    EXPECT_TRUE(diamond->PointInPolygon(1, 0));
    EXPECT_FALSE(diamond->PointInPolygonPt({3, 0}));
    EXPECT_TRUE(notched->PointInPolygonPt({2, 0}));
}

TEST(TPoints, ContainsPointsModes)
{
    auto square = Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto oneOut = Ring<TDblPoints>({{5, 5}, {20, 5}});
    auto allIn = Ring<TDblPoints>({{5, 5}, {2, 3}});
    TDblPoints none;
    // Mode 0 is met by a single point inside, mode 1 needs all of them inside, and mode 2 is
    // answered with false even when they all are.
    EXPECT_TRUE(square->ContainsPoints(*oneOut, 0));
    EXPECT_FALSE(square->ContainsPoints(*oneOut, 1));
    EXPECT_TRUE(square->ContainsPoints(*allIn, 1));
    EXPECT_FALSE(square->ContainsPoints(*allIn, 2));
    // An empty list counts as not contained, also in mode 1, where a plain loop over no points
    // would end in true.
    EXPECT_FALSE(square->ContainsPoints(none, 0));
    EXPECT_FALSE(square->ContainsPoints(none, 1));
}

TEST(TPoints, IntersectLineTagsEdgesWithTheirBearings)
{
    auto square = Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    TLnPoints hits;
    // A line running east through the middle crosses edges 0 and 2.
    ASSERT_TRUE(square->IntersectLine(hits, 5, -5, 5, 15));
    ASSERT_EQ(hits.Count(), 2);
    TLinePointRec a, b;
    hits.GetLinePoint(0, a);
    hits.GetLinePoint(1, b);
    // Each hit carries the edge number in Tag and the edge's bearing in Value. Edge 0 runs along
    // +X, so its bearing is 0; edge 2 runs back, so its bearing is pi. Hits come in edge order,
    // and LastEdge keeps the last one.
    EXPECT_EQ(a, (TLinePointRec{5, 0, 0, 0, 0.0}));
    EXPECT_EQ(b.Tag, 2);
    EXPECT_DOUBLE_EQ(b.X, 5);
    EXPECT_DOUBLE_EQ(b.Y, 10);
    EXPECT_DOUBLE_EQ(b.Value, M_PI);
    EXPECT_EQ(square->LastEdge(), 2);

    // A line running north crosses edges 1 and 3; open, the closing edge 3 is
    // not tested.
    ASSERT_TRUE(square->IntersectLine(hits, -5, 5, 15, 5));
    // The count is 2 rather than 4 because each search empties the result list before filling it.
    EXPECT_EQ(hits.Count(), 2);
    square->SetClosed(false);
    ASSERT_TRUE(square->IntersectLine(hits, -5, 5, 15, 5));
    EXPECT_EQ(hits.Count(), 1);
    EXPECT_EQ(hits.GetTag(0), 1);
    EXPECT_DOUBLE_EQ(hits.GetReal(0), M_PI / 2);
    // Parallel to an edge and away from the ring: nothing.
    EXPECT_FALSE(square->IntersectLine(hits, 20, 0, 20, 10));
    // The hit left by the previous search is gone, so a miss also clears the list.
    EXPECT_EQ(hits.Count(), 0);
}

TEST(TPoints, LineAndSegmentCrossing)
{
    auto edge = Ring({{0, 0}, {10, 0}}, false);
    double x, y;
    // The arguments are an edge number and two points that fix an infinite line. That is why the
    // points (10, 3) and (10, 4) below still meet the edge at (10, 0), which lies outside the
    // stretch between them.
    EXPECT_TRUE(edge->LineCrossing(0, 5, -1, 5, 1, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 0);
    EXPECT_TRUE(edge->LineCrossing(0, 10, 3, 10, 4, x, y)) << "the edge's end counts";
    EXPECT_FALSE(edge->LineCrossing(0, 11, 3, 11, 4, x, y));
    EXPECT_FALSE(edge->LineCrossing(0, 0, 1, 10, 1, x, y)) << "parallel";
    EXPECT_FALSE(edge->LineCrossing(2, 5, -1, 5, 1, x, y)) << "no such edge";
    // The last successful crossing set x to 10, so the 0 comes from a failed call resetting it and
    // is not a stale result.
    EXPECT_EQ(x, 0);
    // The segment variant needs the crossing strictly inside the segment.
    EXPECT_TRUE(edge->SegmentCrossing(0, 5, -1, 5, 1, x, y));
    // The line through these points meets the edge at (5, 0), but the segment covers Y from 1 to 3
    // and never gets there.
    EXPECT_FALSE(edge->SegmentCrossing(0, 5, 1, 5, 3, x, y)) << "beyond the segment";
    EXPECT_FALSE(edge->SegmentCrossing(0, 5, 0, 5, 3, x, y)) << "at its start";
}

TEST(TPoints, NextIntersectionSearchesNearTheLastCrossing)
{
    // A zigzag running north; a line X = k + 0.5 crosses edge k only.
    TLnPoints zig;
    for (int i = 0; i < 16; ++i)
        zig.AddDblXY(i, i % 2);
    TLnPoints hit;
    // This full search sets the remembered edge to 6, the starting place for the first case below.
    ASSERT_TRUE(zig.IntersectLine(hit, 6.5, -1, 6.5, 2));
    EXPECT_EQ(zig.LastEdge(), 6);
    // The cases form a chain and must stay in this order, because each search starts at the edge
    // the previous one left. From 6 the search finds 6, goes back to 4 and forward to 12. Edge 9
    // is three back from 12 and is missed, which leaves 12 in place, so 11 is then one edge back.
    struct Case {
        const char* Name;
        int Edge;
        bool Found;
        int LastEdgeAfter;
    } cases[] = {
        {"the same edge", 6, true, 6},
        {"two edges back: the mirrored search", 4, true, 4},
        {"forward, far", 12, true, 12},
        {"three edges back: beyond the mirrored search", 9, false, 12},
        {"one edge back", 11, true, 11},
    };
    for (const Case& c : cases) {
        double x = c.Edge + 0.5;
        EXPECT_EQ(zig.NextIntersection(hit, x, -1, x, 2), c.Found) << c.Name;
        EXPECT_EQ(zig.LastEdge(), c.LastEdgeAfter) << c.Name;
        if (c.Found) {
            EXPECT_EQ(hit.GetTag(0), c.Edge) << c.Name;
        } else {
            EXPECT_EQ(hit.Count(), 0) << c.Name;
        }
    }
}

TEST(TPoints, NearestAndFindVertex)
{
    TLnPoints p;
    p.AddLinePoint(TLinePointRec{0, 0, 3, 77, 1.5});
    p.AddLinePoint(TLinePointRec{2, 0, 4, 88, 2.5});
    p.AddLinePoint(TLinePointRec{0, 2, 2, 99, 3.5});
    TLinePointRec r;
    // All three points are equally far from (1, 1), at a squared distance of 2, so the result
    // shows which one wins a tie.
    p.NearestPoint(r, 1, 1);
    EXPECT_EQ(r, (TLinePointRec{0, 0, 3, 0, 1.5})) << "first of equally near, point 0 without its tag";
    p.NearestPoint(r, 2, 0.1);
    EXPECT_EQ(r, (TLinePointRec{2, 0, 4, 88, 2.5}));
    TLnPoints empty;
    r = TLinePointRec{9, 9, 9, 9, 9};
    // With nothing to choose from, the caller's record is left as it was.
    empty.NearestPoint(r, 0, 0);
    EXPECT_EQ(r.X, 9);

    int index;
    EXPECT_TRUE(p.FindVertex(index, 0, 2));
    EXPECT_EQ(index, 2);
    // Vertices are matched exactly: a difference of 1e-12 is already a miss, and a miss sets the
    // index to -1.
    EXPECT_FALSE(p.FindVertex(index, 0, 2 + 1e-12));
    EXPECT_EQ(index, -1);
}

TEST(TPoints, EdgeBearingClosesToTheFirstPoint)
{
    auto square = Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(square->EdgeBearing(0), 0);
    EXPECT_DOUBLE_EQ(square->EdgeBearing(1), M_PI / 2);
    // The last edge runs from (0, 10) back to point 0 at (0, 0), against Y, hence minus a quarter
    // turn. A lone point closes onto itself and gives 0.
    EXPECT_EQ(square->EdgeBearing(3), -M_PI / 2);
    EXPECT_EQ(Ring({{1, 1}})->EdgeBearing(0), 0);
}

TEST(TPoints, PointAtDistance)
{
    // The line is 20 long with its corner at distance 10. Distance 15 uses up the first segment
    // and goes 5 into the second, reaching (10, 5); distance 10 itself still belongs to the first
    // segment.
    auto line = Ring({{0, 0}, {10, 0}, {10, 10}}, false);
    struct Case {
        const char* Name;
        double Dist;
        TDblPoint Point;
        double Angle;
    } cases[] = {
        {"on the first segment", 4, {4, 0}, 0},
        {"at the corner", 10, {10, 0}, 0},
        {"on the second segment", 15, {10, 5}, M_PI / 2},
        {"beyond the end keeps the angle", 25, {10, 10}, -1},
        {"zero keeps the angle", 0, {0, 0}, -1},
        {"negative", -3, {0, 0}, -1},
    };
    for (const Case& c : cases) {
        // The angle starts at -1 to reveal when the call leaves it alone, which it does for
        // distances of zero or less and beyond the end. The point starts at (99, 99) because it
        // must be written in every case, clamped to the nearer end if need be.
        double angle = -1;
        TDblPoint p{99, 99};
        line->PointAtDistance(angle, p, c.Dist);
        EXPECT_NEAR(p.X, c.Point.X, 1e-12) << c.Name;
        EXPECT_NEAR(p.Y, c.Point.Y, 1e-12) << c.Name;
        EXPECT_DOUBLE_EQ(angle, c.Angle) << c.Name;
    }
    TDblPoints empty;
    TDblPoint p{5, 5};
    double angle = 1;
    empty.PointAtDistance(angle, p, 3);
    // An empty list still overwrites the point, with the origin.
    EXPECT_EQ(p, (TDblPoint{0, 0}));
}

TEST(TLnPoints, NormalAnglesAndPositiveReals)
{
    auto line = Ring({{0, 0}, {10, 0}, {10, 10}}, false);
    line->CalcNormalAngles();
    EXPECT_DOUBLE_EQ(line->GetReal(0), M_PI / 2);
    // An inner vertex takes the mean of its two edge bearings plus a quarter turn: 0 and pi/2
    // average to pi/4, giving 3pi/4. The ends have one edge each, so they give pi/2 and pi.
    EXPECT_DOUBLE_EQ(line->GetReal(1), M_PI / 4 + M_PI / 2);
    EXPECT_DOUBLE_EQ(line->GetReal(2), M_PI);
    // A value this close to zero does not count as positive, which leaves the two other vertices.
    line->SetReal(0, 1e-200);
    EXPECT_EQ(line->CountPositiveReals(), 2);
}

TEST(TLnPoints, StreamsTwentyNineByteRecords)
{
    TLnPoints p;
    p.AddLinePoint(TLinePointRec{1.0, -2.0, 3, -1, 0.5});
    MemoryStream s;
    p.SaveToStream(s);
    // A 32-bit count of 1 comes first, then the record without padding: X and Y take 8 bytes each,
    // the kind 1, the tag 4 and the value 8, which makes 29.
    EXPECT_EQ(ToHex(s.Bytes()), "01 00 00 00 "
                                "00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 c0 03 ff ff ff ff 00 00 00 00 00 00 e0 3f");
    s.SetPosition(0);
    TLnPoints q;
    q.LoadFromStream(s);
    ASSERT_EQ(q.Count(), 1);
    TLinePointRec r;
    q.GetLinePoint(0, r);
    EXPECT_EQ(r, (TLinePointRec{1.0, -2.0, 3, -1, 0.5}));

    // A count larger than the stream holds ends at the first short read.
    MemoryStream truncated;
    // The count claims 2147483647 records but two bytes follow. Storage must therefore grow as
    // records are read; the list may keep at most the one it was reading when the stream ran out.
    truncated.WriteBytes(HexBytes("ff ff ff 7f 00 00"));
    truncated.SetPosition(0);
    TLnPoints r2;
    EXPECT_THROW(r2.LoadFromStream(truncated), EReadError);
    EXPECT_LE(r2.Count(), 1);

    TDblPoints plain;
    plain.AddDblXY(1, 1);
    MemoryStream out;
    EXPECT_THROW(plain.SaveToStream(out), Exception) << "plain points cannot be streamed";
}

#include "foundation/geometry/PolylineOperations.h"

#include "foundation/geometry/TDblPoints.h"
#include "foundation/geometry/TListPoints.h"
#include "foundation/geometry/TLnPoints.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::unique_ptr<TLnPoints> Poly(std::vector<TDblPoint> pts)
{
    auto p = std::make_unique<TLnPoints>();
    for (const TDblPoint& q : pts)
        p->AddDblPoint(q);
    p->SetClosed(true);
    return p;
}

// Axis-parallel rectangle, X from x0 to x1, Y from y0 to y1.
std::unique_ptr<TLnPoints> Rect(double x0, double y0, double x1, double y1)
{
    return Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// The polygon turned by 0.3 about the origin and moved to survey-sized
// coordinates (metres): a vertex that lay on an edge now lies on it only to
// the last bits.
std::unique_ptr<TLnPoints> Turned(std::unique_ptr<TLnPoints> p)
{
    double c = std::cos(0.3), s = std::sin(0.3);
    for (int i = 0; i < p->Count(); ++i) {
        double x = p->GetX(i), y = p->GetY(i);
        p->SetX(i, 6.1e6 + c * x - s * y);
        p->SetY(i, 4.3e5 + s * x + c * y);
    }
    return p;
}

// A U-shape opening north: a slot X 3..10, Y 3..7 in the square 10 by 10.
std::unique_ptr<TLnPoints> UShape()
{
    return Poly({{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 7}, {10, 7}, {10, 10}, {0, 10}});
}

// A comb: a back along Y from 0 to 2n at X 0..1, with n teeth of width 1
// reaching to X = 10 at Y = 2k..2k+1.
std::unique_ptr<TLnPoints> Comb(int n)
{
    std::vector<TDblPoint> pts{{0, 0}};
    for (int k = 0; k < n; ++k) {
        pts.push_back({10, 2.0 * k});
        pts.push_back({10, 2.0 * k + 1});
        pts.push_back({1, 2.0 * k + 1});
        pts.push_back({1, 2.0 * k + 2});
    }
    pts.push_back({0, 2.0 * n});
    return Poly(pts);
}

struct Outcome {
    int Rings;
    double Area;
};

Outcome Intersect(TPoints& a, TPoints& b)
{
    std::unique_ptr<TListPoints> result;
    IntersectPolygons(a, b, result);
    for (int i = 0; i < result->Count(); ++i) {
        EXPECT_TRUE(result->GetItem(i)->Closed());
        EXPECT_LE(result->GetItem(i)->GetArea(), 0.0) << "ring " << i << " clockwise";
    }
    return Outcome{result->Count(), result->GetTotalArea()};
}

struct IntersectionCase {
    std::string Name;
    std::unique_ptr<TLnPoints> A, B;
    int Rings;
    double Area;
};

void ExpectIntersections(std::vector<IntersectionCase>& cases)
{
    for (IntersectionCase& c : cases) {
        Outcome o = Intersect(*c.A, *c.B);
        EXPECT_EQ(o.Rings, c.Rings) << c.Name;
        EXPECT_NEAR(o.Area, c.Area, 1e-9 * std::fmax(1.0, c.Area)) << c.Name;
    }
}

} // namespace

TEST(PolylineOperations, BoundsOverlapCountsTouching)
{
    TRectDouble a{10, 0, 10, 0};
    struct Case {
        const char* Name;
        TRectDouble B;
        bool Overlap;
    } cases[] = {
        {"overlapping", {15, 5, 15, 5}, true},
        {"sharing only an edge", {20, 10, 10, 0}, true},
        {"sharing a corner", {20, 10, 20, 10}, true},
        {"north", {21, 11, 10, 0}, false},
        {"south", {-1, -5, 10, 0}, false},
        {"east", {10, 0, 30, 10.5}, false},
        {"west", {10, 0, -0.5, -3}, false},
        {"inside", {6, 4, 6, 4}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoundsOverlap(a, c.B), c.Overlap) << c.Name;
}

TEST(PolylineOperations, IntersectionCases)
{
    std::vector<IntersectionCase> cases;
    cases.push_back({"smaller square inside", Rect(0, 0, 10, 10), Rect(2, 2, 5, 5), 1, 9});
    cases.push_back({"larger square around", Rect(2, 2, 5, 5), Rect(0, 0, 10, 10), 1, 9});
    cases.push_back({"equal squares overlapping by a quarter", Rect(0, 0, 2, 2), Rect(1, 1, 3, 3), 1, 1});
    cases.push_back({"disjoint squares", Rect(0, 0, 1, 1), Rect(5, 5, 6, 6), 0, 0});
    cases.push_back({"cross of two bars", Rect(0, 4, 10, 6), Rect(4, 0, 6, 10), 1, 4});
    // A bar running east across the U: one ring in each arm.
    cases.push_back({"U-shape crossed by a bar", UShape(), Rect(5, -2, 9, 12), 2, 24});
    cases.push_back({"U-shape crossed by a bar, the bar first", Rect(5, -2, 9, 12), UShape(), 2, 24});
    // A comb of 5 teeth (X 0..10) and a C-shape (X 5..11, slot X 5..9 between
    // Y 0.5 and 9.5): the C's back cuts every tooth, and its lower arm widens
    // the first piece.
    cases.push_back({"comb and C-shape", Comb(5),
                     Poly({{11, -1}, {11, 11}, {5, 11}, {5, 9.5}, {9, 9.5}, {9, 0.5}, {5, 0.5}, {5, -1}}), 5, 7});
    // 150 teeth: one edge of the bar crosses the comb 300 times.
    cases.push_back({"bar across a comb of 150 teeth", Comb(150), Rect(4, -1, 6, 301), 150, 300});
    ExpectIntersections(cases);
}

TEST(PolylineOperations, IntersectionRewritesItsInputs)
{
    // Counterclockwise on the map: reversed in place.
    auto a = Poly({{0, 0}, {0, 2}, {2, 2}, {2, 0}});
    auto b = Rect(1, 1, 3, 3);
    ASSERT_GT(a->GetArea(), 0);
    std::unique_ptr<TListPoints> result = std::make_unique<TListPoints>();
    result->Add(std::make_unique<TLnPoints>());
    result->Add(std::make_unique<TLnPoints>());
    IntersectPolygons(*a, *b, result);
    EXPECT_LT(a->GetArea(), 0);
    EXPECT_EQ(result->Count(), 1) << "the old rings are gone";
    // Kinds are the classes against the other polygon, tags visited marks.
    for (int i = 0; i < b->Count(); ++i) {
        bool inside = b->GetX(i) == 1 && b->GetY(i) == 1;
        EXPECT_EQ(b->GetKind(i), inside ? 2 : 0) << i;
    }
    for (int i = 0; i < a->Count(); ++i) {
        EXPECT_TRUE(a->GetTag(i) == 1 || a->GetTag(i) == 2) << i;
        bool inside = a->GetX(i) == 2 && a->GetY(i) == 2;
        EXPECT_EQ(a->GetKind(i), inside ? 2 : 0) << i;
        if (inside) {
            EXPECT_EQ(a->GetTag(i), 2) << "visited";
        }
    }

    // Plain points keep no kinds; the walk keeps the classes itself. The
    // bar's vertex 0 lies inside the U, so the walk starts elsewhere.
    TDblPoints u, bar;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 3.0}, {3.0, 3.0}, {3.0, 7.0}, {10.0, 7.0}, {10.0, 10.0},
                        {0.0, 10.0}})
        u.AddDblXY(x, y);
    for (auto [x, y] : {std::pair{2.0, 1.0}, {9.0, 1.0}, {9.0, 9.0}, {2.0, 9.0}})
        bar.AddDblXY(x, y);
    u.SetClosed(true);
    bar.SetClosed(true);
    Outcome o = Intersect(bar, u);
    EXPECT_EQ(o.Rings, 1);
    EXPECT_NEAR(o.Area, 56 - 6 * 4, 1e-12);

    auto line = Poly({{0, 0}, {1, 1}});
    auto square = Rect(0, 0, 1, 1);
    EXPECT_EQ(Intersect(*line, *square).Rings, 0) << "fewer than 3 points";
}

// Outlines that share edges, run along each other or touch give the exact
// common area, as neighbouring plots do.
TEST(PolylineOperations, IntersectionOfOutlinesThatMeetAlongEdges)
{
    std::vector<IntersectionCase> cases;
    cases.push_back({"rectangles stacked along a common side", Rect(0, 0, 4, 2), Rect(0, 1, 4, 3), 1, 4});
    cases.push_back({"rectangle within a taller one sharing three sides", Rect(0, 0, 4, 2), Rect(0, 0, 4, 3), 1, 8});
    cases.push_back({"square inside another touching one side", Rect(0, 0, 10, 10), Rect(0, 3, 4, 7), 1, 16});
    cases.push_back({"square around another touching one side", Rect(0, 3, 4, 7), Rect(0, 0, 10, 10), 1, 16});
    cases.push_back({"squares offset along a shared line", Rect(0, 0, 2, 2), Rect(1, 0, 3, 2), 1, 2});
    cases.push_back({"squares offset along a shared line, survey-sized coordinates",
                     Rect(610000000, 43000000, 610000200, 43000200), Rect(610000100, 43000000, 610000300, 43000200), 1,
                     20000});
    cases.push_back({"squares offset along a shared line, the first point repeated at the end",
                     Poly({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}), Poly({{1, 0}, {3, 0}, {3, 2}, {1, 2}, {1, 0}}), 1,
                     2});
    cases.push_back({"rectangles stacked along a common side, turned", Turned(Rect(0, 0, 4, 2)),
                     Turned(Rect(0, 1, 4, 3)), 1, 4});
    cases.push_back({"square inside another touching one side, turned", Turned(Rect(0, 0, 10, 10)),
                     Turned(Rect(0, 3, 4, 7)), 1, 16});
    cases.push_back({"squares offset along a shared line, turned", Turned(Rect(0, 0, 2, 2)), Turned(Rect(1, 0, 3, 2)),
                     1, 2});
    cases.push_back({"neighbours along part of an edge, turned", Turned(Rect(0, 0, 2, 2)), Turned(Rect(2, 1, 4, 5)), 0,
                     0});
    cases.push_back({"identical", Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), 1, 4});
    cases.push_back({"identical, starting at another vertex", Rect(0, 0, 2, 2), Poly({{2, 2}, {0, 2}, {0, 0}, {2, 0}}),
                     1, 4});
    cases.push_back({"neighbours along an edge", Rect(0, 0, 2, 2), Rect(2, 0, 4, 2), 0, 0});
    cases.push_back({"neighbours along part of an edge", Rect(0, 0, 2, 2), Rect(2, 1, 4, 5), 0, 0});
    cases.push_back({"touching at a corner", Rect(0, 0, 2, 2), Rect(2, 2, 4, 4), 0, 0});
    cases.push_back({"corner on an edge", Rect(0, 0, 2, 2), Poly({{1, 2}, {3, 1}, {4, 3}, {2, 4}}), 1, 0.25});
    cases.push_back({"shared vertices, crossing outlines", Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}),
                     Poly({{0, 0}, {6, 2}, {4, 4}, {-2, 2}}), 1, 32.0 / 3});
    cases.push_back({"triangle fan sharing an apex", Poly({{0, 0}, {4, 1}, {4, -1}}), Poly({{0, 0}, {4, 0.5}, {5, -2}}),
                     1, 3});
    // The common part of two L-shapes whose reflex corners meet at (2, 2):
    // two squares touching there.
    cases.push_back({"L-shapes meeting at their reflex corners", Poly({{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {0, 4}}),
                     Poly({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {0, 2}}), 2, 8});
    // Its corners lie on the U and its far side runs along the U's arms and
    // across the slot: the rectangle is not within the U although no vertex
    // of it lies outside.
    cases.push_back({"rectangle across the mouth of a U", UShape(), Rect(5, 0, 10, 10), 2, 30});
    cases.push_back({"U across a rectangle's side", Rect(5, 0, 10, 10), UShape(), 2, 30});
    ExpectIntersections(cases);
}

// Degenerate pairs: the operation ends, and whatever rings it keeps are
// clockwise and enclose no more than the smaller polygon.
TEST(PolylineOperations, DegeneratePairsEndWithSaneRings)
{
    struct Case {
        const char* Name;
        std::unique_ptr<TLnPoints> A, B;
    };
    std::vector<Case> cases;
    // Simple polygons on a coarse grid: vertices sorted by angle about their
    // centre, so shared vertices, touching and overlapping edges abound.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grid(0, 4);
    auto gridPolygon = [&]() {
        for (;;) {
            std::vector<TDblPoint> pts;
            for (int k = 0; k < 5; ++k) {
                TDblPoint p{double(grid(rng)), double(grid(rng))};
                if (std::find(pts.begin(), pts.end(), p) == pts.end())
                    pts.push_back(p);
            }
            double cx = 0, cy = 0;
            for (const TDblPoint& p : pts)
                cx += p.X / pts.size(), cy += p.Y / pts.size();
            std::sort(pts.begin(), pts.end(), [&](const TDblPoint& p, const TDblPoint& q) {
                return std::atan2(p.Y - cy, p.X - cx) < std::atan2(q.Y - cy, q.X - cx);
            });
            auto poly = Poly(pts);
            if (pts.size() >= 3 && std::fabs(poly->GetArea()) > 0.1)
                return poly;
        }
    };
    for (int i = 0; i < 300; ++i)
        cases.push_back({"grid polygons", gridPolygon(), gridPolygon()});
    for (Case& c : cases) {
        double areaA = std::fabs(c.A->GetArea()), areaB = std::fabs(c.B->GetArea());
        Outcome o = Intersect(*c.A, *c.B);
        EXPECT_TRUE(std::isfinite(o.Area)) << c.Name;
        EXPECT_LE(o.Area, std::fmin(areaA, areaB) + 1e-9) << c.Name;
    }
}

TEST(PolylineOperations, TagsKindsAndCopies)
{
    TLnPoints l;
    l.AddLinePoint(TLinePointRec{1, 2, 3, 4, 5});
    l.AddLinePoint(TLinePointRec{6, 7, 2, 9, 10});
    SetAllTags(l, 7);
    EXPECT_EQ(l.GetTag(0), 7);
    EXPECT_EQ(l.GetTag(1), 7);
    EXPECT_TRUE(AllKindsIn(l, {2, 3}));
    EXPECT_FALSE(AllKindsIn(l, {3}));
    EXPECT_TRUE(AllKindsIn(TLnPoints(), {}));

    TDblPoints d;
    d.AddDblXY(1, 1);
    SetAllTags(d, 7);
    EXPECT_TRUE(AllKindsIn(d, {})) << "no kinds kept";

    TLnPoints copy;
    copy.AddDblXY(99, 99);
    CopyLinePoints(l, copy);
    ASSERT_EQ(copy.Count(), 2);
    TLinePointRec r;
    copy.GetLinePoint(1, r);
    EXPECT_EQ(r, (TLinePointRec{6, 7, 2, 7, 10}));
    CopyLinePoints(d, copy);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetKind(0), 2);
}

/*
 * Tests a list of line points that carry a kind: its stream form, rounding, bounds, merging and
 * hit test, and above all its offset and dash drawing. In the dash results kind 3 opens a piece, 4
 * closes one, 2 carries it through a corner and 1 marks a line end reached in a gap. A positive
 * offset goes to the left of the direction of travel, with X north and Y east. Small cases are
 * written out by hand; a second calculation from bearings then checks OffsetLine and
 * OffsetDashLine on generated lines, the dashed reference working on the output of DashLine.
 */
#include "foundation/geometry/TLinePoints.h"

#include "foundation/persistence/EListStreamLoad.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Pt {
    uint8_t Kind;
    double X, Y;
};

using Pts = std::vector<Pt>;

void Fill(TLinePoints& l, const Pts& pts)
{
    l.FreeItems();
    for (const Pt& p : pts)
        l.AddPoint(p.Kind, p.X, p.Y);
}

void ExpectPoints(const TLinePoints& l, std::vector<Pt> expected, const std::string& name)
{
    // A failed ASSERT leaves only this helper, which keeps the loop from indexing past the shorter
    // list; the calling test goes on with its next case.
    ASSERT_EQ(l.Count(), int(expected.size())) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(l.GetKind(int(i)), expected[i].Kind) << name << " point " << i;
        EXPECT_NEAR(l.GetX(int(i)), expected[i].X, 1e-9) << name << " point " << i;
        EXPECT_NEAR(l.GetY(int(i)), expected[i].Y, 1e-9) << name << " point " << i;
    }
}

double Deg(double d)
{
    return d * M_PI / 180;
}

} // namespace

TEST(TLinePoints, StreamFormIsTheRecordListForm)
{
    TLinePoints l;
    l.Add(TLinePointRec{1.0, -2.0, 3, -1, 0.5});
    MemoryStream s;
    l.SaveToStream(s);
    // The ten header bytes begin with the list code and end with the count, 01 00 00 00. The
    // record follows without padding: 8 + 8 bytes for X and Y, 1 for the kind, 4 for the integer
    // -1 and 8 for 0.5, together the 29 of RecordSize.
    EXPECT_EQ(ToHex(s.Bytes()), "00 00 00 00 00 00 01 00 00 00 "
                                "00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 c0 03 ff ff ff ff 00 00 00 00 00 00 e0 3f");
    s.SetPosition(0);
    TLinePoints back;
    back.LoadFromStream(s);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0], (TLinePointRec{1.0, -2.0, 3, -1, 0.5}));

    MemoryStream other;
    other.WriteBytes(HexBytes("05 00 00 00 00 00 00 00 00 00"));
    other.SetPosition(0);
    EXPECT_THROW(back.LoadFromStream(other), EListStreamLoad) << "another list code";
    EXPECT_EQ(l.RecordSize(), 29);
}

TEST(TLinePoints, AccessorsRoundAndCheckIndex)
{
    TLinePoints l;
    Fill(l, Pts{{2, 2.5, -3.5}, {3, 7, 8}});
    TPoint p;
    // Halves go to the even neighbour, 2.5 to 2 and -3.5 to -4; std::round would give 3 for the
    // first.
    l.GetIntPoint(0, p);
    EXPECT_EQ(p, (TPoint{2, -4}));
    EXPECT_THROW(l.GetX(2), ERangeError);
    EXPECT_THROW(l.GetKind(-1), ERangeError);

    TPoint out[3] = {{9, 9}, {9, 9}, {9, 9}};
    // Both ends of the index range are included, so 0 to 1 writes two points and the third keeps
    // its 9, 9.
    l.ToIntPoints(0, 1, out);
    EXPECT_EQ(out[0], (TPoint{2, -4}));
    EXPECT_EQ(out[1], (TPoint{7, 8}));
    EXPECT_EQ(out[2], (TPoint{9, 9}));
    // A range that ends before it starts and an empty target must both pass without throwing,
    // unlike a target that has room for only part of the range.
    l.ToIntPoints(1, 0, out);
    l.ToIntPoints(0, 1, std::span<TPoint>());
    TPoint small[1];
    EXPECT_THROW(l.ToIntPoints(0, 1, small), ERangeError) << "target too short";
    // Far beyond any device: still rounded halves to even while it fits 32
    // bits, refused beyond.
    TLinePoints far;
    Fill(far, Pts{{2, 2.5, -3.5}, {2, 1500000000.5, -1500000001.5}});
    far.ToIntPoints(0, 1, out);
    EXPECT_EQ(out[0], (TPoint{2, -4}));
    EXPECT_EQ(out[1], (TPoint{1500000000, -1500000002}));
    // 3e9 lies above the 32-bit limit of 2147483647.
    far.AddPoint(KIND_VERTEX, 3e9, 0);
    EXPECT_THROW(far.ToIntPoints(0, 2, out), ERangeError);

    l.Translate(1, -1);
    EXPECT_EQ(l.GetX(1), 8);
    EXPECT_EQ(l.GetY(1), 7);
}

TEST(TLinePoints, BoundsOfEmptyListStayAsTheyWere)
{
    TLinePoints l;
    Fill(l, Pts{{2, 1, 5}, {2, -1, 7}});
    l.CalcBounds();
    EXPECT_EQ(l.XMin(), -1);
    EXPECT_EQ(l.XMax(), 1);
    EXPECT_EQ(l.YMin(), 5);
    EXPECT_EQ(l.YMax(), 7);
    // Neither emptying the list nor CalcBounds on an empty list resets the bounds, so a caller has
    // to look at Count before using them.
    l.FreeItems();
    l.CalcBounds();
    EXPECT_EQ(l.XMin(), -1);
    EXPECT_EQ(l.YMax(), 7);
}

// The Y offset is half the X offset. At 0.0009 and 0.00045 the straight distance is 0.001006,
// already above 0.001, yet the points count as one, so a plain distance test would break the first
// three rows.
TEST(TLinePoints, AddPointMergedCases)
{
    struct Case {
        const char* Name;
        uint8_t LastKind, NewKind;
        double DX;
        int Count;
        uint8_t KindAfter;
    } cases[] = {
        {"within 0.001: nothing added", 2, 2, 0.0009, 1, 2},
        {"piece end turns a vertex into an end", 2, 4, 0.0009, 1, 4},
        {"a piece start stays", 3, 4, 0.0009, 1, 3},
        {"just apart: added", 2, 2, 0.0011, 2, 2},
    };
    for (const Case& c : cases) {
        TLinePoints l;
        Fill(l, Pts{{c.LastKind, 10, 10}});
        l.AddPointMerged(c.NewKind, 10 + c.DX, 10 - c.DX / 2);
        EXPECT_EQ(l.Count(), c.Count) << c.Name;
        EXPECT_EQ(l.GetKind(0), c.KindAfter) << c.Name;
    }
}

TEST(TLinePoints, PointInPolygonOnRoundedCoordinates)
{
    TLinePoints l;
    // The corners at 10.4 round to 10. A tested X of 10.45 rounds to 10 as well, but 10.6 becomes
    // 11 and misses.
    Fill(l, Pts{{2, 0, 0}, {2, 10.4, 0}, {2, 10.4, 10.4}, {2, 0, 10.4}});
    EXPECT_TRUE(l.PointInPolygon(5, 5));
    // Outside the real square, but rounded onto its rounded edge X = 10, which
    // the ray toward decreasing X does not count.
    EXPECT_TRUE(l.PointInPolygon(10.45, 5));
    EXPECT_FALSE(l.PointInPolygon(10.6, 5));
    EXPECT_FALSE(l.PointInPolygon(-3, 5));
}

// Each point moves by D across the line's direction, so a north-going line shifts by -1 in Y. At
// an inner turn the two shifted lines meet in one miter point, 1 / cos(45 degrees) = sqrt 2 away
// for a right angle. For 150 degrees it would be 1 / cos(75 degrees) = 3.86 and is cut to 2.
TEST(TLinePoints, OffsetLineCases)
{
    const double s2 = std::sqrt(2.0);
    struct Case {
        const char* Name;
        Pts Source;
        double D;
        std::vector<Pt> Expected;
    };
    std::vector<Case> cases;
    cases.push_back({"straight north-going line: one unit west", Pts({{3, 0, 0}, {4, 10, 0}}), 1,
                     {{3, 0, -1}, {4, 10, -1}}});
    cases.push_back({"right-hand side with a negative distance", Pts({{2, 0, 0}, {2, 10, 0}}), -1,
                     {{2, 0, 1}, {2, 10, 1}}});
    // East, then north: a left turn; the left side is inside.
    cases.push_back({"left turn mitered at sqrt 2", Pts({{2, 0, 0}, {2, 0, 10}, {2, 10, 10}}), 1,
                     {{2, 1, 0}, {2, 1, 9}, {2, 10, 9}}});
    // North, then a left turn of 150 degrees.
    cases.push_back({"sharp turn capped at twice the distance",
                     Pts({{2, 0, 0}, {2, 10, 0}, {2, 10 + 10 * std::cos(Deg(-150)), 10 * std::sin(Deg(-150))}}), 1,
                     {{2, 0, -1},
                      {2, 10 + 2 * std::sin(Deg(-75)), -2 * std::cos(Deg(-75))},
                      {2, 10 + 10 * std::cos(Deg(-150)) + std::sin(Deg(-150)),
                       10 * std::sin(Deg(-150)) - std::cos(Deg(-150))}}});
    // North, then east: a right turn; the left side is outside.
    std::vector<Pt> arc = {{2, 0, -1}, {2, 10, -1}};
    // The bearing swings from 0 to 90 degrees in steps of 20. The remaining 10 degrees get no
    // point, so the line runs from the 80 degree point straight to its end at (11, 10).
    for (int a = 20; a <= 80; a += 20)
        arc.push_back({1, 10 + std::sin(Deg(a)), -std::cos(Deg(a))});
    arc.push_back({2, 11, 10});
    cases.push_back({"right turn: arc at 20, 40, 60, 80 degrees", Pts({{2, 0, 0}, {2, 10, 0}, {2, 10, 10}}), 1, arc});
    for (Case& c : cases) {
        TLinePoints source, dest;
        Fill(source, c.Source);
        // The old point shows that a successful call replaces the target's content.
        Fill(dest, Pts{{1, 99, 99}});
        source.OffsetLine(&dest, c.D);
        ExpectPoints(dest, c.Expected, c.Name);
    }
    // The mitered corner lies sqrt 2 from the vertex.
    TLinePoints turn, dest;
    Fill(turn, Pts{{2, 0, 0}, {2, 0, 10}, {2, 10, 10}});
    turn.OffsetLine(&dest, 1);
    EXPECT_NEAR(std::hypot(dest.GetX(1), dest.GetY(1) - 10), s2, 1e-12);

    TLinePoints single;
    Fill(single, Pts{{2, 0, 0}});
    Fill(dest, Pts{{1, 5, 5}});
    single.OffsetLine(&dest, 1);
    EXPECT_EQ(dest.Count(), 1) << "too few points: dest untouched";
    single.OffsetLine(nullptr, 1);
}

TEST(TLinePoints, DashLineCases)
{
    struct Case {
        const char* Name;
        Pts Source;
        bool Continuous;
        double Start, Period, DashLen;
        std::vector<Pt> Expected;
    };
    std::vector<Case> cases;
    cases.push_back({"three dashes, the last ending on the end point", Pts({{2, 0, 0}, {2, 10, 0}}), true, 0, 4, 2,
                     {{3, 0, 0}, {4, 2, 0}, {3, 4, 0}, {4, 6, 0}, {3, 8, 0}, {4, 10, 0}}});
    // Dashes open at Start and then once every Period. Here they cover 1 to 3 and 5 to 7; the
    // third would open exactly at the end of the line, so only a closing point of kind 1 is added.
    cases.push_back({"ending in a gap", Pts({{2, 0, 0}, {2, 9, 0}}), true, 1, 4, 2,
                     {{3, 1, 0}, {4, 3, 0}, {3, 5, 0}, {4, 7, 0}, {1, 9, 0}}});
    cases.push_back({"a dash running round a corner", Pts({{2, 0, 0}, {2, 3, 0}, {2, 3, 5}}), true, 2, 10, 3,
                     {{3, 2, 0}, {2, 3, 0}, {4, 3, 2}, {1, 3, 5}}});
    // The second segment begins the pattern anew, so its dash opens at distance 2 and closes at 5,
    // on the vertex. In the continuous case above, the dash opened at 2 still has 2 of its 3 units
    // left at the corner and closes at (3, 2).
    cases.push_back({"not continuous: every vertex restarts, a dash ends at a vertex",
                     Pts({{2, 0, 0}, {2, 3, 0}, {2, 3, 5}}), false, 2, 10, 3,
                     {{3, 2, 0}, {4, 3, 0}, {3, 3, 2}, {4, 3, 5}}});
    for (Case& c : cases) {
        TLinePoints source, dest;
        Fill(source, c.Source);
        source.DashLine(c.Continuous, &dest, c.Start, c.Period, c.DashLen);
        ExpectPoints(dest, c.Expected, c.Name);
    }
    // Patterns of 0.01 or less draw nothing and leave the target alone.
    TLinePoints line;
    Fill(line, Pts{{2, 0, 0}, {2, 10, 0}});
    for (auto [period, dash] : {std::pair{0.01, 2.0}, std::pair{4.0, 0.01}}) {
        TLinePoints dest;
        Fill(dest, Pts{{1, 5, 5}});
        line.DashLine(true, &dest, 0, period, dash);
        EXPECT_EQ(dest.Count(), 1);
    }
}

TEST(TLinePoints, OffsetDashLineShiftsThePieces)
{
    TLinePoints line, dest;
    Fill(line, Pts{{2, 0, 0}, {2, 10, 0}});
    line.OffsetDashLine(true, &dest, 1, 0, 4, 2);
    ExpectPoints(dest, {{3, 0, -1}, {4, 2, -1}, {3, 4, -1}, {4, 6, -1}, {3, 8, -1}, {4, 10, -1}}, "straight");

    // A right turn on the left (outer) side: an arc of the dash's own kind.
    TLinePoints corner;
    Fill(corner, Pts{{2, 0, 0}, {2, 10, 0}, {2, 10, 10}});
    // The dash opens at 8 and its 50 units outlast the line, so the corner and its arc lie inside
    // one piece and take kind 2, and the closing 4 falls on the line's end.
    corner.OffsetDashLine(true, &dest, 1, 8, 100, 50);
    ASSERT_GE(dest.Count(), 6);
    EXPECT_EQ(dest.GetKind(0), 3);
    EXPECT_NEAR(dest.GetX(0), 8, 1e-12);
    EXPECT_NEAR(dest.GetY(0), -1, 1e-12);
    EXPECT_EQ(dest.GetKind(1), 2);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(dest.GetKind(i), 2) << "arc point " << i;
    EXPECT_EQ(dest.GetKind(dest.Count() - 1), 4);

    // A left turn on the left (inner) side: the miter trims a short stub.
    TLinePoints inner;
    Fill(inner, Pts{{2, 0, 0}, {2, 0, 10}, {2, 0.5, 10}, {2, 10, 10}});
    // The miter at (0, 10) cuts 1 off each side, more than the 0.5 to the next vertex. By the
    // rules in RefOffset below that corner point is left out and the next vertex supplies (0.5,
    // 9).
    inner.OffsetDashLine(true, &dest, 1, 0, 100, 50);
    for (int i = 0; i < dest.Count(); ++i)
        EXPECT_LE(dest.GetY(i), 9 + 1e-9) << "point " << i << " stays inside the turn";

    TLinePoints keep;
    Fill(keep, Pts{{1, 5, 5}});
    line.OffsetDashLine(true, &keep, 1, 0, 0.01, 2);
    EXPECT_EQ(keep.Count(), 1) << "no dashes: dest untouched";
}

namespace {

// The offset lines worked out the long way, from bearings: the bearing of
// each segment (vertical within 1e-11), and at each vertex the half turn m,
// the mean direction r and the turn u folded once into [-pi, pi].
double RefFold(double a)
{
    // One fold is enough, since two bearings within [-pi, pi] differ by at most 2 pi.
    return a > M_PI ? a - 2 * M_PI : a < -M_PI ? a + 2 * M_PI : a;
}

double RefBearing(const TLinePointRec& a, const TLinePointRec& b)
{
    double dx = b.X - a.X;
    // An empty segment lands here too and gets -pi/2, so repeated points still have a bearing.
    if (std::fabs(dx) <= 1e-11)
        return b.Y - a.Y > 0 ? M_PI / 2 : -M_PI / 2;
    return std::atan2(b.Y - a.Y, dx);
}

// dashed: the rules of OffsetDashLine (a straight run counts as the inner
// side, short segments lose their ends to a miter, arcs only of breaking
// kinds), else those of OffsetLine.
Pts RefOffset(const std::vector<TLinePointRec>& p, double d, bool dashed)
{
    // Twenty degrees in radians, the step between arc points.
    const double step = 0.3490658503988659;
    Pts out;
    auto offset = [&](uint8_t kind, const TLinePointRec& v, double beta) {
        out.push_back({kind, v.X + d * std::sin(beta), v.Y - d * std::cos(beta)});
    };
    size_t n = p.size();
    // Reads p[1] at once, so the list must hold at least two points.
    offset(p[0].Kind, p[0], RefBearing(p[0], p[1]));
    for (size_t i = 1; i + 1 < n; ++i) {
        const TLinePointRec& v = p[i];
        double prev = RefBearing(p[i - 1], v);
        double next = RefBearing(v, p[i + 1]);
        // For bearings of 170 and -170 degrees r comes out as 0, half a turn from the true mean of
        // 180. m is then 170 and its cosine negative, so in an uncapped miter the two reversals
        // cancel and the point lands on the right side.
        double m = RefFold(prev / 2 - next / 2), r = RefFold(prev / 2 + next / 2), u = RefFold(prev - next);
        uint8_t kind = v.Kind;
        // A straight run has u = 0. Dashed, it takes the miter branch with m = 0 and a = d;
        // otherwise it takes the outer branch, which gives the same shifted point and no arc.
        bool inner = dashed ? (d >= 0 && u >= 0) || (d < 0 && u <= 0) : (d >= 0 && u > 0) || (d < 0 && u < 0);
        if (inner) {
            // At a cosine of 0.3 the miter would reach 3.3 times the distance and grow without
            // limit as the turn sharpens, so from there on it is fixed at twice the distance.
            double a = std::fabs(std::cos(m)) <= 0.3 ? 2 * d : d / std::cos(m);
            // The length the miter cuts from each adjoining segment, d * tan(m) while it is not
            // capped.
            double trim = dashed ? std::fabs(std::sin(m) * a) : 0;
            // The cut reaches back past the previous vertex, so the point emitted there is
            // withdrawn. If that point opened a dash, this vertex has to open it instead, or the
            // piece would close without a start.
            if (dashed && trim > std::hypot(v.X - p[i - 1].X, v.Y - p[i - 1].Y) && !out.empty()) {
                if (out.back().Kind == 3)
                    kind = 3;
                out.pop_back();
            }
            // When the cut uses up the whole next segment, no point is added here and the
            // following vertex carries the line on.
            if (!dashed || trim < std::hypot(p[i + 1].X - v.X, p[i + 1].Y - v.Y))
                out.push_back({kind, v.X + a * std::sin(r), v.Y - a * std::cos(r)});
            continue;
        }
        offset(kind, v, prev);
        // Arc points follow their vertex, so after an opening 3 they must continue with 2 and not
        // open the piece again, and after a closing 4 they fall in the gap as 1. IsBreakingKind
        // then decides whether an arc is added at all.
        uint8_t arcKind = !dashed ? 1 : kind == 3 ? 2 : kind == 4 ? 1 : kind;
        if (dashed && !TLinePoints::IsBreakingKind(arcKind))
            continue;
        double phi = prev;
        // The strict comparison stops the arc short of the new bearing: a right angle leaves 90,
        // 70, 50 and 30 degrees, then stops at 10, which gives four points. A turn smaller than
        // one step gives none.
        for (double left = std::fabs(u); left > step; left -= step) {
            phi += d < 0 ? -step : step;
            offset(arcKind, v, phi);
        }
    }
    offset(p[n - 1].Kind, p[n - 1], RefBearing(p[n - 2], p[n - 1]));
    return out;
}

} // namespace

TEST(TLinePoints, OffsetsAgreeWithTheBearingFormulas)
{
    // Random walks on whole pixels, as screen lines are, with the turns the
    // formulas treat apart: straight runs, right angles, sharp and capped
    // miters, a line doubling back on itself, vertical and empty segments.
    std::vector<Pts> lines = {
        {{2, 0, 0}, {2, 10, 0}, {2, 20, 0}, {2, 20, 10}, {2, 20, 0}, {2, 30, 1}, {2, 0, 2}},
        {{2, 0, 0}, {2, 0, 10}, {2, 0, 10}, {2, -10, -5}, {2, 5, -6}, {2, 5, 20}},
        {{2, 5, 5}, {2, -5, 5}, {2, 5, 5}, {2, 5, -5}, {2, 5, 5}, {2, 4, -20}},
    };
    // The fixed seed and the wrapping 32-bit arithmetic give the same lines on every run. The low
    // eight bits are dropped because they repeat quickly in this kind of generator; next(40)
    // yields whole steps from -40 to 40.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245 + 12345;
        return int((seed >> 8) % uint32_t(2 * range + 1)) - range;
    };
    for (int k = 0; k < 60; ++k) {
        Pts line{{2, 0, 0}};
        for (int i = 0; i < 12; ++i)
            line.push_back({uint8_t(i % 5 == 4 ? 1 : 2), line.back().X + next(40), line.back().Y + next(40)});
        lines.push_back(line);
    }
    int compared = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        TLinePoints source;
        Fill(source, lines[l]);
        for (double d : {3.0, -3.0, 0.6}) {
            std::string name = "line " + std::to_string(l) + " at " + std::to_string(d);
            TLinePoints dest;
            source.OffsetLine(&dest, d);
            ExpectPoints(dest, RefOffset(source.Records(), d, false), name);
            TLinePoints dashes;
            // Start, period and dash length must equal those passed to OffsetDashLine below,
            // because the reference shifts these dashes. The dash positions themselves are covered
            // by DashLineCases.
            source.DashLine(true, &dashes, 2, 11, 7);
            source.OffsetDashLine(true, &dest, d, 2, 11, 7);
            ExpectPoints(dest, RefOffset(dashes.Records(), d, true), name + " dashed");
            compared += dest.Count();
        }
    }
    // Guards against passing on empty lists, which would agree with each other. The sum counts
    // only the dashed results, as dest has been overwritten by then.
    EXPECT_GT(compared, 1000);
}

#include "mapmodel/draw/VectorClipper.h"

#include "foundation/geometry/TPoints.h"

#include <array>
#include <cmath>

namespace {

// Y of the line through p and q at the given X, rounded; p's own Y when the
// line does not change X.
double YAtX(const StorePoint& p, const StorePoint& q, double x)
{
    double dx = q.X - p.X;
    if (dx == 0)
        return p.Y;
    return std::nearbyint(p.Y + (q.Y - p.Y) * ((x - p.X) / dx));
}

double XAtY(const StorePoint& p, const StorePoint& q, double y)
{
    double dy = q.Y - p.Y;
    if (dy == 0)
        return p.X;
    return std::nearbyint(p.X + (q.X - p.X) * ((y - p.Y) / dy));
}

// What the fill walk adds for an edge between two outside regions.
enum class CornerOp : uint8_t {
    None,
    Corner,            // add A directly
    Pair,              // add A and B by the 2-pixel rule
    Clip,              // the crossings of the edge
    ClipThen,          // the crossings, then A directly
    ClipOrPair,        // the crossings; when there are none, A and B
    ClipOrDiagAbove,   // the crossings; when none, A, then B when XR >= bottom else C, then D
    ClipOrDiagBelow,   // the crossings; when none, A, then B when XR <= top else C, then D
};

struct CornerAction {
    CornerOp Op = CornerOp::None;
    int8_t A = 0;
    int8_t B = 0;
    int8_t C = 0;
    int8_t D = 0;
};

constexpr int8_t SW = REGION_SW;
constexpr int8_t SE = REGION_SE;
constexpr int8_t NW = REGION_NW;
constexpr int8_t NE = REGION_NE;

using CornerOp::Clip;
using CornerOp::ClipOrDiagAbove;
using CornerOp::ClipOrDiagBelow;
using CornerOp::ClipOrPair;
using CornerOp::ClipThen;
using CornerOp::Corner;
using CornerOp::Pair;

constexpr CornerAction NONE{};

// [previous region][current region]; row and column 4 (inside) are never
// used. A diagonal edge whose crossings miss the view passes one of the two
// middle corners, told apart by where its line meets Y = right.
constexpr std::array<std::array<CornerAction, 9>, 9> CORNER_TABLE{{
    // 0 SW
    {{{Corner, SW}, {Corner, SW}, {Pair, SW, SE}, {Corner, SW}, NONE, {ClipOrPair, SW, SE}, {Pair, SW, NW},
      {ClipOrPair, SW, NW}, {ClipOrDiagAbove, SW, NW, SE, NE}}},
    // 1 S
    {{{Corner, SW}, NONE, {Corner, SE}, {ClipThen, SW}, NONE, {ClipThen, SE}, {ClipOrPair, SW, NW}, {Clip},
      {ClipOrPair, SE, NE}}},
    // 2 SE
    {{{Pair, SE, SW}, {Corner, SE}, {Corner, SE}, {ClipOrPair, SE, SW}, NONE, {Corner, SE},
      {ClipOrDiagAbove, SE, NE, SW, NW}, {ClipOrPair, SE, NE}, {Pair, SE, NE}}},
    // 3 W
    {{{Corner, SW}, {ClipThen, SW}, {ClipOrPair, SW, SE}, NONE, NONE, {Clip}, {Corner, NW}, {ClipThen, NW},
      {ClipOrPair, NW, NE}}},
    // 4 inside
    {{}},
    // 5 E
    {{{ClipOrPair, SE, SW}, {ClipThen, SE}, {Corner, SE}, {Clip}, NONE, NONE, {ClipOrPair, NE, NW},
      {ClipThen, NE}, {Corner, NE}}},
    // 6 NW
    {{{Pair, NW, SW}, {ClipOrPair, NW, SW}, {ClipOrDiagBelow, NW, SW, NE, SE}, {Corner, NW}, NONE,
      {ClipOrPair, NW, NE}, {Corner, NW}, {Corner, NW}, {Pair, NW, NE}}},
    // 7 N
    {{{ClipOrPair, NW, SW}, {Clip}, {ClipOrPair, NE, SE}, {ClipThen, NW}, NONE, {ClipThen, NE}, {Corner, NW},
      NONE, {Corner, NE}}},
    // 8 NE
    {{{ClipOrDiagBelow, NE, SE, NW, SW}, {ClipOrPair, NE, SE}, {Pair, NE, SE}, {ClipOrPair, NE, NW}, NONE,
      {Corner, NE}, {Pair, NE, NW}, {Corner, NE}, {Corner, NE}}},
}};

bool IsCornerRegion(int code)
{
    return code == REGION_SW || code == REGION_SE || code == REGION_NW || code == REGION_NE;
}

} // namespace

int VectorClipper::ClipInOut(StorePoint p, StorePoint q)
{
    VectorDrawContext& c = FContext;
    bool pInside = c.Region(p.X, p.Y) == REGION_INSIDE;
    StorePoint in = pInside ? p : q;
    StorePoint out = pInside ? q : p;
    // The inside end can lie only on the top or left edge line, where moving
    // it onto that line would leave it where it is; only the outside end moves.
    if (out.X != in.X) {
        if (out.X >= c.Top)
            out = {double(c.Top), YAtX(out, in, c.Top)};
        else if (out.X <= c.Bottom)
            out = {double(c.Bottom), YAtX(out, in, c.Bottom)};
    }
    if (out.Y != in.Y) {
        if (out.Y >= c.Right)
            out = {XAtY(out, in, c.Right), double(c.Right)};
        else if (out.Y <= c.Left)
            out = {XAtY(out, in, c.Left), double(c.Left)};
    }
    if (!c.InView(out.X, out.Y))
        return 0;
    c.AddPoint(c.Convert(out.X, out.Y), KIND_AUXILIARY);
    return 1;
}

int VectorClipper::ClipBoth(StorePoint p, StorePoint q)
{
    VectorDrawContext& c = FContext;
    if ((p.X < c.Bottom && q.X < c.Bottom) || (p.X > c.Top && q.X > c.Top) || (p.Y < c.Left && q.Y < c.Left) ||
        (p.Y > c.Right && q.Y > c.Right))
        return 0;
    if (p.X != q.X) {
        if (p.X > c.Top)
            p = {double(c.Top), YAtX(p, q, c.Top)};
        else if (p.X < c.Bottom)
            p = {double(c.Bottom), YAtX(p, q, c.Bottom)};
        if (q.X > c.Top)
            q = {double(c.Top), YAtX(q, p, c.Top)};
        else if (q.X < c.Bottom)
            q = {double(c.Bottom), YAtX(q, p, c.Bottom)};
    }
    if (p.Y != q.Y) {
        if (p.Y > c.Right)
            p = {XAtY(p, q, c.Right), double(c.Right)};
        else if (p.Y < c.Left)
            p = {XAtY(p, q, c.Left), double(c.Left)};
        if (q.Y > c.Right)
            q = {XAtY(q, p, c.Right), double(c.Right)};
        else if (q.Y < c.Left)
            q = {XAtY(q, p, c.Left), double(c.Left)};
    }
    int crossings = 0;
    for (const StorePoint& end : {p, q}) {
        if (c.InView(end.X, end.Y)) {
            c.AddPoint(c.Convert(end.X, end.Y), KIND_AUXILIARY);
            ++crossings;
        }
    }
    return crossings;
}

double VectorClipper::XAtRight(const StorePoint& p, const StorePoint& q) const
{
    return XAtY(p, q, FContext.Right);
}

void VectorClipper::PolygonStep(const StorePoint& prev, const StorePoint& cur, uint8_t curKind)
{
    VectorDrawContext& c = FContext;
    int prevCode = c.Region(prev.X, prev.Y);
    int curCode = c.Region(cur.X, cur.Y);
    if (curCode == REGION_INSIDE) {
        if (prevCode != REGION_INSIDE)
            ClipInOut(prev, cur);
        c.AddPoint(c.Convert(cur.X, cur.Y), curKind);
    } else if (prevCode == REGION_INSIDE) {
        ClipInOut(prev, cur);
        if (IsCornerRegion(curCode))
            c.AddCornerDirect(curCode);
    } else {
        CornerStep(prev, cur, prevCode, curCode);
    }
}

void VectorClipper::CornerStep(const StorePoint& prev, const StorePoint& cur, int prevCode, int curCode)
{
    VectorDrawContext& c = FContext;
    const CornerAction& action = CORNER_TABLE[size_t(prevCode)][size_t(curCode)];
    switch (action.Op) {
    case CornerOp::None:
        break;
    case CornerOp::Corner:
        c.AddCornerDirect(action.A);
        break;
    case CornerOp::Pair:
        c.AddCorner(action.A);
        c.AddCorner(action.B);
        break;
    case CornerOp::Clip:
        ClipBoth(prev, cur);
        break;
    case CornerOp::ClipThen:
        ClipBoth(prev, cur);
        c.AddCornerDirect(action.A);
        break;
    case CornerOp::ClipOrPair:
        if (ClipBoth(prev, cur) == 0) {
            c.AddCorner(action.A);
            c.AddCorner(action.B);
        }
        break;
    case CornerOp::ClipOrDiagAbove:
    case CornerOp::ClipOrDiagBelow:
        if (ClipBoth(prev, cur) == 0) {
            double xr = XAtRight(prev, cur);
            bool first = action.Op == CornerOp::ClipOrDiagAbove ? xr >= c.Bottom : xr <= c.Top;
            c.AddCorner(action.A);
            c.AddCorner(first ? action.B : action.C);
            c.AddCorner(action.D);
        }
        break;
    }
}

void VectorClipper::BuildFillPolygon(const TPoints& points, int count)
{
    if (count <= 0)
        return;
    StorePoint prev{points.GetX(count - 1), points.GetY(count - 1)};
    for (int i = 0; i < count; ++i) {
        StorePoint cur{points.GetX(i), points.GetY(i)};
        PolygonStep(prev, cur, points.GetKind(i));
        prev = cur;
    }
}

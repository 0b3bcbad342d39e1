/*
 * Does the geometry of a point list through per-point accessors: streaming, polygon tests, bounds,
 * area, line crossings, searches along the line and drawing. Adding a point takes two steps, an
 * empty slot at the end and then a setter on the last index. The kind, tag and real accessors here
 * serve lists that keep no such values: setters drop the value, getters give a constant, and the
 * index is still checked. IntersectLine and NextIntersection share the last edge, which the first
 * leaves behind and the second searches from and updates.
 */
#include "foundation/geometry/TPoints.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TDblPoints.h"
#include "foundation/geometry/TLnPoints.h"
#include "platform/canvas/Canvas.h"
#include "platform/core/Exception.h"
#include "platform/core/Numbers.h"
#include "platform/files/Stream.h"

#include <cmath>
#include <string>

namespace {

// Extremes of an empty box: any real point extends it.
constexpr double EMPTY_MIN = 1.7e308;
constexpr double EMPTY_MAX = -1.7e308;

// The crossing count of the ray toward decreasing X (see PointInPolygon).
// `at` gives vertex i; the ring is closed over n vertices.
template <class At>
bool RayCrossings(int n, double px, double py, At at)
{
    // Carries the side from which an edge reached the ray over to the edge that leaves it.
    bool fromBelow = false;
    int count = 0;
    TDblPoint p2 = n > 0 ? at(0) : TDblPoint{};
    for (int i = 0; i < n; ++i) {
        TDblPoint p1 = p2;
        p2 = at(i + 1 == n ? 0 : i + 1);
        // Skipping level edges avoids a division by zero below and keeps fromBelow, so after a run
        // along the ray the next sloping edge decides.
        if (p1.Y == p2.Y)
            continue;
        if ((p1.Y > py && p2.Y > py) || (p1.Y < py && p2.Y < py))
            continue;
        if (p2.Y == py && p2.X < px) {
            // The edge ends on the ray: the next edge decides whether the
            // ring passes through the ray there or only touches it.
            fromBelow = p1.Y < py;
        } else if (p1.Y == py && p1.X < px) {
            // After an edge that came up to the ray, going on upward counts one crossing and
            // turning back down counts none.
            if ((fromBelow && p2.Y > py) || (!fromBelow && p2.Y < py))
                ++count;
        } else if (px > p1.X + (p2.X - p1.X) * (py - p1.Y) / (p2.Y - p1.Y)) {
            // The edge passes left of the point at height py. Edge (0, 0)-(4, 4) at py = 2 has X =
            // 2, so it counts for px = 3.
            ++count;
        }
    }
    return count % 2 == 1;
}

// The ends may come in either order, and a value that SameReal equates with an end is inside.
bool Between(double v, double a, double b)
{
    double lo = std::fmin(a, b), hi = std::fmax(a, b);
    return (v > lo || SameReal(v, lo)) && (v < hi || SameReal(v, hi));
}

} // namespace

void TPoints::IndexError(int i)
{
    throw ERangeError("Индекс списка вне границ (" + std::to_string(i) + ")");
}

uint8_t TPoints::GetKind(int i) const
{
    CheckIndex(i);
    return KIND_VERTEX;
}

void TPoints::SetKind(int i, uint8_t) { CheckIndex(i); }

int32_t TPoints::GetTag(int i) const
{
    CheckIndex(i);
    return 0;
}

void TPoints::SetTag(int i, int32_t) { CheckIndex(i); }

double TPoints::GetReal(int i) const
{
    CheckIndex(i);
    return 0;
}

void TPoints::SetReal(int i, double) { CheckIndex(i); }

void TPoints::ReadPoint(int, Stream&)
{
    throw Exception("Список точек без типа точки не читается из потока");
}

void TPoints::WritePoint(int, Stream&) const
{
    throw Exception("Список точек без типа точки не записывается в поток");
}

void TPoints::LoadFromStream(Stream& s)
{
    // Points are read one by one, so a count larger than the stream holds
    // ends at the first short read without a large allocation.
    int32_t n = s.ReadI32();
    // Points are appended to those already held. A zero or negative count reads none.
    for (int32_t i = 0; i < n; ++i) {
        // ReadPoint fills an existing index, so the slot comes first; if the read throws, that
        // slot stays in the list.
        AddEmpty();
        ReadPoint(Count() - 1, s);
    }
}

void TPoints::SaveToStream(Stream& s) const
{
    s.WriteI32(Count());
    for (int i = 0; i < Count(); ++i)
        WritePoint(i, s);
}

void TPoints::AddPoint(const TPoint& p)
{
    AddEmpty();
    SetPoint(Count() - 1, p);
}

void TPoints::AddDblPoint(const TDblPoint& p)
{
    AddEmpty();
    SetDblPoint(Count() - 1, p);
}

void TPoints::AddLinePoint(const TLinePointRec& p)
{
    AddEmpty();
    SetLinePoint(Count() - 1, p);
}

void TPoints::AddXY(int32_t x, int32_t y)
{
    AddEmpty();
    SetIntX(Count() - 1, x);
    SetIntY(Count() - 1, y);
}

void TPoints::AddDblXY(double x, double y)
{
    AddEmpty();
    SetX(Count() - 1, x);
    SetY(Count() - 1, y);
}

void TPoints::InsertLinePoint(int i, const TLinePointRec& p)
{
    InsertEmpty(i);
    SetLinePoint(i, p);
}

bool TPoints::PointInPolygon(int32_t x, int32_t y) const
{
    return RayCrossings(GetPointCount(), x, y, [this](int i) { return GetDblPoint(i); });
}

bool TPoints::PointInPolygonDbl(double x, double y) const
{
    return RayCrossings(GetPointCount(), x, y, [this](int i) { return GetDblPoint(i); });
}

bool TPoints::PointInPolygonPt(const TPoint& p) const
{
    // The ring has Count() vertices here but GetPointCount() in PointInPolygon, so the answers can
    // differ where those counts do.
    return RayCrossings(Count(), p.X, p.Y, [this](int i) { return GetDblPoint(i); });
}

bool TPoints::PointInPolygonDblPt(const TDblPoint& p) const
{
    return RayCrossings(Count(), p.X, p.Y, [this](int i) { return GetDblPoint(i); });
}

bool TPoints::ContainsPoints(const TDblPoints& points, int mode) const
{
    // Mode 0 asks whether at least one point is inside, mode 1 whether all are. An empty list
    // gives false in both.
    if (points.Count() == 0 || (mode != 0 && mode != 1))
        return false;
    for (int i = 0; i < points.Count(); ++i) {
        bool inside = PointInPolygonPt(points.GetPoint(i));
        if (mode == 0 && inside)
            return true;
        if (mode == 1 && !inside)
            return false;
    }
    // Getting here means mode 0 met no inside point or mode 1 no outside point.
    return mode == 1;
}

void TPoints::CalcBounds()
{
    int n = GetPointCount();
    if (n == 0) {
        SetXMin(EMPTY_MIN);
        SetYMin(EMPTY_MIN);
        SetXMax(EMPTY_MAX);
        SetYMax(EMPTY_MAX);
        return;
    }
    TDblPoint p = GetDblPoint(0);
    double xMin = p.X, xMax = p.X, yMin = p.Y, yMax = p.Y;
    for (int i = 1; i < n; ++i) {
        p = GetDblPoint(i);
        // The else is enough because both extremes start from the first point: a value below the
        // minimum cannot also exceed the maximum.
        if (p.X < xMin)
            xMin = p.X;
        else if (p.X > xMax)
            xMax = p.X;
        if (p.Y < yMin)
            yMin = p.Y;
        else if (p.Y > yMax)
            yMax = p.Y;
    }
    SetXMin(xMin);
    SetXMax(xMax);
    SetYMin(yMin);
    SetYMax(yMax);
}

void TPoints::Reverse()
{
    int n = Count();
    // With 5 points the pairs 0-4 and 1-3 change places and point 2 stays.
    for (int i = 0; i < n / 2; ++i)
        ExchangePoints(i, n - 1 - i);
}

double TPoints::GetLength() const
{
    int n = GetPointCount();
    double length = 0;
    // The closing edge from the last point to the first is not counted, even for a closed list.
    for (int i = 0; i + 1 < n; ++i)
        length += DblPointDistance(GetDblPoint(i), GetDblPoint(i + 1));
    return length;
}

double TPoints::GetArea()
{
    int n = GetPointCount();
    if (!Closed() || n < 3)
        return 0;
    // The base below reads GetYMin, so the bounds must be fresh; this is why asking for the area
    // changes the object.
    CalcBounds();
    // Y is taken from the smallest Y so that the products stay small with
    // survey coordinates in the millions.
    double base = 2 * GetYMin();
    double sum = 0;
    TDblPoint first = GetDblPoint(0);
    TDblPoint p = first;
    for (int i = 1; i <= n; ++i) {
        TDblPoint q = i == n ? first : GetDblPoint(i);
        // Taking off base does not alter the area, since the X steps around a ring add up to zero.
        // The ring (0,0), (0,1), (1,1), (1,0) sums to 2, giving area +1; the reverse order gives
        // -1.
        sum += (p.Y + q.Y - base) * (q.X - p.X);
        p = q;
    }
    return sum / 2;
}

bool TPoints::HasPositiveArea()
{
    return GetArea() > 0;
}

double TPoints::EdgeBearing(int i) const
{
    int n = GetPointCount();
    if (n < 2)
        return 0;
    // The last edge runs back to point 0: with 4 points, edge 3 joins points 3 and 0.
    return DblPointDirection(GetDblPoint(i), GetDblPoint(i == n - 1 ? 0 : i + 1));
}

bool TPoints::LineCrossing(int i, double x1, double y1, double x2, double y2, double& x, double& y) const
{
    // Zero is what the early exits leave. A crossing that lies off the edge still leaves its
    // coordinates here, although the result is false.
    x = 0;
    y = 0;
    int n = GetPointCount();
    if (n < 2 || i < 0 || i >= n)
        return false;
    TDblPoint e0 = GetDblPoint(i);
    TDblPoint e1 = GetDblPoint(i == n - 1 ? 0 : i + 1);
    // The determinant of the two directions: zero when they are parallel or when the edge or the
    // line has no length. Edge (0,0)-(4,0) with the line (2,-1)-(2,1) gives t = -8, u = -4, w = 0
    // and so the crossing (2, 0).
    double t = (e1.Y - e0.Y) * (x2 - x1) - (y2 - y1) * (e1.X - e0.X);
    if (std::fabs(t) < 1e-199)
        return false;
    double u = x2 * y1 - x1 * y2;
    double w = e0.Y * e1.X - e1.Y * e0.X;
    x = ((e1.X - e0.X) * u - (x2 - x1) * w) / t;
    y = (u * (e1.Y - e0.Y) - (y2 - y1) * w) / t;
    // Only the edge limits the crossing; the line through the two given points runs on without
    // end. SegmentCrossing adds the limit on that side.
    return Between(x, e0.X, e1.X) && Between(y, e0.Y, e1.Y);
}

bool TPoints::SegmentCrossing(int i, double x1, double y1, double x2, double y2, double& x, double& y) const
{
    if (!LineCrossing(i, x1, y1, x2, y2, x, y))
        return false;
    // A mere touch at either end of the given segment is no crossing.
    if ((SameReal(x, x1) && SameReal(y, y1)) || (SameReal(x, x2) && SameReal(y, y2)))
        return false;
    // Position along the segment: strictly between its ends.
    double dx = x2 - x1, dy = y2 - y1;
    // Projection as a fraction of the length: on (0,0)-(4,0) the point (1, 0) gives 4/16 = 0.25. A
    // segment of no length does not get this far, because LineCrossing finds t = 0 for it.
    double s = ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy);
    return s > 0 && s < 1;
}

bool TPoints::IntersectLine(TLnPoints& result, double x1, double y1, double x2, double y2)
{
    result.ClearPoints();
    int n = GetPointCount();
    // An open list has no edge from its last point back to the first.
    int edges = Closed() ? n : n - 1;
    for (int i = 0; i < edges; ++i) {
        double x, y;
        if (LineCrossing(i, x1, y1, x2, y2, x, y)) {
            // Tag holds the edge index and Value its bearing. Edge ends count as hits, so a line
            // through a shared vertex can be recorded for both edges.
            result.AddLinePoint(TLinePointRec{x, y, 0, i, EdgeBearing(i)});
            SetLastEdge(i);
        }
    }
    return result.Count() > 0;
}

bool TPoints::NextIntersection(TLnPoints& result, double x1, double y1, double x2, double y2)
{
    result.ClearPoints();
    int n = GetPointCount();
    int last = LastEdge();
    // With last = 5 the edges are tried in the order 5, 6, 4, 7, 3 and then 8 onward. At most one
    // crossing is returned.
    for (int i = last; i < n - 1; ++i) {
        double x, y;
        int found = -1;
        if (LineCrossing(i, x1, y1, x2, y2, x, y)) {
            found = i;
        } else if (i - last < 3) {
            // The first steps search both ways from the last crossing.
            int mirrored = 2 * last - i;
            if (mirrored >= 0 && LineCrossing(mirrored, x1, y1, x2, y2, x, y))
                found = mirrored;
        }
        if (found >= 0) {
            result.AddLinePoint(TLinePointRec{x, y, 0, found, EdgeBearing(found)});
            SetLastEdge(found);
            return true;
        }
    }
    // A failed search leaves the result empty and the remembered edge unchanged.
    return false;
}

void TPoints::NearestPoint(TLinePointRec& p, double x, double y) const
{
    int n = GetPointCount();
    // An empty list leaves p as the caller passed it.
    if (n == 0)
        return;
    GetLinePoint(0, p);
    p.Tag = 0;
    double best = Distance(p.X, p.Y, x, y);
    for (int i = 1; i < n; ++i) {
        TDblPoint q = GetDblPoint(i);
        double d = Distance(q.X, q.Y, x, y);
        // Only vertices compete, not positions along edges; of equally near ones the first wins.
        if (d < best) {
            best = d;
            GetLinePoint(i, p);
        }
    }
}

bool TPoints::FindVertex(int& index, double x, double y) const
{
    int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        TDblPoint p = GetDblPoint(i);
        // The first match is taken when several vertices coincide.
        if (SameReal(p.X, x) && SameReal(p.Y, y)) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

void TPoints::PointAtDistance(double& angle, TDblPoint& point, double dist) const
{
    point = TDblPoint{0, 0};
    int n = GetPointCount();
    if (n == 0)
        return;
    // Written as a negation so that a NaN distance also ends at the first point. The angle is not
    // set on this path.
    if (!(dist > 0)) {
        point = GetDblPoint(0);
        return;
    }
    double travelled = 0;
    for (int i = 0; travelled < dist && i < n - 1; ++i) {
        TDblPoint p = GetDblPoint(i), q = GetDblPoint(i + 1);
        double h = DblPointDistance(p, q);
        double rest = dist - travelled;
        // The loop condition keeps rest above zero, so h is above zero too and the division is
        // sound. For segments of 3 and 4 and dist = 5, rest is 2 on the second one: its middle.
        if (rest <= h) {
            point = TDblPoint{p.X + (q.X - p.X) * rest / h, p.Y + (q.Y - p.Y) * rest / h};
            angle = EdgeBearing(i);
            return;
        }
        travelled += h;
    }
    // Beyond the end the last point is returned and angle keeps the caller's value, so the caller
    // should set it beforehand.
    point = GetDblPoint(n - 1);
}

void TPoints::Draw(Canvas& canvas, double scale, double topX, double leftY) const
{
    int n = Count();
    if (n == 0)
        return;
    // Pixels far off the device are clamped rather than raising: the canvas
    // clips them anyway.
    auto screen = [&](int i) {
        // List Y runs across the screen and list X up it. With scale 2, topX 100 and leftY 50, the
        // point (95, 60) lands on pixel (20, 10).
        return TPoint{RoundClamped((double(GetIntY(i)) - leftY) * scale),
                      RoundClamped((topX - double(GetIntX(i))) * scale)};
    };
    // A single point has no line to draw, so it becomes one pixel in the pen's colour, or colour 0
    // without a pen.
    if (n == 1) {
        TPoint p = screen(0);
        const PenHandle& pen = canvas.Pen();
        canvas.SetPixel(p.X, p.Y, pen ? pen->Color() : 0);
        return;
    }
    TPoint first = screen(0);
    canvas.MoveTo(first.X, first.Y);
    for (int i = 1; i < n; ++i) {
        TPoint p = screen(i);
        canvas.LineTo(p.X, p.Y);
    }
    // The outline is closed without asking Closed(); two points are drawn there and back.
    canvas.LineTo(first.X, first.Y);
}

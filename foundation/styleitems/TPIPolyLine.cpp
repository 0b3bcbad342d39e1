/*
 * Keeps the vertices of an open line as list items in millimetres and draws them through the
 * canvas. Point() is the one gate to the items: drawing, accessors, bounds and transforms go
 * through it and skip what it answers as null. DevicePoints turns the vertices into pixels for
 * DrawBody. The transforms call TPointItem first, which updates the inherited bounds and sets
 * Modified.
 */
#include "foundation/styleitems/TPIPolyLine.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/geometry/TDoublePoint.h"

#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <numbers>

void TPIPolyLine::AddPoint(double x, double y)
{
    auto point = std::make_unique<TDoublePoint>(this);
    point->X = x;
    point->Y = y;
    Add(std::move(point));
}

// Null means an index out of range or an item of another type, so callers test the result instead
// of the index.
TDoublePoint* TPIPolyLine::Point(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return dynamic_cast<TDoublePoint*>(Items(i));
}

std::unique_ptr<TObject> TPIPolyLine::NewItem()
{
    return std::make_unique<TDoublePoint>(this);
}

std::vector<TPoint> TPIPolyLine::DevicePoints(const TDrawInfo& info) const
{
    std::vector<TPoint> points;
    points.reserve(size_t(Count()));
    for (int i = 0; i < Count(); ++i)
        if (TDoublePoint* p = Point(i))
            points.push_back(MapPoint(info, info.Angle, p->X, p->Y));
    return points;
}

void TPIPolyLine::DrawBody(TDrawInfo& info)
{
    std::vector<TPoint> points = DevicePoints(info);
    if (!points.empty())
        info.DC->Polyline(points);
}

double TPIPolyLine::GetX(int i) const
{
    TDoublePoint* p = Point(i);
    return p ? p->X : 0;
}

double TPIPolyLine::GetY(int i) const
{
    TDoublePoint* p = Point(i);
    return p ? p->Y : 0;
}

void TPIPolyLine::SetX(int i, double value)
{
    if (TDoublePoint* p = Point(i))
        p->X = value;
}

void TPIPolyLine::SetY(int i, double value)
{
    if (TDoublePoint* p = Point(i))
        p->Y = value;
}

void TPIPolyLine::CalcBounds()
{
    bool first = true;
    for (int i = 0; i < Count(); ++i) {
        TDoublePoint* p = Point(i);
        if (!p)
            continue;
        // The first point seeds both ends, so neither the old bounds nor a 0 can widen the box:
        // (3, 1) then (-2, 4) gives X -2..3 and Y 1..4.
        if (first) {
            FXMin = FXMax = p->X;
            FYMin = FYMax = p->Y;
            first = false;
            continue;
        }
        FXMin = std::min(FXMin, p->X);
        FXMax = std::max(FXMax, p->X);
        FYMin = std::min(FYMin, p->Y);
        FYMax = std::max(FYMax, p->Y);
    }
}

void TPIPolyLine::Translate(double dx, double dy)
{
    TPointItem::Translate(dx, dy);
    for (int i = 0; i < Count(); ++i)
        if (TDoublePoint* p = Point(i)) {
            p->X += dx;
            p->Y += dy;
        }
}

void TPIPolyLine::ScaleBy(double k)
{
    TPointItem::ScaleBy(k);
    for (int i = 0; i < Count(); ++i)
        if (TDoublePoint* p = Point(i)) {
            p->X *= k;
            p->Y *= k;
        }
}

void TPIPolyLine::Rotate(double degrees)
{
    TPointItem::Rotate(degrees);
    double a = degrees * std::numbers::pi / 180;
    for (int i = 0; i < Count(); ++i)
        if (TDoublePoint* p = Point(i)) {
            // The new X waits in x because RotateY still needs the old one: (1, 0) turned by 90
            // degrees becomes (0, 1).
            double x = RotateX(p->X, p->Y, a);
            p->Y = RotateY(p->X, p->Y, a);
            p->X = x;
        }
}

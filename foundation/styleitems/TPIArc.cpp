/*
 * Adds to the ellipse two points that fix where the arc starts and ends. DeviceArc takes the
 * ellipse's device box and maps both points to pixels, and DrawBody hands the result to the
 * canvas. Edits run the ellipse's version first and then treat the two points alike, so their
 * directions from the centre stay consistent. Bounds are inherited and cover the whole ellipse,
 * not just the drawn part.
 */
#include "foundation/styleitems/TPIArc.h"

#include "foundation/drawing/TDrawInfo.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/Numbers.h"

#include <numbers>

TPIArc::ArcGeometry TPIArc::DeviceArc(const TDrawInfo& info) const
{
    ArcGeometry g{DeviceBox(info), {}, {}};
    // Uses the box's own decision on turning, so the centre and the radials are either both turned
    // or both left.
    if (!g.Bounds.Turned) {
        g.Start = MapPoint(info, 0, x3, y3);
        g.End = MapPoint(info, 0, x4, y4);
        return g;
    }
    double a = info.Angle;
    // The radials turn about the centre: the turned offsets from it.
    auto radial = [&](double px, double py) {
        // For a half turn with centre (10, 0) and start (10, 5), the centre becomes (-10, 0), the
        // offset (0, 5) becomes (0, -5), and the start lands at (-10, -5). MapPoint gets angle 0
        // because the turn is already applied.
        double dx = px - x;
        double dy = py - y;
        return MapPoint(info, 0, g.Bounds.CX + RotateX(dx, dy, a), g.Bounds.CY + RotateY(dx, dy, a));
    };
    g.Start = radial(x3, y3);
    g.End = radial(x4, y4);
    return g;
}

void TPIArc::DrawBody(TDrawInfo& info)
{
    ArcGeometry g = DeviceArc(info);
    info.DC->Arc(g.Bounds.Left, g.Bounds.Top, g.Bounds.Right, g.Bounds.Bottom, g.Start.X, g.Start.Y, g.End.X,
                 g.End.Y);
}

double TPIArc::GetX(int i) const
{
    // Indices 2 and 3 are the radial points; others go to the ellipse, which answers 0 for those
    // it does not know.
    return i == 2 ? x3 : i == 3 ? x4 : TPIEllipse::GetX(i);
}

double TPIArc::GetY(int i) const
{
    return i == 2 ? y3 : i == 3 ? y4 : TPIEllipse::GetY(i);
}

void TPIArc::SetX(int i, double value)
{
    if (i == 2)
        x3 = value;
    else if (i == 3)
        x4 = value;
    else
        TPIEllipse::SetX(i, value);
}

void TPIArc::SetY(int i, double value)
{
    if (i == 2)
        y3 = value;
    else if (i == 3)
        y4 = value;
    else
        TPIEllipse::SetY(i, value);
}

void TPIArc::Translate(double dx, double dy)
{
    TPIEllipse::Translate(dx, dy);
    // Moved along with the centre; left behind, they would point in other directions and change
    // the arc's extent.
    x3 += dx;
    y3 += dy;
    x4 += dx;
    y4 += dy;
}

void TPIArc::ScaleBy(double k)
{
    TPIEllipse::ScaleBy(k);
    x3 *= k;
    y3 *= k;
    x4 *= k;
    y4 *= k;
}

void TPIArc::Rotate(double degrees)
{
    // The centre turns once, in the ellipse.
    TPIEllipse::Rotate(degrees);
    double a = degrees * std::numbers::pi / 180;
    double rx = RotateX(x3, y3, a);
    // RotateY still needs the old x3, so the new one waits in rx.
    y3 = RotateY(x3, y3, a);
    x3 = rx;
    rx = RotateX(x4, y4, a);
    y4 = RotateY(x4, y4, a);
    x4 = rx;
}

void TPIArc::UnpackHeader()
{
    TPIEllipse::UnpackHeader();
    if (GetValue(x3) || GetValue(y3) || GetValue(x4))
        return;
    GetValue(y4);
}

void TPIArc::PackHeader()
{
    // The ellipse's fields must come first, as UnpackHeader reads them first.
    TPIEllipse::PackHeader();
    PutValue(x3);
    PutValue(y3);
    PutValue(x4);
    PutValue(y4);
}

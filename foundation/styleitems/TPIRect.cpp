/*
 * Draws a rectangle from two stored corners plus an own angle added to the drawing angle. An
 * upright sum goes to the canvas as Rectangle, a turned one as a Polygon of four mapped corners.
 * The point accessors present the two corners as four, so SetX(0, 5) also moves point 3.
 */
#include "foundation/styleitems/TPIRect.h"

#include "foundation/drawing/TDrawInfo.h"

#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <numbers>

TPIRect::TPIRect(TObject* owner) : TPILine(owner, LIST_CODE, 4, "Прямоугольник")
{
    x1 = -1;
    y1 = -1;
    x2 = 1;
    y2 = 1;
}

void TPIRect::DrawBody(TDrawInfo& info)
{
    double a = info.Angle + FOwnAngle * std::numbers::pi / 180;
    // The sum decides, not either angle alone: info.Angle of -pi/2 with FOwnAngle 90 is upright
    // again.
    if (std::fabs(a) <= 0.001) {
        TPoint p = MapPoint(info, 0, x1, y1);
        TPoint q = MapPoint(info, 0, x2, y2);
        // Corners in any order, as the platform's rectangle takes them.
        info.DC->Rectangle(std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X), std::max(p.Y, q.Y));
        return;
    }
    // The corners follow the outline; going from (x1, y1) straight to (x2, y2) would make the
    // sides cross.
    const TPoint corners[] = {MapPoint(info, a, x1, y1), MapPoint(info, a, x2, y1), MapPoint(info, a, x2, y2),
                              MapPoint(info, a, x1, y2)};
    info.DC->Polygon(corners);
}

double TPIRect::GetX(int i) const
{
    switch (i) {
    case 0:
    case 3:
        return x1;
    case 1:
    case 2:
        return x2;
    default:
        return 0;
    }
}

double TPIRect::GetY(int i) const
{
    switch (i) {
    case 0:
    case 1:
        return y1;
    case 2:
    case 3:
        return y2;
    default:
        return 0;
    }
}

void TPIRect::SetX(int i, double value)
{
    if (i == 0 || i == 3)
        x1 = value;
    else if (i == 1 || i == 2)
        x2 = value;
}

void TPIRect::SetY(int i, double value)
{
    if (i == 0 || i == 1)
        y1 = value;
    else if (i == 2 || i == 3)
        y2 = value;
}

void TPIRect::Rotate(double degrees)
{
    FOwnAngle += degrees;
    SetModified();
}

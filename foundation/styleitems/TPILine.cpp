/*
 * Draws and edits a straight segment held as two end points in mm. DrawBody turns both ends by the
 * drawing angle and maps them to pixels, while Translate, ScaleBy and Rotate change the stored
 * ends themselves after the base class has done its part.
 */
#include "foundation/styleitems/TPILine.h"

#include "foundation/drawing/TDrawInfo.h"

#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <numbers>

void TPILine::DrawBody(TDrawInfo& info)
{
    // A segment keeps its rotation down to a finer angle than the others.
    TPoint a = MapPoint(info, info.Angle, x1, y1, 1e-4);
    // Both ends need the same angle limit; otherwise a small angle could turn one and not the
    // other. At 0.0005 radians a segment is still turned, while an ellipse's centre is not.
    TPoint b = MapPoint(info, info.Angle, x2, y2, 1e-4);
    info.DC->MoveTo(a.X, a.Y);
    info.DC->LineTo(b.X, b.Y);
}

double TPILine::GetX(int i) const
{
    return i == 0 ? x1 : i == 1 ? x2 : 0;
}

double TPILine::GetY(int i) const
{
    return i == 0 ? y1 : i == 1 ? y2 : 0;
}

void TPILine::SetX(int i, double value)
{
    // Indices other than 0 and 1 change nothing, and GetX answers 0 for them.
    if (i == 0)
        x1 = value;
    else if (i == 1)
        x2 = value;
}

void TPILine::SetY(int i, double value)
{
    if (i == 0)
        y1 = value;
    else if (i == 1)
        y2 = value;
}

void TPILine::CalcBounds()
{
    // The ends may come in either order: x1 = 5 and x2 = -3 give -3 to 5. The line width is not
    // added, so a horizontal segment has a box of zero height.
    FXMin = std::min(x1, x2);
    FXMax = std::max(x1, x2);
    FYMin = std::min(y1, y2);
    FYMax = std::max(y1, y2);
}

void TPILine::Translate(double dx, double dy)
{
    TPointItem::Translate(dx, dy);
    x1 += dx;
    x2 += dx;
    y1 += dy;
    y2 += dy;
}

void TPILine::ScaleBy(double k)
{
    TPointItem::ScaleBy(k);
    x1 *= k;
    y1 *= k;
    x2 *= k;
    y2 *= k;
}

void TPILine::Rotate(double degrees)
{
    TPointItem::Rotate(degrees);
    double a = degrees * std::numbers::pi / 180;
    // Holds the new x until y1 is computed; assigning x1 first would feed the turned value into
    // RotateY.
    double x = RotateX(x1, y1, a);
    y1 = RotateY(x1, y1, a);
    x1 = x;
    x = RotateX(x2, y2, a);
    y2 = RotateY(x2, y2, a);
    x2 = x;
}

void TPILine::UnpackHeader()
{
    TPointItem::UnpackHeader();
    // The order x1, y1, x2, y2 must match PackHeader; a failed read leaves the remaining
    // coordinates as they were.
    if (GetValue(x1) || GetValue(y1) || GetValue(x2))
        return;
    GetValue(y2);
}

void TPILine::PackHeader()
{
    TPointItem::PackHeader();
    PutValue(x1);
    PutValue(y1);
    PutValue(x2);
    PutValue(y2);
}

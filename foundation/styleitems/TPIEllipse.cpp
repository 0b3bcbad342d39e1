/*
 * Holds an ellipse as a centre and two radii, and draws it through the axis-parallel device box
 * that DeviceBox computes. Turning, in drawing or by Rotate, moves the centre about the sign's
 * origin and leaves the radii alone. The point accessors expose the radii as a second point, so
 * code that edits points by index changes the size through index 1.
 */
#include "foundation/styleitems/TPIEllipse.h"

#include "foundation/drawing/TDrawInfo.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/Numbers.h"

#include <numbers>

TPIEllipse::Box TPIEllipse::DeviceBox(const TDrawInfo& info) const
{
    double a = info.Angle;
    Box box{};
    // Angles up to 0.001 radians count as none, and the centre is then used exactly as stored.
    box.Turned = std::fabs(a) > 0.001;
    box.CX = box.Turned ? RotateX(x, y, a) : x;
    box.CY = box.Turned ? RotateY(x, y, a) : y;
    double px = info.PixelsPerMMX;
    double py = info.PixelsPerMMY;
    // At 4 pixels per mm with x = 2, r1 = 1 and OriginX = 100, Left is 4 * 1 + 100 = 104 and Right
    // is 4 * 3 + 100 = 112. The origin is added after rounding, so moving it shifts the box by
    // whole pixels without changing its size.
    box.Left = RoundToInt(px * (box.CX - r1)) + info.OriginX;
    box.Top = RoundToInt(py * (box.CY - r2)) + info.OriginY;
    box.Right = RoundToInt((box.CX + r1) * px) + info.OriginX;
    box.Bottom = RoundToInt((box.CY + r2) * py) + info.OriginY;
    return box;
}

void TPIEllipse::DrawBody(TDrawInfo& info)
{
    Box box = DeviceBox(info);
    info.DC->Ellipse(box.Left, box.Top, box.Right, box.Bottom);
}

double TPIEllipse::GetX(int i) const
{
    return i == 0 ? x : i == 1 ? r1 : 0;
}

double TPIEllipse::GetY(int i) const
{
    return i == 0 ? y : i == 1 ? r2 : 0;
}

void TPIEllipse::SetX(int i, double value)
{
    // An index other than 0 or 1 is ignored.
    if (i == 0)
        x = value;
    else if (i == 1)
        r1 = value;
}

void TPIEllipse::SetY(int i, double value)
{
    if (i == 0)
        y = value;
    else if (i == 1)
        r2 = value;
}

void TPIEllipse::CalcBounds()
{
    // The stroke straddles the outline: with x = 0, r1 = 1 and a line width of 0.2, the box runs
    // from -1.1 to 1.1.
    double w = FLineWidth / 2;
    FXMin = x - r1 - w;
    FYMin = y - r2 - w;
    FXMax = x + r1 + w;
    FYMax = y + r2 + w;
}

void TPIEllipse::Translate(double dx, double dy)
{
    TPointItem::Translate(dx, dy);
    // The radii are lengths, so a shift leaves them alone, while ScaleBy must change them too.
    x += dx;
    y += dy;
}

void TPIEllipse::ScaleBy(double k)
{
    TPointItem::ScaleBy(k);
    x *= k;
    y *= k;
    r1 *= k;
    r2 *= k;
}

void TPIEllipse::Rotate(double degrees)
{
    TPointItem::Rotate(degrees);
    double a = degrees * std::numbers::pi / 180;
    // The new x is held back because RotateY needs the old one.
    double rx = RotateX(x, y, a);
    y = RotateY(x, y, a);
    x = rx;
}

void TPIEllipse::UnpackHeader()
{
    TPointItem::UnpackHeader();
    // Stops at the first failed read; the radii then keep their earlier values.
    if (GetValue(x) || GetValue(y) || GetValue(r1))
        return;
    GetValue(r2);
}

void TPIEllipse::PackHeader()
{
    TPointItem::PackHeader();
    PutValue(x);
    PutValue(y);
    PutValue(r1);
    PutValue(r2);
}

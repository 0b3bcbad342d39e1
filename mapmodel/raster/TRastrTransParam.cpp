/*
 * Maps points and rectangles from the T system to the S system, using two matched point pairs that
 * the caller must set first. Transform works out angles and lengths afresh on each call, so
 * changed points take effect at once, and TransformRect is built on it. RastrTransParam hands out
 * one shared object, so points set by one user are seen by the others.
 */
#include "mapmodel/raster/TRastrTransParam.h"

#include "mapmodel/map/MapGeometry.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <cmath>

double TRastrTransParam::Angle1() const
{
    return DirectionAngle(S1.X, S1.Y, S2.X, S2.Y);
}

double TRastrTransParam::Angle2() const
{
    return DirectionAngle(T1.X, T1.Y, T2.X, T2.Y);
}

double TRastrTransParam::Length1() const
{
    return std::hypot(S2.X - S1.X, S2.Y - S1.Y);
}

double TRastrTransParam::Length2() const
{
    return std::hypot(T2.X - T1.X, T2.Y - T1.Y);
}

double TRastrTransParam::Ratio() const
{
    return Length2() / Length1();
}

TDblPoint TRastrTransParam::Transform(const TDblPoint& point) const
{
    // Coinciding points give no scale; the result would be infinite.
    double ratio = Ratio();
    // T1 = T2 gives 0, S1 = S2 gives infinity and both together give NaN; all three are refused
    // here.
    if (!std::isfinite(ratio) || ratio == 0)
        throw ERangeError("Точки привязки растра совпадают");
    double theta = Angle1() - Angle2();
    // With a T length of 10 and an S length of 5 the ratio is 2, so offsets are multiplied by 0.5.
    double k = 1 / ratio;
    double u = k * (point.X - T1.X);
    double v = k * (point.Y - T1.Y);
    return TDblPoint{u * std::cos(theta) - v * std::sin(theta) + S1.X, u * std::sin(theta) + v * std::cos(theta) + S1.Y};
}

TRectDouble TRastrTransParam::TransformRect(const TRectDouble& rect) const
{
    TDblPoint corners[4] = {Transform({rect.TopX, rect.LeftY}), Transform({rect.TopX, rect.RightY}),
                            Transform({rect.BottomX, rect.LeftY}), Transform({rect.BottomX, rect.RightY})};
    // Starts from a real corner, so the box is not stretched to the origin.
    TRectDouble out{corners[0].X, corners[0].X, corners[0].Y, corners[0].Y};
    for (const TDblPoint& p : corners) {
        out.TopX = std::max(out.TopX, p.X);
        out.BottomX = std::min(out.BottomX, p.X);
        out.RightY = std::max(out.RightY, p.Y);
        out.LeftY = std::min(out.LeftY, p.Y);
    }
    return out;
}

TRastrTransParam& RastrTransParam()
{
    static TRastrTransParam param;
    return param;
}

/*
 * Works out directions between points in doubles, and distances between integer points widened to
 * double. PointToSegmentDistance falls back on PointDistance when an end of the segment is
 * nearest.
 */
#include "mapmodel/map/MapGeometry.h"

#include <cmath>
#include <numbers>

void PointDistanceDirection(const TDblPoint& a, const TDblPoint& b, double& distance, double& direction)
{
    constexpr double pi = std::numbers::pi;
    // Nearly equal X would make the slope below divide by almost zero, so the sign of the Y
    // difference decides; coincident points get direction 0.
    if (std::fabs(a.X - b.X) <= 1e-11) {
        distance = std::fabs(a.Y - b.Y);
        double d = b.Y - a.Y;
        direction = d > 0 ? pi / 2 : (d < 0 ? -pi / 2 : 0.0);
    } else {
        distance = std::hypot(b.X - a.X, b.Y - a.Y);
        direction = std::atan((b.Y - a.Y) / (b.X - a.X));
        // atan covers just the half-turn towards larger X. From (0, 0) to (-1, 1) it gives -π/4,
        // and adding π makes 3π/4.
        if (b.X < a.X)
            direction += pi;
    }
    while (direction < 0)
        direction += 2 * pi;
}

double DirectionAngle(double x1, double y1, double x2, double y2)
{
    constexpr double pi = std::numbers::pi;
    if (std::fabs(x1 - x2) < 1e-7)
        return y1 >= y2 ? -pi / 2 : pi / 2;
    return std::atan2(y2 - y1, x2 - x1);
}

double PointDistance(const TPoint& a, const TPoint& b)
{
    return std::hypot(double(b.X) - a.X, double(b.Y) - a.Y);
}

double PointToSegmentDistance(const TPoint& p, const TPoint& a, const TPoint& b)
{
    // In reals: the products of int32 coordinates overflow 32 bits.
    double dx = double(b.X) - a.X;
    double dy = double(b.Y) - a.Y;
    double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        return PointDistance(p, a);
    // The foot of the perpendicular as a share of the segment. For a (0, 0), b (10, 0), p (4, 3),
    // t is 40 / 100 = 0.4 and the distance 30 / 10 = 3.
    double t = ((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / len2;
    if (t <= 0)
        return PointDistance(p, a);
    if (t >= 1)
        return PointDistance(p, b);
    return std::fabs(dx * (double(p.Y) - a.Y) - dy * (double(p.X) - a.X)) / std::sqrt(len2);
}

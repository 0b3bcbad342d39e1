#include "foundation/geometry/SurveyGeometry.h"

#include "foundation/geometry/TDblPoints.h"
#include "platform/core/Numbers.h"

#include <cmath>

double GeoOriginLat = 0;
double GeoOriginLon = 0;

namespace {

// A north-south difference this small counts as none in the inverse problem
// and in DblPointAngle.
constexpr double VERTICAL_EPS = 1e-11;

// Relative size below which two control directions count as parallel: the
// fitted coefficients would then be dominated by rounding noise.
constexpr double PARALLEL_EPS = 1e-12;

// Whole degrees folded into 0..360; 360 itself stays 360.
int FoldDegrees(int degrees)
{
    if (degrees > 360)
        degrees = (degrees - 1) % 360 + 1;
    else if (degrees < 0)
        degrees = (degrees % 360 + 360) % 360;
    return degrees;
}

// Rounds degrees and borrows and carries between the parts, so that the parts
// are those of truncation except that seconds rounding to 60 carry.
void SplitDegrees(double a, int& degrees, int& minutes, double& seconds)
{
    degrees = RoundToInt(a);
    double m = (a - degrees) * 60.0;
    minutes = RoundToInt(m);
    seconds = (m - minutes) * 60.0;
    if (seconds < 0) {
        seconds += 60.0;
        minutes -= 1;
    }
    if (minutes < 0) {
        minutes += 60;
        degrees -= 1;
    }
    if (RoundToInt(seconds) == 60) {
        minutes += 1;
        seconds = 0;
    }
    if (minutes == 60) {
        degrees += 1;
        minutes = 0;
    }
}

double AngleWithVertical(double dx, double dy, bool vertical)
{
    if (vertical)
        return dy > 0 ? M_PI / 2 : -M_PI / 2;
    return std::atan2(dy, dx);
}

bool Parallel(double a, double b, double c, double d)
{
    // (a, b) and (c, d) are parallel when their cross product is negligible
    // against their lengths; a vector of no length is parallel to anything.
    double cross = c * b - a * d;
    return std::fabs(cross) <= PARALLEL_EPS * std::hypot(a, b) * std::hypot(c, d);
}

} // namespace

double DmsToRad(double degrees, double minutes, double seconds)
{
    return (degrees + minutes / 60.0 + seconds / 3600.0) * M_PI / 180.0;
}

double DegMinSecToRad(double degrees, double minutes, double seconds)
{
    return DmsToRad(degrees, minutes, seconds);
}

void RadToDms(double angle, int& degrees, int& minutes, double& seconds)
{
    double a = angle * 180.0 / M_PI;
    if (a < 0)
        a += 360.0;
    SplitDegrees(a, degrees, minutes, seconds);
    degrees = FoldDegrees(degrees);
}

void RadToDmsSigned(double angle, int& degrees, int& minutes, double& seconds)
{
    if (!std::isfinite(angle))
        throw ERangeError("Число вне допустимого диапазона: " + std::to_string(angle));
    // A far-out angle is reduced first so that the stepping below stays short.
    if (std::fabs(angle) > 1e6)
        angle = std::fmod(angle, 2 * M_PI);
    while (angle < -M_PI)
        angle += 2 * M_PI;
    while (angle > M_PI)
        angle -= 2 * M_PI;
    SplitDegrees(std::fabs(angle) * 180.0 / M_PI, degrees, minutes, seconds);
    if (angle < 0) {
        degrees = -degrees;
        minutes = -minutes;
        seconds = -seconds;
    }
}

void RadToDm(double angle, int& degrees, double& minutes)
{
    double a = angle * 180.0 / M_PI;
    if (a < 0)
        a += 360.0;
    degrees = RoundToInt(a);
    minutes = (a - degrees) * 60.0;
    if (minutes < 0) {
        minutes += 60.0;
        degrees -= 1;
    }
    if (RoundToInt(minutes) == 60) {
        degrees += 1;
        minutes = 0;
    }
    degrees = FoldDegrees(degrees);
}

int SignOf(double value)
{
    return value >= 0 ? 1 : -1;
}

void InverseProblem(double x1, double y1, double x2, double y2, double& distance, double& angle)
{
    if (std::fabs(x2 - x1) <= VERTICAL_EPS) {
        distance = std::fabs(y1 - y2);
        angle = SignOf(y2 - y1) * DmsToRad(90, 0, 0);
        return;
    }
    distance = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
    angle = std::atan((y2 - y1) / (x2 - x1));
    if (x2 < x1)
        angle += M_PI;
}

void DblPointInverse(const TDblPoint& p1, const TDblPoint& p2, double& distance, double& angle)
{
    InverseProblem(p1.X, p1.Y, p2.X, p2.Y, distance, angle);
    // InverseProblem answers at least -pi/2: one turn is enough.
    if (angle < 0)
        angle += 2 * M_PI;
}

void DirectProblem(double x0, double y0, double angle, double distance, double& x, double& y)
{
    x = x0 + distance * std::cos(angle);
    y = y0 + distance * std::sin(angle);
}

double Distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

double DistanceXY(double x1, double y1, double x2, double y2)
{
    return Distance(x1, y1, x2, y2);
}

double DblPointDistance(const TDblPoint& p1, const TDblPoint& p2)
{
    return Distance(p1.X, p1.Y, p2.X, p2.Y);
}

double IntPointDistance(const TPoint& p1, const TPoint& p2)
{
    // 64-bit differences: pixels far off screen must not overflow.
    double dx = double(int64_t(p1.X) - p2.X);
    double dy = double(int64_t(p1.Y) - p2.Y);
    return std::sqrt(dx * dx + dy * dy);
}

double PointToLineDistance(double x0, double y0, double x1, double y1, double x2, double y2)
{
    double dx = x2 - x1;
    double dy = y2 - y1;
    if (dx == 0 && dy == 0)
        return 0;
    return ((x1 - x0) * dy - (y1 - y0) * dx) / std::sqrt(dx * dx + dy * dy);
}

double LineAngle(double x1, double y1, double x2, double y2)
{
    return AngleWithVertical(x2 - x1, y2 - y1, SameReal(x1, x2));
}

double DblPointAngle(const TDblPoint& p1, const TDblPoint& p2)
{
    double dx = p2.X - p1.X;
    return AngleWithVertical(dx, p2.Y - p1.Y, std::fabs(dx) <= VERTICAL_EPS);
}

double DblPointDirection(const TDblPoint& p1, const TDblPoint& p2)
{
    return AngleWithVertical(p2.X - p1.X, p2.Y - p1.Y, SameReal(p1.X, p2.X));
}

double IntPointAngle(const TPoint& p1, const TPoint& p2)
{
    double dx = double(int64_t(p2.X) - p1.X);
    double dy = double(int64_t(p2.Y) - p1.Y);
    return AngleWithVertical(dx, dy, p1.X == p2.X);
}

bool PointInBounds(const TRectDouble& bounds, double x, double y)
{
    return bounds.BottomX < x && x < bounds.TopX && bounds.LeftY < y && y < bounds.RightY;
}

ESingularTransform::ESingularTransform()
    : Exception("Опорные точки не определяют преобразование: направления 1-3 и 2-4 параллельны")
{
}

TAffineTransform CalcAffineTransform(const TAffinePoints& p)
{
    const TDblPoint* s = p.Source;
    const TDblPoint* t = p.Target;
    double a = s[0].X - s[2].X, b = s[0].Y - s[2].Y, c = s[1].X - s[3].X, d = s[1].Y - s[3].Y;
    double e = t[0].X - t[2].X, f = t[0].Y - t[2].Y, g = t[1].X - t[3].X, h = t[1].Y - t[3].Y;
    if (Parallel(a, b, c, d) || Parallel(e, f, g, h))
        throw ESingularTransform();

    TAffineTransform r;
    double det = c * b - a * d;
    r.Forward.C0 = (c * f - a * h) / det;
    r.Forward.C1 = (b * h - d * f) / det;
    r.Forward.C2 = (c * e - a * g) / det;
    r.Forward.C3 = (b * g - d * e) / det;
    r.Forward.O1 = t[0].X;
    r.Forward.O2 = t[0].Y;
    r.Forward.R1 = s[0].X;
    r.Forward.R2 = s[0].Y;

    double det2 = g * f - e * h;
    r.Reverse.C0 = (g * b - e * d) / det2;
    r.Reverse.C1 = (f * d - h * b) / det2;
    r.Reverse.C2 = (g * a - e * c) / det2;
    r.Reverse.C3 = (f * c - h * a) / det2;
    r.Reverse.O1 = s[0].X;
    r.Reverse.O2 = s[0].Y;
    r.Reverse.R1 = t[0].X;
    r.Reverse.R2 = t[0].Y;
    return r;
}

void ApplyAffineTransform(const TAffineHalf& h, double u, double v, double& x, double& y)
{
    x = (v - h.R2) * h.C2 + h.O1 + (u - h.R1) * h.C3;
    y = (v - h.R2) * h.C0 + h.O2 + (u - h.R1) * h.C1;
}

void GeoToLocal(double b, double l, double& x, double& y)
{
    x = GEO_SPHERE_RADIUS * std::sin(b - GeoOriginLat);
    y = GEO_SPHERE_RADIUS * std::cos(b) * std::sin(l - GeoOriginLon);
}

void FilletCorner(const TDblPoint& p1, const TDblPoint& p2, const TDblPoint& p3, double radius, double step,
                  TDblPoints& target)
{
    target.ClearPoints();
    if (!(step > 0))
        return;
    double a1 = DblPointDirection(p1, p2);
    double a2 = DblPointDirection(p2, p3);
    if (a1 < 0)
        a1 += 2 * M_PI;
    if (a2 < 0)
        a2 += 2 * M_PI;
    double h = (a2 - a1) / 2;

    bool left;
    double theta;
    if (h > 0 && h < M_PI / 2) {
        left = true;
        theta = h;
    } else if (h >= M_PI / 2) {
        left = false;
        theta = M_PI - h;
    } else if (-h < M_PI / 2) {
        left = false;
        theta = -h;
    } else {
        left = true;
        theta = M_PI + h;
    }
    // A reversal puts the centre at infinity (cos theta is 0 or rounding
    // noise around it): there is no arc to draw.
    double cosTheta = std::cos(theta);
    if (cosTheta < 1e-12)
        return;

    double phi, t0, sweep;
    if (left) {
        phi = a1 + M_PI / 2 + theta;
        t0 = a1 - M_PI / 2;
        sweep = 2 * theta;
    } else {
        phi = a1 - M_PI / 2 - theta;
        t0 = a1 + M_PI / 2;
        sweep = -2 * theta;
    }
    double ox = p2.X + radius / cosTheta * std::cos(phi);
    double oy = p2.Y + radius / cosTheta * std::sin(phi);

    // Arc length over step, capped before rounding so that a huge radius
    // cannot overflow the count.
    double steps = radius * 2 * theta / step;
    if (!(steps > 0))
        return;
    int n = steps >= 180 ? 180 : RoundToInt(steps);
    if (n <= 0)
        return;
    // Angles from the index rather than by accumulation, so that rounding
    // never adds a point just short of the end angle.
    double inc = sweep / n;
    for (int i = 0; i < n; ++i) {
        double t = t0 + inc * i;
        target.AddDblXY(ox + radius * std::cos(t), oy + radius * std::sin(t));
    }
    double t1 = t0 + sweep;
    target.AddDblXY(ox + radius * std::cos(t1), oy + radius * std::sin(t1));
}

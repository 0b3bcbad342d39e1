/*
 * Cuts segments, polylines and polygons to a rectangle, and turns ellipses, arcs and rounded
 * rectangles into lists of points. Positions are worked out in doubles and rounded to int as
 * points are produced; the cutting functions also clamp after rounding, so rounding cannot push a
 * point past the limit. ClipPolyline relies on ClipSegment for each segment and joins the pieces
 * again by comparing end points. The curve functions share AppendArc and do no cutting, so a
 * caller passes their points on to ClipPolyline or ClipPolygon.
 */
#include "platform/metafiles/MetafileClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

int Round(double v)
{
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    // The value must fit an int.
    return static_cast<int>(std::nearbyint(v));
}

// Points along an ellipse about (cx, cy) with radii a, b from angle t0 over
// the sweep (parameter angles, counter-clockwise on the screen).
void AppendArc(std::vector<TPoint>& out, double cx, double cy, double a, double b, double t0, double sweep)
{
    const double length = std::abs(sweep) * std::max(a, b);
    // The larger radius gives an upper estimate of the arc's length, and one step covers about 2
    // units of it: a full circle of radius 100 is 628 long and gets 314 steps. At least 8 steps
    // keep tiny arcs curved, and the upper bound limits the number of points.
    const int steps = std::clamp(static_cast<int>(length / 2), 8, 100000);
    for (int i = 0; i <= steps; ++i) {
        const double t = t0 + sweep * i / steps;
        // The sine is subtracted because Y grows downwards, which makes positive sweeps
        // counter-clockwise on the screen.
        TPoint p{Round(cx + a * std::cos(t)), Round(cy - b * std::sin(t))};
        // Skips points that round to the previous one, including the last point of an earlier call
        // on the same vector.
        if (out.empty() || out.back().X != p.X || out.back().Y != p.Y)
            out.push_back(p);
    }
}

} // namespace

std::optional<std::pair<TPoint, TPoint>> ClipSegment(TPoint a, TPoint b, const TRect& limit)
{
    // Liang–Barsky in doubles: coordinates may use the whole int range.
    const double x0 = a.X, y0 = a.Y, dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    // The visible part is the range t0..t1 of the segment, 0 being a and 1 being b; each edge can
    // only narrow it.
    double t0 = 0, t1 = 1;
    auto edge = [&](double p, double q) {
        // A zero p means the segment runs parallel to this edge, so it is either wholly within it
        // or wholly out.
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        // A negative p enters through the edge and raises t0; a positive one leaves and lowers t1.
        // From x = -10 to 10 with Left = 0, p is -20 and q is -10, so t0 becomes 0.5.
        if (p < 0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!edge(-dx, x0 - limit.Left) || !edge(dx, limit.Right - x0) || !edge(-dy, y0 - limit.Top) ||
        !edge(dy, limit.Bottom - y0))
        return std::nullopt;
    auto at = [&](double t) {
        return TPoint{std::clamp(Round(x0 + t * dx), limit.Left, limit.Right),
                      std::clamp(Round(y0 + t * dy), limit.Top, limit.Bottom)};
    };
    // Ends that were not cut are returned as given, not recomputed, so ClipPolyline can compare
    // them exactly.
    return std::make_pair(t0 == 0 ? a : at(t0), t1 == 1 ? b : at(t1));
}

std::vector<std::vector<TPoint>> ClipPolyline(std::span<const TPoint> points, const TRect& limit)
{
    std::vector<std::vector<TPoint>> runs;
    std::vector<TPoint> run;
    for (size_t i = 1; i < points.size(); ++i) {
        auto visible = ClipSegment(points[i - 1], points[i], limit);
        if (!visible) {
            if (run.size() >= 2)
                runs.push_back(std::move(run));
            run.clear();
            continue;
        }
        const bool joins = !run.empty() && run.back().X == visible->first.X && run.back().Y == visible->first.Y;
        if (!joins) {
            if (run.size() >= 2)
                runs.push_back(std::move(run));
            run.assign({visible->first});
        }
        run.push_back(visible->second);
        // A segment cut at its end cannot continue into the next one.
        if (visible->second.X != points[i].X || visible->second.Y != points[i].Y) {
            if (run.size() >= 2)
                runs.push_back(std::move(run));
            // The vector may have been moved from, so it is cleared to a known empty state before
            // reuse.
            run.clear();
        }
    }
    if (run.size() >= 2)
        runs.push_back(std::move(run));
    return runs;
}

std::vector<TPoint> ClipPolygon(std::span<const TPoint> points, const TRect& limit)
{
    // Sutherland–Hodgman against the four edges, in doubles.
    struct P {
        double X, Y;
    };
    std::vector<P> poly;
    poly.reserve(points.size());
    for (const TPoint& p : points)
        poly.push_back({double(p.X), double(p.Y)});
    auto cut = [&](auto inside, auto cross) {
        std::vector<P> out;
        if (poly.empty())
            return;
        // Starting from the last vertex makes the closing edge part of the loop.
        P prev = poly.back();
        for (const P& cur : poly) {
            const bool ci = inside(cur), pi = inside(prev);
            if (ci) {
                if (!pi)
                    out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (pi) {
                out.push_back(cross(prev, cur));
            }
            prev = cur;
        }
        poly = std::move(out);
    };
    // Called only for an edge with one end inside and one outside, so the divisor is not zero.
    // From (-10, 0) to (10, 20) cut at x = 0 gives y = 10.
    auto atX = [](double x) {
        return [x](const P& a, const P& b) { return P{x, a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X)}; };
    };
    auto atY = [](double y) {
        return [y](const P& a, const P& b) { return P{a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y), y}; };
    };
    const double l = limit.Left, r = limit.Right, t = limit.Top, b = limit.Bottom;
    // Each cut works on the result of the one before; once nothing is left, the others return at
    // once.
    cut([l](const P& p) { return p.X >= l; }, atX(l));
    cut([r](const P& p) { return p.X <= r; }, atX(r));
    cut([t](const P& p) { return p.Y >= t; }, atY(t));
    cut([b](const P& p) { return p.Y <= b; }, atY(b));
    std::vector<TPoint> result;
    result.reserve(poly.size());
    for (const P& p : poly) {
        TPoint q{std::clamp(Round(p.X), limit.Left, limit.Right), std::clamp(Round(p.Y), limit.Top, limit.Bottom)};
        if (result.empty() || result.back().X != q.X || result.back().Y != q.Y)
            result.push_back(q);
    }
    return result;
}

std::vector<TPoint> EllipseArcPoints(const TRect& box, TPoint start, TPoint end)
{
    const double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
    const double a = std::abs(double(box.Right) - box.Left) / 2, b = std::abs(double(box.Bottom) - box.Top) / 2;
    // The parameter angle of the ellipse point on a ray from the centre.
    auto param = [&](TPoint p) { return std::atan2(a * -(p.Y - cy), b * (p.X - cx)); };
    // Multiplying each offset by the other radius undoes the ellipse's stretch: with radii 100 and
    // 50, a point 100 right of and 50 above the centre gives 45 degrees.
    const double t0 = param(start);
    double sweep = param(end) - t0;
    // From 90 degrees to 0 the difference is -90, which becomes 270; equal rays give 0, which
    // becomes a full turn.
    if (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    std::vector<TPoint> out;
    AppendArc(out, cx, cy, a, b, t0, sweep);
    return out;
}

std::vector<TPoint> EllipsePoints(const TRect& box)
{
    const double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
    std::vector<TPoint> out;
    AppendArc(out, cx, cy, std::abs(double(box.Right) - box.Left) / 2, std::abs(double(box.Bottom) - box.Top) / 2,
              0, 2 * std::numbers::pi);
    return out;
}

std::vector<TPoint> RoundRectPoints(const TRect& box, int cornerWidth, int cornerHeight)
{
    const double l = std::min(box.Left, box.Right), r = std::max(box.Left, box.Right);
    const double t = std::min(box.Top, box.Bottom), b = std::max(box.Top, box.Bottom);
    // Half the side is the most a corner radius can be, or opposite corners would overlap: a box
    // 10 wide with corners 30 wide uses 5.
    const double a = std::min(std::abs(double(cornerWidth)) / 2, (r - l) / 2);
    const double c = std::min(std::abs(double(cornerHeight)) / 2, (b - t) / 2);
    const double h = std::numbers::pi / 2;
    std::vector<TPoint> out;
    // The quarter turns follow one another counter-clockwise, so the straight sides arise between
    // the end of one arc and the start of the next; closing the outline adds the last side.
    AppendArc(out, r - a, t + c, a, c, 0, h);         // top right
    AppendArc(out, l + a, t + c, a, c, h, h);         // top left
    AppendArc(out, l + a, b - c, a, c, 2 * h, h);     // bottom left
    AppendArc(out, r - a, b - c, a, c, 3 * h, h);     // bottom right
    return out;
}

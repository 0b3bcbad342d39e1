#include "foundation/geometry/TLinePoints.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "platform/canvas/PixelRound.h"
#include "platform/core/Numbers.h"

#include <cmath>
#include <string>

namespace {

// Arcs on the outer side of a turn are drawn in steps of 20 degrees.
constexpr double ARC_STEP = 0.3490658503988659;
// A miter whose half-angle cosine is this small is capped at twice the
// distance, so that sharp turns do not throw the line far out.
constexpr double MITER_LIMIT_COS = 0.3;
// Merged appending treats points this close in X and Y as one.
constexpr double MERGE_DISTANCE = 0.001;
double Fold(double a)
{
    if (a > M_PI)
        a -= 2 * M_PI;
    else if (a < -M_PI)
        a += 2 * M_PI;
    return a;
}

TDblPoint At(const TLinePointRec& r)
{
    return TDblPoint{r.X, r.Y};
}

double Bearing(const TLinePointRec& a, const TLinePointRec& b)
{
    return DblPointAngle(At(a), At(b));
}

// P moved by d along the normal of bearing beta (left of travel for d > 0).
void AddOffset(TLinePoints& dest, uint8_t kind, const TLinePointRec& p, double d, double beta)
{
    dest.AddPoint(kind, p.X + d * std::sin(beta), p.Y - d * std::cos(beta));
}

// Half-angles of a joint between the bearings before and after a vertex.
struct Joint {
    double M; // half the turn
    double R; // mean direction
    double U; // the turn itself, positive to the left
};

Joint JointOf(double prev, double next)
{
    return Joint{Fold(prev / 2 - next / 2), Fold(prev / 2 + next / 2), Fold(prev - next)};
}

double MiterDistance(double d, double m)
{
    double c = std::cos(m);
    return std::fabs(c) <= MITER_LIMIT_COS ? 2 * d : d / c;
}

// Arc points of the outer side, kind `kind`, from prev towards next; none at
// next itself (the next segment's first offset point follows).
void AddArc(TLinePoints& dest, uint8_t kind, const TLinePointRec& p, double d, double prev, double u)
{
    double phi = prev;
    double remaining = std::fabs(u);
    while (remaining > ARC_STEP) {
        phi += d < 0 ? -ARC_STEP : ARC_STEP;
        remaining -= ARC_STEP;
        AddOffset(dest, kind, p, d, phi);
    }
}

// The offset lines work on unit vectors rather than bearings: a sine, a
// cosine and an arc tangent per vertex were a good part of drawing a dashed
// road. The bearing-based routines above stay for the turns in which the
// two differ by more than rounding: a line doubling back on itself (whose
// side of the turn rests on how the bearings round) and a miter capped at
// twice the distance (whose side rests on where the bearings fold).

// The direction of travel of a segment, (cos β, sin β) of the bearing β that
// DblPointAngle gives, and its length.
struct Heading {
    double X, Y;
    double Length;
};

// Segments this close to vertical take the vertical bearing, as in
// DblPointAngle; one of no length points towards negative Y.
constexpr double VERTICAL_EPS = 1e-11;

// Lengths beyond the range of reals (and NaN) keep the bearing's own way.
[[gnu::noinline]] Heading HeadingByBearing(const TLinePointRec& a, const TLinePointRec& b)
{
    double beta = Bearing(a, b);
    return {std::cos(beta), std::sin(beta), DblPointDistance(At(a), At(b))};
}

inline Heading HeadingOf(const TLinePointRec& a, const TLinePointRec& b)
{
    double dx = b.X - a.X;
    double dy = b.Y - a.Y;
    double h = std::sqrt(dx * dx + dy * dy);
    if (std::fabs(dx) <= VERTICAL_EPS)
        return {0, dy > 0 ? 1.0 : -1.0, h};
    if (h < HUGE_VAL) {
        double r = 1 / h;
        return {dx * r, dy * r, h};
    }
    return HeadingByBearing(a, b);
}

// P moved by d along the normal of heading t (left of travel for d > 0).
void AddOffset(TLinePoints& dest, uint8_t kind, const TLinePointRec& p, double d, const Heading& t)
{
    dest.AddPoint(kind, p.X + d * t.Y, p.Y - d * t.X);
}

// The turn from heading a to heading b: Cross is the sine of the turn, Dot
// its cosine. The bearing turn u of the joint is positive when Cross < 0.
struct Turn {
    double Cross, Dot;
};

Turn TurnOf(const Heading& a, const Heading& b)
{
    return Turn{a.X * b.Y - a.Y * b.X, a.X * b.X + a.Y * b.Y};
}

bool DoublesBack(const Turn& t)
{
    return t.Cross == 0 && t.Dot < 0;
}

// Turns whose cosine is at most this have the half-turn cosine of 0.316 or
// less: near the miter cap, left to the bearings.
constexpr double SHARP_TURN_DOT = -0.8;

// The miter point at vertex v between headings a and b (a turn t that is not
// sharp): d / cos(half turn) along the bisector's normal.
void AddMiter(TLinePoints& dest, uint8_t kind, const TLinePointRec& v, double d, const Heading& a,
              const Heading& b, const Turn& t)
{
    double k = d / (1 + t.Dot);
    dest.AddPoint(kind, v.X + k * (a.Y + b.Y), v.Y - k * (a.X + b.X));
}

// Cosines of the arc steps 1..8 (20 to 160 degrees) and their sines.
struct ArcSteps {
    double Cos[9];
    double Sin[9];
    ArcSteps()
    {
        for (int k = 0; k < 9; ++k) {
            Cos[k] = std::cos(k * ARC_STEP);
            Sin[k] = std::sin(k * ARC_STEP);
        }
    }
};

const ArcSteps& Steps()
{
    static const ArcSteps steps;
    return steps;
}

// As AddArc, from heading a through a turn t: a step for every whole 20
// degrees the turn exceeds, turning with the sign of d.
void AddArc(TLinePoints& dest, uint8_t kind, const TLinePointRec& p, double d, const Heading& a, const Turn& t)
{
    const ArcSteps& steps = Steps();
    double sign = d < 0 ? -1 : 1;
    for (int k = 1; k <= 8 && t.Dot < steps.Cos[k]; ++k) {
        double c = steps.Cos[k];
        double s = sign * steps.Sin[k];
        AddOffset(dest, kind, p, d, Heading{a.X * c - a.Y * s, a.Y * c + a.X * s, 0});
    }
}

} // namespace

const TLinePointRec& TLinePoints::Rec(int i) const
{
    if (i < 0 || i >= Count())
        throw ERangeError("Индекс списка вне границ (" + std::to_string(i) + ")");
    return FItems[size_t(i)];
}

void TLinePoints::ReadRecord(Stream& stream, int index)
{
    FItems.at(size_t(index)) = ReadLinePointRec(stream);
}

void TLinePoints::WriteRecord(Stream& stream, int index)
{
    WriteLinePointRec(stream, Rec(index));
}

void TLinePoints::GetIntPoint(int i, TPoint& p) const
{
    const TLinePointRec& r = Rec(i);
    p = TPoint{RoundToInt(r.X), RoundToInt(r.Y)};
}

void TLinePoints::AddPointMerged(uint8_t kind, double x, double y)
{
    if (Count() > 0) {
        TLinePointRec& last = FItems.back();
        if (std::fabs(last.X - x) < MERGE_DISTANCE && std::fabs(last.Y - y) < MERGE_DISTANCE) {
            if (kind == KIND_PIECE_END && last.Kind == KIND_VERTEX)
                last.Kind = KIND_PIECE_END;
            return;
        }
    }
    AddPoint(kind, x, y);
}

void TLinePoints::RemoveLast()
{
    Delete(Count() - 1);
}

void TLinePoints::CalcBounds()
{
    if (Count() == 0)
        return;
    FXMin = FXMax = FItems[0].X;
    FYMin = FYMax = FItems[0].Y;
    for (const TLinePointRec& r : FItems) {
        FXMin = std::fmin(FXMin, r.X);
        FXMax = std::fmax(FXMax, r.X);
        FYMin = std::fmin(FYMin, r.Y);
        FYMax = std::fmax(FYMax, r.Y);
    }
}

void TLinePoints::ToIntPoints(int first, int last, std::span<TPoint> target) const
{
    if (target.empty() || last < first)
        return;
    if (size_t(last - first) >= target.size())
        throw ERangeError("Индекс списка вне границ (" + std::to_string(last - first) + ")");
    if (first < 0 || last >= Count())
        throw ERangeError("Индекс списка вне границ (" + std::to_string(first < 0 ? first : last) + ")");
    // Screen lists are whole numbers already, rounded once when converted
    // from the map, and lie within the quick range: one pass without a
    // branch per point, and the checked rounding (which throws) only when
    // some coordinate lies beyond it.
    bool quick = true;
    for (int i = first; i <= last; ++i) {
        const TLinePointRec& r = FItems[size_t(i)];
        quick &= pixel_round::InQuickRange(r.X) & pixel_round::InQuickRange(r.Y);
        target[size_t(i - first)] = TPoint{pixel_round::Quick(r.X), pixel_round::Quick(r.Y)};
    }
    if (quick)
        return;
    for (int i = first; i <= last; ++i) {
        const TLinePointRec& r = FItems[size_t(i)];
        target[size_t(i - first)] = TPoint{RoundPixel(r.X), RoundPixel(r.Y)};
    }
}

void TLinePoints::Translate(double dx, double dy)
{
    for (TLinePointRec& r : FItems) {
        r.X += dx;
        r.Y += dy;
    }
}

bool TLinePoints::PointInPolygon(double x, double y) const
{
    int n = Count();
    double px = RoundToInt(x), py = RoundToInt(y);
    bool fromBelow = false;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const TLinePointRec& a = FItems[size_t(i)];
        const TLinePointRec& b = FItems[size_t(i + 1 == n ? 0 : i + 1)];
        double x1 = RoundToInt(a.X), y1 = RoundToInt(a.Y), x2 = RoundToInt(b.X), y2 = RoundToInt(b.Y);
        if (y1 == y2)
            continue;
        if ((y1 > py && y2 > py) || (y1 < py && y2 < py))
            continue;
        if (y2 == py && x2 < px) {
            fromBelow = y1 < py;
        } else if (y1 == py && x1 < px) {
            if ((fromBelow && y2 > py) || (!fromBelow && y2 < py))
                ++count;
        } else if (x1 + RoundToInt((py - y1) / (y2 - y1) * (x2 - x1)) < px) {
            ++count;
        }
    }
    return count % 2 == 1;
}

void TLinePoints::OffsetLine(TLinePoints* dest, double d) const
{
    int n = Count();
    if (!dest || n < 2)
        return;
    dest->FreeItems();
    const std::vector<TLinePointRec>& p = FItems;
    // Each segment's heading is worked out once: the one after a vertex is
    // the one before the next.
    Heading next = HeadingOf(p[0], p[1]);
    AddOffset(*dest, p[0].Kind, p[0], d, next);
    for (int i = 1; i < n - 1; ++i) {
        Heading prev = next;
        next = HeadingOf(p[size_t(i)], p[size_t(i + 1)]);
        Turn t = TurnOf(prev, next);
        const TLinePointRec& v = p[size_t(i)];
        bool inner = d >= 0 ? t.Cross < 0 : t.Cross > 0;
        if (DoublesBack(t) || (inner && t.Dot <= SHARP_TURN_DOT)) {
            double before = Bearing(p[size_t(i - 1)], v);
            Joint j = JointOf(before, Bearing(v, p[size_t(i + 1)]));
            if ((d >= 0 && j.U > 0) || (d < 0 && j.U < 0)) {
                double a = MiterDistance(d, j.M);
                dest->AddPoint(v.Kind, v.X + a * std::sin(j.R), v.Y - a * std::cos(j.R));
            } else {
                AddOffset(*dest, v.Kind, v, d, before);
                AddArc(*dest, KIND_AUXILIARY, v, d, before, j.U);
            }
        } else if (inner) {
            AddMiter(*dest, v.Kind, v, d, prev, next, t);
        } else {
            AddOffset(*dest, v.Kind, v, d, prev);
            AddArc(*dest, KIND_AUXILIARY, v, d, prev, t);
        }
    }
    AddOffset(*dest, p[size_t(n - 1)].Kind, p[size_t(n - 1)], d, next);
}

void TLinePoints::DashLine(bool continuous, TLinePoints* dest, double start, double period, double dashLen) const
{
    if (!dest || Count() < 2 || period <= MIN_DASH || dashLen <= MIN_DASH)
        return;
    dest->FreeItems();
    DashLine(continuous, start, period, dashLen, [dest](uint8_t kind, double x, double y, bool merged) {
        if (merged)
            dest->AddPointMerged(kind, x, y);
        else
            dest->AddPoint(kind, x, y);
    });
}

void TLinePoints::OffsetDashLine(bool continuous, TLinePoints* dest, double d, double start, double period,
                                 double dashLen) const
{
    // Kept between calls (the dash styles call this for every line drawn);
    // DashLine leaves it as it was when it cuts nothing.
    thread_local TLinePoints dashes;
    dashes.FreeItems();
    DashLine(continuous, &dashes, start, period, dashLen);
    int n = dashes.Count();
    if (!dest || n < 2)
        return;
    dest->FreeItems();
    const std::vector<TLinePointRec>& q = dashes.FItems;
    Heading next = HeadingOf(q[0], q[1]);
    AddOffset(*dest, q[0].Kind, q[0], d, next);
    for (int i = 1; i < n - 1; ++i) {
        const TLinePointRec& a = q[size_t(i - 1)];
        const TLinePointRec& v = q[size_t(i)];
        const TLinePointRec& b = q[size_t(i + 1)];
        Heading prev = next;
        next = HeadingOf(v, b);
        Turn t = TurnOf(prev, next);
        uint8_t kind = v.Kind;
        bool inner = d >= 0 ? t.Cross <= 0 : t.Cross >= 0;
        double before = 0;
        Joint j{};
        bool byBearing = DoublesBack(t) || (inner && t.Dot <= SHARP_TURN_DOT);
        if (byBearing) {
            before = Bearing(a, v);
            j = JointOf(before, Bearing(v, b));
            inner = (d >= 0 && j.U >= 0) || (d < 0 && j.U <= 0);
        }
        if (inner) {
            // The miter point lies this far back along each segment: a
            // segment shorter than that loses its end to the joint.
            double am = 0;
            double trim = 0;
            if (byBearing) {
                am = MiterDistance(d, j.M);
                trim = std::fabs(std::sin(j.M) * am);
            } else {
                trim = std::fabs(d * t.Cross) / (1 + t.Dot);
            }
            if (trim > prev.Length && dest->Count() > 0) {
                if (dest->FItems.back().Kind == KIND_PIECE_START)
                    kind = KIND_PIECE_START;
                dest->RemoveLast();
            }
            if (trim < next.Length) {
                if (byBearing)
                    dest->AddPoint(kind, v.X + am * std::sin(j.R), v.Y - am * std::cos(j.R));
                else
                    AddMiter(*dest, kind, v, d, prev, next, t);
            }
        } else {
            if (byBearing)
                AddOffset(*dest, kind, v, d, before);
            else
                AddOffset(*dest, kind, v, d, prev);
            uint8_t arcKind = kind;
            if (kind == KIND_PIECE_START)
                arcKind = KIND_VERTEX;
            else if (kind == KIND_PIECE_END)
                arcKind = KIND_AUXILIARY;
            if (TLinePoints::IsBreakingKind(arcKind)) {
                if (byBearing)
                    AddArc(*dest, arcKind, v, d, before, j.U);
                else
                    AddArc(*dest, arcKind, v, d, prev, t);
            }
        }
    }
    AddOffset(*dest, q[size_t(n - 1)].Kind, q[size_t(n - 1)], d, next);
}

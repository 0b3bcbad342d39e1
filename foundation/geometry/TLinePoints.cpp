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
    // Each segment's bearing is worked out once: the one after a vertex is
    // the one before the next.
    double next = Bearing(p[0], p[1]);
    AddOffset(*dest, p[0].Kind, p[0], d, next);
    for (int i = 1; i < n - 1; ++i) {
        double prev = next;
        next = Bearing(p[size_t(i)], p[size_t(i + 1)]);
        Joint j = JointOf(prev, next);
        const TLinePointRec& v = p[size_t(i)];
        if ((d >= 0 && j.U > 0) || (d < 0 && j.U < 0)) {
            double a = MiterDistance(d, j.M);
            dest->AddPoint(v.Kind, v.X + a * std::sin(j.R), v.Y - a * std::cos(j.R));
        } else {
            AddOffset(*dest, v.Kind, v, d, prev);
            AddArc(*dest, KIND_AUXILIARY, v, d, prev, j.U);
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
    double next = Bearing(q[0], q[1]);
    AddOffset(*dest, q[0].Kind, q[0], d, next);
    for (int i = 1; i < n - 1; ++i) {
        const TLinePointRec& a = q[size_t(i - 1)];
        const TLinePointRec& v = q[size_t(i)];
        const TLinePointRec& b = q[size_t(i + 1)];
        double prev = next;
        next = Bearing(v, b);
        Joint j = JointOf(prev, next);
        uint8_t kind = v.Kind;
        if ((d >= 0 && j.U >= 0) || (d < 0 && j.U <= 0)) {
            double am = MiterDistance(d, j.M);
            // The miter point lies this far back along each segment: a
            // segment shorter than that loses its end to the joint.
            double trim = std::fabs(std::sin(j.M) * am);
            if (trim > DblPointDistance(At(a), At(v)) && dest->Count() > 0) {
                if (dest->FItems.back().Kind == KIND_PIECE_START)
                    kind = KIND_PIECE_START;
                dest->RemoveLast();
            }
            if (trim < DblPointDistance(At(v), At(b)))
                dest->AddPoint(kind, v.X + am * std::sin(j.R), v.Y - am * std::cos(j.R));
        } else {
            AddOffset(*dest, kind, v, d, prev);
            uint8_t arcKind = kind;
            if (kind == KIND_PIECE_START)
                arcKind = KIND_VERTEX;
            else if (kind == KIND_PIECE_END)
                arcKind = KIND_AUXILIARY;
            if (TLinePoints::IsBreakingKind(arcKind))
                AddArc(*dest, arcKind, v, d, prev, j.U);
        }
    }
    AddOffset(*dest, q[size_t(n - 1)].Kind, q[size_t(n - 1)], d, next);
}

#pragma once
// Line points in a record list of the newer persistence family: the geometry
// engine of the line styles (offset lines and dash patterns). Stream form:
// uint16 list code 0, int32 header size 0, int32 count, then count 29-byte
// records (see TLinePointRec.h).
//
// Bounds are valid only after CalcBounds.

#include "foundation/geometry/TLinePointRec.h"
#include "foundation/persistence/TRecordList.h"
#include "platform/canvas/TPoint.h"

#include <algorithm>
#include <cmath>
#include <span>

class TLinePoints final : public TRecordList<TLinePointRec> {
public:
    explicit TLinePoints(TObject* owner = nullptr) : TRecordList(owner) {}

    void ReadRecord(Stream& stream, int index) override;
    void WriteRecord(Stream& stream, int index) override;
    int RecordSize() const override { return LINE_POINT_SIZE; }

    double XMin() const { return FXMin; }
    double YMin() const { return FYMin; }
    double XMax() const { return FXMax; }
    double YMax() const { return FYMax; }

    // Index outside the list: ERangeError.
    double GetX(int i) const { return Rec(i).X; }
    double GetY(int i) const { return Rec(i).Y; }
    uint8_t GetKind(int i) const { return Rec(i).Kind; }
    void GetLinePoint(int i, TLinePointRec& p) const { p = Rec(i); }
    // Both coordinates rounded, halves to even.
    void GetIntPoint(int i, TPoint& p) const;

    // Tag and value 0. Inline, with the list final, so that the screen lists
    // the draws fill point by point cost no call per point.
    void AddPoint(uint8_t kind, double x, double y) { Add(TLinePointRec{x, y, kind, 0, 0}); }
    // As AddPoint, except when the last point lies within 0.001 in X and Y:
    // then nothing is added, and asking for a piece end turns a last ordinary
    // vertex into a piece end.
    void AddPointMerged(uint8_t kind, double x, double y);
    // For loops that write many points in place: Extend makes room for n
    // more points after the last (tag and value 0) and returns the first of
    // them; Truncate keeps the first count points and drops the rest.
    TLinePointRec* Extend(int n)
    {
        size_t at = FItems.size();
        FItems.resize(at + size_t(std::max(n, 0)));
        FModified = true;
        return FItems.data() + at;
    }
    void Truncate(int count)
    {
        if (count >= 0 && size_t(count) < FItems.size())
            FItems.resize(size_t(count));
    }
    // For loops that write every point of the list anew: the list becomes n
    // points long, keeping what its first points held (points added are
    // zero), for the caller to overwrite them all; returns the first.
    TLinePointRec* Rewrite(int n)
    {
        FItems.resize(size_t(std::max(n, 0)));
        FModified = true;
        return FItems.data();
    }
    // Line points hold nothing beyond their values: emptied without a call
    // per point (the draws empty their screen lists for every object).
    void FreeItems() override
    {
        FItems.clear();
        FModified = true;
    }
    // An empty list leaves the bounds as they were.
    void CalcBounds();
    // Points first..last, rounded, into target from its element 0; nothing
    // when target is empty or last < first. A target too short for the range
    // raises ERangeError.
    void ToIntPoints(int first, int last, std::span<TPoint> target) const;
    void Translate(double dx, double dy);
    // The crossing test of TPoints on coordinates rounded to integers.
    bool PointInPolygon(double x, double y) const;

    // The parallel line at signed distance d (left of the direction of travel
    // for d > 0): mitered on the inner side of a turn, arcs of 20-degree steps
    // on the outer side. Nothing when dest is absent or there are fewer than
    // 2 points.
    void OffsetLine(TLinePoints* dest, double d) const;
    // The dash pieces (kind 3 ... kind 4) along the line: dashes of dashLen
    // every period from start. Nothing at all (dest not even cleared) when
    // dest is absent, there are fewer than 2 points, or period or dashLen is
    // 0.01 or less. Unless continuous, every breaking vertex restarts the
    // pattern.
    void DashLine(bool continuous, TLinePoints* dest, double start, double period, double dashLen) const;
    // The same walk handing each point of the dash pieces to
    // emit(kind, x, y, merged) in order instead of keeping them: kind 3
    // starts a piece, 2 is a vertex inside one, 4 ends it, and 1 is the last
    // point of a line that ends in a gap; merged asks for AddPointMerged
    // rather than AddPoint. Nothing for the cases in which DashLine does
    // nothing.
    template <class Emit>
    void DashLine(bool continuous, double start, double period, double dashLen, Emit&& emit) const;
    // The dash pieces offset by d, joins trimmed.
    void OffsetDashLine(bool continuous, TLinePoints* dest, double d, double start, double period,
                        double dashLen) const;

    // The vertex kinds at which a pattern that does not run on starts afresh.
    static bool IsBreakingKind(uint8_t kind)
    {
        return kind == KIND_VERTEX || kind == KIND_PIECE_START || kind == KIND_PIECE_END;
    }

private:
    static constexpr double MIN_DASH = 0.01;

    const TLinePointRec& Rec(int i) const;
    void RemoveLast();

    double FXMin = 0;
    double FYMin = 0;
    double FXMax = 0;
    double FYMax = 0;
};

// Inline, so that a caller's emit costs no call per point: the dash cutters
// of the styles run it for every line they draw.
template <class Emit>
void TLinePoints::DashLine(bool continuous, double start, double period, double dashLen, Emit&& emit) const
{
    const std::vector<TLinePointRec>& p = FItems;
    size_t n = p.size();
    if (n < 2 || period <= MIN_DASH || dashLen <= MIN_DASH)
        return;
    double e = start; // where the next dash starts, along the line
    double s = 0;     // length travelled up to the current segment
    double r = 0;     // what is left of a dash running into the next segment
    bool inDash = false;
    for (size_t i = 1; i < n; ++i) {
        const TLinePointRec& a = p[i - 1];
        const TLinePointRec& b = p[i];
        double dx = b.X - a.X;
        double dy = b.Y - a.Y;
        double h = std::sqrt(dx * dx + dy * dy);
        // A segment of no length points down, as its bearing does.
        double ux = h > 0 ? dx / h : 0;
        double uy = h > 0 ? dy / h : -1;
        if (!continuous && IsBreakingKind(a.Kind)) {
            e = start;
            s = 0;
            r = 0;
            inDash = false;
        }
        if (inDash) {
            if (r >= h) {
                emit(KIND_VERTEX, b.X, b.Y, false);
                r -= h;
            } else {
                emit(KIND_PIECE_END, a.X + r * ux, a.Y + r * uy, true);
                inDash = false;
                e += period;
            }
        }
        while (!inDash && s + h > e) {
            emit(KIND_PIECE_START, a.X + (e - s) * ux, a.Y + (e - s) * uy, false);
            inDash = true;
            if (s + h > e + dashLen) {
                emit(KIND_PIECE_END, a.X + (e + dashLen - s) * ux, a.Y + (e + dashLen - s) * uy, false);
                inDash = false;
                e += period;
            } else {
                r = (e + dashLen) - (s + h);
            }
        }
        s += h;
        bool lastPoint = i == n - 1;
        if (inDash) {
            bool ends = lastPoint || (!continuous && IsBreakingKind(b.Kind));
            emit(ends ? KIND_PIECE_END : KIND_VERTEX, b.X, b.Y, true);
            if (ends)
                inDash = false;
        } else if (lastPoint) {
            emit(KIND_AUXILIARY, b.X, b.Y, false);
        }
    }
}

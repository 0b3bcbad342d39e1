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

#include <span>

class TLinePoints : public TRecordList<TLinePointRec> {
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

    // Tag and value 0.
    void AddPoint(uint8_t kind, double x, double y);
    // As AddPoint, except when the last point lies within 0.001 in X and Y:
    // then nothing is added, and asking for a piece end turns a last ordinary
    // vertex into a piece end.
    void AddPointMerged(uint8_t kind, double x, double y);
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
    // The dash pieces offset by d, joins trimmed.
    void OffsetDashLine(bool continuous, TLinePoints* dest, double d, double start, double period,
                        double dashLen) const;

private:
    const TLinePointRec& Rec(int i) const;
    void RemoveLast();

    double FXMin = 0;
    double FYMin = 0;
    double FXMax = 0;
    double FYMax = 0;
};

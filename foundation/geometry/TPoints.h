#pragma once
// Abstract point list: one virtual interface over integer, real and line
// points, and the plane geometry that outlines, lines and previews share.
// Coordinates are survey coordinates (X north, Y east, map units). The
// geometry reads points only through the virtual getters, so that one
// implementation serves every concrete kind and the store object, which
// overrides the bounds and the point count.
//
// Index arguments outside 0..Count()-1 raise the list index error
// (EStringListError); bounds are valid only after CalcBounds or after the
// owner set them: adding, moving or removing points does not update them.

#include "foundation/geometry/TDblPoint.h"
#include "foundation/geometry/TLinePointRec.h"
#include "platform/canvas/TPoint.h"
#include "platform/core/TObject.h"

#include <cstdint>

class Canvas;
class Stream;
class TDblPoints;
class TLnPoints;

class TPoints : public TObject {
public:
    TPoints() = default;
    ~TPoints() override = default;

    // Number of stored points (the list's own count).
    virtual int Count() const = 0;
    // Number of points the geometry works on; the store object overrides it.
    virtual int GetPointCount() const { return Count(); }

    bool Closed() const { return FClosed; }
    void SetClosed(bool value) { FClosed = value; }
    // Edge of the last crossing found by IntersectLine or NextIntersection.
    int32_t LastEdge() const { return FLastEdge; }

    virtual double GetXMin() const { return FXMin; }
    virtual double GetXMax() const { return FXMax; }
    virtual double GetYMin() const { return FYMin; }
    virtual double GetYMax() const { return FYMax; }
    virtual void SetXMin(double v) { FXMin = v; }
    virtual void SetXMax(double v) { FXMax = v; }
    virtual void SetYMin(double v) { FYMin = v; }
    virtual void SetYMax(double v) { FYMax = v; }

    // Both coordinates rounded, halves to even (ERangeError when out of range).
    virtual TPoint GetPoint(int i) const = 0;
    virtual void SetPoint(int i, const TPoint& p) = 0;
    virtual TDblPoint GetDblPoint(int i) const = 0;
    virtual void SetDblPoint(int i, const TDblPoint& p) = 0;
    // Writes the fields the list keeps; a list without values leaves the
    // caller's Value as it was.
    virtual void GetLinePoint(int i, TLinePointRec& p) const = 0;
    virtual void SetLinePoint(int i, const TLinePointRec& p) = 0;
    virtual int32_t GetIntX(int i) const = 0;
    virtual void SetIntX(int i, int32_t v) = 0;
    virtual int32_t GetIntY(int i) const = 0;
    virtual void SetIntY(int i, int32_t v) = 0;
    virtual double GetX(int i) const = 0;
    virtual void SetX(int i, double v) = 0;
    virtual double GetY(int i) const = 0;
    virtual void SetY(int i, double v) = 0;
    // Lists without kinds, tags or values report an ordinary vertex, tag 0
    // and value 0 and ignore the setters.
    virtual uint8_t GetKind(int i) const;
    virtual void SetKind(int i, uint8_t v);
    virtual int32_t GetTag(int i) const;
    virtual void SetTag(int i, int32_t v);
    virtual double GetReal(int i) const;
    virtual void SetReal(int i, double v);
    // Only lists of line points can be streamed; the others raise an error.
    virtual void ReadPoint(int i, Stream& s);
    virtual void WritePoint(int i, Stream& s) const;

    // Frees every point, LastEdge 0.
    virtual void ClearPoints() = 0;
    // Zero-filled point at the end / at i.
    virtual void AddEmpty() = 0;
    virtual void InsertEmpty(int i) = 0;
    virtual void DeletePoint(int i) = 0;
    // int32 count, then the points. Callers load into an empty list; the count
    // is checked against the bytes left before anything is allocated.
    virtual void LoadFromStream(Stream& s);
    virtual void SaveToStream(Stream& s) const;

    void AddPoint(const TPoint& p);
    void AddDblPoint(const TDblPoint& p);
    void AddLinePoint(const TLinePointRec& p);
    void AddXY(int32_t x, int32_t y);
    void AddDblXY(double x, double y);
    void InsertLinePoint(int i, const TLinePointRec& p);

    // Crossing test along the ray toward decreasing X; the ring is always
    // taken as closed and points on an edge fall as the comparisons go.
    // The first two count GetPointCount() edges, the last two Count().
    bool PointInPolygon(int32_t x, int32_t y) const;
    bool PointInPolygonDbl(double x, double y) const;
    bool PointInPolygonPt(const TPoint& p) const;
    bool PointInPolygonDblPt(const TDblPoint& p) const;
    // Mode 0: some point of `points` (rounded) inside; mode 1: all inside;
    // other modes and an empty `points`: false.
    bool ContainsPoints(const TDblPoints& points, int mode) const;

    // Empty: XMin = YMin = 1.7e308, XMax = YMax = -1.7e308.
    void CalcBounds();
    // Kinds, tags and values travel with their coordinates.
    void Reverse();
    // The closing edge is not counted, even when Closed.
    double GetLength() const;
    // Signed area, closing edge included, after CalcBounds (which it runs);
    // negative for a ring clockwise on the map (north up, east right);
    // 0 unless Closed with 3 points or more.
    double GetArea();
    bool HasPositiveArea();
    // Direction of edge i (the last edge closes to point 0); 0 for < 2 points.
    double EdgeBearing(int i) const;
    // Crossing of edge i with the infinite line through (x1, y1)-(x2, y2).
    bool LineCrossing(int i, double x1, double y1, double x2, double y2, double& x, double& y) const;
    // As LineCrossing, the crossing also strictly inside the given segment.
    bool SegmentCrossing(int i, double x1, double y1, double x2, double y2, double& x, double& y) const;
    // Every crossing with the line into `result` (kind 0, tag = edge, value =
    // the edge's bearing); the closing edge only when Closed.
    bool IntersectLine(TLnPoints& result, double x1, double y1, double x2, double y2);
    // One crossing near the last one found (LastEdge).
    bool NextIntersection(TLnPoints& result, double x1, double y1, double x2, double y2);
    // The vertex nearest to (x, y), the first of equally near ones; nothing
    // for an empty list.
    void NearestPoint(TLinePointRec& p, double x, double y) const;
    // First vertex equal to (x, y) by SameReal in both coordinates; -1.
    bool FindVertex(int& index, double x, double y) const;
    // The point at `dist` along the polyline and the bearing of its segment;
    // angle is left as it was for dist <= 0 and beyond the end.
    void PointAtDistance(double& angle, TDblPoint& point, double dist) const;

    // The ring on a canvas with the canvas's pen, always closed whatever
    // Closed says: screen x = Round((Y - leftY) * scale), y = Round((topX -
    // X) * scale) from the integer coordinates, clamped to the pixel range.
    // A single point sets one pixel in the pen's colour; nothing when empty.
    void Draw(Canvas& canvas, double scale, double topX, double leftY) const;

protected:
    void SetLastEdge(int32_t edge) { FLastEdge = edge; }
    // Moves whole records (Reverse).
    virtual void ExchangePoints(int i, int j) = 0;
    // Raises the list index error unless 0 <= i < Count().
    void CheckIndex(int i) const
    {
        if (i < 0 || i >= Count())
            IndexError(i);
    }
    [[noreturn]] static void IndexError(int i);

private:
    double FXMin = 0;
    double FYMin = 0;
    double FXMax = 0;
    double FYMax = 0;
    bool FClosed = false;
    int32_t FLastEdge = 0;
};

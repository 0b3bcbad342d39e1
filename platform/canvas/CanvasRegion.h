#pragma once
// A region of device pixels (clip regions). Unlike pens, regions change:
// Combine writes its result into an existing region, so handles are not
// const. Selecting a region as a canvas's clip copies it; later changes to the
// region do not move the clip.

#include "platform/canvas/TPoint.h"
#include "platform/canvas/TRect.h"

#include <QRegion>
#include <memory>
#include <span>

class CanvasRegion;
using RegionHandle = std::shared_ptr<CanvasRegion>;

class CanvasRegion {
public:
    CanvasRegion() = default;
    explicit CanvasRegion(const QRegion& region) : FRegion(region) {}

    // The pixels from (left, top) up to but not including (right, bottom).
    static RegionHandle CreateRect(int left, int top, int right, int bottom);
    // The pixels inside a closed polygon by the fill mode (ALTERNATE or
    // WINDING); the polygon's right and bottom edges stay outside, as for a
    // filled polygon. Fewer than 3 points give an empty region.
    static RegionHandle CreatePolygon(std::span<const TPoint> points, int fillMode);

    // dest := a op b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF; RGN_COPY copies a
    // and ignores b). dest may be a or b. Returns the kind of the result
    // (NULLREGION, SIMPLEREGION, COMPLEXREGION), or RGN_ERROR for an unknown
    // mode or a missing b, leaving dest as it was.
    static int Combine(CanvasRegion& dest, const CanvasRegion& a, const CanvasRegion* b, int mode);

    int Kind() const;
    bool Contains(int x, int y) const;
    // The smallest rectangle around the region (all 0 when empty).
    TRect Box() const;
    void Offset(int dx, int dy);

    const QRegion& Region() const { return FRegion; }

private:
    QRegion FRegion;
};

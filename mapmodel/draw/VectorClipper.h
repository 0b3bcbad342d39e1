#pragma once
// Clipping of store segments against the view for the screen list of one
// layer draw: the boundary crossing of a segment leaving or entering the
// view, the crossings of a segment that passes it, and the step of a
// contour's fill polygon, which replaces what lies outside by view corners
// so that a fill around the view still covers it.
//
// Crossings are interpolated in doubles and rounded to whole store units;
// every division is guarded, so no segment (vertical, horizontal or
// degenerate) divides by zero.

#include "mapmodel/draw/VectorDrawContext.h"

#include <cstdint>

class TPoints;

class VectorClipper {
public:
    explicit VectorClipper(VectorDrawContext& context) : FContext(context) {}

    // Exactly one end inside: adds the crossing (kind 1) when it is in view.
    // Returns 1 when the crossing is in view, else 0.
    int ClipInOut(StorePoint p, StorePoint q);
    // Both ends outside: adds the crossings of a segment that passes the
    // view (kind 1). Returns how many crossings were in view (0 to 2), also
    // when the 2-pixel rule kept one out of the list.
    int ClipBoth(StorePoint p, StorePoint q);
    // One step of the fill polygon walk: the edge from prev to cur, where
    // cur is a vertex of the given kind.
    void PolygonStep(const StorePoint& prev, const StorePoint& cur, uint8_t curKind);
    // The fill polygon of the first count points of a ring, the closing
    // edge included, appended to the screen list.
    void BuildFillPolygon(const TPoints& points, int count);

    // X of the segment's line at Y = right, rounded; the segment's first X
    // when the segment does not change Y.
    double XAtRight(const StorePoint& p, const StorePoint& q) const;

private:
    void CornerStep(const StorePoint& prev, const StorePoint& cur, int prevCode, int curCode);

    VectorDrawContext& FContext;
};

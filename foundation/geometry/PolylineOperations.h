#pragma once
// Operations between point lists: bounds overlap, polygon intersection and
// the small helpers it uses. The offset and dash operations of line styles
// are members of TLinePoints.

#include "foundation/geometry/TRectDouble.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

class TPoints;
class TLnPoints;
class TListPoints;

// Touching boxes overlap.
bool BoundsOverlap(const TRectDouble& a, const TRectDouble& b);

// The rings of the intersection of polygons a and b, each closed and
// clockwise on the map (non-positive signed area); `result` is created when
// absent, else emptied. The inputs are changed: a ring running
// counterclockwise is reversed, the kinds of the vertices are overwritten
// with their class against the other polygon (0 outside, 2 inside, 3 on one
// of its vertices) and, for lists with tags, the tags with visited marks
// (1 not visited, 2 visited). Pass copies to keep the originals.
//
// When one polygon lies within the other (its whole outline inside the other
// or along the other's outline), the result is a copy of it; identical
// polygons give a copy of b. Outlines that share edges, run along each other
// for a stretch or have vertices on each other's edges give the exact common
// area: a stretch both run along with their insides on the same side bounds
// the result, one with the insides on opposite sides (neighbours) bounds
// nothing. Polygons that only touch give an empty result; rings of the result
// that touch at a point come out as separate rings. The work is bounded by the
// pieces of the outlines whatever the input; a ring that cannot be closed
// consistently (an outline running back over itself) is left out rather
// than kept in part.
void IntersectPolygons(TPoints& a, TPoints& b, std::unique_ptr<TListPoints>& result);

// Tag of every point, for lists with tags; nothing otherwise.
void SetAllTags(TPoints& points, int32_t tag);
// True when the list keeps no kinds (not a TLnPoints) or every point's kind is
// among `kinds` (true for an empty list).
bool AllKindsIn(const TPoints& points, std::initializer_list<uint8_t> kinds);
// Clears target, then appends every point of source as a line point.
void CopyLinePoints(const TPoints& source, TLnPoints& target);

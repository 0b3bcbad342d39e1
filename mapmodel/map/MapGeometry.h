#pragma once
// Distances and directions between points in survey coordinates (X north,
// Y east).

#include "foundation/geometry/TDblPoint.h"
#include "platform/canvas/TPoint.h"

// Survey direction angle from A to B, from north towards east, 0..2π.
void PointDistanceDirection(const TDblPoint& a, const TDblPoint& b, double& distance, double& direction);
// Angle of the line from (x1, y1) to (x2, y2) as atan2 gives it; ±π/2 when
// the X coordinates (nearly) agree.
double DirectionAngle(double x1, double y1, double x2, double y2);
double PointDistance(const TPoint& a, const TPoint& b);
// The distance from P to the segment A–B; never negative. A degenerate
// segment gives the distance to A.
double PointToSegmentDistance(const TPoint& p, const TPoint& a, const TPoint& b);

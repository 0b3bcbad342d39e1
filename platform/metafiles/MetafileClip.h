#pragma once
// Geometry for writers whose coordinates are 16 bits wide: primitives are cut
// to a rectangle (the picture widened by a margin) before they are written,
// and curves that reach beyond it become polygons first. What lies outside
// the picture is never visible, so cutting in the margin changes nothing that
// shows.

#include "platform/canvas/TPoint.h"
#include "platform/canvas/TRect.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

// The visible part of the segment a–b within the rectangle (edges included),
// or nothing.
std::optional<std::pair<TPoint, TPoint>> ClipSegment(TPoint a, TPoint b, const TRect& limit);
// The visible runs of an open polyline, each of at least 2 points.
std::vector<std::vector<TPoint>> ClipPolyline(std::span<const TPoint> points, const TRect& limit);
// A closed polygon cut to the rectangle (edges along the rectangle where it
// was cut). Fill by either rule is unchanged inside the rectangle.
std::vector<TPoint> ClipPolygon(std::span<const TPoint> points, const TRect& limit);
// Points of the part of the box's ellipse from the ray through `start` to the
// ray through `end`, counter-clockwise on the screen (the same ray twice: the
// whole ellipse), spaced about 2 pixels apart.
std::vector<TPoint> EllipseArcPoints(const TRect& box, TPoint start, TPoint end);
// The whole ellipse of the box as a closed outline.
std::vector<TPoint> EllipsePoints(const TRect& box);
// A rectangle with corners rounded by an ellipse of the corner size.
std::vector<TPoint> RoundRectPoints(const TRect& box, int cornerWidth, int cornerHeight);

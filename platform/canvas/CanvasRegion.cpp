/*
 * Wraps QRegion in the conventions of the device interface: exclusive right and bottom edges, and
 * results reported as a region kind. The factories build new shared regions, while Combine and
 * Offset change an existing one in place.
 */
#include "platform/canvas/CanvasRegion.h"

#include "platform/canvas/CanvasConstants.h"

#include <QPolygon>

RegionHandle CanvasRegion::CreateRect(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return std::make_shared<CanvasRegion>(QRegion(QRect(left, top, right - left, bottom - top)));
}

RegionHandle CanvasRegion::CreatePolygon(std::span<const TPoint> points, int fillMode)
{
    if (points.size() < 3)
        return std::make_shared<CanvasRegion>();
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const TPoint& p : points)
        polygon.append(QPoint(p.X, p.Y));
    return std::make_shared<CanvasRegion>(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

int CanvasRegion::Combine(CanvasRegion& dest, const CanvasRegion& a, const CanvasRegion* b, int mode)
{
    // Copy is settled before the null test because it does not need b.
    if (mode == RGN_COPY) {
        dest.FRegion = a.FRegion;
        return dest.Kind();
    }
    if (b == nullptr)
        return RGN_ERROR;
    switch (mode) {
    case RGN_AND:
        // The operation builds a complete temporary before the assignment, so dest can be the same
        // object as a or b.
        dest.FRegion = a.FRegion.intersected(b->FRegion);
        break;
    case RGN_OR:
        dest.FRegion = a.FRegion.united(b->FRegion);
        break;
    case RGN_XOR:
        dest.FRegion = a.FRegion.xored(b->FRegion);
        break;
    case RGN_DIFF:
        dest.FRegion = a.FRegion.subtracted(b->FRegion);
        break;
    default:
        return RGN_ERROR;
    }
    return dest.Kind();
}

int CanvasRegion::Kind() const
{
    // Emptiness must be tested first: an empty region has a rectCount of 0 and would otherwise be
    // reported as complex.
    if (FRegion.isEmpty())
        return NULLREGION;
    return FRegion.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool CanvasRegion::Contains(int x, int y) const
{
    return FRegion.contains(QPoint(x, y));
}

TRect CanvasRegion::Box() const
{
    if (FRegion.isEmpty())
        return {};
    QRect r = FRegion.boundingRect();
    // QRect::right() is left + width - 1, so the exclusive edge comes from the width: columns 2 to
    // 4 give 2 and 5.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CanvasRegion::Offset(int dx, int dy)
{
    FRegion.translate(dx, dy);
}

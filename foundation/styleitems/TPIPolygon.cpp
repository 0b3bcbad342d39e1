/*
 * Draws the mapped polyline points as a closed Polygon, or nothing when there are none.
 */
#include "foundation/styleitems/TPIPolygon.h"

#include "foundation/drawing/TDrawInfo.h"

#include "platform/canvas/Canvas.h"

void TPIPolygon::DrawBody(TDrawInfo& info)
{
    std::vector<TPoint> points = DevicePoints(info);
    if (!points.empty())
        info.DC->Polygon(points);
}

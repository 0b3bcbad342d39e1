/*
 * Draws the device points as one polygon, leaving the canvas alone when there are none.
 */
#include "foundation/TPIPolygon.h"

#include "foundation/TDrawInfo.h"

#include "platform/Canvas.h"

void TPIPolygon::DrawBody(TDrawInfo& info)
{
    std::vector<TPoint> points = DevicePoints(info);
    if (!points.empty())
        info.DC->Polygon(points);
}

/*
 * Draws the arc computed by DeviceArc as a Pie, passing its bounding box, then its start and end
 * points.
 */
#include "foundation/styleitems/TPISector.h"

#include "foundation/drawing/TDrawInfo.h"

#include "platform/canvas/Canvas.h"

void TPISector::DrawBody(TDrawInfo& info)
{
    ArcGeometry g = DeviceArc(info);
    info.DC->Pie(g.Bounds.Left, g.Bounds.Top, g.Bounds.Right, g.Bounds.Bottom, g.Start.X, g.Start.Y, g.End.X,
                 g.End.Y);
}

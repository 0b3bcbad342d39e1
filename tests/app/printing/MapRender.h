#pragma once
// The reference the printing tests compare their outputs with: the map
// drawn as the screen draws it, through the Qt canvas into one picture.

#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/TRect.h"

#include <QImage>
#include <QPainter>

// `frame` of the map drawn into the pixel rectangle `area` (and clipped to
// it) of a white picture of `size`, at the scale denominator and density
// given.
inline QImage RenderMapArea(TMap& map, QSize size, const TRectDouble& frame, const TRect& area, double scale, int dpi,
                            uint8_t drawFlags = DRAW_TO_PRINTER | DRAW_ALWAYS)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        QtCanvas canvas(painter);
        canvas.IntersectClipRect(area.Left, area.Top, area.Right, area.Bottom);
        TMapDrawParams p;
        p.DC = &canvas;
        p.Frame = frame;
        p.x1 = area.Left;
        p.y1 = area.Top;
        p.x2 = area.Right;
        p.y2 = area.Bottom;
        p.ViewScale = scale;
        p.PixelsPerInchX = p.PixelsPerInchY = dpi;
        p.DrawFlags = drawFlags;
        map.Draw(p);
    }
    painter.end();
    return image;
}

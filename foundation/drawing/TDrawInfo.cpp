/*
 * Fills and copies the drawing context and rescales its densities to a style's own scale.
 */
#include "foundation/drawing/TDrawInfo.h"

#include "foundation/drawing/DrawHelpers.h"

TDrawInfo::TDrawInfo()
{
    SetPixelsPerMM(ScreenPixelsPerInch() / 25.4);
}

TDrawInfo TDrawInfo::CreateCopy(const TDrawInfo& source)
{
    return TDrawInfo(source);
}

TDrawInfo::TDrawInfo(const TDrawInfo& source) : TDrawInfo()
{
    Assign(source);
}

TDrawInfo& TDrawInfo::operator=(const TDrawInfo& source)
{
    if (this != &source)
        Assign(source);
    return *this;
}

void TDrawInfo::Assign(const TDrawInfo& source)
{
    // Canvas, DC and Points are copied as pointers, so both contexts refer to the same objects.
    Canvas = source.Canvas;
    DC = source.DC;
    PixelsPerMMX = source.PixelsPerMMX;
    PixelsPerMMY = source.PixelsPerMMY;
    LinePixelsPerMM = source.LinePixelsPerMM;
    MapScale = source.MapScale;
    Color = source.Color;
    OriginX = source.OriginX;
    OriginY = source.OriginY;
    Angle = source.Angle;
    Rect = source.Rect;
    Points = source.Points;
}

void TDrawInfo::SetPixelsPerMM(double value)
{
    PixelsPerMMX = value;
    PixelsPerMMY = value;
    LinePixelsPerMM = value;
}

void TDrawInfo::SetCanvas(::Canvas* canvas)
{
    Canvas = canvas;
    DC = canvas;
}

void TDrawInfo::ScaleToStyle(double n)
{
    // With MapScale 1000 and n 500, k is 0.5 and 4 pixels per millimetre become 2. Each call
    // multiplies the current densities again, so a second call scales twice.
    if (MapScale > 0 && n > 0) {
        double k = n / MapScale;
        PixelsPerMMX *= k;
        PixelsPerMMY *= k;
        LinePixelsPerMM *= k;
    }
}

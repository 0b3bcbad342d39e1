#pragma once
// Shared pieces of the line and area style tests: point lists from tables,
// contexts for drawing them, elements added to variants, a tick sign whose
// drawing shows where and in which direction it was placed, and the draw
// sequences of the layers.

#include "tests/foundation/styles/StyleTestSupport.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styleitems/TPILine.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbolLine.h"

#include <memory>
#include <vector>

struct LinePoint {
    double X;
    double Y;
    uint8_t Kind;
};

inline std::unique_ptr<TLinePoints> MakeLine(const std::vector<LinePoint>& points)
{
    auto line = std::make_unique<TLinePoints>();
    for (const LinePoint& p : points)
        line->AddPoint(p.Kind, p.X, p.Y);
    return line;
}

inline TDrawInfo LineContext(Canvas& canvas, TLinePoints& line, double pixelsPerMM, double mapScale = 1000.0)
{
    TDrawInfo info = MakeContext(canvas, pixelsPerMM, mapScale);
    info.Points = &line;
    return info;
}

template <class T>
T* AddElement(TObjectList& variant)
{
    auto element = std::make_unique<T>(&variant);
    T* raw = element.get();
    variant.Add(std::move(element));
    return raw;
}

// A segment from the sign's anchor to length mm along its x axis.
inline TPILine* AddTickSign(TFSSymbol& sign, double length = 1)
{
    auto tick = std::make_unique<TPILine>(&sign);
    tick->x1 = 0;
    tick->y1 = 0;
    tick->x2 = length;
    tick->y2 = 0;
    TPILine* raw = tick.get();
    sign.Add(std::move(tick));
    return raw;
}

// As the line layer draws: bounds, tools, null objects, draw, restore, free.
inline void DrawLineVariant(TFSSymbolLine& variant, TDrawInfo& info)
{
    variant.CalcSymbolBounds();
    variant.CreateTools(info.LinePixelsPerMM);
    TSavedGdiObjects saved;
    SelectNullObjects(*info.DC, saved);
    variant.Draw(info);
    RestoreGdiObjects(*info.DC, saved);
    variant.FreeTools();
}

// As the contour layer draws: tools for the batch, the fill pass on the
// ring, the outline pass on the closed ring, tools freed.
inline void DrawAreaVariant(TFSSymContur& variant, TDrawInfo& info)
{
    variant.CreateTools(info.MapScale, info.LinePixelsPerMM);
    TSavedGdiObjects saved;
    SelectNullObjects(*info.DC, saved);
    variant.Draw(info, 0);
    TLinePoints& ring = *info.Points;
    ring.AddPoint(ring.GetKind(0), ring.GetX(0), ring.GetY(0));
    variant.Draw(info, 1);
    RestoreGdiObjects(*info.DC, saved);
    variant.FreeTools();
}

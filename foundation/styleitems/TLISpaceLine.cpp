/*
 * Draws a line as strokes that each leave a gap at a fraction of the way along a stretch, and
 * keeps the pen and dot brush that this needs. Draw gets the tools for the context's colour, fills
 * the shared offset buffer, then cuts the points into stretches at breaking vertices. Lengths are
 * measured on the unrounded points, while strokes are drawn from the buffer with the same indices,
 * so the buffer must hold one entry per point.
 */
#include "foundation/styleitems/TLISpaceLine.h"

#include "foundation/drawing/TDrawInfo.h"
#include "foundation/drawing/TMBrush.h"
#include "foundation/drawing/TMPen.h"
#include "foundation/geometry/SurveyGeometry.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styles/StyleLibrary.h"

#include "platform/canvas/Canvas.h"
#include "platform/core/Numbers.h"

#include <cmath>

namespace {
bool IsBreaking(uint8_t kind)
{
    return kind == KIND_VERTEX || kind == KIND_PIECE_START || kind == KIND_PIECE_END;
}

// The point at distance t along the buffer polyline a..b, and the index of
// the first vertex beyond it (b + 1 when t reaches past b).
TPoint PointAlong(const StyleDrawPoints& buffer, int a, int b, double t, int& next)
{
    // With edges of 3 and 10 pixels and t = 5, the first edge is passed (walked = 3), s = 2 lies
    // on the second, and next is that edge's end vertex. The strict comparison sends a t that
    // falls exactly on a vertex to the following edge, so next never names the returned vertex
    // itself.
    double walked = 0;
    for (int k = a + 1; k <= b; ++k) {
        double e = IntPointDistance(buffer[k - 1], buffer[k]);
        if (walked + e > t) {
            double phi = IntPointAngle(buffer[k - 1], buffer[k]);
            double s = t - walked;
            next = k;
            return {RoundClamped(s * std::cos(phi)) + buffer[k - 1].X, RoundClamped(s * std::sin(phi)) + buffer[k - 1].Y};
        }
        walked += e;
    }
    // Rounding and the offset can make the buffer shorter than the measured length. The end is
    // then clamped to the last vertex, and next = b + 1 leaves a caller nothing to draw after it.
    next = b + 1;
    return buffer[b];
}
} // namespace

TLISpaceLine::TLISpaceLine(TObject* owner) : TLINormLine(owner, LIST_CODE, 4, "Линия с разрывом") {}

// Defined here, where TMBrush is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TLISpaceLine::~TLISpaceLine() = default;

void TLISpaceLine::CreateTools(double pixelsPerMM)
{
    // The base tools come first: TLineItem::CreateTools starts with the virtual FreeTools, which
    // would drop a brush made earlier. During CreateToolsColored, FLineColor holds the override
    // colour, so the dots match the pen.
    TLINormLine::CreateTools(pixelsPerMM);
    auto brush = std::make_unique<TMBrush>(nullptr);
    brush->SetColor(int32_t(StylePaletteColor(StylePalette(), uint32_t(FLineColor))));
    brush->SetStyle(TMBrush::STYLE_SOLID);
    brush->CreateHandle(brush->Color());
    FBrush = std::move(brush);
}

void TLISpaceLine::FreeTools()
{
    FBrush.reset();
    TLINormLine::FreeTools();
}

void TLISpaceLine::Draw(TDrawInfo& info)
{
    if (!info.Points || info.Points->Count() < 2 || !info.DC)
        return;
    Canvas& dc = *info.DC;
    const TLinePoints& points = *info.Points;
    double l = info.LinePixelsPerMM;
    CreateToolsColored(info.Color, l);
    SelectTools(dc);
    int half = FPen ? FPen->Width() / 2 : 0;
    int gap = RoundClamped(GapLength * l);
    double halfGap = gap / 2.0;
    FillOffsetBuffer(points, l);
    const StyleDrawPoints& buffer = StyleDrawBuffer();

    auto dot = [&](TPoint p) {
        if (!FPen)
            return;
        // A pen of width 1 gives half = 0 and a single pixel; width 5 gives half = 2 and a box
        // from p - 3 to p + 2. The null pen keeps an outline from widening the dot, and the stroke
        // pen is put back for the strokes that follow.
        if (half <= 0) {
            dc.SetPixel(p.X, p.Y, uint32_t(FPen->Color()));
            return;
        }
        PenHandle previous = dc.SelectPen(CanvasPen::StockNull());
        if (FBrush)
            FBrush->Select(dc);
        dc.Ellipse(p.X - half - 1, p.Y - half - 1, p.X + half, p.Y + half);
        dc.SelectPen(previous);
        dc.SelectBrush(CanvasBrush::StockNull());
    };

    int n = points.Count();
    int a = 0;
    while (a < n - 1) {
        int b = a + 1;
        while (b < n - 1 && !IsBreaking(points.GetKind(b)))
            ++b;
        double s = 0;
        for (int k = a + 1; k <= b; ++k)
            s += DblPointDistance({points.GetX(k - 1), points.GetY(k - 1)}, {points.GetX(k), points.GetY(k)});
        if (s < gap) {
            dc.Polyline(buffer.Points().subspan(size_t(a), size_t(b - a + 1)));
        } else {
            // For s = 100, GapPos = 0.5, GapLength = 3 and 4 pixels per mm, gap is 12, so the
            // strokes run from 0 to u = 44 and from v = 56 to 100. At GapPos = 0 the gap eats into
            // the start and no start dot is drawn; GapPos = 1 likewise leaves out the end dot.
            double w = s * GapPos;
            double u = w - halfGap;
            double v = w + halfGap;
            if (u > 1) {
                int next = 0;
                TPoint end = PointAlong(buffer, a, b, u, next);
                dc.MoveTo(buffer[a].X, buffer[a].Y);
                for (int k = a + 1; k < next && k <= b; ++k)
                    dc.LineTo(buffer[k].X, buffer[k].Y);
                dc.LineTo(end.X, end.Y);
            } else if (GapPos > 1e-4) {
                dot(buffer[a]);
            }
            if (s - 1 > v) {
                int next = 0;
                TPoint start = PointAlong(buffer, a, b, v, next);
                dc.MoveTo(start.X, start.Y);
                for (int k = next; k <= b; ++k)
                    dc.LineTo(buffer[k].X, buffer[k].Y);
            } else if (GapPos < 1) {
                dot(buffer[b]);
            }
        }
        // The breaking vertex belongs to both stretches: it ends this one and starts the next.
        a = b;
    }
}

void TLISpaceLine::UnpackHeader()
{
    TLINormLine::UnpackHeader();
    // A true result ends the reading, and GapLength then keeps its earlier value. PackHeader must
    // write the two in this same order.
    if (GetValue(GapPos))
        return;
    GetValue(GapLength);
}

void TLISpaceLine::PackHeader()
{
    TLINormLine::PackHeader();
    PutValue(GapPos);
    PutValue(GapLength);
}

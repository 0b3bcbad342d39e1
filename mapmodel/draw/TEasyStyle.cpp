/*
 * Loads and saves a simple style record of fixed layout and turns its settings into a pen, a brush
 * and a background mode on a canvas. CreateTools has to come before SelectTools or Draw, and
 * FreeTools ends the use; with no tools made, the selection falls back to the stock null pen and
 * brush. DrawSample goes through that whole sequence itself.
 */
#include "mapmodel/draw/TEasyStyle.h"

#include "foundation/drawing/Palette.h"
#include "foundation/geometry/TLinePoints.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Numbers.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Stream.h"

#include <algorithm>
#include <vector>

namespace {

TFontDesc EasyStyleDefaultFont()
{
    TFontDesc font;
    font.FontName = "Arial";
    font.FontHeight = 10;
    font.ColorFon = 0xFFFFFF;
    font.fTrans = 1;
    return font;
}

// Brush styles in the order of the style's list: solid, none, then the six
// hatches.
BrushHandle MakeBrush(uint8_t style, uint32_t color)
{
    static const int hatches[] = {HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
    // Hatches start at style 2, so style 4 takes hatches[2], the forward diagonal. Style 0 and
    // values above 7 give a solid brush.
    if (style == 1)
        return CanvasBrush::StockNull();
    if (style >= 2 && style <= 7)
        return CanvasBrush::CreateHatch(hatches[style - 2], color);
    return CanvasBrush::CreateSolid(color);
}

} // namespace

TEasyStyle::TEasyStyle() : Font(EasyStyleDefaultFont()) {}

TEasyStyle::~TEasyStyle() = default;

void TEasyStyle::SaveToStream(Stream& stream)
{
    // Order and widths must match LoadFromStream: 12 bytes of colours, 8, 1, 148 for the font, 1,
    // 1, 8 and 4 make 183.
    stream.WriteU32(PenColor);
    stream.WriteU32(BrushColor);
    stream.WriteU32(BackColor);
    stream.WriteDouble(PenWidth);
    stream.WriteU8(BrushStyle);
    // A style that was never loaded has no raw bytes and writes its font from the fields. A font
    // changed and then set back to equal values is written from the raw bytes again.
    if (!FFontRaw.empty() && Font == FFontAsRead)
        stream.WriteBytes(FFontRaw);
    else
        Font.WriteTo(stream);
    stream.WriteU8(Transparent);
    stream.WriteU8(Spare);
    stream.WriteBuffer(Reserved.data(), Reserved.size());
    stream.WriteI32(Reserved2);
}

void TEasyStyle::LoadFromStream(Stream& stream)
{
    PenColor = stream.ReadU32();
    BrushColor = stream.ReadU32();
    BackColor = stream.ReadU32();
    PenWidth = stream.ReadDouble();
    BrushStyle = stream.ReadU8();
    // Taking the font as one block moves the stream on by exactly its stored size, however much of
    // it the parser uses.
    FFontRaw = stream.ReadBytes(TFontDesc::STORED_SIZE);
    MemoryStream fontBytes(FFontRaw);
    Font = TFontDesc::ReadFrom(fontBytes);
    FFontAsRead = Font;
    Transparent = stream.ReadU8();
    Spare = stream.ReadU8();
    stream.ReadBuffer(Reserved.data(), Reserved.size());
    Reserved2 = stream.ReadI32();
}

void TEasyStyle::CreateTools(int kind, double pixelsPerMM, double)
{
    // Old tools go first, so a repeated call replaces them, and an unknown kind leaves none. Kind
    // 0 leaves the brush empty.
    FreeTools();
    if (kind != 0 && kind != 1)
        return;
    if (kind == 1)
        FBrush = MakeBrush(BrushStyle, PaletteColor(BrushColor));
    // A width of practically zero means no outline at all, while any larger one gets at least a
    // pixel: at 4 pixels per mm, 0.1 mm rounds to 0 and is raised to 1, and 0.5 mm gives 2.
    if (PenWidth <= 1e-5) {
        FPen = CanvasPen::StockNull();
    } else {
        int width = std::max(1, RoundClamped(pixelsPerMM * PenWidth));
        FPen = CanvasPen::Create(PS_SOLID, width, PaletteColor(PenColor));
    }
}

void TEasyStyle::SelectTools(Canvas& dc, int mode)
{
    switch (mode) {
    case 0:
        dc.SelectPen(FPen ? FPen : CanvasPen::StockNull());
        break;
    case 1:
        dc.SelectPen(FPen ? FPen : CanvasPen::StockNull());
        dc.SelectBrush(FBrush ? FBrush : CanvasBrush::StockNull());
        [[fallthrough]];
    case 2:
        // Mode 1 arrives here too. The background shows between the lines of a hatched brush:
        // transparent keeps what lies beneath, opaque fills the gaps with BackColor.
        if (Transparent) {
            dc.SetBkMode(TRANSPARENT);
        } else {
            dc.SetBkMode(OPAQUE);
            dc.SetBkColor(PaletteColor(BackColor));
        }
        break;
    default:
        break;
    }
}

void TEasyStyle::Draw(Canvas& dc, const TLinePoints& points)
{
    // The tools are selected before the points are counted, so the canvas state changes even when
    // too few points leave nothing to draw.
    SelectTools(dc, 1);
    dc.SetROP2(R2_COPYPEN);
    int n = points.Count();
    if (n < 2)
        return;
    std::vector<TPoint> device(static_cast<size_t>(n));
    points.ToIntPoints(0, n - 1, device);
    dc.Polygon(device);
}

void TEasyStyle::FreeTools()
{
    FPen.reset();
    FBrush.reset();
}

void TEasyStyle::DrawSample(Canvas& canvas, const TRect& rect, const TLinePoints* points, double pixelsPerMM,
                            bool background, uint32_t, int kind, double scale)
{
    PenHandle oldPen = canvas.SelectPen(CanvasPen::StockNull());
    BrushHandle oldBrush = canvas.SelectBrush(CanvasBrush::StockNull());
    if (background) {
        // Splits the height into three bands that overlap slightly, so no gap shows between them.
        // With a height of 79, g is Top + 20 and hh Top + 40, and the bands run to Top + 21, from
        // Top + 19 to Top + 41, and from Top + 39 down.
        int h = rect.Bottom - rect.Top;
        int g = rect.Top + (h - 19) / 3;
        int hh = rect.Top + 2 * (h - 19) / 3;
        struct Band {
            int Top, Bottom;
            uint32_t Color;
        };
        const Band bands[] = {{rect.Top, g + 1, 0xFFFFFF}, {g - 1, hh + 1, 0xC0C0C0}, {hh - 1, rect.Bottom - 1, 0x808080}};
        for (const Band& band : bands) {
            canvas.SelectBrush(CanvasBrush::CreateSolid(band.Color));
            canvas.SelectPen(CanvasPen::StockNull());
            canvas.Rectangle(rect.Left, band.Top, rect.Right + 1, band.Bottom + 1);
        }
        // The frame comes after the bands so that they do not cover it, and the null brush keeps
        // them visible inside it.
        canvas.SelectPen(CanvasPen::Create(PS_SOLID, 2, 0x000000));
        canvas.SelectBrush(CanvasBrush::StockNull());
        canvas.Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom - 1);
    }
    if (kind == 1) {
        // Declared outside the inner block because points may refer to it until Draw has run.
        TLinePoints corners;
        if (!points || points->Count() == 0) {
            corners.AddPoint(2, rect.Left + 10, rect.Top + 10);
            corners.AddPoint(2, rect.Right - 9, rect.Top + 10);
            corners.AddPoint(2, rect.Right - 9, rect.Bottom - 9);
            corners.AddPoint(2, rect.Left + 10, rect.Bottom - 9);
            points = &corners;
        }
        // This replaces tools made earlier, and FreeTools below drops them, so a caller that still
        // needs its tools must create them again after a sample of kind 1.
        CreateTools(1, pixelsPerMM, scale);
        Draw(canvas, *points);
        FreeTools();
    }
    canvas.SelectPen(oldPen);
    canvas.SelectBrush(oldBrush);
}

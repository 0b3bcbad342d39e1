/*
 * Turns a stored line style into a pen on the canvas and adds three fields to the common style
 * record. Reading and writing must keep the same order.
 */
#include "foundation/styles/TLineStyle.h"

#include "foundation/drawing/Palette.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Numbers.h"
#include "platform/files/Stream.h"

#include <algorithm>

int TLineStyle::PenWidth(double factor) const
{
    // Clamped: a huge zoom factor must not turn into a range error while
    // drawing.
    return std::max(1, RoundClamped(double(Width) * factor / 100));
}

void TLineStyle::ApplyToCanvas(Canvas& canvas, double factor)
{
    canvas.SetROP2(R2_COPYPEN);
    // The stored values 0..5 are PS_SOLID..PS_NULL.
    uint32_t style = PenStyle <= PEN_CLEAR ? PenStyle : PS_SOLID;
    canvas.SelectPen(CanvasPen::Create(style, PenWidth(factor), PaletteColor(Color)));
    // Without a brush, closed shapes drawn with this style stay unfilled.
    canvas.SelectBrush(CanvasBrush::StockNull());
}

void TLineStyle::WriteRecord(Stream& stream) const
{
    TMapStyle::WriteRecord(stream);
    stream.WriteU8(PenStyle);
    stream.WriteU32(Color);
    stream.WriteU16(Width);
}

void TLineStyle::ReadRecord(Stream& stream)
{
    TMapStyle::ReadRecord(stream);
    PenStyle = stream.ReadU8();
    Color = stream.ReadU32();
    Width = stream.ReadU16();
}

#pragma once
// The drawing toolkit's module state and helpers around the canvas: the
// screen density, save-and-restore of the selected objects and of the text
// state, text alignment from flags, text output and measurement, polygon
// and polyline output, the font description's canvas set-up and the stroke
// digits.

#include "platform/canvas/Canvas.h"
#include "platform/canvas/LogFont.h"
#include "platform/canvas/TPoint.h"
#include "platform/canvas/TSize.h"

class TMBrush;
class TMPen;

#include <cstdint>
#include <span>
#include <string>

struct TFontDesc;

// The screen's logical pixels per inch: taken from the primary screen on
// first use (96 without a GUI application). The raster layer overwrites it
// with the density of its draw request, and TMFont.SetSizePoints and the
// default densities of the drawing objects and contexts read it.
double ScreenPixelsPerInch();
void SetScreenPixelsPerInch(double value);

// The three objects that SelectNullObjects replaced.
struct TSavedGdiObjects {
    PenHandle Pen;
    BrushHandle Brush;
    FontHandle Font;
};

// A canvas's text colour, background colour, opaque flag (background mode
// OPAQUE) and text-alignment flags.
struct TSavedTextState {
    uint32_t TextColor = 0;
    uint32_t BkColor = 0;
    bool Opaque = false;
    uint32_t TextAlign = 0;
};

// Selects the stock null pen, the stock null brush and the stock system font
// and keeps what they replaced.
void SelectNullObjects(Canvas& dc, TSavedGdiObjects& saved);
// A style element's own pen and brush, or the null ones where it has none.
void SelectElementTools(Canvas& dc, TMPen* pen, TMBrush* brush);
// Selects the kept pen, brush and font back (a null one is skipped).
void RestoreGdiObjects(Canvas& dc, const TSavedGdiObjects& saved);
void SaveTextState(Canvas& canvas, TSavedTextState& saved);
void RestoreTextState(Canvas& canvas, const TSavedTextState& saved);

// Text-alignment flags of the drawing code.
constexpr uint32_t TEXT_ALIGN_RIGHT = 2;
constexpr uint32_t TEXT_ALIGN_CENTER = 4;
constexpr uint32_t TEXT_ALIGN_BASELINE = 0x10;
constexpr uint32_t TEXT_ALIGN_BOTTOM = 0x20;
// Flag 4 centre, else flag 2 right, else left; plus 0x10 baseline, plus 0x20
// bottom (flags 1 and 8 add nothing).
void SetTextAlignment(Canvas& dc, uint32_t flags);

// Width and cell height of the text in the canvas's font.
void GetTextSize(Canvas& dc, const std::string& text, TSize& size);
void TextOutAt(Canvas& dc, int x, int y, const std::string& text);
// Through points 0..lastIndex (a lastIndex past the points is cut to them).
void DrawPolygon(Canvas& dc, std::span<const TPoint> points, int lastIndex);
void DrawPolyline(Canvas& dc, std::span<const TPoint> points, int lastIndex);

// The canvas font from a description, FontHeight taken as points at the
// canvas's density; text colour ColorText (palette-mapped); background
// transparent when fTrans, else opaque in the palette-mapped ColorFon.
// The font is selected into the canvas (the canvas keeps it alive).
void SetCanvasFont(Canvas& canvas, const TFontDesc& desc);
// Only the colours and background of SetCanvasFont.
void SetDCTextColors(Canvas& dc, const TFontDesc& desc);
// Height Round(FontHeight * 72 / 25.4), charset 204, quality 2.
void FontDescToLogFont(LogFont& logFont, const TFontDesc& desc);

// A number as pen strokes (moves and lines) so that a not-XOR pen can erase
// it again: digits in a 6 × 9 cell advancing 7 pixels, "," and "." 4, "-"
// and "/" 6, anything else an empty advance of 5. y is the baseline.
void DrawStrokeDigits(Canvas& canvas, int x, int y, const std::string& text);

#pragma once
// The device context everything draws through: map layers, styles, drawing
// objects, printing and previews. Two backends: QtCanvas over a QPainter
// (QImage, widget back buffer, printer, PDF) and RecordingCanvas for tests.
//
// Units: device pixels, integer, x to the right and y downwards. Colours are
// 0x00BBGGRR values as CanvasColors.h reads them. Rectangle-like calls take
// (left, top, right, bottom) and leave the right column and the bottom row
// outside, as the platform does.
//
// Objects: pens, brushes and fonts are made by the caller and selected here;
// each Select returns the object it replaced, so the caller can put it back.
// The canvas holds a reference to what is selected, so an object stays valid
// while selected even when its creator lets it go. A new canvas has the stock
// black pen, the stock white brush and the stock system font selected, black
// text on an opaque white background, R2_COPYPEN, ALTERNATE fill, TA_LEFT |
// TA_TOP, BLACKONWHITE stretching, no clip and no palette.
//
// GUI thread only.

#include "platform/canvas/CanvasBitmap.h"
#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasFont.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/canvas/CanvasRegion.h"
#include "platform/canvas/CanvasTextMetrics.h"
#include "platform/canvas/ColorPalette.h"
#include "platform/canvas/TPoint.h"
#include "platform/canvas/TRect.h"
#include "platform/canvas/TSize.h"

#include <QRegion>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

class Canvas;
// A reference that knows when its canvas is gone: drawing objects keep one to
// the canvas they were last selected into, to deselect themselves later.
// Use: if (auto c = ref.lock()) (*c)->SelectPen(...).
using CanvasWeakRef = std::weak_ptr<Canvas* const>;

class Canvas {
public:
    Canvas();
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CanvasWeakRef WeakRef() const { return FSelf; }

    // Selection. A null handle selects nothing and returns null (the call
    // fails, as on the platform).
    virtual PenHandle SelectPen(PenHandle pen);
    virtual BrushHandle SelectBrush(BrushHandle brush);
    virtual FontHandle SelectFont(FontHandle font);
    // Palette for palette-index colours; null returns to the program palette.
    virtual PaletteHandle SelectPalette(PaletteHandle palette);
    const PenHandle& Pen() const { return FPen; }
    const BrushHandle& Brush() const { return FBrush; }
    const FontHandle& Font() const { return FFont; }
    const PaletteHandle& Palette() const { return FPalette; }

    // Attributes; each setter returns the previous value.
    virtual uint32_t SetTextColor(uint32_t color);
    virtual uint32_t SetBkColor(uint32_t color);
    virtual int SetBkMode(int mode);         // TRANSPARENT or OPAQUE
    virtual int SetROP2(int rop);            // R2_BLACK..R2_WHITE; others ignored (returns 0)
    virtual int SetPolyFillMode(int mode);   // ALTERNATE or WINDING
    virtual uint32_t SetTextAlign(uint32_t flags); // TA_* horizontal | vertical
    virtual int SetStretchBltMode(int mode); // BLACKONWHITE..HALFTONE
    uint32_t TextColor() const { return FTextColor; }
    uint32_t BkColor() const { return FBkColor; }
    int BkMode() const { return FBkMode; }
    int ROP2() const { return FRop2; }
    int PolyFillMode() const { return FPolyFillMode; }
    uint32_t TextAlign() const { return FTextAlign; }
    int StretchBltMode() const { return FStretchBltMode; }

    // Clipping. SelectClipRgn copies the region (null removes the clip);
    // IntersectClipRect narrows the clip. Both return the kind of the new clip
    // (NULLREGION, SIMPLEREGION, COMPLEXREGION).
    virtual int SelectClipRgn(const CanvasRegion* region);
    virtual int IntersectClipRect(int left, int top, int right, int bottom);
    // The clip in device pixels, or null when drawing is not clipped.
    const QRegion* ClipRegion() const { return FClip ? &*FClip : nullptr; }
    // The bounds of what can be drawn: the clip's box within the device.
    TRect GetClipBox() const;

    // The drawing surface in device pixels, and its density.
    virtual TRect DeviceRect() const = 0;
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;

    // Lines: MoveTo returns the previous current position; LineTo draws from
    // the current position with the pen, leaves the end point unpainted, and
    // moves the current position there.
    virtual TPoint MoveTo(int x, int y);
    TPoint CurrentPosition() const { return FPosition; }
    virtual void LineTo(int x, int y) = 0;
    // Open polyline with the pen (fewer than 2 points: nothing); does not
    // use or move the current position.
    virtual void Polyline(std::span<const TPoint> points) = 0;
    // Open polylines one after another, polyline i made of the next
    // counts[i] points, each drawn as Polyline draws it (fewer than 2 points:
    // nothing). Counts beyond the points given are cut to what remains.
    virtual void PolyPolyline(std::span<const TPoint> points, std::span<const int> counts);
    // An open polyline stroked with the pen in dashes measured along the
    // line: a dash of `dash` pixels every `period` pixels, the line's start
    // lying `phase` pixels into the pattern (a dash covers [0, dash) of it).
    // Only where the device strokes such dashes itself, exactly as measured
    // along the line; elsewhere false, nothing is drawn, and the caller cuts
    // the dashes itself. Needs 0 < dash < period.
    virtual bool DashedPolyline(std::span<const TPoint> points, double dash, double period, double phase);
    // Closed polygon filled with the brush by the fill mode and outlined
    // with the pen (fewer than 2 points: nothing).
    virtual void Polygon(std::span<const TPoint> points) = 0;
    // Polygon with the brush and the pen, in one go where the device lights
    // exactly the pixels of the fill under the null pen followed by the
    // Polyline through the points and the first one again under the null
    // brush (the fill and outline passes of an area style); elsewhere false,
    // nothing is drawn, and the caller draws the two itself.
    virtual bool FilledOutline(std::span<const TPoint> points);
    // Filled with the brush, outlined with the pen; with the null pen the
    // filled area is one pixel narrower and lower.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // Rectangle with corners rounded by an ellipse of width × height.
    virtual void RoundRect(int left, int top, int right, int bottom, int width, int height) = 0;
    // Part of the ellipse of the box, counter-clockwise on the screen from
    // the ray through (xStart, yStart) to the ray through (xEnd, yEnd); the
    // same ray twice gives the whole ellipse. Pie adds the two radii and
    // fills the sector.
    virtual void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) = 0;
    virtual void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) = 0;
    // One pixel in the colour, whatever the raster operation; the clip
    // applies. Returns the RGB value set, or 0xFFFFFFFF when the pixel lies
    // outside the device or the clip.
    virtual uint32_t SetPixel(int x, int y, uint32_t color) = 0;

    // Text (UTF-8) at a reference point placed by the text alignment, turned
    // by the font's escapement about that point. With an opaque background
    // the text's cell is filled with the background colour first.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // Text in a rectangle (DT_* format flags; text alignment and escapement
    // are not used). DT_VCENTER and DT_BOTTOM take effect only with
    // DT_SINGLELINE. "&" marks the next character as a shortcut (drawn
    // underlined, "&&" is one "&") unless DT_NOPREFIX. With DT_CALCRECT
    // nothing is drawn and rect gets the size the text needs. Returns the
    // text height, or with DT_VCENTER / DT_BOTTOM the distance from the
    // rectangle's top to the bottom of the text.
    virtual int DrawText(const std::string& text, TRect& rect, uint32_t format) = 0;
    // Width and cell height of the text in the selected font (no escapement).
    virtual TSize GetTextExtent(const std::string& text) = 0;
    virtual TextMetrics GetTextMetrics() = 0;
    virtual OutlineTextMetrics GetOutlineTextMetrics() = 0;

    // Copies the source rectangle of a bitmap into the destination rectangle
    // with a ternary raster operation (SRCCOPY, SRCAND, ...), scaling by the
    // stretch mode. A monochrome source takes the text colour for 0 bits and
    // the background colour for 1 bits; the pattern is the selected brush.
    // False when a size is not positive or the bitmap is missing.
    virtual bool StretchBlt(int x, int y, int width, int height, const std::shared_ptr<const CanvasBitmap>& source,
                            int sourceX, int sourceY, int sourceWidth, int sourceHeight, uint32_t rop) = 0;
    bool BitBlt(int x, int y, int width, int height, const std::shared_ptr<const CanvasBitmap>& source, int sourceX,
                int sourceY, uint32_t rop)
    {
        return StretchBlt(x, y, width, height, source, sourceX, sourceY, width, height, rop);
    }
    // The rectangle combined with the selected brush by a ternary raster
    // operation that uses no source (PATCOPY, PATINVERT, DSTINVERT,
    // BLACKNESS, WHITENESS). False when a size is not positive.
    virtual bool PatBlt(int x, int y, int width, int height, uint32_t rop) = 0;

    // The RGB value (0x00BBGGRR) a colour is drawn with on this canvas.
    uint32_t ResolveColor(uint32_t color) const;

protected:
    void SetCurrentPosition(TPoint p) { FPosition = p; }

private:
    std::shared_ptr<Canvas* const> FSelf;
    PenHandle FPen;
    BrushHandle FBrush;
    FontHandle FFont;
    PaletteHandle FPalette;
    uint32_t FTextColor = 0x000000;
    uint32_t FBkColor = 0xFFFFFF;
    int FBkMode;
    int FRop2;
    int FPolyFillMode;
    uint32_t FTextAlign;
    int FStretchBltMode;
    TPoint FPosition;
    std::optional<QRegion> FClip;
};

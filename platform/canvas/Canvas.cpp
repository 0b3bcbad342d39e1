/*
 * Keeps the drawing state of a canvas: selected objects, attributes, clip and current position.
 * Most setters swap the new value in and hand the old one back, so a caller restores the state by
 * passing the result to the same setter. The clip setters return a region kind instead, so a
 * caller who wants the old clip back must copy it beforehand.
 */
#include "platform/canvas/Canvas.h"

#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/CanvasConstants.h"

#include <algorithm>

// FSelf owns a pointer value, not the canvas; when it goes with the canvas, the references handed
// out by WeakRef expire.
Canvas::Canvas()
    : FSelf(std::make_shared<Canvas* const>(this)), FPen(CanvasPen::StockBlack()), FBrush(CanvasBrush::StockWhite()),
      FFont(CanvasFont::StockSystem()), FBkMode(OPAQUE), FRop2(R2_COPYPEN), FPolyFillMode(ALTERNATE),
      FTextAlign(TA_LEFT | TA_TOP), FStretchBltMode(BLACKONWHITE)
{
}

Canvas::~Canvas() = default;

PenHandle Canvas::SelectPen(PenHandle pen)
{
    if (!pen)
        return nullptr;
    // After the swap the parameter holds the old pen, so its reference passes to the caller.
    std::swap(FPen, pen);
    return pen;
}

BrushHandle Canvas::SelectBrush(BrushHandle brush)
{
    if (!brush)
        return nullptr;
    std::swap(FBrush, brush);
    return brush;
}

FontHandle Canvas::SelectFont(FontHandle font)
{
    if (!font)
        return nullptr;
    std::swap(FFont, font);
    return font;
}

PaletteHandle Canvas::SelectPalette(PaletteHandle palette)
{
    // Null is a valid palette here, so a null result means that none was selected, not that the
    // call failed.
    std::swap(FPalette, palette);
    return palette;
}

uint32_t Canvas::SetTextColor(uint32_t color)
{
    std::swap(FTextColor, color);
    return color;
}

uint32_t Canvas::SetBkColor(uint32_t color)
{
    std::swap(FBkColor, color);
    return color;
}

int Canvas::SetBkMode(int mode)
{
    // Neither mode is 0, so a result of 0 always means the mode was refused and left unchanged.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    std::swap(FBkMode, mode);
    return mode;
}

int Canvas::SetROP2(int rop)
{
    if (rop < R2_BLACK || rop > R2_WHITE)
        return 0;
    std::swap(FRop2, rop);
    return rop;
}

int Canvas::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    std::swap(FPolyFillMode, mode);
    return mode;
}

uint32_t Canvas::SetTextAlign(uint32_t flags)
{
    std::swap(FTextAlign, flags);
    return flags;
}

int Canvas::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    std::swap(FStretchBltMode, mode);
    return mode;
}

int Canvas::SelectClipRgn(const CanvasRegion* region)
{
    if (region == nullptr) {
        FClip.reset();
        return SIMPLEREGION;
    }
    // An empty region is still a clip and hides everything, unlike a reset FClip, which hides
    // nothing.
    FClip = region->Region();
    return CanvasRegion(*FClip).Kind();
}

int Canvas::IntersectClipRect(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // Left 10 and right 4 are swapped to 4 and 10, giving width 6: columns 4 to 9.
    QRegion rect(QRect(left, top, right - left, bottom - top));
    if (FClip) {
        FClip = FClip->intersected(rect);
    } else {
        TRect d = DeviceRect();
        FClip = rect.intersected(QRect(d.Left, d.Top, d.Width(), d.Height()));
    }
    return CanvasRegion(*FClip).Kind();
}

TRect Canvas::GetClipBox() const
{
    TRect d = DeviceRect();
    if (!FClip)
        return d;
    QRect box = FClip->boundingRect().intersected(QRect(d.Left, d.Top, d.Width(), d.Height()));
    if (box.isEmpty())
        return {};
    // QRect::right() is left + width - 1, so the outside edge is computed from the width.
    return {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
}

TPoint Canvas::MoveTo(int x, int y)
{
    TPoint previous = FPosition;
    FPosition = {x, y};
    return previous;
}

uint32_t Canvas::ResolveColor(uint32_t color) const
{
    return ResolveColorRgb(color, FPalette.get());
}

void Canvas::PolyPolyline(std::span<const TPoint> points, std::span<const int> counts)
{
    size_t at = 0;
    for (int count : counts) {
        // Cutting each count to what remains keeps the subtraction from wrapping: 5 points with
        // counts 3 and 4 give runs of 3 and 2.
        size_t n = std::min(points.size() - at, size_t(std::max(count, 0)));
        Polyline(points.subspan(at, n));
        at += n;
    }
}

bool Canvas::DashedPolyline(std::span<const TPoint>, double, double, double)
{
    return false;
}

bool Canvas::FilledOutline(std::span<const TPoint>)
{
    return false;
}

/*
 * Builds immutable brushes through factories that check their input, and works out hatch lines
 * pixel by pixel from device coordinates.
 */
#include "platform/canvas/CanvasBrush.h"

#include "platform/canvas/CanvasConstants.h"

// The constructor is public so that make_shared can reach it; the private Key type marks it as
// meant for the factories.
CanvasBrush::CanvasBrush(Key, int style, int hatch, uint32_t color, std::shared_ptr<const CanvasBitmap> pattern, bool stock)
    : FStyle(style), FHatch(hatch), FColor(color), FPattern(std::move(pattern)), FStock(stock)
{
}

BrushHandle CanvasBrush::CreateSolid(uint32_t color)
{
    return std::make_shared<const CanvasBrush>(Key{}, BS_SOLID, 0, color, nullptr, false);
}

BrushHandle CanvasBrush::CreateHatch(int hatch, uint32_t color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    return std::make_shared<const CanvasBrush>(Key{}, BS_HATCHED, hatch, color, nullptr, false);
}

BrushHandle CanvasBrush::CreatePattern(const std::shared_ptr<const CanvasBitmap>& bitmap)
{
    if (!bitmap || bitmap->Image().isNull())
        return nullptr;
    // QImage::copy() duplicates the pixels at once, where plain assignment would share them until
    // a write.
    auto copy = std::make_shared<const CanvasBitmap>(bitmap->Image().copy());
    return std::make_shared<const CanvasBrush>(Key{}, BS_PATTERN, 0, 0, std::move(copy), false);
}

BrushHandle CanvasBrush::StockNull()
{
    // The static handle keeps one reference, so the brush outlives the handles callers drop.
    static const BrushHandle brush = std::make_shared<const CanvasBrush>(Key{}, BS_NULL, 0, 0, nullptr, true);
    return brush;
}

BrushHandle CanvasBrush::StockBlack()
{
    static const BrushHandle brush = std::make_shared<const CanvasBrush>(Key{}, BS_SOLID, 0, 0x000000, nullptr, true);
    return brush;
}

BrushHandle CanvasBrush::StockWhite()
{
    static const BrushHandle brush = std::make_shared<const CanvasBrush>(Key{}, BS_SOLID, 0, 0xFFFFFF, nullptr, true);
    return brush;
}

bool CanvasBrush::HatchBit(int hatch, int x, int y)
{
    // The hatch repeats every 8 pixels from the device origin, so adjacent
    // shapes drawn with one hatch join seamlessly.
    int hx = x & 7;
    // The mask also works left of and above the origin: -1 gives 7, so the pattern runs on without
    // a break.
    int hy = y & 7;
    switch (hatch) {
    case HS_HORIZONTAL:
        return hy == 4;
    case HS_VERTICAL:
        return hx == 4;
    case HS_FDIAGONAL:
        // With y growing downwards, equal offsets step down to the right.
        return hx == hy;
    case HS_BDIAGONAL:
        // From (0, 7) to (7, 0) the line rises to the right.
        return hx + hy == 7;
    case HS_CROSS:
        return hx == 4 || hy == 4;
    case HS_DIAGCROSS:
        return hx == hy || hx + hy == 7;
    default:
        return false;
    }
}

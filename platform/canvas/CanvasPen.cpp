/*
 * Checks pen styles and widths, then keeps style, end cap, join and type in one flag word that the
 * accessors mask apart. Both creating functions return null before building anything when the
 * input is refused. The stock pens are function-local statics, so repeated calls return the same
 * handle.
 */
#include "platform/canvas/CanvasPen.h"

#include "platform/canvas/CanvasConstants.h"

CanvasPen::CanvasPen(Key, uint32_t flags, int width, uint32_t color, bool stock)
    : FFlags(flags), FWidth(width < 1 ? 1 : width), FColor(color), FStock(stock)
{
}

bool CanvasPen::Geometric() const
{
    // The width test catches simple pens, which carry no geometric type bit: Create(PS_SOLID, 3,
    // color) is geometric, with width 1 it is not.
    return (FFlags & PS_TYPE_MASK) == PS_GEOMETRIC || FWidth > 1;
}

PenHandle CanvasPen::Create(uint32_t style, int width, uint32_t color)
{
    if (style > PS_INSIDEFRAME || width < 0)
        return nullptr;
    // PS_DASH with width 3 becomes PS_SOLID here, but with width 1 it stays dashed.
    if (width > 1 && style != PS_NULL && style != PS_INSIDEFRAME)
        style = PS_SOLID;
    return std::make_shared<const CanvasPen>(Key{}, style | PS_ENDCAP_ROUND | PS_JOIN_ROUND, width, color, false);
}

PenHandle CanvasPen::CreateExt(uint32_t flags, int width, uint32_t color)
{
    uint32_t style = flags & PS_STYLE_MASK;
    uint32_t cap = flags & PS_ENDCAP_MASK;
    uint32_t join = flags & PS_JOIN_MASK;
    uint32_t type = flags & PS_TYPE_MASK;
    if (style > PS_INSIDEFRAME || cap > PS_ENDCAP_FLAT || join > PS_JOIN_MITER ||
        (type != PS_COSMETIC && type != PS_GEOMETRIC) || (flags & ~(PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK)) != 0)
        return nullptr;
    // A geometric pen may pass 0, which the constructor raises to 1; a cosmetic pen may not.
    if (width < 0 || (type == PS_COSMETIC && width != 1))
        return nullptr;
    if (type == PS_COSMETIC && style == PS_INSIDEFRAME)
        return nullptr;
    return std::make_shared<const CanvasPen>(Key{}, flags, width, color, false);
}

PenHandle CanvasPen::StockNull()
{
    static const PenHandle pen = std::make_shared<const CanvasPen>(Key{}, PS_NULL, 1, 0, true);
    return pen;
}

PenHandle CanvasPen::StockBlack()
{
    static const PenHandle pen = std::make_shared<const CanvasPen>(Key{}, PS_SOLID, 1, 0x000000, true);
    return pen;
}

PenHandle CanvasPen::StockWhite()
{
    static const PenHandle pen = std::make_shared<const CanvasPen>(Key{}, PS_SOLID, 1, 0xFFFFFF, true);
    return pen;
}

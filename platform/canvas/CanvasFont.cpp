/*
 * Wraps a font description in a shared immutable object; the stock font is built on the first call
 * and later calls return that same handle.
 */
#include "platform/canvas/CanvasFont.h"

#include "platform/canvas/CanvasConstants.h"

FontHandle CanvasFont::Create(const LogFont& description)
{
    return std::make_shared<const CanvasFont>(Key{}, description, false);
}

FontHandle CanvasFont::StockSystem()
{
    static const FontHandle font = [] {
        LogFont f;
        f.Weight = FW_BOLD;
        f.CharSet = RUSSIAN_CHARSET;
        f.FaceName = "System";
        return std::make_shared<const CanvasFont>(Key{}, f, true);
    }();
    return font;
}

/*
 * Turns a label's layout into device settings (place, colours, font, alignment, background) and
 * writes the text with them.
 */
#include "mapmodel/layers/MapLabelText.h"

#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TMFont.h"
#include "mapmodel/tables/ControlLayout.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasFont.h"
#include "platform/core/Numbers.h"

void DrawMapLabelText(Canvas& dc, const std::string& text, const ControlLayout& layout, double x, double y,
                      double pixelsPerMM)
{
    // The offset is rounded to whole pixels first and then added to x, so labels with one layout
    // keep the same pixel distance from their points.
    int32_t tx = RoundClamped(x + RoundClamped(layout.X * pixelsPerMM));
    int32_t ty = RoundClamped(y + RoundClamped(layout.Y * pixelsPerMM));
    dc.SetTextColor(PaletteColor(uint32_t(layout.FontColor)));
    LogFont font;
    font.FaceName = layout.FontName;
    // Points become millimetres by 25.4 / 72: 10 points at 4 pixels per millimetre give -14. The
    // negative sign asks for a character height instead of a cell height.
    font.Height = RoundClamped(-layout.FontHeight * pixelsPerMM * 25.4 / 72);
    font.Weight = (layout.FontStyle & TMFont::STYLE_BOLD) ? 700 : 400;
    font.Italic = (layout.FontStyle & TMFont::STYLE_ITALIC) ? 255 : 0;
    font.Underline = (layout.FontStyle & TMFont::STYLE_UNDERLINE) ? 255 : 0;
    font.StrikeOut = (layout.FontStyle & TMFont::STYLE_STRIKEOUT) ? 255 : 0;
    font.CharSet = (layout.Flags & LAYOUT_CYRILLIC) ? 204 : 1;
    uint32_t align = layout.Alignment == 1 ? TA_RIGHT : (layout.Alignment == 2 ? TA_CENTER : TA_LEFT);
    int vertical = layout.Flags & 0xF0;
    align |= vertical == 0x10 ? TA_BASELINE : (vertical == 0x20 ? TA_BOTTOM : TA_TOP);
    dc.SetTextAlign(align);
    if (layout.Flags & LAYOUT_TRANSPARENT) {
        dc.SetBkMode(TRANSPARENT);
    } else {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(PaletteColor(uint32_t(layout.BackColor)));
    }
    FontHandle handle = CanvasFont::Create(font);
    // Null when the font could not be made; the text is then written in the device's current font
    // and nothing is put back.
    FontHandle previous = handle ? dc.SelectFont(handle) : nullptr;
    dc.TextOut(tx, ty, text);
    if (previous)
        dc.SelectFont(previous);
}

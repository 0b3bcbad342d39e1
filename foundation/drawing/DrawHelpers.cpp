/*
 * Helpers that set up a canvas and draw on it, plus the process-wide screen density. Drawing code
 * saves the selected objects or the text state, changes them through the functions here and
 * restores them afterwards; the setters themselves do not hand back what they replaced. A
 * TFontDesc becomes either a font selected into a canvas or a filled LogFont, and the two scale
 * its height differently. The stroke digits bypass fonts and are drawn with whatever pen is
 * selected.
 */
#include "foundation/drawing/DrawHelpers.h"

#include "foundation/drawing/Palette.h"
#include "foundation/drawing/TFontDesc.h"
#include "foundation/drawing/TMBrush.h"
#include "foundation/drawing/TMPen.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/core/CodePage.h"
#include "platform/core/Numbers.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <optional>
#include <vector>

namespace {
// Empty until the density is first read or set. If SetScreenPixelsPerInch comes first, the screen
// is not queried at all.
std::optional<double> gScreenPixelsPerInch;

double ScreenDensityAtStart()
{
    // Without a GUI application (tools, tests) the usual screen density.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return screen->logicalDotsPerInchY();
    return 96;
}

std::span<const TPoint> FirstPoints(std::span<const TPoint> points, int lastIndex)
{
    // Without this test an index of -2 would turn into a huge size_t, and the min below would then
    // return all the points instead of none.
    if (lastIndex < 0)
        return {};
    // Widening before the + 1 avoids int overflow. With 10 points, index 3 gives 4 points and
    // index 20 gives all 10.
    return points.first(std::min(points.size(), size_t(lastIndex) + 1));
}
} // namespace

double ScreenPixelsPerInch()
{
    // The fallback of 96 is kept as well, so a GUI application created after the first call does
    // not change the answer.
    if (!gScreenPixelsPerInch)
        gScreenPixelsPerInch = ScreenDensityAtStart();
    return *gScreenPixelsPerInch;
}

void SetScreenPixelsPerInch(double value)
{
    gScreenPixelsPerInch = value;
}

void SelectNullObjects(Canvas& dc, TSavedGdiObjects& saved)
{
    // The handles returned by the Select calls are the only record of the earlier tools; pass the
    // same struct to RestoreGdiObjects when done.
    saved.Pen = dc.SelectPen(CanvasPen::StockNull());
    saved.Brush = dc.SelectBrush(CanvasBrush::StockNull());
    saved.Font = dc.SelectFont(CanvasFont::StockSystem());
}

void RestoreGdiObjects(Canvas& dc, const TSavedGdiObjects& saved)
{
    if (saved.Pen)
        dc.SelectPen(saved.Pen);
    if (saved.Brush)
        dc.SelectBrush(saved.Brush);
    if (saved.Font)
        dc.SelectFont(saved.Font);
}

void SaveTextState(Canvas& canvas, TSavedTextState& saved)
{
    saved.TextColor = canvas.TextColor();
    saved.BkColor = canvas.BkColor();
    // The mode is reduced to a flag, so anything other than OPAQUE comes back as TRANSPARENT.
    saved.Opaque = canvas.BkMode() == OPAQUE;
    saved.TextAlign = canvas.TextAlign();
}

void RestoreTextState(Canvas& canvas, const TSavedTextState& saved)
{
    canvas.SetTextColor(saved.TextColor);
    canvas.SetBkColor(saved.BkColor);
    canvas.SetBkMode(saved.Opaque ? OPAQUE : TRANSPARENT);
    canvas.SetTextAlign(saved.TextAlign);
}

void SetTextAlignment(Canvas& dc, uint32_t flags)
{
    // Horizontal and vertical choices are built separately and then replace the canvas's whole
    // alignment. Flags 0x14 give centre with baseline; flags 6 give centre, because it is tested
    // before right.
    uint32_t align = TA_LEFT;
    if (flags & TEXT_ALIGN_CENTER)
        align = TA_CENTER;
    else if (flags & TEXT_ALIGN_RIGHT)
        align = TA_RIGHT;
    if (flags & TEXT_ALIGN_BASELINE)
        align |= TA_BASELINE;
    if (flags & TEXT_ALIGN_BOTTOM)
        align |= TA_BOTTOM;
    dc.SetTextAlign(align);
}

void GetTextSize(Canvas& dc, const std::string& text, TSize& size)
{
    size = TSize{};
    size = dc.GetTextExtent(text);
}

void TextOutAt(Canvas& dc, int x, int y, const std::string& text)
{
    dc.TextOut(x, y, text);
}

void DrawPolygon(Canvas& dc, std::span<const TPoint> points, int lastIndex)
{
    dc.Polygon(FirstPoints(points, lastIndex));
}

void DrawPolyline(Canvas& dc, std::span<const TPoint> points, int lastIndex)
{
    dc.Polyline(FirstPoints(points, lastIndex));
}

void SetCanvasFont(Canvas& canvas, const TFontDesc& desc)
{
    LogFont font;
    // The font is built in full before it is selected. The style bits are 1 bold, 2 italic, 4
    // underline and 8 strikeout, so 5 means bold and underlined. At 96 pixels per inch a
    // FontHeight of 10 gives 10 * 96 / 72 = 13.3, stored as -13; the negative sign marks a
    // character height rather than a cell height.
    font.FaceName = Utf8Left(desc.FontName, LogFont::FACE_SIZE - 1);
    // FontHeight is a point size here: a character height at the canvas's
    // density, as a canvas font of that size would get.
    font.Height = -RoundToInt(double(desc.FontHeight) * canvas.PixelsPerInchY() / 72);
    font.Weight = (desc.FontStyle & 1) ? FW_BOLD : FW_NORMAL;
    font.Italic = (desc.FontStyle & 2) ? 1 : 0;
    font.Underline = (desc.FontStyle & 4) ? 1 : 0;
    font.StrikeOut = (desc.FontStyle & 8) ? 1 : 0;
    font.CharSet = DEFAULT_CHARSET;
    // The previous font is dropped here, so a caller that needs it back must save it beforehand.
    canvas.SelectFont(CanvasFont::Create(font));
    SetDCTextColors(canvas, desc);
}

void SetDCTextColors(Canvas& dc, const TFontDesc& desc)
{
    dc.SetTextColor(PaletteColor(uint32_t(desc.ColorText)));
    if (desc.fTrans) {
        // The background colour is left as it was, since transparent text does not paint it.
        dc.SetBkMode(TRANSPARENT);
    } else {
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(PaletteColor(uint32_t(desc.ColorFon)));
    }
}

void FontDescToLogFont(LogFont& logFont, const TFontDesc& desc)
{
    // Clearing first keeps values from an earlier use out of the fields not set below.
    logFont = LogFont{};
    logFont.FaceName = Utf8Left(desc.FontName, LogFont::FACE_SIZE - 1);
    // Unlike in SetCanvasFont, the height is positive and independent of any canvas: the factor
    // turns millimetres into points, so 5 becomes 14.17 and is stored as 14.
    logFont.Height = RoundToInt(double(desc.FontHeight) * 72 / 25.4);
    logFont.Weight = (desc.FontStyle & 1) ? FW_BOLD : FW_NORMAL;
    logFont.Italic = (desc.FontStyle & 2) ? 1 : 0;
    logFont.Underline = (desc.FontStyle & 4) ? 1 : 0;
    logFont.StrikeOut = (desc.FontStyle & 8) ? 1 : 0;
    logFont.CharSet = RUSSIAN_CHARSET;
    logFont.Quality = PROOF_QUALITY;
}

namespace {
// One stroke of a digit: a move (M) or a line (L) to an offset from the
// cell origin, y up being negative.
struct Stroke {
    char Kind;
    int8_t Dx;
    int8_t Dy;
};

// Advance is the distance to the next cell origin, not the width of the strokes: most digits reach
// x offset 5 but advance 7, which leaves the gap.
struct StrokeGlyph {
    char Ch;
    int Advance;
    std::vector<Stroke> Strokes;
};

const StrokeGlyph* FindGlyph(char ch)
{
    // Built on the first call and kept for the life of the program, so the returned pointers stay
    // valid.
    static const StrokeGlyph glyphs[] = {
        {'0', 7, {{'M', 0, -2}, {'L', 0, -6}, {'L', 1, -8}, {'L', 4, -8}, {'L', 5, -6}, {'L', 5, -2}, {'L', 4, 0},
                  {'L', 1, 0}, {'L', 0, -2}}},
        {'1', 7, {{'M', 0, 0}, {'L', 5, 0}, {'M', 2, 0}, {'L', 2, -8}, {'L', 0, -5}}},
        {'2', 7, {{'M', 5, 0}, {'L', 0, 0}, {'L', 0, -2}, {'L', 5, -5}, {'L', 5, -6}, {'L', 4, -8}, {'L', 1, -8},
                  {'L', 0, -6}}},
        {'3', 7, {{'M', 0, -2}, {'L', 1, 0}, {'L', 4, 0}, {'L', 5, -2}, {'L', 5, -4}, {'M', 5, -5}, {'L', 5, -6},
                  {'L', 4, -8}, {'L', 1, -8}, {'L', 0, -6}, {'M', 4, -4}, {'L', 2, -4}}},
        {'4', 7, {{'M', 5, 0}, {'L', 5, -9}, {'M', 5, -3}, {'L', 0, -3}, {'L', 0, -9}}},
        {'5', 7, {{'M', 0, -2}, {'L', 1, 0}, {'L', 4, 0}, {'L', 5, -2}, {'L', 5, -4}, {'L', 4, -5}, {'L', 0, -5},
                  {'L', 0, -8}, {'L', 5, -8}}},
        {'6', 7, {{'M', 0, -1}, {'L', 1, 0}, {'L', 4, 0}, {'L', 5, -1}, {'L', 5, -3}, {'L', 4, -4}, {'L', 0, -4},
                  {'L', 0, -6}, {'L', 1, -8}, {'L', 4, -8}, {'L', 5, -7}, {'M', 0, -3}, {'L', 0, -1}}},
        {'7', 7, {{'M', 0, -6}, {'L', 0, -8}, {'L', 5, -8}, {'L', 3, 1}}},
        {'8', 7, {{'M', 0, -1}, {'L', 1, 0}, {'L', 4, 0}, {'L', 5, -1}, {'L', 5, -3}, {'L', 4, -4}, {'L', 1, -4},
                  {'L', 0, -5}, {'L', 0, -7}, {'L', 1, -8}, {'L', 4, -8}, {'L', 5, -7}, {'L', 5, -4}, {'M', 0, -3},
                  {'L', 0, -1}}},
        {'9', 7, {{'M', 0, -1}, {'L', 1, 0}, {'L', 4, 0}, {'L', 5, -2}, {'L', 5, -6}, {'L', 4, -8}, {'L', 1, -8},
                  {'L', 0, -5}, {'L', 1, -4}, {'L', 5, -4}}},
        {',', 4, {{'M', 1, 0}, {'L', 2, 0}}},
        {'.', 4, {{'M', 1, 0}, {'L', 2, 0}}},
        {'-', 6, {{'M', 0, -4}, {'L', 4, -4}}},
        {'/', 6, {{'M', 0, 0}, {'L', 4, -8}}},
    };
    for (const StrokeGlyph& glyph : glyphs)
        if (glyph.Ch == ch)
            return &glyph;
    return nullptr;
}
} // namespace

// Drawing the same text at the same place repeats exactly the same strokes, which erasing with a
// not-XOR pen relies on. For "1.5" at x = 100 the cells start at 100, 107 and 111.
void DrawStrokeDigits(Canvas& canvas, int x, int y, const std::string& text)
{
    // Any other character, including each byte of a multi-byte one, leaves
    // an empty cell.
    for (char ch : text) {
        const StrokeGlyph* glyph = FindGlyph(ch);
        if (!glyph) {
            // A two-byte UTF-8 letter therefore moves x by 10.
            x += 5;
            continue;
        }
        // The strokes run in table order, because a line starts where the previous stroke ended.
        for (const Stroke& s : glyph->Strokes) {
            if (s.Kind == 'M')
                canvas.MoveTo(x + s.Dx, y + s.Dy);
            else
                canvas.LineTo(x + s.Dx, y + s.Dy);
        }
        x += glyph->Advance;
    }
}

void SelectElementTools(Canvas& dc, TMPen* pen, TMBrush* brush)
{
    // A missing tool is replaced by a null one, otherwise the pen or brush left from an earlier
    // element would still draw.
    if (pen)
        pen->Select(dc);
    else
        dc.SelectPen(CanvasPen::StockNull());
    if (brush)
        brush->Select(dc);
    else
        dc.SelectBrush(CanvasBrush::StockNull());
}

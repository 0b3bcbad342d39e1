/*
 * Prints the map on one page or as a free sheet spread over several. Both entry points open a
 * Document, draw the map through DrawMapInto and then lay the frame or cut lines over it. Scope
 * guards hold the raster cache switch, the palette mode and the begun document, and undo them on
 * return as well as on an exception. For a free sheet, PlanFreeSheet supplies the pages and each
 * one becomes a document with its own title.
 */
#include "app/printing/MapPagePrint.h"

#include "app/printing/PrintLayout.h"
#include "foundation/drawing/Palette.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/core/Numbers.h"
#include "platform/printing/Printer.h"

#include <algorithm>
#include <exception>

namespace {

constexpr double MM_PER_INCH = 25.4;
const char* const TITLE_PREFIX = "Фрагмент карты ";

// The raster block cache is off while a page is drawn.
class RasterCacheOff {
public:
    explicit RasterCacheOff(bool after) : FAfter(after) { Switches().UseRasterCache = false; }
    ~RasterCacheOff() { Switches().UseRasterCache = FAfter; }
    RasterCacheOff(const RasterCacheOff&) = delete;
    RasterCacheOff& operator=(const RasterCacheOff&) = delete;

private:
    bool FAfter;
};

// A colour print draws the colours unmapped: the palette mode is off for
// the page and comes back as it was.
class PaletteModeOff {
public:
    // The mode is saved before the body can change it, so the destructor may restore it without
    // asking whether it was switched off.
    explicit PaletteModeOff(bool off) : FSaved(PaletteMode())
    {
        if (off)
            SetPaletteMode(0);
    }
    ~PaletteModeOff() { SetPaletteMode(FSaved); }
    PaletteModeOff(const PaletteModeOff&) = delete;
    PaletteModeOff& operator=(const PaletteModeOff&) = delete;

private:
    uint8_t FSaved;
};

// A begun document is ended on every way out. An error of the end itself
// is raised only when nothing else is on its way.
class Document {
public:
    // A false result leaves nothing to end, and the destructor then does nothing. If BeginDoc
    // throws, the object was never completed and its destructor does not run.
    explicit Document(Printer& printer) : FPrinter(printer) { FBegun = FPrinter.BeginDoc(); }
    // Destructors are noexcept by default; without this an error from EndDoc would terminate the
    // program instead of reaching the caller.
    ~Document() noexcept(false)
    {
        if (!FBegun)
            return;
        // A count above the one taken at construction means an exception is unwinding through this
        // scope. A second one escaping now would terminate the program, so an EndDoc error is
        // swallowed in favour of the first.
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FPrinter.EndDoc();
            } catch (...) {
            }
            return;
        }
        FPrinter.EndDoc();
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    bool Begun() const { return FBegun; }

private:
    Printer& FPrinter;
    bool FBegun = false;
    // Compared as a count, not as a yes or no, so a document opened while some earlier exception
    // is being handled still reports its own errors.
    int FUncaught = std::uncaught_exceptions();
};

uint8_t DrawFlags(const MapPrintSettings& s, const PagePrintContext& context)
{
    // The sum works as a union of bits on condition that the base leaves the two lowest bits
    // clear, as in 8 + 3 = 11.
    uint8_t flags = static_cast<uint8_t>(context.DrawFlagsBase + PRINT_DRAW_FLAGS);
    if (s.HasOption(poColor))
        flags |= DRAW_COLOR_PRINT;
    return flags;
}

// Draws `frame` of the map into `rect` of the page, clipped to it.
void DrawMapInto(Canvas& canvas, TMap& map, const MapPrintSettings& s, const PagePrintContext& context,
                 const TRectDouble& frame, const TRect& rect)
{
    // IntersectClipRect can only shrink the current region, so any earlier clip is dropped first.
    canvas.SelectClipRgn(nullptr);
    canvas.IntersectClipRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (context.Palette)
        canvas.SelectPalette(context.Palette);
    {
        const RasterCacheOff cache(context.RasterCacheAfter);
        const PaletteModeOff paletteMode(s.HasOption(poColor));
        // An empty rectangle skips the drawing, but the palette and the clip below are still
        // reset.
        if (rect.Width() > 0 && rect.Height() > 0) {
            TMapDrawParams params{.DC = &canvas,
                                  .Frame = frame,
                                  .x1 = rect.Left,
                                  .y1 = rect.Top,
                                  .x2 = rect.Right,
                                  .y2 = rect.Bottom,
                                  .ViewScale = s.Scale,
                                  .PixelsPerInchX = s.DpiX,
                                  .PixelsPerInchY = s.DpiY,
                                  .DrawFlags = DrawFlags(s, context),
                                  .Pass = -1};
            map.Draw(params);
        }
    }
    canvas.SelectPalette(nullptr);
    // Callers draw lines along the rectangle's edges next, and a wide line lies partly outside; a
    // clip left in place would cut it.
    canvas.SelectClipRgn(nullptr);
}

void Line(Canvas& canvas, const PenHandle& pen, int x1, int y1, int x2, int y2)
{
    const PenHandle old = canvas.SelectPen(pen);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    if (old)
        canvas.SelectPen(old);
}

} // namespace

std::string PrintTitle(const TMap& map)
{
    return TITLE_PREFIX + map.Name();
}

bool PrintOnePage(Printer& printer, TMap& map, const MapPrintSettings& s, const PagePrintContext& context)
{
    // Ends the document when the function returns, after the frame is drawn; an EndDoc error then
    // reaches the caller in place of the result.
    Document document(printer);
    if (!document.Begun())
        return false;
    Canvas& canvas = printer.DocCanvas();
    DrawMapInto(canvas, map, s, context, s.MapFrame, s.MapRect);
    if (s.fViewRamk) {
        const TRect& r = s.MapRect;
        // Vertical lines have their thickness along X and so use DpiX; the horizontal ones below
        // use DpiY. At 300 dpi a width of 0.5 mm is 5.9, rounded to 6 pixels, and a width of 0
        // still gives one pixel.
        const PenHandle across = CanvasPen::Create(PS_SOLID, std::max(1, RoundClamped(s.DpiX * s.WidthRamk / MM_PER_INCH)), 0);
        Line(canvas, across, r.Left, r.Top, r.Left, r.Bottom);
        Line(canvas, across, r.Right, r.Top, r.Right, r.Bottom);
        const PenHandle down = CanvasPen::Create(PS_SOLID, std::max(1, RoundClamped(s.DpiY * s.WidthRamk / MM_PER_INCH)), 0);
        Line(canvas, down, r.Left, r.Top, r.Right, r.Top);
        Line(canvas, down, r.Left, r.Bottom, r.Right, r.Bottom);
    }
    return true;
}

int PrintFreeSheetPages(Printer& printer, TMap& map, const MapPrintSettings& s, double centerX, double centerY,
                        const PagePrintContext& context)
{
    std::string chosen;
    if (printer.WritesFile()) {
        // Asked once, before any page is begun; the names of all pages are derived from this
        // answer.
        const auto file = printer.AskOutputFile();
        if (!file || file->empty())
            return 0;
        chosen = *file;
    }
    const FreeSheetPlan plan = PlanFreeSheet(s, centerX, centerY);
    // Each page title is built from this copy, so the numbers of one page do not pile up in the
    // title of the next.
    const std::string title = printer.Title;
    const PenHandle outer =
        CanvasPen::Create(PS_SOLID, std::max(1, RoundClamped(s.WidthRamk * s.DpiY / MM_PER_INCH)), 0);
    const PenHandle cut = CanvasPen::Create(PS_DOT, 1, 0);
    int printed = 0;
    for (const SheetPage& page : plan.Pages) {
        // The title gives column before row, whereas SheetPageFile takes row before column.
        printer.Title = title + " " + std::to_string(page.Column) + " " + std::to_string(page.Row);
        if (!chosen.empty())
            printer.SetOutputFile(SheetPageFile(chosen, page.Row, page.Column));
        {
            // The enclosing block ends this document before the page is counted and the next one
            // is begun.
            Document document(printer);
            // Stops the remaining pages; those already printed stay in the returned count.
            if (!document.Begun())
                break;
            Canvas& canvas = printer.DocCanvas();
            DrawMapInto(canvas, map, s, context, page.Strip, page.Device);
            // The sheet's outer edges carry the frame (only when it is
            // printed); edges between pages are dotted cut lines.
            const TRect& d = page.Device;
            // On a sheet two pages wide and one high, the left page gets a dotted line on its
            // right edge, and its other three edges are drawn only if the frame is wanted.
            auto edge = [&](bool outerEdge, int x1, int y1, int x2, int y2) {
                if (outerEdge && !s.fViewRamk)
                    return;
                Line(canvas, outerEdge ? outer : cut, x1, y1, x2, y2);
            };
            edge(page.OuterTop, d.Left, d.Top, d.Right, d.Top);
            edge(page.OuterBottom, d.Left, d.Bottom, d.Right, d.Bottom);
            edge(page.OuterLeft, d.Left, d.Top, d.Left, d.Bottom);
            edge(page.OuterRight, d.Right, d.Top, d.Right, d.Bottom);
        }
        ++printed;
    }
    printer.Title = title;
    return printed;
}

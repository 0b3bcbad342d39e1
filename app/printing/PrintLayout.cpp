/*
 * Turns printer metrics, margins and a print scale into rectangles: preview pixels, printer pixels
 * and the map coordinates shown in them. The functions share the MapPrintSettings record.
 * QueryPrinterMetrics must fill it first, because later steps divide by its densities and use the
 * strips it derives. PrintRefusal then tests the record before ComputeMapFrame writes a one-page
 * frame into it or PlanFreeSheet returns a cut sheet. Map X grows up the page and Y to the right,
 * so page width gives Y and page height gives X.
 */
#include "app/printing/PrintLayout.h"

#include "platform/core/Numbers.h"
#include "platform/printing/Printer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MM_PER_INCH = 25.4;

int Round(double v)
{
    return RoundClamped(v);
}

TRect RectOfSize(int left, int top, int width, int height)
{
    return TRect{left, top, left + width, top + height};
}

// One column (or row) of a free sheet: device span and map span.
struct Span {
    int From = 0;
    int To = 0;
    double MapFrom = 0;
    double MapTo = 0;
};

// Lays the spans of one direction until the map reaches `mapEnd`. Counting
// whole printable sizes instead would fall short: the first page loses the
// margin and every later one 4 pixels, so a large remainder left the last
// page ending before the sheet's edge. A page whose strip would be empty is
// not laid. `dir` is +1 when map coordinates grow with the pixels (Y
// across), −1 when they fall (X down).
std::vector<Span> LaySpans(int firstFrom, int printable, double pixelsPerMm, double scale,
                           double mapStart, double mapEnd, int dir)
{
    std::vector<Span> spans;
    // At 10 pixels per mm and scale 10000 one pixel is 1 map unit.
    const double mapPerPixel = scale / (pixelsPerMm * 1000);
    double at = mapStart;
    // Room for every sheet of up to a few metres of paper; a guard only.
    constexpr int MAX_SPANS = 10000;
    // With one map unit per pixel, printable 100, firstFrom 10 and 200 units to cover, the spans
    // are 10 to 99, 2 to 98 and 2 to 17, holding 89, 96 and 15 units. The last would have reached
    // 281, so 81 pixels come off its end.
    for (int k = 1; k <= MAX_SPANS; ++k) {
        const double left = std::abs(mapEnd - at) / mapPerPixel; // pixels still to lay
        // The first span is laid without this test, so the result is not empty; after it a
        // remainder under half a pixel counts as reached.
        if (k > 1 && left < 0.5)
            break;
        Span span;
        span.From = k == 1 ? firstFrom : 2;
        span.To = k == 1 ? printable - 1 : printable - 2;
        span.MapFrom = at;
        double to = at + dir * (span.To - span.From) * mapPerPixel;
        if ((dir > 0 && to > mapEnd) || (dir < 0 && to < mapEnd)) {
            span.To -= Round(std::abs(to - mapEnd) / mapPerPixel);
            span.To = std::max(span.To, span.From);
            to = mapEnd;
        }
        span.MapTo = to;
        spans.push_back(span);
        at = to;
    }
    return spans;
}

} // namespace

// The strips are recomputed from the physical size, so a second call changes nothing. At 254 dpi
// 10 mm is 100 pixels: a strip of 30 becomes 100 and the printable width loses 70. Offset,
// printable size and strip still add up to the physical size.
void ApplyTenMmRule(MapPrintSettings& s)
{
    s.RightGap = s.PhysicalWidth - s.OffsetX - s.PrintableWidth;
    if (s.RightGap / static_cast<double>(s.DpiX) * MM_PER_INCH < 10) {
        const int g = Round(s.DpiX / 2.54) - s.RightGap;
        s.RightGap += g;
        s.PrintableWidth -= g;
    }
    s.BottomGap = s.PhysicalHeight - s.OffsetY - s.PrintableHeight;
    if (s.BottomGap / static_cast<double>(s.DpiY) * MM_PER_INCH < 10) {
        const int g = Round(s.DpiY / 2.54) - s.BottomGap;
        s.BottomGap += g;
        s.PrintableHeight -= g;
    }
}

bool QueryPrinterMetrics(const Printer& printer, MapPrintSettings& s, int screenDpi)
{
    bool ok = true;
    try {
        const PrinterMetrics m = printer.Metrics();
        s.PhysicalWidth = m.PhysicalWidth;
        s.PhysicalHeight = m.PhysicalHeight;
        s.OffsetX = m.OffsetX;
        s.OffsetY = m.OffsetY;
        // DpiX is settled first, since DpiY falls back to it; both are divisors below.
        s.DpiX = m.DpiX < 1 ? 1200 : m.DpiX;
        s.DpiY = m.DpiY < 1 ? s.DpiX : m.DpiY;
        s.PrintableWidth = m.PageWidth;
        s.PrintableHeight = m.PageHeight;
    } catch (const EPrinter&) {
        ok = false;
        s.PhysicalWidth = 707;
        s.PhysicalHeight = 1000;
        s.OffsetX = 0;
        s.OffsetY = 0;
        s.DpiX = screenDpi < 1 ? 96 : screenDpi;
        s.DpiY = s.DpiX;
        s.PrintableWidth = 1000;
        s.PrintableHeight = 1000;
    }
    s.SizeX = s.PhysicalWidth / static_cast<double>(s.DpiX) * MM_PER_INCH;
    s.SizeY = s.PhysicalHeight / static_cast<double>(s.DpiY) * MM_PER_INCH;
    ApplyTenMmRule(s);
    s.PageOrient = printer.Orientation() == PrinterOrientation::Landscape ? 1 : 0;
    return ok;
}

PreviewLayout LayoutPreview(MapPrintSettings& s, double pixelsPerMm)
{
    double z = s.PreviewZoom;
    if (std::abs(z) < 1e-10)
        z = 1.0;
    const double k = pixelsPerMm * z;
    const bool freeSheet = s.HasOption(poFreePage);
    const double w = freeSheet ? s.SizeFX : s.SizeX;
    const double h = freeSheet ? s.SizeFY : s.SizeY;

    PreviewLayout p;
    const int pageWidth = Round(w * k);
    const int pageHeight = Round(h * k);
    p.ImageWidth = pageWidth + 15;
    p.ImageHeight = pageHeight + 15;
    // Of the 15 spare pixels an upright paper gets about half on the left and 3 on top, other
    // papers the reverse. The paper's shape decides, even for a free sheet.
    if (s.SizeX < s.SizeY)
        p.Page = RectOfSize((p.ImageWidth - pageWidth) / 2, 3, pageWidth, pageHeight);
    else
        p.Page = RectOfSize(3, (p.ImageHeight - pageHeight) / 2, pageWidth, pageHeight);

    const double dpiX = s.DpiX, dpiY = s.DpiY;
    p.Printable = RectOfSize(p.Page.Left + Round(s.OffsetX / dpiX * MM_PER_INCH * k),
                             p.Page.Top + Round(s.OffsetY / dpiY * MM_PER_INCH * k),
                             Round(s.PrintableWidth / dpiX * MM_PER_INCH * k),
                             Round(s.PrintableHeight / dpiY * MM_PER_INCH * k));
    p.MapArea = RectOfSize(p.Page.Left + Round(s.Left * k), p.Page.Top + Round(s.Top * k),
                           Round((w - s.Left - s.Right) * k), Round((h - s.Top - s.Bottom) * k));

    if (freeSheet && s.PrintableWidth > 0 && s.PrintableHeight > 0) {
        const double pw = s.PrintableWidth * MM_PER_INCH / dpiX;
        const double ph = s.PrintableHeight * MM_PER_INCH / dpiY;
        // Each margin counts only beyond the unprintable strip. For a 500 mm sheet with 10 mm
        // margins, strips of 5 mm left and 10 mm right and 195 mm printable, (500 - 5 - 0) / 195
        // is cut to 2, plus 1 gives 3. PlanFreeSheet does not read these counts.
        s.SheetsAcross = TruncToInt((s.SizeFX - (s.Left - s.OffsetX * MM_PER_INCH / dpiX) -
                                     (s.Right - s.RightGap * MM_PER_INCH / dpiX)) / pw) + 1;
        s.SheetsDown = TruncToInt((s.SizeFY - (s.Top - s.OffsetY * MM_PER_INCH / dpiY) -
                                   (s.Bottom - s.BottomGap * MM_PER_INCH / dpiY)) / ph) + 1;
    }
    return p;
}

// One page gives the printable width plus both strips, the whole paper; each further page adds the
// printable width less the strips. With 195 and 15 mm, 1, 2 and 3 pages give 210, 390 and 570.
double SheetWidthForPages(const MapPrintSettings& s, int pages)
{
    const double p = s.PrintableWidth * MM_PER_INCH / s.DpiX;
    const double n = (s.OffsetX + s.RightGap) * MM_PER_INCH / s.DpiX;
    return pages * p - (pages - 1) * n + n;
}

double SheetHeightForPages(const MapPrintSettings& s, int pages)
{
    const double p = s.PrintableHeight * MM_PER_INCH / s.DpiY;
    const double n = (s.OffsetY + s.BottomGap) * MM_PER_INCH / s.DpiY;
    return pages * p - (pages - 1) * n + n;
}

bool StoreEntries(MapPrintSettings& s, const PrintEntries& e)
{
    const double width = e.ByPages ? SheetWidthForPages(s, e.PagesAcross) : e.SheetWidth;
    const double height = e.ByPages ? SheetHeightForPages(s, e.PagesDown) : e.SheetHeight;
    bool sheetChanged = false;
    // A difference of up to 0.001 mm counts as the same size. The margins are stored in either
    // case and do not affect the result.
    if (std::abs(width - s.SizeFX) > 0.001) {
        s.SizeFX = width;
        sheetChanged = true;
    }
    if (std::abs(height - s.SizeFY) > 0.001) {
        s.SizeFY = height;
        sheetChanged = true;
    }
    s.Left = e.Left;
    s.Right = e.Right;
    s.Top = e.Top;
    s.Bottom = e.Bottom;
    return sheetChanged;
}

std::optional<std::string> PrintRefusal(const MapPrintSettings& s)
{
    // Negated so that a NaN scale is refused too.
    if (!(s.Scale >= 1))
        return std::string("Масштаб печати должен быть не меньше 1:1");
    // LaySpans gives later pages the pixels from 2 to printable - 2; at 4 or fewer such a page
    // holds nothing and the laying would not advance.
    if (s.DpiX < 1 || s.DpiY < 1 || s.PrintableWidth <= 4 || s.PrintableHeight <= 4)
        return std::string("Принтер не сообщил размер области печати");
    // These are the four edges ComputeMapFrame stores; both places must change together, or an
    // empty frame could pass.
    const int left = Round(s.DpiX * s.Left / MM_PER_INCH) - s.OffsetX;
    const int top = Round(s.DpiY * s.Top / MM_PER_INCH) - s.OffsetY;
    const int right = s.PrintableWidth + s.RightGap - Round(s.DpiX * s.Right / MM_PER_INCH);
    const int bottom = s.PrintableHeight + s.BottomGap - Round(s.DpiY * s.Bottom / MM_PER_INCH);
    if (right - left <= 0 || bottom - top <= 0)
        return std::string("Поля не оставляют места для карты");
    if (s.HasOption(poFreePage) && (s.SizeFX - s.Left - s.Right <= 0 || s.SizeFY - s.Top - s.Bottom <= 0))
        return std::string("Поля не оставляют места для карты");
    return std::nullopt;
}

void ComputeMapFrame(MapPrintSettings& s, double centerX, double centerY)
{
    // Page coordinates start at the corner of the printable area, so the offset is taken off the
    // margin, and PrintableWidth + RightGap is the paper's right edge. A margin smaller than the
    // offset gives a negative edge.
    s.MapRect.Left = Round(s.DpiX * s.Left / MM_PER_INCH) - s.OffsetX;
    s.MapRect.Top = Round(s.DpiY * s.Top / MM_PER_INCH) - s.OffsetY;
    s.MapRect.Right = s.PrintableWidth + s.RightGap - Round(s.DpiX * s.Right / MM_PER_INCH);
    s.MapRect.Bottom = s.PrintableHeight + s.BottomGap - Round(s.DpiY * s.Bottom / MM_PER_INCH);
    // Half the extent: 2000 is 1000 mm per map unit times 2. At 254 dpi, 1900 pixels at scale
    // 10000 give 950 on each side of the centre.
    const double dY = s.MapRect.Width() * s.Scale * MM_PER_INCH / (s.DpiX * 2000.0);
    const double dX = s.MapRect.Height() * s.Scale * MM_PER_INCH / (s.DpiY * 2000.0);
    s.MapFrame = TRectDouble{centerX + dX, centerX - dX, centerY + dY, centerY - dY};
}

FreeSheetPlan PlanFreeSheet(const MapPrintSettings& s, double centerX, double centerY)
{
    const double mX = s.DpiX / MM_PER_INCH;
    const double mY = s.DpiY / MM_PER_INCH;
    // Sizes and margins are rounded to printer pixels before the frame is computed, so that the
    // frame covers whole pixels.
    const int W = Round(s.SizeFX * mX);
    const int H = Round(s.SizeFY * mY);
    const int L = Round(s.Left * mX);
    const int R = Round(s.Right * mX);
    const int T = Round(s.Top * mY);
    const int B = Round(s.Bottom * mY);
    const double dY = (W - L - R) * s.Scale / (mX * 2000);
    const double dX = (H - T - B) * s.Scale / (mY * 2000);

    FreeSheetPlan plan;
    plan.Frame = TRectDouble{centerX + dX, centerX - dX, centerY + dY, centerY - dY};
    const auto columns = LaySpans(L, s.PrintableWidth, mX,
                                  s.Scale, plan.Frame.LeftY, plan.Frame.RightY, +1);
    const auto rows = LaySpans(T, s.PrintableHeight, mY,
                               s.Scale, plan.Frame.TopX, plan.Frame.BottomX, -1);
    plan.Columns = static_cast<int>(columns.size());
    plan.Rows = static_cast<int>(rows.size());
    for (int i = 0; i < plan.Rows; ++i) {
        for (int j = 0; j < plan.Columns; ++j) {
            const Span& row = rows[static_cast<size_t>(i)];
            const Span& col = columns[static_cast<size_t>(j)];
            SheetPage page;
            page.Row = i + 1;
            page.Column = j + 1;
            page.Device = TRect{col.From, row.From, col.To, row.To};
            // The row supplies X (top, bottom) and the column Y (right, left), in the order
            // TRectDouble takes them.
            page.Strip = TRectDouble{row.MapFrom, row.MapTo, col.MapTo, col.MapFrom};
            page.OuterTop = i == 0;
            page.OuterBottom = i == plan.Rows - 1;
            page.OuterLeft = j == 0;
            page.OuterRight = j == plan.Columns - 1;
            plan.Pages.push_back(page);
        }
    }
    return plan;
}

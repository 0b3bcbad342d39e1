/*
 * Exports the map to BMP files in three stages. PrintToBitmaps sets the fragment size to the
 * sheet, runs the dialog and hands the settings on. LayoutBitmapFragments does the arithmetic and
 * touches no file. WriteBitmapFragments draws each planned fragment band by band through DrawBand
 * into a BmpWriter, then reopens the finished file through TMBitmap to enter the resolution. The
 * raster record and the UseRasterCache switch are program-wide state that outlives an export.
 */
#include "app/printing/PrintToBitmaps.h"

#include "app/printing/MapPrintSettings.h"
#include "app/printing/TMBitmap.h"
#include "app/printing/TSetBitmap.h"
#include "app/shell/ProgramGlobals.h"
#include "app/shell/TVorlanCfg.h"
#include "foundation/drawing/Palette.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/core/Numbers.h"
#include "platform/files/BmpFile.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Path.h"
#include "platform/files/ProgramFolder.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

RasterExportSettings& RastrParams()
{
    static RasterExportSettings settings;
    return settings;
}

int IndexToPixelFormat(int index)
{
    static constexpr int BITS[] = {1, 4, 8, 15, 16, 24, 32};
    return index >= 0 && index < 7 ? BITS[index] : 32;
}

namespace {

// Map pixels the strips of `count` fragments hold: the first starts at the
// margin, every later one 2 pixels in; all end 2 pixels before their edge.
int64_t StripCapacity(int fragment, int firstMargin, int count)
{
    // A margin wider than the first fragment counts as zero room instead of reducing the sum.
    // Fragment 100, margin 10 and count 3 give 88 + 2 * 96 = 280.
    return std::max(0, fragment - 2 - firstMargin) + int64_t(count - 1) * (fragment - 4);
}

// Fragments across (or down) the sheet: the sheet divided by the fragment,
// rounded up, and more while their map strips would stop short of the
// frame (the first strip loses the margin, each later one 4 pixels).
int FragmentCount(int sheet, int fragment, int firstMargin, int farMargin)
{
    // Sheet 300, fragment 100 and no margins: rounding up gives 3, which hold only 290 pixels, so
    // the loop below adds a fourth. A fragment as large as the sheet falls at most 2 short and
    // stays single. The fragment must exceed 4 pixels or the loop might not end;
    // LayoutBitmapFragments checks that first.
    int count = int((int64_t(sheet) + fragment - 1) / fragment);
    count = std::max(count, 1);
    const int64_t map = int64_t(sheet) - firstMargin - farMargin;
    // A shortfall of up to 2 pixels stays: a whole fragment for it would
    // hold nothing but white.
    while (map - StripCapacity(fragment, firstMargin, count) > 2)
        ++count;
    return count;
}

// Keeps the raster cache off for a scope, also when drawing throws. The destructor sets the value
// given to the constructor, not the one found there. Copying is barred because a copy's destructor
// would set the switch too early.
class RasterCacheScope {
public:
    explicit RasterCacheScope(bool after) : FAfter(after) { Switches().UseRasterCache = false; }
    ~RasterCacheScope() { Switches().UseRasterCache = FAfter; }
    RasterCacheScope(const RasterCacheScope&) = delete;
    RasterCacheScope& operator=(const RasterCacheScope&) = delete;

private:
    bool FAfter;
};

void DrawEdge(Canvas& canvas, int x1, int y1, int x2, int y2, bool outer, const MapPrintSettings& print, double d)
{
    if (outer && !print.fViewRamk)
        return;
    // WidthRamk times pixels per mm, but at least 1: a width of 0.3 at 7.874 pixels per mm is
    // 2.36, so 2 pixels.
    PenHandle pen = outer ? CanvasPen::Create(PS_SOLID, std::max(1, RoundToInt(print.WidthRamk * d)), 0)
                          : CanvasPen::Create(PS_DOT, 1, 0);
    PenHandle old = canvas.SelectPen(pen);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    canvas.SelectPen(old);
}

// One band of a fragment: rows y0 ... y0 + band.height() − 1.
void DrawBand(QImage& band, int y0, TMap& map, const MapPrintSettings& print, const BitmapLayout& layout,
              const BitmapFragment& fragment, const RasterExportSettings& raster, uint8_t drawFlags,
              const PaletteHandle& palette)
{
    // One image serves band after band; without the fill the previous band would show through.
    band.fill(Qt::white);
    QPainter painter(&band);
    {
        // The band's canvas keeps the fragment's coordinates.
        QtCanvas canvas(painter, QPoint(0, y0));
        const TRect& a = fragment.Area;
        if (fragment.HasMap) {
            PaletteHandle oldPalette = canvas.SelectPalette(palette);
            canvas.IntersectClipRect(a.Left, a.Top, a.Right, a.Bottom);
            TMapDrawParams params;
            params.DC = &canvas;
            params.Frame = fragment.Strip;
            params.x1 = a.Left;
            params.y1 = a.Top;
            params.x2 = a.Right;
            params.y2 = a.Bottom;
            params.ViewScale = print.Scale;
            params.PixelsPerInchX = raster.RastrDpi;
            params.PixelsPerInchY = raster.RastrDpi;
            params.DrawFlags = drawFlags;
            params.Pass = -1;
            map.Draw(params);
            // The edges run along the border of the clip area, so the clip is lifted before they
            // are drawn.
            canvas.SelectClipRgn(nullptr);
            canvas.SelectPalette(oldPalette);
        }
        // The edges as one closed loop, so every corner pixel is drawn.
        const double d = layout.PixelsPerMm;
        DrawEdge(canvas, a.Left, a.Top, a.Right, a.Top, fragment.OuterTop, print, d);
        DrawEdge(canvas, a.Right, a.Top, a.Right, a.Bottom, fragment.OuterRight, print, d);
        DrawEdge(canvas, a.Right, a.Bottom, a.Left, a.Bottom, fragment.OuterBottom, print, d);
        DrawEdge(canvas, a.Left, a.Bottom, a.Left, a.Top, fragment.OuterLeft, print, d);
    }
    // The inner block has already destroyed the canvas that uses this painter; ending it completes
    // the band before WriteRows reads it.
    painter.end();
}

} // namespace

// Converts the sizes to pixels, settles the fragment size and the counts, then walks the frame
// from its top left corner, handing each fragment the next piece. The snap to the sheet size has
// to come before the size checks and the counts, which use its result.
BitmapLayout LayoutBitmapFragments(const MapPrintSettings& print, const RasterExportSettings& raster,
                                   double centreX, double centreY)
{
    if (raster.RastrDpi <= 0)
        throw ERangeError("Неверное разрешение растра: " + std::to_string(raster.RastrDpi));
    if (!(print.Scale > 0))
        throw ERangeError("Неверный масштаб печати");
    BitmapLayout l;
    const double d = raster.RastrDpi / 25.4;
    l.PixelsPerMm = d;
    const bool free = print.HasOption(poFreePage);
    const double sheetWidth = free ? print.SizeFX : print.SizeX;
    const double sheetHeight = free ? print.SizeFY : print.SizeY;
    l.FragmentWidth = RoundToInt(raster.RastrWidth * d);
    l.FragmentHeight = RoundToInt(raster.RastrHeight * d);
    l.SheetWidth = RoundToInt(sheetWidth * d);
    l.SheetHeight = RoundToInt(sheetHeight * d);
    l.MarginLeft = RoundToInt(print.Left * d);
    l.MarginRight = RoundToInt(print.Right * d);
    l.MarginTop = RoundToInt(print.Top * d);
    l.MarginBottom = RoundToInt(print.Bottom * d);
    const int W = l.SheetWidth;
    const int H = l.SheetHeight;
    // Half the extent in map units. Margins wider than the sheet make it negative, and anyMap then
    // leaves all fragments without a map.
    const double dY = double(W - l.MarginLeft - l.MarginRight) * print.Scale / (d * 2000);
    const double dX = double(H - l.MarginTop - l.MarginBottom) * print.Scale / (d * 2000);
    l.Frame = TRectDouble{centreX + dX, centreX - dX, centreY + dY, centreY - dY};

    // Without this, a sheet of 1654 pixels and a fragment of 1651 would need a second column for 3
    // pixels.
    if (std::abs(W - l.FragmentWidth) < 5)
        l.FragmentWidth = W;
    if (std::abs(H - l.FragmentHeight) < 5)
        l.FragmentHeight = H;
    if (W <= 0 || H <= 0)
        throw ERangeError("Неверный размер листа");
    // Each later fragment holds 4 pixels less than its size: with 4 or fewer
    // the map would never be laid out.
    if (l.FragmentWidth <= 4 || l.FragmentHeight <= 4)
        throw ERangeError("Размер фрагмента слишком мал: " + std::to_string(l.FragmentWidth) + " x " +
                          std::to_string(l.FragmentHeight) + " точек");
    const int fw = l.FragmentWidth;
    const int fh = l.FragmentHeight;
    l.Columns = FragmentCount(W, fw, l.MarginLeft, l.MarginRight);
    l.Rows = FragmentCount(H, fh, l.MarginTop, l.MarginBottom);

    const double k = print.Scale / (d * 1000); // map units per pixel
    const bool anyMap = dX > 0 && dY > 0;
    double rowTopX = l.Frame.TopX;
    for (int i = 1; i <= l.Rows; ++i) {
        const int top = i == 1 ? l.MarginTop : 2;
        int bottom = fh - 2;
        // In rows of 100 pixels with a top margin of 10, the first two take 88 and 96 pixels of a
        // 230-pixel frame. The third would overshoot by 50, so its bottom moves from 98 to 48 and
        // its strip ends exactly on the frame.
        double rowBottomX = rowTopX - std::max(0, bottom - top) * k;
        if (rowBottomX < l.Frame.BottomX) {
            bottom -= RoundToInt(d * (l.Frame.BottomX - rowBottomX) * 1000 / print.Scale);
            rowBottomX = l.Frame.BottomX;
        }
        double columnLeftY = l.Frame.LeftY;
        for (int j = 1; j <= l.Columns; ++j) {
            BitmapFragment f;
            f.Row = i;
            f.Column = j;
            const int left = j == 1 ? l.MarginLeft : 2;
            int right = fw - 2;
            double columnRightY = columnLeftY + std::max(0, right - left) * k;
            if (columnRightY > l.Frame.RightY) {
                right -= RoundToInt(d * (columnRightY - l.Frame.RightY) * 1000 / print.Scale);
                columnRightY = l.Frame.RightY;
            }
            f.Area = TRect{left, top, right, bottom};
            f.Strip = TRectDouble{rowTopX, rowBottomX, columnRightY, columnLeftY};
            // Pixels and map extent are tested separately, since rounding can leave an empty area
            // while a sliver of the strip remains.
            f.HasMap = anyMap && right > left && bottom > top && rowTopX > rowBottomX && columnRightY > columnLeftY;
            // A used-up strip keeps the full area for its edges.
            if (!f.HasMap)
                f.Area = TRect{left, top, std::max(left, fw - 2), std::max(top, fh - 2)};
            f.OuterTop = i == 1;
            f.OuterBottom = i == l.Rows;
            f.OuterLeft = j == 1;
            f.OuterRight = j == l.Columns;
            l.Fragments.push_back(f);
            // The next strip starts at exactly this value, so neighbouring fragments neither skip
            // nor repeat any map.
            columnLeftY = columnRightY;
        }
        rowTopX = rowBottomX;
    }
    return l;
}

std::string BitmapFragmentFileName(const RasterExportSettings& raster, int row, int column)
{
    const std::string name = raster.RastrFileName + "-" + std::to_string(row) + "-" + std::to_string(column) + ".bmp";
    if (raster.RastrFolder.empty())
        return IncludeTrailingSeparator(CurrentFolder()) + name;
    return IncludeTrailingSeparator(raster.RastrFolder) + name;
}

void WriteBitmapFragments(TMap& map, const MapPrintSettings& print, const RasterExportSettings& raster,
                          const BitmapLayout& layout, uint8_t drawFlagsBase, const std::string& paletteFile,
                          bool rasterCacheAfter, int bandRows)
{
    const int bits = IndexToPixelFormat(raster.RastrPixelFormat);
    // The flags are added, not ORed, so drawFlagsBase must come without these two or the sum would
    // change other bits.
    const uint8_t drawFlags = uint8_t(drawFlagsBase + DRAW_TO_PRINTER + DRAW_ALWAYS);
    const int32_t ppm = RoundToInt(raster.RastrDpi * 1000 / 25.4);
    // With zero rows the band loop would never advance.
    bandRows = std::max(1, bandRows);
    // An unreadable palette file stops the export before the first file.
    PaletteHandle palette = paletteFile.empty() ? ProgramPalette() : LoadPaletteFile(paletteFile);
    // Created after the first palette load, so a failure there leaves the switch as it was.
    RasterCacheScope cache(rasterCacheAfter);
    bool first = true;
    for (const BitmapFragment& fragment : layout.Fragments) {
        if (!first && !paletteFile.empty())
            palette = LoadPaletteFile(paletteFile);
        first = false;
        const std::string fileName = BitmapFragmentFileName(raster, fragment.Row, fragment.Column);
        {
            // The enclosing block ends the writer before TMBitmap opens the same file.
            BmpWriter writer(fileName, layout.FragmentWidth, layout.FragmentHeight, bits, palette.get());
            QImage band(layout.FragmentWidth, std::min(bandRows, layout.FragmentHeight), QImage::Format_RGB32);
            if (band.isNull())
                throw ERangeError("Недостаточно памяти для растра " + std::to_string(layout.FragmentWidth) + " x " +
                                  std::to_string(bandRows));
            // 5000 rows in bands of 2048 start at 0, 2048 and 4096; the last band has 904 rows and
            // gets an image of its own height.
            for (int y0 = 0; y0 < layout.FragmentHeight; y0 += bandRows) {
                const int rows = std::min(bandRows, layout.FragmentHeight - y0);
                if (rows != band.height())
                    band = QImage(layout.FragmentWidth, rows, QImage::Format_RGB32);
                DrawBand(band, y0, map, print, layout, fragment, raster, drawFlags, palette);
                writer.WriteRows(band, y0);
            }
            writer.Finish();
        }
        // The writer is not given the resolution, so it is entered here; at 200 dpi it is 7874
        // pixels per metre.
        TMBitmap header;
        header.LoadFromFile(fileName);
        header.SetPixelsPerMetre(ppm, ppm);
        header.SaveToFile(fileName);
    }
}

std::string ProgramPaletteFile()
{
    const ProgramGlobals& g = Globals();
    std::string name;
    if (g.Cfg && !g.Cfg->PaletteFile.empty())
        name = ResolveStoredPath(g.Cfg->PaletteFile, CurrentFolder());
    // The fallback is not tested for existence, so a missing map.pal shows up only when the
    // palette is loaded. The name is joined without a separator, so ProgramFolder has to end in
    // one.
    if (name.empty() || !FileExists(name))
        name = g.ProgramFolder + "map.pal";
    return name;
}

bool PrintToBitmaps(QWidget* parent, TMap& map, double centreX, double centreY, uint8_t drawFlagsBase)
{
    const MapPrintSettings& print = PrintSettings();
    RasterExportSettings& raster = RastrParams();
    const bool free = print.HasOption(poFreePage);
    // Set before the dialog is created, while the layout reads the record after it closes, so a
    // size changed there takes effect. Left unchanged, the whole sheet goes into one file. A
    // cancelled dialog leaves these sizes in the record.
    raster.RastrWidth = free ? print.SizeFX : print.SizeX;
    raster.RastrHeight = free ? print.SizeFY : print.SizeY;
    {
        TSetBitmap dialog(parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    const BitmapLayout layout = LayoutBitmapFragments(print, raster, centreX, centreY);
    // Read before WriteBitmapFragments switches the cache off; without a configuration the present
    // state is the one to return to.
    const bool cacheAfter = Globals().Cfg ? Globals().Cfg->RastrCache : Switches().UseRasterCache;
    WriteBitmapFragments(map, print, raster, layout, drawFlagsBase, ProgramPaletteFile(), cacheAfter);
    return true;
}

// A raster sheet of monochrome tiles keeps its ink and paper colours on
// every output: drawn as on screen, printed on the PDF printer (read back by
// pdftoppm) and exported into a bitmap file. The canvas colours monochrome
// tiles by the text and background colours on every target, so none of
// them turns the raster colour switch on.

#include "app/printing/MapPagePrint.h"
#include "app/printing/MapPrintSettings.h"
#include "app/printing/PrintLayout.h"
#include "app/printing/PrintToBitmaps.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/raster/TRastrLayer.h"
#include "platform/printing/QtPrinter.h"
#include "samples/RasterSheetGenerator.h"
#include "tests/app/printing/MapRender.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int CHECK_DPI = 150;
// One sheet of 250 × 250 m at 1:500, its north-west corner at (1250, 0).
constexpr double SHEET_TOP_X = 1250;
constexpr double SHEET_SIDE = 250;
constexpr double PRINT_SCALE = 500;

// Colours 0x00BBGGRR far from each other and from their inversions.
constexpr uint32_t BLUE_INK = 0x902010;
constexpr uint32_t YELLOW_PAPER = 0xB0F0FF;
constexpr uint32_t RED_INK = 0x1010D0;
constexpr uint32_t WHITE = 0xFFFFFF;

QRgb ToQRgb(uint32_t bgr)
{
    return qRgb(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF));
}

bool Near(QRgb p, QRgb q)
{
    constexpr int TOLERANCE = 40;
    return std::abs(qRed(p) - qRed(q)) <= TOLERANCE && std::abs(qGreen(p) - qGreen(q)) <= TOLERANCE &&
           std::abs(qBlue(p) - qBlue(q)) <= TOLERANCE;
}

// Shares of the area's pixels in the ink and in the paper colour (within a
// tolerance: the PDF is rasterised with smoothed edges).
struct ColourShares {
    double Ink = 0;
    double Paper = 0;
};

ColourShares Shares(const QImage& image, const QRect& area, uint32_t ink, uint32_t paper)
{
    int inkCount = 0, paperCount = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            ++all;
            inkCount += Near(p, ToQRgb(ink));
            paperCount += Near(p, ToQRgb(paper));
        }
    return {double(inkCount) / all, double(paperCount) / all};
}

// Share of the area's pixels where both pictures agree within the tolerance.
double Matching(const QImage& a, const QImage& b, const QRect& area)
{
    int equal = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            ++all;
            equal += Near(a.pixel(x, y), b.pixel(x, y));
        }
    return double(equal) / all;
}

QRect Inside(const TRect& r, double k)
{
    return QRect(QPoint(int(std::lround(r.Left * k)) + 3, int(std::lround(r.Top * k)) + 3),
                 QPoint(int(std::lround(r.Right * k)) - 4, int(std::lround(r.Bottom * k)) - 4));
}

struct SheetCase {
    const char* Name;
    bool Transparent;
    uint32_t Ink;
    uint32_t Paper; // what shows between the ink
};

class RasterSheetPrint : public ::testing::TestWithParam<SheetCase> {
protected:
    void SetUp() override
    {
        Switches().InvertRasterColors = false;
        RasterCatalogueOptions sheets;
        sheets.Folder = Dir.Path();
        sheets.RowCount = 1;
        sheets.ColCount = 1;
        sheets.TopX = SHEET_TOP_X;
        sheets.LeftY = 0;
        sheets.Scale = 500;
        sheets.TilePixels = 32;
        const SheetCase& c = GetParam();
        auto layer = std::make_unique<TRastrLayer>(&Map);
        layer->SetName("Планшеты");
        layer->SetFileName(WriteRasterCatalogue(sheets));
        layer->ImageColor = c.Ink;
        layer->BackColor = YELLOW_PAPER;
        layer->SetTransparent(c.Transparent);
        Map.SetName("Планшет");
        Map.Add(std::move(layer));
    }
    void TearDown() override { Switches() = Saved; }

    MapSwitches Saved = Switches();
    TempDir Dir;
    TMap Map;
    // Where four tiles of the sheet meet: their edges and hatches cross
    // there.
    static constexpr double CENTRE_X = SHEET_TOP_X - 100;
    static constexpr double CENTRE_Y = 150;
};

} // namespace

TEST_P(RasterSheetPrint, SameColoursOnScreenInThePdfAndInTheBitmap)
{
    const SheetCase& c = GetParam();

    // One page on the PDF printer, no frame, the map 50 mm square in the
    // middle of the page (the printer draws at 600 dpi: the map is kept
    // small so that the test stays fast). A plain print: a colour print asks
    // the raster sheets for negative output.
    QtPrinter printer;
    printer.SetPrinterIndex(int(printer.Printers().size()) - 1);
    MapPrintSettings s;
    ASSERT_TRUE(QueryPrinterMetrics(printer, s, 96));
    s.Scale = PRINT_SCALE;
    s.Left = s.Right = 80;
    s.Top = s.Bottom = 123.5;
    ASSERT_FALSE(PrintRefusal(s).has_value());
    ComputeMapFrame(s, CENTRE_X, CENTRE_Y);
    ASSERT_LT(s.MapFrame.TopX, SHEET_TOP_X) << "the page shows the sheet only";
    ASSERT_GT(s.MapFrame.BottomX, SHEET_TOP_X - SHEET_SIDE);
    ASSERT_GT(s.MapFrame.LeftY, 0);
    ASSERT_LT(s.MapFrame.RightY, SHEET_SIDE);
    const std::string pdf = Dir.File("sheet.pdf");
    printer.Title = PrintTitle(Map);
    printer.SetOutputFile(pdf);
    ASSERT_TRUE(PrintOnePage(printer, Map, s, PagePrintContext{}));
    EXPECT_FALSE(Switches().InvertRasterColors);

    std::string error;
    ASSERT_TRUE(RunProgram("pdftoppm", {"-r", std::to_string(CHECK_DPI), "-png", "-singlefile", pdf, Dir.File("page")},
                           error))
        << error;
    const QImage page = QImage(QString::fromStdString(Dir.File("page.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const double k = double(CHECK_DPI) / s.DpiX;
    const TRect pageArea{int(std::lround(s.MapRect.Left * k)), int(std::lround(s.MapRect.Top * k)),
                         int(std::lround(s.MapRect.Right * k)), int(std::lround(s.MapRect.Bottom * k))};
    const QImage screen = RenderMapArea(Map, page.size(), s.MapFrame, pageArea, PRINT_SCALE, CHECK_DPI);
    const QRect inside = Inside(s.MapRect, k);

    // The screen shows the layer's own colours: a good share of ink, the
    // rest paper.
    const ColourShares onScreen = Shares(screen, inside, c.Ink, c.Paper);
    EXPECT_GT(onScreen.Ink, 0.05);
    EXPECT_GT(onScreen.Paper, 0.5);
    EXPECT_NEAR(onScreen.Ink + onScreen.Paper, 1, 1e-9);

    // The PDF: the same colours in the same places, edges smoothed.
    const ColourShares inPdf = Shares(page, inside, c.Ink, c.Paper);
    EXPECT_NEAR(inPdf.Ink, onScreen.Ink, 0.02) << c.Name;
    EXPECT_NEAR(inPdf.Paper, onScreen.Paper, 0.02) << c.Name;
    EXPECT_GT(Matching(page, screen, inside), 0.96) << c.Name;

    // The bitmap export of the same print at the check density equals the
    // screen's drawing of its fragment.
    RasterExportSettings raster;
    raster.RastrDpi = CHECK_DPI;
    raster.RastrWidth = s.SizeX;
    raster.RastrHeight = s.SizeY;
    raster.RastrFolder = Dir.Path();
    const BitmapLayout layout = LayoutBitmapFragments(s, raster, CENTRE_X, CENTRE_Y);
    ASSERT_EQ(layout.Fragments.size(), 1u);
    WriteBitmapFragments(Map, s, raster, layout, 0, "", true);
    EXPECT_FALSE(Switches().InvertRasterColors);
    const QImage bitmap =
        QImage(QString::fromStdString(BitmapFragmentFileName(raster, 1, 1))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(bitmap.isNull());
    const BitmapFragment& f = layout.Fragments.front();
    const QImage fragmentOnScreen = RenderMapArea(Map, bitmap.size(), f.Strip, f.Area, PRINT_SCALE, CHECK_DPI);
    const QRect fragmentInside = Inside(f.Area, 1);
    int differing = 0;
    for (int y = fragmentInside.top(); y <= fragmentInside.bottom(); ++y)
        for (int x = fragmentInside.left(); x <= fragmentInside.right(); ++x)
            differing += bitmap.pixel(x, y) != fragmentOnScreen.pixel(x, y);
    EXPECT_EQ(differing, 0);
    const ColourShares inBitmap = Shares(bitmap, fragmentInside, c.Ink, c.Paper);
    EXPECT_NEAR(inBitmap.Ink, onScreen.Ink, 0.02);
    EXPECT_NEAR(inBitmap.Ink + inBitmap.Paper, 1, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Layers, RasterSheetPrint,
                         ::testing::Values(SheetCase{"solid", false, BLUE_INK, YELLOW_PAPER},
                                           // Ink only: the white page shows between.
                                           SheetCase{"transparent", true, RED_INK, WHITE}),
                         [](const auto& info) { return std::string(info.param.Name); });

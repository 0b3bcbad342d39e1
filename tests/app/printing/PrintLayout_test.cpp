/*
 * Checks the arithmetic that turns printer metrics into page layouts. A fake printer supplies
 * pixel counts, QueryPrinterMetrics turns them into a MapPrintSettings record, and the layout
 * functions are then run on that record or on one filled by hand. Expected values are mostly
 * written as pixel sums at 600 dpi, so a change in rounding shows up as a difference of one pixel.
 * Map coordinates have X growing up the page and Y growing to the right, while device rectangles
 * are measured from the top left.
 */
#include "app/printing/PrintLayout.h"
#include "platform/printing/FakePrinter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The right and bottom strips are not passed in. They follow as paper less offset less page, for
// example 4960 − 0 − 4676 = 284 pixels across.
PrinterMetrics Metrics(int pw, int ph, int offX, int offY, int pageW, int pageH, int dpiX, int dpiY)
{
    PrinterMetrics m;
    m.PhysicalWidth = pw;
    m.PhysicalHeight = ph;
    m.OffsetX = offX;
    m.OffsetY = offY;
    m.PageWidth = pageW;
    m.PageHeight = pageH;
    m.DpiX = dpiX;
    m.DpiY = dpiY;
    return m;
}

// The record as the dialog leaves it after querying the fake A4 printer.
MapPrintSettings QueriedA4(PrinterOrientation orientation = PrinterOrientation::Portrait)
{
    FakePrinter printer;
    printer.SetOrientation(orientation);
    MapPrintSettings s;
    // EXPECT, not ASSERT, because a function that returns a value cannot use ASSERT. A failed
    // query is recorded and the record is returned all the same.
    EXPECT_TRUE(QueryPrinterMetrics(printer, s, 96));
    return s;
}

} // namespace

TEST(QueryPrinterMetrics, TakesMetricsAndWidensTheRightAndBottomStripsToTenMm)
{
    struct Case {
        const char* name;
        PrinterMetrics metrics;
        int dpiX, dpiY, rightGap, bottomGap, printableW, printableH;
    };
    // Ten millimetres are round(10 × 600 / 25.4) = 236 pixels at 600 dpi and 472 at 1200. In the
    // first case the left strip of 94 pixels stays, so 4960 − 94 − 236 = 4630 remain printable. In
    // the last two the reported page covers the whole paper, and only the widened strip is taken
    // off: 4960 − 236 = 4724.
    const Case cases[] = {
        // 4 mm strips: the right and bottom ones become 10 mm, 6 mm less to print.
        {"4 mm strips", FakePrinter::A4At600(), 600, 600, 236, 236, 4630, 6686},
        // Strips of 12 mm stay as reported.
        {"wide strips", Metrics(4960, 7016, 0, 0, 4676, 6732, 600, 600), 600, 600, 284, 284, 4676, 6732},
        // A density of 0 across is 1200; 0 down takes the one across.
        {"no density", Metrics(9920, 14032, 0, 0, 9920, 14032, 0, 0), 1200, 1200, 472, 472, 9448, 13560},
        {"no density down", Metrics(4960, 7016, 0, 0, 4960, 7016, 600, 0), 600, 600, 236, 236, 4724, 6780},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer({"P"}, c.metrics);
        MapPrintSettings s;
        EXPECT_TRUE(QueryPrinterMetrics(printer, s, 96));
        EXPECT_EQ(s.DpiX, c.dpiX);
        EXPECT_EQ(s.DpiY, c.dpiY);
        EXPECT_EQ(s.RightGap, c.rightGap);
        EXPECT_EQ(s.BottomGap, c.bottomGap);
        EXPECT_EQ(s.PrintableWidth, c.printableW);
        EXPECT_EQ(s.PrintableHeight, c.printableH);
        // The size in millimetres uses the density settled on, not the reported one, which may be
        // 0: 9920 pixels at 1200 dpi are about 210 mm.
        EXPECT_NEAR(s.SizeX, c.metrics.PhysicalWidth * 25.4 / c.dpiX, 1e-9);
        EXPECT_EQ(s.PageOrient, 0);
    }
}

TEST(QueryPrinterMetrics, LandscapeSwapsThePaperAndSetsTheOrientation)
{
    const MapPrintSettings s = QueriedA4(PrinterOrientation::Landscape);
    EXPECT_EQ(s.PageOrient, 1);
    EXPECT_GT(s.SizeX, s.SizeY);
    // 7016 is the portrait height in pixels, so the pixel counts are swapped along with the
    // millimetre sizes.
    EXPECT_EQ(s.PhysicalWidth, 7016);
}

TEST(QueryPrinterMetrics, APrinterThatCannotReportGivesTheAssumedPage)
{
    FakePrinter printer;
    printer.FailMetrics = true;
    MapPrintSettings s;
    // A false result still leaves a usable record. The last argument serves as the density both
    // ways, and the right and bottom strips are again 10 mm.
    EXPECT_FALSE(QueryPrinterMetrics(printer, s, 96));
    EXPECT_EQ(s.DpiX, 96);
    EXPECT_EQ(s.DpiY, 96);
    // 707 − round(96 / 2.54) and 1000 − round(96 / 2.54).
    EXPECT_EQ(s.PrintableWidth, 707 - 38);
    EXPECT_EQ(s.PrintableHeight, 1000 - 38);
    EXPECT_EQ(s.RightGap, 38);
    EXPECT_NEAR(s.SizeX, 707 * 25.4 / 96, 1e-9);
}

TEST(ComputeMapFrame, MapRectIsTheAreaBetweenTheMarginsWhateverTheStrips)
{
    // The two printers differ only in their strips. MapRect is counted from the corner of the
    // printable area, so its left edge moves (236 − 94 = 142 against 236 − 0), while its size
    // stays 4488 × 6308.
    for (const PrinterMetrics& m : {FakePrinter::A4At600(), Metrics(4960, 7016, 0, 0, 4960, 7016, 600, 600)}) {
        FakePrinter printer({"P"}, m);
        MapPrintSettings s;
        QueryPrinterMetrics(printer, s, 96);
        s.Left = s.Right = 10;
        s.Top = s.Bottom = 15;
        s.Scale = 500;
        ComputeMapFrame(s, 1000, 2000);
        EXPECT_EQ(s.MapRect.Left, 236 - m.OffsetX);
        EXPECT_EQ(s.MapRect.Width(), 4960 - 2 * 236);
        EXPECT_EQ(s.MapRect.Height(), 7016 - 2 * 354);
        // 4488 px at 600 dpi = 190 mm of paper = 95 m at 1:500.
        EXPECT_NEAR(s.MapFrame.RightY - s.MapFrame.LeftY, 4488 * 500 * 25.4 / 600 / 1000, 1e-9);
        EXPECT_NEAR((s.MapFrame.RightY + s.MapFrame.LeftY) / 2, 2000, 1e-9);
        EXPECT_NEAR((s.MapFrame.TopX + s.MapFrame.BottomX) / 2, 1000, 1e-9);
        // The midpoint checks would also pass with top and bottom exchanged; this one fixes the
        // direction of X.
        EXPECT_GT(s.MapFrame.TopX, s.MapFrame.BottomX);
    }
}

TEST(PrintRefusal, RefusesWhatTheArithmeticCannotLayOut)
{
    struct Case {
        const char* name;
        void (*change)(MapPrintSettings&);
        bool refused;
    };
    // Margins of 105 + 105 mm use up the 210 mm width, and 200 + 150 mm exceed the height of 297.
    // Not-a-number needs its own case because every ordered comparison with it is false, so a bare
    // test for a scale below 1 would let it through.
    const Case cases[] = {
        {"usual page", [](MapPrintSettings&) {}, false},
        {"scale below 1", [](MapPrintSettings& s) { s.Scale = 0.5; }, true},
        {"scale not a number", [](MapPrintSettings& s) { s.Scale = std::nan(""); }, true},
        {"margins meet across", [](MapPrintSettings& s) { s.Left = s.Right = 105; }, true},
        {"margins cross down", [](MapPrintSettings& s) { s.Top = 200; s.Bottom = 150; }, true},
        {"no printable width", [](MapPrintSettings& s) { s.PrintableWidth = 0; }, true},
        {"free sheet without map", [](MapPrintSettings& s) { s.SetOption(poFreePage, true); s.SizeFX = 20; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapPrintSettings s = QueriedA4();
        // Set before the change is applied, since two of the cases replace the scale.
        s.Scale = 1000;
        c.change(s);
        EXPECT_EQ(PrintRefusal(s).has_value(), c.refused);
    }
}

TEST(LayoutPreview, PlacesPagePrintableAreaAndMapArea)
{
    // 10 printer pixels per mm and 1 screen pixel per mm make the figures
    // plain millimetres.
    MapPrintSettings s;
    s.DpiX = s.DpiY = 254;
    s.OffsetX = 40;
    s.OffsetY = 60;
    s.PrintableWidth = 2000;
    s.PrintableHeight = 2700;
    s.RightGap = 60;
    s.BottomGap = 210;
    s.SizeX = 210;
    s.SizeY = 297;
    s.PreviewZoom = 1;

    // The second argument is screen pixels per millimetre. The image is the page plus 15 pixels
    // each way, so the page starts at (225 − 210) / 2 = 7 across.
    PreviewLayout p = LayoutPreview(s, 1.0);
    EXPECT_EQ(p.ImageWidth, 225);
    EXPECT_EQ(p.ImageHeight, 312);
    EXPECT_EQ(p.Page, (TRect{7, 3, 217, 300})); // centred across, 3 from the top
    EXPECT_EQ(p.Printable, (TRect{11, 9, 211, 279}));
    // The margins are the record's defaults, 10 mm at the sides and 15 mm at top and bottom: 7 +
    // 10 = 17, 3 + 15 = 18, 217 − 10 = 207, 300 − 15 = 285.
    EXPECT_EQ(p.MapArea, (TRect{17, 18, 207, 285}));

    // Paper wider than tall: 3 from the left, centred down. A zoom of 0 is 1.
    std::swap(s.SizeX, s.SizeY);
    s.PreviewZoom = 0;
    p = LayoutPreview(s, 1.0);
    EXPECT_EQ(p.Page.Left, 3);
    EXPECT_EQ(p.Page.Top, (p.ImageHeight - 210) / 2);

    // A free sheet sizes the page and counts its printer pages:
    // trunc((520 − (10 − 4) − (10 − 6)) / 200) + 1 across,
    // trunc((530 − (15 − 6) − (15 − 21)) / 270) + 1 down.
    std::swap(s.SizeX, s.SizeY);
    s.SetOption(poFreePage, true);
    // The call also writes SheetsAcross and SheetsDown into the record. Here 510 / 200 gives 2 + 1
    // = 3 and 527 / 270 gives 1 + 1 = 2.
    p = LayoutPreview(s, 2.0);
    EXPECT_EQ(p.Page.Width(), 1040);
    EXPECT_EQ(s.SheetsAcross, 3);
    EXPECT_EQ(s.SheetsDown, 2);
}

TEST(StoreEntries, SheetInPagesIsPagesOfPrintableLessTheStripsBetween)
{
    MapPrintSettings s = QueriedA4();
    // p is the printable width, about 196.0 mm, and n the two side strips together, about 13.97
    // mm. Four pages give 4p − 2n, about 756.07 mm; one page gives p + n, the paper width.
    const double p = s.PrintableWidth * 25.4 / 600;
    const double n = (s.OffsetX + s.RightGap) * 25.4 / 600;
    EXPECT_NEAR(SheetWidthForPages(s, 4), 4 * p - 3 * n + n, 1e-9);
    EXPECT_NEAR(SheetWidthForPages(s, 1), p + 0 + n, 1e-9);

    // The leading true selects the page counts 4 and 2, so the zero millimetre sizes are ignored.
    // With false it is the counts that are ignored.
    PrintEntries e{true, 4, 2, 0, 0, 12, 13, 14, 16};
    EXPECT_TRUE(StoreEntries(s, e));
    EXPECT_NEAR(s.SizeFX, SheetWidthForPages(s, 4), 1e-9);
    EXPECT_NEAR(s.SizeFY, SheetHeightForPages(s, 2), 1e-9);
    EXPECT_EQ(s.Left, 12);
    EXPECT_EQ(s.Bottom, 16);
    // The same entries again change nothing; sizes in mm within 0.001 neither.
    EXPECT_FALSE(StoreEntries(s, e));
    EXPECT_FALSE(StoreEntries(s, PrintEntries{false, 1, 1, s.SizeFX + 0.0005, s.SizeFY, 12, 13, 14, 16}));
    EXPECT_TRUE(StoreEntries(s, PrintEntries{false, 1, 1, 300, s.SizeFY, 12, 13, 14, 16}));
    EXPECT_EQ(s.SizeFX, 300);
}

TEST(PlanFreeSheet, StripsTileTheSheetFrameAndTheLastPageEndsAtItsEdge)
{
    struct Case {
        const char* name;
        double width, height;
        int columns, rows;
    };
    const Case cases[] = {
        // 520 × 530 mm on A4: as many columns as whole printable widths fit,
        // one more for a remainder over 2 pixels.
        {"520 x 530", 520, 530, 3, 2},
        // 601 mm wide: counting printable widths gives 3 columns, whose strips
        // end about 3.4 mm short of the frame; a fourth column finishes it.
        {"601 wide", 601, 250, 4, 1},
        {"fits one page", 150, 200, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapPrintSettings s = QueriedA4();
        s.Scale = 1000;
        s.SizeFX = c.width;
        s.SizeFY = c.height;
        const FreeSheetPlan plan = PlanFreeSheet(s, 5000, 7000);
        // The counts are asserted because the outer-edge checks below rely on them. A failure here
        // ends the whole test, including the cases still to come.
        ASSERT_EQ(plan.Columns, c.columns);
        ASSERT_EQ(plan.Rows, c.rows);
        ASSERT_EQ(plan.Pages.size(), static_cast<size_t>(c.columns * c.rows));
        // Sheet frame: (W − L − R) pixels across at the scale.
        const double mX = 600 / 25.4;
        const int W = static_cast<int>(std::nearbyint(c.width * mX));
        // 520 mm are 12283 pixels; less both margins 11811 remain, which is 500 m at 1:1000. The
        // second 1000 turns millimetres into metres.
        EXPECT_NEAR(plan.Frame.RightY - plan.Frame.LeftY, (W - 2 * 236) * 1000 / (mX * 1000), 1e-9);

        // Walks the edges of the strips: each strip in the first row must start where the one
        // before it ended, and likewise down the first column. This relies on Pages listing
        // columns and rows in rising order. After the loop the last edges must be those of the
        // frame.
        double previousRight = plan.Frame.LeftY;
        double previousBottom = plan.Frame.TopX;
        int mapPixelsAcross = 0;
        for (const SheetPage& page : plan.Pages) {
            SCOPED_TRACE(testing::Message() << "page " << page.Row << "-" << page.Column);
            if (page.Row == 1) {
                EXPECT_DOUBLE_EQ(page.Strip.LeftY, previousRight);
                previousRight = page.Strip.RightY;
                mapPixelsAcross += page.Device.Width();
            }
            if (page.Column == 1) {
                EXPECT_DOUBLE_EQ(page.Strip.TopX, previousBottom);
                previousBottom = page.Strip.BottomX;
            }
            // The first column starts at the full margin, without the offset that ComputeMapFrame
            // takes off, and later columns start at pixel 2.
            EXPECT_EQ(page.Device.Left, page.Column == 1 ? 236 : 2);
            EXPECT_EQ(page.Device.Top, page.Row == 1 ? 354 : 2);
            EXPECT_GT(page.Device.Width(), 0);
            EXPECT_LE(page.Device.Right, s.PrintableWidth - 1);
            // Pixels and map agree on every page.
            EXPECT_NEAR((page.Strip.RightY - page.Strip.LeftY) * mX, page.Device.Width(), 1.0);
            // At 1:1000 a metre of map is a millimetre of paper, so metres times mX are pixels.
            // One pixel is allowed for rounding.
            EXPECT_NEAR((page.Strip.TopX - page.Strip.BottomX) * mX, page.Device.Height(), 1.0);
            EXPECT_EQ(page.OuterTop, page.Row == 1);
            EXPECT_EQ(page.OuterBottom, page.Row == c.rows);
            EXPECT_EQ(page.OuterLeft, page.Column == 1);
            EXPECT_EQ(page.OuterRight, page.Column == c.columns);
        }
        EXPECT_DOUBLE_EQ(previousRight, plan.Frame.RightY);
        EXPECT_DOUBLE_EQ(previousBottom, plan.Frame.BottomX);
        // The device widths of one row must add up to the map width in pixels, which catches a gap
        // or an overlap that the map coordinates alone would not show.
        EXPECT_NEAR(mapPixelsAcross, W - 2 * 236, 1);
    }
}

/*
 * Checks that printing a map on one page or across a sheet of several pages sends the right
 * drawing, titles, copies and file names to a printer. A fake printer records canvas calls for
 * each document, while a map subclass records the parameters and switches of each draw request.
 * The tests compare both records with the rectangles held in the settings or the page plan. The
 * fixture changes process-wide drawing switches, so it takes a copy first and puts it back when
 * the test ends.
 */
#include "app/printing/MapPagePrint.h"
#include "app/printing/PrintLayout.h"
#include "foundation/drawing/Palette.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/printing/FakePrinter.h"

#include <gtest/gtest.h>

namespace {

// A map that records each draw request and the switches it was drawn under.
class RecordingMap : public TMap {
public:
    struct Drawn {
        TRectDouble Frame;
        TRect Rect;
        double Scale = 0;
        int DpiX = 0;
        uint8_t Flags = 0;
        bool RasterCache = false;
        uint8_t PaletteMode = 0;
        TRect Clip;
    };
    // One entry per Draw call in call order, so with one draw per page the index matches that of
    // the printed document.
    std::vector<Drawn> Draws;
    bool Fail = false;

    void Draw(TMapDrawParams& p) override
    {
        // Everything is copied during the call, because the clip box and switches belong to the
        // moment of drawing and may differ once printing returns. The entry is stored before the
        // throw below, so a failed draw is recorded too.
        Draws.push_back({p.Frame, TRect{p.x1, p.y1, p.x2, p.y2}, p.ViewScale, p.PixelsPerInchX, p.DrawFlags,
                         Switches().UseRasterCache, PaletteMode(), p.DC->GetClipBox()});
        if (Fail)
            throw Exception("слой не читается");
    }
};

class PagePrint : public ::testing::Test {
protected:
    PagePrint()
    {
        Map.SetName("Квартал");
        QueryPrinterMetrics(Printer, S, 96);
        S.Scale = 500;
        S.fViewRamk = true;
        S.WidthRamk = 0.5;
        ComputeMapFrame(S, 1000, 2000);
        Switches().UseRasterCache = true;
        SetPaletteMode(1);
    }
    // Only the palette mode goes back to a fixed value, 0; the switches go back to the copy taken
    // at construction.
    ~PagePrint() override
    {
        Switches() = Saved;
        SetPaletteMode(0);
    }

    // Lines drawn on a document, with their pens.
    static std::vector<std::pair<std::vector<int64_t>, PenHandle>> Lines(const FakePrinter::Document& d)
    {
        std::vector<std::pair<std::vector<int64_t>, PenHandle>> lines;
        TPoint from;
        // LineTo does not advance the start point, so a segment is reported correctly only when
        // its own MoveTo comes before it.
        for (const CanvasCall& c : d.Calls) {
            if (c.Name == "MoveTo")
                from = TPoint{static_cast<int>(c.Args[0]), static_cast<int>(c.Args[1])};
            if (c.Name == "LineTo")
                lines.push_back({{from.X, from.Y, c.Args[0], c.Args[1]}, c.Pen});
        }
        return lines;
    }

    // Initialised before the constructor body runs, so it holds the switches as they were before
    // UseRasterCache is turned on.
    MapSwitches Saved = Switches();
    FakePrinter Printer;
    MapPrintSettings S;
    RecordingMap Map;
};

} // namespace

TEST_F(PagePrint, OnePageDrawsMapFrameIntoMapRectAndFramesIt)
{
    struct Case {
        const char* name;
        // The caller's own draw flags, which must survive in the result: DRAW_VERTEX_MARKERS turns
        // the plain 3 into 7.
        uint8_t base;
        bool color;
        uint8_t flags;
    };
    const Case cases[] = {
        {"plain", 0, false, 3},
        {"map editor on", DRAW_VERTEX_MARKERS, false, 7},
        {"colour", 0, true, 3 | DRAW_COLOR_PRINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Printer.Documents.clear();
        Map.Draws.clear();
        // Set in both directions, since S keeps its options from one case to the next.
        S.SetOption(poColor, c.color);
        Printer.Title = PrintTitle(Map);
        // The last context value is what UseRasterCache holds after printing: false here although
        // it was true before, and true in the failing-page test.
        ASSERT_TRUE(PrintOnePage(Printer, Map, S, PagePrintContext{c.base, nullptr, false}));

        ASSERT_EQ(Printer.Documents.size(), 1u);
        EXPECT_EQ(Printer.Documents[0].Title, "Фрагмент карты Квартал");
        ASSERT_EQ(Map.Draws.size(), 1u);
        const auto& d = Map.Draws[0];
        EXPECT_EQ(d.Rect, S.MapRect);
        EXPECT_EQ(d.Clip, S.MapRect);
        EXPECT_DOUBLE_EQ(d.Frame.LeftY, S.MapFrame.LeftY);
        EXPECT_DOUBLE_EQ(d.Frame.TopX, S.MapFrame.TopX);
        EXPECT_EQ(d.Scale, 500);
        EXPECT_EQ(d.DpiX, 600);
        EXPECT_EQ(d.Flags, c.flags);
        // The raster cache is off for the page; the palette mode only for colour.
        EXPECT_FALSE(d.RasterCache);
        EXPECT_EQ(d.PaletteMode, c.color ? 0 : 1);
        // And both come back: the cache to the setting, the mode as it was.
        EXPECT_FALSE(Switches().UseRasterCache);
        EXPECT_EQ(PaletteMode(), 1);
        // Turned on again so that the next case can show the page itself switching it off.
        Switches().UseRasterCache = true;

        // Four frame edges on MapRect, 0.5 mm at 600 dpi = 12 pixels.
        const auto lines = Lines(Printer.Documents[0]);
        ASSERT_EQ(lines.size(), 4u);
        const TRect& r = S.MapRect;
        EXPECT_EQ(lines[0].first, (std::vector<int64_t>{r.Left, r.Top, r.Left, r.Bottom}));
        EXPECT_EQ(lines[3].first, (std::vector<int64_t>{r.Left, r.Bottom, r.Right, r.Bottom}));
        for (const auto& line : lines) {
            EXPECT_EQ(line.second->Width(), 12);
            EXPECT_EQ(line.second->Style(), PS_SOLID);
        }
    }
}

TEST_F(PagePrint, AFailingPageIsEndedAndRestoresTheSwitches)
{
    Map.Fail = true;
    S.SetOption(poColor, true);
    EXPECT_THROW(PrintOnePage(Printer, Map, S, PagePrintContext{0, nullptr, true}), Exception);
    ASSERT_EQ(Printer.Documents.size(), 1u);
    // An exception from the map still closes the document normally, not as an aborted one, and
    // then reaches the caller.
    EXPECT_FALSE(Printer.Documents[0].Aborted);
    EXPECT_FALSE(Printer.Printing());
    EXPECT_TRUE(Switches().UseRasterCache);
    EXPECT_EQ(PaletteMode(), 1);

    // A document that cannot begin names the printer and draws nothing.
    Map.Fail = false;
    // Drops the entry left by the failed draw above, so the final emptiness check covers only the
    // second attempt.
    Map.Draws.clear();
    Printer.FailBegin = true;
    try {
        PrintOnePage(Printer, Map, S, PagePrintContext{});
        FAIL();
    } catch (const EPrinter& e) {
        EXPECT_NE(std::string(e.what()).find("Fake"), std::string::npos);
    }
    EXPECT_TRUE(Map.Draws.empty());
}

TEST_F(PagePrint, FreeSheetPrintsEachPageAsAJobWithCutLinesBetween)
{
    S.SizeFX = 520;
    S.SizeFY = 530;
    Printer.Title = PrintTitle(Map);
    Printer.Copies = 2;
    for (const bool frame : {true, false}) {
        SCOPED_TRACE(frame ? "frame" : "no frame");
        S.fViewRamk = frame;
        Printer.Documents.clear();
        Map.Draws.clear();
        // Planned inside the loop with the same origin as the print call, after fViewRamk changes,
        // so that page k of the plan describes document k.
        const FreeSheetPlan plan = PlanFreeSheet(S, 1000, 2000);
        ASSERT_EQ(PrintFreeSheetPages(Printer, Map, S, 1000, 2000, PagePrintContext{}), 6);
        ASSERT_EQ(Printer.Documents.size(), 6u);
        // The page titles carry column and row, yet the printer's own title must end up without
        // them.
        EXPECT_EQ(Printer.Title, "Фрагмент карты Квартал");
        for (size_t k = 0; k < plan.Pages.size(); ++k) {
            const SheetPage& page = plan.Pages[k];
            const FakePrinter::Document& doc = Printer.Documents[k];
            SCOPED_TRACE(doc.Title);
            // Title: map name, column, row.
            EXPECT_EQ(doc.Title, "Фрагмент карты Квартал " + std::to_string(page.Column) + " " +
                                     std::to_string(page.Row));
            EXPECT_EQ(doc.Copies, 2);
            EXPECT_EQ(Map.Draws[k].Rect, page.Device);
            EXPECT_EQ(Map.Draws[k].Clip, page.Device);
            int solid = 0, dotted = 0;
            for (const auto& line : Lines(doc))
                (line.second->Style() == PS_DOT ? dotted : solid) += 1;
            // Counts the page edges lying on the sheet's outside. With three columns and two rows,
            // a corner page has 2, giving 2 dotted cut lines, and a middle page has 1, giving 3.
            // Outer edges are solid with the frame on and absent with it off; cut lines stay
            // either way.
            const int outer = page.OuterTop + page.OuterBottom + page.OuterLeft + page.OuterRight;
            EXPECT_EQ(dotted, 4 - outer);
            EXPECT_EQ(solid, frame ? outer : 0);
        }
    }
}

TEST_F(PagePrint, FreeSheetToAFileAsksOnceAndNamesEachPageByRowAndColumn)
{
    Printer.FWritesFile = true;
    S.SizeFX = 520;
    S.SizeFY = 250; // one row
    int asked = 0;
    const PrintFileHook previous = SetPrintFileHook([&](const std::string&, const std::string&) {
        ++asked;
        return std::optional<std::string>("/out/лист.pdf");
    });
    EXPECT_EQ(PrintFreeSheetPages(Printer, Map, S, 0, 0, PagePrintContext{}), 3);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(Printer.Documents.size(), 3u);
    EXPECT_EQ(Printer.Documents[0].File, "/out/лист-1-1.pdf");
    // The suffix goes before the extension as row, then column, the reverse of the order in
    // titles: the third page of the single row is 1-3.
    EXPECT_EQ(Printer.Documents[2].File, "/out/лист-1-3.pdf");

    // Cancelling the file prints nothing.
    SetPrintFileHook([](const std::string&, const std::string&) { return std::optional<std::string>(); });
    EXPECT_EQ(PrintFreeSheetPages(Printer, Map, S, 0, 0, PagePrintContext{}), 0);
    // Still the three documents from the first run, as the list was not cleared.
    EXPECT_EQ(Printer.Documents.size(), 3u);
    SetPrintFileHook(previous);
}

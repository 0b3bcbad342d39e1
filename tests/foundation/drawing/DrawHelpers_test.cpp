/*
 * Checks the helpers that save and restore canvas state, set text alignment, draw outlines and
 * stroke digits, and turn a font description into canvas settings. A recording canvas stands in
 * for a real one, so the tests compare its current state or the arguments of recorded calls.
 * Saving has to come before the state is changed, and restoring uses the same saved structure.
 * Tests that touch the program palette hold a DrawStateGuard.
 */
#include "foundation/drawing/DrawHelpers.h"

#include "foundation/drawing/TFontDesc.h"
#include "tests/foundation/drawing/DrawTestSupport.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"

#include <gtest/gtest.h>
#include <vector>

TEST(DrawHelpers, NullObjectsAreSelectedAndRestored)
{
    RecordingCanvas canvas;
    PenHandle pen = CanvasPen::Create(PS_SOLID, 1, 0x0000FF);
    BrushHandle brush = CanvasBrush::CreateSolid(0x00FF00);
    FontHandle font = CanvasFont::Create(LogFont{});
    canvas.SelectPen(pen);
    canvas.SelectBrush(brush);
    canvas.SelectFont(font);
    TSavedGdiObjects saved;
    // Remembers the three selected objects in saved before putting the stock ones in their place;
    // without that, the restore below would have nothing to return to.
    SelectNullObjects(canvas, saved);
    EXPECT_EQ(canvas.Pen(), CanvasPen::StockNull());
    EXPECT_EQ(canvas.Brush(), CanvasBrush::StockNull());
    EXPECT_EQ(canvas.Font(), CanvasFont::StockSystem());
    RestoreGdiObjects(canvas, saved);
    EXPECT_EQ(canvas.Pen(), pen);
    EXPECT_EQ(canvas.Brush(), brush);
    EXPECT_EQ(canvas.Font(), font);
}

TEST(DrawHelpers, TextStateIsSavedAndRestored)
{
    RecordingCanvas canvas;
    canvas.SetTextColor(0x0000FF);
    canvas.SetBkColor(0x00FF00);
    canvas.SetBkMode(OPAQUE);
    canvas.SetTextAlign(TA_CENTER | TA_BASELINE);
    TSavedTextState saved;
    SaveTextState(canvas, saved);
    EXPECT_TRUE(saved.Opaque);
    // All four settings are changed to other values, so a restore that skips one of them shows up.
    canvas.SetTextColor(0);
    canvas.SetBkColor(0);
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetTextAlign(0);
    RestoreTextState(canvas, saved);
    EXPECT_EQ(canvas.TextColor(), 0x0000FFu);
    EXPECT_EQ(canvas.BkColor(), 0x00FF00u);
    EXPECT_EQ(canvas.BkMode(), OPAQUE);
    EXPECT_EQ(canvas.TextAlign(), TA_CENTER | TA_BASELINE);
}

TEST(DrawHelpers, TextAlignmentFromFlags)
{
    // Bit 2 aligns right, 4 centres and wins over 2, 0x10 selects the baseline and 0x20 the
    // bottom. Bits 1 and 8 leave the default of left and top.
    struct {
        uint32_t Flags, Align;
    } cases[] = {{0, TA_LEFT | TA_TOP},       {1 | 8, TA_LEFT | TA_TOP},  {2, TA_RIGHT},
                 {4, TA_CENTER},              {4 | 2, TA_CENTER},         {0x10, TA_BASELINE},
                 {4 | 0x20, TA_CENTER | TA_BOTTOM}, {2 | 0x10, TA_RIGHT | TA_BASELINE}};
    for (const auto& c : cases) {
        // A new canvas for each case keeps the alignment of the previous one from hiding a missing
        // call.
        RecordingCanvas canvas;
        SetTextAlignment(canvas, c.Flags);
        EXPECT_EQ(canvas.TextAlign(), c.Align) << c.Flags;
    }
}

TEST(DrawHelpers, TextAndPolygonOutput)
{
    RecordingCanvas canvas;
    LogFont f;
    f.Height = 20; // the recording canvas's model: 10 pixels a character
    canvas.SelectFont(CanvasFont::Create(f));
    // Starts with values that cannot be the answer, so both fields must be written: three
    // characters of 10 pixels give a width of 30.
    TSize size{99, 99};
    GetTextSize(canvas, "abc", size);
    EXPECT_EQ(size, (TSize{30, 20}));
    TextOutAt(canvas, 3, 4, "abc");
    EXPECT_EQ(canvas.CallsNamed("TextOut").at(0).Args, (std::vector<int64_t>{3, 4}));

    std::vector<TPoint> points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The number is the index of the last point, not a count: 2 draws points 0 to 2, three in all.
    DrawPolygon(canvas, points, 2);
    DrawPolyline(canvas, points, 9); // cut to the points there are
    DrawPolyline(canvas, points, -1);
    auto polygons = canvas.CallsNamed("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].Points.size(), 3u);
    auto polylines = canvas.CallsNamed("Polyline");
    ASSERT_GE(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].Points.size(), 4u);
}

TEST(DrawHelpers, StrokeDigitsAdvance)
{
    RecordingCanvas canvas;
    DrawStrokeDigits(canvas, 100, 50, "1.5");
    std::vector<CanvasCall> moves = canvas.CallsNamed("MoveTo");
    // "1": M(0,0) and M(2,0); ".": M(1,0) at 107; "5": M(0,-2) at 111.
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].Args, (std::vector<int64_t>{100, 50}));
    EXPECT_EQ(moves[1].Args, (std::vector<int64_t>{102, 50}));
    EXPECT_EQ(moves[2].Args, (std::vector<int64_t>{108, 50}));
    EXPECT_EQ(moves[3].Args, (std::vector<int64_t>{111, 48}));
    std::vector<CanvasCall> lines = canvas.CallsNamed("LineTo");
    // The terms are the line segments of "1", "." and "5" in turn.
    EXPECT_EQ(lines.size(), 3u + 1u + 8u);
    EXPECT_EQ(lines[1].Args, (std::vector<int64_t>{102, 42})); // up the stem of "1"

    // Unknown characters leave a cell of 5; "-" and "/" advance 6.
    canvas.Clear();
    // "a" draws nothing and moves on to x = 5, where "-" starts 4 above the base line at y = 16.
    // Adding 6 puts "/" at 11, and 6 more puts "7" at 17, starting 6 above the base line.
    DrawStrokeDigits(canvas, 0, 20, "a-/7");
    moves = canvas.CallsNamed("MoveTo");
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].Args, (std::vector<int64_t>{5, 16}));
    EXPECT_EQ(moves[1].Args, (std::vector<int64_t>{11, 20}));
    EXPECT_EQ(moves[2].Args, (std::vector<int64_t>{17, 14}));
}

TEST(DrawHelpers, FontDescOnCanvas)
{
    // Has to come before the palette calls below, as it takes the program-wide state now and puts
    // it back at the end of the test.
    DrawStateGuard state;
    RecordingCanvas canvas(100, 100, 144);
    // In the flags, 1 means bold (weight 700) and 8 means struck out.
    TFontDesc desc{"Arial", 10, 1 | 8, 0x0000FF, 0x02FA05, 0};
    SetCanvasFont(canvas, desc);
    const LogFont& f = canvas.Font()->Description();
    EXPECT_EQ(f.FaceName, "Arial");
    // The size follows the canvas density: 10 * 144 / 72 = 20. A negative height asks for
    // character height rather than cell height.
    EXPECT_EQ(f.Height, -20); // 10 points at 144 pixels per inch
    EXPECT_EQ(f.Weight, 700);
    EXPECT_EQ(f.StrikeOut, 1);
    EXPECT_EQ(canvas.TextColor(), 0x0000FFu);
    EXPECT_EQ(canvas.BkMode(), OPAQUE);
    EXPECT_EQ(canvas.BkColor(), 0x02FA05u);

    SetProgramPalette(RampPalette());
    SetPaletteMode(1);
    SetDCTextColors(canvas, desc);
    // 0x02FA05 is red 5, green 250, blue 2, exactly entry 5 of the ramp, so the colour becomes
    // palette index 5 with 0x01 in the high byte.
    EXPECT_EQ(canvas.BkColor(), 0x01000005u);
    EXPECT_EQ(canvas.ResolveColor(canvas.TextColor()), RampPalette()->Entry(canvas.TextColor() & 0xFF));
    desc.fTrans = 1;
    SetDCTextColors(canvas, desc);
    EXPECT_EQ(canvas.BkMode(), TRANSPARENT);
}

TEST(DrawHelpers, FontDescToLogFont)
{
    LogFont f;
    // The old width is there to be overwritten: 0 lets the font pick the width that suits its
    // height.
    f.Width = 9;
    // Flag 2 gives italic and 4 underline; without 1 the weight stays at 400. Height is positive
    // here, unlike the one SetCanvasFont sets.
    FontDescToLogFont(f, TFontDesc{"Courier New", 10, 2 | 4, 0, 0, 1});
    EXPECT_EQ(f.FaceName, "Courier New");
    EXPECT_EQ(f.Height, 28); // Round(10 * 72 / 25.4) = Round(28.35)
    EXPECT_EQ(f.Width, 0);
    EXPECT_EQ(f.Weight, 400);
    EXPECT_EQ(f.Italic, 1);
    EXPECT_EQ(f.Underline, 1);
    EXPECT_EQ(f.StrikeOut, 0);
    EXPECT_EQ(f.CharSet, 204);
    EXPECT_EQ(f.OutPrecision, 0);
    EXPECT_EQ(f.Quality, 2);
}

// Area styles drawn on a recording canvas: the passes of each element,
// brush fills and outlines with override colours, the sign grid (steps,
// row shift, bad steps, only the cells that reach the view), borders by
// line styles, references, the preview; and a style file holding every
// element kind drawn into a raster image and saved byte for byte.

#include "tests/foundation/styles/LineStyleTestSupport.h"

#include "foundation/drawing/TMBrush.h"
#include "foundation/styleitems/TCIGranica.h"
#include "foundation/styleitems/TCILined.h"
#include "foundation/styleitems/TCINorm.h"
#include "foundation/styleitems/TCIReference.h"
#include "foundation/styleitems/TCISymbol.h"
#include "foundation/styleitems/TLINormLine.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>

namespace {

// Gives four corners and does not repeat the first. Tests that expect five points in an outline
// therefore check that the drawing closed the ring itself.
std::unique_ptr<TLinePoints> Square(double left, double top, double right, double bottom)
{
    return MakeLine({{left, top, 2}, {right, top, 2}, {right, bottom, 2}, {left, bottom, 2}});
}

// Keeps the names of the calls that leave ink, in call order, so that selecting tools or setting
// modes does not disturb a comparison.
std::vector<std::string> Drawn(const RecordingCanvas& canvas)
{
    std::vector<std::string> names;
    for (const std::string& name : canvas.Names())
        if (name == "Polygon" || name == "Polyline" || name == "MoveTo" || name == "LineTo")
            names.push_back(name);
    return names;
}

// Each case gives the calls expected from both passes together. The widths 0.001 and 0.002 stand
// on either side of the limit below which no outline is drawn, and a clear brush leaves out the
// fill but not the outline.
TEST(TCINorm, PassesFollowBrushStyleAndOutlineWidth)
{
    struct Case {
        uint8_t BrushStyle;
        double OutlineWidth;
        std::vector<std::string> Expected;
    } cases[] = {
        {TMBrush::STYLE_CLEAR, 0, {}},
        {TMBrush::STYLE_SOLID, 0, {"Polygon"}},
        {TMBrush::STYLE_CLEAR, 0.2, {"Polyline"}},
        {TMBrush::STYLE_SOLID, 0.001, {"Polygon"}},
        {TMBrush::STYLE_SOLID, 0.002, {"Polygon", "Polyline"}},
    };
    for (const Case& c : cases) {
        auto ring = Square(10, 10, 50, 40);
        RecordingCanvas canvas;
        TDrawInfo info = LineContext(canvas, *ring, 3.78);
        TFSSymContur variant;
        auto* fill = AddElement<TCINorm>(variant);
        fill->BrushStyle = c.BrushStyle;
        fill->OutlineWidth = c.OutlineWidth;
        fill->OutlineColor = 0x0000FF;
        DrawAreaVariant(variant, info);
        EXPECT_EQ(Drawn(canvas), c.Expected) << int(c.BrushStyle) << " " << c.OutlineWidth;
        for (const CanvasCall& call : canvas.CallsNamed("Polygon")) {
            // The fill pass must draw without a pen, or the polygon would get an edge even where
            // no outline is wanted.
            EXPECT_EQ(call.Pen, CanvasPen::StockNull());
            // The test sets no fill colour, so this is the colour the element comes with.
            EXPECT_EQ(call.Brush->Color(), 0xFF0000u);
            EXPECT_EQ(call.Rop2, R2_COPYPEN);
            EXPECT_EQ(call.Points.size(), 4u);
        }
        for (const CanvasCall& call : canvas.CallsNamed("Polyline")) {
            EXPECT_EQ(call.Brush, CanvasBrush::StockNull());
            EXPECT_EQ(call.Pen->Width(), 1); // Round (0.00756) = 0, raised to 1
            EXPECT_EQ(call.Pen->Color(), 0x0000FFu);
            EXPECT_EQ(call.Points.size(), 5u); // the closed ring
        }
    }
}

// The state flag decides whether the gaps of the hatch are painted. With it the background mode is
// opaque and the gaps take the outline colour; without it they stay transparent.
TEST(TCINorm, HatchOnAnOpaqueBackgroundOfTheOutlineColour)
{
    for (bool opaque : {true, false}) {
        auto ring = Square(0, 0, 40, 40);
        RecordingCanvas canvas;
        TDrawInfo info = LineContext(canvas, *ring, 4);
        TFSSymContur variant;
        auto* fill = AddElement<TCINorm>(variant);
        fill->BrushStyle = 4;
        fill->OutlineColor = 0xFFFF00;
        fill->SetStat(opaque ? TCINorm::STAT_OPAQUE_HATCH : 0);
        DrawAreaVariant(variant, info);
        auto polygons = canvas.CallsNamed("Polygon");
        ASSERT_EQ(polygons.size(), 1u);
        EXPECT_EQ(polygons[0].Brush->Style(), BS_HATCHED);
        EXPECT_EQ(polygons[0].BkMode, opaque ? OPAQUE : TRANSPARENT);
        // In transparent mode the background colour has no effect, so it is compared for the
        // opaque case alone.
        if (opaque) {
            EXPECT_EQ(polygons[0].BkColor, 0xFFFF00u);
        }
    }
}

// Draws each pass twice, first with an override colour and then with none. Target 1 sends the
// override to the fill and target 0 to the outline.
TEST(TCINorm, OverrideColourAppliesToOneDrawingOnly)
{
    auto ring = Square(0, 0, 40, 40);
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, *ring, 4);
    TFSSymContur variant;
    auto* fill = AddElement<TCINorm>(variant);
    fill->OutlineWidth = 0.5;
    fill->SetOverrideTarget(1);
    // The tools are made once for the four drawings, so an override left behind in the brush or
    // pen would show up in the drawing after it.
    variant.CreateTools(1000, 4);
    info.Color = 0x00FF00;
    variant.Draw(info, 0);
    info.Color = -1;
    variant.Draw(info, 0);
    fill->SetOverrideTarget(0);
    info.Color = 0x00FFFF;
    variant.Draw(info, 1);
    info.Color = -1;
    variant.Draw(info, 1);
    variant.FreeTools();
    auto polygons = canvas.CallsNamed("Polygon");
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].Brush->Color(), 0x00FF00u);
    EXPECT_EQ(polygons[1].Brush->Color(), 0xFF0000u);
    auto outlines = canvas.CallsNamed("Polyline");
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].Pen->Color(), 0x00FFFFu);
    EXPECT_EQ(outlines[1].Pen->Color(), 0u);
    // The stored colours must also come through unchanged, since they are what gets saved.
    EXPECT_EQ(fill->Color(), 0xFF0000);
    EXPECT_EQ(fill->OutlineColor, 0);
    EXPECT_EQ(fill->Pen(), nullptr);
}

// A style file with a sign style (code 5: a tick) and an area style
// (code 40) whose one variant is returned for the elements under test.
class AreaFile : public testing::Test {
protected:
    // Besides the two styles named above, this adds line style 7, a plain green line for the
    // border tests. Codes 8 and 99 must stay unused here, because tests rely on finding no style
    // under them.
    void SetUp() override
    {
        auto sign = std::make_unique<TFSPoint>();
        sign->SetCod(5);
        auto signVariant = std::make_unique<TFSSymbol>();
        AddTickSign(*signVariant);
        sign->Add(std::move(signVariant));
        File.Root().Add(std::move(sign));

        auto line = std::make_unique<TFSLine>();
        line->SetCod(7);
        auto lineVariant = std::make_unique<TFSSymbolLine>();
        AddElement<TLINormLine>(*lineVariant)->SetLineColor(0x00FF00);
        line->Add(std::move(lineVariant));
        File.Root().Add(std::move(line));

        Variant = AddAreaStyle(40);
    }

    // The pointer is taken before the variant is moved into the tree. It stays valid as long as
    // File keeps the style, and the caller must not delete it.
    TFSSymContur* AddAreaStyle(int32_t code)
    {
        auto area = std::make_unique<TFSContur>();
        area->SetCod(code);
        auto variant = std::make_unique<TFSSymContur>();
        TFSSymContur* raw = variant.get();
        area->Add(std::move(variant));
        File.Root().Add(std::move(area));
        return raw;
    }

    TStyleFile File;
    // Points into File, which owns the variant of style 40. It starts with no elements, and each
    // test adds its own.
    TFSSymContur* Variant = nullptr;
};

// Grid points of the sign fill as the loop over the whole area gives them:
// rows from the first above the area's top, each shifted by the row shift
// modulo the step, the points inside the ring.
std::set<std::pair<int, int>> GridInside(const TLinePoints& ring, int sx, int sy, int ox, int oy, int shift)
{
    // The bounds are worked out on a copy, so the ring passed in stays as it was.
    TLinePoints copy;
    for (int i = 0; i < ring.Count(); ++i)
        copy.AddPoint(ring.GetKind(i), ring.GetX(i), ring.GetY(i));
    copy.CalcBounds();
    // Takes the row number of the top edge; the first row drawn is the one after it. A top of 7
    // with a step of 8 gives a = 0 and a first row at y = 8.
    int a = int(std::lround(copy.YMin())) / sy;
    // The shift builds up from row zero, so the first row already carries a + 1 shifts. With a
    // shift of 4 and a = 0 that is 4.
    int b = shift * (a + 1);
    int y = oy + sy * (a + 1);
    // Steps back or forward to a column near the left edge. For a left edge of 5, origin 0 and b =
    // 4 this gives e = 0 and x0 = 4; with a shift of -4, b is -4, e is 9 / 8 = 1 and x0 is again
    // 4.
    int e = (int(std::lround(copy.XMin())) - ox - b) / sx;
    int x0 = ox + b + sx * e;
    std::set<std::pair<int, int>> points;
    // The far edges are rounded and left out: a right edge of 120.4 becomes 120, so column 120 is
    // not visited. The remainder keeps the sign of the shift, so with -4 the second row starts 4
    // pixels to the left.
    for (int j = 0; y < std::lround(copy.YMax()); ++j, y += sy)
        for (int x = x0 + (shift * j) % sx; x < std::lround(copy.XMax()); x += sx)
            if (copy.PointInPolygon(x, y))
                points.insert({x, y});
    return points;
}

// Relies on the tick sign making its MoveTo at the grid point. A set hides repeats, so a test that
// cares about signs drawn twice must compare the number of calls as well.
std::set<std::pair<int, int>> SignOrigins(const RecordingCanvas& canvas)
{
    std::set<std::pair<int, int>> origins;
    for (const CanvasCall& call : canvas.CallsNamed("MoveTo"))
        origins.insert({int(call.Args[0]), int(call.Args[1])});
    return origins;
}

// Compares the signs drawn with the plain loop in GridInside. The pixel columns are the millimetre
// values times 4: a shift of 2.5 becomes 10, which is more than the step of 8, and an origin of
// 0.5 becomes 2.
TEST_F(AreaFile, SignGridStepsRowShiftAndOrigin)
{
    struct Case {
        const char* Name;
        double Step, Shift, Origin;
        int Sx, Sh, Ox; // in pixels at 4 per mm
    } cases[] = {
        {"EveryEightPixels", 2, 0, 0, 8, 0, 0},
        {"RowsShiftedByFour", 2, 1, 0, 8, 4, 0},
        {"ShiftBeyondTheStep", 2, 2.5, 0.5, 8, 10, 2},
        {"NegativeShift", 2, -1, 0, 8, -4, 0},
    };
    for (const Case& c : cases) {
        auto* fill = AddElement<TCISymbol>(*Variant);
        fill->PointCod = 5;
        fill->StepX = fill->StepY = c.Step;
        fill->RowShift = c.Shift;
        fill->OriginX = fill->OriginY = c.Origin;
        // A plain quadrilateral, and a concave ring whose vertices and level
        // edges lie on the grid's rows and columns.
        for (auto points : {std::vector<LinePoint>{{13, 7, 2}, {97, 21, 2}, {60, 90, 2}, {5, 60, 2}},
                            std::vector<LinePoint>{{0, 8, 2},
                                                   {40, 16, 2},
                                                   {80, 8, 2},
                                                   {80, 48, 2},
                                                   {120, 48, 2},
                                                   {120.4, 96, 2},
                                                   {40, 40, 2},
                                                   {0, 96, 2},
                                                   {16, 48, 2}}}) {
            auto ring = MakeLine(points);
            RecordingCanvas canvas(200, 200);
            TDrawInfo info = LineContext(canvas, *ring, 4);
            DrawAreaVariant(*Variant, info);
            // The steps are equal in both directions, and so are the origins, so one value serves
            // for x and y.
            auto expected = GridInside(*ring, c.Sx, c.Sx, c.Ox, c.Ox, c.Sh);
            // Guards against a pass in which both sets are empty or nearly so.
            EXPECT_GT(expected.size(), 20u) << c.Name;
            EXPECT_EQ(SignOrigins(canvas), expected) << c.Name << " " << points.size();
            // Equal counts show that no grid point got its sign twice, which the sets alone would
            // not reveal.
            EXPECT_EQ(canvas.CallsNamed("MoveTo").size(), expected.size()) << c.Name;
        }
        // Removes the element so that the next case does not draw on top of this one's grid.
        Variant->DeleteItem(0);
    }
}

TEST_F(AreaFile, SignGridWithStepsTooSmallOrNotPositiveDrawsNothing)
{
    // A step of 0.25 is one pixel at 4 per mm, too dense to draw. In a loop like GridInside's a
    // zero step would divide by zero and a negative one would not move towards the far edge, so
    // one bad step is enough to drop the whole fill.
    for (auto [sx, sy] : {std::pair{0.25, 0.25}, std::pair{0.0, 2.0}, std::pair{2.0, 0.0}, std::pair{2.0, -2.0},
                          std::pair{-2.0, 2.0}, std::pair{-2.0, -2.0}}) {
        auto* fill = AddElement<TCISymbol>(*Variant);
        fill->PointCod = 5;
        fill->StepX = sx;
        fill->StepY = sy;
        auto ring = Square(0, 0, 100, 100);
        RecordingCanvas canvas(200, 200);
        TDrawInfo info = LineContext(canvas, *ring, 4);
        DrawAreaVariant(*Variant, info);
        EXPECT_TRUE(canvas.CallsNamed("MoveTo").empty()) << sx << " " << sy;
        Variant->DeleteItem(0);
    }
}

// The steps are left as the element has them; the expected grid of 8 pixels stands for 2 mm at 4
// per mm. The row shift of 1 mm gives 4 pixels.
TEST_F(AreaFile, SignGridVisitsOnlyCellsReachingTheView)
{
    auto* fill = AddElement<TCISymbol>(*Variant);
    fill->PointCod = 5;
    fill->RowShift = 1;
    // A parcel of 2 x 10^6 pixels square seen through a 200-pixel view: the
    // whole grid has some 6 x 10^10 cells.
    auto ring = MakeLine({{-1e6, -1e6, 2}, {1e6, -1e6, 2}, {1e6 + 50, 1e6, 2}, {-1e6, 1e6, 2}});
    RecordingCanvas canvas(200, 200);
    TDrawInfo info = LineContext(canvas, *ring, 4);
    DrawAreaVariant(*Variant, info);
    std::set<std::pair<int, int>> inView;
    for (auto [x, y] : SignOrigins(canvas)) {
        // Signs may start somewhat outside the view, since part of them can still reach into it.
        // The margin allowed here is 100 pixels, and the exact comparison below is limited to
        // points inside the view.
        EXPECT_GT(x, -100);
        EXPECT_LT(x, 300);
        if (x >= 0 && x < 200 && y >= 0 && y < 200)
            inView.insert({x, y});
    }
    // Every grid point of the view: rows every 8 pixels shifted by 4 in turn.
    std::set<std::pair<int, int>> expected;
    // Same arithmetic as GridInside, but with negative numbers: a = -125000, y0 = -999992, e =
    // -62500 (rounded towards zero) and x0 = -999996.
    int a = -1000000 / 8;
    int y0 = 8 * (a + 1);
    int e = (-1000000 - 4 * (a + 1)) / 8;
    int x0 = 4 * (a + 1) + 8 * e;
    for (int y = 0; y < 200; ++y)
        if ((y - y0) % 8 == 0) {
            // For y = 0 the row number is 124999, which is odd, so the row is shifted and has
            // signs at x = 0, 8, 16. The next row, y = 8, has them at 4, 12, 20.
            int j = (y - y0) / 8;
            for (int x = 0; x < 200; ++x)
                if ((x - (x0 + (4 * j) % 8)) % 8 == 0)
                    expected.insert({x, y});
        }
    EXPECT_EQ(inView, expected);
    // The view itself holds 25 rows of 25 signs, 625 in all. The limit leaves room for the margin
    // but fails if the loop runs over much more than the view.
    EXPECT_LT(canvas.CallsNamed("MoveTo").size(), 2000u);
}

// The clip is 8 pixels square, while the view alone would take 625 signs. A count under 100
// therefore shows that the clip, and not just the canvas size, limits the loop.
TEST_F(AreaFile, SignGridHonoursTheClip)
{
    auto* fill = AddElement<TCISymbol>(*Variant);
    fill->PointCod = 5;
    auto ring = Square(-1000, -1000, 1000, 1000);
    RecordingCanvas canvas(200, 200);
    canvas.IntersectClipRect(40, 40, 48, 48);
    TDrawInfo info = LineContext(canvas, *ring, 4);
    DrawAreaVariant(*Variant, info);
    // The grid counted from the ring's corner at -1000 has a row and a column at 40, so the sign
    // at the clip's corner must be there.
    EXPECT_TRUE(SignOrigins(canvas).contains({40, 40}));
    EXPECT_LT(SignOrigins(canvas).size(), 100u);
}

// Covers two ways for the lookup to fail: a code that the file does not hold, and an element whose
// variant belongs to no file.
TEST_F(AreaFile, SignFillWithoutItsStyleDrawsNothing)
{
    auto* fill = AddElement<TCISymbol>(*Variant);
    fill->PointCod = 99;
    auto ring = Square(0, 0, 100, 100);
    RecordingCanvas canvas(200, 200);
    TDrawInfo info = LineContext(canvas, *ring, 4);
    DrawAreaVariant(*Variant, info);
    EXPECT_TRUE(canvas.CallsNamed("MoveTo").empty());
    TFSSymContur loose;
    // Code 5 exists in File, but this variant is not part of that tree and so cannot reach it.
    AddElement<TCISymbol>(loose)->PointCod = 5;
    DrawAreaVariant(loose, info);
    EXPECT_TRUE(canvas.CallsNamed("MoveTo").empty());
}

// The border draws with the pen of line style 7, green, and not with a colour of its own. The
// TCILined element next to it adds no fill and no line.
TEST_F(AreaFile, BorderDrawsTheLineStyleInTheOutlinePass)
{
    auto* border = AddElement<TCIGranica>(*Variant);
    border->LineCod = 7;
    AddElement<TCILined>(*Variant);
    auto ring = Square(0, 0, 30, 20);
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, *ring, 4);
    DrawAreaVariant(*Variant, info);
    auto lines = canvas.CallsNamed("Polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Points.size(), 5u);
    EXPECT_EQ(lines[0].Pen->Color(), 0x00FF00u);
    // The variant of the line style is held just while the tools exist, and the drawing has freed
    // them by now.
    EXPECT_EQ(border->ChosenVariant(), nullptr);
    EXPECT_EQ(Drawn(canvas), (std::vector<std::string>{"Polyline"}));

    // No line style has code 8, so the border draws nothing and takes no other style in its place.
    border->LineCod = 8;
    canvas.Clear();
    DrawAreaVariant(*Variant, info);
    EXPECT_TRUE(canvas.CallsNamed("Polyline").empty());
}

// Areas of one style drawn in a row share the border's tools; freeing them
// lets the next drawing see the line style as it is then.
TEST_F(AreaFile, BorderToolsKeptBetweenAreasUntilFreed)
{
    auto* border = AddElement<TCIGranica>(*Variant);
    border->LineCod = 7;
    auto first = Square(0, 0, 30, 20);
    auto second = Square(40, 0, 70, 20);
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, *first, 4);
    // The tools are made once for two areas, and just the outline pass is drawn.
    Variant->CreateTools(info.MapScale, info.LinePixelsPerMM);
    Variant->Draw(info, 1);
    // Swaps the ring in the same context, so the second drawing differs from the first by its
    // points alone.
    info.Points = second.get();
    Variant->Draw(info, 1);
    auto lines = canvas.CallsNamed("Polyline");
    ASSERT_EQ(lines.size(), 2u);
    // The same pen, not merely an equal one, shows that the second area did not make its tools
    // again.
    EXPECT_EQ(lines[1].Pen, lines[0].Pen);
    EXPECT_EQ(lines[1].Points[0].X, 40);
    Variant->FreeTools();

    TFSSymbolLine* lineVariant = File.Root().FindLine(7)->SymbolLineForScale(1000);
    ASSERT_NE(lineVariant, nullptr);
    // Changes the line style after the border's tools are freed. The next drawing chooses the
    // variant again and must come out in the new colour.
    lineVariant->GetElement(0)->SetLineColor(0x0000FF);
    canvas.Clear();
    DrawAreaVariant(*Variant, info);
    lines = canvas.CallsNamed("Polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Pen->Color(), 0x0000FFu);
}

// The reference leads to a style with both a fill and an outline, yet just the outline appears,
// once in each pass. The target's tools must be gone afterwards.
TEST_F(AreaFile, ReferenceDrawsTheOutlinePassInBothPasses)
{
    TFSSymContur* target = AddAreaStyle(41);
    auto* fill = AddElement<TCINorm>(*target);
    fill->OutlineWidth = 0.5;
    fill->OutlineColor = 0x0000FF;
    auto* reference = AddElement<TCIReference>(*Variant);
    reference->Cod = 41;
    auto ring = Square(0, 0, 30, 20);
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, *ring, 4);
    // Saved while the code is 41, to be compared with the file after the drawings.
    MemoryStream before;
    File.SaveToStream(before);
    DrawAreaVariant(*Variant, info);
    auto lines = canvas.CallsNamed("Polyline");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Pen->Color(), 0x0000FFu);
    // In the first pass the ring reaches the outline open, with 4 points; the second pass closes
    // it, which makes 5.
    EXPECT_EQ(lines[0].Points.size(), 4u);
    EXPECT_EQ(lines[1].Points.size(), 5u);
    EXPECT_TRUE(canvas.CallsNamed("Polygon").empty());
    EXPECT_FALSE(target->ToolsReady());

    // A reference back to its own style is cut; the codes stay as stored.
    reference->Cod = 40;
    // The drawing has to come to an end here: without the cut, style 40 would go on drawing
    // itself.
    canvas.Clear();
    DrawAreaVariant(*Variant, info);
    EXPECT_EQ(reference->Cod, 40);
    // Puts back the code that was saved at the start, so that any remaining difference in the
    // bytes would come from drawing.
    reference->Cod = 41;
    MemoryStream after;
    File.SaveToStream(after);
    EXPECT_EQ(after.Bytes(), before.Bytes());
}

// The sample ring is the rectangle drawn in from its edges: 100 and 50 become 110 and 60, while
// 200 and 110 become 191 and 101.
TEST(TFSSymContur, PreviewDrawsBothPassesOnTheSampleRing)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    info.Rect = {100, 50, 200, 110};
    TFSSymContur variant;
    auto* fill = AddElement<TCINorm>(variant);
    fill->OutlineWidth = 0.5;
    variant.DrawPreview(info, false);
    auto polygons = canvas.CallsNamed("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].Points, (std::vector<TPoint>{{110, 60}, {110, 101}, {191, 101}, {191, 60}}));
    auto lines = canvas.CallsNamed("Polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Points.size(), 5u);
    // The ring belongs to the preview, so the context must not keep a pointer to it after the
    // call.
    EXPECT_EQ(info.Points, nullptr);
    // The preview makes its own tools and has to free them, as no caller does it here.
    EXPECT_FALSE(variant.ToolsReady());
    EXPECT_EQ(fill->Pen(), nullptr);
}

// A plain fill with a 1-pixel outline goes to an image in one drawing that
// lights the pixels of the two passes; a variant of more elements, a wide
// outline, no outline, or a device that cannot promise the same pixels
// leave both passes to the caller, with nothing drawn.
TEST(TFSSymContur, FillAndOutlineInOneDrawingWhereTheDeviceCan)
{
    struct Case {
        const char* Name;
        double OutlineWidth;
        bool SecondElement;
        bool Together;
    };
    const Case cases[] = {
        {"1-pixel outline", 0.2, false, true},
        {"wide outline", 1.0, false, false},
        {"no outline", 0, false, false},
        {"two elements", 0.2, true, false},
    };
    // At 3.78 pixels per mm a width of 0.2 is 0.756, rounded to 1 pixel, and a width of 1.0 is
    // about 4 pixels. Together tells whether the single drawing is expected to take the job.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFSSymContur variant;
        auto* fill = AddElement<TCINorm>(variant);
        fill->OutlineWidth = c.OutlineWidth;
        fill->OutlineColor = 0x0000FF;
        if (c.SecondElement) {
            auto* hatch = AddElement<TCINorm>(variant);
            hatch->BrushStyle = 4;
            hatch->SetColor(0x00A000);
        }
        // Draws the same ring on a fresh white image, either in one drawing or in two passes, so
        // that the two images can be compared pixel by pixel.
        auto draw = [&](bool together) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QtCanvas canvas(painter);
            auto ring = MakeLine({{3, 5, 2}, {60, 9, 2}, {33, 44, 2}, {40, 20, 2}, {8, 30, 2}});
            TDrawInfo info = LineContext(canvas, *ring, 3.78);
            if (together) {
                // The single drawing uses tools that are already made, so they are created before
                // it and freed after it.
                variant.CreateTools(info.MapScale, info.LinePixelsPerMM);
                EXPECT_EQ(variant.DrawFilledOutline(info), c.Together);
                variant.FreeTools();
            } else {
                DrawAreaVariant(variant, info);
            }
            // Ends the painting before the image is handed back, as it should not be passed on
            // with a painter still active on it.
            painter.end();
            return image;
        };
        QImage apart = draw(false);
        QImage together = draw(true);
        if (c.Together) {
            EXPECT_EQ(together, apart);
        } else {
            // After a refusal the image must still be white. Anything left on it would be drawn
            // again by the caller's two passes.
            QImage blank(64, 48, QImage::Format_RGB32);
            blank.fill(Qt::white);
            EXPECT_EQ(together, blank);
        }
    }

    // A device that records the calls draws the passes itself.
    TFSSymContur variant;
    AddElement<TCINorm>(variant)->OutlineWidth = 0.2;
    auto ring = Square(10, 10, 50, 40);
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, *ring, 3.78);
    variant.CreateTools(info.MapScale, info.LinePixelsPerMM);
    // The outline is 1 pixel here too, so the refusal comes from the canvas and not from the
    // element.
    EXPECT_FALSE(variant.DrawFilledOutline(info));
    variant.FreeTools();
    EXPECT_TRUE(Drawn(canvas).empty());
}

// The codes are stored in front of each element and decide which class is made on loading, so they
// must not change. They match the order of the area elements in HandMadeStyleFile, 0 for the
// border up to 4 for the reference.
TEST(TFSSymContur, ElementClassCodesByExactClass)
{
    TFSSymContur variant;
    EXPECT_EQ(variant.ItemClassCode(TCIGranica()), 0);
    EXPECT_EQ(variant.ItemClassCode(TCINorm()), 1);
    EXPECT_EQ(variant.ItemClassCode(TCISymbol()), 2);
    EXPECT_EQ(variant.ItemClassCode(TCILined()), 3);
    EXPECT_EQ(variant.ItemClassCode(TCIReference()), 4);
    // The base class has no code of its own; -1 shows that the match is on the exact class and not
    // on a common parent.
    EXPECT_EQ(variant.ItemClassCode(TConturItem()), -1);
    // 5 is the first code after the known ones and gives no element.
    EXPECT_EQ(variant.CreateItemByCode(5, &variant), nullptr);
    EXPECT_EQ(TConturItem().Name(), "Элемент контура");
    EXPECT_EQ(TCISymbol().ListCode(), 0x1223);
}

TEST(TFSSymContur, ToolsMadeOnceFreedOnce)
{
    TFSSymContur variant;
    auto* fill = AddElement<TCINorm>(variant);
    variant.CreateTools(1000, 4);
    TMBrush* brush = fill->Brush();
    ASSERT_NE(brush, nullptr);
    // The second call asks for another density but finds the tools ready and leaves them. To draw
    // at a new density the caller has to free them first.
    variant.CreateTools(1000, 8);
    EXPECT_EQ(fill->Brush(), brush);
    // One call frees the tools although they were asked for twice, so the requests are not
    // counted.
    variant.FreeTools();
    EXPECT_EQ(fill->Brush(), nullptr);
    EXPECT_FALSE(variant.ToolsReady());
}

TEST(TFSSymContur, FileDestroyedWithToolsMadeFreesCleanly)
{
    // The line and sign styles go before the area style that chose their
    // variants.
    auto file = std::make_unique<TStyleFile>();
    MemoryStream stream(HandMadeStyleFile());
    file->LoadFromStream(stream);
    TFSSymContur* variant = file->FindSymContur(401, 1000);
    ASSERT_NE(variant, nullptr);
    variant->CreateTools(1000, 4);
    // Element 0 is the border, which now holds a pointer to a variant of line style 301. Without
    // this check the test could pass with nothing chosen.
    ASSERT_NE(dynamic_cast<TCIGranica*>(variant->GetElement(0))->ChosenVariant(), nullptr);
    // Nothing is checked after this: the test passes if taking the tree apart does not touch a
    // line variant that is already gone.
    file.reset();
}

// Every element kind of the hand-made file drawn into an image through the
// Qt canvas: the line style and the area style leave ink where their
// elements draw, the file saves as it was read, and the references keep
// their codes.
TEST(StyleRender, EveryElementKindDrawsAndSavesByteForByte)
{
    std::string bytes = HandMadeStyleFile();
    TStyleFile file;
    MemoryStream in(bytes);
    file.LoadFromStream(in);
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter's life before the pixels are read below.
        QPainter painter(&image);
        QtCanvas canvas(painter);
        auto line = MakeLine({{20, 40, 2}, {150, 40, 2}, {280, 60, 2}});
        // The line variant is stored with scale 2000 and the area variant with 1000, so the
        // contexts use different scales.
        TDrawInfo info = LineContext(canvas, *line, 4, 2000);
        TFSSymbolLine* lineVariant = file.FindSymbolLine(301, 2000);
        ASSERT_NE(lineVariant, nullptr);
        // The counts confirm that no element was lost on loading, since a missing one might not be
        // noticed in the picture.
        ASSERT_EQ(lineVariant->Count(), 6);
        DrawLineVariant(*lineVariant, info);

        auto ring = Square(40, 120, 260, 280);
        info = LineContext(canvas, *ring, 4, 1000);
        TFSSymContur* areaVariant = file.FindSymContur(401, 1000);
        ASSERT_NE(areaVariant, nullptr);
        ASSERT_EQ(areaVariant->Count(), 5);
        DrawAreaVariant(*areaVariant, info);
    }
    // Ink along the line, the area's hatch and border inside and on its
    // ring, nothing far outside both.
    auto darkNear = [&](int cx, int cy, int r) {
        // Looks at a square of 2r + 1 pixels a side and accepts one pixel clearly darker than
        // white, so thin or broken lines count too. The square must lie within the image.
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (qGray(image.pixel(x, y)) < 200)
                    return true;
        return false;
    };
    EXPECT_TRUE(darkNear(80, 40, 4));
    EXPECT_TRUE(darkNear(150, 200, 6));
    EXPECT_TRUE(darkNear(40, 200, 3));
    // The square covers x from 12 to 28, left of the ring's edge at 40, so ink here would mean
    // that the area spills out.
    EXPECT_FALSE(darkNear(20, 250, 8));
    MemoryStream out;
    // Saved after the drawing, so the comparison also catches a drawing that changes stored
    // values.
    file.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), bytes);
}

} // namespace

namespace {

// Stored files with odd values in every line and area element (negative
// and zero steps, steps below a pixel, dashes with no length, references to
// their own style, codes of no style, scale-dependent variants): each
// variant draws along lines of one, two and many points at two scales, the
// drawing ends, and the file saves as it was read.
TEST(StyleRender, OddStoredValuesDrawAndRoundTrip)
{
    for (const char* name : {"lines_every_element.stm", "areas_every_element.stm"}) {
        std::string bytes = ReadFileBytes(std::string(VORLAN_TEST_DATA_DIR) + "/" + name);
        // Stops at once when the data could not be read, instead of failing later for an unclear
        // reason.
        ASSERT_FALSE(bytes.empty()) << name;
        TStyleFile file;
        MemoryStream in(bytes);
        file.LoadFromStream(in);
        size_t drawn = 0;
        for (double scale : {500.0, 1000.0}) {
            // Either lookup may find nothing for a code, so both results are tested before
            // drawing. The total counted in drawn makes sure that the loops did draw something.
            for (int32_t code : {11, 21}) {
                for (auto points : {std::vector<LinePoint>{{5, 5, 2}},
                                    std::vector<LinePoint>{{5, 5, 2}, {150, 5, 2}},
                                    std::vector<LinePoint>{{5, 5, 3}, {50, 80, 1}, {120, 20, 2}, {190, 190, 4}}}) {
                    // A new canvas for each combination, so the calls added to the total are not
                    // counted twice.
                    RecordingCanvas canvas(200, 200);
                    auto line = MakeLine(points);
                    TDrawInfo info = LineContext(canvas, *line, 4, scale);
                    if (TFSSymbolLine* variant = file.FindSymbolLine(code, scale))
                        DrawLineVariant(*variant, info);
                    if (TFSSymContur* variant = file.FindSymContur(code, scale))
                        DrawAreaVariant(*variant, info);
                    drawn += canvas.Calls().size();
                }
            }
        }
        EXPECT_GT(drawn, 0u) << name;
        MemoryStream out;
        file.SaveToStream(out);
        EXPECT_EQ(out.Bytes(), bytes) << name;
    }
}

} // namespace

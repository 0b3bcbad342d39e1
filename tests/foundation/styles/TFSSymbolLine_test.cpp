// Line styles and signs along lines drawn on a recording canvas: strokes and
// offsets, dash and gap pixel runs, references (colour, variant choice,
// chains back, the kept code), sign positions and angles of the step and
// vertex elements, and the preview.

#include "tests/foundation/styles/LineStyleTestSupport.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/drawing/TMPen.h"
#include "foundation/styleitems/TLIDashLine.h"
#include "foundation/styleitems/TLINormLine.h"
#include "foundation/styleitems/TLIPoint.h"
#include "foundation/styleitems/TLIReference.h"
#include "foundation/styleitems/TLISpaceLine.h"
#include "foundation/styleitems/TLIStepLine.h"
#include "foundation/styleitems/TPILine.h"
#include "foundation/styles/TFSLine.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/Numbers.h"
#include "platform/files/MemoryStream.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace {

constexpr double pi = std::numbers::pi;

// The polylines a dash element draws along `line` at 4 pixels per mm.
std::vector<CanvasCall> DashPolylines(TLinePoints& line, uint8_t continuous, double start, double period,
                                      double length)
{
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, line, 4);
    TFSSymbolLine variant;
    auto* dash = AddElement<TLIDashLine>(variant);
    dash->Continuous = continuous;
    // Start, period and length are in mm; at 4 pixels per mm a period of 3 and a length of 2
    // become 12 and 8 pixels. Each dash comes out as one Polyline call, which is what the callers
    // count and compare.
    dash->DashStart = start;
    dash->DashPeriod = period;
    dash->DashLength = length;
    DrawLineVariant(variant, info);
    return canvas.CallsNamed("Polyline");
}

using Runs = std::vector<std::pair<int, int>>;

TEST(TLINormLine, StrokeOnTheLineOrOffsetBeyondAHundredthMillimetre)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {100, 0, 2}});
    TLinePoints& line = *lineOwner;
    // The limit itself still counts as no offset: 0.01 leaves the stroke on the line and 0.02
    // moves it. The density of 100 pixels per mm makes this visible, since 0.01 mm is then a whole
    // pixel and would not vanish in rounding.
    for (double offset : {0.01, 0.02, 1.0}) {
        RecordingCanvas canvas;
        TDrawInfo info = LineContext(canvas, line, 100);
        TFSSymbolLine variant;
        auto* solid = AddElement<TLINormLine>(variant);
        solid->Offset = offset;
        solid->SetLineWidth(0.5);
        solid->SetLineColor(0x00FF00);
        DrawLineVariant(variant, info);
        auto lines = canvas.CallsNamed("Polyline");
        ASSERT_EQ(lines.size(), 1u) << offset;
        EXPECT_EQ(lines[0].Pen->Width(), 50);
        EXPECT_EQ(lines[0].Pen->Color(), 0x00FF00u);
        // The expected points come from the line's own OffsetLine, called with the distance in
        // pixels, and are rounded by GetIntPoint, so the test pins which offset is used and not
        // the geometry of offsetting.
        TLinePoints expected;
        if (offset > 0.01)
            line.OffsetLine(&expected, offset * 100);
        else
            line.OffsetLine(&expected, 0);
        ASSERT_EQ(lines[0].Points.size(), size_t(expected.Count()));
        for (int i = 0; i < expected.Count(); ++i) {
            TPoint p;
            expected.GetIntPoint(i, p);
            EXPECT_EQ(lines[0].Points[size_t(i)], p) << offset;
        }
        if (offset == 0.01)
            EXPECT_EQ(lines[0].Points[0].Y, 0);
        else
            EXPECT_NE(lines[0].Points[0].Y, 0) << offset;
    }
}

// A single point has no segment and so no direction or length to draw along. All five element
// kinds share one variant here, and the names checked below cover strokes, ticks and dots alike.
TEST(TLineItem, OnePointLineDrawsNothingInEveryElement)
{
    auto lineOwner = MakeLine({{5, 5, 2}});
    TLinePoints& line = *lineOwner;
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, line, 4);
    TFSSymbolLine variant;
    AddElement<TLINormLine>(variant);
    AddElement<TLIDashLine>(variant);
    AddElement<TLISpaceLine>(variant);
    AddTickSign(AddElement<TLIStepLine>(variant)->Sign());
    AddTickSign(AddElement<TLIPoint>(variant)->Sign());
    DrawLineVariant(variant, info);
    for (const char* name : {"Polyline", "LineTo", "MoveTo", "Ellipse", "SetPixel"})
        EXPECT_TRUE(canvas.CallsNamed(name).empty()) << name;
}

TEST(TLineItem, OverrideColourOnlyForTheLineTarget)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {10, 0, 2}});
    TLinePoints& line = *lineOwner;
    // Only stat 0x100 lets the context's colour replace the element's own; 0x200 and 0 keep green.
    // The override reaches the pen alone, so the stored colour must read the same after the draw.
    for (auto [stat, expected] : {std::pair{0x100u, 0x0000FFu}, std::pair{0x200u, 0x00FF00u}, std::pair{0u, 0x00FF00u}}) {
        RecordingCanvas canvas;
        TDrawInfo info = LineContext(canvas, line, 4);
        info.Color = 0x0000FF;
        TFSSymbolLine variant;
        auto* solid = AddElement<TLINormLine>(variant);
        solid->SetLineColor(0x00FF00);
        solid->SetStat(stat);
        DrawLineVariant(variant, info);
        ASSERT_EQ(canvas.CallsNamed("Polyline").size(), 1u);
        EXPECT_EQ(canvas.CallsNamed("Polyline")[0].Pen->Color(), expected) << stat;
        EXPECT_EQ(solid->LineColor(), 0x00FF00);
    }
}

// A layer draws many lines with one variant: the pen made for the first is
// drawn with again while nothing it is made from changes, and made afresh
// when its colour (own or override), width, flags or density change.
TEST(TLineItem, PenKeptBetweenLinesUntilWhatItIsMadeFromChanges)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {10, 0, 2}});
    struct Case {
        const char* Name;
        std::function<void(TLINormLine&, TDrawInfo&)> Change;
        uint32_t Color;
        int Width;
        uint32_t Cap;
    };
    // Each case changes one thing between two draws and lists the pen expected afterwards. Widths
    // are mm times density: 0.5 × 4 = 2, 1 × 4 = 4 and 0.5 × 8 = 4.
    const Case cases[] = {
        {"Nothing", [](TLINormLine&, TDrawInfo&) {}, 0x00FF00, 2, PS_ENDCAP_ROUND},
        {"OverrideColour", [](TLINormLine&, TDrawInfo& info) { info.Color = 0x0000FF; }, 0x0000FF, 2, PS_ENDCAP_ROUND},
        {"OwnColour", [](TLINormLine& e, TDrawInfo&) { e.SetLineColor(0xFF0000); }, 0xFF0000, 2, PS_ENDCAP_ROUND},
        {"Width", [](TLINormLine& e, TDrawInfo&) { e.SetLineWidth(1); }, 0x00FF00, 4, PS_ENDCAP_ROUND},
        {"Density", [](TLINormLine&, TDrawInfo& info) { info.LinePixelsPerMM = 8; }, 0x00FF00, 4, PS_ENDCAP_ROUND},
        {"Cap", [](TLINormLine& e, TDrawInfo&) { e.SetEndCap(2); }, 0x00FF00, 2, PS_ENDCAP_SQUARE},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        TDrawInfo info = LineContext(canvas, *lineOwner, 4);
        TFSSymbolLine variant;
        auto* solid = AddElement<TLINormLine>(variant);
        solid->SetLineColor(0x00FF00);
        solid->SetLineWidth(0.5);
        // With this stat the context's colour can reach the pen, which the override case needs.
        // The other cases leave the context's colour as LineContext set it and still expect the
        // element's own.
        solid->SetStat(0x100);
        // The tools are made once for both draws. Freeing them in between would drop the pen and
        // hide whether it was kept. A change made after this point has to be noticed by Draw
        // itself, even a change of density.
        variant.CreateTools(4);
        variant.Draw(info);
        c.Change(*solid, info);
        variant.Draw(info);
        auto lines = canvas.CallsNamed("Polyline");
        ASSERT_EQ(lines.size(), 2u) << c.Name;
        // This compares the pens for identity, not for equal values, so a new pen with the same
        // look would fail the first case.
        EXPECT_EQ(lines[1].Pen == lines[0].Pen, std::string(c.Name) == "Nothing") << c.Name;
        EXPECT_EQ(lines[1].Pen->Color(), c.Color) << c.Name;
        EXPECT_EQ(lines[1].Pen->Width(), c.Width) << c.Name;
        EXPECT_EQ(lines[1].Pen->EndCap(), c.Cap) << c.Name;
        variant.FreeTools();
        EXPECT_EQ(solid->Pen(), nullptr);
    }
}

// The elements found when the tools are made serve the drawing; an element
// put in place of another after that is drawn as itself.
TEST(TFSSymbolLine, ElementReplacedAfterTheToolsIsDrawnAsItself)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {10, 0, 2}});
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, *lineOwner, 4);
    TFSSymbolLine variant;
    AddElement<TLINormLine>(variant)->SetLineColor(0x00FF00);
    variant.CreateTools(4);
    // The replacement takes index 0 again, so the element count does not reveal the exchange. It
    // was added after CreateTools and must still get a pen of its own during Draw; its colour and
    // its offset of 1 mm tell it from the deleted element.
    variant.Delete(0);
    auto other = std::make_unique<TLINormLine>(&variant);
    other->SetLineColor(0x0000FF);
    other->Offset = 1;
    variant.Add(std::move(other));
    variant.Draw(info);
    auto lines = canvas.CallsNamed("Polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Pen->Color(), 0x0000FFu);
    EXPECT_NE(lines[0].Points[0].Y, 0);
    variant.FreeTools();
}

struct DashCase {
    const char* Name;
    std::vector<LinePoint> Line;
    uint8_t Continuous;
    double Start, Period, Length; // mm at 4 pixels per mm
    Runs Expected;
};

class DashRuns : public testing::TestWithParam<DashCase> {};

TEST_P(DashRuns, PixelRunsAlongTheLine)
{
    const DashCase& c = GetParam();
    auto line = MakeLine(c.Line);
    // The x ranges of the horizontal polylines drawn, in call order.
    Runs runs;
    // Only the first and last x of a dash are kept, which is enough on a horizontal line. A dash
    // running through a vertex would still count as one run.
    for (const CanvasCall& call : DashPolylines(*line, c.Continuous, c.Start, c.Period, c.Length))
        runs.emplace_back(call.Points.front().X, call.Points.back().X);
    EXPECT_EQ(runs, c.Expected);
}

// At a period of 12 and a length of 8 pixels the dashes start at 0, 12, 24 and 36, and the last
// one is cut at the line's end: 36 to 40, not 44. In the second line the vertex at 10 falls into a
// gap and changes nothing. With Continuous 0 the pattern starts afresh there, so the gap after 8
// ends early and dashes run from 10 to 18 and from 22 to 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, DashRuns,
    testing::Values(
        // 8-pixel dashes with 4-pixel gaps from the first point.
        DashCase{"ValuesAtCreation", {{0, 0, 2}, {40, 0, 2}}, 1, 0, 3, 2, {{0, 8}, {12, 20}, {24, 32}, {36, 40}}},
        DashCase{"RunsOnThroughVertices", {{0, 0, 2}, {10, 0, 2}, {30, 0, 2}}, 1, 0, 3, 2, {{0, 8}, {12, 20}, {24, 30}}},
        DashCase{"RestartsAtBreakingVertices", {{0, 0, 2}, {10, 0, 2}, {30, 0, 2}}, 0, 0, 3, 2, {{0, 8}, {10, 18}, {22, 30}}},
        DashCase{"ZeroLengthDrawsNothing", {{0, 0, 2}, {40, 0, 2}}, 1, 0, 3, 0, {}},
        DashCase{"ZeroPeriodDrawsNothing", {{0, 0, 2}, {40, 0, 2}}, 1, 0, 0, 2, {}}),
    [](const testing::TestParamInfo<DashCase>& info) { return std::string(info.param.Name); });

TEST(TLIDashLine, OffsetLaysDashesBesideTheLine)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {40, 0, 2}, {40, 40, 2}});
    TLinePoints& line = *lineOwner;
    // Both ways of combining offset and dashes are tried on a line with a corner, where the order
    // matters. Without the stat bit the line is offset by 4 pixels first and the dashes are cut
    // along the result; with it, OffsetDashLine does both from the original line. Period 12 and
    // length 8 are the element's creation values of 3 and 2 mm.
    for (bool onLine : {false, true}) {
        RecordingCanvas canvas;
        TDrawInfo info = LineContext(canvas, line, 4);
        TFSSymbolLine variant;
        auto* dash = AddElement<TLIDashLine>(variant);
        dash->Offset = 1;
        dash->SetStat(onLine ? TLIDashLine::STAT_DASH_ON_LINE : 0);
        DrawLineVariant(variant, info);
        TLinePoints expected;
        if (onLine) {
            line.OffsetDashLine(true, &expected, 4, 0, 12, 8);
        } else {
            TLinePoints offset;
            line.OffsetLine(&offset, 4);
            offset.DashLine(true, &expected, 0, 12, 8);
        }
        auto lines = canvas.CallsNamed("Polyline");
        ASSERT_FALSE(lines.empty());
        TPoint first;
        expected.GetIntPoint(0, first);
        EXPECT_EQ(lines[0].Points[0], first) << onLine;
        EXPECT_EQ(std::abs(lines[0].Points[0].Y), 4) << onLine;
        // Kind 3 marks the start of a piece in the dash cut, and each piece is drawn as its own
        // polyline, so the two counts must agree.
        int starts = 0;
        for (int i = 0; i < expected.Count(); ++i)
            starts += expected.GetKind(i) == 3;
        EXPECT_EQ(int(lines.size()), starts) << onLine;
    }
    // 0.1 mm is 0.4 pixel: no offset.
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, line, 4);
    TFSSymbolLine variant;
    AddElement<TLIDashLine>(variant)->Offset = 0.1;
    DrawLineVariant(variant, info);
    ASSERT_FALSE(canvas.CallsNamed("Polyline").empty());
    EXPECT_EQ(canvas.CallsNamed("Polyline")[0].Points[0], (TPoint{0, 0}));
}

// The pieces a gap element draws: MoveTo starts one, LineTo extends it.
std::vector<std::vector<TPoint>> Pieces(const RecordingCanvas& canvas)
{
    std::vector<std::vector<TPoint>> pieces;
    // The calls are walked in drawing order, because a LineTo belongs to the piece opened last. A
    // MoveTo or Polyline therefore has to come before the first LineTo. A Polyline counts as a
    // finished piece.
    for (const CanvasCall& call : canvas.Calls()) {
        if (call.Name == "MoveTo")
            pieces.push_back({{int(call.Args[0]), int(call.Args[1])}});
        else if (call.Name == "LineTo")
            pieces.back().push_back({int(call.Args[0]), int(call.Args[1])});
        else if (call.Name == "Polyline")
            pieces.emplace_back(call.Points);
    }
    return pieces;
}

TEST(TLISpaceLine, GapAtItsPositionInEachStretch)
{
    using P = std::vector<std::vector<TPoint>>;
    // GapPos is a share of each stretch between breaking vertices, and the gap reaches 6 pixels to
    // both sides of that point. In the fourth case the first stretch is 0 to 40, centre 20, gap 14
    // to 26; the second is 40 to 60, centre 50, gap 44 to 56. In the last, the path is 20 + 80 =
    // 100 long, so the gap runs from 44 to 56 along it, which is y 24 to 36 on the second segment.
    struct Case {
        std::vector<LinePoint> Line;
        double GapPos;
        P Expected;
    } cases[] = {
        // A 12-pixel gap centred at 50 on a 100-pixel segment.
        {{{0, 0, 2}, {100, 0, 2}}, 0.5, P{{{0, 0}, {44, 0}}, {{56, 0}, {100, 0}}}},
        // Shorter than the gap: the whole stretch.
        {{{0, 0, 2}, {10, 0, 2}}, 0.5, P{{{0, 0}, {10, 0}}}},
        // No piece before the gap and no dot at the start.
        {{{0, 0, 2}, {100, 0, 2}}, 0, P{{{6, 0}, {100, 0}}}},
        // A gap per stretch, the piece running through the auxiliary vertex.
        {{{0, 0, 2}, {20, 0, 1}, {40, 0, 2}, {60, 0, 2}},
         0.5,
         P{{{0, 0}, {14, 0}}, {{26, 0}, {40, 0}}, {{40, 0}, {44, 0}}, {{56, 0}, {60, 0}}}},
        // The piece before the gap turns at a vertex.
        {{{0, 0, 2}, {20, 0, 1}, {20, 80, 2}}, 0.5, P{{{0, 0}, {20, 0}, {20, 24}}, {{20, 36}, {20, 80}}}},
    };
    for (const Case& c : cases) {
        auto lineOwner = MakeLine(c.Line);
        TLinePoints& line = *lineOwner;
        RecordingCanvas canvas;
        TDrawInfo info = LineContext(canvas, line, 4);
        TFSSymbolLine variant;
        auto* gap = AddElement<TLISpaceLine>(variant);
        gap->GapPos = c.GapPos;
        DrawLineVariant(variant, info);
        EXPECT_EQ(Pieces(canvas), c.Expected) << c.GapPos << " " << line.Count();
        EXPECT_TRUE(canvas.CallsNamed("Ellipse").empty());
        EXPECT_TRUE(canvas.CallsNamed("SetPixel").empty());
    }
}

TEST(TLISpaceLine, DotsWhereAPieceWouldBeTooShort)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {100, 0, 2}});
    TLinePoints& line = *lineOwner;
    // Gap centred at 2 pixels: the start piece is below a pixel.
    {
        RecordingCanvas canvas;
        TDrawInfo info = LineContext(canvas, line, 4);
        TFSSymbolLine variant;
        auto* gap = AddElement<TLISpaceLine>(variant);
        // 0.02 of 100 pixels puts the centre at 2, so the gap would begin at -4 and leaves no
        // piece before it. The line's start is marked by one pixel in the line colour instead, so
        // that it does not disappear.
        gap->GapPos = 0.02;
        gap->SetLineColor(0x0000FF);
        DrawLineVariant(variant, info);
        auto pixels = canvas.CallsNamed("SetPixel");
        ASSERT_EQ(pixels.size(), 1u);
        EXPECT_EQ(pixels[0].Args, (std::vector<int64_t>{0, 0, 0x0000FF}));
    }
    // A 4-pixel pen: a round dot of the pen's width in the brush.
    {
        RecordingCanvas canvas;
        TDrawInfo info = LineContext(canvas, line, 4);
        TFSSymbolLine variant;
        auto* gap = AddElement<TLISpaceLine>(variant);
        // With the gap centred exactly on the end, the piece stops at 100 - 6 = 94 and the end
        // gets no dot. Moving the centre to 99 is enough to bring the dot back.
        gap->GapPos = 1;
        gap->SetLineWidth(1);
        DrawLineVariant(variant, info);
        EXPECT_EQ(Pieces(canvas), (std::vector<std::vector<TPoint>>{{{0, 0}, {94, 0}}}));
        EXPECT_TRUE(canvas.CallsNamed("Ellipse").empty());
        gap->GapPos = 0.99;
        canvas.Clear();
        DrawLineVariant(variant, info);
        auto dots = canvas.CallsNamed("Ellipse");
        ASSERT_EQ(dots.size(), 1u);
        // The dot sits at the line's end (100, 0), its box reaching 3 pixels before that point and
        // 2 past it on both axes. The null pen keeps an outline from widening it.
        EXPECT_EQ(dots[0].Args, (std::vector<int64_t>{97, -3, 102, 2}));
        EXPECT_EQ(dots[0].Pen, CanvasPen::StockNull());
    }
}

// Where the signs of a line element were drawn: each tick starts at the
// sign's origin and points along the sign's angle.
struct Placed {
    TPoint At;
    double Angle;
};

std::vector<Placed> SignsDrawn(const RecordingCanvas& canvas)
{
    std::vector<Placed> placed;
    auto moves = canvas.CallsNamed("MoveTo");
    auto lines = canvas.CallsNamed("LineTo");
    // The n-th MoveTo is paired with the n-th LineTo, which holds only while each sign is a single
    // tick and nothing else on the canvas uses these two calls. Solid lines may share the canvas,
    // since they are drawn as Polyline.
    for (size_t i = 0; i < moves.size() && i < lines.size(); ++i) {
        TPoint a{int(moves[i].Args[0]), int(moves[i].Args[1])};
        double dx = double(lines[i].Args[0] - a.X);
        double dy = double(lines[i].Args[1] - a.Y);
        // The angle is taken from whole pixels, so it is exact along the axes and only approximate
        // for slanted ticks.
        placed.push_back({a, std::atan2(dy, dx)});
    }
    return placed;
}

std::vector<int> Xs(const std::vector<Placed>& placed)
{
    std::vector<int> xs;
    for (const Placed& p : placed)
        xs.push_back(p.At.X);
    return xs;
}

TEST(TLIStepLine, SignsAtTheStepRunningOnThroughVertices)
{
    // At 2 pixels per mm a step of 5 mm is 10 pixels, so a line of 25 carries signs at 0, 10 and
    // 20. With a vertex at 15 the sign at 20 shows that the count runs on; a restart would put
    // signs at 15 instead. Zero and negative steps draw nothing, as they would never reach the end
    // of the line.
    struct Case {
        const char* Name;
        std::vector<LinePoint> Line;
        double Period;
        uint8_t Continuous;
        std::vector<int> Expected;
    } cases[] = {
        {"Straight", {{0, 0, 2}, {25, 0, 2}}, 5, 1, {0, 10, 20}},
        {"TwoSegments", {{0, 0, 2}, {15, 0, 2}, {25, 0, 2}}, 5, 1, {0, 10, 20}},
        {"ZeroStep", {{0, 0, 2}, {25, 0, 2}}, 0, 1, {}},
        {"NegativeStep", {{0, 0, 2}, {25, 0, 2}}, -5, 1, {}},
        {"NotContinuous", {{0, 0, 2}, {25, 0, 2}}, 5, 0, {}},
        // 0.05 mm is 0.1 pixel: one sign per pixel, not 250.
        {"BelowAPixel", {{0, 0, 2}, {5, 0, 2}}, 0.05, 1, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        auto lineOwner = MakeLine(c.Line);
        TLinePoints& line = *lineOwner;
        RecordingCanvas canvas;
        TDrawInfo info = LineContext(canvas, line, 2);
        TFSSymbolLine variant;
        auto* step = AddElement<TLIStepLine>(variant);
        AddTickSign(step->Sign());
        step->DashPeriod = c.Period;
        step->Continuous = c.Continuous;
        DrawLineVariant(variant, info);
        EXPECT_EQ(Xs(SignsDrawn(canvas)), c.Expected) << c.Name;
    }
}

TEST(TLIStepLine, SignsTurnWithTheirSegmentPlusTheSignAngle)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {20, 0, 2}, {20, 20, 2}});
    TLinePoints& line = *lineOwner;
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, line, 2);
    info.Angle = 1; // replaced, not added to
    TFSSymbolLine variant;
    auto* step = AddElement<TLIStepLine>(variant);
    AddTickSign(step->Sign(), 5);
    step->DashPeriod = 5;
    // The first sign lies 2.5 mm, or 5 pixels, along the path and the rest follow every 10: 5, 15,
    // 25 and 35. The corner is at 20, so the last two are 5 and 15 down the second segment.
    step->DashStart = 2.5;
    step->SignAngle = pi / 2;
    DrawLineVariant(variant, info);
    auto placed = SignsDrawn(canvas);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0].At, (TPoint{5, 0}));
    EXPECT_EQ(placed[1].At, (TPoint{15, 0}));
    EXPECT_NEAR(placed[0].Angle, pi / 2, 1e-9);
    EXPECT_EQ(placed[2].At, (TPoint{20, 5}));
    EXPECT_EQ(placed[3].At, (TPoint{20, 15}));
    // The second segment points at pi / 2, and the sign angle adds another pi / 2. The sum lies on
    // the seam where atan2 may answer pi or -pi, so only the size is compared.
    EXPECT_NEAR(std::fabs(placed[2].Angle), pi, 1e-9);
}

TEST(TLIStepLine, OffsetLineCarriesTheSigns)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {20, 0, 2}});
    TLinePoints& line = *lineOwner;
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, line, 2);
    TFSSymbolLine variant;
    auto* step = AddElement<TLIStepLine>(variant);
    AddTickSign(step->Sign());
    step->DashPeriod = 5;
    step->Offset = 2; // 4 pixels, to the side cos(0 + pi/2) x 4, sin(pi/2) x 4
    DrawLineVariant(variant, info);
    auto placed = SignsDrawn(canvas);
    // The line is 20 pixels long and the step is 10, yet there is no third sign: a sign that would
    // fall exactly on the end is not drawn.
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].At, (TPoint{0, 4}));
    EXPECT_EQ(placed[1].At, (TPoint{10, 4}));
}

// Positions are the anchor's x in pixels, not the start of the tick, and angles are in degrees.
// The test converts both before comparing.
struct VertexCase {
    const char* Name;
    uint8_t Mode;
    std::vector<LinePoint> Line;
    std::vector<int> ExpectedX;
    std::vector<double> ExpectedAngle; // degrees
};

class VertexSigns : public testing::TestWithParam<VertexCase> {};

TEST_P(VertexSigns, PlacedByMode)
{
    const VertexCase& c = GetParam();
    auto lineOwner = MakeLine(c.Line);
    TLinePoints& line = *lineOwner;
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, line, 4);
    TFSSymbolLine variant;
    auto* vertex = AddElement<TLIPoint>(variant);
    vertex->Mode = c.Mode;
    // A tick from 1 mm left of the anchor to 3 mm right of it.
    auto* tick = AddTickSign(vertex->Sign(), 3);
    // With x1 moved to -1 the sign has different extents on its two sides: 4 pixels to the left of
    // the anchor and 12 to the right. The modes that ask for room measure against these, so the
    // cases below depend on both numbers.
    tick->x1 = -1;
    DrawLineVariant(variant, info);
    auto placed = SignsDrawn(canvas);
    ASSERT_EQ(placed.size(), c.ExpectedX.size()) << c.Name;
    for (size_t i = 0; i < placed.size(); ++i) {
        // The tick starts 1 mm (4 pixels) behind the anchor.
        double a = placed[i].Angle;
        // Going 4 pixels forward along the tick's own angle leads from its start back to the
        // anchor. The tolerance takes up the rounding of the start to whole pixels.
        EXPECT_NEAR(placed[i].At.X + 4 * std::cos(a), c.ExpectedX[i], 0.6) << c.Name << " " << i;
        double expected = c.ExpectedAngle[i] * pi / 180;
        // The remainder brings the difference into the range from -pi to pi, so two angles a full
        // turn apart count as equal.
        EXPECT_NEAR(std::remainder(a - expected, 2 * pi), 0, 0.05) << c.Name << " " << i;
    }
}

// In mode 0 an end takes the direction of its only segment and an inner vertex the mean of its
// two: 0 and 45 degrees give 22.5. In the mode 1 case the stretch from 20 to 40 has room for 12
// pixels, the one from 10 to 20 has not, and the last one, from 40, gets its sign although it is
// only 10 long. In mode 2 a lone segment of 3 pixels is too short for the left extent of 4, but
// the same segment at the head of a longer line still gets its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, VertexSigns,
    testing::Values(
        VertexCase{"EveryBreakingVertex", 0, {{0, 0, 2}, {40, 0, 2}, {80, 40, 2}}, {0, 40, 80}, {0, 22.5, 45}},
        VertexCase{"SkipsOtherKinds", 0, {{0, 0, 2}, {40, 0, 1}, {80, 40, 2}}, {0, 80}, {0, 45}},
        // Directions of 170 and -170 degrees: the plain mean, no correction
        // across the seam.
        VertexCase{"PlainMeanAcrossTheSeam",
                   0,
                   {{200, 0, 2}, {100, -17.633, 2}, {0, 0, 2}},
                   {200, 100, 0},
                   {-170, 0, 170}},
        // Stretches of 10 pixels are shorter than the 12-pixel right extent,
        // except the last one.
        VertexCase{"StretchStartsWhereTheSignFits",
                   1,
                   {{0, 0, 1}, {10, 0, 2}, {20, 0, 2}, {40, 0, 2}, {50, 0, 2}},
                   {20, 40},
                   {0, 0}},
        // Mode 2: a two-point line longer than the left extent (4 pixels).
        VertexCase{"RunEndWithRoom", 2, {{0, 0, 2}, {10, 0, 2}}, {10}, {0}},
        VertexCase{"RunEndWithoutRoom", 2, {{0, 0, 2}, {3, 0, 2}}, {}, {}},
        VertexCase{"FirstRunEndOfALongerLine", 2, {{0, 0, 2}, {3, 0, 2}, {20, 0, 2}}, {3, 20}, {0, 0}},
        VertexCase{"OtherModesNothing", 7, {{0, 0, 2}, {10, 0, 2}}, {}, {}}),
    [](const testing::TestParamInfo<VertexCase>& info) { return std::string(info.param.Name); });

TEST(TLIPoint, CapAndJoinReachTheSign)
{
    TLIPoint vertex;
    AddTickSign(vertex.Sign());
    // The tick is put in before the setters are called, and its cap and join are then read from
    // the primitive itself. This shows that the values went through the element to the sign and
    // were not just stored on the element.
    EXPECT_EQ(vertex.SetEndCap(0), 1);
    EXPECT_EQ(vertex.SetJoin(2), 1);
    EXPECT_EQ(vertex.GetEndCap(), 0);
    EXPECT_EQ(vertex.Sign().GetPrimitive(0)->GetEndCap(), 0);
    EXPECT_EQ(vertex.Sign().GetPrimitive(0)->GetJoin(), 2);
    TLIStepLine step;
    AddTickSign(step.Sign());
    step.SetEndCap(2);
    EXPECT_EQ(step.Sign().GetPrimitive(0)->GetEndCap(), 2);
}

class LineReferences : public testing::Test {
protected:
    void SetUp() override
    {
        // Style 10: variants 1:500 (a solid stroke) and 1:2000 (two
        // strokes, green and blue); style 20 refers to 10; style 30 refers
        // to itself.
        auto target = std::make_unique<TFSLine>();
        target->SetCod(10);
        auto small = std::make_unique<TFSSymbolLine>();
        small->SetScale(500);
        AddElement<TLINormLine>(*small)->SetLineColor(0x00FF00);
        // The two variants differ in their number of strokes, so the count drawn tells which scale
        // was chosen.
        auto large = std::make_unique<TFSSymbolLine>();
        large->SetScale(2000);
        AddElement<TLINormLine>(*large)->SetLineColor(0x00FF00);
        AddElement<TLINormLine>(*large)->SetLineColor(0xFF0000);
        target->Add(std::move(small));
        target->Add(std::move(large));
        File.Root().Add(std::move(target));
        Reference = AddReferenceStyle(20, 10);
        SelfReference = AddReferenceStyle(30, 30);
    }

    // The reference is added before the style's own stroke, and drawing keeps that order: first
    // what the reference brings in, then the stroke. The tests count and index polylines on that
    // basis. The returned pointer stays owned by the variant in File.
    TLIReference* AddReferenceStyle(int32_t code, int32_t refCode)
    {
        auto style = std::make_unique<TFSLine>();
        style->SetCod(code);
        auto variant = std::make_unique<TFSSymbolLine>();
        auto* reference = AddElement<TLIReference>(*variant);
        reference->Cod = refCode;
        reference->RefColor = 0x0000FF;
        AddElement<TLINormLine>(*variant);
        style->Add(std::move(variant));
        File.Root().Add(std::move(style));
        return reference;
    }

    TStyleFile File;
    TLIReference* Reference = nullptr;
    TLIReference* SelfReference = nullptr;
};

TEST_F(LineReferences, EveryElementInTheReferenceColourThenTheirOwn)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {10, 0, 2}});
    TLinePoints& line = *lineOwner;
    RecordingCanvas canvas;
    // Scale 1900 lies between the target's variants, and the three strokes expected below show
    // that 1:2000 is taken rather than 1:500.
    TDrawInfo info = LineContext(canvas, line, 4, 1900);
    // A line reference's shift is added to the pixel coordinates as it stands: 3 moves x from 0 to
    // 3 even at 4 pixels per mm. It is not scaled by the density here.
    Reference->ShiftX = 3;
    Reference->ShiftY = -2;
    DrawLineVariant(*File.FindSymbolLine(20, 1900), info);
    auto lines = canvas.CallsNamed("Polyline");
    // The 1:2000 variant's two strokes in red on the shifted line, then the
    // holding variant's own stroke on the line as it was.
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[size_t(i)].Pen->Color(), 0x0000FFu);
        EXPECT_EQ(lines[size_t(i)].Points, (std::vector<TPoint>{{3, -2}, {13, -2}}));
    }
    EXPECT_EQ(lines[2].Points, (std::vector<TPoint>{{0, 0}, {10, 0}}));
    // The shift, the colour and the pens are in force only while the reference draws. The caller's
    // line must be back in place for the holder's own stroke, and the target's elements must have
    // their colours back and hold no pen, since other lines use the same style.
    EXPECT_EQ(line.GetX(0), 0);
    TFSSymbolLine* target = File.FindLine(10)->SymbolLineForScale(2000);
    EXPECT_EQ(target->GetElement(0)->LineColor(), 0x00FF00);
    EXPECT_EQ(target->GetElement(1)->LineColor(), 0xFF0000);
    EXPECT_EQ(target->GetElement(0)->Pen(), nullptr);
}

TEST_F(LineReferences, ChainsBackAreCutAndCodesKept)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {10, 0, 2}});
    TLinePoints& line = *lineOwner;
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, line, 4, 1000);
    // The file is saved before and after drawing, and the bytes are compared, so any lasting
    // change that reaches the stored form shows up, not just a changed code.
    MemoryStream before;
    File.SaveToStream(before);
    DrawLineVariant(*File.FindSymbolLine(30, 1000), info);
    // Each level draws its own stroke; the guard stops the descent.
    size_t strokes = canvas.CallsNamed("Polyline").size();
    EXPECT_GE(strokes, 2u);
    // The outermost variant draws its stroke before any reference has been counted, and each
    // permitted level below adds one more, which is why the limit is MAX_DEPTH plus 1.
    EXPECT_LE(strokes, size_t(StyleReferenceGuard::MAX_DEPTH) + 1);
    DrawLineVariant(*File.FindSymbolLine(20, 1000), info);
    EXPECT_EQ(SelfReference->Cod, 30);
    EXPECT_EQ(Reference->Cod, 10);
    MemoryStream after;
    File.SaveToStream(after);
    EXPECT_EQ(after.Bytes(), before.Bytes());
}

TEST_F(LineReferences, MissingStyleOrNoFileDrawsNothing)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {10, 0, 2}});
    TLinePoints& line = *lineOwner;
    RecordingCanvas canvas;
    TDrawInfo info = LineContext(canvas, line, 4, 1000);
    Reference->Cod = 99;
    // This reference belongs to no variant and so to no file. Its code 10 does exist in the
    // fixture's file, but the reference has no way to look it up. The other one has a file in
    // which style 99 does not exist.
    TLIReference loose;
    loose.Cod = 10;
    loose.Draw(info);
    Reference->Draw(info);
    EXPECT_TRUE(canvas.CallsNamed("Polyline").empty());
}

TEST(TFSSymbolLine, ScaleDependentVariantWidensItsStrokes)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {10, 0, 2}});
    TLinePoints& line = *lineOwner;
    RecordingCanvas canvas;
    // A 1:1000 variant drawn at 1:500 appears twice as large: the density counts as 4 × 1000 / 500
    // = 8, and 0.5 mm becomes 4 pixels instead of 2. The raised density applies to this variant
    // only, so the context must read 4 again afterwards.
    TDrawInfo info = LineContext(canvas, line, 4, 500);
    TFSSymbolLine variant;
    variant.SetScale(1000);
    variant.SetStat(TFSItem::STAT_SCALE_DEPENDENT);
    AddElement<TLINormLine>(variant)->SetLineWidth(0.5);
    DrawLineVariant(variant, info);
    ASSERT_EQ(canvas.CallsNamed("Polyline").size(), 1u);
    EXPECT_EQ(canvas.CallsNamed("Polyline")[0].Pen->Width(), 4);
    EXPECT_DOUBLE_EQ(info.LinePixelsPerMM, 4);
}

TEST(TFSSymbolLine, PreviewDrawsTheSampleLineAndFreesTools)
{
    RecordingCanvas canvas;
    TDrawInfo info = MakeContext(canvas, 4);
    info.Rect = {100, 50, 200, 110};
    TFSSymbolLine variant;
    auto* solid = AddElement<TLINormLine>(variant);
    variant.DrawPreview(info, true);
    auto lines = canvas.CallsNamed("Polyline");
    ASSERT_EQ(lines.size(), 1u);
    // The sample is fitted to the rectangle, 100 wide and 60 high. It starts 10 pixels inside the
    // upper-left corner and ends 9 inside the lower-right: 200 - 9 = 191 and 110 - 9 = 101. The
    // two middle points lie at half the width, at one and two thirds of the height: 50 + 20 and 50
    // + 40.
    EXPECT_EQ(lines[0].Points, (std::vector<TPoint>{{110, 60}, {150, 70}, {150, 90}, {191, 101}}));
    // The context must not go on pointing at the sample line once the preview has returned, nor
    // may the element keep its pen.
    EXPECT_EQ(info.Points, nullptr);
    EXPECT_EQ(solid->Pen(), nullptr);
    EXPECT_EQ(variant.GetCaption(), "1:1000");
}

TEST(TFSSymbolLine, ElementClassCodesByExactClass)
{
    // The saved form writes this code ahead of each element, so the numbers must stay as they are
    // for stored styles to load. The base class has no code and gives -1, and an unknown code
    // creates nothing.
    TFSSymbolLine variant;
    EXPECT_EQ(variant.ItemClassCode(TLINormLine()), 0);
    EXPECT_EQ(variant.ItemClassCode(TLIDashLine()), 1);
    EXPECT_EQ(variant.ItemClassCode(TLIStepLine()), 2);
    EXPECT_EQ(variant.ItemClassCode(TLIPoint()), 3);
    EXPECT_EQ(variant.ItemClassCode(TLISpaceLine()), 4);
    EXPECT_EQ(variant.ItemClassCode(TLIReference()), 5);
    EXPECT_EQ(variant.ItemClassCode(TLineItem()), -1);
    EXPECT_EQ(variant.CreateItemByCode(6, &variant), nullptr);
    // Creating by code and asking for the code again must agree for every known number, which
    // keeps the two lists in step when a class is added.
    for (int32_t code = 0; code <= 5; ++code)
        EXPECT_EQ(variant.ItemClassCode(*variant.CreateItemByCode(code, &variant)), code);
    EXPECT_EQ(TLIReference().ListCode(), 0x1217);
    EXPECT_EQ(TLIStepLine().Name(), "Повторяющийся блок");
}

TEST(TFSSymbolLine, ElementsSaveTheirStoredForm)
{
    TFSSymbolLine variant;
    auto* dash = AddElement<TLIDashLine>(variant);
    dash->SetName("Пунктир");
    dash->SetLineColor(0x123456);
    dash->Offset = 0.5;
    auto* reference = AddElement<TLIReference>(variant);
    reference->Cod = 7;
    reference->ShiftX = 1.5;
    reference->RefColor = 0xFF;
    auto* step = AddElement<TLIStepLine>(variant);
    step->SignAngle = 0.25;
    MemoryStream stream;
    variant.SaveToStream(stream);

    // The expected bytes are written by hand, so a change in field order, field width or a
    // creation value fails here. After the variant's header comes the count of 3, then each
    // element in the order added, led by its class code: 1, 5 and 2. Fields not set above appear
    // with their creation values, such as the dash period 3 and length 2.
    ByteWriter w;
    w.U16(0x1284).I32(19);
    TreeHeader(w, 0, 1000, 7, 0).U8(STYLE_FORMAT_BYTE).I32(3);
    w.I32(1).U16(0x1210).I32(71).Short("Пунктир", 20).U8(2).I32(0x123456).F64(0.1).I32(0);
    w.F64(0.5).F64(0).F64(3).F64(2).U8(1).I32(0);
    w.I32(5).U16(0x1217).I32(53).Short("Ссылка", 20).I32(7).F64(1.5).F64(0).F64(1).I32(0xFF).I32(0);
    w.I32(2).U16(0x1210).I32(96).Short("Повторяющийся блок", 20).U8(3).I32(0).F64(0.1).I32(0);
    w.F64(0).F64(0).F64(3).F64(2).U8(1).F64(0.25).Zeros(17);
    // The step element's sign follows its fields as a block of its own with its own header. No
    // primitive was added to it, so its count is 0.
    w.U16(0x1283).I32(43);
    TreeHeader(w, 0, 1000, 6, 0).F64(0).F64(0).F64(0).U8(STYLE_FORMAT_BYTE).I32(0);
    w.I32(0);
    EXPECT_EQ(stream.Bytes(), w.Bytes);
}

} // namespace

namespace {

// Lines longer than the buffer's first capacity are drawn whole: the
// buffer grows instead of cutting or overrunning.
TEST(TLINormLine, LinesBeyondTheBufferCapacityDrawWhole)
{
    int n = StyleDrawPoints::INITIAL_CAPACITY + 10000;
    std::vector<LinePoint> points;
    // The points fill rows of 1000, so point i lies at x = i % 1000 and y = i / 1000. Neighbouring
    // points never share a pixel, and the drawn count can be compared with n directly.
    for (int i = 0; i < n; ++i)
        points.push_back({double(i % 1000), double(i / 1000), 2});
    auto line = MakeLine(points);
    for (double offset : {0.0, 0.5}) {
        RecordingCanvas canvas;
        TDrawInfo info = LineContext(canvas, *line, 4);
        TFSSymbolLine variant;
        AddElement<TLINormLine>(variant);
        auto* step = AddElement<TLIStepLine>(variant);
        AddTickSign(step->Sign());
        step->Offset = offset;
        // A step of 1000 mm is 4000 pixels. One row with the jump back to the next takes about
        // 2000, so a sign falls on roughly every second row. That keeps the signs few and explains
        // the allowance of 2 rows at the far end.
        step->DashPeriod = 1000;
        DrawLineVariant(variant, info);
        auto lines = canvas.CallsNamed("Polyline");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Points.size(), size_t(n));
        EXPECT_EQ(lines[0].Points.back(), (TPoint{(n - 1) % 1000, (n - 1) / 1000}));
        EXPECT_GE(StyleDrawBuffer().Capacity(), n);
        // The signs reach the far end of the line.
        auto signs = SignsDrawn(canvas);
        ASSERT_FALSE(signs.empty());
        EXPECT_GE(signs.back().At.Y, (n - 1) / 1000 - 2) << offset;
    }
}

} // namespace

namespace {

TEST(TLIStepLine, StartBehindTheLineDrawsOnlySignsThatCanShow)
{
    auto lineOwner = MakeLine({{0, 0, 2}, {25, 0, 2}});
    TLinePoints& line = *lineOwner;
    // At 2 pixels per mm these starts lie 10, two million and 2e300 pixels behind the line.
    // Walking up from the second would draw some 200000 signs nobody sees. From the third, adding
    // 10 does not change the number at all, so stepping would never arrive.
    for (double start : {-5.0, -1e6, -1e300}) {
        RecordingCanvas canvas(1000, 1000);
        TDrawInfo info = LineContext(canvas, line, 2);
        TFSSymbolLine variant;
        auto* step = AddElement<TLIStepLine>(variant);
        AddTickSign(step->Sign());
        step->DashPeriod = 5;
        step->DashStart = start;
        DrawLineVariant(variant, info);
        std::vector<int> onCanvas;
        for (int x : Xs(SignsDrawn(canvas)))
            if (x >= 0)
                onCanvas.push_back(x);
        // At this size a double can no longer hold a position to within one step, so the places of
        // the signs are not checked, only that their number stays small.
        if (start == -1e300) {
            EXPECT_LT(SignsDrawn(canvas).size(), 200u);
            continue;
        }
        // Skipping ahead must go by whole steps: the signs on the line stay at 0, 10 and 20, just
        // as if every one from the start had been drawn.
        EXPECT_EQ(onCanvas, (std::vector<int>{0, 10, 20})) << start;
        // Signs behind the start: from the start itself, or, for a start
        // far back, from beyond the canvas's far corner and no further.
        if (start == -5.0)
            EXPECT_EQ(Xs(SignsDrawn(canvas)).front(), -10);
        else
            EXPECT_LE(Xs(SignsDrawn(canvas)).front(), -1414);
        EXPECT_LT(SignsDrawn(canvas).size(), 200u) << start;
    }
}

} // namespace

// The dashes a 1-pixel line is cut into are the pieces (kind 3 to kind 4)
// of the line's dash cut, rounded: over lines of many slopes with auxiliary
// points, patterns running on or restarting at vertices, starts beyond a
// period and behind the line. Points on the pixel of the one before are
// left out and single-pixel pieces dropped, as a polyline draws nothing
// for them.
TEST(TLIDashLine, CutDashesAreThePiecesOfTheLinesDashCut)
{
    // The seed is fixed, so a failure can be repeated with the same library. Another standard
    // library may draw other coordinates from it, which does no harm because the expected pieces
    // are computed from the same lines.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> coordinate(0, 300);
    std::uniform_int_distribution<int> kind(1, 2);
    std::vector<std::unique_ptr<TLinePoints>> lines;
    for (int k = 0; k < 12; ++k) {
        auto line = std::make_unique<TLinePoints>();
        // The first point is always a breaking vertex and the others are breaking or auxiliary at
        // random, so the restarting patterns meet both kinds.
        for (int i = 0; i < 10; ++i)
            line->AddPoint(uint8_t(i == 0 ? 2 : kind(rng)), coordinate(rng), coordinate(rng));
        lines.push_back(std::move(line));
    }
    struct Case {
        uint8_t Continuous;
        double Start, Period, Length; // mm at 4 pixels per mm
    };
    // The third case starts 7 mm in, more than two periods of 3. The last two have dashes of 0.4 ×
    // 4 = 1.6 and 0.3 × 4 = 1.2 pixels, short enough to shrink to a single pixel after rounding,
    // which exercises the dropping of such pieces.
    const Case cases[] = {{1, 0, 3, 2}, {0, 0.5, 2.5, 1}, {1, 7, 3, 2}, {1, -1.5, 3, 2}, {0, 2.5, 3, 0.4}, {1, 0, 0.5, 0.3}};
    for (const Case& c : cases) {
        for (const auto& line : lines) {
            std::vector<std::vector<TPoint>> drawn;
            for (const CanvasCall& call : DashPolylines(*line, c.Continuous, c.Start, c.Period, c.Length))
                drawn.push_back(call.Points);

            TLinePoints cut;
            // DashLine works in the line's own pixel units, so the mm values are multiplied by the
            // density of 4 that DashPolylines uses.
            line->DashLine(c.Continuous != 0, &cut, c.Start * 4, c.Period * 4, c.Length * 4);
            std::vector<std::vector<TPoint>> expected;
            // A piece can be judged only when it is complete, so this runs at the start of the
            // next piece and once more after the loop for the last one.
            auto endPiece = [&] {
                if (!expected.empty() && expected.back().size() < 2)
                    expected.pop_back();
            };
            for (int i = 0; i < cut.Count(); ++i) {
                uint8_t k = cut.GetKind(i);
                // A piece start opens a new list, and vertices and piece ends are added to it.
                // Points of other kinds are passed over. The cut must therefore open with a piece
                // start, as there is no list to add to before that.
                if (k == KIND_PIECE_START) {
                    endPiece();
                    expected.emplace_back();
                } else if (k != KIND_VERTEX && k != KIND_PIECE_END) {
                    continue;
                }
                TPoint p{RoundClamped(cut.GetX(i)), RoundClamped(cut.GetY(i))};
                // Points are compared after rounding and only with the one before, so a dash that
                // returns to an earlier pixel by another way keeps its shape.
                if (expected.back().empty() || expected.back().back() != p)
                    expected.back().push_back(p);
            }
            endPiece();
            // Without this, two empty lists would compare equal and the case would pass without
            // checking a single dash.
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(drawn, expected) << int(c.Continuous) << " " << c.Start << " " << c.Period << " " << c.Length;
        }
    }
}

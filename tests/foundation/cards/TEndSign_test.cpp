/*
 * Checks an end mark's outline, its painting, its defaults and stored form, and when its setters
 * mark a change. Two parametrised suites go through kinds 1 to 9: one calls CalcGeometry and
 * compares the pixel points, the other calls Draw and compares the names of the recorded calls,
 * then the pen and brush of the last one. Both use the draw record from QuarterTurn, whose origin
 * is the anchor of the mark. The plain tests below cover the kind that draws nothing, loading and
 * the modified flag.
 */
#include "tests/foundation/cards/CardFixtures.h"

#include "platform/canvas/RecordingCanvas.h"

#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace card_fixtures;

namespace {

// Points are compared in the order CalcGeometry gives them. For crosses and slashes each pair is
// one stroke; for the circle the two points are opposite corners of its box.
struct OutlineCase {
    const char* Name;
    uint8_t Kind;
    bool Rotate;
    std::vector<TPoint> Points;
};

std::ostream& operator<<(std::ostream& out, const OutlineCase& c)
{
    return out << c.Name;
}

// Size 2 mm (h = 10 px), arrow 3 mm (30 px), notch 0.25, at (100, 100),
// 10 px/mm, the leader turned a quarter: x of the mark points down.
const OutlineCase OUTLINE_CASES[] = {
    {"CircleNeverTurns", 1, true, {{90, 90}, {110, 110}}},
    {"Diamond", 2, true, {{100, 90}, {90, 100}, {100, 110}, {110, 100}}},
    {"StraightCross", 3, true, {{100, 90}, {100, 110}, {110, 100}, {90, 100}}},
    {"ObliqueCross", 4, true, {{110, 90}, {90, 110}, {90, 90}, {110, 110}}},
    {"SlashRight", 5, true, {{90, 90}, {110, 110}}},
    {"SlashLeft", 6, true, {{110, 90}, {90, 110}}},
    {"LineArrow", 7, true, {{110, 70}, {100, 100}, {90, 70}}},
    {"Arrow", 8, true, {{110, 70}, {100, 100}, {90, 70}}},
    {"ArrowNotTurned", 8, false, {{70, 90}, {100, 100}, {70, 110}}},
    // The notch point lies 22.5 px from the tip's line: halves to even.
    {"NotchedArrow", 9, true, {{110, 70}, {100, 100}, {90, 70}, {100, 78}}},
};

class EndSignOutline : public testing::TestWithParam<OutlineCase> {};

// Outlined tells whether the last drawing call is made with a real pen instead of the null pen.
struct PaintCase {
    const char* Name;
    uint8_t Kind;
    std::vector<std::string> Calls;
    bool Outlined;
};

std::ostream& operator<<(std::ostream& out, const PaintCase& c)
{
    return out << c.Name;
}

// Closed figures are filled by the brush with the null pen selected. Crosses, slashes and the open
// arrow consist of strokes alone, so they need a pen to be seen.
const PaintCase PAINT_CASES[] = {
    {"Circle", 1, {"Ellipse"}, false},
    {"Diamond", 2, {"Polygon"}, false},
    {"StraightCross", 3, {"MoveTo", "LineTo", "MoveTo", "LineTo"}, true},
    {"ObliqueCross", 4, {"MoveTo", "LineTo", "MoveTo", "LineTo"}, true},
    {"SlashRight", 5, {"MoveTo", "LineTo"}, true},
    {"SlashLeft", 6, {"MoveTo", "LineTo"}, true},
    {"LineArrow", 7, {"Polyline"}, true},
    {"Arrow", 8, {"Polygon"}, false},
    {"NotchedArrow", 9, {"Polygon"}, false},
};

class EndSignPaint : public testing::TestWithParam<PaintCase> {};

std::vector<CanvasCall> DrawingCalls(const RecordingCanvas& dc)
{
    std::vector<CanvasCall> out;
    // Other recorded calls are dropped to keep the comparison to the figure itself. A kind painted
    // through a further canvas call needs its name added here, or the call goes unnoticed.
    for (const CanvasCall& call : dc.Calls())
        if (call.Name == "Ellipse" || call.Name == "Polygon" || call.Name == "Polyline" || call.Name == "MoveTo" ||
            call.Name == "LineTo")
            out.push_back(call);
    return out;
}

TMDrawInfo QuarterTurn(Canvas& dc)
{
    TMDrawInfo info;
    info.DC = &dc;
    info.PixelsPerMM = 10;
    info.OriginX = 100;
    info.OriginY = 100;
    // The cosine of this angle is not exactly 0 in a double, but the tiny rest vanishes when
    // points are rounded to whole pixels.
    info.Angle = std::numbers::pi / 2;
    return info;
}

} // namespace

TEST_P(EndSignOutline, PointsAboutTheAnchor)
{
    RecordingCanvas dc;
    TEndSign sign(nullptr);
    sign.SetDimensions(2, 3, 0.25);
    sign.SetKind(GetParam().Kind);
    sign.SetRotate(GetParam().Rotate);
    TMDrawInfo info = QuarterTurn(dc);
    // CalcGeometry returns false when there is nothing to draw, and then the points would mean
    // nothing.
    ASSERT_TRUE(sign.CalcGeometry(info));
    EXPECT_EQ(info.PixelPoints, GetParam().Points);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EndSignOutline, testing::ValuesIn(OUTLINE_CASES),
                         [](const testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.Name); });

TEST_P(EndSignPaint, DrawsItsFigureWithPenAndBrushOfItsColour)
{
    RecordingCanvas dc;
    TEndSign sign(nullptr);
    sign.SetKind(GetParam().Kind);
    sign.SetColor(0x0000FF);
    TMDrawInfo info = QuarterTurn(dc);
    sign.Draw(info);

    std::vector<CanvasCall> calls = DrawingCalls(dc);
    std::vector<std::string> names;
    for (const CanvasCall& call : calls)
        names.push_back(call.Name);
    EXPECT_EQ(names, GetParam().Calls);
    // Stops the test here when nothing was drawn, since back() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    const CanvasCall& last = calls.back();
    ASSERT_TRUE(last.Brush);
    EXPECT_EQ(last.Brush->Color(), 0x0000FFu);
    ASSERT_TRUE(last.Pen);
    // The pen is compared by handle: a filled kind must have the stock null pen itself selected.
    EXPECT_EQ(last.Pen != CanvasPen::StockNull(), GetParam().Outlined);
    if (GetParam().Outlined) {
        EXPECT_EQ(last.Pen->Color(), 0x0000FFu);
    }
    // Pen and brush the canvas had before are back.
    EXPECT_EQ(dc.Pen(), CanvasPen::StockBlack());
    EXPECT_EQ(dc.Brush(), CanvasBrush::StockWhite());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EndSignPaint, testing::ValuesIn(PAINT_CASES),
                         [](const testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.Name); });

// CalcGeometry and Draw must agree: the first reports no outline, the second makes none of the
// drawing calls.
TEST(TEndSign, KindNoneDrawsNothing)
{
    RecordingCanvas dc;
    TEndSign sign(nullptr);
    sign.SetKind(TEndSign::KIND_NONE);
    TMDrawInfo info = QuarterTurn(dc);
    EXPECT_FALSE(sign.CalcGeometry(info));
    sign.Draw(info);
    EXPECT_TRUE(DrawingCalls(dc).empty());
}

TEST(TEndSign, Defaults)
{
    TEndSign sign(nullptr);
    EXPECT_EQ(sign.Kind(), 1);
    EXPECT_EQ(sign.Size(), 1);
    EXPECT_EQ(sign.ArrowLength(), 1);
    EXPECT_EQ(sign.Notch(), 0.2);
    EXPECT_TRUE(sign.Rotate());
    EXPECT_EQ(sign.GetColor(), 0);
    EXPECT_EQ(sign.Brush()->Color(), 0);
    EXPECT_EQ(sign.Pen()->EndCap(), 0);
    EXPECT_EQ(sign.Pen()->Join(), 1);
    // Flags 4, the name "Object" 11, the empty note 5, visible 1, fields 26.
    EXPECT_EQ(sign.GetFieldsSize(), 47);
}

TEST(TEndSign, LoadedMarkGetsABrushOfItsPensColour)
{
    TEndSign sign(nullptr);
    // Green is in neither the record nor the defaults, so the red found below proves that loading
    // replaces even a brush colour set before.
    sign.Brush()->SetColor(0x00FF00);
    Load(sign, END_SIGN);
    EXPECT_EQ(sign.Kind(), TEndSign::KIND_ARROW);
    EXPECT_EQ(sign.Size(), 2);
    EXPECT_EQ(sign.ArrowLength(), 3);
    EXPECT_EQ(sign.Notch(), 0.25);
    EXPECT_FALSE(sign.Rotate());
    EXPECT_EQ(sign.GetColor(), 0x0000FF);
    EXPECT_EQ(sign.Brush()->Color(), 0x0000FF);
}

TEST(TEndSign, SettersMarkOnlyRealChangesAndDimensionsAlways)
{
    TEndSign sign(nullptr);
    // Clears the flag, runs one change and reports whether it was marked. The changes themselves
    // stay, so later lines build on earlier ones.
    auto marks = [&sign](auto&& change) {
        sign.SetModified(false);
        change();
        return sign.GetModified();
    };
    EXPECT_FALSE(marks([&] { sign.SetKind(1); }));
    EXPECT_TRUE(marks([&] { sign.SetKind(5); }));
    EXPECT_FALSE(marks([&] { sign.SetSize(1); }));
    EXPECT_TRUE(marks([&] { sign.SetArrowLength(4); }));
    EXPECT_FALSE(marks([&] { sign.SetRotate(true); }));
    EXPECT_TRUE(marks([&] { sign.SetNotch(0.5); }));
    EXPECT_FALSE(marks([&] { sign.SetColor(0); }));
    EXPECT_TRUE(marks([&] { sign.SetColor(0x00FF00); }));
    // SetColor changes pen and brush together, which keeps strokes and fill in one colour.
    EXPECT_EQ(sign.Brush()->Color(), 0x00FF00);
    // Size 1, arrow 4 and notch 0.5 are what the mark already holds after the calls above, yet
    // SetDimensions marks a change without comparing.
    EXPECT_TRUE(marks([&] { sign.SetDimensions(1, 4, 0.5); }));
}

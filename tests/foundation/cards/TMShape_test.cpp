/*
 * Checks TMShape from stored bytes and setters through to pixel outlines and recorded canvas
 * calls. The geometry tests build a draw info with a scale, an origin and the caller's angle, let
 * CalcGeometry turn millimetres into pixel points, and compare these with corners worked out by
 * hand. CalcGeometry also writes the resulting angle back into the info and leaves the shadow
 * offset in the shape, so a second calculation starts from a fresh info. The remaining tests cover
 * drawing order, defaults, copying and the modified flag.
 */
#include "tests/foundation/cards/CardFixtures.h"

#include "platform/canvas/RecordingCanvas.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <vector>

using namespace card_fixtures;

namespace {

// At 10 pixels per millimetre around (200, 100), an unturned 20 × 10 mm shape spans x from 100 to
// 300 and y from 50 to 150. The info holds a pointer to the canvas, so dc must outlive it.
TMDrawInfo At(Canvas& dc, double angle = 0)
{
    TMDrawInfo info;
    info.DC = &dc;
    info.PixelsPerMM = 10;
    info.OriginX = 200;
    info.OriginY = 100;
    info.Angle = angle;
    return info;
}

// Stored holds the ray count as four little-endian bytes, so "68 01 00 00" is 0x168 = 360; Kept is
// the count expected after loading.
struct RayCase {
    const char* Name;
    std::string Stored;
    int32_t Kept;
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// RayCase; a failure then prints the case name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const RayCase& c)
{
    return out << c.Name;
}

// A damaged file may hold any count: 0 divided the circle by zero, a huge
// one sized the outline by billions of points.
const RayCase RAY_CASES[] = {
    {"Zero", "00 00 00 00", TMShape::MIN_RAY_COUNT},
    {"Negative", "fb ff ff ff", TMShape::MIN_RAY_COUNT},
    {"Two", "02 00 00 00", TMShape::MIN_RAY_COUNT},
    {"Huge", "ff ff ff 7f", TMShape::MAX_RAY_COUNT},
    {"JustInside", "68 01 00 00", 360},
};

class ShapeRayCount : public testing::TestWithParam<RayCase> {};

} // namespace

TEST_P(ShapeRayCount, StoredCountIsClampedAndDrawsABoundedStar)
{
    TMShape shape(nullptr);
    Load(shape, Shape(GetParam().Stored));
    EXPECT_EQ(shape.RayCount(), GetParam().Kept);
    RecordingCanvas dc;
    TMDrawInfo info = At(dc);
    ASSERT_TRUE(shape.CalcGeometry(info));
    // A star with depth has an outer and an inner point for each ray, so 360 rays make 720 points.
    // Clamping the count is what bounds this size.
    EXPECT_EQ(info.PixelPoints.size(), size_t(2 * GetParam().Kept));
}

// gtest accepts only unique names made of letters, digits and underscores here, so a Name with a
// space or a hyphen would break the registration.
INSTANTIATE_TEST_SUITE_P(Counts, ShapeRayCount, testing::ValuesIn(RAY_CASES),
                         [](const testing::TestParamInfo<RayCase>& info) { return std::string(info.param.Name); });

TEST(TMShape, SetRayCountKeepsTheSameRange)
{
    TMShape shape(nullptr);
    shape.SetRayCount(0);
    EXPECT_EQ(shape.RayCount(), TMShape::MIN_RAY_COUNT);
    shape.SetRayCount(1'000'000);
    EXPECT_EQ(shape.RayCount(), TMShape::MAX_RAY_COUNT);
    shape.SetRayCount(12);
    EXPECT_EQ(shape.RayCount(), 12);
}

TEST(TMShape, PolygonAndStarPoints)
{
    RecordingCanvas dc;
    TMShape shape(nullptr);
    shape.SetKind(TMShape::KIND_STAR);
    shape.SetRayCount(5);
    // A diameter of 20 mm gives the radius of 100 pixels. With depth 0 there are no inner points,
    // so five rays give five points.
    shape.SetDimensions(20, 20, 0);
    TMDrawInfo info = At(dc);
    ASSERT_TRUE(shape.CalcGeometry(info));
    ASSERT_EQ(info.PixelPoints.size(), 5u);
    // Corner i at 72° * i on a circle of 100 px.
    for (int i = 0; i < 5; ++i) {
        double a = 2 * std::numbers::pi * i / 5;
        EXPECT_EQ(info.PixelPoints[size_t(i)], (TPoint{200 + int(std::lround(100 * std::cos(a))),
                                                       100 + int(std::lround(100 * std::sin(a)))}))
            << i;
    }

    // With a depth the outline alternates outer and inner points, which doubles it to ten.
    shape.SetDepth(0.5);
    info = At(dc);
    ASSERT_TRUE(shape.CalcGeometry(info));
    ASSERT_EQ(info.PixelPoints.size(), 10u);
    EXPECT_EQ(info.PixelPoints[0], (TPoint{300, 100}));
    // Inner point 0 at 36°, radius 100 * 0.5 * cos 36° = 40.45 px.
    double r = 50 * std::cos(std::numbers::pi / 5);
    double a = std::numbers::pi / 5;
    EXPECT_EQ(info.PixelPoints[1],
              (TPoint{200 + int(std::lround(r * std::cos(a))), 100 + int(std::lround(r * std::sin(a)))}));
}

TEST(TMShape, AngleAddsWhenRotatedElseReplaces)
{
    RecordingCanvas dc;
    TMShape shape(nullptr);
    shape.SetDimensions(20, 10, 0.8);
    shape.SetAngle(std::numbers::pi / 2);
    shape.SetShadowX(2);
    shape.SetShadowY(0);

    // Added to the caller's quarter turn: half a turn.
    TMDrawInfo info = At(dc, std::numbers::pi / 2);
    ASSERT_TRUE(shape.CalcGeometry(info));
    EXPECT_NEAR(info.Angle, std::numbers::pi, 1e-12);
    // Half a turn takes the first corner from (-100, -50) to (100, 50) relative to the origin,
    // hence (300, 150). The other corners follow in the same order.
    EXPECT_EQ(info.PixelPoints, (std::vector<TPoint>{{300, 150}, {300, 50}, {100, 50}, {100, 150}}));
    // The shadow turns with the shape: 2 mm to the right is 20 pixels, and half a turn points it
    // left.
    EXPECT_EQ(shape.ShadowOffset(), (TPoint{-20, 0}));

    shape.SetRotate(false);
    // The last calculation left half a turn in info.Angle, so the caller's angle has to be set
    // again.
    info = At(dc, std::numbers::pi / 2);
    ASSERT_TRUE(shape.CalcGeometry(info));
    EXPECT_NEAR(info.Angle, std::numbers::pi / 2, 1e-12);
    // At a quarter turn, with y growing downwards, the corner (-100, -50) goes to (50, -100),
    // which is (250, 0) on the canvas.
    EXPECT_EQ(info.PixelPoints, (std::vector<TPoint>{{250, 0}, {150, 0}, {150, 200}, {250, 200}}));
    EXPECT_EQ(shape.ShadowOffset(), (TPoint{0, 20}));
}

TEST(TMShape, EllipseIsNeverTurnedAndKindNoneHasNoOutline)
{
    RecordingCanvas dc;
    TMShape shape(nullptr);
    shape.SetKind(TMShape::KIND_ELLIPSE);
    shape.SetDimensions(20, 10, 0);
    shape.SetAngle(1);
    TMDrawInfo info = At(dc, 0.5);
    ASSERT_TRUE(shape.CalcGeometry(info));
    EXPECT_EQ(info.Angle, 0);
    // An ellipse is given by two opposite corners of its box. Both the shape's angle and the
    // caller's are dropped, and the default shadow of 1 mm stays at (10, 10).
    EXPECT_EQ(info.PixelPoints, (std::vector<TPoint>{{100, 50}, {300, 150}}));
    EXPECT_EQ(shape.ShadowOffset(), (TPoint{10, 10}));

    shape.SetKind(TMShape::KIND_NONE);
    info = At(dc);
    EXPECT_FALSE(shape.CalcGeometry(info));
    // The offset of the previous ellipse must not survive a calculation that yields no outline.
    EXPECT_EQ(shape.ShadowOffset(), (TPoint{0, 0}));
    shape.Draw(info);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(TMShape, ShadowIsDrawnFirstWithShadowColourAndPen)
{
    RecordingCanvas dc;
    TMShape shape(nullptr);
    shape.SetDimensions(20, 10, 0);
    shape.SetShadowColor(0x808080);
    shape.Pen()->SetWidth(3);
    shape.Pen()->SetColor(0x0000FF);
    TMDrawInfo info = At(dc);
    // The info has no points yet: Draw works out the geometry itself.
    shape.Draw(info);

    std::vector<CanvasCall> outlines = dc.CallsNamed("Polygon");
    ASSERT_EQ(outlines.size(), 2u);
    // The shadow is the same outline moved by 10 pixels both ways. Its pen takes the width of the
    // main pen but the shadow colour, and its brush uses that colour too.
    EXPECT_EQ(outlines[0].Points, (std::vector<TPoint>{{110, 60}, {110, 160}, {310, 160}, {310, 60}}));
    EXPECT_EQ(outlines[0].Pen->Color(), 0x808080u);
    EXPECT_EQ(outlines[0].Pen->Width(), 3);
    EXPECT_EQ(outlines[0].Brush->Color(), 0x808080u);
    EXPECT_EQ(outlines[1].Points, (std::vector<TPoint>{{100, 50}, {100, 150}, {300, 150}, {300, 50}}));
    EXPECT_EQ(outlines[1].Pen->Color(), 0x0000FFu);
    EXPECT_EQ(outlines[1].Brush->Color(), 0xFFFFFFu);
    // The shadow's handles exist only while drawing. The recorded calls can still be read because
    // they keep their own pens and brushes.
    EXPECT_EQ(shape.ShadowPen()->Handle(), nullptr);
    EXPECT_EQ(shape.ShadowBrush()->Handle(), nullptr);

    dc.Clear();
    shape.SetShadowType(TMShape::SHADOW_NONE);
    shape.SetKind(TMShape::KIND_ELLIPSE);
    shape.Draw(info);
    // A single Ellipse call proves that no shadow was drawn, since a shadow would repeat the
    // outline.
    EXPECT_EQ(dc.CallsNamed("Ellipse").size(), 1u);
    EXPECT_TRUE(dc.CallsNamed("Polygon").empty());
}

TEST(TMShape, DefaultsLoadedFieldsAndAssign)
{
    TMShape fresh(nullptr);
    EXPECT_EQ(fresh.Kind(), TMShape::KIND_RECTANGLE);
    EXPECT_EQ(fresh.Width(), 10);
    EXPECT_EQ(fresh.Height(), 10);
    EXPECT_EQ(fresh.Depth(), 0.8);
    EXPECT_TRUE(fresh.Rotate());
    EXPECT_EQ(fresh.RayCount(), 4);
    EXPECT_EQ(fresh.ShadowType(), TMShape::SHADOW_SIDE);
    EXPECT_EQ(fresh.ShadowX(), 1);
    EXPECT_EQ(fresh.ShadowY(), 1);
    EXPECT_EQ(fresh.ShadowColor(), 0);
    EXPECT_EQ(fresh.Brush()->Color(), 0xFFFFFF);
    EXPECT_EQ(fresh.Pen()->Color(), 0);

    TMShape stored(nullptr);
    Load(stored, SHAPE);
    TMShape copy(nullptr);
    copy.Assign(&stored);
    for (const TMShape* s : {&stored, &copy}) {
        EXPECT_EQ(s->Kind(), TMShape::KIND_STAR);
        EXPECT_EQ(s->Width(), 20);
        EXPECT_EQ(s->Height(), 10);
        EXPECT_EQ(s->Depth(), 0.5);
        EXPECT_FALSE(s->Rotate());
        EXPECT_EQ(s->RayCount(), 5);
        EXPECT_EQ(s->ReservedDouble(), 1.5);
        EXPECT_EQ(s->ShadowX(), 2);
        EXPECT_EQ(s->ShadowY(), -1);
        EXPECT_EQ(s->ReservedByte(), 7);
        EXPECT_EQ(s->ShadowColor(), 0x808080);
        EXPECT_EQ(s->Brush()->Color(), 0x00FFFF);
        EXPECT_EQ(s->Brush()->ReservedByte(), 3);
    }
    // Saving the copy must give back the loaded bytes, which also covers stored values that have
    // no check above. Both sides pass through ToHex, so spacing in SHAPE does not matter.
    EXPECT_EQ(ToHex(Saved(copy)), ToHex(HexBytes(SHAPE)));
}

TEST(TMShape, SettersMarkOnlyRealChangesAndDimensionsAlways)
{
    TMShape shape(nullptr);
    // Clears the flag before running the change, so that marks left by earlier setters cannot leak
    // into the result.
    auto marks = [&shape](auto&& change) {
        shape.SetModified(false);
        change();
        return shape.GetModified();
    };
    EXPECT_FALSE(marks([&] { shape.SetWidth(10); }));
    EXPECT_TRUE(marks([&] { shape.SetWidth(12); }));
    EXPECT_FALSE(marks([&] { shape.SetRayCount(4); }));
    EXPECT_TRUE(marks([&] { shape.SetRayCount(6); }));
    // Clamped to what it already holds: no change.
    shape.SetRayCount(3);
    EXPECT_FALSE(marks([&] { shape.SetRayCount(1); }));
    EXPECT_TRUE(marks([&] { shape.SetReservedByte(1); }));
    EXPECT_FALSE(marks([&] { shape.SetShadowType(1); }));
    // These are the values the shape already holds (12, 10 and 0.8), yet SetDimensions marks it,
    // unlike the single setters.
    EXPECT_TRUE(marks([&] { shape.SetDimensions(12, 10, 0.8); }));
}

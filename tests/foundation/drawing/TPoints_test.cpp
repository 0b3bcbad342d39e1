/*
 * Checks how point lists draw themselves, using a canvas that records each call so that names and
 * integer arguments can be compared with worked-out values. Points are given as north, east; Draw
 * takes a scale and the north and east of the screen origin. The list test checks that drawing
 * reaches its items, in order.
 */
#include "foundation/geometry/TPoints.h"

#include "foundation/geometry/TDblPoints.h"
#include "foundation/geometry/TListPoints.h"
#include "tests/foundation/drawing/DrawTestSupport.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
std::vector<std::vector<int64_t>> ArgsOf(const std::vector<CanvasCall>& calls)
{
    std::vector<std::vector<int64_t>> args;
    for (const CanvasCall& c : calls)
        args.push_back(c.Args);
    return args;
}
} // namespace

TEST(TPoints, DrawMapsToScreenAndClosesTheRing)
{
    RecordingCanvas canvas;
    TDblPoints points;
    points.AddDblXY(100, 10); // north 100, east 10
    points.AddDblXY(100, 20);
    points.AddDblXY(90, 20);
    points.SetClosed(false);
    // Screen x is (east - 0) * 2 and y is (110 - north) * 2, so north 90, east 20 lands at (40,
    // 40). The last LineTo returns to the start although the ring is marked open.
    points.Draw(canvas, 2, 110, 0);
    EXPECT_EQ(canvas.Names(), (std::vector<std::string>{"MoveTo", "LineTo", "LineTo", "LineTo"}));
    EXPECT_EQ(ArgsOf(canvas.CallsNamed("MoveTo")), (std::vector<std::vector<int64_t>>{{20, 20}}));
    EXPECT_EQ(ArgsOf(canvas.CallsNamed("LineTo")), (std::vector<std::vector<int64_t>>{{40, 20}, {40, 40}, {20, 20}}));
}

TEST(TPoints, DrawOfOneAndTwoPoints)
{
    RecordingCanvas canvas;
    canvas.SelectPen(CanvasPen::Create(PS_SOLID, 1, 0x0000FF));
    TDblPoints points;
    points.Draw(canvas, 1, 0, 0);
    EXPECT_TRUE(canvas.Calls().size() == 1); // only the selection

    // Clear drops the recorded calls but not the pen, whose colour the single pixel below must
    // carry.
    canvas.Clear();
    points.AddDblXY(-5, 7);
    points.Draw(canvas, 1, 0, 0);
    auto pixels = canvas.CallsNamed("SetPixel");
    ASSERT_EQ(canvas.Calls().size(), 1u);
    // Stops the test here, since the next line indexes the first pixel.
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0].Args, (std::vector<int64_t>{7, 5, 0x0000FF}));

    canvas.Clear();
    points.AddDblXY(-5, 17);
    points.Draw(canvas, 1, 0, 0);
    // Two points give a line out and back.
    EXPECT_EQ(ArgsOf(canvas.CallsNamed("LineTo")), (std::vector<std::vector<int64_t>>{{17, 5}, {7, 5}}));

    // Far-off points are clamped, not raised.
    canvas.Clear();
    points.AddDblXY(1e9, 1e9);
    EXPECT_NO_THROW(points.Draw(canvas, 100, 0, 0));
}

TEST(TListPoints, DrawDrawsEveryItem)
{
    RecordingCanvas canvas;
    TListPoints list;
    for (int i = 0; i < 2; ++i) {
        auto ring = std::make_unique<TDblPoints>();
        ring->AddDblXY(0, i);
        ring->AddDblXY(0, i + 10);
        list.Add(std::move(ring));
    }
    list.Draw(canvas, 1, 0, 0);
    EXPECT_EQ(ArgsOf(canvas.CallsNamed("MoveTo")), (std::vector<std::vector<int64_t>>{{0, 0}, {1, 0}}));
}

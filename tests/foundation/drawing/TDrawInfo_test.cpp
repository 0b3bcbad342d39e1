/*
 * Checks the record that carries canvas, pixel densities, map scale, origin and angle through a
 * drawing pass. The tests cover its starting values, the setters that fill several fields at once,
 * copying, and the change of density for a style's own scale. Both ways of copying carry the
 * drawing settings over but start with Pass at 0.
 */
#include "foundation/drawing/TDrawInfo.h"

#include "tests/foundation/drawing/DrawTestSupport.h"

#include "platform/canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

TEST(TDrawInfo, DefaultsAndCanvas)
{
    DrawStateGuard state;
    TDrawInfo info;
    // 96 pixels per inch over 25.4 mm per inch, about 3.78 pixels per mm.
    EXPECT_DOUBLE_EQ(info.PixelsPerMMX, 96 / 25.4);
    EXPECT_DOUBLE_EQ(info.PixelsPerMMY, 96 / 25.4);
    EXPECT_DOUBLE_EQ(info.LinePixelsPerMM, 96 / 25.4);
    EXPECT_EQ(info.MapScale, -1);
    EXPECT_EQ(info.Color, 0);
    EXPECT_EQ(info.Canvas, nullptr);
    EXPECT_EQ(info.Points, nullptr);

    RecordingCanvas canvas;
    // One call fills both Canvas and DC; the two must name the same canvas.
    info.SetCanvas(&canvas);
    EXPECT_EQ(info.Canvas, &canvas);
    EXPECT_EQ(info.DC, &canvas);
    info.SetPixelsPerMM(5);
    EXPECT_EQ(info.PixelsPerMMX, 5);
    EXPECT_EQ(info.PixelsPerMMY, 5);
    EXPECT_EQ(info.LinePixelsPerMM, 5);
}

TEST(TDrawInfo, CopiesLeaveThePassBehind)
{
    RecordingCanvas canvas;
    TDrawInfo info;
    info.SetCanvas(&canvas);
    // The three densities differ, so a copy that mixes them up is noticed.
    info.PixelsPerMMX = 2;
    info.PixelsPerMMY = 3;
    info.LinePixelsPerMM = 4;
    info.MapScale = 500;
    info.Color = -1;
    info.OriginX = 7;
    info.OriginY = 8;
    info.Angle = 0.5;
    info.Rect = {1, 2, 3, 4};
    info.Pass = 1;

    TDrawInfo copy = TDrawInfo::CreateCopy(info);
    EXPECT_EQ(copy.Canvas, &canvas);
    EXPECT_EQ(copy.DC, &canvas);
    EXPECT_EQ(copy.PixelsPerMMX, 2);
    EXPECT_EQ(copy.PixelsPerMMY, 3);
    EXPECT_EQ(copy.LinePixelsPerMM, 4);
    EXPECT_EQ(copy.MapScale, 500);
    EXPECT_EQ(copy.Color, -1);
    EXPECT_EQ(copy.OriginX, 7);
    EXPECT_EQ(copy.OriginY, 8);
    EXPECT_EQ(copy.Angle, 0.5);
    EXPECT_EQ(copy.Rect, (TRect{1, 2, 3, 4}));
    EXPECT_EQ(copy.Pass, 0);

    // The first copy already has Pass 0, so it is set again to give the assignment something to
    // reset.
    copy.Pass = 1;
    TDrawInfo other;
    other = copy;
    EXPECT_EQ(other.Pass, 0);
    EXPECT_EQ(other.OriginX, 7);
}

TEST(TDrawInfo, ScaleToStyle)
{
    // The density is multiplied by N / MapScale: 4 * 500 / 1000 = 2 and 4 * 500 / 250 = 8. A map
    // scale of -1 or an N of 0 leaves it at 4.
    struct {
        double MapScale, N, Expected;
    } cases[] = {{1000, 500, 2}, {-1, 500, 4}, {1000, 0, 4}, {250, 500, 8}};
    for (const auto& c : cases) {
        TDrawInfo info;
        info.SetPixelsPerMM(4);
        info.MapScale = c.MapScale;
        info.ScaleToStyle(c.N);
        EXPECT_DOUBLE_EQ(info.PixelsPerMMX, c.Expected) << c.MapScale << " " << c.N;
        EXPECT_DOUBLE_EQ(info.PixelsPerMMY, c.Expected);
        EXPECT_DOUBLE_EQ(info.LinePixelsPerMM, c.Expected);
    }
}

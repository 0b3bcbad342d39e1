/*
 * Checks a canvas that logs its calls instead of relying on a visible drawing surface. Tests drive
 * the canvas through selections, setters and drawing calls, then read back the log, where a record
 * carries the arguments together with the pen, brush, mode, font or clip in force at that call.
 * Other tests cover return values on rejected input, a fixed text-measuring model, and the
 * lifetimes of the canvas and of objects selected into it.
 */
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

TEST(RecordingCanvas, RecordsDrawingWithSelectedObjects)
{
    RecordingCanvas canvas;
    PenHandle pen = CanvasPen::Create(PS_DASH, 1, 0x0000FF);
    BrushHandle brush = CanvasBrush::CreateHatch(HS_CROSS, 0x00FF00);
    PenHandle oldPen = canvas.SelectPen(pen);
    BrushHandle oldBrush = canvas.SelectBrush(brush);
    EXPECT_EQ(oldPen, CanvasPen::StockBlack());
    EXPECT_EQ(oldBrush, CanvasBrush::StockWhite());
    canvas.SetROP2(R2_NOTXORPEN);
    std::vector<TPoint> ring{{0, 0}, {10, 0}, {10, 10}};
    canvas.Polygon(ring);
    // Restoring the old pen before the checks proves that the Polygon record keeps its own pen and
    // doesn't read the canvas's current one.
    canvas.SelectPen(oldPen);
    canvas.MoveTo(1, 2);
    canvas.LineTo(5, 6);

    EXPECT_EQ(canvas.Names(), (std::vector<std::string>{"SelectPen", "SelectBrush", "SetROP2", "Polygon", "SelectPen",
                                                        "MoveTo", "LineTo"}));
    std::vector<CanvasCall> polygons = canvas.CallsNamed("Polygon");
    // ASSERT stops the test here, since indexing an empty result below would be undefined
    // behaviour.
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].Pen, pen);
    EXPECT_EQ(polygons[0].Brush, brush);
    EXPECT_EQ(polygons[0].Rop2, R2_NOTXORPEN);
    EXPECT_EQ(polygons[0].Points, ring);
    const CanvasCall& line = canvas.Calls().back();
    EXPECT_EQ(line.Pen, CanvasPen::StockBlack());
    // The LineTo record includes its start point, taken from the position MoveTo left at (1, 2).
    EXPECT_EQ(line.Points, (std::vector<TPoint>{{1, 2}, {5, 6}}));
    EXPECT_EQ(canvas.CurrentPosition(), (TPoint{5, 6}));
}

TEST(RecordingCanvas, FailedSelectionsAndSettersKeepTheState)
{
    RecordingCanvas canvas;
    EXPECT_EQ(canvas.SelectPen(nullptr), nullptr);
    EXPECT_EQ(canvas.Pen(), CanvasPen::StockBlack());
    // Valid ROP2 codes run from 1 to 16, so 0 and 17 probe both edges; a return of 0 means
    // rejected.
    EXPECT_EQ(canvas.SetROP2(0), 0);
    EXPECT_EQ(canvas.SetROP2(17), 0);
    EXPECT_EQ(canvas.ROP2(), R2_COPYPEN);
    EXPECT_EQ(canvas.SetBkMode(3), 0);
    EXPECT_EQ(canvas.BkMode(), OPAQUE);
    // Setters return the previous value, here still OPAQUE because mode 3 was refused.
    EXPECT_EQ(canvas.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(canvas.SetTextAlign(TA_CENTER | TA_BASELINE), TA_LEFT | TA_TOP);
    EXPECT_EQ(canvas.Calls().back().TextAlign, TA_CENTER | TA_BASELINE);
}

TEST(RecordingCanvas, RecordsTextAndBlitsWithTheirState)
{
    RecordingCanvas canvas;
    LogFont description;
    description.Height = -20;
    description.Escapement = 900;
    FontHandle font = CanvasFont::Create(description);
    canvas.SelectFont(font);
    // The high byte is set on purpose: the record must hold the colour unmasked.
    canvas.SetTextColor(0xFF00000F);
    canvas.TextOut(3, 4, "Проверка");
    auto bitmap = CanvasBitmap::Create(4, 4, true);
    EXPECT_TRUE(canvas.StretchBlt(0, 0, 8, 8, bitmap, 0, 0, 4, 4, SRCAND));
    // A zero destination width makes the blit fail.
    EXPECT_FALSE(canvas.StretchBlt(0, 0, 0, 8, bitmap, 0, 0, 4, 4, SRCAND));

    CanvasCall text = canvas.CallsNamed("TextOut").at(0);
    EXPECT_EQ(text.Text, "Проверка");
    EXPECT_EQ(text.Args, (std::vector<int64_t>{3, 4}));
    EXPECT_EQ(text.Font, font);
    EXPECT_EQ(text.TextColor, 0xFF00000Fu);
    CanvasCall blit = canvas.CallsNamed("StretchBlt").at(0);
    EXPECT_EQ(blit.Bitmap, bitmap);
    EXPECT_EQ(blit.Args.back(), int64_t(SRCAND));
}

TEST(RecordingCanvas, MeasuresTextByAFixedModel)
{
    RecordingCanvas canvas;
    LogFont description;
    description.Height = -20; // character height 20: cell 25
    canvas.SelectFont(CanvasFont::Create(description));
    // Three letters at 12 units each give 36; counting UTF-8 bytes would double that.
    EXPECT_EQ(canvas.GetTextExtent("Дом"), (TSize{36, 25}));
    TextMetrics tm = canvas.GetTextMetrics();
    EXPECT_EQ(tm.Height, 25);
    EXPECT_EQ(tm.Ascent, 20);
    EXPECT_EQ(tm.Descent, 5);
    EXPECT_EQ(tm.InternalLeading, 5);
    TRect r{10, 10, 200, 200};
    EXPECT_EQ(canvas.DrawText("ab\nabcd", r, DT_CALCRECT), 50);
    // The longer line gives 4 * 12 = 48, so right is 10 + 48 = 58; two lines of 25 put bottom at
    // 10 + 50 = 60.
    EXPECT_EQ(r, (TRect{10, 10, 58, 60}));
}

TEST(RecordingCanvas, ClipIsRecordedAndCopied)
{
    RecordingCanvas canvas(100, 80);
    EXPECT_EQ(canvas.GetClipBox(), (TRect{0, 0, 100, 80}));
    RegionHandle region = CanvasRegion::CreateRect(10, 10, 50, 40);
    EXPECT_EQ(canvas.SelectClipRgn(region.get()), SIMPLEREGION);
    region->Offset(100, 100); // the clip is a copy
    canvas.Rectangle(0, 0, 5, 5);
    EXPECT_TRUE(canvas.Calls().back().Clipped);
    EXPECT_EQ(canvas.Calls().back().ClipBox, (TRect{10, 10, 50, 40}));
    canvas.IntersectClipRect(30, 0, 200, 200);
    // Left comes from the new rectangle, the other three edges from the existing clip.
    EXPECT_EQ(canvas.GetClipBox(), (TRect{30, 10, 50, 40}));
    canvas.SelectClipRgn(nullptr);
    EXPECT_EQ(canvas.ClipRegion(), nullptr);
}

TEST(Canvas, WeakRefEndsWithTheCanvas)
{
    CanvasWeakRef ref;
    {
        RecordingCanvas canvas;
        ref = canvas.WeakRef();
        // The lock stays in the inner scope, because a surviving shared pointer would keep the
        // reference from expiring.
        auto locked = ref.lock();
        ASSERT_TRUE(locked);
        EXPECT_EQ(*locked, &canvas);
    }
    EXPECT_TRUE(ref.expired());
}

TEST(Canvas, SelectedObjectOutlivesItsCreator)
{
    RecordingCanvas canvas;
    std::weak_ptr<const CanvasPen> watch;
    {
        PenHandle pen = CanvasPen::Create(PS_SOLID, 3, 0x123456);
        watch = pen;
        canvas.SelectPen(pen);
    }
    // The local handle is gone, so only the canvas can be keeping the pen alive.
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(canvas.Pen()->Color(), 0x123456u);
    canvas.SelectPen(CanvasPen::StockNull());
    canvas.Clear(); // the records hold the objects of their calls
    EXPECT_TRUE(watch.expired());
}

/*
 * Checks the extension record that a map item carries: its byte layout, a save and load of
 * components of each type, the scale limits for showing data, and the drawing tools of the simple
 * style. Streams in memory stand in for files, and a recording canvas stands in for a device, so
 * results are compared as bytes and as logged calls.
 */
#include "foundation/geometry/TLinePoints.h"
#include "mapmodel/map/EMap.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/map/TMapItemExtComponent.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(TMapItemExt, NewItemExtensionStreamSize)
{
    TMapLayer layer(nullptr);
    MemoryStream out;
    // A new layer already holds one component, so the count is not zero even though nothing was
    // added.
    layer.Extension().SaveToStream(out);
    // List code, 244 header bytes, count, the "CodItem" component.
    EXPECT_EQ(out.Size(), 2 + 244 + 2 + 17);
    std::string bytes = out.Bytes();
    EXPECT_EQ(ToHex(bytes.substr(0, 2)), "01 f1");
    // Offset 248 is 2 + 244 + 2, the start of the component. It opens with the length 7 in four
    // bytes, low byte first, then the seven letters of the name; six zero bytes complete the 17.
    EXPECT_EQ(ToHex(bytes.substr(248)), "07 00 00 00 43 6f 64 49 74 65 6d 00 00 00 00 00 00");
}

TEST(TMapItemExt, ComponentsOfEveryTypeRoundTrip)
{
    TMapItemExt ext;
    // The extension owns the component after Add; the returned pointer lets each line below set
    // the one value that fits its type.
    auto add = [&](const char* name, uint8_t type) {
        auto c = std::make_unique<TMapItemExtComponent>();
        c->Name = name;
        c->Type = type;
        TMapItemExtComponent* raw = c.get();
        ext.Add(std::move(c));
        return raw;
    };
    add("i", EXT_INT)->IntValue = -5;
    add("d", EXT_DOUBLE)->DoubleValue = 2.5;
    add("t", EXT_DATETIME)->DoubleValue = 45000.25;
    add("b", EXT_BOOL)->BoolValue = true;
    add("Текст", EXT_TEXT)->TextValue = "значение";
    add("", EXT_TEXT)->TextValue = "";
    // The length is given because the block begins with a zero byte, which would otherwise end the
    // string at once.
    add("blk", EXT_BLOCK)->Block = std::string("\x00\x01\xff", 3);
    ext.LayerColor = 0x00FF00;
    ext.SetUseEasyStyle(true);
    ext.EasyStyle.BrushStyle = 6;
    ext.EasyStyle.Font.FontName = "Courier";
    ext.DBViewParam.DataMinScale = 500;
    ext.ViewProp.Bytes[12] = 9;

    MemoryStream out;
    ext.SaveToStream(out);
    // Writing left the position at the end, so it goes back to the start for the load.
    out.SetPosition(0);
    TMapItemExt back;
    back.LoadFromStream(out, true);
    // Nothing left over means the loader consumed as many bytes as the saver wrote.
    EXPECT_EQ(out.Remaining(), 0);
    ASSERT_EQ(back.Count(), 7);
    EXPECT_EQ(back.Component(0)->IntValue, -5);
    EXPECT_EQ(back.Component(1)->DoubleValue, 2.5);
    EXPECT_EQ(back.Component(2)->DoubleValue, 45000.25);
    EXPECT_TRUE(back.Component(3)->BoolValue);
    EXPECT_EQ(back.Component(4)->Name, "Текст");
    EXPECT_EQ(back.Component(4)->TextValue, "значение");
    EXPECT_EQ(back.Component(5)->Name, "");
    EXPECT_EQ(back.Component(6)->Block, std::string("\x00\x01\xff", 3));
    EXPECT_EQ(back.LayerColor, 0x00FF00u);
    EXPECT_TRUE(back.GetUseEasyStyle());
    EXPECT_EQ(back.EasyStyle.BrushStyle, 6);
    EXPECT_EQ(back.EasyStyle.Font.FontName, "Courier");
    EXPECT_EQ(back.DBViewParam.DataMinScale, 500);
    EXPECT_EQ(back.ViewProp.Bytes[12], 9);

    MemoryStream again;
    back.SaveToStream(again);
    // Saving again gives the same bytes, which also covers fields not compared one by one above.
    EXPECT_EQ(again.Bytes(), out.Bytes());
}

TEST(TMapItemExt, DataViewScaleLimits)
{
    TDBViewParam p;
    EXPECT_TRUE(p.DataViewInScale(1));
    p.DataMinScale = 500;
    // A maximum of 0 means no upper limit, so even 1e9 passes while 499 fails the minimum.
    p.DataMaxScale = 0;
    EXPECT_FALSE(p.DataViewInScale(499));
    EXPECT_TRUE(p.DataViewInScale(1e9));
    p.DataMaxScale = 2000;
    EXPECT_FALSE(p.DataViewInScale(2001));
}

TEST(TEasyStyle, DefaultsAndTools)
{
    TEasyStyle style;
    EXPECT_EQ(style.Font.FontName, "Arial");
    EXPECT_EQ(style.Font.FontHeight, 10);
    EXPECT_EQ(style.Font.fTrans, 1);
    MemoryStream out;
    style.SaveToStream(out);
    EXPECT_EQ(out.Size(), EASY_STYLE_SIZE);

    // Mode 0 makes a pen without a brush, mode 1 makes a brush, and mode 2 leaves no pen.
    style.CreateTools(0, 4.0, 500);
    EXPECT_TRUE(style.Pen());
    EXPECT_FALSE(style.Brush());
    style.CreateTools(1, 4.0, 500);
    EXPECT_TRUE(style.Brush());
    style.CreateTools(2, 4.0, 500);
    EXPECT_FALSE(style.Pen());
    style.FreeTools();

    RecordingCanvas canvas(100, 100);
    // The tools were freed above, so they are made again before drawing.
    style.CreateTools(1, 4.0, 500);
    TLinePoints points;
    points.AddPoint(2, 10, 10);
    points.AddPoint(2, 50, 10);
    points.AddPoint(2, 50, 50);
    style.Draw(canvas, points);
    style.FreeTools();
    auto polygons = canvas.CallsNamed("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    // Three corners go out as three points; the first is not repeated to close the shape.
    EXPECT_EQ(polygons[0].Points.size(), 3u);
    EXPECT_EQ(polygons[0].Rop2, R2_COPYPEN);
    EXPECT_EQ(polygons[0].BkMode, OPAQUE);
}

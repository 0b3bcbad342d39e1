/*
 * Checks a font whose height is given in millimetres: its size-prefixed stored block, assignment,
 * conversion to a LogFont, and drawing in a rectangle. The pixel density comes in through
 * ApplyToCanvas or ToLogFont. DrawTextInRect takes no density, so ApplyToCanvas has to run first;
 * it prepares the canvas and sets the pixel height used to place the text.
 */
#include "foundation/drawing/TFontParam.h"

#include "foundation/geometry/TDoublePoint.h"
#include "tests/foundation/drawing/DrawTestSupport.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

namespace {
// "Arial", 3.5 mm, bold and italic, colour 0x123456, centre, bottom, default
// charset, 45 degrees.
const char* const STORED = "22 00 00 00"
                           "06 00 00 00 41 72 69 61 6c 00"
                           "00 00 00 00 00 00 0c 40  03  56 34 12 00  01  02  00"
                           "00 00 00 00 00 80 46 40";
} // namespace

TEST(TFontParam, StoredRecordRoundTrips)
{
    MemoryStream in(HexBytes(STORED));
    TFontParam param;
    // 3.5 is also the default height, so another value is set first to prove that the stream's
    // value arrives.
    param.Height = 1;
    param.LoadFromStream(in);
    EXPECT_EQ(param.Name, "Arial");
    EXPECT_EQ(param.Height, 3.5);
    EXPECT_EQ(param.Style, 3);
    EXPECT_EQ(param.Color, 0x123456);
    EXPECT_EQ(param.HorzAlign, 1);
    EXPECT_EQ(param.VertAlign, 2);
    EXPECT_EQ(param.Charset, 0);
    EXPECT_EQ(param.Angle, 45);
    // The leading 0x22 of the record is this size and doesn't count its own four bytes: name 10,
    // height 8, style 1, colour 4, two alignments 2, charset 1, angle 8.
    EXPECT_EQ(param.FieldsSize(), 34);
    MemoryStream out;
    param.SaveToStream(out);
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(HexBytes(STORED)));
}

TEST(TFontParam, ShortBlockKeepsLaterDefaults)
{
    // Only the name and the height.
    MemoryStream in(HexBytes("0f 00 00 00  03 00 00 00 c4 e0 00  00 00 00 00 00 00 14 40"));
    TFontParam param;
    // The block size 0x0f is 15: 7 bytes of name and 8 of height. Fields past that end keep the
    // values set by the constructor, such as VertAlign 1 and Charset 1.
    param.LoadFromStream(in);
    EXPECT_EQ(param.Name, "Да");
    EXPECT_EQ(param.Height, 5);
    EXPECT_EQ(param.Style, 0);
    EXPECT_EQ(param.VertAlign, 1);
    EXPECT_EQ(param.Charset, 1);
    EXPECT_EQ(param.Angle, 0);
}

TEST(TFontParam, AssignOnlyFromFontParams)
{
    TFontParam source;
    source.Name = "Courier";
    source.Angle = 30;
    RecordingCanvas canvas;
    // 3.5 mm at 10 pixels per mm gives a pixel height of 35, which Assign must carry over as well.
    source.ApplyToCanvas(canvas, 10);
    TFontParam param;
    // Cleared so that the flag seen below can come from Assign alone.
    param.SetModified(false);
    param.Assign(source);
    EXPECT_EQ(param.Name, "Courier");
    EXPECT_EQ(param.Angle, 30);
    EXPECT_EQ(param.PixelHeight(), 35);
    EXPECT_TRUE(param.Modified());

    TDoublePoint point;
    try {
        // A point is accepted by the parameter type but is no font, so the refusal happens at run
        // time.
        param.Assign(point);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "несовместимый тип данных");
    }
}

TEST(TFontParam, SizesAndFontDescription)
{
    TFontParam param;
    EXPECT_EQ(param.GetSizePoints(), 10); // 3.5 mm = 9.92 points
    param.SetSizePoints(72);
    // 72 points are one inch, 25.4 mm.
    EXPECT_DOUBLE_EQ(param.Height, 25.4);

    param.Height = 2.5;
    param.Style = TFontParam::STYLE_BOLD | TFontParam::STYLE_STRIKEOUT;
    param.Angle = 12.25;
    LogFont f;
    param.ToLogFont(f, 5);
    EXPECT_EQ(f.Height, 12); // Round(12.5)
    // Angles go out in tenths of a degree: 122.5 rounds to the even 122.
    EXPECT_EQ(f.Escapement, 122);
    EXPECT_EQ(f.Orientation, 122);
    EXPECT_EQ(f.Weight, 700);
    EXPECT_EQ(f.StrikeOut, 1);
    EXPECT_EQ(f.Italic, 0);
    // Charset isn't a LogFont code here: the default 1 turns into 204, the Russian charset, and 0
    // into 1, the default charset.
    EXPECT_EQ(f.CharSet, 204);
    EXPECT_EQ(f.Quality, 2);
    param.Charset = 0;
    param.ToLogFont(f, 5);
    EXPECT_EQ(f.CharSet, 1);
}

TEST(TFontParam, DrawTextInRectPlacesByAlignment)
{
    // The text is 20 pixels high in a rectangle from 10 to 90: top 10, centre (10 + 90 - 20) / 2 =
    // 40, bottom 90 - 20 = 70. Vertical value 3 is centred too, but adds no vertical flag to the
    // format.
    struct {
        uint8_t Horz, Vert;
        uint32_t Format;
        int Top;
    } cases[] = {{0, 0, DT_LEFT, 10},
                 {1, 1, DT_CENTER | DT_VCENTER, 40},
                 {2, 2, DT_RIGHT | DT_BOTTOM, 70},
                 {0, 3, DT_LEFT, 40}};
    for (const auto& c : cases) {
        TFontParam param;
        param.Height = 2;
        param.Color = 0x0000FF;
        param.HorzAlign = c.Horz;
        param.VertAlign = c.Vert;
        EXPECT_EQ(param.GetDrawTextFormat(), c.Format);
        RecordingCanvas canvas;
        // Background mode and alignment start out different from what is expected, so
        // ApplyToCanvas has to change them.
        canvas.SetBkMode(OPAQUE);
        canvas.SetTextAlign(TA_CENTER);
        param.ApplyToCanvas(canvas, 10);
        EXPECT_EQ(param.PixelHeight(), 20);
        EXPECT_EQ(canvas.Font()->Description().Height, 20);
        EXPECT_EQ(canvas.TextColor(), 0x0000FFu);
        EXPECT_EQ(canvas.TextAlign(), 0u);
        EXPECT_EQ(canvas.BkMode(), TRANSPARENT);
        param.DrawTextInRect(canvas, "Текст", TRect{0, 10, 200, 90});
        auto calls = canvas.CallsNamed("DrawText");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Text, "Текст");
        // Arguments: left, top, right, bottom, format.
        EXPECT_EQ(calls[0].Args.at(1), c.Top) << int(c.Vert);
        EXPECT_EQ(calls[0].Args.at(4), int64_t(c.Format));
    }
}

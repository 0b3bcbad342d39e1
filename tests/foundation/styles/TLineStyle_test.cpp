/*
 * Checks a TLineStyle in two directions: as a fixed-size record written and read through a stream,
 * and as drawing state set on a RecordingCanvas. ApplyToCanvas turns the stored width, pen style
 * and colour into a pen, with a factor in pixels per millimetre, and replaces whatever mode the
 * canvas had before.
 */
#include "foundation/styles/TLineStyle.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/files/MemoryStream.h"
#include "tests/foundation/drawing/DrawTestSupport.h"
#include "tests/foundation/styles/TFileStyleSamples.h"

#include <gtest/gtest.h>

TEST(TLineStyle, Defaults)
{
    TLineStyle style;
    EXPECT_EQ(style.Kind(), TMapStyle::KIND_LINE);
    EXPECT_EQ(style.Name, "");
    EXPECT_EQ(style.Flags, 0);
    EXPECT_EQ(style.Code, 0);
    EXPECT_EQ(style.Color, 0u);
    EXPECT_EQ(style.PenStyle, 0);
    EXPECT_EQ(style.Width, 1);
    // The base class has a kind of its own, 0, so a plain style is never taken for a line.
    EXPECT_EQ(TMapStyle().Kind(), 0);
}

TEST(TLineStyle, RecordLayout)
{
    TLineStyle style;
    style.Name = std::string(70, 'x'); // cut to the 60 of the record
    style.Flags = 0x8001;
    style.Reserved2 = {9, 9, 9, 9, 9, 9, 9, 9};
    MemoryStream out;
    style.WriteRecord(out);
    const std::string bytes = out.Bytes();
    ASSERT_EQ(bytes.size(), size_t(TLineStyle::RECORD_SIZE));
    // Mark, kind 2, then the length byte 3c, which is 60 and not the 70 given. Flags follow at 65,
    // the code at 67, the two reserved fields at 71 and 79, and the pen at 87.
    EXPECT_EQ(ToHex(bytes.substr(0, 5)), "01 f0 02 00 3c");
    EXPECT_EQ(bytes.substr(5, 60), std::string(60, 'x'));
    EXPECT_EQ(ToHex(bytes.substr(65, 2)), "01 80");
    EXPECT_EQ(ToHex(bytes.substr(79, 8)), "09 09 09 09 09 09 09 09");
    EXPECT_EQ(ToHex(bytes.substr(87)), "00 00 00 00 00 01 00");

    MemoryStream in(bytes);
    TLineStyle back;
    back.ReadRecord(in);
    EXPECT_EQ(back.Name, std::string(60, 'x'));
    EXPECT_EQ(back.Flags, 0x8001);
    EXPECT_EQ(back.Reserved2, style.Reserved2);
    EXPECT_EQ(in.Remaining(), 0);
}

struct PenCase {
    const char* Name;
    uint16_t Width;
    double Factor;
    int Pixels;
};

class TLineStylePenWidth : public testing::TestWithParam<PenCase> {};

// Pixels are width times factor divided by 100, with halves going to the even number: 150 × 3
// gives 4.5 and becomes 4, 250 × 3 gives 7.5 and becomes 8. Widths 0 and 1 would round to nothing
// and are raised to 1.
TEST_P(TLineStylePenWidth, RoundsHalvesToEvenAtLeastOnePixel)
{
    const PenCase& c = GetParam();
    TLineStyle style;
    style.Width = c.Width;
    RecordingCanvas canvas;
    style.ApplyToCanvas(canvas, c.Factor);
    EXPECT_EQ(canvas.Pen()->Width(), c.Pixels);
}

INSTANTIATE_TEST_SUITE_P(Widths, TLineStylePenWidth,
                         testing::Values(PenCase{"zero", 0, 4, 1}, PenCase{"one", 1, 4, 1},
                                         PenCase{"one_mm_at_4", 100, 4, 4}, PenCase{"half_down", 150, 3, 4},
                                         PenCase{"half_up", 250, 3, 8}, PenCase{"screen", 50, 96 / 25.4, 2}),
                         [](const testing::TestParamInfo<PenCase>& info) { return std::string(info.param.Name); });

TEST(TLineStyle, SetsCopyModePenAndNoBrush)
{
    DrawStateGuard state;
    TLineStyle style;
    style.Color = 0x123456;
    style.PenStyle = TLineStyle::PEN_DASH_DOT;
    RecordingCanvas canvas;
    // A different mode is set first, so the check shows that the style sets copy mode itself.
    canvas.SetROP2(R2_XORPEN);
    style.ApplyToCanvas(canvas, 4);
    EXPECT_EQ(canvas.ROP2(), R2_COPYPEN);
    EXPECT_EQ(canvas.Pen()->Style(), PS_DASHDOT);
    EXPECT_EQ(canvas.Pen()->Color(), 0x123456u);
    EXPECT_EQ(canvas.Brush(), CanvasBrush::StockNull());

    style.PenStyle = TLineStyle::PEN_CLEAR;
    style.ApplyToCanvas(canvas, 4);
    EXPECT_EQ(canvas.Pen()->Style(), PS_NULL);
    style.PenStyle = 9; // not a stored style: solid rather than keeping the old pen
    style.ApplyToCanvas(canvas, 4);
    EXPECT_EQ(canvas.Pen()->Style(), PS_SOLID);

    // With the palette mode on, the colour becomes a palette index in the Windows form: 0x01 in
    // the high byte and the entry, 5, in the low one.
    SetProgramPalette(RampPalette());
    SetPaletteMode(1);
    style.Color = 0x02FA05; // ramp entry 5
    style.ApplyToCanvas(canvas, 4);
    EXPECT_EQ(canvas.Pen()->Color(), 0x01000005u);
}

/*
 * Checks how a font in millimetres is turned into a LogFont and drawn, either inside a rectangle
 * or at a point. The canvas here is a small recorder that notes each text call together with the
 * drawing state at that moment. A rectangle is served by DrawText with a shifted top edge, a point
 * by TextOut with alignment flags. After drawing in a rectangle the canvas must hold its earlier
 * font again, even when the output throws.
 */
#include "foundation/drawing/TMFontInfo.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the text calls with the state they were made in.
class TextRecorder : public Canvas {
public:
    // A snapshot of one text call. X and Y are filled by TextOut, Rect and Format by DrawText; the
    // other fields come from the canvas state.
    struct Call {
        std::string Text;
        TRect Rect;
        int X = 0, Y = 0;
        uint32_t Format = 0;
        uint32_t Align = 0;
        int BkMode = 0;
        uint32_t BkColor = 0, TextColor = 0;
        LogFont Font;
    };
    std::vector<Call> Calls;
    // When set, DrawText throws before it records anything, to stand for a failing output device.
    bool Fail = false;

    // The methods from here on exist because Canvas requires them; apart from TextOut and DrawText
    // they do nothing or return fixed values.
    TRect DeviceRect() const override { return {0, 0, 200, 200}; }
    int PixelsPerInchX() const override { return 96; }
    int PixelsPerInchY() const override { return 96; }
    void LineTo(int, int) override {}
    void Polyline(std::span<const TPoint>) override {}
    void Polygon(std::span<const TPoint>) override {}
    void Rectangle(int, int, int, int) override {}
    void Ellipse(int, int, int, int) override {}
    void RoundRect(int, int, int, int, int, int) override {}
    void Arc(int, int, int, int, int, int, int, int) override {}
    void Pie(int, int, int, int, int, int, int, int) override {}
    uint32_t SetPixel(int, int, uint32_t) override { return 0; }
    void TextOut(int x, int y, const std::string& text) override
    {
        Call c = Current(text);
        c.X = x;
        c.Y = y;
        Calls.push_back(c);
    }
    int DrawText(const std::string& text, TRect& rect, uint32_t format) override
    {
        if (Fail)
            throw Exception("сбой вывода");
        Call c = Current(text);
        // Copied on entry, so the test sees the rectangle exactly as the font passed it.
        c.Rect = rect;
        c.Format = format;
        Calls.push_back(c);
        return 0;
    }
    TSize GetTextExtent(const std::string&) override { return {}; }
    TextMetrics GetTextMetrics() override { return {}; }
    OutlineTextMetrics GetOutlineTextMetrics() override { return {}; }
    bool StretchBlt(int, int, int, int, const std::shared_ptr<const CanvasBitmap>&, int, int, int, int,
                    uint32_t) override
    {
        return false;
    }
    bool PatBlt(int, int, int, int, uint32_t) override { return false; }

private:
    // Reads the state during the call. Afterwards it would be too late, as the drawing code puts
    // the old font back. The canvas must hold a font, since its description is read through the
    // handle.
    Call Current(const std::string& text)
    {
        Call c;
        c.Text = text;
        c.Align = TextAlign();
        c.BkMode = BkMode();
        c.BkColor = BkColor();
        c.TextColor = TextColor();
        c.Font = Font()->Description();
        return c;
    }
};

} // namespace

TEST(TMFontInfo, FontDescriptionAtAPixelDensity)
{
    TMFontInfo font(nullptr);
    font.SetName("Очень длинное имя шрифта, длиннее буфера");
    font.SetHeight(5);
    font.SetAngle(0.5);
    font.SetStyle(TMFontInfo::STYLE_BOLD | TMFontInfo::STYLE_UNDERLINE);
    font.SetCharset(238);
    font.UpdateLogFont(4.5);
    const LogFont& lf = font.GetLogFont();
    // The face name is cut to 31 characters, as a LOGFONT has room for 32 with the terminator.
    // Characters are counted, not UTF-8 bytes, so no Cyrillic letter is split.
    EXPECT_EQ(lf.FaceName, "Очень длинное имя шрифта, длинн");
    EXPECT_EQ(lf.Height, 22); // 22.5 rounds to even
    EXPECT_EQ(font.PixelHeight(), 22);
    // The angle is in radians: 0.5 is 28.648 degrees, or 286 tenths after rounding, and the sign
    // is turned round.
    EXPECT_EQ(lf.Escapement, -286);
    EXPECT_EQ(lf.Orientation, -286);
    EXPECT_EQ(lf.Weight, 700);
    EXPECT_EQ(lf.Italic, 0);
    EXPECT_EQ(lf.Underline, 255);
    EXPECT_EQ(lf.CharSet, 238);
}

// One alignment case. Format is expected to hold the horizontal alignment alone; the vertical one
// shows up in Top.
struct RectCase {
    const char* Name;
    uint8_t Horz, Vert;
    uint32_t Format;
    int Top; // of the rectangle 10..60, pixel height 10
};

class TMFontInfoRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(TMFontInfoRect, AlignsInTheRectangle)
{
    TextRecorder dc;
    FontHandle before = dc.Font();
    TMFontInfo font(nullptr);
    font.SetHeight(5);
    font.SetHorzAlign(GetParam().Horz);
    font.SetVertAlign(GetParam().Vert);
    font.SetColor(0x0000FF);
    // A height of 5 mm at 2 pixels per mm gives 10 pixels. In the rectangle from 10 to 60 the top
    // becomes 10, (10 + 60 - 10) / 2 = 30 or 60 - 10 = 50, while the bottom edge stays at 60.
    font.DrawTextInRect(dc, "Текст", 2, TRect{5, 10, 95, 60});
    ASSERT_EQ(dc.Calls.size(), 1u);
    const auto& c = dc.Calls[0];
    EXPECT_EQ(c.Text, "Текст");
    EXPECT_EQ(c.Format, GetParam().Format);
    EXPECT_EQ(c.Rect, (TRect{5, GetParam().Top, 95, 60}));
    // DrawText expects the canvas to align at the left and top; another setting would shift the
    // text a second time.
    EXPECT_EQ(c.Align, 0u);
    EXPECT_EQ(c.BkMode, TRANSPARENT);
    EXPECT_EQ(c.TextColor, 0x0000FFu);
    EXPECT_EQ(c.Font.Height, 10);
    EXPECT_EQ(c.Font.FaceName, "Arial");
    EXPECT_EQ(dc.Font(), before);
}

// The value 3 is treated differently on the two axes: horizontally it falls back to left,
// vertically it centres.
INSTANTIATE_TEST_SUITE_P(Cases, TMFontInfoRect,
                         ::testing::Values(RectCase{"LeftTop", 0, 0, DT_LEFT, 10},
                                           RectCase{"CentreCentre", 1, 1, DT_CENTER, 30},
                                           RectCase{"RightBottom", 2, 2, DT_RIGHT, 50},
                                           RectCase{"ThreeIsLeftAndCentre", 3, 3, DT_LEFT, 30}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TMFontInfo, DrawsAtAPointWithAlignmentFlags)
{
    struct Case {
        uint8_t Horz, Vert;
        uint32_t Align;
    };
    // Here the canvas flags do the aligning, so the anchor stays at 40, 50 in each case.
    for (Case k : {Case{0, 0, TA_LEFT | TA_TOP}, Case{1, 1, TA_CENTER | TA_BASELINE},
                   Case{2, 2, TA_RIGHT | TA_BOTTOM}, Case{3, 3, TA_LEFT | 0x20u}}) {
        TextRecorder dc;
        TMFontInfo font(nullptr);
        font.SetHorzAlign(k.Horz);
        font.SetVertAlign(k.Vert);
        // The background colour matters in opaque mode; the rectangle test above expects the
        // transparent mode of a font left at its defaults.
        font.SetOpaque(true);
        font.SetBackColor(0x00FF00);
        font.DrawTextAt(dc, "A", 3, 40, 50);
        ASSERT_EQ(dc.Calls.size(), 1u);
        EXPECT_EQ(dc.Calls[0].Align, k.Align) << int(k.Horz);
        EXPECT_EQ(dc.Calls[0].X, 40);
        EXPECT_EQ(dc.Calls[0].Y, 50);
        EXPECT_EQ(dc.Calls[0].BkMode, OPAQUE);
        EXPECT_EQ(dc.Calls[0].BkColor, 0x00FF00u);
    }
}

TEST(TMFontInfo, FontIsRestoredWhenDrawingFails)
{
    TextRecorder dc;
    dc.Fail = true;
    FontHandle before = dc.Font();
    TMFontInfo font(nullptr);
    // The exception must reach the caller, and the font selected for drawing must be out of the
    // canvas by then.
    EXPECT_THROW(font.DrawTextInRectDC(dc, "x", 3, TRect{0, 0, 10, 10}), Exception);
    EXPECT_EQ(dc.Font(), before);
}

/*
 * Checks a two-colour gradient: its stored block, the colour at a position T between 0 and 1, and
 * the filling of a bitmap. DrawInRect paints into a bitmap of the rectangle's size and copies that
 * to the canvas in one StretchBlt. Colours are integers with red in the lowest byte, so 0x0000FF
 * is red.
 */
#include "foundation/drawing/TGradient.h"

#include "tests/foundation/drawing/DrawTestSupport.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/RecordingCanvas.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Gives a pixel in the same integer form as Color1 and Color2, so the two can be compared
// directly.
uint32_t PixelAt(const CanvasBitmap& bitmap, int x, int y)
{
    return QColorToRgb(bitmap.Image().pixelColor(x, y));
}
} // namespace

TEST(TGradient, StoredRecordRoundTrips)
{
    // The size 0x11 is 17: two colours of 4 bytes, the angle as an 8-byte double and the mode
    // byte. The colours are little-endian, so 00 00 80 00 reads as 0x800000.
    const std::string stored = HexBytes("11 00 00 00  00 00 80 00  00 ff ff 00  00 00 00 00 00 80 56 40  05");
    MemoryStream in(stored);
    TGradient gradient;
    gradient.LoadFromStream(in);
    EXPECT_EQ(gradient.Color1, 0x800000);
    EXPECT_EQ(gradient.Color2, 0xFFFF00);
    EXPECT_EQ(gradient.Angle, 90);
    EXPECT_EQ(gradient.Mode, 5);
    MemoryStream out;
    gradient.SaveToStream(out);
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(stored));

    // A block that ends after the colours keeps the later defaults.
    MemoryStream shortIn(HexBytes("08 00 00 00  ff 00 00 00  00 ff 00 00"));
    TGradient shortGradient;
    shortGradient.LoadFromStream(shortIn);
    EXPECT_EQ(shortGradient.Color1, 0x0000FF);
    EXPECT_EQ(shortGradient.Color2, 0x00FF00);
    EXPECT_EQ(shortGradient.Angle, 0);
    EXPECT_EQ(shortGradient.Mode, 0);
}

TEST(TGradient, ColorAtByMode)
{
    // Comparisons with NaN are false, so a plain range check can let it through to the rounding.
    // It must give the start colour, as values below 0 do.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        uint8_t Mode;
        int32_t Color1, Color2;
        double T;
        uint32_t Expected;
    } cases[] = {
        {0, 0x000000, 0x0000FF, 0.5, 0x000080}, // Round(127.5) is the even 128
        {0, 0x000000, 0x0000FF, -0.1, 0x000000},
        {0, 0x000000, 0x0000FF, nan, 0x000000},
        {0, 0x000000, 0x0000FF, 1.5, 0x0000FF},
        {0, 0x0000FF, 0x000000, 0.25, 0x0000BF}, // 255 + Round(-63.75)
        {3, 0x000000, 0x0000FF, 0.5, 0x000040}, // 255 * 0.25 = 63.75
        {4, 0x000000, 0x0000FF, 0.25, 0x000080}, // sqrt: 0.5
        {5, 0x0000FF, 0xFF0000, 0.5, 0x00FF00}, // hue 360 to 240: 300 ... halfway
        {5, 0x0000FF, 0x0000FF, 0.3, 0x0000FF},
    };
    for (const auto& c : cases) {
        TGradient g;
        g.Mode = c.Mode;
        g.Color1 = c.Color1;
        g.Color2 = c.Color2;
        // Mode 5 moves along the hue circle instead of blending channels, so the middle is a full
        // magenta and not the darker purple of a linear blend. With equal end colours there is no
        // way to go, and that case is compared with the table.
        if (c.Mode == 5 && c.Color1 != c.Color2) {
            // Hue 360 (red) to 240 (blue) halfway is 300 (magenta).
            EXPECT_EQ(g.ColorAt(c.T), 0xFF00FFu);
            continue;
        }
        EXPECT_EQ(g.ColorAt(c.T), c.Expected) << int(c.Mode) << " " << c.T;
    }
}

TEST(TGradient, FillBitmapByAngle)
{
    // The bitmap is 4 wide and 3 high, so the last column is 3 and the last row 2. Angle 0 runs
    // left to right, 90 top to bottom, and 180 and 270 run the opposite ways. The edge pixels must
    // have the exact end colours.
    struct {
        double Angle;
        int X0, Y0, X1, Y1; // pixel of Color1, pixel of Color2
    } cases[] = {{0, 0, 1, 3, 1}, {90, 1, 0, 1, 2}, {180, 3, 1, 0, 1}, {270, 1, 2, 1, 0}};
    for (const auto& c : cases) {
        TGradient g;
        g.Color1 = 0x0000FF;
        g.Color2 = 0xFF0000;
        g.Angle = c.Angle;
        BitmapHandle bitmap = CanvasBitmap::Create(4, 3, false);
        g.FillBitmap(*bitmap);
        EXPECT_EQ(PixelAt(*bitmap, c.X0, c.Y0), 0x0000FFu) << c.Angle;
        EXPECT_EQ(PixelAt(*bitmap, c.X1, c.Y1), 0xFF0000u) << c.Angle;
    }

    TGradient g;
    // 45 degrees is expected to paint nothing, so the green put in beforehand stays.
    g.Angle = 45;
    BitmapHandle bitmap = CanvasBitmap::Create(4, 3, false);
    bitmap->Image().fill(Qt::green);
    g.FillBitmap(*bitmap);
    EXPECT_EQ(PixelAt(*bitmap, 2, 2), 0x00FF00u);
}

TEST(TGradient, DrawInRectCopiesABitmap)
{
    TGradient g;
    RecordingCanvas canvas;
    // The arguments are left, top, right and bottom. A width or height of one pixel draws nothing.
    g.DrawInRect(canvas, 10, 10, 11, 50); // one pixel wide
    g.DrawInRect(canvas, 10, 10, 50, 11);
    EXPECT_TRUE(canvas.CallsNamed("StretchBlt").empty());

    // Right and bottom are exclusive: the bitmap is 30 - 10 = 20 wide and 25 - 20 = 5 high.
    g.DrawInRect(canvas, 10, 20, 30, 25);
    auto blits = canvas.CallsNamed("StretchBlt");
    ASSERT_EQ(blits.size(), 1u);
    ASSERT_TRUE(blits[0].Bitmap);
    EXPECT_EQ(blits[0].Bitmap->Width(), 20);
    EXPECT_EQ(blits[0].Bitmap->Height(), 5);
    EXPECT_EQ(blits[0].Args.at(0), 10);
    EXPECT_EQ(blits[0].Args.at(1), 20);
    // With no colours or angle set, the defaults run from 0x800000 at the left edge to 0xFFFF00 at
    // the right.
    EXPECT_EQ(PixelAt(*blits[0].Bitmap, 0, 0), 0x800000u);
    EXPECT_EQ(PixelAt(*blits[0].Bitmap, 19, 4), 0xFFFF00u);
}

// Drawing objects on a real raster canvas: a styled polygon and rotated text
// at known pixels, and the whole picture against a reference image.

#include "foundation/drawing/TMBrush.h"
#include "foundation/drawing/TMFont.h"
#include "foundation/drawing/TMPen.h"

#include "tests/foundation/drawing/DrawTestSupport.h"

#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/QtCanvas.h"

#include "tests/support/ImageCompare.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

uint32_t Pixel(const QImage& image, int x, int y)
{
    return QColorToRgb(image.pixelColor(x, y));
}

// The box of the non-white pixels with x in [fromX, toX).
QRect InkBetween(const QImage& image, int fromX, int toX)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < toX; ++x)
            if (image.pixel(x, y) != 0xFFFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

// 200 × 120 pixels: a square outlined by a red 3-pixel pen and filled blue,
// and "12" in DejaVu Sans of 20 points at 96 dpi, turned to read upwards
// from the baseline point (150, 100).
QImage DrawStyledPicture()
{
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        QtCanvas canvas(painter);
        TMPen pen(nullptr);
        pen.SetColor(0x0000FF);
        pen.SetWidth(3);
        pen.SetJoin(1);
        TMBrush brush(nullptr);
        brush.SetColor(0xFF0000);
        pen.CreateHandle(0, 4);
        brush.CreateHandle(0);
        pen.Select(canvas);
        brush.Select(canvas);
        const TPoint square[] = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
        canvas.Polygon(square);

        TMFont font(nullptr);
        font.SetName("DejaVu Sans");
        font.SetSizePoints(20, 96);
        font.SetAngle(-std::numbers::pi / 2);
        font.SetColor(0x000000);
        font.Select(canvas);
        canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
        canvas.TextOut(150, 100, "12");
        pen.FreeHandle();
        brush.FreeHandle();
        font.FreeHandle();
    }
    painter.end();
    return image;
}

} // namespace

TEST(DrawRender, StyledPolygonAtExpectedPixels)
{
    QImage image = DrawStyledPicture();
    EXPECT_EQ(Pixel(image, 50, 50), 0xFF0000u); // fill
    EXPECT_EQ(Pixel(image, 20, 50), 0x0000FFu); // outline, centred on the edge
    EXPECT_EQ(Pixel(image, 19, 50), 0x0000FFu);
    EXPECT_EQ(Pixel(image, 21, 50), 0x0000FFu);
    EXPECT_EQ(Pixel(image, 50, 21), 0x0000FFu);
    EXPECT_EQ(Pixel(image, 17, 50), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 85, 85), 0xFFFFFFu);
}

TEST(DrawRender, RotatedTextReadsUpwardsFromItsBaseline)
{
    QImage image = DrawStyledPicture();
    QRect ink = InkBetween(image, 100, 200);
    ASSERT_FALSE(ink.isNull());
    // Turned a quarter counter-clockwise: the glyphs stand left of x = 150
    // (their ascent) and above y = 100 (the text's run), taller than wide.
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_GE(ink.left(), 150 - 27);
    EXPECT_LE(ink.right(), 152);
    EXPECT_LE(ink.bottom(), 101);
    EXPECT_GE(ink.top(), 100 - 40);
    EXPECT_GE(ink.height(), 20);
}

TEST(DrawRender, PictureMatchesTheReference)
{
    QImage actual = DrawStyledPicture();
    // Text antialiasing may differ a little between font builds.
    ExpectMatchesReference(actual, std::string(VORLAN_TEST_DATA_DIR) + "/expected/styled_polygon_rotated_text.png", 48,
                           40);
}

// Data-card elements painted on a real raster canvas: every shape (with and
// without its shadow) and every end mark, probed at known pixels and the
// whole sheet compared with a reference image.

#include "tests/foundation/cards/CardFixtures.h"

#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/QtCanvas.h"

#include "tests/support/ImageCompare.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t BLUE = 0xFF0000;
constexpr uint32_t YELLOW = 0x00FFFF;
constexpr uint32_t GREY = 0x808080;
constexpr uint32_t RED = 0x0000FF;
constexpr uint32_t WHITE = 0xFFFFFF;

// Shapes along y = 50 at 4 px/mm: a 20 x 10 mm rectangle at x = 60 and an
// ellipse of the same box at x = 180, both with a (2, 2) mm grey shadow, and
// a 5-ray star of 20 mm and depth 0.5 at x = 300 without one. End marks of
// kinds 1..9 along y = 150 at x = 30, 70, ... 350: size 4 mm (h = 8 px),
// arrows 6 mm (24 px), notch 0.25, pointing to +x.
QImage DrawSheet()
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        QtCanvas canvas(painter);
        auto at = [&canvas](int x, int y) {
            TMDrawInfo info;
            info.DC = &canvas;
            info.PixelsPerMM = 4;
            info.OriginX = x;
            info.OriginY = y;
            return info;
        };
        const uint8_t kinds[] = {TMShape::KIND_RECTANGLE, TMShape::KIND_ELLIPSE, TMShape::KIND_STAR};
        for (int i = 0; i < 3; ++i) {
            TMShape shape(nullptr);
            shape.SetKind(kinds[i]);
            shape.SetDimensions(20, kinds[i] == TMShape::KIND_STAR ? 20 : 10, 0.5);
            shape.SetRayCount(5);
            shape.Pen()->SetColor(BLUE);
            shape.Brush()->SetColor(YELLOW);
            shape.SetShadowX(2);
            shape.SetShadowY(2);
            shape.SetShadowColor(GREY);
            shape.SetShadowType(kinds[i] == TMShape::KIND_STAR ? TMShape::SHADOW_NONE : TMShape::SHADOW_SIDE);
            TMDrawInfo info = at(60 + 120 * i, 50);
            shape.Draw(info);
        }
        for (uint8_t kind = 1; kind <= 9; ++kind) {
            TEndSign sign(nullptr);
            sign.SetKind(kind);
            sign.SetDimensions(4, 6, 0.25);
            sign.SetColor(RED);
            TMDrawInfo info = at(30 + 40 * (kind - 1), 150);
            sign.Draw(info);
        }
    }
    painter.end();
    return image;
}

uint32_t Pixel(const QImage& image, int x, int y)
{
    return QColorToRgb(image.pixelColor(x, y));
}

// A stroke one pixel wide may land on either side of its ideal line.
bool InkNear(const QImage& image, int x, int y, uint32_t color)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Pixel(image, x + dx, y + dy) == color)
                return true;
    return false;
}

} // namespace

TEST(CardRender, ShapesFillOutlineAndShadow)
{
    QImage image = DrawSheet();
    // Rectangle: 80 x 40 px about (60, 50), shadow 8 px right and down.
    EXPECT_EQ(Pixel(image, 60, 50), YELLOW);
    EXPECT_TRUE(InkNear(image, 20, 50, BLUE));
    EXPECT_EQ(Pixel(image, 104, 74), GREY);
    EXPECT_EQ(Pixel(image, 24, 74), WHITE);
    // Ellipse: the box's corner is outside, the shadow shows below it.
    EXPECT_EQ(Pixel(image, 180, 50), YELLOW);
    EXPECT_EQ(Pixel(image, 145, 34), WHITE);
    EXPECT_EQ(Pixel(image, 188, 74), GREY);
    EXPECT_TRUE(InkNear(image, 140, 50, BLUE));
    // Star: filled to its tips, empty between the rays, no shadow.
    EXPECT_EQ(Pixel(image, 300, 50), YELLOW);
    EXPECT_EQ(Pixel(image, 330, 50), YELLOW);
    EXPECT_TRUE(InkNear(image, 340, 50, BLUE));
    EXPECT_EQ(Pixel(image, 324, 68), WHITE);
    EXPECT_EQ(Pixel(image, 291, 78), WHITE);
}

TEST(CardRender, EndMarksOfEveryKind)
{
    QImage image = DrawSheet();
    // 1 circle, 2 diamond: filled.
    EXPECT_EQ(Pixel(image, 30, 150), RED);
    EXPECT_EQ(Pixel(image, 42, 150), WHITE);
    EXPECT_EQ(Pixel(image, 70, 150), RED);
    EXPECT_EQ(Pixel(image, 76, 156), WHITE);
    // 3 straight cross, 4 oblique cross: strokes through the anchor only.
    EXPECT_TRUE(InkNear(image, 115, 150, RED));
    EXPECT_TRUE(InkNear(image, 110, 145, RED));
    EXPECT_EQ(Pixel(image, 114, 145), WHITE);
    EXPECT_TRUE(InkNear(image, 154, 154, RED));
    EXPECT_TRUE(InkNear(image, 146, 154, RED));
    EXPECT_EQ(Pixel(image, 155, 150), WHITE);
    // 5 slash to the right rises, 6 to the left falls.
    EXPECT_TRUE(InkNear(image, 194, 146, RED));
    EXPECT_EQ(Pixel(image, 186, 146), WHITE);
    EXPECT_TRUE(InkNear(image, 226, 146, RED));
    EXPECT_EQ(Pixel(image, 234, 146), WHITE);
    // 7 open arrow: two lines, nothing between them.
    EXPECT_TRUE(InkNear(image, 258, 146, RED));
    EXPECT_EQ(Pixel(image, 258, 150), WHITE);
    // 8 filled arrow; 9 filled with its notch left empty.
    EXPECT_EQ(Pixel(image, 295, 150), RED);
    EXPECT_EQ(Pixel(image, 340, 150), RED);
    EXPECT_EQ(Pixel(image, 328, 150), WHITE);
}

TEST(CardRender, SheetMatchesTheReference)
{
    QImage actual = DrawSheet();
    // Edges of slanted strokes may move by a pixel between raster builds.
    ExpectMatchesReference(actual, std::string(VORLAN_TEST_DATA_DIR) + "/expected/card_elements.png", 32, 60);
}

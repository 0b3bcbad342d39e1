// A sign style and a text style painted into a raster image through the
// Qt canvas: colours at known pixels and where the ink lies, within a
// tolerance for anti-aliasing and font rendering.

#include "tests/foundation/styles/StyleTestSupport.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/styleitems/TPILine.h"
#include "foundation/styleitems/TPIPolygon.h"
#include "foundation/styleitems/TTIFont.h"
#include "foundation/styleitems/TTIRect.h"
#include "foundation/styleitems/TTextPlacement.h"
#include "foundation/styles/TFSSymText.h"

#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/QtCanvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

bool Near(const QImage& image, int x, int y, uint32_t rgb, int tolerance = 40)
{
    QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - int(rgb & 0xFF)) <= tolerance && std::abs(c.green() - int((rgb >> 8) & 0xFF)) <= tolerance &&
           std::abs(c.blue() - int((rgb >> 16) & 0xFF)) <= tolerance;
}

// The box of the pixels darker than mid grey.
QRect DarkInk(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(StyleRender, SignStyleOnARasterImage)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        TDrawInfo info = MakeContext(canvas, 4);
        info.OriginX = 100;
        info.OriginY = 100;
        TFSSymbol variant;
        auto square = std::make_unique<TPIPolygon>(&variant);
        square->AddPoint(-5, -5);
        square->AddPoint(5, -5);
        square->AddPoint(5, 5);
        square->AddPoint(-5, 5);
        square->SetStat(TPointItem::STAT_FILLED);
        square->SetFonColor(0xFF0000);
        square->SetLineColor(0x0000FF);
        square->SetLineWidth(0.5);
        variant.Add(std::move(square));
        auto bar = std::make_unique<TPILine>(&variant);
        bar->x1 = -10;
        bar->x2 = 10;
        bar->y1 = bar->y2 = 15;
        bar->SetLineWidth(1);
        variant.Add(std::move(bar));

        variant.CreateTools(info.LinePixelsPerMM);
        TSavedGdiObjects saved;
        SelectNullObjects(canvas, saved);
        variant.Draw(info);
        RestoreGdiObjects(canvas, saved);
        variant.FreeTools();
    }
    EXPECT_TRUE(Near(image, 100, 100, 0xFF0000)) << "blue fill inside";
    EXPECT_TRUE(Near(image, 80, 100, 0x0000FF)) << "red outline on the edge x = -5 mm";
    EXPECT_TRUE(Near(image, 120, 90, 0x0000FF));
    EXPECT_TRUE(Near(image, 100, 75, 0xFFFFFF)) << "white outside";
    EXPECT_TRUE(Near(image, 100, 160, 0x000000)) << "the bar 15 mm below, 4 pixels wide";
    EXPECT_TRUE(Near(image, 61, 160, 0x000000));
    EXPECT_TRUE(Near(image, 100, 165, 0xFFFFFF));
}

TEST(StyleRender, TextStyleOnARasterImage)
{
    QImage image(300, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        TDrawInfo info = MakeContext(canvas, 4);
        TFSSymText variant;
        auto box = std::make_unique<TTIRect>(&variant);
        box->SetColor(0x00FFFF);
        box->MarginLeft = box->MarginRight = box->MarginTop = box->MarginBottom = 6;
        variant.Add(std::move(box));
        auto font = std::make_unique<TTIFont>(&variant);
        font->FontName = "DejaVu Sans";
        variant.Add(std::move(font));

        TTextPlacement placement;
        placement.X = 10;
        placement.Y = 20;
        placement.Size = 10;
        variant.CreateTools(info.LinePixelsPerMM);
        TSavedGdiObjects saved;
        SelectNullObjects(canvas, saved);
        variant.Draw(info, placement, "ЖЖЖ");
        RestoreGdiObjects(canvas, saved);
        variant.FreeTools();
    }
    // The text: 32 pixels high from the baseline point (40, 80).
    QRect ink = DarkInk(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.left(), 40, 4);
    EXPECT_NEAR(ink.bottom(), 80, 4);
    EXPECT_GT(ink.height(), 15);
    EXPECT_LT(ink.height(), 40);
    EXPECT_GT(ink.width(), 45);
    // The box reaches 6 pixels beyond the text in yellow.
    EXPECT_TRUE(Near(image, 36, 78, 0x00FFFF)) << "left margin";
    EXPECT_TRUE(Near(image, ink.right() + 4, ink.center().y(), 0x00FFFF)) << "right margin";
    EXPECT_TRUE(Near(image, 20, 78, 0xFFFFFF)) << "outside the box";
    EXPECT_TRUE(Near(image, ink.center().x(), 110, 0xFFFFFF));
}

} // namespace

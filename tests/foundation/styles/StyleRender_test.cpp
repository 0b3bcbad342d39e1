// A sign style and a text style painted into a raster image through the
// Qt canvas: colours at known pixels and where the ink lies, within a
// tolerance for anti-aliasing and font rendering; wide dashes of a line
// style stroked by the canvas beside the cut ones.

#include "tests/foundation/styles/LineStyleTestSupport.h"
#include "tests/foundation/styles/StyleTestSupport.h"

#include "foundation/drawing/DrawHelpers.h"
#include "foundation/geometry/TLinePoints.h"
#include "foundation/styleitems/TLIDashLine.h"
#include "foundation/styleitems/TPILine.h"
#include "foundation/styleitems/TPIPolygon.h"
#include "foundation/styleitems/TTIFont.h"
#include "foundation/styleitems/TTIRect.h"
#include "foundation/styleitems/TTextPlacement.h"
#include "foundation/styles/TFSSymText.h"
#include "foundation/styles/TFSSymbolLine.h"

#include "platform/canvas/CanvasColors.h"
#include "platform/canvas/QtCanvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <span>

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

namespace {

// A canvas that strokes no dashes itself (the style cuts them), and one
// that counts the dashed strokes it makes.
class CuttingCanvas : public QtCanvas {
public:
    using QtCanvas::QtCanvas;
    bool DashedPolyline(std::span<const TPoint>, double, double, double) override { return false; }
};

class CountingCanvas : public QtCanvas {
public:
    using QtCanvas::QtCanvas;
    bool DashedPolyline(std::span<const TPoint> points, double dash, double period, double phase) override
    {
        bool drawn = QtCanvas::DashedPolyline(points, dash, period, phase);
        Strokes += drawn ? 1 : 0;
        return drawn;
    }
    int Strokes = 0;
};

int CountInk(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != 0xFFFFFFFF;
    return ink;
}

} // namespace

// Wide dashes stroked by the device's dashed pen lie where the cut dashes
// lie, up to a pixel at the dash ends and edges: patterns from the line's start
// and from a start into it, restarting at vertices, on an offset line.
TEST(StyleRender, WideDashesMatchTheCutDashes)
{
    TLinePoints line;
    line.AddPoint(2, 10, 20);
    line.AddPoint(2, 150, 35);
    line.AddPoint(1, 170, 90);
    line.AddPoint(2, 60, 160);
    line.AddPoint(2, 190, 190);
    struct Case {
        const char* Name;
        uint8_t Continuous;
        double Start, Offset;
    };
    const Case cases[] = {
        {"from the start", 1, 0, 0}, {"start into the pattern", 1, 1.5, 0}, {"restarting", 0, 0.5, 0}, {"offset", 1, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto draw = [&](auto& canvas) {
            TDrawInfo info = MakeContext(canvas, 4);
            info.Points = &line;
            TFSSymbolLine variant;
            auto dash = std::make_unique<TLIDashLine>(&variant);
            dash->SetLineWidth(0.8); // 3 pixels
            dash->Continuous = c.Continuous;
            dash->DashStart = c.Start;
            dash->DashPeriod = 6;
            dash->DashLength = 4;
            dash->Offset = c.Offset;
            variant.Add(std::move(dash));
            DrawLineVariant(variant, info);
        };
        QImage stroked(200, 200, QImage::Format_RGB32);
        QImage cut(200, 200, QImage::Format_RGB32);
        stroked.fill(Qt::white);
        cut.fill(Qt::white);
        {
            QPainter painter(&stroked);
            CountingCanvas canvas(painter);
            draw(canvas);
            EXPECT_GT(canvas.Strokes, 0);
        }
        {
            QPainter painter(&cut);
            CuttingCanvas canvas(painter);
            draw(canvas);
        }
        // Ink pixels of one have ink within a pixel in the other, but for a
        // few where the rounded vertices of an offset line's arcs shift the
        // pattern by a pixel: a dash out of phase would lie in a gap 8 pixels
        // long.
        auto near = [](const QImage& a, const QImage& b) {
            int far = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    if (a.pixel(x, y) == 0xFFFFFFFF)
                        continue;
                    bool found = false;
                    for (int dy = -1; dy <= 1 && !found; ++dy)
                        for (int dx = -1; dx <= 1 && !found; ++dx)
                            found = b.valid(x + dx, y + dy) && b.pixel(x + dx, y + dy) != 0xFFFFFFFF;
                    far += found ? 0 : 1;
                }
            return far;
        };
        int ink = CountInk(cut);
        EXPECT_GT(ink, 800);
        EXPECT_NEAR(CountInk(stroked), ink, ink / 10);
        EXPECT_LE(near(stroked, cut), ink / 100);
        EXPECT_LE(near(cut, stroked), ink / 100);
    }
}

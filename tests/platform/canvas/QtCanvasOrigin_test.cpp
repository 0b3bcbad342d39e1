// A canvas over part of a larger picture: drawn in tiles, each with the
// whole picture's coordinates, the picture equals the one drawn whole.

#include "platform/canvas/CanvasBrush.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/canvas/CanvasPen.h"
#include "platform/canvas/QtCanvas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Hatches and dashes anchored at the origin, raster operations that read the
// pixels below, a clip, single pixels, text and a pattern block. (Dashed
// outlines of ellipses and arcs are left out: Qt restarts their dash
// pattern where a tile's edge cuts them.)
void DrawScene(Canvas& c)
{
    c.IntersectClipRect(3, 2, 70, 55);
    c.SetBkMode(OPAQUE);
    c.SetBkColor(0xC0FFC0);
    c.SelectPen(CanvasPen::Create(PS_SOLID, 3, 0x0000FF));
    c.SelectBrush(CanvasBrush::CreateHatch(HS_DIAGCROSS, 0x800000));
    c.Rectangle(5, 4, 45, 40);
    c.SelectPen(CanvasPen::Create(PS_DOT, 1, 0));
    c.MoveTo(0, 0);
    c.LineTo(71, 57);
    c.SelectPen(CanvasPen::Create(PS_SOLID, 1, 0x8000FF));
    std::vector<TPoint> zigzag{{-5, 30}, {20, 7}, {33, 50}, {50, 3}, {77, 44}};
    c.Polyline(zigzag);
    c.SelectBrush(CanvasBrush::CreateSolid(0x00C0C0));
    c.SelectPen(CanvasPen::Create(PS_SOLID, 1, 0x404040));
    c.Ellipse(30, 20, 66, 52);
    c.SetROP2(R2_XORPEN);
    c.SelectPen(CanvasPen::Create(PS_SOLID, 5, 0xFFFFFF));
    c.MoveTo(10, 50);
    c.LineTo(60, 8);
    c.SetROP2(R2_COPYPEN);
    c.SelectBrush(CanvasBrush::CreateHatch(HS_BDIAGONAL, 0xFF00FF));
    c.PatBlt(40, 3, 25, 20, PATINVERT);
    for (int i = 0; i < 20; ++i)
        c.SetPixel(8 + 3 * i, 45 - i, 0x00FF00);
    // Wide dashes stroked by the device, and a batch of 1-pixel pieces.
    c.SelectPen(CanvasPen::CreateExt(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, 0x008000));
    std::vector<TPoint> road{{-4, 52}, {25, 14}, {50, 30}, {75, 8}};
    c.DashedPolyline(road, 5, 9, 2);
    c.SelectPen(CanvasPen::Create(PS_SOLID, 1, 0x800080));
    std::vector<TPoint> pieces{{2, 20}, {12, 28}, {12, 38}, {40, 50}, {71, 35}, {60, 2}, {66, 4}};
    std::vector<int> counts{3, 2, 2};
    c.PolyPolyline(pieces, counts);
    c.SetTextColor(0x004000);
    c.SetBkMode(TRANSPARENT);
    c.TextOut(12, 22, "Карта");
}

} // namespace

TEST(QtCanvasOrigin, TilesDrawnWithTheWholePicturesCoordinatesMakeTheWhole)
{
    constexpr int W = 72;
    constexpr int H = 58;
    QImage whole(W, H, QImage::Format_RGB32);
    whole.fill(Qt::white);
    {
        QPainter painter(&whole);
        QtCanvas canvas(painter);
        DrawScene(canvas);
    }
    // Tiles whose sizes are no multiple of the 8-pixel hatch.
    QImage tiled(W, H, QImage::Format_RGB32);
    for (int y0 = 0; y0 < H; y0 += 13)
        for (int x0 = 0; x0 < W; x0 += 19) {
            QImage tile(std::min(19, W - x0), std::min(13, H - y0), QImage::Format_RGB32);
            tile.fill(Qt::white);
            {
                QPainter painter(&tile);
                QtCanvas canvas(painter, QPoint(x0, y0));
                EXPECT_EQ(canvas.DeviceRect(), (TRect{x0, y0, x0 + tile.width(), y0 + tile.height()}));
                DrawScene(canvas);
            }
            QPainter copy(&tiled);
            copy.drawImage(x0, y0, tile);
        }
    int differing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            differing += whole.pixel(x, y) != tiled.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// Drawing a survey map of 2 * 10^5 contours (20 vertices) and 10^5 lines
// (10 vertices) over 10 x 10 km into a 1920 x 1080 picture, at the full
// extent and at 1:500 in the middle of the map: milliseconds per frame of
// the layers' draw (store walk, culling, clipping, styles), beside bare
// QPainter polygons and polylines through the same screen points (the
// floor for our stack, its points prepared before the clock starts).

#include "bench/GeneratedMap.h"
#include "foundation/styleitems/TCINorm.h"
#include "foundation/styleitems/TLINormLine.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/canvas/QtCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace generated_map;

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int DPI = 96;
constexpr int ROUNDS = 3;

struct View {
    const char* Name;
    TRectDouble Frame; // map units
    double Scale;
};

// The view of the given scale centred on the map (X north, Y east).
View ViewAt(const char* name, double scale)
{
    double mmPerPixel = 25.4 / DPI;
    double height = HEIGHT * mmPerPixel * scale / 1000; // metres
    double width = WIDTH * mmPerPixel * scale / 1000;
    double cx = (X0 + SPAN / 2) / 100;
    double cy = (Y0 + SPAN / 2) / 100;
    return View{name, TRectDouble{cx + height / 2, cx - height / 2, cy + width / 2, cy - width / 2}, scale};
}

// Screen points of one shape as the layer draw makes them: rounded, with
// the points closer than 2 pixels (Manhattan) to the last one dropped.
QPolygon ScreenPoints(const Shape& shape, double top, double left, double k)
{
    QPolygon polygon;
    for (auto [x, y] : shape) {
        QPoint p(int(std::nearbyint((y - left) * k)), int(std::nearbyint((top - x) * k)));
        if (!polygon.isEmpty()) {
            QPoint d = p - polygon.back();
            if (std::abs(d.x()) + std::abs(d.y()) < 2)
                continue;
        }
        polygon.append(p);
    }
    return polygon;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::string folder = (std::filesystem::temp_directory_path() / "vorlan-bench-draw").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<Shape> contours;
    std::vector<Shape> lines;
    auto start = std::chrono::steady_clock::now();
    BuildStores(folder, &contours, &lines);
    std::printf("stores: %d contours of %d vertices, %d lines of %d vertices built in %.1f s\n", CONTOURS,
                CONTOUR_VERTICES, LINES, LINE_VERTICES, Seconds(start));

    TMap map;
    map.SetStyleFile(Styles());
    auto polyLayer = std::make_unique<TCADPolyLayer>(&map);
    TCADPolyLayer* poly = polyLayer.get();
    poly->SetFileName(folder + "/contours.&qz");
    map.Add(std::move(polyLayer));
    auto lineLayer = std::make_unique<TCADLineLayer>(&map);
    TCADLineLayer* line = lineLayer.get();
    line->SetFileName(folder + "/lines.&qz");
    map.Add(std::move(lineLayer));

    double fullScale = SPAN / 100 / (HEIGHT * 25.4 / DPI / 1000);
    View views[] = {ViewAt("full extent", fullScale), ViewAt("1:500", 500)};
    QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
    int failures = 0;
    for (const View& view : views) {
        double ours = 1e9;
        for (int round = 0; round < ROUNDS; ++round) {
            image.fill(Qt::white);
            start = std::chrono::steady_clock::now();
            {
                QPainter painter(&image);
                QtCanvas canvas(painter);
                TMapDrawParams params;
                params.DC = &canvas;
                params.Frame = view.Frame;
                params.x2 = WIDTH;
                params.y2 = HEIGHT;
                params.ViewScale = view.Scale;
                params.PixelsPerInchX = DPI;
                params.PixelsPerInchY = DPI;
                params.Pass = 0;
                poly->Draw(params);
                line->Draw(params);
            }
            ours = std::min(ours, Seconds(start));
            if (poly->LastDrawError() || line->LastDrawError())
                ++failures;
        }

        // The same screen points, prepared outside the clock; objects whose
        // box misses the view are left out as the layers leave them out.
        double top = view.Frame.TopX * 100;
        double left = view.Frame.LeftY * 100;
        double bottom = view.Frame.BottomX * 100;
        double right = view.Frame.RightY * 100;
        double k = WIDTH * 0.01 / (view.Frame.RightY - view.Frame.LeftY);
        auto inView = [&](const Shape& shape) {
            double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
            for (auto [x, y] : shape) {
                xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
                yMin = std::min(yMin, y);
                yMax = std::max(yMax, y);
            }
            return !(xMin > top || xMax < bottom || yMin > right || yMax < left);
        };
        std::vector<QPolygon> polygons;
        std::vector<QPolygon> polylines;
        for (const Shape& shape : contours)
            if (inView(shape))
                if (QPolygon p = ScreenPoints(shape, top, left, k); p.size() > 2)
                    polygons.push_back(std::move(p));
        for (const Shape& shape : lines)
            if (inView(shape))
                if (QPolygon p = ScreenPoints(shape, top, left, k); p.size() > 1)
                    polylines.push_back(std::move(p));
        double bare = 1e9;
        for (int round = 0; round < ROUNDS; ++round) {
            image.fill(Qt::white);
            start = std::chrono::steady_clock::now();
            {
                QPainter painter(&image);
                painter.setPen(QPen(QColor(0, 0, 0), 0));
                painter.setBrush(QColor(FILL & 0xFF, (FILL >> 8) & 0xFF, FILL >> 16));
                for (const QPolygon& p : polygons)
                    painter.drawPolygon(p);
                painter.setPen(QPen(QColor(LINE & 0xFF, (LINE >> 8) & 0xFF, LINE >> 16), 0));
                painter.setBrush(Qt::NoBrush);
                for (const QPolygon& p : polylines)
                    painter.drawPolyline(p);
            }
            bare = std::min(bare, Seconds(start));
        }
        std::printf("%-12s 1:%-6.0f %6zu contours %6zu lines in view: layers %8.1f ms/frame, bare QPainter %8.1f "
                    "ms/frame, ratio %.2f\n",
                    view.Name, view.Scale, polygons.size(), polylines.size(), ours * 1000, bare * 1000, ours / bare);
    }
    if (failures)
        std::printf("draw errors in %d frames\n", failures);
    std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}

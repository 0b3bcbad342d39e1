// Drawing a survey map of 2 * 10^5 contours (20 vertices) and 10^5 lines
// (10 vertices) over 10 x 10 km into a 1920 x 1080 picture, at the full
// extent and at 1:500 in the middle of the map: milliseconds per frame of
// the layers' draw (store walk, culling, clipping, styles), beside bare
// QPainter polygons and polylines through the same screen points (the
// floor for our stack, its points prepared before the clock starts).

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

constexpr int CONTOURS = 200000;
constexpr int CONTOUR_VERTICES = 20;
constexpr int LINES = 100000;
constexpr int LINE_VERTICES = 10;
// Hundredths: X 6 100 000 m .. + 10 km, Y 430 000 m .. + 10 km.
constexpr double X0 = 610000000;
constexpr double Y0 = 43000000;
constexpr double SPAN = 1000000;
constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int DPI = 96;
constexpr int ROUNDS = 3;
constexpr uint32_t FILL = 0x80C080;
constexpr uint32_t LINE = 0x0000C0;

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

TAMObject Object(const std::vector<std::pair<double, double>>& points)
{
    TAMObject object;
    object.SetKind(STORE_OUTLINE);
    for (auto [x, y] : points) {
        TLinePointRec p;
        p.X = std::nearbyint(x);
        p.Y = std::nearbyint(y);
        p.Kind = KIND_VERTEX;
        object.AddLinePoint(p);
    }
    return object;
}

// Stored points of every object, X and Y in hundredths, for the bare draw.
using Shape = std::vector<std::pair<double, double>>;

void BuildStores(const std::string& folder, std::vector<Shape>& contours, std::vector<Shape>& lines)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> at(0, SPAN);
    std::uniform_real_distribution<double> radius(100, 1500); // 1 .. 15 m
    std::uniform_real_distribution<double> turn(-0.6, 0.6);
    TTalvLayer store;
    store.CreateFiles(folder + "/contours.map", STORE_OUTLINE);
    for (int i = 0; i < CONTOURS; ++i) {
        double x = X0 + at(rng);
        double y = Y0 + at(rng);
        double r = radius(rng);
        Shape shape;
        for (int k = 0; k < CONTOUR_VERTICES; ++k) {
            double a = 2 * M_PI * k / CONTOUR_VERTICES;
            shape.emplace_back(std::nearbyint(x + r * std::cos(a)), std::nearbyint(y + r * std::sin(a)));
        }
        TAMObject object = Object(shape);
        object.SetCode(i + 1);
        store.AddObject(object, false);
        contours.push_back(std::move(shape));
    }
    store.Close();
    store.CreateFiles(folder + "/lines.map", STORE_OUTLINE);
    for (int i = 0; i < LINES; ++i) {
        double x = X0 + at(rng);
        double y = Y0 + at(rng);
        double heading = at(rng);
        Shape shape;
        for (int k = 0; k < LINE_VERTICES; ++k) {
            shape.emplace_back(std::nearbyint(x), std::nearbyint(y));
            heading += turn(rng);
            x += 400 * std::cos(heading); // 4 m steps
            y += 400 * std::sin(heading);
        }
        TAMObject object = Object(shape);
        store.AddObject(object, false);
        lines.push_back(std::move(shape));
    }
    store.Close();
}

std::shared_ptr<TStyleFile> Styles()
{
    auto file = std::make_shared<TStyleFile>();
    auto area = std::make_unique<TFSContur>();
    area->SetCod(CONTOUR_DEFAULT_STYLE);
    auto areaVariant = std::make_unique<TFSSymContur>();
    auto fill = std::make_unique<TCINorm>(areaVariant.get());
    fill->SetColor(int32_t(FILL));
    fill->OutlineWidth = 0.1;
    fill->OutlineColor = 0;
    areaVariant->Add(std::move(fill));
    area->Add(std::move(areaVariant));
    file->Root().Add(std::move(area));
    auto line = std::make_unique<TFSLine>();
    line->SetCod(LINE_DEFAULT_STYLE);
    auto lineVariant = std::make_unique<TFSSymbolLine>();
    auto stroke = std::make_unique<TLINormLine>(lineVariant.get());
    stroke->SetLineColor(int32_t(LINE));
    stroke->SetLineWidth(0.1);
    lineVariant->Add(std::move(stroke));
    line->Add(std::move(lineVariant));
    file->Root().Add(std::move(line));
    return file;
}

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
    BuildStores(folder, contours, lines);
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

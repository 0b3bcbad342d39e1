// Drawing a survey map of 2 * 10^5 contours (20 vertices) and 10^5 lines
// (10 vertices) over 10 x 10 km into a 1920 x 1080 picture, at the full
// extent and at 1:500 in the middle of the map: milliseconds per frame of
// the layers' draw (store walk, culling, clipping, styles), beside two
// floors drawn with bare QPainter (aliased, cosmetic pen):
//  - the work our draw must do: the same objects from world coordinates in
//    memory, culled by their boxes and converted to screen points inside
//    the clock (goal: the layers within 1.2 times this);
//  - the stricter one: polygons and polylines through screen points
//    prepared before the clock starts.
// Both ratios come from one run: the three drawings take turns in each of
// five rounds and each keeps its least time, by the wall clock and by the
// processor time of the drawing thread.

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
#include <time.h>
#include <vector>

namespace {

using namespace generated_map;

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int DPI = 96;
constexpr int ROUNDS = 5;

// The least wall-clock time and the least processor time of this thread
// over the rounds of one drawing: on a machine shared with other work the
// processor time shows the drawing's own cost where the wall clock also
// counts the waits for a processor.
class Timing {
public:
    void Start()
    {
        FWall = std::chrono::steady_clock::now();
        FCpu = ThreadSeconds();
    }
    void Stop()
    {
        Wall = std::min(Wall, Seconds(FWall));
        Cpu = std::min(Cpu, ThreadSeconds() - FCpu);
    }
    double Wall = 1e9;
    double Cpu = 1e9;

private:
    static double ThreadSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    std::chrono::steady_clock::time_point FWall;
    double FCpu = 0;
};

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

// A shape's box in hundredths, kept beside it as the store keeps the
// boxes of its objects.
struct Box {
    double XMin = 1e300, XMax = -1e300, YMin = 1e300, YMax = -1e300;
};

// The view in hundredths and pixels per hundredth.
struct ScreenFrame {
    double Top, Left, Bottom, Right, K;
    bool Misses(const Box& b) const { return b.XMin > Top || b.XMax < Bottom || b.YMin > Right || b.YMax < Left; }
};

// Screen points of one shape as the layer draw makes them, into `polygon`:
// rounded, with the points closer than 2 pixels (Manhattan) to the last one
// dropped.
void ScreenPoints(const Shape& shape, const ScreenFrame& frame, QPolygon& polygon)
{
    polygon.clear();
    for (auto [x, y] : shape) {
        QPoint p(int(std::nearbyint((y - frame.Left) * frame.K)), int(std::nearbyint((frame.Top - x) * frame.K)));
        if (!polygon.isEmpty()) {
            QPoint d = p - polygon.back();
            if (std::abs(d.x()) + std::abs(d.y()) < 2)
                continue;
        }
        polygon.append(p);
    }
}

Box BoxOf(const Shape& shape)
{
    Box box;
    for (auto [x, y] : shape) {
        box.XMin = std::min(box.XMin, x);
        box.XMax = std::max(box.XMax, x);
        box.YMin = std::min(box.YMin, y);
        box.YMax = std::max(box.YMax, y);
    }
    return box;
}

// The floor of what the layers must do, all inside the clock: cull each
// object by its box, convert its world points to rounded screen points
// (dropping those within 2 pixels of the last, as the layers do) and draw.
void DrawFromWorld(QImage& image, const std::vector<Shape>& contours, const std::vector<Box>& contourBoxes,
                   const std::vector<Shape>& lines, const std::vector<Box>& lineBoxes, const ScreenFrame& frame)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPolygon polygon;
    painter.setPen(QPen(QColor(0, 0, 0), 0));
    painter.setBrush(QColor(FILL & 0xFF, (FILL >> 8) & 0xFF, FILL >> 16));
    for (size_t i = 0; i < contours.size(); ++i) {
        if (frame.Misses(contourBoxes[i]))
            continue;
        ScreenPoints(contours[i], frame, polygon);
        if (polygon.size() > 2)
            painter.drawPolygon(polygon);
    }
    painter.setPen(QPen(QColor(LINE & 0xFF, (LINE >> 8) & 0xFF, LINE >> 16), 0));
    painter.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (frame.Misses(lineBoxes[i]))
            continue;
        ScreenPoints(lines[i], frame, polygon);
        if (polygon.size() > 1)
            painter.drawPolyline(polygon);
    }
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

    std::vector<Box> contourBoxes;
    std::vector<Box> lineBoxes;
    for (const Shape& shape : contours)
        contourBoxes.push_back(BoxOf(shape));
    for (const Shape& shape : lines)
        lineBoxes.push_back(BoxOf(shape));

    double fullScale = SPAN / 100 / (HEIGHT * 25.4 / DPI / 1000);
    View views[] = {ViewAt("full extent", fullScale), ViewAt("1:500", 500)};
    QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
    int failures = 0;
    for (const View& view : views) {
        // The same screen points, prepared outside the clock; objects whose
        // box misses the view are left out as the layers leave them out.
        ScreenFrame frame{view.Frame.TopX * 100, view.Frame.LeftY * 100, view.Frame.BottomX * 100,
                          view.Frame.RightY * 100, WIDTH * 0.01 / (view.Frame.RightY - view.Frame.LeftY)};
        std::vector<QPolygon> polygons;
        std::vector<QPolygon> polylines;
        QPolygon points;
        for (size_t i = 0; i < contours.size(); ++i)
            if (!frame.Misses(contourBoxes[i]))
                if (ScreenPoints(contours[i], frame, points); points.size() > 2)
                    polygons.push_back(points);
        for (size_t i = 0; i < lines.size(); ++i)
            if (!frame.Misses(lineBoxes[i]))
                if (ScreenPoints(lines[i], frame, points); points.size() > 1)
                    polylines.push_back(points);

        // The three drawings take turns within each round, so that a load
        // of the machine that comes and goes falls on all of them alike.
        Timing ours;
        Timing world;
        Timing bare;
        for (int round = 0; round < ROUNDS; ++round) {
            image.fill(Qt::white);
            ours.Start();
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
            ours.Stop();
            if (poly->LastDrawError() || line->LastDrawError())
                ++failures;

            image.fill(Qt::white);
            world.Start();
            DrawFromWorld(image, contours, contourBoxes, lines, lineBoxes, frame);
            world.Stop();

            image.fill(Qt::white);
            bare.Start();
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.setPen(QPen(QColor(0, 0, 0), 0));
                painter.setBrush(QColor(FILL & 0xFF, (FILL >> 8) & 0xFF, FILL >> 16));
                for (const QPolygon& p : polygons)
                    painter.drawPolygon(p);
                painter.setPen(QPen(QColor(LINE & 0xFF, (LINE >> 8) & 0xFF, LINE >> 16), 0));
                painter.setBrush(Qt::NoBrush);
                for (const QPolygon& p : polylines)
                    painter.drawPolyline(p);
            }
            bare.Stop();
        }
        std::printf("%-12s 1:%-6.0f %6zu contours %6zu lines in view: layers %8.1f ms/frame (processor %.1f ms)\n"
                    "    bare QPainter from world points (cull, convert, draw) %8.1f ms/frame, ratio %.2f (goal <= 1.2);"
                    " processor %.1f ms, ratio %.2f\n"
                    "    bare QPainter through prepared screen points          %8.1f ms/frame, ratio %.2f;"
                    " processor %.1f ms, ratio %.2f\n",
                    view.Name, view.Scale, polygons.size(), polylines.size(), ours.Wall * 1000, ours.Cpu * 1000,
                    world.Wall * 1000, ours.Wall / world.Wall, world.Cpu * 1000, ours.Cpu / world.Cpu,
                    bare.Wall * 1000, ours.Wall / bare.Wall, bare.Cpu * 1000, ours.Cpu / bare.Cpu);
    }
    if (failures)
        std::printf("draw errors in %d frames\n", failures);
    std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}

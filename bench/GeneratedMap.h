/*
 * Builds a repeatable test map: BuildStores writes two stores of random shapes to disk, and Styles
 * makes the style file to draw them with, in memory only. Both stores draw from one generator with
 * a constant seed, contours first, so adding, dropping or reordering a random call changes every
 * shape after it, and benchmark figures are then no longer comparable with earlier ones.
 */
#pragma once
// The generated survey map that the drawing and output benchmarks share:
// 2 * 10^5 contours (20 vertices) and 10^5 lines (10 vertices) over
// 10 x 10 km, from a fixed seed, with one fill style and one line style.

#include "foundation/styleitems/TCINorm.h"
#include "foundation/styleitems/TLINormLine.h"
#include "foundation/styles/TFSContur.h"
#include "foundation/styles/TFSLine.h"
#include "foundation/styles/TFSSymContur.h"
#include "foundation/styles/TFSSymbolLine.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/store/TTalvLayer.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace generated_map {

constexpr int CONTOURS = 200000;
constexpr int CONTOUR_VERTICES = 20;
constexpr int LINES = 100000;
constexpr int LINE_VERTICES = 10;
// Hundredths: X 6 100 000 m .. + 10 km, Y 430 000 m .. + 10 km.
constexpr double X0 = 610000000;
constexpr double Y0 = 43000000;
constexpr double SPAN = 1000000;
constexpr uint32_t FILL = 0x80C080;
constexpr uint32_t LINE = 0x0000C0;

// The steady clock does not jump when the system time is set, so the difference is a true
// duration.
inline double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Makes an outline object with the points in the given order, rounded to whole hundredths. The
// first point is not repeated at the end.
inline TAMObject Object(const std::vector<std::pair<double, double>>& points)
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

// Writes contours.map and lines.map into the folder; the stored points of
// every object go to `contours` and `lines` when given.
inline void BuildStores(const std::string& folder, std::vector<Shape>* contours = nullptr,
                        std::vector<Shape>* lines = nullptr)
{
    // The three draws for a shape's start are separate statements to fix their order; as arguments
    // of one call they could be evaluated in any order.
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
            // Vertices lie 18 degrees apart on a circle. With r = 1000, k = 0 gives (x + 1000, y)
            // and k = 5 gives (x, y + 1000); the last, k = 19, stands at 342 degrees, so no vertex
            // occurs twice.
            double a = 2 * M_PI * k / CONTOUR_VERTICES;
            shape.emplace_back(std::nearbyint(x + r * std::cos(a)), std::nearbyint(y + r * std::sin(a)));
        }
        TAMObject object = Object(shape);
        // Codes run from 1 to CONTOURS in the order of creation; the lines below get none.
        object.SetCode(i + 1);
        store.AddObject(object, false);
        // The shape may be moved away here because Object has already copied its points. The
        // vector is appended to, not cleared first.
        if (contours)
            contours->push_back(std::move(shape));
    }
    // The same store object is used for lines.map next, so the contours are closed before
    // CreateFiles is called again.
    store.Close();
    store.CreateFiles(folder + "/lines.map", STORE_OUTLINE);
    for (int i = 0; i < LINES; ++i) {
        double x = X0 + at(rng);
        double y = Y0 + at(rng);
        // Reuses the position range as an angle in radians. Sine and cosine are periodic, so a
        // value up to 1000000 simply gives some direction.
        double heading = at(rng);
        Shape shape;
        for (int k = 0; k < LINE_VERTICES; ++k) {
            shape.emplace_back(std::nearbyint(x), std::nearbyint(y));
            // Bends the line by at most 0.6 radians, about 34 degrees, per vertex. Ten vertices
            // make nine stored steps, so a line is about 36 m long.
            heading += turn(rng);
            x += 400 * std::cos(heading); // 4 m steps
            y += 400 * std::sin(heading);
        }
        TAMObject object = Object(shape);
        store.AddObject(object, false);
        if (lines)
            lines->push_back(std::move(shape));
    }
    store.Close();
}

inline std::shared_ptr<TStyleFile> Styles()
{
    auto file = std::make_shared<TStyleFile>();
    auto area = std::make_unique<TFSContur>();
    area->SetCod(CONTOUR_DEFAULT_STYLE);
    auto areaVariant = std::make_unique<TFSSymContur>();
    // The item gets a plain pointer to its variant. It stays valid when the unique_ptr is moved
    // into the style below, since the move hands over ownership and leaves the variant where it
    // is.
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

} // namespace generated_map

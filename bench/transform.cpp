// A transformation job over a survey map: 5·10^4 contours of 20 vertices
// (10^6 points), 10^5 signs and 10^5 segments (2·10^5 points), transformed
// by a matrix (rotation about a centre, scale, shift) into new stores the
// way the dialog's OK runs it: targets prepared and checked, every store
// written under a temporary name, the new files swapped in at the end.
//
// Printed: points per second of the whole run, beside two floors over the
// same data: a bare loop applying the same affine map and rounding to the
// points held in memory, and the identity copy of the three layers through
// the same store read and add (the layers' own transform with the identity,
// no job around it). Each is measured three times in one process; the
// ratios are of the best runs.

#include "mapmodel/layers/StoreOutlineLayer.h"
#include "mapmodel/layers/TCADLineLayer.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapItem.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TTalvLayer.h"
#include "platform/core/UiHooks.h"
#include "platform/files/Path.h"
#include "tests/mapmodel/store/StoreTestSupport.h"
#include "tools/transform/TTransform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int CONTOURS = 50000;
constexpr int VERTICES = 20;
constexpr int SIGNS = 100000;
constexpr int SEGMENTS = 100000;
constexpr double POINTS = double(CONTOURS) * VERTICES + SIGNS + 2.0 * SEGMENTS;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

struct Data {
    std::vector<TAMObject> Contours, Signs, Segments;
    // Every point as stored (hundredths), for the bare loop.
    std::vector<int32_t> Xs, Ys;
};

Data MakeData()
{
    std::mt19937 rng(20261218);
    // A survey map of 10 x 10 km: X about 6 100 km north, Y about 430 km.
    std::uniform_int_distribution<int32_t> x(610000000, 611000000), y(43000000, 44000000);
    std::uniform_real_distribution<double> radius(200, 2000), angle(-3, 3);
    Data d;
    for (int i = 0; i < CONTOURS; ++i) {
        const double cx = x(rng), cy = y(rng), r = radius(rng);
        std::vector<PointSpec> points;
        for (int k = 0; k < VERTICES; ++k) {
            points.push_back({std::nearbyint(cx + r * std::cos(k * 2 * M_PI / VERTICES)),
                              std::nearbyint(cy + r * std::sin(k * 2 * M_PI / VERTICES))});
            d.Xs.push_back(int32_t(points.back().X));
            d.Ys.push_back(int32_t(points.back().Y));
        }
        d.Contours.push_back(MakeOutline(points, i + 1));
    }
    for (int i = 0; i < SIGNS; ++i) {
        const int32_t sx = x(rng), sy = y(rng);
        d.Xs.push_back(sx);
        d.Ys.push_back(sy);
        d.Signs.push_back(MakeSign(sx, sy, angle(rng), i % 30, i + 1));
    }
    for (int i = 0; i < SEGMENTS; ++i) {
        const int32_t x1 = x(rng), y1 = y(rng), x2 = x1 + 1500, y2 = y1 - 700;
        d.Xs.insert(d.Xs.end(), {x1, x2});
        d.Ys.insert(d.Ys.end(), {y1, y2});
        d.Segments.push_back(MakeSegment(x1, y1, x2, y2, i + 1));
    }
    return d;
}

TMapItem* AddLayer(TMapObj& map, uint8_t type, const std::string& name, const std::string& file,
                   std::vector<TAMObject>& objects, bool segments = false)
{
    std::unique_ptr<TMapItem> owned = CreateMapItem(type, &map);
    owned->SetItemType(type);
    owned->SetName(name);
    TMapItem* item = owned.get();
    map.Add(std::move(owned));
    if (auto* line = dynamic_cast<TCADLineLayer*>(item))
        line->SegmentStore = segments;
    item->OpenFile(ToStoredPath(file));
    auto& layer = dynamic_cast<StoreOutlineLayer&>(*item);
    layer.EnsureStoreOpen();
    layer.Store()->SetDataOpen(true);
    for (TAMObject& object : objects)
        layer.Store()->AddObject(object, true);
    layer.Store()->SetDataOpen(false);
    layer.Close();
    return item;
}

// The same map as the job's matrix, applied to the points in memory.
double BareLoop(const Data& d, const TMatrix3D& m)
{
    const double a = m.Get(0, 0), b = m.Get(0, 1), c = m.Get(1, 0), dd = m.Get(1, 1), e = m.Get(2, 0),
                 f = m.Get(2, 1);
    std::vector<int32_t> xs(d.Xs.size()), ys(d.Ys.size());
    const auto start = Clock::now();
    for (size_t i = 0; i < d.Xs.size(); ++i) {
        const double x = d.Xs[i] / 100.0, y = d.Ys[i] / 100.0;
        xs[i] = int32_t(std::nearbyint((a * x + c * y + e) * 100));
        ys[i] = int32_t(std::nearbyint((b * x + dd * y + f) * 100));
    }
    const double t = Seconds(start);
    // Keeps the loop from being optimised away.
    if (xs[xs.size() / 2] == 42 && ys[0] == 42)
        std::puts("");
    return t;
}

} // namespace

int main()
{
    SetAccessMask(1);
    UiHooks hooks;
    hooks.Question = [](MessageKind, const std::string&, DialogButtons) { return DialogResult::Ok; };
    hooks.Message = [](MessageKind, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    InstallUiHooks(hooks);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vorlan-bench-transform-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "out");
    std::filesystem::create_directories(folder / "copy");
    const std::string dir = folder.string();

    std::printf("building %d contours of %d vertices, %d signs and %d segments...\n", CONTOURS, VERTICES, SIGNS,
                SEGMENTS);
    Data data = MakeData();
    TMap map;
    map.SetFileName(dir + "/bench.map");
    TMapItem* contours = AddLayer(map, IT_CONTOUR, "Контуры", dir + "/contours.q&z", data.Contours);
    TMapItem* signs = AddLayer(map, IT_SIGN, "Знаки", dir + "/signs.q&z", data.Signs);
    TMapItem* segments = AddLayer(map, IT_LINE, "Отрезки", dir + "/segments.q&z", data.Segments, true);

    TTransform job;
    job.TargetPath = ToStoredPath(dir + "/out");
    job.Params.Angle = 0.3;
    job.Params.CentreX = 6105000;
    job.Params.CentreY = 435000;
    job.Params.ScaleX = job.Params.ScaleY = 1.0002;
    job.Params.ShiftX = -12.5;
    job.Params.ShiftY = 40.25;
    job.AddMapRoot(map);
    TMatrix3D matrix;
    MakeSimpleMatrix(job.Params, matrix);

    // The identity copy: the layers' own read and add, no job around them.
    std::vector<std::unique_ptr<TMapItem>> copies;
    for (TMapItem* source : {contours, signs, segments}) {
        copies.push_back(CreateMapItem(source->ItemType(), nullptr));
        copies.back()->Assign(*source);
        copies.back()->SetFileName(dir + "/copy/" + FileNamePart(source->GetFileName()));
    }

    double bestRun = 1e300, bestCopy = 1e300, bestBare = 1e300;
    for (int round = 1; round <= 3; ++round) {
        auto start = Clock::now();
        const bool done = job.Run() == TTransform::RunOutcome::Done;
        const double run = Seconds(start);
        start = Clock::now();
        for (size_t i = 0; i < copies.size(); ++i) {
            TMapItem* source = i == 0 ? contours : i == 1 ? signs : segments;
            source->TransformAffine(*copies[i], 1, 0, 0, 1, 0, 0);
            copies[i]->Close();
        }
        const double copy = Seconds(start);
        const double bare = BareLoop(data, matrix);
        bestRun = std::min(bestRun, run);
        bestCopy = std::min(bestCopy, copy);
        bestBare = std::min(bestBare, bare);
        std::printf("round %d: job run %.3f s (%s), identity copy %.3f s, bare loop %.4f s\n", round, run,
                    done ? "done" : "NOT DONE", copy, bare);
    }
    std::printf("\npoints: %.0f\n", POINTS);
    std::printf("transformation job run: %12.0f points/s\n", POINTS / bestRun);
    std::printf("identity copy (floor):  %12.0f points/s   job / copy = %.2f\n", POINTS / bestCopy,
                bestCopy / bestRun);
    std::printf("bare affine loop:       %12.0f points/s   job / bare = %.4f\n", POINTS / bestBare,
                bestBare / bestRun);

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}

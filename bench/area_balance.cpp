// The area balance of a contour against three visible contour layers of
// 10^5 jittered parcels of about 20 × 25 m each, in two nested groups
// (Кадастр: Участки 1, Архив: Участки 2, Участки 3). Three contours: 1 ha,
// 100 ha and one around the whole extent. For each: milliseconds, blocks
// read and skipped by their X range, records skipped by their box,
// intersections per second, and each layer's area. The floor does the same
// intersections on the same parcels held in memory (box test, then the
// polygon intersection): what the store walk adds is the ratio.
//
// bench/area_balance_peer.py builds the same parcels and balances them with
// shapely; its totals must agree with these within 0.01 m².
//
// The stores are written straight in the stored layout (bench/StoreLayout.h).

#include "bench/StoreLayout.h"
#include "foundation/geometry/PolylineOperations.h"
#include "foundation/geometry/TListPoints.h"
#include "foundation/geometry/TLnPoints.h"
#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/store/TEditObj.h"
#include "tools/objecttools/AreaBalance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace store_layout;
using Clock = std::chrono::steady_clock;

// 316 × 317 parcels per layer (100 172), 20 m along X, 25 m along Y.
constexpr int ROWS = 316;
constexpr int COLS = 317;
constexpr int32_t DX = 2000;
constexpr int32_t DY = 2500;
constexpr int LAYERS = 3;

double Ms(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The jitter of inner grid vertex (i, j) of layer `seed`, hundredths,
// within ±2 m; the peer computes the same.
std::pair<int32_t, int32_t> Jitter(int i, int j, int seed)
{
    if (i == 0 || j == 0 || i == ROWS || j == COLS)
        return {0, 0};
    uint32_t h = (uint32_t(i) * 1000003u + uint32_t(j)) * 2654435761u + uint32_t(seed) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return {int32_t(h % 401) - 200, int32_t((h >> 16) % 401) - 200};
}

// X, Y hundredths of grid vertex (i, j).
std::pair<int32_t, int32_t> Vertex(int i, int j, int seed)
{
    auto [jx, jy] = Jitter(i, j, seed);
    return {X0 + i * DX + jx, Y0 + j * DY + jy};
}

using Ring = std::vector<std::pair<int32_t, int32_t>>;

struct Box {
    int32_t XMin, XMax, YMin, YMax;
};

Box BoxOf(const Ring& ring)
{
    Box box{ring[0].first, ring[0].first, ring[0].second, ring[0].second};
    for (auto [x, y] : ring) {
        box.XMin = std::min(box.XMin, x);
        box.XMax = std::max(box.XMax, x);
        box.YMin = std::min(box.YMin, y);
        box.YMax = std::max(box.YMax, y);
    }
    return box;
}

std::vector<Ring> Parcels(int seed)
{
    std::vector<Ring> rings;
    rings.reserve(size_t(ROWS) * COLS);
    for (int i = 0; i < ROWS; ++i)
        for (int j = 0; j < COLS; ++j)
            rings.push_back({Vertex(i, j, seed), Vertex(i, j + 1, seed), Vertex(i + 1, j + 1, seed),
                             Vertex(i + 1, j, seed), Vertex(i, j, seed)});
    return rings;
}

std::vector<Outline> OutlinesOf(const std::vector<Ring>& rings)
{
    std::vector<Outline> outlines(rings.size());
    for (size_t n = 0; n < rings.size(); ++n) {
        const Ring& ring = rings[n];
        const Box b = BoxOf(ring);
        std::vector<int32_t>& w = outlines[n].Words;
        w.assign(size_t(RECORD_WORDS), 0);
        w[OUT_SIZE] = RECORD_WORDS;
        w[OUT_CODE] = int32_t(n + 1);
        w[OUT_COUNT] = POINTS;
        w[OUT_YMIN] = b.YMin;
        w[OUT_XMIN] = b.XMin;
        w[OUT_YMAX] = b.YMax;
        w[OUT_XMAX] = b.XMax;
        for (int p = 0; p < POINTS; ++p) {
            w[size_t(OUT_HEADER_WORDS + 2 * p)] = ring[size_t(p)].second;
            w[size_t(OUT_HEADER_WORDS + 2 * p + 1)] = ring[size_t(p)].first;
        }
        outlines[n].Key = MidKey(b.XMin, b.XMax);
    }
    std::sort(outlines.begin(), outlines.end(), [](const Outline& a, const Outline& b) { return a.Key < b.Key; });
    return outlines;
}

// The floor: the same box test and intersections over parcels in memory.
double FloorArea(const std::vector<Ring>& rings, const AreaBalance& balance)
{
    const auto& polygon = balance.Polygon();
    const Box c = BoxOf(polygon);
    double area = 0;
    std::unique_ptr<TListPoints> pieces;
    for (const Ring& ring : rings) {
        const Box r = BoxOf(ring);
        if (r.XMin > c.XMax || r.XMax < c.XMin || r.YMin > c.YMax || r.YMax < c.YMin)
            continue;
        TLnPoints p, q;
        for (auto [x, y] : polygon)
            p.AddXY(x, y);
        for (auto [x, y] : ring)
            q.AddXY(x, y);
        p.SetClosed(true);
        q.SetClosed(true);
        IntersectPolygons(p, q, pieces);
        area += pieces->GetTotalArea() / 1e4;
    }
    return area;
}

std::unique_ptr<TEditObj> Contour(double south, double west, double north, double east)
{
    auto obj = std::make_unique<TEditObj>();
    obj->ResetForKind(EDIT_CONTOUR);
    obj->AddPoint(south, west);
    obj->AddPoint(south, east);
    obj->AddPoint(north, east);
    obj->AddPoint(north, west);
    return obj;
}

} // namespace

int main()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorlan_bench_area_balance";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    std::vector<std::vector<Ring>> parcels;
    TMap map;
    map.SetName("Баланс");
    auto cadastre = std::make_unique<TMapGroup>(&map);
    cadastre->SetName("Кадастр");
    TMapGroup* top = cadastre.get();
    map.Add(std::move(cadastre));
    auto archive = std::make_unique<TMapGroup>(top);
    archive->SetName("Архив");
    TMapGroup* nested = archive.get();
    std::vector<TCADPolyLayer*> layers;
    auto start = Clock::now();
    for (int seed = 1; seed <= LAYERS; ++seed) {
        parcels.push_back(Parcels(seed));
        const std::string name = (folder / ("parcels" + std::to_string(seed))).string();
        int blocks = WriteStore(name, OutlinesOf(parcels.back()));
        TMapGroup& parent = seed == 1 ? *top : *nested;
        auto layer = std::make_unique<TCADPolyLayer>(&parent);
        layer->SetName("Участки " + std::to_string(seed));
        // Not opened here: the balance opens each store as a draw would.
        layer->SetFileName(name + ".&qz");
        layers.push_back(layer.get());
        parent.Add(std::move(layer));
        std::printf("layer %d: %zu parcels in %d blocks\n", seed, parcels.back().size(), blocks);
        if (seed == 1)
            top->Add(std::move(archive));
    }
    std::printf("stores written in %.0f ms\n\n", Ms(start));

    const double south = X0 / 100.0, west = Y0 / 100.0;
    const double north = south + ROWS * DX / 100.0, east = west + COLS * DY / 100.0;
    const double cx = (south + north) / 2 + 3.3, cy = (west + east) / 2 + 7.7;
    struct Case {
        const char* Name;
        std::unique_ptr<TEditObj> Contour;
    } cases[] = {
        {"1 ha", Contour(cx - 50, cy - 50, cx + 50, cy + 50)},
        {"100 ha", Contour(cx - 500, cy - 500, cx + 500, cy + 500)},
        {"whole extent", Contour(south - 1, west - 1, north + 1, east + 1)},
    };
    for (int run = 0; run < 3; ++run) {
        std::printf("run %d\n", run + 1);
        for (Case& c : cases) {
            AreaBalance balance(&map, c.Contour.get());
            auto t = Clock::now();
            balance.Calculate();
            double ours = Ms(t);
            const BalanceStats& s = balance.Stats();
            t = Clock::now();
            double floorArea = 0;
            for (const auto& rings : parcels)
                floorArea += FloorArea(rings, balance);
            double floor = Ms(t);
            std::printf("  %-12s %9.1f ms (floor %9.1f ms, ratio %.2f)  blocks read %lld, skipped by X range %lld; "
                        "records skipped by box %lld; %lld intersections, %.0f/s\n",
                        c.Name, ours, floor, ours / floor, (long long)s.BlocksRead, (long long)s.BlocksSkipped,
                        (long long)s.RecordsSkipped, (long long)s.Intersections,
                        double(s.Intersections) / (ours / 1000));
            std::printf("  %-12s contour %.2f m2, total %.2f m2 (floor %.2f m2), layers", "", balance.ContourArea(),
                        balance.Total(), floorArea);
            for (TCADPolyLayer* layer : layers)
                std::printf(" %.2f", layer->BalanceArea());
            std::printf("\n");
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}

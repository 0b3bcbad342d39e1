/*
 * Builds throwaway maps for the balance tests and can damage a layer's file on request. Groups and
 * layers hang under a map owned by BalanceMap, and Store writes an outline while noting its ring
 * in FStored, so a test can compare results with the exact input. A layer has to come from
 * AddLayer for its rings to be noted. Tiling computes vertices on demand, and StoreTiling turns
 * them into parcels.
 */
#include "tests/tools/objecttools/BalanceTestSupport.h"

#include "mapmodel/layers/TCADPolyLayer.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TTalvLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

Ring Rect(double south, double west, double north, double east)
{
    return {{south, west}, {south, east}, {north, east}, {north, west}};
}

BalanceMap::BalanceMap() : FMap(std::make_unique<TMap>())
{
    FMap->SetName("Карта баланса");
}

BalanceMap::~BalanceMap() = default;

TMapGroup* BalanceMap::AddGroup(TMapObj& parent, const std::string& name)
{
    auto group = std::make_unique<TMapGroup>(&parent);
    group->SetName(name);
    TMapGroup* raw = group.get();
    parent.Add(std::move(group));
    return raw;
}

TCADPolyLayer* BalanceMap::AddLayer(TMapObj& parent, const std::string& name)
{
    auto layer = std::make_unique<TCADPolyLayer>(&parent);
    layer->SetName(name);
    layer->SetFileName(Dir.File("layer" + std::to_string(++FFiles) + ".&qz"));
    layer->CreateFile();
    TCADPolyLayer* raw = layer.get();
    parent.Add(std::move(layer));
    FStored.emplace_back(raw, std::vector<Ring>{});
    return raw;
}

void BalanceMap::Store(TCADPolyLayer& layer, const Ring& ring, bool card)
{
    TAMObject object;
    object.SetKind(STORE_OUTLINE);
    // The store takes whole hundredths of a metre. Rounding matters: 0.29 * 100 falls just below
    // 29 as a double, and a plain cast would give 28.
    for (auto [x, y] : ring)
        object.AddXY(int32_t(std::nearbyint(x * 100)), int32_t(std::nearbyint(y * 100)));
    object.CalcBounds();
    if (card) {
        // Far from the outline: taken for vertices, they would add area.
        object.SetCardKept(true);
        object.SaveArea() = {100, 200, 300, 400, 500, 600};
        object.SetKeptAside(true);
    }
    // A failed assertion returns from Store here, so FStored gets only rings that the store
    // accepted.
    ASSERT_TRUE(layer.Store()->AddObject(object, false));
    for (auto& [stored, rings] : FStored)
        if (stored == &layer)
            rings.push_back(ring);
}

std::pair<double, double> Tiling::Vertex(int i, int j) const
{
    auto jitter = [&](int axis) {
        if (i == 0 || j == 0 || i == Rows || j == Cols)
            return 0.0;
        // The hash depends only on the vertex, the seed and the axis, so parcels sharing a vertex
        // get the same point. The remainder runs over 0..400, giving -2.00..2.00; 150, for
        // example, gives -0.5.
        unsigned h = (unsigned(i) * 73856093u) ^ (unsigned(j) * 19349663u) ^ (Seed * 83492791u) ^ unsigned(axis);
        h = h * 2654435761u;
        return double(h % 401) / 100 - 2;
    };
    return {std::round((South + i * Dx + jitter(0)) * 100) / 100, std::round((West + j * Dy + jitter(1)) * 100) / 100};
}

Ring Tiling::Outline(int i0, int j0, int i1, int j1) const
{
    // Each side stops short of its last corner, which the next side adds first, so no corner
    // repeats: a block of 2 × 3 parcels gives 3 + 2 + 3 + 2 = 10 vertices.
    Ring ring;
    for (int j = j0; j < j1; ++j)
        ring.push_back(Vertex(i0, j));
    for (int i = i0; i < i1; ++i)
        ring.push_back(Vertex(i, j1));
    for (int j = j1; j > j0; --j)
        ring.push_back(Vertex(i1, j));
    for (int i = i1; i > i0; --i)
        ring.push_back(Vertex(i, j0));
    return ring;
}

void BalanceMap::StoreTiling(TCADPolyLayer& layer, const Tiling& t)
{
    int n = 0;
    for (int i = 0; i < t.Rows; ++i)
        for (int j = 0; j < t.Cols; ++j)
            Store(layer, {t.Vertex(i, j), t.Vertex(i, j + 1), t.Vertex(i + 1, j + 1), t.Vertex(i + 1, j)}, ++n % 7 == 0);
}

void BreakFirstRecord(TCADPolyLayer& layer)
{
    const std::string data = layer.Store()->DataFileName();
    layer.Close();
    // Opening for both reading and writing keeps the existing contents; only bytes 4..7 change
    // below.
    std::fstream file(data, std::ios::in | std::ios::out | std::ios::binary);
    const int32_t broken = 3; // below the 8 words of an outline header
    file.seekp(4);
    file.write(reinterpret_cast<const char*>(&broken), 4);
}

std::unique_ptr<TEditObj> Contour(const Ring& ring)
{
    auto obj = std::make_unique<TEditObj>();
    obj->ResetForKind(EDIT_CONTOUR);
    for (auto [x, y] : ring)
        obj->AddPoint(x, y);
    return obj;
}

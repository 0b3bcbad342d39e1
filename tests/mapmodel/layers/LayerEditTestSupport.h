#pragma once
// Helpers of the contour and line layer editing tests: objects under edit
// built from plain points, a layer on a fresh store in a temporary folder,
// and the layer's content read back through its own iteration.

#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TFindPolyData.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class StoreOutlineLayer;

struct Pt {
    double X = 0;
    double Y = 0;
    double Arc = 0;
    friend bool operator==(const Pt&, const Pt&) = default;
};
using Points = std::vector<Pt>;

// A new object of the kind; with a code above 0 it carries a locator of no
// layer that gives the code to the stored record.
std::unique_ptr<TEditObj> NewObj(uint8_t kind, const Points& points, int32_t code = 0);
Points PointsOf(const TEditObj& obj);

// Code -> points of every stored object, read by FindFirstObject and
// FindNextObject. Codes must be unique in the layer.
std::map<int32_t, Points> ContentOf(StoreOutlineLayer& layer);
// Every object in iteration order, as code and points.
std::vector<std::pair<int32_t, Points>> ObjectsOf(StoreOutlineLayer& layer);

// The message of the exception the action raises; "" when it raises none.
template <typename Action> std::string MessageOf(Action action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

// A layer of the class named "Участки" on a new store <dir>/<name>.&qz.
template <typename Layer> struct LayerOnStore {
    explicit LayerOnStore(const std::string& name = "plots", bool segments = false)
    {
        layer = std::make_unique<Layer>(nullptr);
        layer->SetName("Участки");
        layer->SetFileName(dir.File(name + ".&qz"));
        if constexpr (requires { layer->SegmentStore; })
            layer->SegmentStore = segments;
        layer->CreateFile();
    }
    TempDir dir;
    std::unique_ptr<Layer> layer;
};

/*
 * The test fills public fields such as Hits, Vertex and Selectable, and the overridden methods
 * answer from them without a store or a file. Draws go to a vector owned by the test; layers given
 * the same vector write into one list, so its order is the order of drawing across layers.
 * FindFirstAt and FindNextAt share one cursor into Hits, so a walk has to begin with FindFirstAt.
 */
#pragma once
// A layer that records what the map asks of it: draws with their pass,
// finds, snapping and selection, answering from tables set by the test.

#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/TFindPolyData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DrawCall {
    std::string Layer;
    int Pass = 0;
    friend bool operator==(const DrawCall&, const DrawCall&) = default;
};

class StubDrawLayer : public TMapLayer {
public:
    // The log is borrowed and must outlive the layer; a null log turns recording off.
    StubDrawLayer(const std::string& name, std::vector<DrawCall>* log)
        : TMapLayer(nullptr), FLog(log)
    {
        SetName(name);
        SetVisible(true);
        SetActive(true);
        SetExtent(TRectDouble{100, 0, 100, 0});
    }
    // The new layer shares name and log, but Hits, Vertex and the other answers start out empty.
    std::unique_ptr<TObjList> Create() const override { return std::make_unique<StubDrawLayer>(Name(), FLog); }

    void Draw(TMapDrawParams& params) override
    {
        if (FLog)
            FLog->push_back({Name(), params.Pass});
        // Runs after the call is logged, so the hook already sees this draw in the list.
        if (OnDraw)
            OnDraw();
    }
    // Every object code in Hits lies at the point; FindNextAt walks on.
    TEditObjPtr FindFirstAt(double, double, double, double) override
    {
        FNext = 0;
        return FindNextAt();
    }
    TEditObjPtr FindNextAt() override
    {
        // Past the last code each further call returns null until FindFirstAt resets the cursor.
        if (FNext >= Hits.size())
            return nullptr;
        auto obj = std::make_unique<TEditObj>();
        obj->SetLocator(std::make_unique<TFindPolyData>(TAMObject(), 0, Hits[FNext++], this));
        return obj;
    }
    std::optional<TDblPoint> FindNearestVertex(TEditObjPtr& obj, double, double, double, double) override
    {
        return Snap(obj);
    }
    std::optional<TDblPoint> FindNearestOnOutline(TEditObjPtr& obj, double, double, double, double) override
    {
        return Snap(obj);
    }
    int32_t SelectInRect(const TRectDouble&, int) override
    {
        SetSelectedCount(Selectable);
        return Selectable;
    }
    void DeleteSelected() override { Deleted = true; }
    // Every code in Hits is an object of the layer.
    TEditObjPtr FindByCode(int32_t objectCode) override
    {
        for (size_t i = 0; i < Hits.size(); ++i) {
            if (Hits[i] == objectCode) {
                auto obj = std::make_unique<TEditObj>();
                obj->SetLocator(std::make_unique<TFindPolyData>(TAMObject(), 0, objectCode, this));
                return obj;
            }
        }
        return nullptr;
    }

    std::vector<int32_t> Hits;
    std::optional<TDblPoint> Vertex;
    int32_t Selectable = 0;
    bool Deleted = false;
    std::function<void()> OnDraw;

private:
    std::optional<TDblPoint> Snap(TEditObjPtr& obj)
    {
        // Without a Vertex the caller's object stays as it was and the result is empty.
        if (Vertex) {
            obj = std::make_unique<TEditObj>();
            obj->SetLocator(std::make_unique<TFindPolyData>(TAMObject(), 0, 0, this));
        }
        return Vertex;
    }

    std::vector<DrawCall>* FLog;
    size_t FNext = 0;
};

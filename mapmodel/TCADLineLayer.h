#pragma once
// The line layer: open lines kept in an object store, as polylines (store
// kind 0) or as single segments (store kind 1). Item type 4, list code
// 0xF006. Its settings record is the contour layer's (StoreLayerSettings).
// The store is not opened yet: the layer keeps what opening needs, stays
// closed and draws nothing.

#include "mapmodel/StoreLayerSettings.h"
#include "mapmodel/TMapLayer.h"

#include <cstdint>

constexpr uint16_t LC_CAD_LINE_LAYER = 0xF006;
constexpr int32_t LINE_DEFAULT_STYLE = 299999;

class TCADLineLayer : public TMapLayer {
public:
    explicit TCADLineLayer(TMapObj* owner);

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 5; }
    std::string GetKindName() override { return "Линии"; }
    // Line style.
    uint8_t GetStyleKind() override { return 3; }
    // The unbounded extent while the store is closed, kept as Extent.
    TRectDouble GetExtent() override;
    void Open() override;
    void Close() override;
    bool IsReadOnly() override { return true; }
    int32_t GetLayerStyleCode() override { return FSettings.StyleCode; }

    uint16_t StorageMode() const { return FSettings.StorageMode; }
    void SetStorageMode(uint16_t mode) { FSettings.StorageMode = mode; }
    int32_t LayerStyleCode() const { return FSettings.StyleCode; }
    void SetLayerStyleCode(int32_t code) { FSettings.StyleCode = code; }

    // The store holds segments (store kind 1); not stored: opening sets it
    // from the store, and a caller may set it before creating a new store.
    bool SegmentStore = false;
    // X, Y and tolerance of the last FindFirstAtEx; not stored.
    double QueryX = 0;
    double QueryY = 0;
    double QueryTolerance = 0;

private:
    StoreLayerSettings FSettings{LINE_DEFAULT_STYLE};
};

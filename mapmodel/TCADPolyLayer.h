#pragma once
// The contour layer: closed outlines (plots, buildings, land-use areas) kept
// in an object store. Item type 3, list code 0xF005.
//
// Settings record after the layer header: storage mode, the store's file name
// (modes 2 and 3 only) and the layer style code (StoreLayerSettings). The
// store itself is not opened yet: the layer keeps the file name and the mode
// it needs to open it on first use, stays closed and draws nothing.

#include "mapmodel/StoreLayerSettings.h"
#include "mapmodel/TMapLayer.h"

#include <cstdint>

constexpr uint16_t LC_CAD_POLY_LAYER = 0xF005;
constexpr int32_t CONTOUR_DEFAULT_STYLE = 199999;

class TCADPolyLayer : public TMapLayer {
public:
    explicit TCADPolyLayer(TMapObj* owner);

    // Adds the class to the item-class registry.
    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 4; }
    std::string GetKindName() override { return "Контура"; }
    // Area style.
    uint8_t GetStyleKind() override { return 4; }
    // The unbounded extent while the store is closed, kept as Extent.
    TRectDouble GetExtent() override;
    void Open() override;
    void Close() override;
    // The store's state; true without a store.
    bool IsReadOnly() override { return true; }
    int32_t GetLayerStyleCode() override { return FSettings.StyleCode; }

    bool GetSlope() const { return (FElementFlags & EF_SLOPE) != 0; }
    void SetSlope(bool on);

    uint16_t StorageMode() const { return FSettings.StorageMode; }
    void SetStorageMode(uint16_t mode) { FSettings.StorageMode = mode; }
    int32_t LayerStyleCode() const { return FSettings.StyleCode; }
    void SetLayerStyleCode(int32_t code) { FSettings.StyleCode = code; }

    // X, Y and tolerance of the last FindFirstAtEx; not stored.
    double QueryX = 0;
    double QueryY = 0;
    double QueryTolerance = 0;

private:
    StoreLayerSettings FSettings{CONTOUR_DEFAULT_STYLE};
};

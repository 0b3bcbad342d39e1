#pragma once
// The contour layer: closed outlines (plots, buildings, land-use areas) kept
// in an object store. Item type 3, list code 0xF005.
//
// Settings record after the layer header: storage mode, the store's file name
// (modes 2 and 3 only) and the layer style code (StoreLayerSettings). The
// store (Store()) is opened on first use; EnsureStoreOpen opens it, and
// reopens it when its file changed on disk.

#include "mapmodel/layers/StoreOutlineLayer.h"

#include <cstdint>

constexpr uint16_t LC_CAD_POLY_LAYER = 0xF005;
constexpr int32_t CONTOUR_DEFAULT_STYLE = 199999;

class TCADPolyLayer : public StoreOutlineLayer {
public:
    explicit TCADPolyLayer(TMapObj* owner);

    // Adds the class to the item-class registry.
    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    int32_t GetImageIndex() override { return 4; }
    std::string GetKindName() override { return "Контура"; }
    // Area style.
    uint8_t GetStyleKind() override { return 4; }
    // The store's X range (the store indexes X only); the unbounded extent
    // while the store is closed. Kept as Extent.
    TRectDouble GetExtent() override;

    // Objects linked to the records of the layer's dataset, written as an
    // exchange file.
    void ExportLinkedObjects(const std::string& fileName) override;

    bool GetSlope() const { return (FElementFlags & EF_SLOPE) != 0; }
    void SetSlope(bool on);

    // --- drawing (TCADPolyLayer_Draw.cpp) ---
    void Draw(TMapDrawParams& params) override;
    bool DrawsInPass(TMapDrawParams& params) override;
    // --- end drawing ---

    // --- DXF output (TCADPolyLayer_Dxf.cpp) ---
    void ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame) override;
    // --- end DXF output ---

protected:
    uint8_t EditKind() const override;
};

#pragma once
// The line layer: open lines kept in an object store, as polylines (store
// kind 0) or as single segments (store kind 1). Item type 4, list code
// 0xF006. Its settings record is the contour layer's (StoreLayerSettings).
// The store (Store()) is opened on first use; EnsureStoreOpen opens it, and
// reopens it when its file changed on disk.

#include "mapmodel/layers/StoreOutlineLayer.h"

#include <cstdint>

constexpr uint16_t LC_CAD_LINE_LAYER = 0xF006;
constexpr int32_t LINE_DEFAULT_STYLE = 299999;

class TCADLineLayer : public StoreOutlineLayer {
public:
    explicit TCADLineLayer(TMapObj* owner);

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    int32_t GetImageIndex() override { return 5; }
    std::string GetKindName() override { return "Линии"; }
    // Line style.
    uint8_t GetStyleKind() override { return 3; }
    // As the contour layer's, but only storage mode 2 gives the store's X
    // range; mode 3 gives the empty extent.
    TRectDouble GetExtent() override;
    // Also sets SegmentStore from the store kind.
    void Open() override;

    // The store holds segments (store kind 1); not stored: opening sets it
    // from the store, and a caller may set it before creating a new store.
    bool SegmentStore = false;

    // --- drawing (TCADLineLayer_Draw.cpp) ---
    void Draw(TMapDrawParams& params) override;
    bool DrawsInPass(TMapDrawParams& params) override;
    // --- end drawing ---

    // --- DXF output (TCADLineLayer_Dxf.cpp) ---
    void ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame) override;
    // --- end DXF output ---

protected:
    uint8_t EditKind() const override;
    // Kind 1 when SegmentStore is set.
    uint16_t NewStoreKind() const override;
    // Lines are hit by their own segments only, never from inside.
    void SearchModes(bool ex, bool& insideMode, bool& closingSegmentMode) const override;
    std::optional<bool> CardKeptFor(FindOrigin origin, const TEditObj& obj) override;
    std::string NotOpenMessage() override;
    std::string NoStoreMessage() override;
    // A segment store snaps to the point alone.
    bool SnapReadsObject() const override;
    bool SnapKeepsLocator() const override { return false; }
    // The target's new store holds what this one holds.
    void MatchTargetStore(StoreOutlineLayer& target) override;
};

#pragma once
// The sign layer: conventional signs (a point, a rotation angle and the code
// of a point style) kept in an object store (store kind 4). Item type 5, list
// code 0xF00B.
//
// Settings record after the layer header: a reserved word (uint16, written 0
// by this system and kept as read), the store's file name (128 bytes, written
// whole), the layer sign (int32). The store is not opened yet: the layer
// keeps the file name, stays closed and draws nothing.

#include "mapmodel/TMapLayer.h"
#include "mapmodel/WholeFileNameField.h"

#include <cstdint>

constexpr uint16_t LC_SYM_LAYER = 0xF00B;

class TSymLayer : public TMapLayer {
public:
    explicit TSymLayer(TMapObj* owner);

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 6; }
    std::string GetKindName() override { return "Условный знак"; }
    // Point sign.
    uint8_t GetStyleKind() override { return 2; }
    // Always the unbounded extent, kept as Extent.
    TRectDouble GetExtent() override;
    void Open() override;
    void Close() override;
    bool IsReadOnly() override { return true; }
    int32_t GetLayerStyleCode() override { return LayerSign; }

    // Element flag 0x40: every sign is drawn with the layer sign.
    bool GetUseLayerSign() const { return (FElementFlags & EF_OWN_SIGN) != 0; }
    // Marks the layer modified.
    void SetUseLayerSign(bool on);

    uint16_t Reserved = 0;
    // Point-style code used for every sign with the use-layer-sign flag; also
    // the layer's style code.
    int32_t LayerSign = 0;

private:
    WholeFileNameField FFileNameField;
};

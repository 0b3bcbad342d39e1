#pragma once
// The text layer: one-line map labels on straight baselines, kept in an
// object store (store kind 2). Item type 6, list code 0xF007. Base of the
// callout-note layer.
//
// Settings record after the layer header: storage mode, the store's file name
// (modes 2 and 3 only) and the text style code (StoreLayerSettings). The
// store is not opened yet: the layer keeps what opening needs, stays closed
// and draws nothing.

#include "mapmodel/StoreLayerSettings.h"
#include "mapmodel/TMapLayer.h"

#include <cstdint>

class Canvas;

constexpr uint16_t LC_TEXT_LAYER = 0xF007;
constexpr int32_t TEXT_DEFAULT_STYLE = 399999;

class TTextLayer : public TMapLayer {
public:
    explicit TTextLayer(TMapObj* owner);

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 7; }
    std::string GetKindName() override { return "Текст"; }
    // Text style.
    uint8_t GetStyleKind() override { return 5; }
    // The unbounded extent while the store is closed, kept as Extent.
    TRectDouble GetExtent() override;
    void Open() override;
    void Close() override;
    bool IsReadOnly() override { return true; }
    int32_t GetLayerStyleCode() override { return FSettings.StyleCode; }

    // Draws the layer's texts into a device context for a world frame and
    // device rectangle; the callout-note layer draws its notes instead.
    // Nothing is drawn while the store is closed.
    virtual void DrawToDC(Canvas& dc, const TRectDouble& frame, double pixelsPerMM, int32_t x1, int32_t y1,
                          int32_t x2, int32_t y2);

    // Element flag 0x80: texts drawn with 0.7 of the width their baseline gives.
    bool GetSizeCorrection() const { return (FElementFlags & EF_SIZE_CORRECT) != 0; }
    // Marks the layer modified only when the value changes.
    void SetSizeCorrection(bool on);

    uint16_t StorageMode() const { return FSettings.StorageMode; }
    void SetStorageMode(uint16_t mode) { FSettings.StorageMode = mode; }
    int32_t StyleCode() const { return FSettings.StyleCode; }
    void SetStyleCode(int32_t code) { FSettings.StyleCode = code; }

private:
    StoreLayerSettings FSettings{TEXT_DEFAULT_STYLE};
};

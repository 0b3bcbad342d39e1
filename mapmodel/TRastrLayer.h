#pragma once
// The raster layer: scanned plan sheets listed in a raster catalogue whose
// file is the layer's file name (kept in the item header). Item type 2, list
// code 0xF004.
//
// Settings record after the layer header: ImageColor, BackColor, Rop,
// StretchMode (int32 each). The catalogue is not loaded yet: the layer keeps
// FileFound and its file name, stays unopened and draws nothing.

#include "mapmodel/TMapLayer.h"

#include <cstdint>

constexpr uint16_t LC_RASTR_LAYER = 0xF004;
// Element flag: the raster draws transparently (ink only).
constexpr uint16_t EF_RASTER_TRANSPARENT = 0x0010;

constexpr uint32_t ROP_SRCCOPY = 0xCC0020;
constexpr uint32_t ROP_SRCAND = 0x8800C6;
constexpr uint32_t ROP_SRCPAINT = 0xEE0086;

class TRastrLayer : public TMapLayer {
public:
    explicit TRastrLayer(TMapObj* owner);

    static void RegisterKind();

    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    int32_t GetImageIndex() override { return 3; }
    std::string GetKindName() override { return "Растр"; }
    // Raster style.
    uint8_t GetStyleKind() override { return 10; }
    TRectDouble GetExtent() override;
    void Open() override;
    // Empties the catalogue and sets FileFound.
    void Close() override;
    void CreateFile() override {}
    // Sheets in the catalogue; 0 while none is loaded.
    int32_t GetObjectCount() override { return 0; }

    bool GetTransparent() const { return (FElementFlags & EF_RASTER_TRANSPARENT) != 0; }
    // Setting a new value marks the layer modified.
    void SetTransparent(bool on);
    bool FileFound() const { return FFileFound; }

    // Colour of the set bits of monochrome tiles.
    uint32_t ImageColor = 0;
    // Colour of the clear bits.
    uint32_t BackColor = 0xFFFFFF;
    uint32_t Rop = ROP_SRCCOPY;
    // 3: colour on colour.
    int32_t StretchMode = 3;

private:
    // False once an attempt to open found no file name or no file.
    bool FFileFound = true;
    bool FOpened = false;
};

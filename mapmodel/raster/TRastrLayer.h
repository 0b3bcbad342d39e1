#pragma once
// The raster layer: scanned plan sheets listed in a raster catalogue whose
// file is the layer's file name (kept in the item header). Item type 2, list
// code 0xF004.
//
// Settings record after the layer header: ImageColor, BackColor, Rop,
// StretchMode (int32 each). The catalogue (TRastr, owned) is loaded on the
// first draw or export, or by Open, and reloaded when its file changes.

#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/raster/TRastr.h"
#include "platform/canvas/CanvasConstants.h"

#include <cstdint>
#include <memory>

constexpr uint16_t LC_RASTR_LAYER = 0xF004;
// Element flag: the raster draws transparently (ink only).
constexpr uint16_t EF_RASTER_TRANSPARENT = 0x0010;

constexpr uint32_t ROP_SRCCOPY = SRCCOPY;
constexpr uint32_t ROP_SRCAND = SRCAND;
constexpr uint32_t ROP_SRCPAINT = SRCPAINT;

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
    // Loads the catalogue from the layer's file; no file name or no file
    // clears FileFound and leaves the layer as it was.
    void Open() override;
    // Empties the catalogue and sets FileFound.
    void Close() override;
    void CreateFile() override {}
    // Closes, takes the new file name (marking the layer modified) and opens.
    void OpenFile(const std::string& fileName) override;
    // Sheets in the catalogue.
    int32_t GetObjectCount() override { return FCatalogue->PlanCount(); }
    // In a single pass (0) or the first pass of a multi-pass draw; exceptions
    // of a sheet are swallowed so the rest of the map still draws.
    void Draw(TMapDrawParams& params) override;
    void ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame) override;

    bool GetTransparent() const { return (FElementFlags & EF_RASTER_TRANSPARENT) != 0; }
    // Setting a new value marks the layer modified.
    void SetTransparent(bool on);
    bool FileFound() const { return FFileFound; }
    const TRastr& Catalogue() const { return *FCatalogue; }
    // The catalogue for the view set-up, which changes it in place; the
    // caller saves it to the layer's file.
    TRastr& EditCatalogue() { return *FCatalogue; }

    // Colour of the set bits of monochrome tiles.
    uint32_t ImageColor = 0;
    // Colour of the clear bits.
    uint32_t BackColor = 0xFFFFFF;
    // SRCCOPY or SRCAND from the layer tools.
    uint32_t Rop = ROP_SRCCOPY;
    // 3: colour on colour.
    int32_t StretchMode = 3;

private:
    // False once an attempt to open found no file name or no file.
    bool FFileFound = true;
    // Never null.
    std::unique_ptr<TRastr> FCatalogue = std::make_unique<TRastr>();
};

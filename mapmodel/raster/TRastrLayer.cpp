/*
 * Draws and exports a catalogue of scanned sheets as one map layer, loading the catalogue from
 * disk only when needed. The methods share two flags: FFileFound tells whether the last try found
 * the file, and FStoreOpen whether a catalogue has been loaded since the last Close. Draw and
 * export retry a missing file, check scale and pass, reload if the file changed, then hand the
 * work to the catalogue. For drawing, colours and raster operations travel to it in a
 * RastrDrawParams.
 */
#include "mapmodel/raster/TRastrLayer.h"

#include "foundation/drawing/DrawHelpers.h"
#include "mapmodel/draw/StoreLayerDxf.h"
#include "mapmodel/layers/LayerKindHelpers.h"
#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapDrawParams.h"
#include "mapmodel/raster/RastrDrawParams.h"
#include "platform/canvas/CanvasConstants.h"
#include "platform/core/TextUtils.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Stream.h"

TRastrLayer::TRastrLayer(TMapObj* owner) : TMapLayer(owner)
{
    FItemType = IT_RASTER;
    FListCode = LC_RASTR_LAYER;
}

void TRastrLayer::RegisterKind()
{
    RegisterMapItemClass(IT_RASTER, LC_RASTR_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TRastrLayer>(owner); });
}

std::unique_ptr<TObjList> TRastrLayer::Create() const
{
    return std::make_unique<TRastrLayer>(nullptr);
}

void TRastrLayer::SaveHeader(Stream& stream)
{
    // The base record comes first, and LoadHeader relies on the same order; the four values add 16
    // bytes.
    TMapLayer::SaveHeader(stream);
    stream.WriteU32(ImageColor);
    stream.WriteU32(BackColor);
    stream.WriteU32(Rop);
    stream.WriteI32(StretchMode);
}

void TRastrLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    ImageColor = stream.ReadU32();
    BackColor = stream.ReadU32();
    Rop = stream.ReadU32();
    StretchMode = stream.ReadI32();
}

TRectDouble TRastrLayer::GetExtent()
{
    if (!FFileFound)
        return EmptyExtent();
    // Never opened: the sheets may lie anywhere.
    if (!FStoreOpen)
        return UnboundedExtent();
    if (FCatalogue->Name().empty() || FCatalogue->PlanCount() == 0)
        return EmptyExtent();
    return FExtent;
}

void TRastrLayer::Open()
{
    const std::string name = LocalFileName();
    if (Trim(GetFileName()).empty() || !FileExists(name)) {
        FFileFound = false;
        return;
    }
    RememberFileDate();
    // A catalogue that fails to load leaves the one before in place.
    auto catalogue = std::make_unique<TRastr>();
    catalogue->LoadFromFile(name);
    FCatalogue = std::move(catalogue);
    // The order is top, bottom, right, left. GetExtent returns this copy, so it reflects the
    // catalogue as it was loaded.
    FExtent = TRectDouble{FCatalogue->GetTopX(), FCatalogue->GetBottomX(), FCatalogue->GetRightY(),
                          FCatalogue->GetLeftY()};
    FFileFound = true;
    FStoreOpen = true;
}

void TRastrLayer::Close()
{
    // A fresh empty catalogue rather than null, since GetObjectCount and Catalogue dereference the
    // pointer unchecked.
    FCatalogue = std::make_unique<TRastr>();
    FFileFound = true;
    FStoreOpen = false;
}

void TRastrLayer::OpenFile(const std::string& fileName)
{
    // Drops the old catalogue first: if the new file is missing, Open would otherwise leave the
    // previous sheets in place.
    if (FStoreOpen)
        Close();
    SetFileName(fileName);
    FModified = true;
    FFileFound = true;
    Open();
}

void TRastrLayer::Draw(TMapDrawParams& params)
{
    // Anything a catalogue or a sheet raises stays here: one bad file must
    // not stop the map draw.
    try {
        // Tried on each draw while the file is missing, even outside the scale range, so the layer
        // recovers once the file appears.
        if (!FFileFound)
            Open();
        if (!params.DC || !InScaleRange(params.ViewScale) || !FFileFound || (params.Pass != 0 && params.Pass != 1))
            return;
        uint32_t image = ImageColor;
        uint32_t back = BackColor;
        if (Switches().InvertRasterColors) {
            image ^= 0xFFFFFF;
            back ^= 0xFFFFFF;
        }
        if (!FStoreOpen || FileChanged())
            Open();
        // Checked again because the reload may have found the file gone.
        if (!FFileFound)
            return;
        SetScreenPixelsPerInch(params.PixelsPerInchX);

        RastrDrawParams p;
        p.TargetDC = params.DC;
        p.ViewTopX = params.Frame.TopX;
        p.ViewBottomX = params.Frame.BottomX;
        p.ViewRightY = params.Frame.RightY;
        p.ViewLeftY = params.Frame.LeftY;
        p.PixelLeft = params.x1;
        p.PixelTop = params.y1;
        p.PixelRight = params.x2;
        p.PixelBottom = params.y2;
        p.DrawFlags = params.DrawFlags;
        p.StretchMode = StretchMode;
        // The AND pass turns ink black and the OR pass then adds the ink colour; both leave the
        // other pixels alone. For ink 0x0000FF over 0x80FF40 an ink pixel goes to 0 and then to
        // 0x0000FF, while a clear pixel stays 0x80FF40.
        if (GetTransparent()) {
            p.TwoPass = true;
            p.Rop = SRCAND;
            p.ImageColor = 0x000000;
            p.BackColor = 0xFFFFFF;
            p.SecondRop = SRCPAINT;
            p.SecondBackColor = 0x000000;
            p.SecondImageColor = ImageColor;
        } else {
            p.Rop = Rop;
            p.ImageColor = image;
            p.BackColor = back;
        }
        FCatalogue->Draw(p);
    } catch (...) {
    }
}

void TRastrLayer::ExportDXFEntities(DxfWriter& out, int32_t& entityCounter, double scale, const TRectDouble& frame)
{
    // The base export runs even when the checks below stop the sheets.
    TMapLayer::ExportDXFEntities(out, entityCounter, scale, frame);
    if (!FFileFound)
        Open();
    const int pass = GetDrawPass();
    if (!InScaleRange(scale) || !FFileFound || (pass != 0 && pass != 1))
        return;
    const std::string layerName = DxfLayerName(entityCounter, GetFileName());
    if (!FStoreOpen || FileChanged())
        Open();
    FCatalogue->ExportDXF(out, frame, layerName);
}

void TRastrLayer::SetTransparent(bool on)
{
    if (on == GetTransparent())
        return;
    FElementFlags = on ? uint16_t(FElementFlags | EF_RASTER_TRANSPARENT) : uint16_t(FElementFlags & ~EF_RASTER_TRANSPARENT);
    FModified = true;
}

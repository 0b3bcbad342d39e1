#include "mapmodel/TCADPolyLayer.h"

#include "mapmodel/LayerKindHelpers.h"
#include "mapmodel/MapItemFactory.h"

TCADPolyLayer::TCADPolyLayer(TMapObj* owner) : TMapLayer(owner)
{
    FItemType = IT_CONTOUR;
    FListCode = LC_CAD_POLY_LAYER;
}

void TCADPolyLayer::RegisterKind()
{
    RegisterMapItemClass(IT_CONTOUR, LC_CAD_POLY_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TCADPolyLayer>(owner); });
}

std::unique_ptr<TObjList> TCADPolyLayer::Create() const
{
    return std::make_unique<TCADPolyLayer>(nullptr);
}

void TCADPolyLayer::SaveHeader(Stream& stream)
{
    TMapLayer::SaveHeader(stream);
    FSettings.Write(stream, FFileName);
}

void TCADPolyLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    FSettings.Read(stream, FFileName);
}

TRectDouble TCADPolyLayer::GetExtent()
{
    FExtent = UnboundedExtent();
    return FExtent;
}

// Without an object store to open the layer stays closed; the file name and
// storage mode kept from the settings record are all that opening needs.
void TCADPolyLayer::Open() {}

void TCADPolyLayer::Close()
{
    FStoreOpen = false;
}

void TCADPolyLayer::SetSlope(bool on)
{
    FElementFlags = on ? uint16_t(FElementFlags | EF_SLOPE) : uint16_t(FElementFlags & ~EF_SLOPE);
}

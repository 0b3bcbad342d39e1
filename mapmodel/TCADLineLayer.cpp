#include "mapmodel/TCADLineLayer.h"

#include "mapmodel/LayerKindHelpers.h"
#include "mapmodel/MapItemFactory.h"

TCADLineLayer::TCADLineLayer(TMapObj* owner) : TMapLayer(owner)
{
    FItemType = IT_LINE;
    FListCode = LC_CAD_LINE_LAYER;
}

void TCADLineLayer::RegisterKind()
{
    RegisterMapItemClass(IT_LINE, LC_CAD_LINE_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TCADLineLayer>(owner); });
}

std::unique_ptr<TObjList> TCADLineLayer::Create() const
{
    return std::make_unique<TCADLineLayer>(nullptr);
}

void TCADLineLayer::SaveHeader(Stream& stream)
{
    TMapLayer::SaveHeader(stream);
    FSettings.Write(stream, FFileName);
}

void TCADLineLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    FSettings.Read(stream, FFileName);
}

TRectDouble TCADLineLayer::GetExtent()
{
    FExtent = UnboundedExtent();
    return FExtent;
}

// Without an object store to open the layer stays closed; the file name and
// storage mode kept from the settings record are all that opening needs.
void TCADLineLayer::Open() {}

void TCADLineLayer::Close()
{
    FStoreOpen = false;
}

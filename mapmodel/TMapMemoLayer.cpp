/*
 * Implements the map-notes layer, whose only setting of its own is a file name stored after the
 * base header. The layer has no bounds of its own, and opening leaves it closed.
 */
#include "mapmodel/TMapMemoLayer.h"

#include "mapmodel/LayerKindHelpers.h"
#include "mapmodel/MapItemFactory.h"

TMapMemoLayer::TMapMemoLayer(TMapObj* owner) : TMapLayer(owner)
{
    FItemType = IT_MEMO;
    FListCode = LC_MAP_MEMO_LAYER;
}

void TMapMemoLayer::RegisterKind()
{
    RegisterMapItemClass(IT_MEMO, LC_MAP_MEMO_LAYER,
                         [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TMapMemoLayer>(owner); });
}

std::unique_ptr<TObjList> TMapMemoLayer::Create() const
{
    return std::make_unique<TMapMemoLayer>(nullptr);
}

void TMapMemoLayer::SaveHeader(Stream& stream)
{
    TMapLayer::SaveHeader(stream);
    // Goes through the same field object that read the name, and must stay after the base header
    // to match LoadHeader.
    FFileNameField.Write(stream, FFileName);
}

// Loading opens the layer; without the notes table to open it stays closed,
// keeping the file name.
void TMapMemoLayer::LoadHeader(Stream& stream)
{
    TMapLayer::LoadHeader(stream);
    FFileName = FFileNameField.Read(stream);
}

TRectDouble TMapMemoLayer::GetExtent()
{
    // Overwrites the kept extent on each call, so a value set elsewhere does not last.
    FExtent = UnboundedExtent();
    return FExtent;
}

void TMapMemoLayer::Open() {}

void TMapMemoLayer::Close()
{
    FStoreOpen = false;
}

/*
 * Supplies the line-specific answers to the shared StoreOutlineLayer code: item and list codes,
 * store kind, search modes and messages. SegmentStore and the store's kind feed each other: Open
 * takes the flag from an opened store, and NewStoreKind turns the flag back into a kind.
 */
#include "mapmodel/layers/TCADLineLayer.h"

#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TTalvLayer.h"

TCADLineLayer::TCADLineLayer(TMapObj* owner) : StoreOutlineLayer(owner, LINE_DEFAULT_STYLE)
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

TRectDouble TCADLineLayer::GetExtent()
{
    return StoreExtent(false);
}

void TCADLineLayer::Open()
{
    StoreOutlineLayer::Open();
    // If the store did not open, the flag keeps its earlier value, including one a caller set.
    if (FStoreOpen && FStore)
        SegmentStore = FStore->StoreKind() != STORE_OUTLINE;
}

uint8_t TCADLineLayer::EditKind() const
{
    return EDIT_LINE;
}

uint16_t TCADLineLayer::NewStoreKind() const
{
    return SegmentStore ? STORE_SEGMENT : STORE_OUTLINE;
}

void TCADLineLayer::SearchModes(bool, bool& insideMode, bool& closingSegmentMode) const
{
    insideMode = false;
    closingSegmentMode = false;
}

std::optional<bool> TCADLineLayer::CardKeptFor(FindOrigin origin, const TEditObj& obj)
{
    // Only a NextObject search gets a definite answer here; for other origins the empty optional
    // leaves the decision to the caller.
    if (origin == FindOrigin::NextObject)
        return HasViewForms() && obj.GetLocatorCode() > 0;
    return std::nullopt;
}

std::string TCADLineLayer::NotOpenMessage()
{
    if (GetFileName().empty())
        return "Файл для слоя " + Name() + " не задан!";
    return "Файл для слоя " + Name() + " не открыт!";
}

std::string TCADLineLayer::NoStoreMessage()
{
    return "Файл для слоя " + Name() + " не содан!";
}

bool TCADLineLayer::SnapReadsObject() const
{
    return !(FStore && FStore->StoreKind() == STORE_SEGMENT);
}

void TCADLineLayer::MatchTargetStore(StoreOutlineLayer& target)
{
    // A target of another class is left alone, and a missing store counts as not holding segments.
    if (auto* line = dynamic_cast<TCADLineLayer*>(&target))
        line->SegmentStore = FStore && FStore->StoreKind() == STORE_SEGMENT;
}

#include "mapmodel/layers/TCADPolyLayer.h"

#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/store/TEditObj.h"
#include "mapmodel/store/TTalvLayer.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "platform/core/UiHooks.h"

TCADPolyLayer::TCADPolyLayer(TMapObj* owner) : StoreOutlineLayer(owner, CONTOUR_DEFAULT_STYLE)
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

TRectDouble TCADPolyLayer::GetExtent()
{
    return StoreExtent(true);
}

void TCADPolyLayer::SetSlope(bool on)
{
    FElementFlags = on ? uint16_t(FElementFlags | EF_SLOPE) : uint16_t(FElementFlags & ~EF_SLOPE);
}

uint8_t TCADPolyLayer::EditKind() const
{
    return EDIT_CONTOUR;
}

void TCADPolyLayer::ExportLinkedObjects(const std::string&)
{
    EnsureStoreOpen();
    if (!HasOpenStore() || !Links().IsDataSetLink()) {
        ShowError("Нельзя открыть слой " + Name() + "!");
        return;
    }
    // The datasets of the database tree do not hand out their records yet:
    // a linked dataset counts as holding none.
    ShowWarning("Нет записей в БД!");
}

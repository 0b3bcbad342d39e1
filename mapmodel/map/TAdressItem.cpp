#include "mapmodel/map/TAdressItem.h"

#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"

void TAdressItem::SaveToStream(Stream& stream)
{
    LayerName.Write(stream);
}

void TAdressItem::LoadFromStream(Stream& stream)
{
    LayerName.Read(stream);
}

TMapLayer* TAdressItem::Layer(TMap& map) const
{
    if (LayerCode == 0)
        return nullptr;
    return dynamic_cast<TMapLayer*>(map.FindByItemCode(LayerCode));
}

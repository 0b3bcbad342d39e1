/*
 * Searches one house-number layer for the address index. The layer is fetched from the map by its
 * code on each call, then must prove to be an open text layer before its texts are used; otherwise
 * a search returns false and a listing adds nothing.
 */
#include "mapmodel/map/TAdressItem.h"

#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/layers/TTextLayer.h"
#include "mapmodel/store/EReadLayer.h"
#include "mapmodel/store/StoreDataScope.h"
#include "mapmodel/store/TAMObject.h"
#include "mapmodel/store/StoreRecords.h"
#include "mapmodel/store/TTalvLayer.h"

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
    // The cast also gives null when the element with this code is not a layer.
    return dynamic_cast<TMapLayer*>(map.FindByItemCode(LayerCode));
}

namespace {

// The item's layer when it is a text layer the user may see.
TTextLayer* OpenTextLayer(const TAdressItem& item, TMap& map)
{
    auto* layer = dynamic_cast<TTextLayer*>(item.Layer(map));
    return layer && layer->AccessOpen() ? layer : nullptr;
}

} // namespace

bool TAdressItem::FindHouse(TMap& map, const std::string& house, int32_t code, TDblPoint& point) const
{
    TTextLayer* layer = OpenTextLayer(*this, map);
    if (!layer)
        return false;
    std::optional<TDblPoint> found = layer->FindText(house, code);
    if (!found)
        return false;
    // The layer's coordinates are hundredths of a metre: 12345 becomes 123.45. The point is left
    // untouched when nothing is found.
    point = {found->X / 100, found->Y / 100};
    return true;
}

void TAdressItem::ListHouses(TMap& map, std::vector<std::string>& strings, int32_t code) const
{
    TTextLayer* layer = OpenTextLayer(*this, map);
    // The store is touched only after EnsureStoreOpen has succeeded, so this order of tests
    // matters.
    if (!layer || !layer->EnsureStoreOpen(true) || layer->Store()->StoreKind() != STORE_TEXT)
        return;
    TTalvLayer& store = *layer->Store();
    StoreDataScope data(store);
    TAMObject object;
    for (int b = 0; b < store.Count(); ++b) {
        try {
            store.SelectBlock(b);
            const int32_t records = store.CurrentCount();
            for (int32_t r = 0; r < records; ++r) {
                store.ReadText(object);
                // Texts added before a block fails stay in the list.
                if (object.GetCode() == code)
                    strings.push_back(object.Text());
            }
        } catch (const EReadLayer&) {
            // A damaged block ends here; the next one is read.
        }
    }
}

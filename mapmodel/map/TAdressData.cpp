#include "mapmodel/map/TAdressData.h"

#include "mapmodel/map/EMap.h"
#include "mapmodel/map/TAdressItem.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/files/Stream.h"

namespace {

TMapLayer* FindLayerByName(TMapObj& list, const std::string& name)
{
    for (int i = 0; i < list.Count(); ++i) {
        TMapObj* child = list.Child(i);
        if (!child)
            continue;
        if (auto* layer = dynamic_cast<TMapLayer*>(child); layer && layer->Name() == name)
            return layer;
        if (TMapLayer* found = FindLayerByName(*child, name))
            return found;
    }
    return nullptr;
}

} // namespace

TAdressData::TAdressData()
{
    FListCode = LC_ADRESS_DATA;
}

std::unique_ptr<TObjList> TAdressData::Create() const
{
    return std::make_unique<TAdressData>();
}

void TAdressData::SaveHeader(Stream& stream)
{
    StreetBaseName.Write(stream);
}

void TAdressData::LoadHeader(Stream& stream)
{
    StreetBaseName.Read(stream);
}

std::unique_ptr<TObject> TAdressData::NewItem()
{
    return std::make_unique<TAdressItem>();
}

void TAdressData::LoadFromStream(Stream& stream, bool checkCode)
{
    uint16_t code = stream.ReadU16();
    if (!checkCode)
        FListCode = code;
    FreeItems();
    FModified = false;
    LoadHeader(stream);
    int count = stream.ReadI16();
    if (count > 0 && int64_t(count) * ADRESS_ITEM_SIZE > stream.Remaining())
        ThrowDamagedMap(stream, "число слоёв адресного указателя " + std::to_string(count) + " не соответствует файлу");
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TAdressItem>();
        item->LoadFromStream(stream);
        Add(std::move(item));
    }
}

void TAdressData::SetMap(TMap* map)
{
    if (map == FMap)
        return;
    FMap = map;
    ResolveLayers();
}

void TAdressData::ResolveLayers()
{
    for (int i = 0; i < Count(); ++i) {
        TAdressItem* item = Item(i);
        TMapLayer* layer = FMap ? FindLayerByName(*FMap, item->LayerName.Text()) : nullptr;
        item->LayerCode = layer ? layer->GetItemCode() : 0;
    }
}

TAdressItem* TAdressData::Item(int index) const
{
    return static_cast<TAdressItem*>(Items(index));
}

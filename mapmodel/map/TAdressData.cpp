/*
 * Turns a street name and house number into a point on the map. Streets gives the street's code,
 * and each item then searches its own layer for a text with that code and number. Items are stored
 * by layer name alone; ResolveLayers turns the names into item codes and needs the map bound by
 * SetMap, so until both have run a house search finds nothing. The street list is a cache beside
 * the stored data, filled on first use and dropped by Assign.
 */
#include "mapmodel/map/TAdressData.h"

#include "mapmodel/map/EMap.h"
#include "mapmodel/map/TAdressItem.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapLayer.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Stream.h"

namespace {

// Searches depth first, testing a child before its own children, so of several layers with the
// same name the first in tree order wins. Groups are searched through but cannot match.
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
    // Three items need 3 * 61 = 183 bytes. The product is taken in 64 bits so it cannot overflow,
    // and a negative count skips both this test and the loop.
    if (count > 0 && int64_t(count) * ADRESS_ITEM_SIZE > stream.Remaining())
        ThrowDamagedMap(stream, "число слоёв адресного указателя " + std::to_string(count) + " не соответствует файлу");
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TAdressItem>();
        item->LoadFromStream(stream);
        Add(std::move(item));
    }
    // Adding marks the list changed; what was just read is as stored.
    FModified = false;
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

void TAdressData::Assign(TObjList& source)
{
    TObjList::Assign(source);
    if (auto* data = dynamic_cast<TAdressData*>(&source))
        StreetBaseName.SetText(data->StreetBaseName.Text());
    // The cached streets may belong to the former base name.
    FStreets.reset();
}

void TAdressData::LoadStreets()
{
    const std::string name = StreetBaseName.Text();
    if (!FileExists(name))
        throw EMap("База улиц " + name + " не найдена!");
    // An existing list object is refilled, not replaced, so references handed out by Streets stay
    // valid over a reload.
    if (!FStreets)
        FStreets = std::make_unique<TStreetList>();
    FStreets->LoadFromFile(name);
}

TStreetList& TAdressData::Streets()
{
    if (!FStreets) {
        try {
            LoadStreets();
        } catch (const Exception&) {
            // A missing or damaged base leaves the list empty; LoadStreets
            // itself tells the user when the search window opens.
        }
        // The empty list is kept, so later calls do not try the missing file again; a direct call
        // of LoadStreets does.
        if (!FStreets)
            FStreets = std::make_unique<TStreetList>();
    }
    return *FStreets;
}

bool TAdressData::FindAddress(const std::string& street, const std::string& house, TDblPoint& point)
{
    const int32_t code = Streets().FindCode(street);
    // Only negative codes mean an unknown street; 0 is searched like any other code.
    if (code < 0)
        return false;
    return FindHouse(house, code, point);
}

bool TAdressData::FindHouse(const std::string& house, int32_t code, TDblPoint& point)
{
    if (!FMap)
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->FindHouse(*FMap, house, code, point))
            return true;
    return false;
}

void TAdressData::ListHouses(std::vector<std::string>& strings, int32_t code)
{
    strings.clear();
    if (!FMap)
        return;
    ResolveLayers();
    for (int i = 0; i < Count(); ++i)
        Item(i)->ListHouses(*FMap, strings, code);
}

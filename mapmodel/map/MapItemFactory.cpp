/*
 * Keeps one table from item type to list code and creator, and makes items from it. A type is
 * looked up directly, while a list code needs a scan, since several types may share one. Each
 * public function calls EnsureLayerKinds first, so the layer kinds are registered before the table
 * is read or changed.
 */
#include "mapmodel/map/MapItemFactory.h"

#include "mapmodel/map/TMapGroupFile.h"

#include <map>

namespace {

struct Registration {
    uint16_t ListCode = 0;
    MapItemCreator Creator;
};

std::map<uint8_t, Registration>& Registry()
{
    static std::map<uint8_t, Registration> registry = [] {
        std::map<uint8_t, Registration> r;
        auto group = [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TMapGroup>(owner); };
        r[IT_GROUP0] = {LC_MAP_GROUP, group};
        r[IT_GROUP] = {LC_MAP_GROUP, group};
        r[IT_GROUP_FILE] = {LC_MAP_GROUP_FILE,
                            [](TMapObj* owner) -> std::unique_ptr<TMapItem> { return std::make_unique<TMapGroupFile>(owner); }};
        return r;
    }();
    return registry;
}

void EnsureLayerKinds()
{
    static bool registered = false;
    if (!registered) {
        // Set before the call: the kinds register through RegisterMapItemClass, which comes back
        // here and would otherwise recurse without end.
        registered = true;
        RegisterLayerKinds();
    }
}

// The list codes with which a top-level item of a map may begin. Plain
// layers (0xF003) and thematic data layers (0xF010) stand only inside
// groups and layers, even once their classes are registered.
bool IsTopLevelListCode(uint16_t code)
{
    return (code >= 0xF004 && code <= 0xF00C) || code == 0xF011 || code == 0xF021 || code == 0xF022;
}

} // namespace

void RegisterMapItemClass(uint8_t itemType, uint16_t listCode, MapItemCreator creator)
{
    // The layer kinds must go in before this registration; coming later, they would overwrite it.
    EnsureLayerKinds();
    Registry()[itemType] = {listCode, std::move(creator)};
}

void UnregisterMapItemClass(uint8_t itemType)
{
    EnsureLayerKinds();
    Registry().erase(itemType);
}

std::optional<MapItemClass> FindMapItemClass(uint8_t itemType)
{
    EnsureLayerKinds();
    auto it = Registry().find(itemType);
    if (it == Registry().end())
        return std::nullopt;
    return MapItemClass{it->second.ListCode, it->second.Creator};
}

std::unique_ptr<TMapItem> CreateMapItem(uint8_t itemType, TMapObj* owner)
{
    EnsureLayerKinds();
    // The top bit is dropped, so 0x81 finds type 1. FindMapItemClass does not mask and takes the
    // type as given.
    auto it = Registry().find(uint8_t(itemType & 0x7F));
    if (it == Registry().end() || !it->second.Creator)
        return nullptr;
    return it->second.Creator(owner);
}

std::unique_ptr<TMapItem> CreateMapItemByListCode(uint16_t listCode, TMapObj* owner)
{
    EnsureLayerKinds();
    // Checked before the scan, so a class registered with code 0 or with a code for nested items
    // is not created at the top level.
    if (!IsTopLevelListCode(listCode))
        return nullptr;
    // Group (type 1) before the type-0 entry of the same code.
    if (listCode == LC_MAP_GROUP)
        return CreateMapItem(IT_GROUP, owner);
    // The table is ordered by type, so among types sharing a code the lowest one with a creator
    // wins.
    for (auto& [type, registration] : Registry()) {
        if (registration.ListCode == listCode && registration.Creator)
            return registration.Creator(owner);
    }
    return nullptr;
}

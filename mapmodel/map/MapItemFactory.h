#pragma once
// The item class registry: which class a stored item becomes, by its item
// type (children of groups) or by its list code (top-level items of a map).
//
// How a layer kind plugs in: each kind's file provides a registration
// function that calls RegisterMapItemClass with its item type, list code and
// creator, and RegisterLayerKinds.cpp (owned by the layer kinds) calls those
// functions. The registry runs RegisterLayerKinds once, before the first
// look-up, so no static initialiser has to survive the linker.
//
// Groups (types 0, 1, 15) are registered by the registry itself. A type that
// no class is registered for loads as a plain TMapLayer inside a group and
// is refused at the top level ("Неизвестный тип слоя").

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TMapItem;
class TMapObj;

using MapItemCreator = std::function<std::unique_ptr<TMapItem>(TMapObj* owner)>;

// A later registration of the same type replaces the earlier one (tests
// register stand-in kinds this way). `listCode` 0 registers the type alone.
void RegisterMapItemClass(uint8_t itemType, uint16_t listCode, MapItemCreator creator);
// Removes the registration of a type (tests put the registry back).
void UnregisterMapItemClass(uint8_t itemType);

struct MapItemClass {
    uint16_t ListCode = 0;
    MapItemCreator Creator;
};
// The registration of a type, or none.
std::optional<MapItemClass> FindMapItemClass(uint8_t itemType);

// Defined in RegisterLayerKinds.cpp.
void RegisterLayerKinds();

// A new item of the class of the type (low seven bits count), owner as its
// Parent; none for a type without a class.
std::unique_ptr<TMapItem> CreateMapItem(uint8_t itemType, TMapObj* owner);
// By the list code that begins a top-level item's stream; none when unknown.
std::unique_ptr<TMapItem> CreateMapItemByListCode(uint16_t listCode, TMapObj* owner);

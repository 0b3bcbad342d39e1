#include "mapmodel/map/ElementMoves.h"

#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapLayer.h"

#include <algorithm>
#include <optional>
#include <memory>

namespace {

bool IsThematic(const TMapObj& element)
{
    auto* item = dynamic_cast<const TMapItem*>(&element);
    return item && item->ItemType() == IT_DBOFORM;
}

bool IsGroup(const TMapObj& element)
{
    return dynamic_cast<const TMapGroup*>(&element) != nullptr;
}

// The list lies inside the element or is the element.
bool LiesIn(const TMapObj& list, const TMapObj& element)
{
    for (const TMapObj* e = &list; e; e = e->Parent())
        if (e == &element)
            return true;
    return false;
}

// The map reads its own items by their list codes and knows only the codes
// of the registered kinds: a layer kept as a plain stand-in (a type without
// a class) can stand in groups only.
bool MapReadsAtTop(const TMapItem& element)
{
    std::optional<MapItemClass> kind = FindMapItemClass(uint8_t(element.ItemType() & 0x7F));
    return kind && kind->Creator && kind->ListCode != 0 && kind->ListCode == element.ListCode();
}

bool ListTakes(const TMapItem& element, const TMapObj& list)
{
    if (IsThematic(element)) {
        // A layer reads every child as a thematic data layer; the map and
        // groups do not read them at all.
        return dynamic_cast<const TMapLayer*>(&list) && !IsThematic(list);
    }
    if (dynamic_cast<const TMap*>(&list))
        return MapReadsAtTop(element);
    return IsGroup(list);
}

} // namespace

int GroupLevel(const TMapObj& list)
{
    int level = 0;
    for (const TMapObj* e = &list; e; e = e->Parent())
        if (IsGroup(*e))
            ++level;
    return level;
}

int GroupHeight(const TMapObj& element)
{
    int below = 0;
    for (int i = 0; i < element.Count(); ++i)
        if (const TMapObj* child = element.Child(i))
            below = std::max(below, GroupHeight(*child));
    return below + (IsGroup(element) ? 1 : 0);
}

Placement CheckPlacement(const TMapItem& element, const TMapObj& list)
{
    if (LiesIn(list, element) || !ListTakes(element, list))
        return Placement::WrongList;
    if (GroupLevel(list) + GroupHeight(element) > MAX_GROUP_NESTING)
        return Placement::TooDeep;
    return Placement::Fits;
}

bool MoveMapElement(TMapItem& element, TMapObj& list, int index)
{
    TMapObj* from = element.Parent();
    if (!from || from->IndexOf(&element) < 0)
        return false;
    if (CheckPlacement(element, list) != Placement::Fits)
        return false;
    int last = from == &list ? list.Count() - 1 : list.Count();
    if (index < 0 || index > last)
        return false;
    // Taking out makes the map forget what lies inside the element; the
    // element stays in the same map, so its current item stays valid.
    TMap* map = from->GetMap();
    TMapObj* current = map ? map->CurrentItem() : nullptr;
    std::unique_ptr<TObject> taken = from->Remove(&element);
    list.Insert(index, std::move(taken));
    if (map && list.GetMap() == map)
        map->SetCurrentItem(current);
    return true;
}

bool MoveMapElementBefore(TMapItem& element, TMapItem& before)
{
    TMapObj* list = before.Parent();
    if (!list || &before == &element)
        return false;
    int index = list->IndexOf(&before);
    if (index < 0)
        return false;
    if (element.Parent() == list) {
        int own = list->IndexOf(&element);
        if (own >= 0 && own < index)
            --index;
    }
    return MoveMapElement(element, *list, index);
}

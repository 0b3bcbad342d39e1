#pragma once
// Building small element trees for tests of the map model and of the
// windows that show it.

#include "mapmodel/map/MapItemFactory.h"
#include "mapmodel/map/TMapItem.h"

#include <memory>
#include <string>

// A new element of the item type, named, appended to the parent.
inline TMapItem* AddElement(TMapObj& parent, uint8_t itemType, const std::string& name)
{
    std::unique_ptr<TMapItem> item = CreateMapItem(itemType, &parent);
    item->SetItemType(itemType);
    item->SetName(name);
    TMapItem* raw = item.get();
    parent.Add(std::move(item));
    return raw;
}

inline void ClearModifiedBelow(TMapObj& element)
{
    element.SetModified(false);
    for (int i = 0; i < element.Count(); ++i)
        ClearModifiedBelow(*element.Child(i));
}

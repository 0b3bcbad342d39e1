/*
 * Finds sub-objects by index or class, and copies between two lists by pairing objects through
 * their class, not their position.
 */
#include "foundation/drawing/TMSubItemList.h"

#include "foundation/drawing/TMObject.h"

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

TMObject* TMSubItemList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(Format("List index out of bounds (%d)", index));
    return FItems[size_t(index)];
}

TMObject* TMSubItemList::FindByClass(const TMObjectClass& cls) const
{
    // Two passes, so that an exact match wins even when an object of a derived class stands
    // earlier.
    for (TMObject* item : FItems)
        if (&item->ClassType() == &cls)
            return item;
    for (TMObject* item : FItems)
        if (item->ClassType().InheritsFrom(cls))
            return item;
    return nullptr;
}

void TMSubItemList::Assign(const TMSubItemList& other)
{
    for (TMObject* source : other.FItems) {
        TMObject* own = FindByClass(source->ClassType());
        // Both lists may refer to the same object, which needs no copying.
        if (own && own != source)
            own->Assign(source);
    }
}

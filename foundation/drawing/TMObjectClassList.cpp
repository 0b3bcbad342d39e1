/*
 * Keeps non-owning metaclass pointers in the order they were added and finds them by linear scan,
 * by code or by address.
 */
#include "foundation/drawing/TMObjectClassList.h"

#include "foundation/drawing/TMObjectClass.h"

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

#include <algorithm>

const TMObjectClass* TMObjectClassList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(Format("List index out of bounds (%d)", index));
    return FItems[size_t(index)];
}

void TMObjectClassList::AddClass(const TMObjectClass* cls)
{
    // The first class listed under a code wins; a later one with that code is dropped silently, so
    // Contains answers false for it.
    if (cls && !FindByCode(cls->ClassCode()))
        FItems.push_back(cls);
}

const TMObjectClass* TMObjectClassList::FindByCode(int32_t code) const
{
    for (const TMObjectClass* cls : FItems)
        if (cls->ClassCode() == code)
            return cls;
    return nullptr;
}

bool TMObjectClassList::Contains(const TMObjectClass* cls) const
{
    return std::find(FItems.begin(), FItems.end(), cls) != FItems.end();
}

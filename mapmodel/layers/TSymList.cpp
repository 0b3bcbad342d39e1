/*
 * Makes TSym the default item class of the sign list; Sym relies on that when it casts an item
 * without a check.
 */
#include "mapmodel/layers/TSymList.h"

#include "mapmodel/layers/TSym.h"

const TMObjectClass& TSymList::StaticClass()
{
    static const TMClassImpl<TSymList, TMObjectList::MetaClass> cls("TSymList", &TMObjectList::StaticClass());
    return cls;
}

TSymList::TSymList(TMObject* owner, const TMObjectClass& cls) : TMObjectList(owner, cls)
{
    SetDefaultItemClass(&TSym::StaticClass());
}

TSym* TSymList::Sym(int index) const
{
    return static_cast<TSym*>(GetItem(index));
}

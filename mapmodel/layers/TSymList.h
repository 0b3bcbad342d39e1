#pragma once
// The signs of a sign layer in store order (TSym items, owned). The layer
// owns the list; it has no M-object owner.

#include "foundation/drawing/TMObjectList.h"

class TSym;

class TSymList : public TMObjectList {
public:
    explicit TSymList(TMObject* owner) : TSymList(owner, StaticClass()) {}

    static const TMObjectClass& StaticClass();

    // Throws EStringListError out of range.
    TSym* Sym(int index) const;

protected:
    TSymList(TMObject* owner, const TMObjectClass& cls);
};

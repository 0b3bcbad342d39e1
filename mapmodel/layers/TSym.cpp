/*
 * Supplies the one class descriptor of TSym, built on first use.
 */
#include "mapmodel/layers/TSym.h"

const TMObjectClass& TSym::StaticClass()
{
    static const TMClassImpl<TSym> cls("TSym", &TMObject::StaticClass());
    return cls;
}

#pragma once
// Holds a store's data file open for one search or transfer and puts back
// the open state it found, also when the operation ends by an exception.

#include "mapmodel/store/TTalvLayer.h"

class StoreDataScope {
public:
    explicit StoreDataScope(TTalvLayer& layer) : FLayer(layer), FWasOpen(layer.DataOpen())
    {
        layer.SetDataOpen(true);
    }
    ~StoreDataScope()
    {
        if (!FWasOpen)
            FLayer.SetDataOpen(false);
    }
    StoreDataScope(const StoreDataScope&) = delete;
    StoreDataScope& operator=(const StoreDataScope&) = delete;

private:
    TTalvLayer& FLayer;
    bool FWasOpen;
};

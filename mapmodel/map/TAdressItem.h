#pragma once
// A house-number layer of the address index: the layer's name as a text(60)
// written whole (61 bytes, kept as read).

#include "foundation/persistence/TStObject.h"
#include "mapmodel/map/FixedTextField.h"

#include <cstdint>

class TMap;
class TMapLayer;

constexpr int ADRESS_ITEM_SIZE = 61;

class TAdressItem : public TStObject {
public:
    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream) override;

    FixedTextField LayerName{60};
    // Item code of the map's layer of that name, found by ResolveLayers; 0
    // when there is none. A code, not a pointer: the layer may leave the map.
    int32_t LayerCode = 0;
    // The resolved layer, when it is still in the map.
    TMapLayer* Layer(TMap& map) const;
};

#pragma once
// A house-number layer of the address index: the layer's name as a text(60)
// written whole (61 bytes, kept as read).

#include "foundation/persistence/TStObject.h"
#include "mapmodel/map/FixedTextField.h"

#include "foundation/geometry/TDblPoint.h"

#include <cstdint>
#include <string>
#include <vector>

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

    // Only for a text layer open to the user's level: the text with that
    // object code, its position in metres.
    bool FindHouse(TMap& map, const std::string& house, int32_t code, TDblPoint& point) const;
    // Adds the texts of the layer whose object code is the code; a block
    // that fails to read ends that block only.
    void ListHouses(TMap& map, std::vector<std::string>& strings, int32_t code) const;
};

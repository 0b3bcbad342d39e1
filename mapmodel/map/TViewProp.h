#pragma once
// View properties of an item: an int32 and thirteen bytes, stored and loaded
// with the extension and not interpreted. 17 bytes.

#include "foundation/persistence/TStObject.h"

#include <array>
#include <cstdint>

class TViewProp : public TStObject {
public:
    void SaveToStream(Stream& stream) override;
    void LoadFromStream(Stream& stream) override;

    int32_t Value = 0;
    std::array<uint8_t, 13> Bytes{0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2};
};

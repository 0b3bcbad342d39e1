#pragma once
// The map labels of an input form (list of TDBPoleMap, list code 0). Header
// of 31 bytes: three reals, a byte, an int16 and an int32, all reserved (0 in
// new lists, carried unchanged).

#include "foundation/persistence/TObjList.h"

#include <array>
#include <cstdint>

class TDBPoleMap;

class TMapViewSet : public TObjList {
public:
    std::unique_ptr<TObjList> Create() const override;
    void SaveHeader(Stream& stream) override;
    void LoadHeader(Stream& stream) override;
    std::unique_ptr<TObject> NewItem() override;

    TDBPoleMap* GetPoleMap(int index) const;

    std::array<double, 3> ReservedReals{};
    uint8_t ReservedByte = 0;
    int16_t ReservedShort = 0;
    int32_t ReservedInt = 0;
};

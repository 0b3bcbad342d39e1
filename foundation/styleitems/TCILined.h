#pragma once
// Hatching of the area: its four stored values (two doubles, a byte and a
// double) are kept and written back; it draws nothing, in the fill pass.
// Header block (55 bytes): the 30 bytes of TConturItem, then 30 Value1,
// 38 Value2 (doubles), 46 Value3 (byte), 47 Value4 (double).

#include "foundation/styleitems/TConturItem.h"

class TCILined : public TConturItem {
public:
    static constexpr uint16_t LINED_LIST_CODE = 0x1224;

    explicit TCILined(TObject* owner = nullptr) : TConturItem(owner, LINED_LIST_CODE, 4, "Штриховка") {}

    bool DrawsInPass(const TDrawInfo& info) const override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 55; }

    double Value1 = 0.15;
    double Value2 = 1.5;
    uint8_t Value3 = 0;
    double Value4 = 0;
};

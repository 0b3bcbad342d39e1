#pragma once
// The element of a text style that writes the text. Header block (115
// bytes): the 30 bytes of TTextItem, then 30 FontName (length byte + 48
// characters), 79 HAlign, 80 VAlign, 81 FontFlags, 82 FontStyle (bytes),
// 83 HeightFactor, 91 DX, 99 DY, 107 DefaultSize (doubles).
//
// FontFlags: bit 0 or bit 3 = the height comes from the placement's Size,
// bit 1 = the angle comes from the placement; the font height is the size
// times HeightFactor. HAlign 0 left, 1 right, 2 centre; VAlign 0 top,
// 1 bottom, 2 baseline. DX, DY (mm) move the text from the placement.
//
// MeasureOnly makes the next Draw set up the font and colours without
// writing (the background box and the frame measure the text so); that
// Draw clears it.

#include "foundation/styleitems/TTextItem.h"

class TTIFont : public TTextItem {
public:
    static constexpr int FONT_NAME_CAPACITY = 48;

    explicit TTIFont(TObject* owner = nullptr) : TTextItem(owner, 0, 1, "Надпись") {}

    void Draw(TDrawInfo& info, const TTextPlacement& placement, const std::string& text) override;
    void CreateTools(double pixelsPerMM) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 115; }

    std::string FontName = "Arial";
    uint8_t HAlign = 0;
    uint8_t VAlign = 2;
    uint8_t FontFlags = 7;
    uint8_t FontStyle = 0;
    double HeightFactor = 0.8;
    double DX = 0;
    double DY = 0;
    double DefaultSize = 2.0;

    bool MeasureOnly = false;
};

#pragma once
// The frame of a text style: up to four sides around the text as the
// variant's font element writes it, the edges moved by EdgeLeft ...
// EdgeLower (device pixels, x to the right and y downwards). Sides: bit 0
// left, bit 1 right, bit 2 upper, bit 3 lower. Header block (96 bytes): the
// 30 bytes of TTextItem, then 30 PenMode (byte), 31 EdgeLeft, 39 EdgeRight,
// 47 EdgeUpper, 55 EdgeLower (doubles), 63 Sides (byte), 64 PenWidth (mm),
// 72, 80, 88 three reserved doubles (kept as read).

#include "foundation/styleitems/TTextItem.h"

class TTIGranica : public TTextItem {
public:
    explicit TTIGranica(TObject* owner = nullptr) : TTextItem(owner, 0, 3, "Граница") {}

    void Draw(TDrawInfo& info, const TTextPlacement& placement, const std::string& text) override;
    // A solid pen of Color (not palette-mapped): the thinnest for a
    // PenWidth up to 1e-4 mm, else at least 1 pixel.
    void CreateTools(double pixelsPerMM) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 96; }

    uint8_t PenMode = 4;
    double EdgeLeft = 0;
    double EdgeRight = 0;
    double EdgeUpper = 0;
    double EdgeLower = 0;
    uint8_t Sides = 15;
    double PenWidth = 0.2;
    double Reserved[3] = {0.2, 0.2, 0.2};
};

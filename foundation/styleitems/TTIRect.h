#pragma once
// The background box of a text style: a rectangle around the text as the
// variant's font element writes it, reaching the margins (device pixels)
// beyond it, filled with the brush (Color, BrushStyle as TMBrush styles).
// Header block (64 bytes): the 30 bytes of TTextItem, then 30 BrushStyle,
// 31 PenMode (bytes), 32 MarginLeft, 40 MarginRight, 48 MarginTop,
// 56 MarginBottom (doubles).

#include "foundation/styleitems/TTextItem.h"

class TTIRect : public TTextItem {
public:
    explicit TTIRect(TObject* owner = nullptr);

    void Draw(TDrawInfo& info, const TTextPlacement& placement, const std::string& text) override;
    // A brush of Color (not palette-mapped) and BrushStyle.
    void CreateTools(double pixelsPerMM) override;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 64; }

    uint8_t BrushStyle = 0;
    uint8_t PenMode = 4;
    double MarginLeft = 0;
    double MarginRight = 0;
    double MarginTop = 0;
    double MarginBottom = 0;
};

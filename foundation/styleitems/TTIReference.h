#pragma once
// A reference from a text style to another text style of the same style
// file (Cod; -1 = none). It draws the referenced style's variant for the
// map scale with the placement turned by AngleOffset degrees and sized by
// SizeFactor, every element moved by ShiftX, ShiftY (mm) and the font
// elements in RefColor. Header block (91 bytes): the 30 bytes of TTextItem,
// then 30 Name once more (21 bytes), 51 Cod (int32), 55 ShiftX, 63 ShiftY,
// 71 SizeFactor, 79 AngleOffset (doubles), 87 RefColor (int32).
//
// The code is resolved at every drawing, through the style file's index,
// and never changed by it, so a save after drawing writes the code that
// was loaded and no pointer into the tree is kept. Chains of references
// that lead back to a style are cut by StyleReferenceGuard.

#include "foundation/styleitems/TTextItem.h"

class TFSText;

class TTIReference : public TTextItem {
public:
    static constexpr uint16_t LIST_CODE = 0x128A;

    explicit TTIReference(TObject* owner = nullptr) : TTextItem(owner, LIST_CODE, 4, "Ссылка") {}

    void Draw(TDrawInfo& info, const TTextPlacement& placement, const std::string& text) override;

    // The text style Cod names in the file of the holding variant, or null.
    TFSText* ResolvedStyle() const;

    void UnpackHeader() override;
    void PackHeader() override;
    int32_t HeaderSize() const override { return 91; }

    int32_t Cod = -1;
    double ShiftX = 0;
    double ShiftY = 0;
    double SizeFactor = 1.0;
    double AngleOffset = 0;
    int32_t RefColor = 0;
};
